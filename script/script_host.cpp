#include "script/script_host.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/log.h"
#include "platform/stop_signals.h"
#include "script/number_conversion.h"
#include "script/script_globals.h"

namespace quib {

namespace {

constexpr const char* kChunkName = "test";
constexpr const char* kRetrievalError = "[ERROR RETRIEVING VARIABLE FROM LUA!]";
constexpr size_t kTextReaderLimit = 3999;
// A chunk is kept compiled from the second time it runs, so chunks printed
// with changing values ("x=%f") cost no more than a hash. Both tables
// start over when full, so nothing grows without bound.
constexpr size_t kCompiledChunkLimit = 2048;
constexpr size_t kSeenChunkLimit = 8192;

constexpr const char* kExtractValueDefinition =
    "function extract_value( str, val )\n"
    "a,b,c=string.find(str,val ..\"[\",1,true);\n"
    "d,e,f=string.find(str,\"]\",b,true);\n"
    "return  string.sub(str,b+1,e-1)\n"
    "end";

// A chunk is the text up to its first NUL.
std::string_view chunkText(std::string_view text) {
  size_t end = text.find('\0');
  return end == std::string_view::npos ? text : text.substr(0, end);
}

std::string_view cString(std::string_view text) { return chunkText(text); }

const char* errorText(lua_State* L) {
  const char* message = lua_tostring(L, -1);
  return message ? message : "(null)";
}

// Instructions between two looks at the budget.
constexpr int kHookInterval = 1000;
// How much of a chunk's first line names it in a log line.
constexpr size_t kNameLength = 60;

void* allocate(void*, void* block, size_t, size_t size) {
  if (size == 0) {
    std::free(block);
    return nullptr;
  }
  return std::realloc(block, size);
}

// An error outside every protected call ends the process; say why first.
int panic(lua_State* L) {
  log("LUA PANIC:%s", errorText(L));
  return 0;
}

// A chunk without a name is named by the start of its first line.
std::string chunkName(std::string_view name, std::string_view text) {
  if (!name.empty()) return std::string(name);
  std::string_view line = text.substr(0, std::min(text.find('\n'), kNameLength));
  return "chunk \"" + std::string(line) + (line.size() < text.size() ? "...\"" : "\"");
}

struct ProtectedAccess {
  void (*access)(lua_State*, void*);
  void* data;
};

// Below its arguments, the access record.
int runAccess(lua_State* L) {
  auto* p = static_cast<ProtectedAccess*>(lua_touserdata(L, 1));
  lua_remove(L, 1);
  p->access(L, p->data);
  return 0;
}

}  // namespace

struct ScriptHost::Impl {
  lua_State* L = nullptr;
  std::unordered_map<std::string, int> compiled;  // chunk text -> registry reference
  std::unordered_set<size_t> seenOnce;             // hashes of chunks run once
  ScriptBudget budget;
  // The chunk running now: what it may still spend, and whether it is
  // being stopped.
  std::int64_t remaining = 0;
  bool stopping = false;

  ~Impl() { close(); }

  void open() {
    L = lua_newstate(allocate, this);
    if (!L) return;
    lua_atpanic(L, panic);
    lua_sethook(L, countHook, LUA_MASKCOUNT, kHookInterval);
  }

  void close() {
    if (L) lua_close(L);
    L = nullptr;
    compiled.clear();
    seenOnce.clear();
  }

  static Impl& of(lua_State* L) {
    void* self = nullptr;
    lua_getallocf(L, &self);
    return *static_cast<Impl*>(self);
  }

  // Runs in whichever thread (coroutines included) executes the chunk.
  static void countHook(lua_State* thread, lua_Debug*) { of(thread).count(thread); }

  void count(lua_State* thread) {
    remaining -= lua_gethookcount(thread);
    // A player asked to end (SIGTERM, SIGINT) does not wait for a long chunk.
    if (stopSignal() != 0) remaining = 0;
    if (remaining > 0 && !stopping) {
      // A coroutine left behind by a stopped chunk looked at every step.
      if (lua_gethookcount(thread) != kHookInterval) lua_sethook(thread, countHook, LUA_MASKCOUNT, kHookInterval);
      return;
    }
    // From here every instruction raises again, so a chunk that catches
    // the error with pcall cannot go on.
    stopping = true;
    lua_sethook(thread, countHook, LUA_MASKCOUNT, 1);
    if (thread != L) lua_sethook(L, countHook, LUA_MASKCOUNT, 1);
    luaL_error(thread, "instruction budget spent");
  }

  // Gives the chunk that starts now its budget; the previous state comes
  // back at its end (the player never nests chunks, but a test may).
  class Budgeted {
   public:
    Budgeted(Impl& impl, std::int64_t instructions)
        : impl_(impl), remaining_(impl.remaining), stopping_(impl.stopping) {
      impl.remaining = instructions;
      impl.stopping = false;
    }
    ~Budgeted() {
      if (impl_.stopping) lua_sethook(impl_.L, countHook, LUA_MASKCOUNT, kHookInterval);
      impl_.remaining = remaining_;
      impl_.stopping = stopping_;
    }
    Budgeted(const Budgeted&) = delete;
    Budgeted& operator=(const Budgeted&) = delete;
    bool stopped() const { return impl_.stopping; }

   private:
    Impl& impl_;
    std::int64_t remaining_;
    bool stopping_;
  };

  // Logs the error on the top of the stack and pops it.
  void report(const Budgeted& run, std::int64_t instructions, std::string_view name, std::string_view text) {
    if (run.stopped() && stopSignal() != 0) {
      log("LUA SCRIPT ERROR:%s stopped: the player is ending", chunkName(name, text).c_str());
    } else if (run.stopped()) {
      log("LUA SCRIPT ERROR:%s stopped after %lld instructions, its budget", chunkName(name, text).c_str(),
          static_cast<long long>(instructions));
    } else {
      log("LUA SCRIPT ERROR:%s", errorText(L));
    }
    lua_pop(L, 1);
  }

  void forgetCompiled() {
    for (const auto& entry : compiled) luaL_unref(L, LUA_REGISTRYINDEX, entry.second);
    compiled.clear();
  }

  // Pushes the compiled chunk, or logs the failure and returns its code.
  int load(std::string_view text, bool keep) {
    if (keep) {
      auto found = compiled.find(std::string(text));
      if (found != compiled.end()) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, found->second);
        // A fresh load sees the current globals; so does a kept chunk, even
        // if an earlier run changed its environment.
        lua_pushvalue(L, LUA_GLOBALSINDEX);
        lua_setfenv(L, -2);
        return 0;
      }
    }
    int code = luaL_loadbuffer(L, text.data(), text.size(), kChunkName);
    if (code != 0) {
      log("LUA SCRIPT ERROR:%s", errorText(L));
      lua_pop(L, 1);
      log("%.*s", static_cast<int>(text.size()), text.data());
      return code;
    }
    if (keep && seenBefore(text)) remember(text);
    return 0;
  }

  bool seenBefore(std::string_view text) {
    if (seenOnce.size() >= kSeenChunkLimit) seenOnce.clear();
    return !seenOnce.insert(std::hash<std::string_view>{}(text)).second;
  }

  void remember(std::string_view text) {
    if (compiled.size() >= kCompiledChunkLimit) forgetCompiled();
    lua_pushvalue(L, -1);
    compiled.emplace(std::string(text), luaL_ref(L, LUA_REGISTRYINDEX));
  }

  // Calls the function below the nargs arguments on the stack, keeping all
  // its results; logs and removes the error message on failure.
  int call(int nargs, std::int64_t instructions, std::string_view name, std::string_view text) {
    Budgeted run(*this, instructions);
    int code = lua_pcall(L, nargs, LUA_MULTRET, 0);
    if (code != 0) report(run, instructions, name, text);
    return code;
  }

  int run(std::string_view text, bool keep, std::string_view name = {}, std::int64_t instructions = 0) {
    if (!L) return LUA_ERRRUN;
    text = chunkText(text);
    int code = load(text, keep);
    return code != 0 ? code : call(0, instructions ? instructions : budget.frame, name, text);
  }

  bool protect(std::string_view name, ProtectedAccess access, int arguments) {
    if (!L) return false;
    int base = lua_gettop(L) - arguments;
    lua_pushcfunction(L, runAccess);
    lua_insert(L, base + 1);
    lua_pushlightuserdata(L, &access);
    lua_insert(L, base + 2);
    Budgeted run(*this, budget.frame);
    int code = lua_pcall(L, arguments + 1, 0, 0);
    if (code != 0) report(run, budget.frame, name, {});
    lua_settop(L, base);
    return code == 0;
  }
};

ScriptBudget ScriptBudget::fromMillions(std::int64_t frameMillions) {
  ScriptBudget b;
  b.frame = frameMillions * 1'000'000;
  b.setup = b.frame * kSetupFactor;
  return b;
}

ScriptHost::ScriptHost() : impl_(std::make_unique<Impl>()) {}
ScriptHost::~ScriptHost() = default;

ScriptHost& scriptHost() {
  static ScriptHost host;
  return host;
}

void ScriptHost::start() {
  impl_->close();
  // The load starts the presentation at 0; quibtime is first set by the
  // first frame.
  scriptGlobals().presentationTime = 0;
  impl_->open();
  if (!impl_->L) {
    log("LUA SCRIPT ERROR:%s", "cannot create the interpreter state");
    return;
  }
  if (!protect("the standard libraries", [](lua_State* L) { luaL_openlibs(L); })) return;
  run(kExtractValueDefinition);
}

bool ScriptHost::started() const { return impl_->L != nullptr; }
lua_State* ScriptHost::state() const { return impl_->L; }
void ScriptHost::reset() { impl_->close(); }

void ScriptHost::setBudget(const ScriptBudget& budget) { impl_->budget = budget; }
const ScriptBudget& ScriptHost::budget() const { return impl_->budget; }

int ScriptHost::run(const std::string& chunk) { return runNamed(chunk, {}); }

int ScriptHost::run(const char* chunk) { return chunk ? run(std::string(chunk)) : 0; }

int ScriptHost::runNamed(std::string_view chunk, std::string_view name) {
  lua_State* L = impl_->L;
  int base = L ? lua_gettop(L) : 0;
  int code = impl_->run(chunk, true, name);
  if (L) lua_settop(L, base);
  return code;
}

int ScriptHost::runSetupScript(const std::string& chunk, int number) {
  lua_State* L = impl_->L;
  int base = L ? lua_gettop(L) : 0;
  std::string name = "setup script " + std::to_string(number);
  int code = impl_->run(chunk, true, name, impl_->budget.setup);
  if (L) lua_settop(L, base);
  return code;
}

int ScriptHost::runKeepingResults(std::string_view chunk) { return impl_->run(chunk, true); }

int ScriptHost::runOnce(std::string_view chunk) {
  lua_State* L = impl_->L;
  int base = L ? lua_gettop(L) : 0;
  int code = impl_->run(chunk, false);
  if (L) lua_settop(L, base);
  return code;
}

bool ScriptHost::protectCall(std::string_view name, void (*access)(lua_State*, void*), void* data,
                             int arguments) {
  return impl_->protect(name, {access, data}, arguments);
}

namespace {

// Runs "return <expression>" and hands its last result (if any) to read,
// in a protected call; the stack is left as it was found. False when the
// chunk or the read failed.
template <typename Read>
bool readExpression(ScriptHost& host, std::string_view expression, Read read) {
  lua_State* L = host.state();
  if (!L) return false;
  int base = lua_gettop(L);
  std::string chunk = "return ";
  chunk.append(expression);
  if (host.runKeepingResults(chunk) != 0) return false;
  return host.protect(expression, [&](lua_State* S) { read(S, lua_gettop(S) > 0); }, lua_gettop(L) - base);
}

}  // namespace

int ScriptHost::getNumber(std::string_view expression) {
  if (!impl_->L) return -1;
  int value = 0;
  readExpression(*this, expression, [&](lua_State* L, bool has) {
    if (has) value = truncateToInt32(lua_tonumber(L, -1));
  });
  return value;
}

float ScriptHost::getFloat(std::string_view expression) {
  float value = 0;
  readExpression(*this, expression, [&](lua_State* L, bool has) {
    if (has) value = static_cast<float>(lua_tonumber(L, -1));
  });
  return value;
}

std::string ScriptHost::getText(std::string_view expression) {
  std::string text;
  bool ok = readExpression(*this, expression, [&](lua_State* L, bool has) {
    if (!has || !lua_isstring(L, -1)) {
      text = "(null)";
      return;
    }
    size_t length = 0;
    const char* value = lua_tolstring(L, -1, &length);
    std::string_view whole = cString({value, length});
    text.assign(whole.substr(0, std::min(whole.size(), kTextReaderLimit)));
  });
  return ok ? text : std::string(kRetrievalError);
}

std::string ScriptHost::getWholeText(std::string_view expression) {
  std::string text;
  readExpression(*this, expression, [&](lua_State* L, bool has) {
    if (!has || !lua_isstring(L, -1)) return;
    size_t length = 0;
    const char* value = lua_tolstring(L, -1, &length);
    text.assign(cString({value, length}));
  });
  return text;
}

int ScriptHost::callWithText(const char* function, std::string_view text) {
  lua_State* L = impl_->L;
  if (!L) return LUA_ERRRUN;
  int base = lua_gettop(L);
  // A fixed chunk that passes its argument on: the text travels as a Lua
  // string and is never parsed as code.
  std::string chunk = std::string(function) + "(...)";
  int code = impl_->load(chunk, true);
  if (code == 0) {
    lua_pushlstring(L, text.data(), text.size());
    code = impl_->call(1, impl_->budget.frame, function, chunk);
  }
  lua_settop(L, base);
  return code;
}

}  // namespace quib
