// quibtool stats: what a document holds and what it will ask of the player.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/catalog.h"
#include "engine/document.h"

namespace quib {

struct EmbeddedFileStat {
  std::string node;  // the node's label (or class and index)
  std::string name;  // the file's name as stored
  uint64_t bytes = 0;
};

struct DocumentStats {
  int nodes = 0;
  std::map<std::string, int> classes;  // class name -> nodes
  std::vector<EmbeddedFileStat> files;
  std::set<int32_t> timeChannels;  // channels other than 0 that nodes follow
  int nodeScripts = 0, disabledNodeScripts = 0;
  uint64_t frameScriptBytes = 0, setupScript1Bytes = 0, setupScript2Bytes = 0;
  int animatedNodes = 0;         // nodes with keyframes
  uint64_t bitmapBytes = 0;      // every bitmap output at its side, 16 bytes a pixel
  int largestBitmapSide = 0;
  int bitmapsSizedByData = 0;    // image loaders whose side only decoding tells
};

DocumentStats documentStats(const RawDocument& doc, const OperatorRegistry& registry);
std::string statsText(const DocumentStats& stats);
std::string statsJson(const DocumentStats& stats);

}  // namespace quib
