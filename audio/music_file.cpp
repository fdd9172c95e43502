#include "audio/music_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace quib {

namespace {
// Far beyond any music a presentation plays; refusing keeps a wrong path
// (a device, a disk image) from taking the memory.
constexpr size_t kMaxMusicFileBytes = size_t{1} << 30;
constexpr size_t kReadBlock = 64 * 1024;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
}  // namespace

AudioBytes readMusicFile(const std::string& path, std::string& error) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    error = std::strerror(errno);
    return nullptr;
  }
  auto bytes = std::make_shared<std::vector<std::uint8_t>>();
  while (true) {
    const size_t at = bytes->size();
    if (at >= kMaxMusicFileBytes) {
      error = "the file is larger than 1 GiB";
      return nullptr;
    }
    bytes->resize(at + kReadBlock);
    const size_t got = std::fread(bytes->data() + at, 1, kReadBlock, file.get());
    bytes->resize(at + got);
    if (got == kReadBlock) continue;
    if (std::ferror(file.get())) {
      error = std::strerror(errno);
      return nullptr;
    }
    break;
  }
  bytes->shrink_to_fit();
  return bytes;
}

}  // namespace quib
