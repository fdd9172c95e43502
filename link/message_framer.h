// Splits the byte stream from the host into messages. Every message ends
// with "*" followed by a NUL byte; a message may arrive over several
// receives, so the unfinished tail is kept for the next one.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace quib {

class MessageFramer {
 public:
  // An unfinished tail longer than this has no terminator in sight: it is
  // dropped with a log line instead of growing without bound.
  static constexpr size_t kMaxTail = 64 * 1024;

  using OnMessage = std::function<void(std::string_view message)>;

  // Appends the bytes and hands over each message completed by them, in
  // order: its text up to and including the "*" (or up to a NUL inside it).
  void feed(std::string_view bytes, const OnMessage& onMessage);

  size_t pending() const { return tail_.size(); }
  void clear() { tail_.clear(); }

 private:
  std::string tail_;
};

}  // namespace quib
