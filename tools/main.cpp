// quibtool: builds .quib documents from JSON, dumps them back, and checks
// them as the player would load them.
#include <iostream>
#include <string>
#include <vector>

#include "tools/quibtool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return quib::runQuibtool(args, std::cout, std::cerr);
}
