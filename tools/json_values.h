// The value forms of JSON documents: parameter values in their natural
// form, texts and byte fields, and the raw forms that keep every stored
// byte. docs/quib-json.md describes them.
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quib {

using Json = nlohmann::ordered_json;

// A JSON document that cannot become a .quib; the message names the node
// and the field.
struct JsonError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads the files a JSON document names, relative to the document's folder.
class FileSource {
 public:
  explicit FileSource(std::string baseDir) : baseDir_(std::move(baseDir)) {}
  std::string resolve(const std::string& path) const;
  std::string read(const std::string& path, const std::string& where) const;

 private:
  std::string baseDir_;
};

[[noreturn]] void fail(const std::string& where, const std::string& what);
std::string describe(const Json& value);  // "a string", "an integer", ...

bool isUtf8(std::string_view bytes);

// Texts: a string when the bytes are UTF-8, else {"raw": base64}. Reading
// also takes {"base64": ...} and {"file": path}.
Json textToJson(std::string_view bytes);
std::string textFromJson(const Json& value, const FileSource& files, const std::string& where);

// Scripts as stored (with their NUL): a string for "text\0" (the empty
// string for nothing stored), else {"raw": base64}. Reading a string or a
// {"file": path} appends the NUL; {"raw": ...} is taken as stored.
Json scriptToJson(std::string_view stored);
std::string scriptFromJson(const Json& value, const FileSource& files, const std::string& where);

// One 32-bit slot in the form its parameter type writes it; any slot may
// also be written {"bits": "0x..."}.
Json wordToJson(int8_t type, uint32_t word);
uint32_t wordFromJson(int8_t type, const Json& value, const std::string& where);
Json vectorToJson(const uint32_t* words);
void vectorFromJson(const Json& value, uint32_t* words, const std::string& where);

Json floatToJson(float value);
std::string colourText(uint32_t argb);

}  // namespace quib
