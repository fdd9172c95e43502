/*
 * Non-blocking IPv4 TCP on the loopback address only. TcpListener binds and listens, on a port the
 * system picks when given 0, and accept hands out TcpConnection objects already open;
 * TcpConnection can also connect out, starting in a connecting state that poll() turns into open
 * or closed. Every hard error closes the socket, so the status alone records whether the
 * descriptor is usable, and sendSome and receiveSome return 0 for "try again" and -1 once closed.
 */
#include "platform/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace quib {

namespace {

bool makeNonBlocking(int fd) {
  int flags = ::fcntl(fd, F_GETFL, 0);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

sockaddr_in loopbackAddress(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Retries when a signal interrupts poll. A timeout of 0 checks without waiting and a negative one
// waits with no limit. True when any event is reported, which includes errors and hang-ups.
bool waitFor(int fd, short events, int timeoutMs) {
  pollfd entry{fd, events, 0};
  int ready;
  do {
    ready = ::poll(&entry, 1, timeoutMs);
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

// EINTR also counts as "try again".
bool wouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

}  // namespace

TcpConnection::~TcpConnection() { close(); }

TcpConnection::TcpConnection(TcpConnection&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), status_(std::exchange(other.status_, Status::kClosed)) {}

TcpConnection& TcpConnection::operator=(TcpConnection&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    status_ = std::exchange(other.status_, Status::kClosed);
  }
  return *this;
}

void TcpConnection::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  status_ = Status::kClosed;
}

bool TcpConnection::connectLoopback(uint16_t port) {
  close();
  fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd_ < 0) return false;
  if (!makeNonBlocking(fd_)) {
    close();
    return false;
  }
  sockaddr_in address = loopbackAddress(port);
  // A loopback connect can complete at once; otherwise it goes on in the background until poll
  // sees it finish.
  if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    status_ = Status::kOpen;
    return true;
  }
  // In either case the connect continues after the call, so the connection is left for poll() to
  // resolve.
  if (errno == EINPROGRESS || errno == EINTR) {
    status_ = Status::kConnecting;
    return true;
  }
  close();
  return false;
}

TcpConnection::Status TcpConnection::poll() {
  if (status_ != Status::kConnecting) return status_;
  // A zero timeout: stays connecting until the socket turns writable.
  if (!waitFor(fd_, POLLOUT, 0)) return status_;
  int error = 0;
  socklen_t length = sizeof error;
  // SO_ERROR holds the outcome of the background connect. Any non-zero value, such as ECONNREFUSED
  // when nobody listens, closes the connection.
  if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
    close();
  } else {
    status_ = Status::kOpen;
  }
  return status_;
}

long TcpConnection::sendSome(std::string_view bytes) {
  if (status_ != Status::kOpen) return -1;
  if (bytes.empty()) return 0;
  // MSG_NOSIGNAL makes a closed peer give an error instead of raising SIGPIPE. send may take fewer
  // bytes than offered, and the count returned tells the caller where to resume.
  ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  if (sent >= 0) return static_cast<long>(sent);
  if (wouldBlock(errno)) return 0;
  close();
  return -1;
}

long TcpConnection::receiveSome(char* buffer, size_t capacity) {
  if (status_ != Status::kOpen) return -1;
  ssize_t received = ::recv(fd_, buffer, capacity, 0);
  if (received > 0) return static_cast<long>(received);
  if (received < 0 && wouldBlock(errno)) return 0;
  close();  // 0: the peer closed; < 0: the connection broke
  return -1;
}

bool TcpConnection::waitReadable(int timeoutMs) {
  return status_ == Status::kOpen && waitFor(fd_, POLLIN, timeoutMs);
}

TcpListener::~TcpListener() { close(); }

void TcpListener::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  port_ = 0;
}

bool TcpListener::listenLoopback(uint16_t port) {
  close();
  fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd_ < 0) return false;
  // SO_REUSEADDR lets the port be bound again soon after an earlier listener closed; its result is
  // not checked.
  int reuse = 1;
  ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in address = loopbackAddress(port);
  // getsockname below reads back the bound address, so listenLoopback(0) leaves the system-chosen
  // port in port_. The backlog is 4.
  socklen_t length = sizeof address;
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd_, 4) != 0 ||
      ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close();
    return false;
  }
  port_ = ntohs(address.sin_port);
  return true;
}

TcpConnection TcpListener::accept(int timeoutMs) {
  // An empty, closed connection on timeout or on any error.
  if (fd_ < 0 || !waitFor(fd_, POLLIN, timeoutMs)) return {};
  int client = ::accept(fd_, nullptr, nullptr);
  if (client < 0) return {};
  if (!makeNonBlocking(client)) {
    ::close(client);
    return {};
  }
  // Accepted sockets are made non-blocking as well, like those from connectLoopback.
  return TcpConnection(client, TcpConnection::Status::kOpen);
}

}  // namespace quib
