/*
 * Formats printf-style messages into a fixed buffer and passes them to one process-wide sink, if
 * one is set.
 */
#include "engine/log.h"

#include <cstdarg>
#include <cstdio>

namespace quib {

namespace {
LogSink& sink() {
  static LogSink s;
  return s;
}
}  // namespace

void setLogSink(LogSink s) { sink() = std::move(s); }

void log(const char* format, ...) {
  char text[4096];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // An empty sink drops the message.
  if (sink()) sink()(text);
}

}  // namespace quib
