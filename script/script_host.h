// The embedded Lua 5.1 interpreter: one state shared by the document's
// scripts, the node scripts and the small reader chunks the player runs to
// fetch script results.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/services.h"

struct lua_State;

namespace quib {

// How many interpreter instructions a chunk may run before it is stopped:
// a script that loops forever must not freeze the player. Setup scripts run
// once at load and may build large tables, so theirs is larger.
struct ScriptBudget {
  // Some hundred million instructions are about a second of work.
  static constexpr std::int64_t kDefaultFrameInstructions = 100'000'000;
  static constexpr std::int64_t kSetupFactor = 10;

  std::int64_t frame = kDefaultFrameInstructions;  // frame and node scripts, every per-frame access
  std::int64_t setup = kDefaultFrameInstructions * kSetupFactor;

  // Both budgets from the frame budget in millions of instructions.
  static ScriptBudget fromMillions(std::int64_t frameMillions);
};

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
  // As run, named in the log line of a chunk stopped by its budget.
  int runNamed(std::string_view chunk, std::string_view name);
  // A setup script at load ("setup script 1" or 2), under the setup budget.
  int runSetupScript(const std::string& chunk, int number) override;

  void setBudget(const ScriptBudget& budget);
  const ScriptBudget& budget() const;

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
  // start(). Leave the stack as you found it, and read only inside protect.
  lua_State* state() const;

  // Runs access(L) as a protected call under the frame budget, with the
  // top `arguments` values of the stack moved to its stack (1 to n). An
  // error it raises (a metamethod of a global or a table, the budget,
  // memory) is logged like a chunk's error and false returned. The stack
  // is left as it was found, arguments removed. What access keeps must live
  // outside it: an error leaves it without running its destructors.
  template <typename Access>
  bool protect(std::string_view name, Access&& access, int arguments = 0) {
    using Plain = std::remove_reference_t<Access>;
    return protectCall(
        name, [](lua_State* L, void* a) { (*static_cast<Plain*>(a))(L); },
        const_cast<void*>(static_cast<const void*>(&access)), arguments);
  }

  // Closes the state and forgets every compiled chunk (tests).
  void reset();

 private:
  bool protectCall(std::string_view name, void (*access)(lua_State*, void*), void* data, int arguments);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The process-wide script host.
ScriptHost& scriptHost();

}  // namespace quib
