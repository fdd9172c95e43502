// quibtool: documents as JSON and back, and the player's load check.
//   quibtool build IN.json -o OUT.quib
//   quibtool dump DOC.quib
//   quibtool check DOC.quib
#pragma once
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "engine/catalog.h"
#include "engine/document.h"

namespace quib {

// Runs one command; returns the process exit code (0 success, 1 a refused
// or unreadable document, 2 a usage error).
int runQuibtool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The library side of build: the stored (complemented) bytes of the JSON
// document at path, checked as the player would check them. Nothing and
// error set on failure.
std::optional<std::string> buildDocumentFromJsonFile(const std::string& path,
                                                     const OperatorRegistry& registry,
                                                     std::string& error);
// The same from JSON text; files are read relative to baseDir.
std::optional<std::string> buildDocumentFromJsonText(const std::string& text,
                                                     const std::string& baseDir,
                                                     const OperatorRegistry& registry,
                                                     std::string& error);

}  // namespace quib
