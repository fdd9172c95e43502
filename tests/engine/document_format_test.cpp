/*
 * Checks the document stream from end to end. A RawDocument is written with serializeDocument,
 * read back with parseDocument against the test registry, and stored on disk as its complement. A
 * rich document must come back byte for byte. Every prefix of it, each broken field and each
 * hand-patched length or header must be refused, with an error naming the field and a byte
 * position. Offsets for raw patches are worked out from a one-Fill document whose variable-length
 * fields are all empty.
 */
#include <cstring>

#include "document_fixture.h"
#include "engine_fixture.h"

namespace quib::testing {
namespace {

class DocumentFormat : public EngineTest {
 protected:
  // A document that touches every field: labels with bytes after their NUL,
  // unused values, scripts, keyframes with a tail, links and trailing bytes.
  RawDocument richDocument() {
    // The explicit length keeps the NUL and the byte after it in the label, so the round trip
    // shows a label is not cut at its first NUL.
    RawNode fill = rawNode(registry, "Fill", std::string("bg\0x", 4));
    fill.unused[0] = 7;
    fill.unused[2] = -1;
    fill.timeChannel = 12;
    fill.unusedField[3] = 0xAB;
    // Three slots are written for a class with two, which stays within the parser's allowance of
    // the class's slots plus 16.
    fill.slots = {8, 0xFF336699u, 0x1234u};  // one spare slot beyond the class's two
    fill.script = std::string("Size=Size+1\0", 12);
    fill.scriptLength = -12;
    RawTrack track;
    track.type = kKeysColour;
    track.keys.resize(3);
    track.keys[1].time = 30;
    track.keys[1].words[0] = 0xFF0000FF;
    track.keys[2].time = 60;
    track.keys[2].words[3] = 0x55;
    fill.tracks = {RawTrack{}, track};
    fill.keyframeTail = "tail";
    RawNode text = rawNode(registry, "Text", "title");
    text.text = "Hello";
    text.slots[1] = 0xCAFEF00D;
    RawNode mixer = rawNode(registry, "Mixer", "mix");
    // Input 0 appears twice; this is accepted as long as every index is below the node count of 3
    // and the graph has no cycle.
    mixer.inputs = {0, 1, 0};
    RawDocument doc = rawDocument({fill, text, mixer}, 2);
    doc.frameScript = std::string("f()\0", 4);
    doc.setupScript1 = "no terminator";
    doc.trailing = "after the root";
    return doc;
  }
};

TEST_F(DocumentFormat, StoredFilesStartWithTheComplementOfTheVersion) {
  std::string stored = complement(serializeDocument(richDocument()));
  ASSERT_GE(stored.size(), 4u);
  // Only the first four stored bytes are compared, against a fixed pattern; complementing a second
  // time must give back the plain stream exactly.
  EXPECT_EQ(stored.substr(0, 4), std::string("\x02\x00\x00\x00", 4));
  EXPECT_EQ(complement(stored), serializeDocument(richDocument()));
}

TEST_F(DocumentFormat, ParsingAndWritingGiveBackTheSameBytes) {
  const std::string stream = serializeDocument(richDocument());
  std::string error;
  auto parsed = parseDocument(stream, registry, error);
  ASSERT_TRUE(parsed) << error;
  EXPECT_EQ(serializeDocument(*parsed), stream);
  EXPECT_EQ(parsed->nodes[0].label, std::string("bg\0x", 4));
  EXPECT_EQ(parsed->nodes[0].tracks.size(), 2u);
  EXPECT_EQ(parsed->nodes[0].keyframeTail, "tail");
  EXPECT_EQ(parsed->trailing, "after the root");
}

TEST_F(DocumentFormat, EveryShortenedDocumentIsRefused) {
  const std::string stream = serializeDocument(richDocument());
  // 14 is the length of "after the root", so this is the stream without its trailing bytes; every
  // shorter prefix, from empty to one byte short, must fail with a non-empty error.
  const std::string withoutTrailing = stream.substr(0, stream.size() - 14);
  for (size_t length = 0; length < withoutTrailing.size(); ++length) {
    std::string error;
    EXPECT_FALSE(parseDocument(withoutTrailing.substr(0, length), registry, error)) << length;
    EXPECT_FALSE(error.empty());
  }
}

// Each case breaks one field of a sound document; the parser must refuse it
// and name the field, and the node where there is one.
struct Malformation {
  const char* what;
  void (*apply)(RawDocument&);
  const char* field;
  // Any negative value skips the check for "node k" in the error.
  int node;  // -1: no node
};

// Each case starts from Fill, Blur and Mixer with the Mixer as root, so N is 3; for the Blur's
// five slots, 22 is one over the limit of 21, and 258 inputs is one over 257.
const Malformation kMalformations[] = {
    {"slot count above the class's slots + 16",
     [](RawDocument& d) { d.nodes[1].slots.resize(5 + 16 + 1); }, "slot count", 1},
    {"input count above 257", [](RawDocument& d) { d.nodes[2].inputs.assign(258, 0); },
     "input count", 2},
    {"input index below 0", [](RawDocument& d) { d.nodes[2].inputs = {-1}; }, "input index", 2},
    {"input index at N", [](RawDocument& d) { d.nodes[2].inputs = {3}; }, "input index", 2},
    {"root index at N", [](RawDocument& d) { d.root = 3; }, "root index", -1},
    {"root index below 0", [](RawDocument& d) { d.root = -1; }, "root index", -1},
    {"missing root tag", [](RawDocument& d) { d.hasRoot = false; }, "root tag", -1},
    {"a node feeding itself", [](RawDocument& d) { d.nodes[1].inputs = {1}; }, "input index", 1},
    {"a cycle of three", [](RawDocument& d) {
       // Node 0 reads node 2, node 2 reads node 1 and node 1 reads node 0, so the loop passes
       // through all three nodes.
       d.nodes[0].inputs = {2};
       d.nodes[1].inputs = {0};
       d.nodes[2].inputs = {1};
     }, "input index", -2},
};

TEST_F(DocumentFormat, MalformedDocumentsAreRefusedWithTheirField) {
  for (const Malformation& m : kMalformations) {
    RawDocument doc = rawDocument({rawNode(registry, "Fill"), rawNode(registry, "Blur"),
                                   rawNode(registry, "Mixer")}, 2);
    m.apply(doc);
    std::string error;
    EXPECT_FALSE(parseDocument(serializeDocument(doc), registry, error)) << m.what;
    EXPECT_NE(error.find(m.field), std::string::npos) << m.what << ": " << error;
    EXPECT_NE(error.find("byte "), std::string::npos) << m.what << ": " << error;
    if (m.node >= 0) {
      EXPECT_NE(error.find("node " + std::to_string(m.node)), std::string::npos) << error;
    }
  }
}

// Raw edits of fields the writer always writes consistently.
void putInt(std::string& stream, size_t offset, int32_t value) {
  std::memcpy(stream.data() + offset, &value, 4);
}

TEST_F(DocumentFormat, BadLengthsAndHeadersAreRefused) {
  RawNode fill = rawNode(registry, "Fill");  // slots 2
  const std::string sound = serializeDocument(rawDocument({fill}));
  // The version sits at byte 0 and the node count at byte 4, so the first node starts at 8 and its
  // slot count follows 112 fixed bytes, at 120.
  const size_t slotCountAt = 8 + 112;
  // After the slot count (4) and the Fill's two slots (8) the text length is at 132; with text,
  // script and keyframes empty, the script length is at 136, the keyframe block length at 140 and
  // the input count at 144.
  const size_t textAt = slotCountAt + 4 + 8;
  const size_t scriptAt = textAt + 4;
  const size_t keysAt = scriptAt + 4;
  const size_t inputsAt = keysAt + 4;
  struct Case {
    const char* what;
    size_t offset;
    int32_t value;
    const char* field;
  } cases[] = {
      {"version -2", 0, -2, "version"},
      {"version 3", 0, 3, "version"},
      {"no nodes", 4, 0, "node count"},
      {"negative node count", 4, -5, "node count"},
      {"huge node count", 4, 0x7FFFFFFF, "node count"},
      {"negative slot count", slotCountAt, -1, "slot count"},
      {"negative text length", textAt, -1, "text length"},
      {"text past the end", textAt, 1000, "text length"},
      {"script past the end", scriptAt, -1000, "script length"},
      {"most negative script length", scriptAt, INT32_MIN, "script length"},
      {"negative keyframe block", keysAt, -8, "keyframe block length"},
      {"negative input count", inputsAt, -1, "input count"},
  };
  for (const Case& c : cases) {
    std::string stream = sound;
    putInt(stream, c.offset, c.value);
    std::string error;
    EXPECT_FALSE(parseDocument(stream, registry, error)) << c.what;
    EXPECT_NE(error.find(c.field), std::string::npos) << c.what << ": " << error;
  }
}

TEST_F(DocumentFormat, KeyframeTracksMustFitTheirBlock) {
  auto withBlock = [&](const std::string& block) {
    RawNode fill = rawNode(registry, "Fill");
    std::string stream = serializeDocument(rawDocument({fill}));
    // The writer put K = 0 at this offset; splice in a block by hand.
    const size_t keysAt = 8 + 112 + 4 + 8 + 4 + 4;
    std::string length(4, '\0');
    auto k = static_cast<int32_t>(block.size());
    std::memcpy(length.data(), &k, 4);
    // The old zero length is replaced by the block's size and the block is inserted right after
    // it; the rest of the stream is left as written.
    return stream.substr(0, keysAt) + length + block + stream.substr(keysAt + 4);
  };
  auto ints = [](std::initializer_list<int32_t> values) {
    std::string bytes;
    for (int32_t v : values) bytes.append(reinterpret_cast<const char*>(&v), 4);
    return bytes;
  };
  std::string error;
  // For each parameter the block holds a type, a key count and then the keys; the five ints after
  // a count of 1 hold one key, while a count of 2 does not fit and is blamed on parameter 0.
  EXPECT_TRUE(parseDocument(withBlock(ints({1, 1, 0, 5, 0, 0, 0})), registry, error)) << error;
  EXPECT_FALSE(parseDocument(withBlock(ints({1, 2, 0, 5, 0, 0, 0})), registry, error));
  EXPECT_NE(error.find("keyframes of parameter 0"), std::string::npos) << error;
  // A negative key count is refused, and so is a track that stops right after its type, which is
  // blamed on parameter 1.
  EXPECT_FALSE(parseDocument(withBlock(ints({1, -1})), registry, error));
  EXPECT_FALSE(parseDocument(withBlock(ints({0, 0, 1})), registry, error));
  EXPECT_NE(error.find("keyframes of parameter 1"), std::string::npos) << error;
  // After the last parameter, the rest of the block is not read as tracks.
  EXPECT_TRUE(parseDocument(withBlock(ints({0, 0, 0, 0, 1, 999})), registry, error)) << error;
}

TEST_F(DocumentFormat, ChainsDeeperThanTheLimitAreRefused) {
  auto chain = [&](int links) {
    std::vector<RawNode> nodes;
    nodes.push_back(rawNode(registry, "Fill"));
    for (int i = 1; i <= links; ++i) {
      RawNode n = rawNode(registry, "Blur");
      n.inputs = {i - 1};
      nodes.push_back(n);
    }
    return rawDocument(nodes, links);
  };
  std::string error;
  EXPECT_TRUE(parseDocument(serializeDocument(chain(kMaxGraphDepth)), registry, error)) << error;
  // One level past kMaxGraphDepth must be refused, and the error must say so with "deeper".
  EXPECT_FALSE(parseDocument(serializeDocument(chain(kMaxGraphDepth + 1)), registry, error));
  EXPECT_NE(error.find("deeper"), std::string::npos) << error;
}

}  // namespace
}  // namespace quib::testing
