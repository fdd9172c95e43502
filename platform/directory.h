// Directory listings and the working directory.
#pragma once
#include <string>
#include <vector>

namespace quib {

struct DirectoryEntry {
  std::string name;
  bool isDirectory = false;  // symbolic links count as what they point to
};

// The entries of dir whose names match the wildcard ('*' any run of
// characters, '?' one character, case-sensitive; "." and ".." included
// when they match). Sorted by name, so the order is the same on every
// run. Empty when dir cannot be read.
std::vector<DirectoryEntry> listMatching(const std::string& dir, const std::string& wildcard);

// The process's current directory; empty when it cannot be read.
std::string currentDirectory();

// The folder holding the running executable; empty when it cannot be read.
std::string executableDirectory();

// Where the player's own files (shaders/, fonts/, examples/) may lie, most
// specific first: beside the executable (a build tree), then the share
// folder of an installed tree (<prefix>/share/playerquib, found from the
// executable in <prefix>/bin, then the prefix it was built for). Only
// folders that exist are listed.
std::vector<std::string> dataDirectories();

}  // namespace quib
