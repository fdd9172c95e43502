/*
 * Polls the document file's modification time and size. The constructor records the first stamp.
 * changed() compares a fresh stamp with the stored one at most once per interval, and stores the
 * new stamp so that each change reports true only once.
 */
#include "app/document_watch.h"

#include <system_error>

namespace quib {

namespace {
constexpr std::chrono::milliseconds kLookInterval{250};
}

DocumentWatch::DocumentWatch(std::string path) : path_(std::move(path)) { read(last_); }

bool DocumentWatch::read(Stamp& out) const {
  std::error_code error;
  out.time = std::filesystem::last_write_time(path_, error);
  if (error) return false;
  out.size = std::filesystem::file_size(path_, error);
  return !error;
}

bool DocumentWatch::changed() {
  const auto now = std::chrono::steady_clock::now();
  if (now < nextLook_) return false;
  nextLook_ = now + kLookInterval;
  Stamp current;
  // A failed read keeps last_, so a file that is briefly missing is compared against the older
  // stamp when it returns.
  if (!read(current) || current == last_) return false;
  last_ = current;
  return true;
}

}  // namespace quib
