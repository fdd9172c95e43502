// Looking a name up in a blank-separated extension list.
#pragma once
#include <string>

namespace quib {

// True when name stands in the list as a whole word: at the start or after
// a blank, and followed by a blank or by the end of the list (drivers do
// not all end the list with a blank).
bool extensionListHas(const char* list, const std::string& name);

}  // namespace quib
