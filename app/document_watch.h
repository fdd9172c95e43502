// --watch: notices when the document file has been written again.
#pragma once
#include <chrono>
#include <filesystem>
#include <string>

namespace quib {

class DocumentWatch {
 public:
  explicit DocumentWatch(std::string path);

  // True once after each change of the file's modification time or size,
  // looked at no more often than every quarter second. A file that is
  // missing for a moment (an editor replacing it) is no change.
  bool changed();

 private:
  struct Stamp {
    std::filesystem::file_time_type time{};
    uintmax_t size = 0;
    bool operator==(const Stamp&) const = default;
  };
  bool read(Stamp& out) const;

  std::string path_;
  Stamp last_;
  std::chrono::steady_clock::time_point nextLook_{};
};

}  // namespace quib
