// Readable JSON text: objects one field per line, short lists on one line.
#pragma once
#include <string>

#include "tools/json_values.h"

namespace quib {

std::string formatJson(const Json& value);

}  // namespace quib
