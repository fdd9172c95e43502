/*
 * Drives the player's link to a host application over loopback TCP. A TestHost listens and accepts
 * one client, while the fixture runs player frames that read host messages, publish time, run a
 * script and sync script globals. Each complete host message is passed to the script's add_msg,
 * which the fixture defines to append it to the table got, and received() reads that table back.
 * What the player sends is read on the host side by hostReads, up to an expected byte count. The
 * tests cover the exact request texts, split and flooded input, requests driven by script globals,
 * and reconnecting when the host stops or starts late.
 */
#include "link/host_link.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "engine/time_channels.h"
#include "link/link_service.h"
#include "link/request_texts.h"
#include "platform/socket.h"
#include "script/handwriting_points.h"
#include "script/script_globals.h"
#include "script/script_host.h"

namespace quib {
namespace {

using namespace std::string_literals;
using namespace std::chrono_literals;

// Upper bound for every wait loop here, so a link that never answers fails the test instead of
// hanging it.
constexpr auto kPatience = 5s;

// The exact texts the player must send, each ending in one star; handwritingRequest and
// phoneRequest return the same texts without the star.
const std::string kStop = "DEST[0781]SRC[0201]MSG[REQ_HWR_STOP]PARAM[]PARAM[P1[]]*";
const std::string kLetter = "DEST[0781]SRC[0201]MSG[REQ_HWR_START]PARAM[MEDIUM[TP]MODE[LETTER]*";
const std::string kDial = "DEST[711]SRC[201]MSG[REQ_PHONE_DIAL]PARAM[P1[2048808164]P2[1]]*";
const std::string kHangUp = "DEST[711]SRC[201]MSG[REQ_PHONE_HangUpCall]PARAM[P1[1]]*";

// The stand-in host application: a loopback listener and its one client.
struct TestHost {
  TcpListener listener;
  TcpConnection client;

  // Passing port 0 leaves the choice of port to listenLoopback, and port() then reports the port
  // actually bound.
  bool listen(uint16_t port = 0) { return listener.listenLoopback(port); }
  uint16_t port() const { return listener.port(); }

  // sendSome may accept only part of the bytes, so this loops until all are sent; a negative count
  // fails the test, and the deadline stops the loop if the peer never drains.
  void sendRaw(std::string_view bytes) {
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!bytes.empty() && std::chrono::steady_clock::now() < deadline) {
      long sent = client.sendSome(bytes);
      ASSERT_GE(sent, 0);
      bytes.remove_prefix(static_cast<size_t>(sent));
    }
  }

  // Drains only what is already buffered: waitReadable(0) polls without waiting, and a receive of
  // zero or fewer bytes (closed or failed) ends the loop.
  std::string readAvailable() {
    std::string all;
    char buffer[4096];
    while (client.waitReadable(0)) {
      long n = client.receiveSome(buffer, sizeof buffer);
      if (n <= 0) break;
      all.append(buffer, static_cast<size_t>(n));
    }
    return all;
  }

  void stop() {
    client.close();
    listener.close();
  }
};

class HostLinkTest : public ::testing::Test {
 protected:
  // Every global the link touches is reset. The script host is started before any script runs, and
  // the logs are captured so tests can search them. The last line defines got and add_msg, which
  // collects each message handed to it.
  void SetUp() override {
    scriptHost().reset();
    scriptHost().start();
    scriptGlobals().reset();
    timeChannels().reset();
    handwritingPoints().reset();
    hostLink().reset();
    setLogSink([this](const char* text) { logs.emplace_back(text); });
    scriptHost().run(std::string("got = {} function add_msg(m) got[#got + 1] = m end"));
  }

  // The sink is removed first because its lambda captures this fixture, which is about to be
  // destroyed.
  void TearDown() override {
    setLogSink({});
    hostLink().reset();
    scriptGlobals().reset();
    scriptHost().reset();
  }

  // The service is a local that ends with this call, so the tests watch the connection through the
  // hostLink() global. The 50 ms retry interval sets how long reconnect attempts wait between
  // tries.
  void connectPlayer(uint16_t port) {
    HostLinkService service;
    service.connect(port);
    hostLink().setRetryInterval(50ms);
  }

  // One player frame as the application runs it.
  void frame(const std::string& frameScript = "") {
    // Host messages reach the script before the frame's script runs, and syncScriptGlobals runs
    // after it, so globals the script set are picked up in the same frame.
    receiveHostMessages();
    readHandwritingPoints();
    // Frame n publishes n / 30, so frame 3 publishes 0.1.
    publishTime(static_cast<float>(++frames) / 30);
    scriptHost().run(frameScript);
    syncScriptGlobals();
  }

  // Runs frames until the condition holds; false when patience ran out.
  bool framesUntil(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
      frame();
      if (done()) return true;
      // The short sleep gives the socket traffic time to move between frames.
      std::this_thread::sleep_for(2ms);
    }
    return false;
  }

  bool accept(TestHost& host) {
    return framesUntil([&] {
      // accept polls without waiting because the player connects only while frames run. Success
      // needs both the host's socket to be open and the player to report that it is connected.
      if (host.client.status() != TcpConnection::Status::kOpen) host.client = host.listener.accept(0);
      return host.client.status() == TcpConnection::Status::kOpen && hostLink().connected();
    });
  }

  std::vector<std::string> received() {
    std::vector<std::string> texts;
    // Script tables count from 1, so the entries run from got[1] to got[#got].
    int count = scriptHost().getNumber("#got");
    for (int i = 1; i <= count; ++i) texts.push_back(scriptHost().getWholeText("got[" + std::to_string(i) + "]"));
    return texts;
  }

  // Reads from the host side until the expected byte count has arrived.
  std::string hostReads(TestHost& host, size_t bytes) {
    std::string all;
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    // The deadline also ends the loop, so a short result makes the comparing assertion fail
    // instead of waiting forever.
    while (all.size() < bytes && std::chrono::steady_clock::now() < deadline) {
      host.client.waitReadable(20);
      all += host.readAvailable();
    }
    return all;
  }

  bool logged(std::string_view part) const {
    for (const std::string& line : logs)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  int frames = 0;
  std::vector<std::string> logs;
};

// Compared byte for byte. A mode of -7 gives the same text as 0, the stop request, and phone
// states 0 and 3 give empty text, so nothing is sent for them.
TEST(RequestTexts, AreTheHostsProtocolByteForByte) {
  EXPECT_EQ(handwritingRequest(1), "DEST[0781]SRC[0201]MSG[REQ_HWR_START]PARAM[MEDIUM[TP]MODE[CURSOR]]");
  EXPECT_EQ(std::string(handwritingRequest(2)) + "*", kLetter);
  EXPECT_EQ(handwritingRequest(3), "DEST[0781]SRC[0201]MSG[REQ_HWR_START]PARAM[MEDIUM[TP]MODE[NUMBER]");
  EXPECT_EQ(std::string(handwritingRequest(0)) + "*", kStop);
  EXPECT_EQ(handwritingRequest(-7), handwritingRequest(0));
  EXPECT_EQ(std::string(phoneRequest(1)) + "*", kDial);
  EXPECT_EQ(std::string(phoneRequest(2)) + "*", kHangUp);
  EXPECT_TRUE(phoneRequest(0).empty());
  EXPECT_TRUE(phoneRequest(3).empty());
}

TEST_F(HostLinkTest, HostMessagesReachAddMsg) {
  TestHost host;
  ASSERT_TRUE(host.listen());
  connectPlayer(host.port());
  ASSERT_TRUE(accept(host));

  // The last two messages carry a star inside brackets and a mix of quotes, backslashes and
  // script-like text, which must all reach add_msg unchanged as data.
  const std::vector<std::string> expected = {
      "DEST[0201]SRC[0781]MSG[ONE]PARAM[]*",
      "DEST[0201]SRC[0781]MSG[TWO]PARAM[]*",
      "DEST[0201]SRC[0781]MSG[SPLIT]PARAM[P1[long]]*",
      "DEST[0201]SRC[0781]MSG[STAR]PARAM[P1[a*b]]*",
      "DEST[0201]SRC[0781]MSG[QUOTES]PARAM[P1[\"x\" \\ \\\" ]] \")os.exit()--]]*",
  };
  // The third message is cut in the middle of its name, so only two complete messages exist until
  // the second send completes it.
  host.sendRaw(expected[0] + "\0"s + expected[1] + "\0"s + "DEST[0201]SRC[0781]MSG[SPL");
  ASSERT_TRUE(framesUntil([&] { return received().size() == 2; }));
  // A frame with no new bytes: the partial message must stay pending, neither delivered early nor
  // lost.
  frame();
  host.sendRaw("IT]PARAM[P1[long]]*\0"s + expected[3] + "\0"s + expected[4] + "\0"s);
  ASSERT_TRUE(framesUntil([&] { return received().size() == 5; }));
  EXPECT_EQ(received(), expected);
  // extract_value returns the parameter a*b, so a star that is not followed by a NUL does not end
  // a message.
  EXPECT_EQ(scriptHost().getText("extract_value(got[4], 'P1')"), "a*b");
}

TEST_F(HostLinkTest, ThePlayerSendsRequestsAndScriptMessagesFramedOnce) {
  TestHost host;
  ASSERT_TRUE(host.listen());
  connectPlayer(host.port());
  ASSERT_TRUE(accept(host));
  // accept() ran frames with an undefined mode (the stop request, once) and
  // an undefined phone state (nothing).
  EXPECT_EQ(hostReads(host, kStop.size()), kStop);

  frame("g_phoneCallState = 1");
  frame("g_hwrmode = 2");
  // Message A is set without a star and gains one; B already ends with a star and gains no second
  // one.
  frame("g_phoneCallState = 2 msg_toostrel = 'DEST[0781]SRC[0201]MSG[A]PARAM[]'");
  frame("g_phoneCallState = 0 msg_toostrel = 'DEST[0781]SRC[0201]MSG[B]PARAM[]*'");
  frame();
  // The host must read the requests and the two script messages in this order, each with exactly
  // one closing star.
  const std::string expected = kDial + kLetter + kDial + kHangUp + "DEST[0781]SRC[0201]MSG[A]PARAM[]*" +
                               "DEST[0781]SRC[0201]MSG[B]PARAM[]*";
  EXPECT_EQ(hostReads(host, expected.size()), expected);
  frame();
  // A frame in which no global changed sends nothing.
  EXPECT_EQ(host.readAvailable(), "") << "nothing more";
}

TEST_F(HostLinkTest, ThePlayerReconnectsAfterTheHostRestarts) {
  TestHost host;
  ASSERT_TRUE(host.listen());
  uint16_t port = host.port();
  connectPlayer(port);
  ASSERT_TRUE(accept(host));
  hostReads(host, kStop.size());

  // Closing both host sockets makes the player's connection fail, and the frames below wait until
  // it notices.
  host.stop();
  ASSERT_TRUE(framesUntil([] { return !hostLink().connected(); }));
  frame("msg_toostrel = 'LOST'");
  EXPECT_TRUE(logged("LOST")) << "a send without a host is dropped with a log line";

  TestHost restarted;
  // The restarted host reuses the same port, and the player's own retries reach it without another
  // connect call.
  ASSERT_TRUE(restarted.listen(port));
  ASSERT_TRUE(accept(restarted));
  frame("msg_toostrel = 'AGAIN'");
  // 6 bytes: the five letters of AGAIN plus the star the player appends.
  EXPECT_EQ(hostReads(restarted, 6), "AGAIN*");
  // The trailing NUL completes the message for the player's framer.
  restarted.sendRaw("BACK*\0"s);
  ASSERT_TRUE(framesUntil([&] { return !received().empty(); }));
  EXPECT_EQ(received(), std::vector<std::string>{"BACK*"});
}

TEST_F(HostLinkTest, AHostStartedAfterThePlayerIsReached) {
  uint16_t port;
  {
    // The probe closes at the end of the block, so the player first dials a port where nothing is
    // listening.
    TestHost probe;  // a port that is free now
    ASSERT_TRUE(probe.listen());
    port = probe.port();
  }
  connectPlayer(port);
  auto started = std::chrono::steady_clock::now();
  // Five frames against the unanswered port must take well under a second in total.
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1s) << "frames never wait for the host";
  EXPECT_FALSE(hostLink().connected());

  TestHost host;
  ASSERT_TRUE(host.listen(port));
  ASSERT_TRUE(accept(host));
  frame("msg_toostrel = 'HELLO'");
  EXPECT_EQ(hostReads(host, 6), "HELLO*");
}

TEST_F(HostLinkTest, AFloodIsReadABoundedShareAFrameAndNothingIsLost) {
  TestHost host;
  ASSERT_TRUE(host.listen());
  connectPlayer(host.port());
  ASSERT_TRUE(accept(host));
  // add_msg checks the order itself and counts each frame's bytes.
  scriptHost().run(
      "count, wrong, frame_bytes = 0, 0, 0 "
      "function add_msg(m) count = count + 1 frame_bytes = frame_bytes + #m "
      "if m ~= 'DEST[0201]SRC[0781]MSG[N]PARAM[P1[' .. count .. ']]*' then wrong = wrong + 1 end end");
  constexpr int kMessages = 40000;  // about 1.6 MB
  std::string flood;
  for (int i = 1; i <= kMessages; ++i) flood += "DEST[0201]SRC[0781]MSG[N]PARAM[P1[" + std::to_string(i) + "]]*\0"s;
  // The longest message is P1[40000]: 37 fixed characters plus 5 digits, counted with its star but
  // not its NUL, as #m counts it.
  const size_t longest = 42;

  std::string_view unsent = flood;
  int framesRun = 0;
  auto deadline = std::chrono::steady_clock::now() + 60s;
  while (scriptHost().getNumber("count") < kMessages && std::chrono::steady_clock::now() < deadline) {
    // Sending and reading alternate in one thread, so each pass hands the player only what the
    // socket just accepted.
    long sent = unsent.empty() ? 0 : host.client.sendSome(unsent);
    ASSERT_GE(sent, 0);
    unsent.remove_prefix(static_cast<size_t>(sent));
    receiveHostMessages();  // a frame's first step
    const int bytes = scriptHost().getNumber("frame_bytes");
    scriptHost().run("frame_bytes = 0");
    // A frame may deliver kReadBytesPerFrame bytes plus at most one message that straddles that
    // limit, hence the allowance of the longest message.
    ASSERT_LE(static_cast<size_t>(bytes), HostLink::kReadBytesPerFrame + longest) << "frame " << framesRun;
    ++framesRun;
  }
  EXPECT_EQ(scriptHost().getNumber("count"), kMessages);
  EXPECT_EQ(scriptHost().getNumber("wrong"), 0);
  // The flood's size divided by the per-frame limit is the fewest frames a bounded reader can
  // need.
  EXPECT_GE(framesRun, static_cast<int>(flood.size() / HostLink::kReadBytesPerFrame)) << "the flood took several frames";
}

TEST_F(HostLinkTest, AnInvalidPortIsLoggedAndNeverConnects) {
  // Port 0 must be refused with a log line, and no connection is ever made.
  connectPlayer(0);
  frame();
  EXPECT_FALSE(hostLink().connected());
  EXPECT_TRUE(logged("not a TCP port"));
}

}  // namespace
}  // namespace quib
