/*
 * Tests turning JSON text into a stored document stream, and a parsed document back into JSON.
 * build converts text to a stream and returns it complemented, or an empty string with the error.
 * parsed then reads that stream into a RawDocument. expectRoundTrip serializes a document, parses
 * it, writes it as JSON and builds it again, and expects the first stream byte for byte. The tests
 * cover natural value forms, keyframes, embedded files and encoded video, errors naming node and
 * field, odd raw fields, and random documents.
 */
#include <gtest/gtest.h>

#include <random>

#include "../engine/document_fixture.h"
#include "gpu/video_decoder.h"
#include "tools/json_document.h"
#include "tools/json_format.h"
#include "tools/quibtool.h"

namespace quib::testing {
namespace {

class JsonDocument : public ::testing::Test {
 protected:
  // The registry must be built before any class or parameter name can be looked up.
  void SetUp() override { registry.build(); }

  // JSON text -> stream (not complemented), or the error.
  std::string build(const std::string& text, std::string* error = nullptr) {
    std::string e;
    // Relative file references are read from the temporary folder, beside where the JSON would be.
    std::optional<std::string> stored = buildDocumentFromJsonText(text, folder.file(""), registry, e);
    if (error) *error = e;
    // Callers treat an empty result as failure.
    if (!stored) return {};
    return complement(*stored);
  }
  RawDocument parsed(const std::string& text) {
    std::string error;
    std::string stream = build(text, &error);
    EXPECT_FALSE(stream.empty()) << error;
    auto doc = parseDocument(stream, registry, error);
    EXPECT_TRUE(doc) << error;
    // On failure an empty document is returned, so the test can go on after the EXPECTs.
    return doc ? *doc : RawDocument{};
  }
  // Dump then build must give back the stream.
  void expectRoundTrip(const RawDocument& doc) {
    const std::string stream = serializeDocument(doc);
    std::string error;
    auto parsedDoc = parseDocument(stream, registry, error);
    ASSERT_TRUE(parsedDoc) << error;
    const std::string text = formatJson(documentToJson(*parsedDoc, registry));
    // The JSON made from the parsed stream must build back into the same bytes serializeDocument
    // wrote.
    EXPECT_EQ(build(text, &error), stream) << error << "\n" << text;
  }

  OperatorRegistry registry;
  TempFolder folder;
};

TEST_F(JsonDocument, NaturalFormsLandInTheirSlots) {
  RawDocument doc = parsed(R"({
    "nodes": [
      {"label": "bg", "class": "Fill", "params": {"Size": 8, "Color": "#FF336699"}},
      {"label": "cam", "class": "Camera", "channel": 3,
       "params": {"Position": [1, 2.5, -3], "Fov": 45.5, "Znear": 20}},
      {"label": "title", "class": "Text", "params": {"Text": "Hi"}, "script": "Size = 6",
       "scriptEnabled": false, "inputs": ["bg", 0]}
    ],
    "root": "title",
    "frameScript": "x = 1"
  })");
  ASSERT_EQ(doc.nodes.size(), 3u);
  EXPECT_EQ(doc.nodes[0].slots, (std::vector<uint32_t>{8, 0xFF336699u}));
  const RawNode& cam = doc.nodes[1];
  EXPECT_EQ(cam.timeChannel, 3);
  float position[3];
  // The first three slots hold Position's floats as bit patterns, so they are copied out with
  // memcpy.
  std::memcpy(position, cam.slots.data(), 12);
  EXPECT_EQ(position[1], 2.5f);
  EXPECT_EQ(cam.slots[7], 20u);
  // Znear lands in slot 7. Slot 8 was not given.
  EXPECT_EQ(cam.slots[8], 20000u);  // unset parameters take the class's reference value
  const RawNode& title = doc.nodes[2];
  EXPECT_EQ(title.text, "Hi");
  EXPECT_EQ(title.script, std::string("Size = 6\0", 9));
  // The script is stored with a trailing NUL. With scriptEnabled false, its length of 9 is stored
  // as -9.
  EXPECT_EQ(title.scriptLength, -9);
  // The label "bg" and the index 0 both resolve to node 0.
  EXPECT_EQ(title.inputs, (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(doc.root, 2);
  EXPECT_EQ(doc.frameScript, std::string("x = 1\0", 6));
  EXPECT_TRUE(doc.setupScript1.empty());
}

TEST_F(JsonDocument, KeyframesByParameterName) {
  RawDocument doc = parsed(R"({"nodes": [{"class": "Fill", "keys": {
      "Color": {"type": "colour", "keys": [[0, "#FF000000"], [30, "#FF0000FF"]]}}}]})");
  const RawNode& n = doc.nodes[0];
  // Tracks follow the class's parameter order. Size, with no keys given, still takes a type-0 slot
  // ahead of Color.
  ASSERT_EQ(n.tracks.size(), 2u);  // Size gets an empty track before Color
  EXPECT_EQ(n.tracks[0].type, 0);
  EXPECT_EQ(n.tracks[1].type, kKeysColour);
  ASSERT_EQ(n.tracks[1].keys.size(), 2u);
  EXPECT_EQ(n.tracks[1].keys[1].time, 30);
  EXPECT_EQ(n.tracks[1].keys[1].words[0], 0xFF0000FFu);
}

TEST_F(JsonDocument, FilesAreEmbeddedFromBesideTheJson) {
  folder.write("pic.png", "PNGDATA");
  folder.write("blob.bin", std::string("\1\2\3", 3));
  folder.write("setup.lua", "print(1)");
  RawDocument doc = parsed(R"({"nodes": [
      {"class": "Load PNG", "params": {"File": {"file": "pic.png"}}},
      {"class": "NullTransform", "params": {"Hui": {"file": "blob.bin"}}},
      {"class": "GL Texture PNG", "params": {"File": {"base64": "QUJD", "name": "abc.png"}}}],
    "setupScript1": {"file": "setup.lua"}})");
  auto file = parseEmbeddedFile(doc.nodes[0].text);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->name, "pic.png");
  EXPECT_EQ(file->data, std::string_view("PNGDATA\0", 8));  // operators use D - 1 bytes
  // A file on Hui is stored as the raw bytes, with no name and no trailing NUL.
  EXPECT_EQ(doc.nodes[1].text, std::string("\1\2\3", 3));
  auto inline_ = parseEmbeddedFile(doc.nodes[2].text);
  ASSERT_TRUE(inline_);
  EXPECT_EQ(inline_->name, "abc.png");
  // Inline base64 data is decoded and stored under the given name, with a NUL appended.
  EXPECT_EQ(inline_->data, std::string_view("ABC\0", 4));
  EXPECT_EQ(doc.setupScript1, std::string("print(1)\0", 9));
}

TEST_F(JsonDocument, VideoClipsAreEncodedWhenBuilt) {
  RawDocument doc = parsed(R"({"nodes": [{"class": "Load AVI",
      "params": {"File": {"video": {"seconds": 0.4, "width": 48, "height": 32}}}}]})");
  auto file = parseEmbeddedFile(doc.nodes[0].text);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->name, "clip.avi");
  ASSERT_FALSE(file->data.empty());
  EXPECT_EQ(file->data.back(), '\0');
  VideoDecoder decoder;
  std::string why;
  // The appended NUL is removed before decoding.
  ASSERT_EQ(decoder.open(file->data.substr(0, file->data.size() - 1), why),
            VideoDecoder::OpenResult::kOpened)
      << why;
  // 0.4 seconds at 40 ms per frame gives 10 frames.
  EXPECT_EQ(decoder.frameCount(), 10);
  EXPECT_EQ(decoder.width(), 48);
  EXPECT_DOUBLE_EQ(decoder.msPerFrame(), 40.0);
}

struct BadJson {
  const char* json;
  const char* mentions;
};

TEST_F(JsonDocument, BadDocumentsAreRefusedNamingNodeAndField) {
  // Each document must be refused, and the error must contain the listed text naming the node,
  // parameter or field at fault.
  const BadJson cases[] = {
      {R"({"nodes": [{"class": "Blurr"}]})", "node 0: unknown class \"Blurr\""},
      {R"({"nodes": [{"label": "b", "class": "Blur", "params": {"Size": 3}}]})",
       "node 0 'b' (Blur), parameter 'Size'"},
      {R"({"nodes": [{"class": "Blur", "params": {"X": "wide"}}]})", "parameter 'X': expected an integer"},
      {R"({"nodes": [{"class": "Fill", "params": {"Color": "red"}}]})", "expected a colour"},
      {R"({"nodes": [{"class": "Camera", "params": {"Position": [1, 2]}}]})", "parameter 'Position'"},
      {R"({"nodes": [{"class": "Text", "params": {"Text": 5}}]})", "parameter 'Text'"},
      {R"({"nodes": [{"class": "Load PNG", "params": {"File": {"file": "absent.png"}}}]})",
       "cannot read the file 'absent.png'"},
      {R"({"nodes": [{"class": "Load PNG", "params": {"File": {"base64": "%%%%"}}}]})", "base64"},
      {R"({"nodes": [{"class": "Fill", "inputs": ["nobody"]}]})", "no node has the label \"nobody\""},
      {R"({"nodes": [{"label": "a", "class": "Fill"}, {"label": "a", "class": "Fill"},
          {"class": "Mixer", "inputs": ["a"]}]})", "names several nodes"},
      {R"({"nodes": [{"class": "Fill", "inputs": [4]}]})", "node index 4"},
      {R"({"nodes": [{"class": "Fill", "colour": 1}]})", "unknown field \"colour\""},
      {R"({"nodes": [{"class": "Fill", "keys": {"Size": {"type": "spline"}}}]})", "keys of 'Size'"},
      {R"({"nodes": [{"class": "Fill", "params": {"Hui": {"mesh": "a.obj"}}}]})", "no such parameter"},
      {R"({"nodes": [{"class": "NullJPG", "params": {"Hui": {"mesh": "a.obj"}}}]})",
       "only in NullObj and Load F3D"},
      {R"({"nodes": [{"label": "a", "class": "Blur", "inputs": ["b"]},
          {"label": "b", "class": "Blur", "inputs": ["a"]}]})", "cycle"},
      {R"({"nodes": []})", "at least one node"},
      {R"({"nodes": [{"class": "Load AVI", "params": {"File": {"video": {"width": 8}}}}]})",
       "16 to 4096 pixels"},
      {R"({"nodes": [{"class": "Load AVI", "params": {"File": {"video": {"codec": "nope"}}}}]})",
       "no encoder named nope"},
      {R"({"nodes": [{"class": "Load AVI", "params": {"File": {"video": {"seconds": "4"}}}}]})",
       "must be a number"},
      {R"({"nodes": [{"class": "Fill"}], "root": 1})", "root"},
      {R"({"nodes": [{"class": "Fill"}] )", "not valid JSON"},
      {R"({"nodes": [{"class": "Blur", "storedClassName": "Fill"}]})", "read as \"Fill\""},
      {R"({"nodes": [{"class": "Fill", "label": "0123456789012345678901234567890123"}]})",
       "longer than 32 bytes"},
  };
  for (const BadJson& c : cases) {
    std::string error;
    EXPECT_TRUE(build(c.json, &error).empty()) << c.json;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.json << "\n  -> " << error;
  }
}

TEST_F(JsonDocument, RawFieldsRoundTripByteForByte) {
  // The label holds a NUL followed by another byte.
  RawNode fill = rawNode(registry, "Fill", std::string("bg\0x", 4));
  fill.unused[1] = 9;
  fill.unusedField[31] = 0xFF;
  fill.timeChannel = -4;
  // The middle slot is a NaN bit pattern, which must survive unchanged.
  fill.slots = {8, 0x7FC00000u, 0x12345678u};
  fill.text = std::string("\xFF\x00", 2);  // ignored by the player, kept by the tool
  RawTrack colour;
  colour.type = kKeysColour;
  colour.keys.resize(2);
  colour.keys[1].words[2] = 5;  // an unused word that is not zero
  fill.tracks = {RawTrack{}, colour};
  fill.keyframeTail = std::string("\0\1", 2);
  RawNode text = rawNode(registry, "Text", "");
  text.slots[1] = 0xDEADBEEF;
  text.text = "caf\xE9";
  text.script = std::string("\0", 1);
  text.scriptLength = 1;
  RawTrack odd;
  odd.type = 0x101;
  odd.keys.resize(1);
  text.tracks = {odd, RawTrack{}, RawTrack{}};
  RawNode unknown = rawNode(registry, "Mystery", "m");
  // The class name has bytes after its NUL, and the class is not in the registry.
  unknown.className = std::string("Mystery\0\1", 9);
  unknown.slots = {};
  RawNode png = rawNode(registry, "Load PNG", "png");
  png.text = std::string("\5\0\0\0a.png\3\0\0\0xy\0", 16);
  RawNode brokenPng = rawNode(registry, "Load PNG", "broken");
  // This embedded file is cut short. The round trip must keep its bytes as they are.
  brokenPng.text = std::string("\5\0\0\0a.p", 8);
  RawNode nullObj = rawNode(registry, "NullObj", "m");  // a second "m": referenced by index
  nullObj.text = std::string("\0\0\0\0", 4);
  // The inputs repeat an index, and the label "m" belongs to two nodes.
  nullObj.inputs = {0, 1, 2, 3, 4, 4};
  RawDocument doc = rawDocument({fill, text, unknown, png, brokenPng, nullObj}, 5);
  doc.frameScript = "without nul";
  doc.setupScript2 = std::string("two\0", 4);
  // Bytes after the document must also survive.
  doc.trailing = "??";
  expectRoundTrip(doc);
}

// Random documents of every class must survive dump and build unchanged.
TEST_F(JsonDocument, RandomDocumentsRoundTrip) {
  // A fixed seed makes every round the same on each run.
  std::mt19937 random(2024);
  auto bytes = [&](size_t n) {
    std::string s(n, '\0');
    // About one byte in four is random. The rest are lowercase letters.
    for (char& c : s) c = static_cast<char>(random() % 4 == 0 ? random() : 'a' + random() % 26);
    return s;
  };
  for (int round = 0; round < 30; ++round) {
    std::vector<RawNode> nodes;
    const int count = 1 + static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) {
      const OperatorClass& cls = registry.at(1 + static_cast<int>(random() % 102));
      RawNode n = rawNode(registry, cls.name, random() % 3 ? "n" + std::to_string(i) : bytes(5));
      // Sometimes the slot count differs from the class's, up to slotCount + 16 words.
      if (random() % 4 == 0) n.slots.resize(random() % (cls.slotCount + 17));
      for (uint32_t& w : n.slots) w = random();
      n.text = bytes(random() % 12);
      n.timeChannel = static_cast<int32_t>(random() % 2000) - 500;
      if (random() % 3 == 0) {
        n.script = bytes(1 + random() % 8);
        // The length's sign is random, covering both enabled and disabled scripts.
        n.scriptLength = static_cast<int32_t>(n.script.size()) * (random() % 2 ? 1 : -1);
      }
      const size_t tracks = random() % (cls.params.size() + 1);
      for (size_t t = 0; t < tracks; ++t) {
        RawTrack track;
        const int32_t types[] = {0, 1, 11, 21, 31, 7, 0x10B};
        track.type = types[random() % 7];
        track.keys.resize(random() % 3);
        for (Keyframe& k : track.keys) {
          k.time = static_cast<int32_t>(random() % 100);
          for (uint32_t& w : k.words) w = random() % 3 ? random() : 0;
        }
        n.tracks.push_back(track);
      }
      // A keyframe tail is only added when every parameter has a track.
      if (tracks == cls.params.size() && random() % 2) n.keyframeTail = bytes(3);
      // Each input names an earlier node, so the graph has no cycle, which build would refuse.
      for (int k = 0; k < i && random() % 2; ++k) n.inputs.push_back(static_cast<int32_t>(random() % i));
      nodes.push_back(n);
    }
    RawDocument doc = rawDocument(nodes, static_cast<int32_t>(random() % count));
    doc.frameScript = bytes(random() % 6);
    SCOPED_TRACE(round);
    expectRoundTrip(doc);
  }
}

}  // namespace
}  // namespace quib::testing
