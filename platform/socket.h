// A thin wrapper over POSIX TCP sockets on the loopback interface: a
// non-blocking client connection and a listener (the tests' stand-in host).
// Nothing here ever waits unless a timeout is passed explicitly.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quib {

class TcpConnection {
 public:
  enum class Status { kClosed, kConnecting, kOpen };

  TcpConnection() = default;
  ~TcpConnection();
  TcpConnection(TcpConnection&& other) noexcept;
  TcpConnection& operator=(TcpConnection&& other) noexcept;
  TcpConnection(const TcpConnection&) = delete;
  TcpConnection& operator=(const TcpConnection&) = delete;

  // Closes any previous socket and starts a non-blocking connection to
  // 127.0.0.1:port. False when the attempt failed at once (status closed).
  bool connectLoopback(uint16_t port);

  // Completes a pending connection without waiting: kConnecting becomes
  // kOpen or kClosed once the outcome is known.
  Status poll();
  Status status() const { return status_; }

  // Sends what the socket takes now: the byte count (possibly fewer than
  // asked, 0 when it would block), or -1 when the connection is broken, in
  // which case the socket is closed. Never raises SIGPIPE.
  long sendSome(std::string_view bytes);

  // Reads what is waiting: the byte count, 0 when nothing is waiting, or -1
  // when the peer closed the connection or it broke (the socket is closed).
  long receiveSome(char* buffer, size_t capacity);

  // Waits at most timeoutMs for incoming data or the peer closing (tests).
  bool waitReadable(int timeoutMs);

  void close();

 private:
  friend class TcpListener;
  TcpConnection(int fd, Status status) : fd_(fd), status_(status) {}

  int fd_ = -1;
  Status status_ = Status::kClosed;
};

class TcpListener {
 public:
  TcpListener() = default;
  ~TcpListener();
  TcpListener(const TcpListener&) = delete;
  TcpListener& operator=(const TcpListener&) = delete;

  // Listens on 127.0.0.1:port (0 picks a free port); the address may be
  // reused at once after an earlier listener on it closed.
  bool listenLoopback(uint16_t port = 0);
  uint16_t port() const { return port_; }

  // Waits at most timeoutMs for a client; the connection is open and
  // non-blocking, or closed when none came.
  TcpConnection accept(int timeoutMs);

  void close();

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

}  // namespace quib
