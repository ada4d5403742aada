// The loopback conferencing server of the tests (ambrel_test_server.py),
// started on a free port, plain or TLS with a self-signed certificate made
// for the run, recording every request and answering from the replies the
// test scripts. Stopped and removed with the object.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/verir/test_process.h"

namespace ambrel_testing {

// One scripted answer. The constructor is not explicit, so a std::string body alone can stand for
// a Reply with status 200, no extra headers and no interim line.
struct Reply {
  Reply(std::string body, int status = 200, std::vector<std::pair<std::string, std::string>> headers = {},
        bool interim = false)
      : body(std::move(body)), status(status), headers(std::move(headers)), interim(interim) {}

  std::string body;
  int status;
  std::vector<std::pair<std::string, std::string>> headers;
  // "HTTP/1.1 100 Continue" goes first.
  bool interim;
};

// One recorded request as Requests() reads it back; a field whose line is not in the server's file
// stays empty.
struct Request {
  std::string path;
  std::string query;
  std::string cookie;
};

// A reply document: "results" holding a status of code and what follows.
inline std::string Results(const std::string& code, const std::string& inner = "") {
  // Both arguments go in unescaped, so inner can carry whole elements, while code must not hold a
  // quote or another XML special character.
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><results><status code=\"" + code + "\"/>" + inner + "</results>";
}

class AmbrelTestServer {
 public:
  explicit AmbrelTestServer(bool tls = false) : folder_("ql-ambrel"), tls_(tls) {
    // The certificate comes first because Start() hands its file names to the server on the
    // command line.
    if (tls_) MakeCertificate();
    Start();
  }
  // This body runs before the members are destroyed, so the server is stopped while its folder
  // still exists.
  ~AmbrelTestServer() { QVVerIR::testing::Stop(pid_); }
  AmbrelTestServer(const AmbrelTestServer&) = delete;
  AmbrelTestServer& operator=(const AmbrelTestServer&) = delete;

  std::string address(const std::string& path = "/") const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
  }
  const std::filesystem::path& folder() const { return folder_.path(); }

  // Replaces the whole script: by "action" or "action sco-id", replies in
  // order, the last repeating.
  void Script(const std::map<std::string, std::vector<Reply>>& script) {
    // The script is written under a temporary name and renamed at the end, so a server opening
    // replies.json gets the old script or the new one, not half of one.
    std::ofstream out(folder_.path() / "replies.tmp");
    out << "{";
    bool firstKey = true;
    for (const auto& [key, replies] : script) {
      out << (firstKey ? "" : ",") << Json(key) << ":[";
      firstKey = false;
      for (size_t i = 0; i < replies.size(); ++i) {
        const Reply& reply = replies[i];
        out << (i ? "," : "") << "{\"status\":" << reply.status << ",\"body\":" << Json(reply.body)
            << ",\"interim\":" << (reply.interim ? "true" : "false") << ",\"headers\":[";
        for (size_t h = 0; h < reply.headers.size(); ++h)
          out << (h ? "," : "") << "[" << Json(reply.headers[h].first) << "," << Json(reply.headers[h].second) << "]";
        out << "]}";
      }
      out << "]";
    }
    out << "}";
    // Closing flushes the buffered text; a rename before that could publish a file cut short.
    out.close();
    std::filesystem::rename(folder_.path() / "replies.tmp", folder_.path() / "replies.json");
  }

  std::vector<Request> Requests() const {
    std::vector<Request> requests;
    for (int n = 0;; ++n) {
      std::ifstream in(folder_.path() / ("request-" + std::to_string(n) + ".txt"));
      // The first number without a file ends the list, so the files must be numbered from 0
      // without gaps.
      if (!in) break;
      Request request;
      std::string line;
      while (std::getline(in, line)) {
        if (line.rfind("path ", 0) == 0) request.path = line.substr(5);
        if (line.rfind("query ", 0) == 0) request.query = line.substr(6);
        if (line.rfind("cookie ", 0) == 0) request.cookie = line.substr(7);
      }
      requests.push_back(request);
    }
    return requests;
  }

  // The "action" of every request so far, in order.
  std::vector<std::string> Actions() const {
    std::vector<std::string> actions;
    for (const Request& request : Requests()) {
      // The added & lets action match as the first parameter too, but not as the tail of a longer
      // name. It also shifts positions by one, so at is where action= starts in the query itself,
      // and 7 skips that word: for a=1&action=login, at is 4 and login is left.
      const size_t at = ("&" + request.query).find("&action=");
      std::string action = at == std::string::npos ? "" : request.query.substr(at + 7);
      // A request without the parameter adds an empty string, so the indexes match those of
      // Requests().
      actions.push_back(action.substr(0, action.find('&')));
    }
    return actions;
  }

 private:
  static std::string Json(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
      if (c == '"' || c == '\\') out += '\\';
      if (c == '\n') {
        out += "\\n";
        continue;
      }
      out += c;
    }
    return out + "\"";
  }

  void MakeCertificate() {
    const std::filesystem::path dir = folder_.path();
    // The IP is listed as a subject alternative name because address() uses the bare IP, and
    // -nodes leaves the key without a passphrase, so the server can load it unattended.
    if (!QVVerIR::testing::RunProgram(
            {"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
             "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
             (dir / "key.pem").string(), "-out", (dir / "cert.pem").string()},
            (dir / "openssl.log").string()))
      throw std::runtime_error("cannot make a test certificate");
  }

  void Start() {
    const std::filesystem::path dir = folder_.path();
    port_ = QVVerIR::testing::FreeLoopbackPort();
    std::vector<std::string> args = {
        "/usr/bin/python3", QVVerIR::testing::SourceFile("media/conferencing/testing/ambrel_test_server.py"),
        "--port",           std::to_string(port_),
        "--folder",         dir.string()};
    if (tls_) args.insert(args.end(), {"--cert", (dir / "cert.pem").string(), "--key", (dir / "key.pem").string()});
    pid_ = QVVerIR::testing::Spawn(args, (dir / "server.log").string());
    // Waiting here lets a test connect as soon as the constructor returns; on failure the server's
    // own log goes into the exception.
    if (pid_ <= 0 || !QVVerIR::testing::WaitForListener(port_, pid_))
      throw std::runtime_error("the conferencing test server did not start: " +
                               QVVerIR::testing::ReadWhole(dir / "server.log"));
  }

  QVVerIR::testing::TempFolder folder_;
  bool tls_;
  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace ambrel_testing
