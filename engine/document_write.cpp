/*
 * Writes a RawDocument back in the same field order the parser reads, with int32 values stored low
 * byte first. Text, script and document-script lengths come from the stored strings and the script
 * length is written as stored, while the keyframe block length is recomputed from the tracks and
 * the tail so it matches the bytes that follow. The result is not complemented; complement does
 * that separately.
 */
#include "engine/document.h"

namespace quib {

namespace {

class StreamWriter {
 public:
  // Low byte first: 0x01020304 is written as 04 03 02 01.
  void int32(int32_t value) {
    auto u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
  }
  void uint32(uint32_t value) { int32(static_cast<int32_t>(value)); }
  void bytes(std::string_view data) { out_.append(data); }
  // A fixed-size field: the text, cut or NUL-padded to size.
  void field(std::string_view text, size_t size) {
    std::string padded(text.substr(0, size));
    padded.resize(size, '\0');
    out_.append(padded);
  }
  void lengthAndBytes(std::string_view data) {
    int32(static_cast<int32_t>(data.size()));
    bytes(data);
  }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

// Each track takes 8 bytes for its type and count plus 20 per key: tracks of 3 and 0 keys with an
// empty tail give 8 + 60 + 8 = 76.
int32_t keyframeBlockLength(const RawNode& node) {
  size_t length = node.keyframeTail.size();
  for (const RawTrack& track : node.tracks) length += 8 + 20 * track.keys.size();
  return static_cast<int32_t>(length);
}

void writeNode(StreamWriter& out, const RawNode& node) {
  out.field(node.label, 32);
  out.field(node.className, 32);
  for (int32_t value : node.unused) out.int32(value);
  out.int32(node.timeChannel);
  out.bytes(std::string_view(reinterpret_cast<const char*>(node.unusedField.data()), 32));
  out.int32(static_cast<int32_t>(node.slots.size()));
  for (uint32_t slot : node.slots) out.uint32(slot);
  out.lengthAndBytes(node.text);
  // Keeps the sign of the stored length; the script bytes follow with no further prefix.
  out.int32(node.scriptLength);
  out.bytes(node.script);
  out.int32(keyframeBlockLength(node));
  for (const RawTrack& track : node.tracks) {
    out.int32(track.type);
    out.int32(static_cast<int32_t>(track.keys.size()));
    for (const Keyframe& key : track.keys) {
      out.int32(key.time);
      for (uint32_t word : key.words) out.uint32(word);
    }
  }
  out.bytes(node.keyframeTail);
  out.int32(static_cast<int32_t>(node.inputs.size()));
  for (int32_t input : node.inputs) out.int32(input);
}

}  // namespace

std::string serializeDocument(const RawDocument& doc) {
  StreamWriter out;
  out.int32(-3);
  out.int32(static_cast<int32_t>(doc.nodes.size()));
  for (const RawNode& node : doc.nodes) writeNode(out, node);
  out.lengthAndBytes(doc.frameScript);
  out.lengthAndBytes(doc.setupScript1);
  out.lengthAndBytes(doc.setupScript2);
  // The tag and root index are written only when the document has a root.
  if (doc.hasRoot) {
    out.bytes("MAIN");
    out.int32(doc.root);
  }
  out.bytes(doc.trailing);
  return out.take();
}

// Applying this twice gives back the input: 0x00 becomes 0xFF, then 0x00 again.
std::string complement(std::string bytes) {
  for (char& c : bytes) c = static_cast<char>(255 - static_cast<uint8_t>(c));
  return bytes;
}

}  // namespace quib
