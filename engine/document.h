// The .quib document: its raw form (what the file holds, kept whole so a
// tool can write it back byte for byte) and the loader that turns it into
// linked nodes.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/catalog.h"
#include "engine/node.h"

namespace quib {

struct RawTrack {
  int32_t type = 0;  // the stored int32; the player keeps its low 8 bits
  std::vector<Keyframe> keys;
};

struct RawNode {
  std::string label;                    // 32 bytes, NUL-padded
  std::string className;                // 32 bytes, NUL-terminated
  int32_t unused[3] = {0, 0, 0};
  int32_t timeChannel = 0;
  std::array<uint8_t, 32> unusedField{};
  std::vector<uint32_t> slots;
  std::string text;                     // T bytes, no terminator
  int32_t scriptLength = 0;             // C: > 0 enabled, < 0 disabled
  std::string script;                   // abs(C) bytes
  std::vector<RawTrack> tracks;         // parsed keyframe block, in parameter order
  std::string keyframeTail;             // block bytes after the last track read
  std::vector<int32_t> inputs;
};

struct RawDocument {
  std::vector<RawNode> nodes;
  std::string frameScript, setupScript1, setupScript2;  // stored bytes
  bool hasRoot = false;
  int32_t root = 0;
  std::string trailing;  // bytes after the root index, ignored by the player
};

// Limits a document must keep to be played.
constexpr int kMaxInputsPerNode = 257;
constexpr int kMaxGraphDepth = 512;  // longest chain of input links

// Parses a complemented-back document stream and checks everything the
// player relies on (bounds, counts, indices, root tag, no cycle, depth). On
// failure returns nothing and sets error to one line naming the node index,
// the field and the byte offset.
std::optional<RawDocument> parseDocument(std::string_view stream, const OperatorRegistry& registry,
                                         std::string& error);
// The same against the built catalog.
std::optional<RawDocument> parseDocument(std::string_view stream, std::string& error);

// Reads a document file as the player does: the extension must be ".quib"
// (any case), the file readable and not empty; the bytes are complemented
// and parsed. error is the line the player logs.
std::optional<RawDocument> readDocumentFile(const std::string& path,
                                            const OperatorRegistry& registry, std::string& error);
std::string serializeDocument(const RawDocument& doc);  // not complemented
std::string complement(std::string bytes);             // every byte b becomes 255 - b

struct Document {
  std::vector<std::unique_ptr<OperatorNode>> nodes;
  OperatorNode* root = nullptr;
  std::string frameScript, setupScript1, setupScript2;  // up to the first NUL
  int nodeCount = 0;

  void clear();  // destroys the nodes in list order
};

// The loader: returns the node count, 0 on failure (and the document stays
// empty, no service started). Runs the service steps through services().
int loadDocument(const std::string& path, const OperatorRegistry& registry, Document& doc);
// The same from a document already read and parsed (readDocumentFile): it
// cannot fail any more, so a caller can keep what it plays until then.
int loadParsedDocument(RawDocument&& raw, const OperatorRegistry& registry, Document& doc);
// Builds and links the nodes of a parsed document without the service
// steps (tools and tests).
void buildNodes(const RawDocument& raw, const OperatorRegistry& registry, Document& doc);
void buildNodes(RawDocument&& raw, const OperatorRegistry& registry, Document& doc);  // moves texts

// Embedded file inside a file-content text block: int32 name length, name,
// int32 data length, data. Empty when the block is short or inconsistent.
struct EmbeddedFile {
  std::string_view name;
  std::string_view data;  // D bytes as stored
};
std::optional<EmbeddedFile> parseEmbeddedFile(std::string_view block);

}  // namespace quib
