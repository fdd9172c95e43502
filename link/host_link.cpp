/*
 * Runs the non-blocking host connection from the frame loop. connect arms the link. Each frame,
 * receiveMessages lets keepConnected retry a closed socket no sooner than retryInterval_, flushes
 * the outgoing_ queue, then reads within byte and time budgets into framer_, which delivers whole
 * messages. Every failure goes through connectionLost. reportedDown_ makes each outage log once
 * and its recovery log once.
 */
#include "link/host_link.h"

#include <algorithm>
#include <string>

#include "engine/log.h"
#include "link/request_texts.h"

namespace quib {

// The receive buffer is allocated once at kReadPiece bytes and reused for every read.
HostLink::HostLink() : receiveBuffer_(std::make_unique<char[]>(kReadPiece)) {}

HostLink& hostLink() {
  static HostLink link;
  return link;
}

void receiveHostMessages() { hostLink().receiveMessages(deliverMessage); }

// With wanted_ false, keepConnected does nothing until connect is called again.
void HostLink::reset() {
  socket_.close();
  framer_.clear();
  outgoing_.clear();
  port_ = kDefaultPort;
  wanted_ = false;
  reportedDown_ = false;
  lastAttempt_ = {};
  retryInterval_ = std::chrono::milliseconds(1000);
}

void HostLink::connect() {
  socket_.close();
  framer_.clear();
  outgoing_.clear();
  reportedDown_ = false;
  // A port outside 1..65535 stops all retrying, unlike a refused connection, which keeps being
  // retried.
  wanted_ = port_ > 0 && port_ <= 65535;
  if (!wanted_) {
    log("host link: %d is not a TCP port; no connection", port_);
    return;
  }
  startAttempt();
}

void HostLink::startAttempt() {
  // The attempt is stamped before connecting, so the retry interval counts from when the attempt
  // started.
  lastAttempt_ = Clock::now();
  socket_.connectLoopback(static_cast<uint16_t>(port_));
  socket_.poll();
}

void HostLink::keepConnected() {
  if (!wanted_) return;
  TcpConnection::Status before = socket_.status();
  // Only a closed socket is retried, and only once the interval has passed. An attempt still in
  // progress is just polled.
  if (before == TcpConnection::Status::kClosed && Clock::now() - lastAttempt_ >= retryInterval_)
    startAttempt();
  TcpConnection::Status now = socket_.poll();
  // Recovery is logged only after an outage was reported, so the first successful connection makes
  // no log line.
  if (now == TcpConnection::Status::kOpen && reportedDown_) {
    log("host link: connected to port %d", port_);
    reportedDown_ = false;
  }
  if (now == TcpConnection::Status::kClosed) connectionLost("no host is listening");
}

void HostLink::connectionLost(const char* why) {
  socket_.close();
  framer_.clear();
  // Queued text is not kept for the next connection; it is logged and dropped.
  if (!outgoing_.empty()) {
    log("host link: not sent: %s", outgoing_.c_str());
    outgoing_.clear();
  }
  if (!reportedDown_) log("host link: port %d: %s; trying again", port_, why);
  reportedDown_ = true;
}

void HostLink::send(std::string_view text) {
  std::string framed(text);
  // For example, "abc" is sent as "abc*", while "abc*" is sent unchanged.
  if (framed.empty() || framed.back() != '*') framed += '*';
  if (socket_.status() == TcpConnection::Status::kClosed) {
    log("host link: not connected; dropped %s", framed.c_str());
    return;
  }
  // A message that does not fit is dropped whole, never in part, so outgoing_ stays within
  // kMaxOutgoing bytes.
  if (outgoing_.size() + framed.size() > kMaxOutgoing) {
    log("host link: the host is not reading; dropped %s", framed.c_str());
    return;
  }
  outgoing_ += framed;
  flush();
}

void HostLink::flush() {
  // While the connection is still being made, the text stays queued.
  if (socket_.poll() != TcpConnection::Status::kOpen) return;
  // A partial send keeps the rest for the next frame, so the host never
  // sees half a message followed by the next one.
  while (!outgoing_.empty()) {
    long sent = socket_.sendSome(outgoing_);
    if (sent < 0) {
      connectionLost("the connection broke");
      return;
    }
    // Nothing could be sent right now; the rest waits for a later flush.
    if (sent == 0) return;
    outgoing_.erase(0, static_cast<size_t>(sent));
  }
}

void HostLink::requestHandwriting(int mode) { send(handwritingRequest(mode)); }

void HostLink::requestPhone(int state) {
  std::string_view request = phoneRequest(state);
  if (!request.empty()) send(request);
}

void HostLink::receiveMessages(const Deliver& deliver) {
  keepConnected();
  if (!connected()) return;
  // Text queued while connecting goes out before reading starts.
  flush();
  const Clock::time_point start = Clock::now();
  size_t read = 0;
  while (read < kReadBytesPerFrame && connected() && Clock::now() - start < kReadTimePerFrame) {
    // Each read is capped at what remains of the frame's byte budget. For example, after 60 KiB
    // have been read, the next read asks for at most 4 KiB.
    long received = socket_.receiveSome(receiveBuffer_.get(), std::min(kReadPiece, kReadBytesPerFrame - read));
    if (received < 0) {
      connectionLost("the host closed the connection");
      return;
    }
    // Nothing is waiting on the socket now, so the frame's reading ends.
    if (received == 0) return;
    read += static_cast<size_t>(received);
    framer_.feed({receiveBuffer_.get(), static_cast<size_t>(received)}, deliver);
  }
}

}  // namespace quib
