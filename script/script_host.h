// The embedded Lua 5.1 interpreter: one state shared by the document's
// scripts, the node scripts and the small reader chunks the player runs to
// fetch script results.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/services.h"

struct lua_State;

namespace quib {

class ScriptHost : public ScriptService {
 public:
  ScriptHost();
  ~ScriptHost() override;
  ScriptHost(const ScriptHost&) = delete;
  ScriptHost& operator=(const ScriptHost&) = delete;

  // Creates the state, opens the standard libraries and defines
  // extract_value; the presentation time becomes 0. A second call starts
  // over with a fresh state.
  void start() override;
  bool started() const;

  // Runs a chunk named "test" (the text up to its first NUL). 0 on success,
  // the interpreter's error code otherwise; errors are logged. Values the
  // chunk returns are dropped, so a frame script that returns something
  // cannot make the stack grow frame after frame.
  int run(const std::string& chunk) override;
  int run(const char* chunk);  // null is success

  // As run, but the chunk's results stay on the stack for the caller, who
  // must pop them.
  int runKeepingResults(std::string_view chunk);

  // As run, without keeping the compiled chunk: for texts that change at
  // every call (values printed into the chunk).
  int runOnce(std::string_view chunk);

  // Reader chunks: "return <expression>".
  int getNumber(std::string_view expression);  // fraction discarded; 0 on failure, -1 without a state
  float getFloat(std::string_view expression);  // 0 on failure
  // At most 3999 characters; "[ERROR RETRIEVING VARIABLE FROM LUA!]" on
  // failure, "(null)" for a value that is neither a string nor a number.
  std::string getText(std::string_view expression);
  // The whole string or number value of the expression; empty for any other
  // value or on failure.
  std::string getWholeText(std::string_view expression);

  // Calls the global function with one string argument (the text as is,
  // never spliced into a chunk). Errors are logged like chunk errors.
  int callWithText(const char* function, std::string_view text);

  // The parameter exchange of a node script (see script/node_exchange.cpp).
  void runNodeScript(OperatorNode& node, float t, std::string* textBuffer) override;

  // The state, for table reads (music slots, time tables). Null before
  // start(). Leave the stack as you found it.
  lua_State* state() const;

  // Closes the state and forgets every compiled chunk (tests).
  void reset();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The process-wide script host.
ScriptHost& scriptHost();

}  // namespace quib
