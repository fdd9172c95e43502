// The log facility: printf-style messages handed to an optional sink.
#pragma once
#include <functional>
#include <string>

namespace quib {

using LogSink = std::function<void(const char* text)>;

// Formats into at most 4095 characters (longer texts are cut, never
// overflowed) and hands the text to the sink, if one is installed.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Installs (or, with an empty function, removes) the sink. The player
// installs none unless asked to (--log).
void setLogSink(LogSink sink);

}  // namespace quib
