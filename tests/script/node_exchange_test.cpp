/*
 * Checks the round trip between a node's parameters and its script. buildPrologue turns each
 * parameter and the time into Lua global assignments, the node script runs, and buildEpilogue
 * returns the parameters. runNodeScript then writes them into currentValues while baseValues keep
 * the document's value. Nodes come from the built OperatorRegistry by class name, and fill presets
 * a Fill node's Size and Color. The cases cover rounding and wrapping of integers, colour
 * channels, texts and their escaping, names that are no Lua identifiers, floats and vectors at six
 * decimals, and a host without state.
 */
#include "script/node_exchange.h"

#include <cstring>
#include <memory>
#include <optional>

#include "engine/bits.h"
#include "engine/catalog.h"
#include "engine/context.h"
#include "engine/node.h"
#include "engine/services.h"
#include "script_fixture.h"

namespace quib::testing {
namespace {

class NodeExchangeTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    registry.build();
  }

  std::unique_ptr<OperatorNode> makeNode(const char* className, const std::string& script) {
    int position = registry.findClass(className);
    // Checks that the position found really is that class; the node is still created when the
    // check fails.
    EXPECT_EQ(registry.at(position).name, className);
    auto node = OperatorNode::create(registry.at(position), position);
    node->script = script;
    node->scriptEnabled = true;
    return node;
  }

  std::unique_ptr<OperatorNode> fill(uint32_t size, uint32_t colour, const std::string& script) {
    auto node = makeNode("Fill", script);
    // Base and current start equal, so a test can tell what the script changed from what the
    // document holds.
    node->baseValues[0] = node->currentValues[0] = size;
    node->baseValues[1] = node->currentValues[1] = colour;
    return node;
  }

  OperatorRegistry registry;
};

TEST_F(NodeExchangeTest, PrologueAndEpilogueOfAFillNode) {
  auto node = fill(8, 0xFF336699, "");
  // 0xFF336699 splits into a = 255, r = 0x33 = 51, g = 0x66 = 102 and b = 0x99 = 153, and the time
  // is printed with six decimals.
  EXPECT_EQ(buildPrologue(*node, 1.5f, nullptr),
            "Size=8;Color={[\"r\"]=51,[\"g\"]=102,[\"b\"]=153,[\"a\"]=255};time=1.500000;");
  // The epilogue returns Size, then the channels in the order a, b, g, r, then 0.
  EXPECT_EQ(buildEpilogue(*node), "return Size, Color.a, Color.b, Color.g, Color.r, 0; ");
}

struct FillCase {
  const char* script;
  uint32_t size;
  uint32_t colour;
};

TEST_F(NodeExchangeTest, FillScriptsChangeTheCurrentValues) {
  // Color.r = 300 keeps 300 & 0xFF = 44 = 0x2C; -1 wraps to 0xFFFFFFFF; a non-number reads back as
  // 0; time * 4 = 1.5 × 4 = 6; once Color is a number, reading Color.a in the epilogue fails, so
  // even Size = 99 is dropped.
  const FillCase cases[] = {
      {"Size = Size + 1", 6, 0xFF336699},
      {"", 5, 0xFF336699},
      {"error('boom')", 5, 0xFF336699},                    // keyframe values stay
      {"Size = 99 Color = 5", 5, 0xFF336699},              // epilogue fails: no read-back
      {"Color.r = 300", 5, 0xFF2C6699},                    // only red's low byte is kept
      {"Color = {r = 1, g = 2, b = 3, a = 4}", 5, 0x04010203},
      {"Size = 6.6", 7, 0xFF336699},
      {"Size = 2.5", 2, 0xFF336699},                       // halves go to even
      {"Size = -1", 0xFFFFFFFF, 0xFF336699},
      {"Size = 'x'", 0, 0xFF336699},
      {"Size = time * 4", 6, 0xFF336699},
  };
  for (const FillCase& c : cases) {
    auto node = fill(5, 0xFF336699, c.script);
    host().runNodeScript(*node, 1.5f, nullptr);
    EXPECT_EQ(node->currentValues[0], c.size) << c.script;
    EXPECT_EQ(node->currentValues[1], c.colour) << c.script;
    // The script only changes currentValues, never the keyframe value in baseValues.
    EXPECT_EQ(node->baseValues[0], 5u) << c.script;
  }
}

// "Model No" is no Lua name: the exchange reaches it through _G, and the
// node's other parameters still reach the script.
TEST_F(NodeExchangeTest, ParametersWhoseNamesAreNoLuaNames) {
  auto node = makeNode("Load PDB", "_G['Model No'] = _G['Model No'] + 2 Filter = 9");
  const OperatorClass& cls = registry.at(registry.findClass("Load PDB"));
  // The slot numbers come from the class, so the test does not depend on where these parameters
  // sit.
  const int model = cls.findParam("Model No")->slot;
  const int filter = cls.findParam("Filter")->slot;
  node->currentValues[model] = 3;
  // rfind at position 0 tests that the prologue begins with the _G form of the assignment.
  EXPECT_EQ(buildPrologue(*node, 0, nullptr).rfind("_G[\"Model No\"]=3;", 0), 0u);
  host().runNodeScript(*node, 0, nullptr);
  // 3 + 2 = 5 comes back through the same _G name.
  EXPECT_EQ(node->currentValues[model], 5u);
  EXPECT_EQ(node->currentValues[filter], 9u);
}

TEST_F(NodeExchangeTest, EachEvaluationStartsAgainFromTheDocumentValue) {
  // The execute hook is a lambda without captures, so the sizes it sees go into a static vector,
  // cleared before use.
  static std::vector<uint32_t> executedSizes;
  executedSizes.clear();
  Services saved = services();
  // update reaches the script through services(), which is saved and restored so later tests see
  // the original services.
  services().script = &scriptHost();
  auto node = fill(5, 0xFF336699, "Size = Size + 1");
  node->execute = [](ExecutionContext& context) { executedSizes.push_back(context.uintAt(0)); };
  node->update();
  node->update();
  services() = saved;
  // Both updates see 6, so the second ran its script on the 5 in baseValues, not on the 6 left by
  // the first.
  EXPECT_EQ(executedSizes, (std::vector<uint32_t>{6, 6}));
  EXPECT_EQ(node->baseValues[0], 5u);
}

struct TextCase {
  std::string text;
  const char* check;      // a Lua expression that must hold inside the script
  std::string readBack;   // the text after the round trip
};

TEST_F(NodeExchangeTest, TextsReachTheScript) {
  // A "\r\n" arrives as "\n", a lone "\n" as "n", and a lone "\r" survives; quotes, backslashes
  // and long-bracket markers pass through unchanged, and the empty text stays empty.
  const TextCase cases[] = {
      {"two\r\nwords", "Text == 'two\\nwords'", "two\nwords"},
      {"a\nb", "Text == 'anb'", "anb"},
      {"say \"hi\" \\ there", "Text == 'say \"hi\" \\\\ there'", "say \"hi\" \\ there"},
      {"ends with a quote\"", "Text == 'ends with a quote\"'", "ends with a quote\""},
      {"ends with a backslash\\", "Text == 'ends with a backslash\\\\'", "ends with a backslash\\"},
      {"lone\rcr", "Text == 'lone\\rcr'", "lone\rcr"},
      {"]] [[ ]=]", "Text == ']] [[ ]=]'", "]] [[ ]=]"},
      {"", "Text == ''", ""},
  };
  for (const TextCase& c : cases) {
    auto node = makeNode("Text", std::string("ok = ") + c.check);
    std::string buffer = c.text;
    // ok is cleared first so a result left by the previous case cannot pass this one.
    host().run(std::string("ok = nil"));
    host().runNodeScript(*node, 0, &buffer);
    EXPECT_EQ(host().getText("tostring(ok)"), "true") << c.text;
    EXPECT_EQ(buffer, c.readBack) << c.text;
  }
  // The streamed message is evaluated only when the check fails, and then logs is not empty, so
  // front is valid.
  EXPECT_TRUE(logs.empty()) << logs.front();
}

TEST_F(NodeExchangeTest, TheScriptsTextIsReadBack) {
  auto node = makeNode("Text", "Text = Text .. ' \"and\" more' Size = 7");
  std::string buffer = "words";
  host().runNodeScript(*node, 0, &buffer);
  EXPECT_EQ(buffer, "words \"and\" more");
  EXPECT_EQ(node->currentValues[0], 7u);

  node = makeNode("Text", "Text = 42");
  // A number assigned to Text reads back as its text, "42".
  host().runNodeScript(*node, 0, &buffer);
  EXPECT_EQ(buffer, "42");

  node = makeNode("Text", "Text = {}");
  host().runNodeScript(*node, 0, &buffer);
  // A table leaves the buffer as it was and logs a line naming Text.
  EXPECT_EQ(buffer, "42") << "a table is no text; the text is kept";
  EXPECT_TRUE(logged("Text"));
}

TEST_F(NodeExchangeTest, AFileContentTextIsNilAndNotReadBack) {
  auto node = makeNode("Load AVI", "was_nil = (File == nil) File = 'replaced' Time = 2");
  std::string buffer = "embedded bytes";
  host().runNodeScript(*node, 0, &buffer);
  // The File parameter reaches the script as nil, and the script's assignment does not overwrite
  // the buffer.
  EXPECT_EQ(host().getText("tostring(was_nil)"), "true");
  EXPECT_EQ(buffer, "embedded bytes");
  // Time is a float parameter stored as its bits, so 2 is read back through floatFromBits.
  EXPECT_EQ(floatFromBits(node->currentValues[0]), 2.0f);
}

TEST_F(NodeExchangeTest, FloatsAndVectorsTravelWithSixDecimals) {
  auto node = makeNode("3DText", "seen = FontSize FontSize = FontSize * 2 Position.x = Position.x + 1");
  const NodeParam* fontSize = node->findParam("FontSize");
  const NodeParam* position = node->findParam("Position");
  ASSERT_TRUE(fontSize && position);
  node->currentValues[fontSize->slot] = bitsFromFloat(0.1234567f);
  node->currentValues[position->slot] = bitsFromFloat(1.5f);
  // A vector takes three consecutive slots, for x, y and z.
  node->currentValues[position->slot + 1] = bitsFromFloat(-2.0f);
  node->currentValues[position->slot + 2] = bitsFromFloat(3.25f);
  std::string buffer = "3D";
  host().runNodeScript(*node, 0, &buffer);
  // 0.1234567 is printed as 0.123457, so the script sees and doubles the six-decimal value.
  EXPECT_EQ(host().getFloat("seen"), 0.123457f);
  EXPECT_EQ(floatFromBits(node->currentValues[fontSize->slot]), static_cast<float>(0.123457 * 2));
  // Only x changed: 1.5 + 1 = 2.5, while y and z return as sent.
  EXPECT_EQ(floatFromBits(node->currentValues[position->slot]), 2.5f);
  EXPECT_EQ(floatFromBits(node->currentValues[position->slot + 1]), -2.0f);
  EXPECT_EQ(floatFromBits(node->currentValues[position->slot + 2]), 3.25f);
}

TEST_F(NodeExchangeTest, ParameterGlobalsStayVisibleToLaterChunks) {
  auto node = fill(8, 0xFF336699, "");
  // The prologue's globals stay set after the chunk: Size 8, Color.g 102 and time 2.25.
  host().runNodeScript(*node, 2.25f, nullptr);
  EXPECT_EQ(host().getNumber("Size"), 8);
  EXPECT_EQ(host().getNumber("Color.g"), 102);
  EXPECT_EQ(host().getFloat("time"), 2.25f);
}

TEST_F(NodeExchangeTest, NoStateNoExchange) {
  // With the host reset and not started again, the script does not run and the value stays 5.
  host().reset();
  auto node = fill(5, 0xFF336699, "Size = 9");
  host().runNodeScript(*node, 0, nullptr);
  EXPECT_EQ(node->currentValues[0], 5u);
}

}  // namespace
}  // namespace quib::testing
