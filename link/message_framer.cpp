/*
 * Scans the kept tail plus the new bytes for a "*" followed by a NUL. Each message found is handed
 * out in order, and only the consumed prefix is erased.
 */
#include "link/message_framer.h"

#include "engine/log.h"

namespace quib {

void MessageFramer::feed(std::string_view bytes, const OnMessage& onMessage) {
  // A "*" at the very end of the previous tail may find its NUL now.
  size_t scanFrom = tail_.empty() ? 0 : tail_.size() - 1;
  tail_.append(bytes);
  size_t messageStart = 0;
  for (size_t at = tail_.find('*', scanFrom); at != std::string::npos && at + 1 < tail_.size();
       at = tail_.find('*', at + 1)) {
    // A "*" not followed by a NUL stays part of the message text.
    if (tail_[at + 1] != '\0') continue;
    std::string_view message(tail_.data() + messageStart, at + 1 - messageStart);
    size_t nul = message.find('\0');
    // A NUL earlier in the message cuts its text there. For example, "a\0b*\0" delivers "a".
    if (nul != std::string_view::npos) message = message.substr(0, nul);
    onMessage(message);
    messageStart = at + 2;
    // Skipping the NUL makes the next search start after this message's end.
    at = at + 1;
  }
  tail_.erase(0, messageStart);
  // The check runs after erasing, so only bytes of an unfinished message count towards kMaxTail.
  if (tail_.size() > kMaxTail) {
    log("host link: %zu bytes without a message end; dropped", tail_.size());
    tail_.clear();
  }
}

}  // namespace quib
