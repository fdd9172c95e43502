// Base64 (RFC 4648, with padding) for the binary fields of JSON documents.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace quib {

std::string encodeBase64(std::string_view bytes);
// Nothing for text that is not base64 (whitespace is not allowed).
std::optional<std::string> decodeBase64(std::string_view text);

}  // namespace quib
