// A small HTTP stand-in of an identity service for tests: it listens on the
// loopback address, answers each connection with one fixed answer and keeps
// the head and the body of the last request it received. No network beyond the loopback.
#ifndef VTDM_TESTS_SUPPORT_HTTP_STAND_IN_H
#define VTDM_TESTS_SUPPORT_HTTP_STAND_IN_H

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace vtdm_test {

// Answers each connection with one fixed HTTP answer and keeps the request
// bodies it received.
class IdentityStandIn {
 public:
  explicit IdentityStandIn(std::string answer) : answer_(std::move(answer)) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
    port_ = ntohs(a.sin_port);
    listen(fd_, 4);
    thread_ = std::thread([this] { Serve(); });
  }
  ~IdentityStandIn() {
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
  }
  std::string Url(const std::string& path = "/v2.0/tokens") const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  int requests() const { return requests_; }
  const std::string& body() const { return body_; }
  // The request line and header lines of the last request.
  const std::string& head() const { return head_; }

 private:
  void Serve() {
    for (int c; (c = accept(fd_, nullptr, nullptr)) >= 0;) {
      std::string in;
      char buf[4096];
      size_t want = std::string::npos;
      for (ssize_t r; (want == std::string::npos || in.size() < want) && (r = read(c, buf, sizeof buf)) > 0;) {
        in.append(buf, static_cast<size_t>(r));
        const size_t end = in.find("\r\n\r\n");
        if (end != std::string::npos && want == std::string::npos) {
          const size_t cl = in.find("Content-Length: ");
          want = end + 4 + (cl != std::string::npos && cl < end ? std::stoul(in.substr(cl + 16)) : 0);
        }
      }
      const size_t end = in.find("\r\n\r\n");
      head_ = in.substr(0, end);
      body_ = end == std::string::npos ? "" : in.substr(end + 4);
      ++requests_;
      for (size_t at = 0; at < answer_.size();) {
        const ssize_t w = send(c, answer_.data() + at, answer_.size() - at, MSG_NOSIGNAL);
        if (w <= 0) break;
        at += static_cast<size_t>(w);
      }
      close(c);
    }
  }
  std::string answer_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<int> requests_{0};
  std::string body_;
  std::string head_;
  std::thread thread_;
};

inline std::string HttpAnswer(const std::string& status, const std::string& body, const std::string& extra = "") {
  return "HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n" + extra + "\r\n" + body;
}

}  // namespace vtdm_test

#endif
