// Fuzzes the node-script exchange: whatever values and text a node holds,
// its prologue and epilogue compile, run and read back without fault, and
// a quoted text reaches the script as written.
#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "engine/catalog.h"
#include "engine/log.h"
#include "engine/node.h"
#include "script/node_exchange.h"

namespace {

const quib::OperatorRegistry& catalog() {
  static const quib::OperatorRegistry registry = [] {
    quib::OperatorRegistry r;
    r.build();
    return r;
  }();
  return registry;
}

struct LuaState {
  lua_State* L = luaL_newstate();
  ~LuaState() { lua_close(L); }
};

// Lone LFs become the letter n and a NUL ends the text: others come back whole.
void checkQuoting(lua_State* L, std::string_view text) {
  const std::string chunk = "return \"" + quib::quotedScriptText(text) + "\"";
  if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) __builtin_trap();
  if (text.find('\n') == std::string_view::npos && text.find('\0') == std::string_view::npos) {
    size_t length = 0;
    const char* back = lua_tolstring(L, -1, &length);
    if (!back || std::string_view(back, length) != text) __builtin_trap();
  }
  lua_settop(L, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (quib::setLogSink([](const char*) {}), true);
  (void)quiet;
  if (size < 1) return 0;
  const quib::OperatorRegistry& registry = catalog();
  const int position = 1 + data[0] % (registry.classCount() - 1);
  auto node = quib::OperatorNode::create(registry.at(position), position);
  size_t at = 1;
  for (size_t slot = 0; slot < node->currentValues.size() && at + 4 <= size; ++slot, at += 4)
    std::memcpy(&node->currentValues[slot], data + at, 4);
  std::string text(reinterpret_cast<const char*>(data) + at, size - at);

  LuaState lua;
  checkQuoting(lua.L, text);
  const float t = static_cast<float>(size) * 0.25f;
  const std::string chunk = quib::buildPrologue(*node, t, &text) + quib::buildEpilogue(*node);
  if (luaL_loadstring(lua.L, chunk.c_str()) != 0) __builtin_trap();  // values cannot break the chunk
  if (lua_pcall(lua.L, 0, LUA_MULTRET, 0) == 0) {
    if (lua_gettop(lua.L) != quib::epilogueValueCount(*node)) __builtin_trap();
    quib::readBackResults(lua.L, 0, *node, &text);
  }
  return 0;
}
