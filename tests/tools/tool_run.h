// quibtool run in-process, with its exit code and what it printed.
#pragma once
#include <sstream>
#include <string>
#include <vector>

#include "tools/quibtool.h"

namespace quib::testing {

struct ToolRun {
  int code;
  std::string out, err;
};

inline ToolRun quibtool(std::vector<std::string> args) {
  std::ostringstream out, err;
  const int code = runQuibtool(args, out, err);
  return {code, out.str(), err.str()};
}

}  // namespace quib::testing
