/*
 * Finds the documents the player can open. A wildcard pattern is split into a folder and a file
 * wildcard. The platform directory listing supplies the matches, and each matching folder is
 * searched again, down to a depth cap. discoverDocument falls back to a fixed name when the
 * current directory holds no match. fileExists tests readability by opening the file.
 */
#include "app/document_discovery.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engine/log.h"
#include "platform/directory.h"

namespace quib {

namespace {

// Folders may link back to their parents; deeper than this is a loop.
constexpr int kMaxDepth = 32;

int findDocumentsAt(const std::string& pattern, std::vector<std::string>& list, int depth) {
  // Past the cap the search keeps what it has already found and returns that count, so a folder
  // cycle ends with a partial list instead of endless recursion.
  if (depth > kMaxDepth) {
    log("Document search stops at %s: folders nest too deep.\n", pattern.c_str());
    return static_cast<int>(list.size());
  }
  std::string normalised = pattern;
  std::replace(normalised.begin(), normalised.end(), '\\', '/');
  const size_t slash = normalised.rfind('/');
  // Example: "C:\docs\*.quib" becomes dir "C:/docs/" (slash kept, so entry names append directly)
  // and wildcard "*.quib"; a pattern without a slash searches with an empty dir.
  const std::string dir = slash == std::string::npos ? "" : normalised.substr(0, slash + 1);
  const std::string wildcard = slash == std::string::npos ? normalised : normalised.substr(slash + 1);
  for (const DirectoryEntry& entry : listMatching(dir, wildcard)) {
    if (entry.isDirectory) {
      if (entry.name == "." || entry.name == ".." || entry.name == ".svn") continue;
      // A matching folder is searched with "*", so everything inside it is added, not only names
      // matching the original wildcard.
      findDocumentsAt(dir + entry.name + "/*", list, depth + 1);
    } else {
      list.push_back(dir + entry.name);
    }
  }
  return static_cast<int>(list.size());
}

}  // namespace

int findDocuments(const std::string& pattern, std::vector<std::string>& list) {
  return findDocumentsAt(pattern, list, 0);
}

std::string discoverDocument() {
  std::string path = "demo.quib";
  std::string dir = currentDirectory();
  std::replace(dir.begin(), dir.end(), '\\', '/');
  std::vector<std::string> found;
  if (findDocuments(dir + "/*.quib", found) > 0) path = found.front();
  return path;
}

bool fileExists(const std::string& path) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return false;  // opens, but holds no document
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (!file) return false;
  std::fclose(file);
  return true;
}

}  // namespace quib
