// A small HTTP stand-in of an identity service for tests: it listens on the
// loopback address, answers each connection with one fixed answer and keeps
// the head and the body of the last request it received. No network beyond the loopback.
// An authentication body is read back as JSON (RFC 8259) by the stand-in
// itself: its members and their strings, field by field.
#ifndef VTDM_TESTS_SUPPORT_HTTP_STAND_IN_H
#define VTDM_TESTS_SUPPORT_HTTP_STAND_IN_H

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <json-c/json.h>
#include <map>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vtdm_test {

// A TCP socket listening on a port of its own on loopback; its port in *port.
inline int ListenOnLoopback(int backlog, unsigned short* port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  *port = ntohs(a.sin_port);
  listen(fd, backlog);
  return fd;
}

// Answers each connection with one fixed HTTP answer and keeps the request
// bodies it received.
class IdentityStandIn {
 public:
  explicit IdentityStandIn(std::string answer) : answer_(std::move(answer)) {
    fd_ = ListenOnLoopback(4, &port_);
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
  unsigned short port_ = 0;
  std::atomic<int> requests_{0};
  std::string body_;
  std::string head_;
  std::thread thread_;
};

// A listener on the loopback address that accepts every connection, counts
// it, reads what comes and never answers: an identity service that has
// stopped answering. The connections stay open until it is destroyed.
class SilentStandIn {
 public:
  SilentStandIn() {
    fd_ = ListenOnLoopback(64, &port_);
    thread_ = std::thread([this] { Serve(); });
  }
  ~SilentStandIn() {
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
  }
  std::string Url(const std::string& path = "/v2.0/tokens") const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // Connections accepted so far.
  int connections() const { return connections_; }

 private:
  void Serve() {
    std::vector<int> open;
    for (int c; (c = accept(fd_, nullptr, nullptr)) >= 0;) {
      ++connections_;
      open.push_back(c);
      char buf[4096];
      while (recv(c, buf, sizeof buf, MSG_DONTWAIT) > 0) {
      }
    }
    for (int c : open) close(c);
  }
  int fd_ = -1;
  unsigned short port_ = 0;
  std::atomic<int> connections_{0};
  std::thread thread_;
};

// What an authentication request's body says, read as the identity service
// reads it: {"auth": {"passwordCredentials": {"username", "password"},
// "tenantName"}}, every value a string and no other member. `fault` names
// the first thing that is not so (empty when the body is well formed).
struct PasswordRequest {
  std::string fault;
  std::string username, password, tenantName;
};

namespace http_stand_in_detail {

// The first byte below 0x20 written as it is inside a JSON string (where
// RFC 8259 requires an escape); npos when there is none.
inline size_t RawControlInString(const std::string& text) {
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (!inString) {
      inString = c == '"';
    } else if (c == '\\') {
      ++i;
    } else if (c == '"') {
      inString = false;
    } else if (c < 0x20) {
      return i;
    }
  }
  return std::string::npos;
}

// The object's members, each a string, exactly the names given; empty
// text in *fault otherwise.
inline std::map<std::string, json_object*> Members(json_object* o, const std::vector<std::string>& names,
                                                   const std::string& where, std::string* fault) {
  std::map<std::string, json_object*> out;
  if (!fault->empty()) return out;
  if (o == nullptr || !json_object_is_type(o, json_type_object)) {
    *fault = where + " is not an object";
    return out;
  }
  json_object_object_foreach(o, key, value) {
    if (std::find(names.begin(), names.end(), key) == names.end()) {
      *fault = where + " has the member " + key;
      return out;
    }
    out[key] = value;
  }
  for (const std::string& n : names)
    if (out.count(n) == 0) *fault = where + " lacks " + n;
  return out;
}

inline std::string Text(json_object* o, const std::string& where, std::string* fault) {
  if (!fault->empty()) return "";
  if (!json_object_is_type(o, json_type_string)) {
    *fault = where + " is not a string";
    return "";
  }
  return std::string(json_object_get_string(o), static_cast<size_t>(json_object_get_string_len(o)));
}

}  // namespace http_stand_in_detail

inline PasswordRequest ParsePasswordRequest(const std::string& body) {
  namespace d = http_stand_in_detail;
  PasswordRequest r;
  const size_t raw = d::RawControlInString(body);
  if (raw != std::string::npos) {
    r.fault = "an unescaped control character at byte " + std::to_string(raw);
    return r;
  }
  json_tokener* tok = json_tokener_new();
  json_tokener_set_flags(tok, JSON_TOKENER_STRICT);
  json_object* doc = json_tokener_parse_ex(tok, body.c_str(), static_cast<int>(body.size()));
  const bool whole = json_tokener_get_error(tok) == json_tokener_success &&
                     static_cast<size_t>(json_tokener_get_parse_end(tok)) == body.size();
  json_tokener_free(tok);
  if (doc == nullptr || !whole) {
    r.fault = "not one JSON document";
    json_object_put(doc);
    return r;
  }
  auto top = d::Members(doc, {"auth"}, "the body", &r.fault);
  auto auth = d::Members(top["auth"], {"passwordCredentials", "tenantName"}, "auth", &r.fault);
  auto creds = d::Members(auth["passwordCredentials"], {"username", "password"}, "passwordCredentials", &r.fault);
  r.username = d::Text(creds["username"], "username", &r.fault);
  r.password = d::Text(creds["password"], "password", &r.fault);
  r.tenantName = d::Text(auth["tenantName"], "tenantName", &r.fault);
  json_object_put(doc);
  return r;
}

inline std::string HttpAnswer(const std::string& status, const std::string& body, const std::string& extra = "") {
  return "HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n" + extra + "\r\n" + body;
}

}  // namespace vtdm_test

#endif
