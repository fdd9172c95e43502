// Which document to play when the command line names none.
#pragma once
#include <string>
#include <vector>

namespace quib {

// Appends every path the wildcard pattern ("dir/*.quib") finds to list;
// a matching folder contributes everything inside it, at any depth (".svn"
// folders aside). Entries come in name order. Returns the list's size.
int findDocuments(const std::string& pattern, std::vector<std::string>& list);

// "demo.quib", or the first document found in the current directory.
std::string discoverDocument();

// True when the file can be opened for reading.
bool fileExists(const std::string& path);

}  // namespace quib
