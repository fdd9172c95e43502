/*
 * Checks the Lua script host through the shared ScriptTest fixture. Chunks run through host().run,
 * values come back through getNumber, getFloat, getText and getWholeText, and Lua functions are
 * called with one text argument. Errors land in the fixture's logs vector, so each test checks
 * both the return code and exactly what was logged.
 */
#include <lua.hpp>

#include <cmath>

#include "script_fixture.h"

namespace quib::testing {
namespace {

using ScriptHostTest = ScriptTest;

TEST_F(ScriptHostTest, ExtractValueTakesTheBracketedValueAfterTheKey) {
  // The key is found inside a nested bracket: F0X sits within PARAM[...], and only its own
  // bracketed text, 12, is returned.
  host().run("m = extract_value('DEST[0201]SRC[0903]MSG[REQ_TOUCH_ACTION]PARAM[MODE[TAP]F0X[12]]', 'F0X')");
  EXPECT_EQ(host().getText("m"), "12");
  host().run("m = extract_value('DEST[0201]SRC[0903]MSG[X]', 'SRC')");
  EXPECT_EQ(host().getText("m"), "0903");
}

TEST_F(ScriptHostTest, LoadErrorsLogTheMessageAndTheChunk) {
  // A syntax error logs two lines, the prefixed message and then the whole chunk text, while a
  // runtime error logs only the message.
  int code = host().run(std::string("x = = 1"));
  EXPECT_EQ(code, LUA_ERRSYNTAX);
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_EQ(logs[0].rfind("LUA SCRIPT ERROR:[string \"test\"]:1:", 0), 0u) << logs[0];
  EXPECT_EQ(logs[1], "x = = 1");
}

TEST_F(ScriptHostTest, RuntimeErrorsLogOnlyTheMessage) {
  EXPECT_EQ(host().run(std::string("error('boom')")), LUA_ERRRUN);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0], "LUA SCRIPT ERROR:[string \"test\"]:1: boom");
}

TEST_F(ScriptHostTest, NullChunkIsSuccessAndTheChunkEndsAtItsFirstNul) {
  EXPECT_EQ(host().run(static_cast<const char*>(nullptr)), 0);
  // The string holds 16 bytes, but the run stops at the NUL after "y = 3", so the unbalanced
  // parentheses after it are never parsed and nothing is logged.
  EXPECT_EQ(host().run(std::string("y = 3\0garbage ((", 16)), 0);
  EXPECT_EQ(host().getNumber("y"), 3);
  EXPECT_TRUE(logs.empty());
}

TEST_F(ScriptHostTest, RunLeavesTheStackAsItFoundIt) {
  lua_State* L = host().state();
  int top = lua_gettop(L);
  // run pops whatever the chunk returns, so after 100 runs the stack top has not moved.
  for (int i = 0; i < 100; ++i) host().run(std::string("return 1, 2, 3"));
  EXPECT_EQ(lua_gettop(L), top);
  EXPECT_EQ(host().runKeepingResults("return 1, 2, 3"), 0);
  EXPECT_EQ(lua_gettop(L), top + 3);
  // runKeepingResults leaves its three results on the stack, so the caller must restore the top.
  lua_settop(L, top);
}

struct NumberCase {
  const char* expression;
  int number;
  float real;
};

TEST_F(ScriptHostTest, NumberReadersConvertOrFallBackToZero) {
  // Integers truncate toward zero (2.9 gives 2, -2.9 gives -2) and numeric strings convert.
  // Anything unreadable gives 0, even a chunk that fails to load. 1e300 saturates at 2147483647 as
  // an int but is infinity as a float, and 0/0 gives 0 and NaN.
  const NumberCase cases[] = {
      {"2.9", 2, 2.9f},         {"-2.9", -2, -2.9f},   {"'7.5'", 7, 7.5f},
      {"undefined_global", 0, 0}, {"{}", 0, 0},          {"1 +", 0, 0},
      {"1e300", 2147483647, INFINITY}, {"0/0", 0, NAN},
  };
  for (const NumberCase& c : cases) {
    EXPECT_EQ(host().getNumber(c.expression), c.number) << c.expression;
    float real = host().getFloat(c.expression);
    // NaN never equals itself, so that case is checked with isnan.
    if (std::isnan(c.real))
      EXPECT_TRUE(std::isnan(real)) << c.expression;
    else
      EXPECT_EQ(real, c.real) << c.expression;
  }
}

TEST_F(ScriptHostTest, ReadersWithoutAStateAreNeutral) {
  // With no state, getNumber gives -1, not the 0 used for unreadable values.
  host().reset();
  EXPECT_EQ(host().getNumber("1"), -1);
  EXPECT_EQ(host().getFloat("1"), 0.0f);
  EXPECT_EQ(host().getText("'a'"), "[ERROR RETRIEVING VARIABLE FROM LUA!]");
  EXPECT_NE(host().run(std::string("x = 1")), 0);
}

TEST_F(ScriptHostTest, TextReader) {
  host().run(std::string("long = string.rep('x', 5000)"));
  EXPECT_EQ(host().getText("'abc'"), "abc");
  EXPECT_EQ(host().getText("12"), "12");
  EXPECT_EQ(host().getText("nil"), "(null)");
  EXPECT_EQ(host().getText("{}"), "(null)");
  EXPECT_EQ(host().getText("1 +"), "[ERROR RETRIEVING VARIABLE FROM LUA!]");
  // getText cuts the 5000-character string to 3999 characters, while getWholeText returns all of
  // it and gives an empty string for nil rather than "(null)".
  EXPECT_EQ(host().getText("long"), std::string(3999, 'x'));
  EXPECT_EQ(host().getWholeText("long"), std::string(5000, 'x'));
  EXPECT_EQ(host().getWholeText("nil"), "");
}

TEST_F(ScriptHostTest, AKeptChunkSeesTheGlobalsEvenAfterItChangedItsEnvironment) {
  const std::string chunk = "seen = seen_value; setfenv(1, {})";
  host().run(std::string("seen_value = 1"));
  // setfenv gives the running chunk an empty table as its environment, yet the second run of the
  // same text must still read the new global value 2.
  host().run(chunk);
  host().run(std::string("seen_value = 2"));
  host().run(chunk);
  EXPECT_EQ(host().getNumber("seen"), 2);
}

TEST_F(ScriptHostTest, TextArgumentsReachTheFunctionAsWritten) {
  host().run(std::string("got = {} function add_msg(m) got[#got + 1] = m end"));
  // The texts hold quotes, backslashes, long-bracket markers and line breaks, and each must arrive
  // in add_msg byte for byte with no log line.
  const std::string texts[] = {
      "plain*",
      "say \"hi\" \\ back\\slash ]] [[ *",
      "\")os.exit()--",
      std::string("line\none\r\n*"),
  };
  for (const std::string& text : texts) EXPECT_EQ(host().callWithText("add_msg", text), 0);
  ASSERT_EQ(host().getNumber("#got"), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(host().getWholeText("got[" + std::to_string(i + 1) + "]"), texts[i]);
  EXPECT_TRUE(logs.empty());
}

TEST_F(ScriptHostTest, AFailingFunctionIsLoggedLikeAChunkError) {
  // No add_msg is defined in this test, so the call fails and the log names the function.
  EXPECT_NE(host().callWithText("add_msg", "x"), 0);
  EXPECT_TRUE(logged("LUA SCRIPT ERROR:")) << (logs.empty() ? "" : logs[0]);
  EXPECT_TRUE(logged("add_msg"));
  host().run(std::string("function add_msg(m) error('bad ' .. m) end"));
  // Clearing the logs means the check sees only the error raised inside the redefined function.
  logs.clear();
  host().callWithText("add_msg", "text");
  EXPECT_TRUE(logged("bad text"));
}

}  // namespace
}  // namespace quib::testing
