/*
 * Pretty-prints a JSON value. write puts objects one member per line, indented two spaces per
 * depth, and puts any array whose one-line form from compactOf fits in 72 characters on a single
 * line. Scalars and empty containers are always written compact.
 */
#include "tools/json_format.h"

namespace quib {

namespace {

constexpr size_t kInlineWidth = 72;

// One line, with a blank after each separator.
std::string compactOf(const Json& value) {
  if (value.is_array()) {
    std::string out = "[";
    for (size_t i = 0; i < value.size(); ++i) {
      if (i) out += ", ";
      out += compactOf(value[i]);
    }
    out += "]";
    return out;
  }
  if (value.is_object()) {
    std::string out = "{";
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (!first) out += ", ";
      out += Json(it.key()).dump();
      out += ": ";
      out += compactOf(it.value());
      first = false;
    }
    out += "}";
    return out;
  }
  return value.dump();
}

void write(const Json& value, int depth, std::string& out) {
  // The compact form is built at every level, even when the value is then broken over lines.
  const std::string compact = compactOf(value);
  const bool container = value.is_object() || value.is_array();
  // Non-empty objects are never inlined; an array whose compact form is 73 characters long goes
  // one item per line.
  if (!container || value.empty() || (value.is_array() && compact.size() <= kInlineWidth)) {
    out += compact;
    return;
  }
  const std::string indent(static_cast<size_t>(depth + 1) * 2, ' ');
  out += value.is_object() ? "{\n" : "[\n";
  bool first = true;
  for (auto it = value.begin(); it != value.end(); ++it) {
    if (!first) out += ",\n";
    first = false;
    out += indent;
    if (value.is_object()) out += Json(it.key()).dump() + ": ";
    write(it.value(), depth + 1, out);
  }
  out += "\n";
  out.append(static_cast<size_t>(depth) * 2, ' ');
  out += value.is_object() ? "}" : "]";
}

}  // namespace

std::string formatJson(const Json& value) {
  std::string out;
  write(value, 0, out);
  // Ends the whole text with a newline after the closing bracket.
  out += "\n";
  return out;
}

}  // namespace quib
