/*
 * Gathers what a document holds and estimates the bitmap memory it will need. documentStats walks
 * every node once, looking its class up in the registry to count classes, time channels, scripts,
 * keyframed nodes and embedded files. BitmapSides works out each bitmap node's side on demand and
 * caches it, recursing through inputs so a node's side can depend on nodes later in the list.
 * statsText and statsJson then format the same DocumentStats, one as readable lines and one as
 * indented JSON.
 */
#include "tools/stats.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

namespace quib {

namespace {

// Bitmaps larger than this are refused by the player (side 0).
constexpr int kLargestBitmapSide = 8192;

// The label counts only up to its first NUL; an unlabelled node of class Blur at index 3 is named
// "Blur #3".
std::string nodeName(const RawNode& node, size_t index) {
  const std::string label = node.label.substr(0, node.label.find('\0'));
  return label.empty() ? node.className.substr(0, node.className.find('\0')) + " #" +
                             std::to_string(index)
                       : label;
}

// Generators and loaders take their side from Size, 2^(Size + 4); filters
// and combiners from their largest input bitmap.
int sideFromSize(uint32_t size) {
  // Size is read as signed, so a stored 0xFFFFFFFF gives 2^3 = 8; Size 4 gives 256, Size 9 gives
  // 8192, and Size 10 (16384) or a very negative Size (below 1) gives 0.
  const double side = std::pow(2.0, static_cast<double>(static_cast<int32_t>(size)) + 4.0);
  if (!(side >= 1) || side > kLargestBitmapSide) return 0;
  return static_cast<int>(side);
}

// The smallest power of two covering a w x h image.
int fitSide(uint32_t w, uint32_t h) {
  const uint32_t largest = std::max(w, h);
  if (largest == 0 || largest > kLargestBitmapSide) return 0;
  // Doubles until the side covers the larger dimension: 300 x 200 needs 512. The loop ends because
  // largest is at most 8192 here.
  int side = 1;
  while (static_cast<uint32_t>(side) < largest) side *= 2;
  return side;
}

// Most significant byte first; the caller must ensure four bytes exist from at onward.
uint32_t bigEndian32(std::string_view data, size_t at) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(data[at])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(data[at + 1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(data[at + 2])) << 8) |
         static_cast<uint32_t>(static_cast<uint8_t>(data[at + 3]));
}

// An image loader's side follows its image; a PNG says its size in its
// header. -1 when the data does not tell.
int sideOfImage(const RawNode& node) {
  std::optional<EmbeddedFile> file = parseEmbeddedFile(node.text);
  // 24 bytes reach past the 8-byte signature and the IHDR length and type, so the width and height
  // sit at offsets 16 and 20.
  if (!file || file->data.size() < 24 || file->data.substr(0, 8) != "\x89PNG\r\n\x1a\n") return -1;
  return fitSide(bigEndian32(file->data, 16), bigEndian32(file->data, 20));
}

// Caches one side per node, with -1 meaning not yet worked out.
class BitmapSides {
 public:
  BitmapSides(const RawDocument& doc, const OperatorRegistry& registry)
      : doc_(doc), registry_(registry), side_(doc.nodes.size(), -1) {}

  // Prefers the largest bitmap input, then the class's Size parameter, then a PNG header.
  // Out-of-range inputs and non-bitmap inputs are skipped.
  int side(size_t index, int depth = 0) {
    if (side_[index] >= 0) return side_[index];
    // Gives up without caching, so a cycle ends here while the same node reached by a shorter path
    // still gets its real side.
    if (depth > kMaxGraphDepth) return 0;
    const RawNode& node = doc_.nodes[index];
    int largestInput = -1;
    for (int32_t input : node.inputs) {
      if (input < 0 || static_cast<size_t>(input) >= doc_.nodes.size()) continue;
      if (!isBitmap(static_cast<size_t>(input))) continue;
      largestInput = std::max(largestInput, side(static_cast<size_t>(input), depth + 1));
    }
    const OperatorClass& cls = classOf(index);
    const ParamDesc* size = cls.findParam("Size");
    if (largestInput >= 0) {
      side_[index] = largestInput;
    } else if (size && static_cast<size_t>(size->slot) < node.slots.size()) {
      side_[index] = sideFromSize(node.slots[static_cast<size_t>(size->slot)]);
    } else {
      const int image = sideOfImage(node);
      // The 0 stored below is cached, so each such node is counted once even when several nodes
      // read it.
      if (image < 0) ++sizedByData;
      side_[index] = std::max(image, 0);
    }
    return side_[index];
  }

  bool isBitmap(size_t index) const {
    const OperatorClass& cls = classOf(index);
    // Only normal-role operators with bitmap output take part in sizes and memory.
    return cls.outputKind == kOutputBitmap && cls.role == kRoleNormal;
  }

  int sizedByData = 0;  // bitmaps whose side only decoding their data tells

 private:
  const OperatorClass& classOf(size_t index) const {
    return registry_.at(registry_.findClass(doc_.nodes[index].className));
  }

  const RawDocument& doc_;
  const OperatorRegistry& registry_;
  std::vector<int> side_;
};

// Counts bytes before the first NUL, or the whole string when it has none.
uint64_t scriptBytes(const std::string& stored) { return stored.substr(0, stored.find('\0')).size(); }

}  // namespace

DocumentStats documentStats(const RawDocument& doc, const OperatorRegistry& registry) {
  DocumentStats stats;
  stats.nodes = static_cast<int>(doc.nodes.size());
  BitmapSides sides(doc, registry);
  for (size_t i = 0; i < doc.nodes.size(); ++i) {
    const RawNode& node = doc.nodes[i];
    const OperatorClass& cls = registry.at(registry.findClass(node.className));
    ++stats.classes[cls.name];
    if (node.timeChannel != 0) stats.timeChannels.insert(node.timeChannel);
    if (node.scriptLength > 0) ++stats.nodeScripts;
    if (node.scriptLength < 0) ++stats.disabledNodeScripts;
    // The break counts a node once, however many of its tracks have keys.
    for (const RawTrack& track : node.tracks) {
      if (track.keys.empty()) continue;
      ++stats.animatedNodes;
      break;
    }
    // Only classes with a text parameter whose second parameter has secondReference 1 are checked;
    // text that does not parse as an embedded file adds nothing.
    if (cls.hasTextParam() && cls.params[1].secondReference == 1) {
      if (std::optional<EmbeddedFile> file = parseEmbeddedFile(node.text))
        stats.files.push_back({nodeName(node, i), std::string(file->name), file->data.size()});
    }
    if (sides.isBitmap(i)) {
      const int side = sides.side(i);
      // Computed in 64 bits; a 256-side bitmap adds 256 * 256 * 16 = 1048576 bytes.
      stats.bitmapBytes += static_cast<uint64_t>(side) * static_cast<uint64_t>(side) * 16;
      stats.largestBitmapSide = std::max(stats.largestBitmapSide, side);
    }
  }
  stats.bitmapsSizedByData = sides.sizedByData;
  stats.frameScriptBytes = scriptBytes(doc.frameScript);
  stats.setupScript1Bytes = scriptBytes(doc.setupScript1);
  stats.setupScript2Bytes = scriptBytes(doc.setupScript2);
  return stats;
}

std::string statsText(const DocumentStats& s) {
  std::ostringstream out;
  out << s.nodes << " nodes, " << s.animatedNodes << " with keyframes\n";
  out << "classes:\n";
  for (const auto& [name, count] : s.classes) out << "  " << count << "  " << name << "\n";
  out << "embedded files: " << s.files.size() << "\n";
  for (const EmbeddedFileStat& f : s.files)
    out << "  " << f.bytes << " bytes  " << f.name << "  (" << f.node << ")\n";
  out << "time channels:";
  // Channel 0 is never collected, so an empty set means every node follows channel 0.
  if (s.timeChannels.empty()) out << " none besides 0";
  for (int32_t channel : s.timeChannels) out << " " << channel;
  out << "\nscripts: frame " << s.frameScriptBytes << " bytes, setup " << s.setupScript1Bytes
      << " + " << s.setupScript2Bytes << " bytes, " << s.nodeScripts << " node scripts ("
      << s.disabledNodeScripts << " disabled)\n";
  // Rounds up to whole MiB: 1 byte shows as 1 MiB, 0 bytes as 0.
  out << "bitmap memory: " << (s.bitmapBytes + (1 << 20) - 1) / (1 << 20) << " MiB ("
      << s.bitmapBytes << " bytes), largest side " << s.largestBitmapSide;
  if (s.bitmapsSizedByData > 0)
    out << ", besides " << s.bitmapsSizedByData << " image(s) sized by their data";
  out << "\n";
  return out.str();
}

std::string statsJson(const DocumentStats& s) {
  nlohmann::json files = nlohmann::json::array();
  for (const EmbeddedFileStat& f : s.files)
    files.push_back({{"node", f.node}, {"name", f.name}, {"bytes", f.bytes}});
  // classes becomes a JSON object and timeChannels a sorted array, since both come from ordered
  // containers.
  nlohmann::json j = {{"nodes", s.nodes},
                      {"classes", s.classes},
                      {"animatedNodes", s.animatedNodes},
                      {"embeddedFiles", files},
                      {"timeChannels", s.timeChannels},
                      {"nodeScripts", s.nodeScripts},
                      {"disabledNodeScripts", s.disabledNodeScripts},
                      {"frameScriptBytes", s.frameScriptBytes},
                      {"setupScriptBytes", {s.setupScript1Bytes, s.setupScript2Bytes}},
                      {"bitmapBytes", s.bitmapBytes},
                      {"largestBitmapSide", s.largestBitmapSide},
                      {"bitmapsSizedByData", s.bitmapsSizedByData}};
  return j.dump(2) + "\n";
}

}  // namespace quib
