#include "script/script_host.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/log.h"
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

}  // namespace

struct ScriptHost::Impl {
  lua_State* L = nullptr;
  std::unordered_map<std::string, int> compiled;  // chunk text -> registry reference
  std::unordered_set<size_t> seenOnce;             // hashes of chunks run once

  ~Impl() { close(); }

  void close() {
    if (L) lua_close(L);
    L = nullptr;
    compiled.clear();
    seenOnce.clear();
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
  int call(int nargs) {
    int code = lua_pcall(L, nargs, LUA_MULTRET, 0);
    if (code != 0) {
      log("LUA SCRIPT ERROR:%s", errorText(L));
      lua_pop(L, 1);
    }
    return code;
  }

  int run(std::string_view text, bool keep) {
    if (!L) return LUA_ERRRUN;
    text = chunkText(text);
    int code = load(text, keep);
    return code != 0 ? code : call(0);
  }
};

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
  impl_->L = luaL_newstate();
  if (!impl_->L) {
    log("LUA SCRIPT ERROR:%s", "cannot create the interpreter state");
    return;
  }
  luaL_openlibs(impl_->L);
  run(kExtractValueDefinition);
}

bool ScriptHost::started() const { return impl_->L != nullptr; }
lua_State* ScriptHost::state() const { return impl_->L; }
void ScriptHost::reset() { impl_->close(); }

int ScriptHost::run(const std::string& chunk) {
  lua_State* L = impl_->L;
  int base = L ? lua_gettop(L) : 0;
  int code = impl_->run(chunk, true);
  if (L) lua_settop(L, base);
  return code;
}

int ScriptHost::run(const char* chunk) { return chunk ? run(std::string(chunk)) : 0; }

int ScriptHost::runKeepingResults(std::string_view chunk) { return impl_->run(chunk, true); }

int ScriptHost::runOnce(std::string_view chunk) {
  lua_State* L = impl_->L;
  int base = L ? lua_gettop(L) : 0;
  int code = impl_->run(chunk, false);
  if (L) lua_settop(L, base);
  return code;
}

namespace {

// Runs "return <expression>" and hands the topmost result to read; the
// stack is left as it was found. False when the chunk failed.
template <typename Read>
bool readExpression(ScriptHost& host, std::string_view expression, Read read) {
  lua_State* L = host.state();
  if (!L) return false;
  int base = lua_gettop(L);
  std::string chunk = "return ";
  chunk.append(expression);
  if (host.runKeepingResults(chunk) != 0) return false;
  read(L, lua_gettop(L) > base);
  lua_settop(L, base);
  return true;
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
    code = impl_->call(1);
  }
  lua_settop(L, base);
  return code;
}

}  // namespace quib
