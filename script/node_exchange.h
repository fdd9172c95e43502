// The text exchange between a node and its script: the prologue assigns the
// node's current values to globals named after its parameters, the epilogue
// returns them so the player can read back what the script made of them.
#pragma once
#include <string>
#include <string_view>

struct lua_State;

namespace quib {

struct OperatorNode;

// A text as the prologue writes it between quotes: CR LF becomes the escape
// for a new line and a lone LF the letter n, as documents have always seen
// it; quotes, backslashes and lone CRs are escaped so they reach the script
// as written and cannot end the string early.
std::string quotedScriptText(std::string_view text);

// text: the node's script-visible text (null: the node has none).
std::string buildPrologue(const OperatorNode& node, float t, const std::string* text);
std::string buildEpilogue(const OperatorNode& node);

// The number of values the epilogue returns, its final 0 included.
int epilogueValueCount(const OperatorNode& node);

// Reads the epilogue's results, which occupy the stack above base, into the
// node's current values and the text. False (and nothing changed) when the
// stack does not hold exactly the expected values.
bool readBackResults(lua_State* L, int base, OperatorNode& node, std::string* text);

}  // namespace quib
