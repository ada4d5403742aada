// Apache 2 with mod_dav and mod_dav_fs for one test fixture: a free
// loopback port for http and one for https (a certificate made for the
// run), a temporary root served under /basic (Basic login), /digest (Digest
// login), /readonly (no WebDAV: writes answer 405) and /full (writes answer
// 507), and a forward proxy so proxy settings can be seen at work. Stopped
// and removed with the object. Directives given to the constructor (say
// "Options Indexes" and "DirectoryIndex index.html") apply to the served
// root, with folder indexes and listings available to them. Faults make
// /basic and /digest misbehave on purpose (see dav_test_faults.py).
#pragma once

#include <grp.h>
#include <openssl/evp.h>
#include <openssl/md5.h>
#include <openssl/sha.h>
#include <pwd.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>

#include "platform/net/verir/test_process.h"

namespace QVVerIR::testing {

class DavTestServer {
 public:
  static constexpr const char* kUser = "editor";
  static constexpr const char* kPassword = "dav-S3cret";
  static constexpr const char* kRealm = "quillory-test";

  // A method ("MOVE", "PUT", "DELETE", ...), its N-th use over all
  // connections ("MOVE:2"), or that and every later one ("MOVE:2+"), that
  // the server refuses with 403, leaves unanswered for stallSeconds and
  // then refuses (never carrying it out), or dies on by SIGKILL with all
  // its processes.
  struct Faults {
    std::string refuse{};
    std::string stall{};
    std::string kill{};
    int stallSeconds = 5;
  };

  explicit DavTestServer(std::string rootDirectives = {}) : DavTestServer(std::move(rootDirectives), Faults{}) {}
  DavTestServer(std::string rootDirectives, Faults faults)
      : folder_("ql-dav"), rootDirectives_(std::move(rootDirectives)), faults_(std::move(faults)) {
    namespace fs = std::filesystem;
    const fs::path dir = folder_.path();
    root_ = (dir / "root").string();
    fs::create_directories(root_);
    fs::create_directories(dir / "locks");
    fs::create_directories(dir / "run");
    writePasswords();
    makeCertificate();
    // A root server hands requests to an unprivileged user, who must be
    // able to write the served folder and the lock database.
    if (::geteuid() == 0) {
      const passwd* nobody = ::getpwnam("nobody");
      if (!nobody) throw std::runtime_error("no user 'nobody' for Apache to run as");
      runUser_ = "nobody";
      const group* none = ::getgrgid(nobody->pw_gid);
      runGroup_ = none ? none->gr_name : "nogroup";
      ::chmod(dir.c_str(), 0755);
      for (const fs::path& writable : {fs::path(root_), dir / "locks"})
        if (::chown(writable.c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
          throw std::runtime_error("cannot hand the served folder to 'nobody'");
    }
    for (int attempt = 0; attempt < 3 && pid_ <= 0; ++attempt) start();
    if (pid_ <= 0)
      throw std::runtime_error("Apache did not start (are apache2 and its modules installed?): " +
                               ReadWhole(dir / "error.log"));
  }

  ~DavTestServer() { Stop(pid_); }
  DavTestServer(const DavTestServer&) = delete;
  DavTestServer& operator=(const DavTestServer&) = delete;

  // Ends the server and its workers at once by SIGKILL; Restart serves the
  // same root again, on new ports, with the faults given (none: sound).
  void Kill() { testing::Kill(pid_); }
  void Restart() { Restart(Faults()); }
  void Restart(Faults faults) {
    testing::Kill(pid_);
    faults_ = std::move(faults);
    for (int attempt = 0; attempt < 3 && pid_ <= 0; ++attempt) start();
    if (pid_ <= 0) throw std::runtime_error("Apache did not start again: " + ReadWhole(folder_.path() / "error.log"));
  }

  int port() const { return port_; }
  int tlsPort() const { return tlsPort_; }
  const std::string& root() const { return root_; }
  std::string certificate() const { return (folder_.path() / "cert.pem").string(); }
  std::string accessLog() const { return ReadWhole(folder_.path() / "access.log"); }
  // Apache logs a request after answering it: a client can be quicker than
  // the log, so a test waits for the line (up to five seconds).
  bool accessLogHas(const std::string& line) const {
    for (int waited = 0; waited < 5000; waited += 20) {
      if (accessLog().find(line) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  // "http://editor:password@127.0.0.1:port" + path
  std::string address(const std::string& path, const std::string& password = kPassword) const {
    return std::string("http://") + kUser + ":" + password + "@127.0.0.1:" + std::to_string(port_) + path;
  }
  std::string tlsAddress(const std::string& path) const {
    return std::string("https://") + kUser + ":" + kPassword + "@127.0.0.1:" + std::to_string(tlsPort_) + path;
  }
  // Makes a served file or folder belong to the server's user.
  void handOver(const std::filesystem::path& path) const {
    if (runUser_.empty()) return;
    const passwd* nobody = ::getpwnam(runUser_.c_str());
    if (::chown(path.c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
      throw std::runtime_error("cannot hand over " + path.string());
  }

 private:
  static std::string Hex(const unsigned char* data, size_t size) {
    std::string text;
    char byte[3];
    for (size_t i = 0; i < size; ++i) {
      std::snprintf(byte, sizeof byte, "%02x", data[i]);
      text += byte;
    }
    return text;
  }

  void writePasswords() {
    const std::string user = kUser, password = kPassword, realm = kRealm;
    unsigned char sha[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(password.data()), password.size(), sha);
    unsigned char base64[4 * ((SHA_DIGEST_LENGTH + 2) / 3) + 1];
    EVP_EncodeBlock(base64, sha, SHA_DIGEST_LENGTH);
    std::ofstream(folder_.path() / "basic.pw") << user << ":{SHA}" << reinterpret_cast<char*>(base64) << "\n";
    const std::string a1 = user + ":" + realm + ":" + password;
    unsigned char md5[MD5_DIGEST_LENGTH];
    EVP_Digest(a1.data(), a1.size(), md5, nullptr, EVP_md5(), nullptr);
    std::ofstream(folder_.path() / "digest.pw") << user << ":" << realm << ":" << Hex(md5, MD5_DIGEST_LENGTH) << "\n";
  }

  void makeCertificate() {
    const std::filesystem::path dir = folder_.path();
    if (!RunProgram({"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                     "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                     "-keyout", (dir / "key.pem").string(), "-out", (dir / "cert.pem").string()},
                    (dir / "openssl.log").string()))
      throw std::runtime_error("cannot make a test certificate (is openssl installed?)");
  }

  // "MOVE|PUT": the methods the faults name; empty without faults.
  std::string switchedMethods() const {
    std::string methods;
    for (const std::string* value : {&faults_.refuse, &faults_.stall, &faults_.kill})
      if (!value->empty()) methods += (methods.empty() ? "" : "|") + value->substr(0, value->find(':'));
    return methods;
  }
  // The rewrite map that answers for the switched methods.
  std::string faultMap() const {
    if (switchedMethods().empty()) return {};
    std::string program = "prg:/usr/bin/python3 " + SourceFile("platform/net/verir/dav_test_faults.py") +
                          " --stall-seconds " + std::to_string(faults_.stallSeconds);
    const std::pair<const char*, const std::string*> switches[] = {
        {"--refuse", &faults_.refuse}, {"--stall", &faults_.stall}, {"--kill", &faults_.kill}};
    for (const auto& [flag, value] : switches)
      if (!value->empty()) program += std::string(" ") + flag + " " + *value;
    // The map program starts only where the server's own engine is on.
    return "RewriteEngine On\nRewriteMap faults \"" + program + "\"\n";
  }
  // The rules that consult it: other requests never wait for it, nor do
  // the lookups the server makes within a request (a MOVE's destination),
  // so that each request counts once.
  std::string faultRules() const {
    const std::string methods = switchedMethods();
    if (methods.empty()) return {};
    return "  RewriteEngine On\n  RewriteCond %{IS_SUBREQ} =false\n  RewriteCond %{REQUEST_METHOD} ^(" + methods +
           ")$\n  RewriteCond ${faults:%{REQUEST_METHOD}} =refuse\n  RewriteRule .* - [F]\n";
  }

  void start() {
    const std::filesystem::path dir = folder_.path();
    port_ = FreeLoopbackPort();
    tlsPort_ = FreeLoopbackPort();
    const std::string modules = "/usr/lib/apache2/modules/";
    std::ofstream config(dir / "httpd.conf");
    for (const char* module : {"mpm_event", "authz_core", "authn_core", "authn_file", "auth_basic", "auth_digest",
                               "authz_user", "authz_host", "dav", "dav_fs", "alias", "rewrite", "ssl", "socache_shmcb",
                               "proxy", "proxy_http", "log_config", "unixd"}) {
      if (std::string(module) == "unixd" || std::string(module) == "log_config") continue;  // built in
      config << "LoadModule " << module << "_module " << modules << "mod_" << module << ".so\n";
    }
    if (!rootDirectives_.empty())
      for (const char* module : {"dir", "autoindex"})
        config << "LoadModule " << module << "_module " << modules << "mod_" << module << ".so\n";
    // The WebDAV locations answer for a folder itself, never with its index
    // page, as a server that serves the same folders to browsers is set up.
    const std::string davIndex = rootDirectives_.empty() ? "" : "  DirectoryIndex disabled\n";
    config << "ServerRoot " << dir.string() << "\nServerName 127.0.0.1\n"
           << "Listen 127.0.0.1:" << port_ << "\nListen 127.0.0.1:" << tlsPort_ << "\n"
           << "PidFile " << (dir / "run" / "httpd.pid").string() << "\n"
           << "DefaultRuntimeDir " << (dir / "run").string() << "\n"
           << "ErrorLog " << (dir / "error.log").string() << "\nLogLevel warn\n"
           << "LogFormat \"%r %>s\" plain\nCustomLog " << (dir / "access.log").string() << " plain\n"
           << "StartServers 1\nServerLimit 1\nThreadsPerChild 16\nMaxRequestWorkers 16\n"
           << "KeepAliveTimeout 30\nTimeout 30\n"
           << (runUser_.empty() ? "" : "User " + runUser_ + "\nGroup " + runGroup_ + "\n") << "DavLockDB "
           << (dir / "locks" / "db").string() << "\n"
           << "DocumentRoot " << root_ << "\n"
           << faultMap() << "<Directory />\n  Require all denied\n</Directory>\n"
           << "<Directory " << root_ << ">\n  Require all granted\n"
           << rootDirectives_ << "\n</Directory>\n"
           << "Alias /basic " << root_ << "\nAlias /digest " << root_ << "\n"
           << "Alias /readonly " << root_ << "\nAlias /full " << root_ << "\n"
           << "<Location /basic>\n  Dav On\n"
           << davIndex << "  AuthType Basic\n  AuthName " << kRealm << "\n  AuthUserFile "
           << (dir / "basic.pw").string() << "\n  Require valid-user\n"
           << faultRules() << "</Location>\n"
           << "<Location /digest>\n  Dav On\n"
           << davIndex << "  AuthType Digest\n  AuthName " << kRealm << "\n  AuthDigestProvider file\n"
           << "  AuthUserFile " << (dir / "digest.pw").string() << "\n  Require valid-user\n"
           << faultRules() << "</Location>\n"
           << "<Location /readonly>\n  Dav Off\n</Location>\n"
           << "<Location /full>\n  Dav On\n  RewriteEngine On\n  RewriteCond %{REQUEST_METHOD} =PUT\n"
           << "  RewriteRule .* - [R=507]\n</Location>\n"
           << "ProxyRequests On\n<Proxy \"*\">\n  Require ip 127.0.0.1\n</Proxy>\n"
           << "<VirtualHost 127.0.0.1:" << tlsPort_ << ">\n  SSLEngine on\n  SSLCertificateFile "
           << (dir / "cert.pem").string() << "\n  SSLCertificateKeyFile " << (dir / "key.pem").string()
           << "\n</VirtualHost>\n";
    config.close();
    const pid_t pid =
        Spawn({"/usr/sbin/apache2", "-f", (dir / "httpd.conf").string(), "-DFOREGROUND"}, (dir / "error.log").string());
    if (pid > 0 && WaitForListener(port_, pid) && WaitForListener(tlsPort_, pid)) {
      pid_ = pid;
      return;
    }
    pid_t failed = pid;
    Stop(failed);
  }

  TempFolder folder_;
  std::string rootDirectives_;
  Faults faults_;
  std::string root_;
  std::string runUser_;
  std::string runGroup_;
  int port_ = 0;
  int tlsPort_ = 0;
  pid_t pid_ = -1;
};

}  // namespace QVVerIR::testing
