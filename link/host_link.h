// The link to the host application: one loopback TCP connection on which
// the player sends the scripts' messages and requests, each ended by "*",
// and receives messages ended by "*" and a NUL byte. Nothing here blocks a
// frame: the socket is non-blocking, and a host that is not there yet, or
// goes away, is tried again from the frame loop at most once per interval.
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "link/message_framer.h"
#include "platform/socket.h"
#include "script/script_globals.h"

namespace quib {

class HostLink : public HostRequests {
 public:
  static constexpr int kDefaultPort = 4050;
  static constexpr size_t kMaxOutgoing = 1 << 20;
  // A frame's share of the host's bytes: under a flood the frame rate holds,
  // and what a frame leaves waits in the socket for the next one, so no
  // message is lost. Reads come in pieces, and a frame stops early once its
  // time share is spent.
  static constexpr size_t kReadBytesPerFrame = 64 * 1024;
  static constexpr size_t kReadPiece = 16 * 1024;
  static constexpr std::chrono::milliseconds kReadTimePerFrame{4};

  using Clock = std::chrono::steady_clock;
  using Deliver = std::function<void(std::string_view message)>;

  HostLink();

  void setPort(int port) { port_ = port; }
  int port() const { return port_; }

  // Starts connecting to 127.0.0.1 at the port; from then on the link keeps
  // trying to be connected.
  void connect();
  bool connected() const { return socket_.status() == TcpConnection::Status::kOpen; }

  // Appends "*" unless the text already ends with it and sends it. Texts
  // sent while a connection is being made wait for it; with no connection
  // at all they are dropped with a log line.
  void send(std::string_view text) override;
  void requestHandwriting(int mode) override;
  void requestPhone(int state) override;  // states other than 1 and 2 send nothing

  // Once per frame: completes or retries the connection, sends what is
  // waiting, reads what the host has sent (at most kReadBytesPerFrame) and
  // hands each complete message to deliver.
  void receiveMessages(const Deliver& deliver);

  void setRetryInterval(std::chrono::milliseconds interval) { retryInterval_ = interval; }

  void reset();

 private:
  void keepConnected();
  void startAttempt();
  void flush();
  void connectionLost(const char* why);

  int port_ = kDefaultPort;
  bool wanted_ = false;
  bool reportedDown_ = false;
  TcpConnection socket_;
  MessageFramer framer_;
  std::string outgoing_;
  std::unique_ptr<char[]> receiveBuffer_;
  Clock::time_point lastAttempt_{};
  std::chrono::milliseconds retryInterval_{1000};
};

// The process-wide link.
HostLink& hostLink();

// The host's messages go to the scripts' add_msg; the first thing each
// document frame does, so the frame script sees them.
void receiveHostMessages();

}  // namespace quib
