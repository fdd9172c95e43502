/*
 * Lists directories with fnmatch wildcards, reads the working directory, and finds the player's
 * data folders. listMatching reads entries through a DIR handle that DirCloser closes, calls stat
 * only when the entry type leaves the question open, and sorts the result by name. dataDirectories
 * gathers candidates from the executable's folder and an optional build-time install folder. It
 * then keeps only those that exist, in canonical form and without duplicates.
 */
#include "platform/directory.h"

#include <filesystem>

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace quib {

namespace {

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

bool isDirectoryPath(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::vector<DirectoryEntry> listMatching(const std::string& dir, const std::string& wildcard) {
  std::vector<DirectoryEntry> entries;
  // An empty dir lists the working directory.
  std::unique_ptr<DIR, DirCloser> handle(opendir(dir.empty() ? "." : dir.c_str()));
  if (!handle) return entries;
  // Builds the prefix joined to each name for stat: "a" becomes "a/", while "a/" and the empty
  // string stay as they are.
  const std::string prefix = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  while (const dirent* entry = readdir(handle.get())) {
    const std::string name = entry->d_name;
    if (fnmatch(wildcard.c_str(), name.c_str(), 0) != 0) continue;
    bool isDirectory = entry->d_type == DT_DIR;
    // Links, and file systems that report no type, need stat, which follows the link to its
    // target.
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      isDirectory = isDirectoryPath(prefix + name);
    }
    entries.push_back({name, isDirectory});
  }
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  return entries;
}

std::string currentDirectory() {
  // Given a null buffer, getcwd allocates one of the needed size, and the deleter frees it.
  std::unique_ptr<char, decltype(&free)> path(getcwd(nullptr, 0), &free);
  return path ? std::string(path.get()) : std::string();
}

std::string executableDirectory() {
  char path[4096];
  // readlink writes no terminator, so the returned length marks where the path ends.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  std::string file(path, static_cast<size_t>(length));
  const size_t slash = file.rfind('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

std::vector<std::string> dataDirectories() {
  std::vector<std::filesystem::path> candidates;
  const std::string beside = executableDirectory();
  if (!beside.empty()) {
    candidates.emplace_back(beside);
    // An executable in /usr/bin gives /usr/share/playerquib.
    candidates.push_back(std::filesystem::path(beside).parent_path() / "share" / "playerquib");
  }
#ifdef QUIB_INSTALL_DATADIR
  candidates.emplace_back(QUIB_INSTALL_DATADIR);
#endif
  std::vector<std::string> folders;
  for (const std::filesystem::path& candidate : candidates) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::weakly_canonical(candidate, error);
    // Skips candidates that fail to resolve, do not exist, or are not directories.
    if (error || !std::filesystem::is_directory(folder, error)) continue;
    // When two candidates resolve to the same folder, it is listed only once.
    if (std::find(folders.begin(), folders.end(), folder.string()) == folders.end())
      folders.push_back(folder.string());
  }
  return folders;
}

}  // namespace quib
