// Test support: a small HTTP/1.1 server on 127.0.0.1 with a port of the
// system's choosing. Every connection carries one request, answered by the
// test's handler and then closed; a response may also stall (before or
// after its headers) until the server stops, or leave out its length and
// close the connection to end the body.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace pl {

struct LoopbackRequest {
  std::string method;
  std::string target;
  std::string rawHeaders;  // the header lines as sent, without the request line
  std::string body;

  // The first header of that name (ignoring case), trimmed; empty when none.
  std::string Header(std::string_view name) const {
    size_t start = 0;
    while (start < rawHeaders.size()) {
      size_t end = rawHeaders.find("\r\n", start);
      if (end == std::string::npos) end = rawHeaders.size();
      const std::string_view line(rawHeaders.data() + start, end - start);
      start = end + 2;
      // The length test keeps line[name.size()] inside the line. The colon must follow the name
      // directly, so asking for "Content" does not match "Content-Length: 5".
      if (line.size() <= name.size() || line[name.size()] != ':') continue;
      bool same = true;
      for (size_t i = 0; i < name.size() && same; ++i) same = tolower(line[i]) == tolower(name[i]);
      if (!same) continue;
      std::string_view value = line.substr(name.size() + 1);
      while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
      return std::string(value);
    }
    return {};
  }
};

struct LoopbackResponse {
  // kStallBeforeHeaders sends nothing at all. kStallAfterHeaders announces the body's length but
  // never sends the body. With kNoLength only the closing of the connection tells the client where
  // the body ends.
  enum class Kind { kNormal, kStallBeforeHeaders, kStallAfterHeaders, kNoLength };
  int status = 200;
  std::string reason = "OK";
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  Kind kind = Kind::kNormal;
  // Above 0, the body goes out a tenth of this many bytes every 100 ms: a
  // slow but steady server.
  size_t bytesPerSecond = 0;
};

class LoopbackHttpServer {
 public:
  using Handler = std::function<LoopbackResponse(const LoopbackRequest&)>;

  explicit LoopbackHttpServer(Handler handler) : handler_(std::move(handler)) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, which makes bind pick a free one; getsockname then reads the chosen port
    // back into the same structure.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        pipe2(stopPipe_, O_CLOEXEC) != 0) {
      throw std::runtime_error("loopback server could not start");
    }
    port_ = ntohs(address.sin_port);
    // Started last: the thread uses the listener, the pipe and the members declared after
    // acceptor_, all of which are ready by now.
    acceptor_ = std::thread([this] { AcceptLoop(); });
  }

  ~LoopbackHttpServer() {
    // Closing the write end makes the read end report a hang-up to every poll, now and later, so
    // one close wakes all threads.
    close(stopPipe_[1]);
    // The acceptor goes first because it alone adds to connections_; after that the list can be
    // walked without the lock. The descriptors the threads poll are closed only once all of them
    // have ended, so a handler that never returns holds up the destructor.
    acceptor_.join();
    for (std::thread& t : connections_) t.join();
    close(stopPipe_[0]);
    close(listener_);
  }

  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  int port() const { return port_; }
  // "127.0.0.1:port" followed by the path.
  std::string HostAndPath(std::string_view path) const {
    return "127.0.0.1:" + std::to_string(port_) + std::string(path);
  }
  std::string Url(std::string_view path) const { return "http://" + HostAndPath(path); }

  std::vector<LoopbackRequest> Requests() const {
    // Gives a copy, since connection threads may still be adding. A request is recorded before its
    // handler runs, so a client that has its answer will find its request here.
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }

 private:
  // Waits until the socket is ready or the server stops; false on stop.
  bool WaitFor(int fd, short events) const {
    pollfd fds[2] = {{fd, events, 0}, {stopPipe_[0], POLLIN, 0}};
    for (;;) {
      if (poll(fds, 2, -1) < 0) return false;
      // The stop is looked at first and wins over a ready socket. A failed poll is answered like a
      // stop.
      if (fds[1].revents) return false;
      if (fds[0].revents) return true;
    }
  }

  // Waits that long unless the server stops first; true when it stopped.
  bool Paused(int milliseconds) const {
    pollfd stop{stopPipe_[0], POLLIN, 0};
    // poll gives 0 only when the time ran out; the pipe's hang-up, or a failure, gives another
    // value.
    return poll(&stop, 1, milliseconds) != 0;
  }

  void AcceptLoop() {
    while (WaitFor(listener_, POLLIN)) {
      const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      std::lock_guard<std::mutex> lock(mutex_);
      // The lock covers the list, which the new thread does not touch. Serve returns early in
      // several places, so the socket is closed here, once for all of them.
      connections_.emplace_back([this, client] {
        Serve(client);
        close(client);
      });
    }
  }

  bool ReadRequest(int fd, LoopbackRequest& request) const {
    std::string data;
    char buffer[4096];
    size_t headerEnd;
    // The whole text is searched after each read, so a blank line split between two reads is still
    // found.
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
      if (!WaitFor(fd, POLLIN)) return false;
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return false;
      data.append(buffer, n);
    }
    const size_t lineEnd = data.find("\r\n");
    const std::string line = data.substr(0, lineEnd);
    const size_t space1 = line.find(' ');
    const size_t space2 = line.find(' ', space1 + 1);
    request.method = line.substr(0, space1);
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, which gives two characters from index 4:
    // "/a".
    request.target = line.substr(space1 + 1, space2 - space1 - 1);
    // Counted from two past lineEnd, this reaches headerEnd + 2 and so keeps the last header's own
    // line end. Without headers lineEnd equals headerEnd and the text is empty.
    request.rawHeaders = data.substr(lineEnd + 2, headerEnd - lineEnd);
    // The reads above may already have taken part of the body. With a Content-Length of 10 and 4
    // bytes here, the loop below waits for the other 6.
    request.body = data.substr(headerEnd + 4);
    const std::string lengthText = request.Header("Content-Length");
    const size_t length = lengthText.empty() ? 0 : std::stoul(lengthText);
    while (request.body.size() < length) {
      if (!WaitFor(fd, POLLIN)) return false;
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return false;
      request.body.append(buffer, n);
    }
    return true;
  }

  bool SendAll(int fd, std::string_view data) const {
    while (!data.empty()) {
      if (!WaitFor(fd, POLLOUT)) return false;
      // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client that has
      // hung up into an error instead of a SIGPIPE that would end the test process.
      const ssize_t n = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      data.remove_prefix(n);
    }
    return true;
  }

  void Serve(int fd) {
    LoopbackRequest request;
    if (!ReadRequest(fd, request)) return;
    {
      // The lock is let go before the handler runs, so a slow handler does not hold up other
      // connections and a handler may itself call Requests().
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(request);
    }
    const LoopbackResponse response = handler_(request);
    if (response.kind == LoopbackResponse::Kind::kStallBeforeHeaders) {
      // Nothing is ever written to the pipe, so this wait lasts until the destructor closes the
      // other end.
      WaitFor(stopPipe_[0], POLLIN);
      return;
    }
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + response.reason + "\r\n";
    for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
    if (response.kind != LoopbackResponse::Kind::kNoLength) {
      head += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    }
    head += "Connection: close\r\n\r\n";
    if (!SendAll(fd, head)) return;
    if (response.kind == LoopbackResponse::Kind::kStallAfterHeaders) {
      WaitFor(stopPipe_[0], POLLIN);
      return;
    }
    if (response.bytesPerSecond > 0) {
      // 50000 bytes a second go out as 5000 every 100 ms. The minimum of 1 keeps the loop moving
      // for rates below 10.
      const size_t slice = std::max<size_t>(response.bytesPerSecond / 10, 1);
      for (size_t sent = 0; sent < response.body.size(); sent += slice) {
        // The first slice goes out without a wait; a stop during a later wait drops the rest of
        // the body.
        if (sent > 0 && Paused(100)) return;
        if (!SendAll(fd, std::string_view(response.body).substr(sent, slice))) return;
      }
    } else {
      SendAll(fd, response.body);
    }
    // Tells the client that no more bytes follow, which for kNoLength marks the end of the body.
    shutdown(fd, SHUT_WR);
  }

  // Called on the connection threads, possibly on several at once, so state a test shares with it
  // needs its own lock.
  Handler handler_;
  int listener_ = -1;
  // Carries no data: the closing of its write end is the stop signal.
  int stopPipe_[2] = {-1, -1};
  int port_ = 0;
  std::thread acceptor_;
  // Guards connections_ and requests_; mutable so that the const Requests() can lock it.
  mutable std::mutex mutex_;
  std::vector<std::thread> connections_;
  std::vector<LoopbackRequest> requests_;
};

}  // namespace pl
