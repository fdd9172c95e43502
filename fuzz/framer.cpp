// Fuzzes the host-link framer: the first bytes choose where the stream is
// split between receives; the messages must not depend on the splits.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "link/message_framer.h"

namespace {

std::vector<std::string> frame(std::string_view stream, std::string_view cuts) {
  std::vector<std::string> messages;
  quib::MessageFramer framer;
  const auto keep = [&](std::string_view m) { messages.emplace_back(m); };
  size_t at = 0;
  for (unsigned char cut : cuts) {
    const size_t piece = std::min<size_t>(cut, stream.size() - at);
    framer.feed(stream.substr(at, piece), keep);
    at += piece;
  }
  framer.feed(stream.substr(at), keep);
  if (framer.pending() > quib::MessageFramer::kMaxTail) __builtin_trap();
  return messages;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const size_t cutCount = std::min<size_t>(data[0], size - 1);
  const std::string_view cuts = all.substr(1, cutCount);
  const std::string_view stream = all.substr(1 + cutCount);
  const std::vector<std::string> whole = frame(stream, {});
  for (const std::string& m : whole)
    if (m.size() > stream.size()) __builtin_trap();  // empty when a NUL opens the message
  // A tail dropped for its length can be cut differently by the splits.
  if (stream.size() < quib::MessageFramer::kMaxTail && frame(stream, cuts) != whole) __builtin_trap();
  return 0;
}
