/*
 * Reads a document stream into a RawDocument: the header, then each node's fixed record, slot
 * values, text, script, keyframe block and input indices, then the three document scripts, the
 * root tag and index, and any remaining bytes. Every step reads through one shared StreamReader in
 * file order, and any refusal goes through fail, which keeps one error line naming the current
 * node, the field and the byte offset. parse hands that line to the caller only if some step
 * returned false. Once everything is read, checkGraph walks the input links to refuse cycles and
 * over-deep chains, using the input offsets parseInputs recorded.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/document.h"
#include "engine/stream_reader.h"

namespace quib {

namespace {

// The only version accepted; any other value is refused and reported at byte 0, where the version
// lies.
constexpr int32_t kVersion = -3;
constexpr int32_t kRootTag = 0x4E49414D;  // "MAIN"
// 32 label + 32 class name + 12 unused + 4 time channel + 32 unused field + 4 slot count = 116.
constexpr size_t kNodeRecordSize = 116;   // label to slot count
// 132 bytes: parseHeader divides the remaining bytes by this, so 1000 bytes after the count allow
// at most 7 nodes.
constexpr size_t kSmallestNodeEntry = kNodeRecordSize + 4 * 4;  // S, T, C, K and M all zero
// Stored size of one key; parseTrack divides a block's remaining bytes by it to bound the key
// count before resizing.
constexpr size_t kKeySize = 20;

// Parses the stream; the first failure ends it with one line that names the
// node (when there is one), the field and the byte offset where it failed.
class DocumentParser {
 public:
  // The registry is held by reference and must outlive the parser.
  DocumentParser(std::string_view stream, const OperatorRegistry& registry)
      : in_(stream), registry_(registry) {}

  std::optional<RawDocument> parse(std::string& error);

 private:
  // Always returns false, so a step can end with return fail(...); a line longer than the buffer
  // is cut by snprintf.
  bool fail(const char* field, const std::string& detail, size_t offset);
  bool endsEarly(const char* field) { return fail(field, "the document ends early", in_.offset()); }
  // True on success; otherwise records an early-end error at the current offset and returns false.
  bool readInt(const char* field, int32_t& value) { return in_.readInt32(value) || endsEarly(field); }
  // Besides refusing negatives, refuses a length longer than the bytes left, so a readBlock with
  // that length afterwards cannot fail.
  bool readLength(const char* field, int32_t& length);
  bool readBlock(const char* field, int32_t length, std::string& out);

  bool parseHeader(int32_t& count);
  bool parseNode(RawNode& node);
  bool parseRecord(RawNode& node, const OperatorClass*& cls);
  bool parseSlots(RawNode& node, const OperatorClass& cls);
  bool parseScript(RawNode& node);
  bool parseKeyframes(RawNode& node, const OperatorClass& cls);
  bool parseTrack(std::string_view block, size_t& at, size_t blockStart, int param, RawTrack& track);
  bool parseInputs(RawNode& node);
  bool parseTail(RawDocument& doc);
  bool checkGraph(const RawDocument& doc);

  StreamReader in_;
  const OperatorRegistry& registry_;
  // -1 while no node is being read, so the error line then names no node.
  int nodeIndex_ = -1;
  // Set by parseHeader before any node is read, so input indices can be checked against nodes that
  // come later in the stream.
  int32_t nodeCount_ = 0;
  // One entry per node, pushed in parse order so the position matches the node index.
  std::vector<size_t> inputsAt_;  // byte offset of each node's first input index
  std::string error_;
};

bool DocumentParser::fail(const char* field, const std::string& detail, size_t offset) {
  char line[512];
  if (nodeIndex_ >= 0)
    std::snprintf(line, sizeof line, "document refused: node %d, %s: %s (byte %zu)", nodeIndex_,
                  field, detail.c_str(), offset);
  else
    std::snprintf(line, sizeof line, "document refused: %s: %s (byte %zu)", field, detail.c_str(),
                  offset);
  error_ = line;
  return false;
}

bool DocumentParser::readLength(const char* field, int32_t& length) {
  size_t at = in_.offset();
  if (!readInt(field, length)) return false;
  // Reported at the offset of the length itself, not after it.
  if (length < 0) return fail(field, "negative length " + std::to_string(length), at);
  if (static_cast<size_t>(length) > in_.remaining()) return endsEarly(field);
  return true;
}

bool DocumentParser::readBlock(const char* field, int32_t length, std::string& out) {
  std::string_view bytes;
  if (!in_.readBytes(static_cast<size_t>(length), bytes)) return endsEarly(field);
  out.assign(bytes);
  return true;
}

bool DocumentParser::parseHeader(int32_t& count) {
  int32_t version = 0;
  if (!readInt("version", version)) return false;
  if (version != kVersion)
    return fail("version", std::to_string(version) + " is not " + std::to_string(kVersion), 0);
  if (!readInt("node count", count)) return false;
  // A count of zero is refused too, so the root index always has at least one node to name.
  if (count <= 0) return fail("node count", std::to_string(count) + " is not positive", 4);
  // Each entry takes at least its fixed fields: a larger count cannot be
  // real, and is refused before anything is reserved for it.
  if (static_cast<size_t>(count) > in_.remaining() / kSmallestNodeEntry)
    return fail("node count", std::to_string(count) + " entries do not fit the document", 4);
  return true;
}

// Only trailing NULs go; an inner NUL stays. The writer pads back to 32 with NULs, so the field is
// written back as read.
std::string trimTrailingNuls(std::string_view field) {
  size_t end = field.size();
  while (end > 0 && field[end - 1] == '\0') --end;
  return std::string(field.substr(0, end));
}

// The class lookup uses only the bytes before the first NUL, while className itself keeps them
// all.
std::string_view uptoNul(std::string_view text) {
  size_t nul = text.find('\0');
  return nul == std::string_view::npos ? text : text.substr(0, nul);
}

bool DocumentParser::parseRecord(RawNode& node, const OperatorClass*& cls) {
  std::string_view label, className, field;
  if (!in_.readBytes(32, label) || !in_.readBytes(32, className)) return endsEarly("node record");
  node.label = trimTrailingNuls(label);
  node.className = trimTrailingNuls(className);
  for (int32_t& value : node.unused)
    if (!readInt("node record", value)) return false;
  if (!readInt("time channel", node.timeChannel)) return false;
  if (!in_.readBytes(32, field)) return endsEarly("node record");
  std::memcpy(node.unusedField.data(), field.data(), 32);
  // findClass falls back to position 1 for an unknown name, so the record never fails on its
  // class; that class's slot count and parameter list then govern the rest of the node.
  cls = &registry_.at(registry_.findClass(uptoNul(node.className)));
  return true;
}

bool DocumentParser::parseSlots(RawNode& node, const OperatorClass& cls) {
  size_t at = in_.offset();
  int32_t count = 0;
  if (!readInt("slot count", count)) return false;
  // For example, a class with 5 slots accepts 0 to 21 stored values.
  const int limit = cls.slotCount + 16;
  if (count < 0 || count > limit)
    return fail("slot count",
                std::to_string(count) + " is outside 0 to " + std::to_string(limit) + " for " +
                    cls.name,
                at);
  node.slots.resize(static_cast<size_t>(count));
  for (uint32_t& slot : node.slots)
    if (!in_.readUint32(slot)) return endsEarly("slot values");
  return true;
}

bool DocumentParser::parseScript(RawNode& node) {
  size_t at = in_.offset();
  if (!readInt("script length", node.scriptLength)) return false;
  // Widened to 64 bits so that negating the most negative int32 cannot overflow; scriptLength
  // keeps its sign, while the script holds abs(C) bytes, e.g. -12 reads 12.
  int64_t length = std::llabs(static_cast<int64_t>(node.scriptLength));
  if (static_cast<uint64_t>(length) > in_.remaining())
    return fail("script length", "the document ends early", at);
  return readBlock("script", static_cast<int32_t>(length), node.script);
}

bool DocumentParser::parseTrack(std::string_view block, size_t& at, size_t blockStart, int param,
                                RawTrack& track) {
  const std::string field = "keyframes of parameter " + std::to_string(param);
  // A reader over the rest of the block only, so a track cannot read past its block into the input
  // list; offsets in messages add blockStart to be absolute.
  StreamReader reader(block.substr(at));
  int32_t count = 0;
  if (!reader.readInt32(track.type) || !reader.readInt32(count))
    return fail(field.c_str(), "the track runs past its block", blockStart + at);
  // For example, 100 bytes left after the type and count allow at most 5 keys.
  if (count < 0 || static_cast<size_t>(count) > reader.remaining() / kKeySize)
    return fail(field.c_str(), std::to_string(count) + " keys do not fit the block",
                blockStart + at + 4);
  track.keys.resize(static_cast<size_t>(count));
  // The count check above guarantees every key fits, so these reads are not checked.
  for (Keyframe& key : track.keys) {
    reader.readInt32(key.time);
    for (uint32_t& word : key.words) reader.readUint32(word);
  }
  // Advances the caller's position by exactly what this track used.
  at += reader.offset();
  return true;
}

// One track per parameter, in order; the block may end after any of them.
bool DocumentParser::parseKeyframes(RawNode& node, const OperatorClass& cls) {
  int32_t length = 0;
  if (!readLength("keyframe block length", length)) return false;
  size_t blockStart = in_.offset();
  std::string_view block;
  // Cannot fail: readLength has already checked the length against the remaining bytes.
  in_.readBytes(static_cast<size_t>(length), block);
  size_t at = 0;
  // Tracks follow the class's parameter order; a block that ends early yields fewer tracks than
  // parameters, and whatever follows the last track read is kept byte for byte in keyframeTail.
  for (size_t param = 0; param < cls.params.size() && at < block.size(); ++param) {
    RawTrack track;
    if (!parseTrack(block, at, blockStart, static_cast<int>(param), track)) return false;
    node.tracks.push_back(std::move(track));
  }
  node.keyframeTail.assign(block.substr(at));
  return true;
}

bool DocumentParser::parseInputs(RawNode& node) {
  size_t at = in_.offset();
  int32_t count = 0;
  if (!readInt("input count", count)) return false;
  if (count < 0 || count > kMaxInputsPerNode)
    return fail("input count",
                std::to_string(count) + " is outside 0 to " + std::to_string(kMaxInputsPerNode), at);
  node.inputs.resize(static_cast<size_t>(count));
  // Recorded even for a count of zero, so the position in inputsAt_ stays aligned with the node
  // index.
  inputsAt_.push_back(in_.offset());
  for (int32_t& index : node.inputs) {
    size_t indexAt = in_.offset();
    if (!readInt("input index", index)) return false;
    // Checked against the whole node count, so links may point forward; a node naming itself
    // passes here and is refused by checkGraph as a cycle.
    if (index < 0 || index >= nodeCount_)
      return fail("input index", std::to_string(index) + " names no node", indexAt);
  }
  return true;
}

bool DocumentParser::parseNode(RawNode& node) {
  const OperatorClass* cls = nullptr;
  if (!parseRecord(node, cls) || !parseSlots(node, *cls)) return false;
  int32_t textLength = 0;
  if (!readLength("text length", textLength) || !readBlock("text", textLength, node.text))
    return false;
  return parseScript(node) && parseKeyframes(node, *cls) && parseInputs(node);
}

bool DocumentParser::parseTail(RawDocument& doc) {
  const char* names[] = {"frame script", "first setup script", "second setup script"};
  std::string* scripts[] = {&doc.frameScript, &doc.setupScript1, &doc.setupScript2};
  for (int i = 0; i < 3; ++i) {
    int32_t length = 0;
    if (!readLength(names[i], length) || !readBlock(names[i], length, *scripts[i])) return false;
  }
  size_t tagAt = in_.offset();
  int32_t tag = 0;
  // A short read and a wrong tag are both reported as a missing tag.
  if (!in_.readInt32(tag) || tag != kRootTag) return fail("root tag", "\"MAIN\" is missing", tagAt);
  size_t rootAt = in_.offset();
  if (!readInt("root index", doc.root)) return false;
  if (doc.root < 0 || doc.root >= nodeCount_)
    return fail("root index", std::to_string(doc.root) + " names no node", rootAt);
  doc.hasRoot = true;
  std::string_view rest;
  // Whatever follows the root index is kept so it can be written back.
  in_.readBytes(in_.remaining(), rest);
  doc.trailing.assign(rest);
  return true;
}

// Evaluation follows input links upstream: a cycle would never end, and a
// very long chain would exhaust the stack. Depth-first, without recursion.
bool DocumentParser::checkGraph(const RawDocument& doc) {
  // kOnPath marks nodes on the current depth-first path; meeting one of them again means a cycle.
  enum : uint8_t { kUnseen, kOnPath, kDone };
  const size_t count = doc.nodes.size();
  std::vector<uint8_t> state(count, kUnseen);
  // depth[n] is the longest chain of links below n: 0 for a node with no inputs.
  std::vector<int> depth(count, 0);
  struct Frame {
    size_t node;
    // Index of the next input of this node to visit.
    size_t next;
  };
  std::vector<Frame> path;
  for (size_t start = 0; start < count; ++start) {
    if (state[start] != kUnseen) continue;
    path.push_back({start, 0});
    state[start] = kOnPath;
    while (!path.empty()) {
      Frame& top = path.back();
      const std::vector<int32_t>& inputs = doc.nodes[top.node].inputs;
      if (top.next == inputs.size()) {
        state[top.node] = kDone;
        int d = depth[top.node];
        path.pop_back();
        // A finished node passes its depth plus one up to the node that linked to it.
        if (!path.empty()) depth[path.back().node] = std::max(depth[path.back().node], d + 1);
        continue;
      }
      // Copied before the push below, which can move the frames.
      const size_t node = top.node;
      const size_t k = top.next++;
      auto input = static_cast<size_t>(inputs[k]);
      // Names the linking node in any message here; reset once the link is checked.
      nodeIndex_ = static_cast<int>(node);
      // Each index is 4 bytes, so the third input (k = 2) lies 8 bytes after the first.
      size_t at = inputsAt_[node] + 4 * k;
      if (state[input] == kOnPath)
        return fail("input index", "node " + std::to_string(input) + " closes a cycle of links", at);
      if (state[input] == kDone) {
        // An input already finished contributes its depth at once, without being walked again.
        depth[node] = std::max(depth[node], depth[input] + 1);
      } else {
        state[input] = kOnPath;
        path.push_back({input, 0});  // invalidates top
      }
      // A path of 514 frames holds 513 links; the depth test catches long chains that run through
      // nodes finished earlier.
      if (path.size() > static_cast<size_t>(kMaxGraphDepth) + 1 || depth[node] > kMaxGraphDepth)
        return fail("input index",
                    "the chain of input links is deeper than " + std::to_string(kMaxGraphDepth), at);
      nodeIndex_ = -1;
    }
  }
  return true;
}

std::optional<RawDocument> DocumentParser::parse(std::string& error) {
  RawDocument doc;
  bool ok = parseHeader(nodeCount_);
  // Resized only after parseHeader has bounded the count by the bytes present.
  if (ok) doc.nodes.resize(static_cast<size_t>(nodeCount_));
  for (int i = 0; ok && i < nodeCount_; ++i) {
    nodeIndex_ = i;
    ok = parseNode(doc.nodes[static_cast<size_t>(i)]);
  }
  // Reset so that tail errors name no node.
  nodeIndex_ = -1;
  ok = ok && parseTail(doc);
  ok = ok && checkGraph(doc);
  if (!ok) {
    error = error_;
    return std::nullopt;
  }
  return doc;
}

}  // namespace

std::optional<RawDocument> parseDocument(std::string_view stream, const OperatorRegistry& registry,
                                         std::string& error) {
  return DocumentParser(stream, registry).parse(error);
}

// Builds a fresh catalog on every call.
std::optional<RawDocument> parseDocument(std::string_view stream, std::string& error) {
  OperatorRegistry catalog;
  catalog.build();
  return parseDocument(stream, catalog, error);
}

}  // namespace quib
