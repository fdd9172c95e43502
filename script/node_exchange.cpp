/*
 * Turns a node's parameters into Lua text and back. buildPrologue prints each exchanged
 * parameter's current value as a global assignment, plus the time. runNodeScript runs that, then
 * the node's script, then buildEpilogue's return list, and readBackResults stores the returned
 * values into the node's value words and text buffer. Prologue, epilogue, epilogueValueCount and
 * readBackResults all walk node.params in the same order and skip placeholders, so any change to
 * how one type is written must be matched in all four.
 */
#include "script/node_exchange.h"

#include <lua.hpp>

#include <cctype>
#include <cstdio>

#include "engine/bits.h"
#include "engine/catalog.h"
#include "engine/log.h"
#include "engine/node.h"
#include "script/number_conversion.h"
#include "script/script_host.h"

namespace quib {

namespace {

// Number of 32-bit words a parameter occupies in currentValues, checked by slotsFit; a vector
// holds x, y, z in three consecutive words.
int slotCount(const NodeParam& param) {
  switch (param.type) {
    case kParamVector: return 3;
    case kParamPlaceholder: return 0;
    default: return 1;
  }
}

// Placeholder parameters have no script form; everything else takes part.
bool exchanged(const NodeParam& param) { return param.type != kParamPlaceholder; }

bool isFileContent(const NodeParam& param) { return param.textFlag != 0; }

// Accepts a name only if, after trailing spaces are dropped, it starts with a letter or
// underscore, holds only letters, digits and underscores, and is no reserved word; "Model No",
// "3D" and "end" all go through _G.
bool isLuaName(std::string_view name) {
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);  // "Seed " reads as Seed
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  static constexpr std::string_view kKeywords[] = {"and", "break", "do", "else", "elseif", "end",
      "false", "for", "function", "if", "in", "local", "nil", "not", "or", "repeat", "return",
      "then", "true", "until", "while"};
  for (std::string_view keyword : kKeywords)
    if (name == keyword) return false;
  return true;
}

// The global a parameter is exchanged through: its name, or for a name that
// is no Lua name ("Model No") the same global reached through _G, so the
// chunk still compiles.
std::string globalOf(const std::string& name) {
  return isLuaName(name) ? name : "_G[\"" + quotedScriptText(name) + "\"]";
}

// Prints with snprintf into a 512-byte buffer; when the result would be longer, the returned
// length sizes a second buffer and the value is printed again, so the text is never cut. A
// negative length appends nothing.
void appendFormatted(std::string& out, const char* format, double value) {
  char buffer[512];
  int length = std::snprintf(buffer, sizeof buffer, format, value);
  if (length < 0) return;
  if (static_cast<size_t>(length) < sizeof buffer) {
    out.append(buffer, length);
    return;
  }
  std::string wide(static_cast<size_t>(length) + 1, '\0');  // huge floats printed with %f
  std::snprintf(wide.data(), wide.size(), format, value);
  out.append(wide.data(), length);
}

void appendInt(std::string& out, int32_t value) { out += std::to_string(value); }

// Splits a packed ARGB word into a table: 0x80FF4020 becomes
// {["r"]=255,["g"]=64,["b"]=32,["a"]=128};.
void appendColour(std::string& out, uint32_t argb) {
  out += "{";
  out += "[\"r\"]=" + std::to_string((argb >> 16) & 255) + ",";
  out += "[\"g\"]=" + std::to_string((argb >> 8) & 255) + ",";
  out += "[\"b\"]=" + std::to_string(argb & 255) + ",";
  out += "[\"a\"]=" + std::to_string(argb >> 24);
  out += "};";
}

void appendVector(std::string& out, const uint32_t* words) {
  out += "{";
  out += "[\"x\"]=";
  appendFormatted(out, "%f,", floatFromBits(words[0]));
  out += "[\"y\"]=";
  appendFormatted(out, "%f,", floatFromBits(words[1]));
  out += "[\"z\"]=";
  appendFormatted(out, "%f", floatFromBits(words[2]));
  out += "};";
}

std::string_view untilNul(std::string_view text) {
  size_t end = text.find('\0');
  return end == std::string_view::npos ? text : text.substr(0, end);
}

// Red and blue keep only their low eight bits, and alpha keeps only its low eight through the
// shift: alpha 300 is stored as 44.
uint32_t packColour(int32_t red, int32_t green, int32_t blue, int32_t alpha) {
  // Green is not masked: a script's out-of-range green spills into red, as
  // stored documents have always seen it.
  return (static_cast<uint32_t>(alpha) << 24) | ((static_cast<uint32_t>(red) << 16) & 0xFFFFFFu) |
         (static_cast<uint32_t>(green) << 8) | (static_cast<uint32_t>(blue) & 255u);
}

// Every parameter's words must lie inside currentValues, because buildPrologue and readBackResults
// index them unchecked; a placeholder needs only a slot from 0 to the size.
bool slotsFit(const OperatorNode& node) {
  for (const NodeParam& param : node.params) {
    if (param.slot < 0 ||
        static_cast<size_t>(param.slot) + slotCount(param) > node.currentValues.size())
      return false;
  }
  return true;
}

}  // namespace

std::string quotedScriptText(std::string_view text) {
  text = untilNul(text);
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += "\\n";
      ++i;
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += 'n';
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
  return out;
}

// Example: an integer Count holding 7 and a float Speed of 0.5 at t = 2 give
// "Count=7;Speed=0.500000;time=2.000000;". Integers print signed, so the word 0xFFFFFFFF reads -1.
std::string buildPrologue(const OperatorNode& node, float t, const std::string* text) {
  std::string out;
  out.reserve(64 * node.params.size() + 32);
  for (const NodeParam& param : node.params) {
    if (!exchanged(param)) continue;
    const uint32_t* words = &node.currentValues[param.slot];
    out += globalOf(param.name);
    out += "=";
    switch (param.type) {
      case kParamInteger:
        appendInt(out, static_cast<int32_t>(words[0]));
        out += ";";
        break;
      case kParamFloat: appendFormatted(out, "%f;", floatFromBits(words[0])); break;
      case kParamColour: appendColour(out, words[0]); break;
      case kParamVector: appendVector(out, words); break;
      case kParamText:
        // File-content texts are never handed to the script; a plain text ends in a newline
        // instead of a semicolon, which Lua accepts as a separator too.
        if (isFileContent(param)) {
          out += "nil;";
        } else {
          out += '"';
          out += quotedScriptText(text ? *text : node.baseText);
          out += "\"\n";
        }
        break;
      default: out += "nil;"; break;
    }
  }
  appendFormatted(out, "time=%f;", t);
  return out;
}

std::string buildEpilogue(const OperatorNode& node) {
  std::string out = "return ";
  for (const NodeParam& param : node.params) {
    if (!exchanged(param)) continue;
    const std::string name = globalOf(param.name);
    switch (param.type) {
      case kParamColour:
        out += name + ".a, " + name + ".b, " + name + ".g, " + name + ".r, ";
        break;
      case kParamVector: out += name + ".z, " + name + ".y, " + name + ".x, "; break;
      default: out += name + ", "; break;
    }
  }
  // The trailing 0 closes the comma-separated list, so a node without exchanged parameters still
  // returns one value.
  out += "0; ";
  return out;
}

// Must count exactly what buildEpilogue returns: one colour and one float give 1 + 4 + 1 = 6.
int epilogueValueCount(const OperatorNode& node) {
  int count = 1;
  for (const NodeParam& param : node.params) {
    if (!exchanged(param)) continue;
    count += param.type == kParamColour ? 4 : param.type == kParamVector ? 3 : 1;
  }
  return count;
}

bool readBackResults(lua_State* L, int base, OperatorNode& node, std::string* text) {
  int expected = epilogueValueCount(node);
  // A mismatch means the return list and the node disagree; the values are left untouched rather
  // than read misaligned.
  if (lua_gettop(L) - base != expected) {
    log("node script: %d values returned where %d were expected", lua_gettop(L) - base, expected);
    return false;
  }
  // The values in return order: per parameter in catalog order, colours as
  // a, b, g, r and vectors as z, y, x; the final 0 last.
  int index = base + 1;
  auto number = [&](int at) { return lua_tonumber(L, at); };
  for (const NodeParam& param : node.params) {
    if (!exchanged(param)) continue;
    uint32_t* words = &node.currentValues[param.slot];
    switch (param.type) {
      // Non-numeric results read as 0 through lua_tonumber; integers round to nearest, so 2.5
      // gives 2 and 3.5 gives 4.
      case kParamInteger: words[0] = static_cast<uint32_t>(nearestInt32(number(index++))); break;
      case kParamFloat: words[0] = bitsFromFloat(static_cast<float>(number(index++))); break;
      case kParamColour: {
        int32_t alpha = nearestInt32(number(index));
        int32_t blue = nearestInt32(number(index + 1));
        int32_t green = nearestInt32(number(index + 2));
        int32_t red = nearestInt32(number(index + 3));
        index += 4;
        words[0] = packColour(red, green, blue, alpha);
        break;
      }
      case kParamVector:
        words[2] = bitsFromFloat(static_cast<float>(number(index)));
        words[1] = bitsFromFloat(static_cast<float>(number(index + 1)));
        words[0] = bitsFromFloat(static_cast<float>(number(index + 2)));
        index += 3;
        break;
      case kParamText:
        if (!isFileContent(param) && text) {
          // lua_isstring is also true for numbers, so a returned 12 becomes the text "12"; the
          // text stops at its first NUL.
          if (lua_isstring(L, index)) {
            size_t length = 0;
            const char* value = lua_tolstring(L, index, &length);
            text->assign(untilNul({value, length}));
          } else {
            log("node script: %s is neither text nor a number; the text is kept", param.name.c_str());
          }
        }
        ++index;
        break;
      default: ++index; break;
    }
  }
  return true;
}

void ScriptHost::runNodeScript(OperatorNode& node, float t, std::string* textBuffer) {
  lua_State* L = state();
  if (!L) return;
  // Checked before the prologue is built, since building it would read past the value block.
  if (!slotsFit(node)) {
    log("node script: the parameters of %s do not fit its value block", node.label.c_str());
    return;
  }
  const std::string name = "node script of " + node.label;
  // The prologue changes with every frame's values and time, so it runs without being kept
  // compiled; the script and the epilogue are kept.
  runOnce(buildPrologue(node, t, textBuffer));
  if (runNamed(node.script, name) != 0) return;  // keyframe values stay
  int base = lua_gettop(L);
  if (runKeepingResults(buildEpilogue(node)) != 0) return;
  // protect moves the epilogue's results into its protected call, where they are the only stack
  // contents, hence base 0; afterwards the stack drops back to its height before the epilogue.
  protect(name, [&](lua_State* S) { readBackResults(S, 0, node, textBuffer); }, lua_gettop(L) - base);
}

}  // namespace quib
