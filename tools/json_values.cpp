/*
 * Converts between stored parameter bytes and JSON values in both directions. Texts become JSON
 * strings when they are valid UTF-8 and {"raw": base64} otherwise. Scripts lose their trailing NUL
 * on the way out and get it back on the way in. Each 32-bit slot is written in the natural form of
 * its parameter type, and on reading any slot also accepts {"bits": "0x..."}, which keeps every
 * bit. Errors go through fail, which throws JsonError with a "where: what" message. FileSource
 * supplies the contents of files a document names relative to its folder.
 */
#include "tools/json_values.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/bits.h"
#include "engine/catalog.h"
#include "tools/base64.h"

namespace quib {

namespace {

// Writes the word as exactly eight uppercase hex digits, e.g. 0x3F800000 gives {"bits":
// "0x3F800000"}. This is the lossless form used for non-finite floats and for types with no
// natural form.
Json bitsJson(uint32_t word) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", word);
  return Json{{"bits", text}};
}

// from_chars takes no "0x" prefix, so callers strip it first. Empty text, trailing characters or a
// value past 32 bits all give nullopt.
std::optional<uint32_t> parseHex(std::string_view text) {
  uint32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// Matches only an object whose single key is "bits" and whose value is a string starting 0x or 0X.
// Anything else gives nullopt, so wordFromJson falls back to the type's natural form instead of
// failing.
std::optional<uint32_t> bitsFromJson(const Json& value) {
  if (!value.is_object() || value.size() != 1 || !value.contains("bits")) return std::nullopt;
  const Json& bits = value["bits"];
  if (!bits.is_string()) return std::nullopt;
  std::string text = bits.get<std::string>();
  if (text.rfind("0x", 0) != 0 && text.rfind("0X", 0) != 0) return std::nullopt;
  return parseHex(std::string_view(text).substr(2));
}

// The single key of a one-field object, or empty.
std::string formOf(const Json& value) {
  if (!value.is_object() || value.size() != 1) return {};
  return value.begin().key();
}

std::string decodeOrFail(const Json& value, const std::string& where) {
  if (!value.is_string()) fail(where, "base64 must be a string, not " + describe(value));
  std::optional<std::string> bytes = decodeBase64(value.get<std::string>());
  if (!bytes) fail(where, "the base64 text is not valid");
  return *bytes;
}

}  // namespace

void fail(const std::string& where, const std::string& what) { throw JsonError(where + ": " + what); }

std::string describe(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    case Json::value_t::string: return "a string";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_float: return "a fractional number";
    default: return "an integer";
  }
}

// An absolute path, or any path when there is no base folder, is used as given; other paths are
// joined onto the base folder.
std::string FileSource::resolve(const std::string& path) const {
  std::filesystem::path p(path);
  if (p.is_absolute() || baseDir_.empty()) return p.string();
  return (std::filesystem::path(baseDir_) / p).string();
}

// Reads the whole file in binary mode. The error message shows the path as the document wrote it,
// not the resolved one.
std::string FileSource::read(const std::string& path, const std::string& where) const {
  std::ifstream file(resolve(path), std::ios::binary);
  if (!file) fail(where, "cannot read the file '" + path + "'");
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// The lead byte sets how many continuation bytes follow, and kLeast holds the smallest code point
// each length may encode. For example, C0 80 decodes to 0, which is below 0x80, so it is rejected
// as overlong.
bool isUtf8(std::string_view bytes) {
  static const uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  size_t i = 0;
  while (i < bytes.size()) {
    auto c = static_cast<uint8_t>(bytes[i]);
    int extra = 0;
    uint32_t code = c;
    if (c < 0x80) {
      ++i;
      continue;
    }
    if ((c & 0xE0) == 0xC0) {
      extra = 1;
      code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      code = c & 0x07;
    } else {
      return false;
    }
    // At least extra bytes must remain after the lead byte. E2 82 at the very end leaves size − i
    // = 2, which is not more than 2, so the sequence is cut short.
    if (bytes.size() - i <= static_cast<size_t>(extra)) return false;
    for (int k = 1; k <= extra; ++k) {
      auto d = static_cast<uint8_t>(bytes[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      code = code << 6 | (d & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if (code < kLeast[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return false;
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

Json textToJson(std::string_view bytes) {
  if (isUtf8(bytes)) return std::string(bytes);
  return Json{{"raw", encodeBase64(bytes)}};
}

// A plain string is returned as is, with nothing appended. "raw" and "base64" decode the same way.
std::string textFromJson(const Json& value, const FileSource& files, const std::string& where) {
  if (value.is_string()) return value.get<std::string>();
  const std::string form = formOf(value);
  if (form == "raw" || form == "base64") return decodeOrFail(value[form], where);
  if (form == "file" && value["file"].is_string())
    return files.read(value["file"].get<std::string>(), where);
  fail(where, "expected a string, {\"file\": path}, {\"base64\": ...} or {\"raw\": ...}, not " +
                  describe(value));
}

// The result is a string only for non-empty UTF-8 text followed by exactly one NUL, e.g. "hi\0"
// gives "hi". A lone "\0", text without a final NUL, or an inner NUL all go to raw so every byte
// survives.
Json scriptToJson(std::string_view stored) {
  if (stored.empty()) return "";
  std::string_view text = stored.substr(0, stored.size() - 1);
  if (stored.back() == '\0' && !text.empty() && text.find('\0') == std::string_view::npos &&
      isUtf8(text))
    return std::string(text);
  return Json{{"raw", encodeBase64(stored)}};
}

// "raw" is tested before textFromJson so its bytes are taken exactly as stored, with no NUL added.
// Empty text stores nothing, which mirrors scriptToJson mapping an empty store to "".
std::string scriptFromJson(const Json& value, const FileSource& files, const std::string& where) {
  const std::string form = formOf(value);
  if (form == "raw") return decodeOrFail(value["raw"], where);
  std::string text = textFromJson(value, files, where);
  if (text.empty()) return {};
  text.push_back('\0');
  return text;
}

// JSON cannot hold NaN or infinity, so those go to bits. Finite values pass through the shortest
// decimal text, so the double is the value that text names: 0.1f becomes 0.1, and casting it back
// to float gives 0.1f again.
Json floatToJson(float value) {
  if (!std::isfinite(value)) return bitsJson(bitsFromFloat(value));
  // The shortest text that reads back as the same float.
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return std::strtod(std::string(text, end).c_str(), nullptr);
}

std::string colourText(uint32_t argb) {
  char text[16];
  std::snprintf(text, sizeof text, "#%08X", argb);
  return text;
}

// Integer slots are read as signed, so 0xFFFFFFFF becomes -1. Types without a case here are
// written as bits.
Json wordToJson(int8_t type, uint32_t word) {
  switch (type) {
    case kParamColour: return colourText(word);
    case kParamFloat: return floatToJson(floatFromBits(word));
    case kParamInteger: return static_cast<int32_t>(word);
    default: return bitsJson(word);
  }
}

// The bits form is tried first for every type. A colour must be '#' plus exactly eight hex digits,
// or an unsigned integer no larger than 0xFFFFFFFF. Any JSON number is accepted for a float.
uint32_t wordFromJson(int8_t type, const Json& value, const std::string& where) {
  if (std::optional<uint32_t> bits = bitsFromJson(value)) return *bits;
  switch (type) {
    case kParamColour:
      if (value.is_string()) {
        std::string text = value.get<std::string>();
        if (text.size() == 9 && text[0] == '#')
          if (std::optional<uint32_t> argb = parseHex(std::string_view(text).substr(1))) return *argb;
      }
      if (value.is_number_unsigned() && value.get<uint64_t>() <= 0xFFFFFFFFu)
        return static_cast<uint32_t>(value.get<uint64_t>());
      fail(where, "expected a colour \"#AARRGGBB\", not " + describe(value));
    case kParamFloat:
      if (value.is_number()) return bitsFromFloat(static_cast<float>(value.get<double>()));
      fail(where, "expected a number, not " + describe(value));
    default:
      if (value.is_number_integer()) {
        int64_t v = value.get<int64_t>();
        // Signed and unsigned readings are both accepted, so -1 and 4294967295 both store
        // 0xFFFFFFFF.
        if (v >= INT32_MIN && v <= static_cast<int64_t>(UINT32_MAX)) return static_cast<uint32_t>(v);
        fail(where, "the integer " + std::to_string(v) + " does not fit 32 bits");
      }
      fail(where, "expected an integer, not " + describe(value));
  }
}

Json vectorToJson(const uint32_t* words) {
  return Json::array({floatToJson(floatFromBits(words[0])), floatToJson(floatFromBits(words[1])),
                      floatToJson(floatFromBits(words[2]))});
}

// Each element is read as a float slot, so any element may also be given in the bits form.
void vectorFromJson(const Json& value, uint32_t* words, const std::string& where) {
  if (!value.is_array() || value.size() != 3)
    fail(where, "expected a vector [x, y, z], not " + describe(value));
  for (size_t i = 0; i < 3; ++i) words[i] = wordFromJson(kParamFloat, value[i], where);
}

}  // namespace quib
