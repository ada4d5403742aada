// The loopback SOAP service of the tests (soap_test_server.py): the
// notification service and the connection-key manager, started on a free
// port, plain or TLS with a certificate made for the run, recording every
// request and answering from a script of replies or the key manager's
// state.
// Stopped and removed with the object.
#pragma once

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/net/verir/test_process.h"

namespace notification_testing {

struct RecordedRequest {
  std::string path;
  std::string action;
  std::string authorization;
  std::string contentType;
  // "/{ns}local/{ns}local=text" and "...@attribute=value" lines of the
  // body's tree, names resolved.
  std::vector<std::string> tree;
};

struct ScriptedReply {
  int status = 200;  // 0: the operation's empty response
  std::string body;  // "{op}" stands for the operation
};

class LoopbackSoapService {
 public:
  explicit LoopbackSoapService(std::string serviceNamespace, bool tls = false)
      : folder_("ql-soap"), namespace_(std::move(serviceNamespace)), tls_(tls) {
    if (tls_) MakeCertificate();
    Start();
  }
  ~LoopbackSoapService() { Stop(); }
  LoopbackSoapService(const LoopbackSoapService&) = delete;
  LoopbackSoapService& operator=(const LoopbackSoapService&) = delete;

  // The endpoint, with the path given.
  std::string address(const std::string& path = "/notify") const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
  }
  // The certificate's SHA-256, lower-case hexadecimal.
  std::string fingerprint() const { return fingerprint_; }

  // The replies to the next requests, in order; the requests after them
  // get their empty responses.
  void Script(const std::vector<ScriptedReply>& replies) {
    std::vector<ScriptedReply> all(Requests().size(), ScriptedReply{0, ""});
    all.insert(all.end(), replies.begin(), replies.end());
    std::ofstream out(folder_.path() / "replies.json");
    out << "[";
    for (size_t i = 0; i < all.size(); ++i)
      out << (i ? "," : "") << "{\"status\":" << all[i].status << ",\"body\":\"" << Json(all[i].body) << "\"}";
    out << "]";
  }

  // Answers the connection-key manager's calls from this state (see
  // soap_test_ckm.py) where no reply is scripted.
  void ServeKeyManager(const std::string& stateJson) { std::ofstream(folder_.path() / "ckm.json") << stateJson; }
  // The key manager's state as its last call left it.
  std::string KeyManagerState() const { return QVVerIR::testing::ReadWhole(folder_.path() / "ckm.json"); }
  // Ends the key manager's sessions; the next call that needs one is
  // refused with this fault text.
  void ExpireSessions(const std::string& faultText) { std::ofstream(folder_.path() / "expire.txt") << faultText; }

  // The operation of each request, in order: the SOAPAction's last path
  // part without its closing quote.
  std::vector<std::string> Operations() const {
    std::vector<std::string> operations;
    for (const RecordedRequest& request : Requests()) {
      const std::string& action = request.action;
      operations.push_back(action.substr(action.rfind('/') + 1, action.size() - action.rfind('/') - 2));
    }
    return operations;
  }

  std::vector<RecordedRequest> Requests() const {
    std::vector<RecordedRequest> requests;
    for (int n = 0;; ++n) {
      std::ifstream in(folder_.path() / ("request-" + std::to_string(n) + ".txt"));
      if (!in) break;
      RecordedRequest request;
      std::string line;
      while (std::getline(in, line)) {
        if (line.rfind("path ", 0) == 0)
          request.path = line.substr(5);
        else if (line.rfind("action ", 0) == 0)
          request.action = line.substr(7);
        else if (line.rfind("authorization ", 0) == 0)
          request.authorization = line.substr(14);
        else if (line.rfind("content-type ", 0) == 0)
          request.contentType = line.substr(13);
        else
          request.tree.push_back(line);
      }
      requests.push_back(std::move(request));
    }
    return requests;
  }

  void Stop() { QVVerIR::testing::Stop(pid_); }

 private:
  static std::string Json(const std::string& text) {
    std::string out;
    for (char c : text) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    return out;
  }

  void MakeCertificate() {
    const std::filesystem::path dir = folder_.path();
    if (!QVVerIR::testing::RunProgram(
            {"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
             "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
             (dir / "key.pem").string(), "-out", (dir / "cert.pem").string()},
            (dir / "openssl.log").string()))
      throw std::runtime_error("cannot make a test certificate");
    QVVerIR::testing::RunProgram(
        {"/usr/bin/openssl", "x509", "-in", (dir / "cert.pem").string(), "-noout", "-fingerprint", "-sha256"},
        (dir / "fingerprint.txt").string());
    const std::string said = QVVerIR::testing::ReadWhole(dir / "fingerprint.txt");
    for (size_t at = said.find('=') + 1; at < said.size(); ++at)
      if (std::isxdigit(static_cast<unsigned char>(said[at])))
        fingerprint_ += static_cast<char>(std::tolower(said[at]));
  }

  void Start() {
    const std::filesystem::path dir = folder_.path();
    port_ = QVVerIR::testing::FreeLoopbackPort();
    std::vector<std::string> args = {
        "/usr/bin/python3", QVVerIR::testing::SourceFile("server/notification/soap_test_server.py"),
        "--port",           std::to_string(port_),
        "--record",         dir.string(),
        "--namespace",      namespace_};
    if (tls_) args.insert(args.end(), {"--cert", (dir / "cert.pem").string(), "--key", (dir / "key.pem").string()});
    pid_ = QVVerIR::testing::Spawn(args, (dir / "server.log").string());
    if (pid_ <= 0 || !QVVerIR::testing::WaitForListener(port_, pid_))
      throw std::runtime_error("the SOAP test service did not start: " +
                               QVVerIR::testing::ReadWhole(dir / "server.log"));
  }

  QVVerIR::testing::TempFolder folder_;
  std::string namespace_;
  bool tls_;
  int port_ = 0;
  pid_t pid_ = -1;
  std::string fingerprint_;
};

}  // namespace notification_testing
