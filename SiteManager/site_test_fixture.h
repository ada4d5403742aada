// A whole site for the location and site-manager tests: a local folder and
// a live side on a real server started on loopback (FTP, SFTP, WebDAV) or a
// second local folder. Each site has its own folders and port.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "SiteFTP/definitions/site_info.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/net/verir/dav_test_server.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/net/verir/ssh_test_server.h"
#include "platform/net/verir/uri.h"

namespace site_testing {

namespace fs = std::filesystem;

// What a restarted server refuses or dies on: a request kind of its
// protocol ("RNFR", "rename", "MOVE"), or its N-th use ("RNFR:2").
struct ServerFaults {
  std::string refuse{};
  std::string kill{};
};

class SiteOnServer {
 public:
  // kind: "folder", "ftp", "sftp" or "dav"; a WebDAV server misbehaves as
  // its faults say until it is restarted.
  explicit SiteOnServer(const std::string& kind, const std::string& rootURL = "http://www.example.test/site/",
                        QVVerIR::testing::DavTestServer::Faults davFaults = {})
      : kind_(kind), rootURL_(rootURL), local_("ql-site-local") {
    site.m_RootURL = CString(pl::FromUtf8(rootURL));
    site.m_LocalDirectory = CString(pl::FromNative(local_.path())) + u"\\";
    CRemoteAccess& access = site.m_RemoteAccess;
    if (kind == "ftp") {
      // The folder outlives the server, which may be stopped and started.
      remoteFolder_.emplace("ql-site-ftp");
      QVVerIR::testing::FtpServerOptions options;
      options.root = remoteFolder_->path();
      ftp_ = std::make_unique<QVVerIR::testing::FtpTestServer>(options);
      ftpPort_ = ftp_->port();
      serverFolder_ = ftp_->root() + "/www";
      access.m_AccessType = kAccessFTP;
      ServeFrom(ftp_->address("/www/"));
    } else if (kind == "sftp") {
      ssh_ = std::make_unique<QVVerIR::testing::SshTestServer>();
      serverFolder_ = ssh_->root() + "/www";
      keys_.emplace("ql-site-keys");
      access.m_AccessType = kAccessSFTP;
      ServeFrom(ssh_->address(serverFolder_ + "/"));
      access.m_ChannelOptions = {{"known_hosts_file", keys_->path() + "/known_hosts"},
                                 {"ssh_private_key", ssh_->clientKey()},
                                 {"accept_hostkey_hash", ssh_->hostKeyHash()}};
    } else if (kind == "dav") {
      dav_ = std::make_unique<QVVerIR::testing::DavTestServer>(std::string(), std::move(davFaults));
      serverFolder_ = dav_->root() + "/www";
      access.m_AccessType = kAccessWebDAV;
      ServeFromDav();
    } else {
      remoteFolder_.emplace("ql-site-remote");
      serverFolder_ = remoteFolder_->path() + "/www";
      access.m_AccessType = kAccessLocalFolder;
      access.m_RemoteDirectory = CString(pl::FromNative(serverFolder_)) + u"\\";
    }
    fs::create_directories(serverFolder_);
    if (dav_) dav_->handOver(serverFolder_);
  }

  const std::string& kind() const { return kind_; }
  // Native folders of the two sides.
  const std::string& serverFolder() const { return serverFolder_; }
  const std::string& localFolder() const { return local_.path(); }
  QVVerIR::testing::FtpTestServer* ftp() { return ftp_.get(); }
  QVVerIR::testing::DavTestServer* dav() { return dav_.get(); }
  QVVerIR::testing::SshTestServer* ssh() { return ssh_.get(); }
  // Ends the server at once, dropping its connections mid-command;
  // RestartServer serves the same folder again on the same port (WebDAV
  // on a new one), misbehaving as faults say until the next restart.
  void StopServer() {
    if (ftp_) ftp_.reset();
    if (ssh_) ssh_->Kill();
    if (dav_) dav_->Kill();
  }
  void RestartServer(const ServerFaults& faults = {}) {
    if (kind_ == "ftp") {
      QVVerIR::testing::FtpServerOptions options;
      options.port = ftpPort_;
      ftp_.reset();
      options.root = remoteFolder_->path();
      options.refuse = faults.refuse;
      options.kill = faults.kill;
      ftp_ = std::make_unique<QVVerIR::testing::FtpTestServer>(options);
      ServeFrom(ftp_->address("/www/"));
    } else if (ssh_) {
      ssh_->Restart({.refuse = faults.refuse, .kill = faults.kill});
    } else if (dav_) {
      dav_->Restart({.refuse = faults.refuse, .kill = faults.kill});
      ServeFromDav();
    }
    try {
      served_->GetChannel(true);
    } catch (const QVVerIR::VerIRException&) {
      // A server told to die on one of the connection's own requests did;
      // the site connects again when next used.
    }
  }
  // The site's copy that a site list holds: restarts serve it from then on.
  void ServeSite(CSiteInfo* registered) { served_ = registered; }

  // The WebDAV server's own user is given what the test writes.
  void WriteServer(const std::string& path, const std::string& text) const {
    Write(serverFolder_, path, text);
    if (!dav_) return;
    for (const auto& entry : fs::recursive_directory_iterator(serverFolder_)) dav_->handOver(entry.path());
  }
  void WriteLocal(const std::string& path, const std::string& text) const { Write(local_.path(), path, text); }
  std::string ReadServer(const std::string& path) const { return pl::ScratchFolder::Read(serverFolder_ + "/" + path); }
  std::string ReadLocal(const std::string& path) const { return pl::ScratchFolder::Read(local_.path() + "/" + path); }
  bool ServerHas(const std::string& path) const { return fs::exists(serverFolder_ + "/" + path); }
  bool LocalHas(const std::string& path) const { return fs::exists(local_.path() + "/" + path); }
  CString Web(const std::string& path) const { return CString(pl::FromUtf8(rootURL_ + path)); }
  CString LocalPath(const std::string& path) const {
    std::string relative = path;
    for (char& c : relative)
      if (c == '/') c = '\\';
    return CString(pl::FromNative(local_.path())) + u"\\" + CString(pl::FromUtf8(relative));
  }

 private:
  // Host, port, user, password and remote folder of an FTP or SFTP address.
  void ServeFrom(const std::string& text) {
    const QVVerIR::URI address(text);
    CRemoteAccess& access = served_->m_RemoteAccess;
    access.m_Host = CString(pl::FromUtf8(address.GetHost() + ":" + std::to_string(address.GetPort())));
    access.m_User = CString(pl::FromUtf8(address.GetUser()));
    access.m_Password = CString(pl::FromUtf8(address.GetPassword()));
    access.m_RemoteDirectory = CString(pl::FromUtf8(address.GetPath()));
  }

  // WebDAV takes the whole folder address as its host.
  void ServeFromDav() {
    CRemoteAccess& access = served_->m_RemoteAccess;
    QVVerIR::URI address(dav_->address("/basic/www/"));
    access.m_User = CString(pl::FromUtf8(address.GetUser()));
    access.m_Password = CString(pl::FromUtf8(address.GetPassword()));
    address.SetUser("");
    address.SetPassword("");
    access.m_Host = CString(pl::FromUtf8(address.ToString()));
  }

  static void Write(const std::string& folder, const std::string& path, const std::string& text) {
    const fs::path full = fs::path(folder) / path;
    fs::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << text;
  }

  std::string kind_;
  std::string rootURL_;
  pl::ScratchFolder local_;
  std::optional<pl::ScratchFolder> remoteFolder_;
  std::optional<pl::ScratchFolder> keys_;
  std::unique_ptr<QVVerIR::testing::FtpTestServer> ftp_;
  int ftpPort_ = 0;
  std::unique_ptr<QVVerIR::testing::SshTestServer> ssh_;
  std::unique_ptr<QVVerIR::testing::DavTestServer> dav_;
  std::string serverFolder_;

 public:
  // Last, so that its channels close before the servers stop.
  CSiteInfo site;

 private:
  CSiteInfo* served_ = &site;
};

}  // namespace site_testing
