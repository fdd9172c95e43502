/*
 * Checks MessageFramer, which gathers bytes from successive feed calls and passes each complete
 * message to a callback. A message ends at a star directly followed by a NUL; the star stays in
 * the message and the NUL is dropped. pending() counts the bytes held for a message that is not
 * yet complete, and a tail that grows without end is dropped with one log line.
 */
#include "link/message_framer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"

namespace quib {
namespace {

using namespace std::string_literals;

struct FramerCase {
  const char* name;
  std::vector<std::string> receives;
  std::vector<std::string> messages;
  // The number of bytes the framer still holds after the last receive.
  size_t pending;
};

TEST(MessageFramer, SplitsTheStreamAtStarAndNul) {
  const FramerCase cases[] = {
      {"two in one receive", {"A[1]*\0B[2]*\0"s}, {"A[1]*", "B[2]*"}, 0},
      {"a third not yet complete", {"A*\0B*\0C[par"s}, {"A*", "B*"}, 5},
      {"split across receives", {"DEST[0201]SR"s, "C[0781]*\0"s}, {"DEST[0201]SRC[0781]*"}, 0},
      {"split between star and nul", {"X[1]*"s, "\0Y*\0"s}, {"X[1]*", "Y*"}, 0},
      {"a star inside", {"MSG[a*b]PARAM[*]*\0"s}, {"MSG[a*b]PARAM[*]*"}, 0},
      {"a nul inside ends the text", {"AB\0CD*\0"s}, {"AB"}, 0},
      {"an empty message", {"*\0"s}, {"*"}, 0},
      {"nothing complete", {"abc*"s, "def"s}, {}, 7},
  };
  for (const FramerCase& c : cases) {
    MessageFramer framer;
    std::vector<std::string> got;
    for (const std::string& bytes : c.receives)
      framer.feed(bytes, [&](std::string_view m) { got.emplace_back(m); });
    EXPECT_EQ(got, c.messages) << c.name;
    EXPECT_EQ(framer.pending(), c.pending) << c.name;
  }
}

TEST(MessageFramer, AnEndlessTailIsDroppedWithALogLine) {
  std::vector<std::string> logs;
  setLogSink([&](const char* text) { logs.emplace_back(text); });
  MessageFramer framer;
  std::vector<std::string> got;
  auto collect = [&](std::string_view m) { got.emplace_back(m); };
  // Five 16 KiB chunks with no end mark: the tail must be dropped with a single log line, pending
  // must fall to 0, and the next complete message must still come through.
  std::string chunk(16 * 1024, 'x');
  for (int i = 0; i < 5; ++i) framer.feed(chunk, collect);
  EXPECT_EQ(framer.pending(), 0u);
  EXPECT_EQ(logs.size(), 1u);
  framer.feed("NEXT*\0"s, collect);
  EXPECT_EQ(got, std::vector<std::string>{"NEXT*"});
  setLogSink({});
}

}  // namespace
}  // namespace quib
