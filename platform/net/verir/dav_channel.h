// The "NetIODAV" channel: WebDAV over HTTP(S) on libcurl. Every operation
// is one or a few requests (PROPFIND, MKCOL, PUT, GET, MOVE, COPY, DELETE,
// LOCK, UNLOCK); connect checks the login and the folder. It offers server
// locks through NetChannelLock; the lock tokens it took are sent with its
// own later writes to those items. A lock asked for again by the owner who
// holds it on the server (taken by an earlier connection) is that lock.
//
// Options (set before connect): "HttpAuth" "Digest", else Basic (also when
// empty); "CnTOut" seconds to connect (30); "TimeOut" seconds the server
// may stay silent (60); "OpTOut" seconds a request may take in all (0: no
// limit); "ProxyInfo" as Utils::GetHttpProxySettings gives it;
// "trusted_certificates" a PEM file trusted besides the system's.
#pragma once

#include <map>
#include <optional>

#include "platform/net/verir/channel_base.h"
#include "platform/net/verir/dav_xml.h"
#include "platform/net/verir/http_client.h"

namespace QVVerIR {

class DavChannel final : public ChannelBase, public NetChannelLock, private CurlTransferOwner {
 public:
  DavChannel();
  ~DavChannel() override;

  void connect(const URI& address, NetCallback* callback) override;
  void disconnect(NetCallback* callback) override;
  void getFile(const URI& address, std::ostream& out, NetCallback* callback) override;
  void putFile(std::istream& in, const URI& address, int flags, NetCallback* callback) override;
  void exists(const URI& address, bool& found, NetCallback* callback) override;
  void isFolder(const URI& address, bool& folder, NetCallback* callback) override;
  void getFileSize(const URI& address, int64_t& size, NetCallback* callback) override;
  void getFileTimes(const URI& address, int64_t& created, int64_t& modified, int64_t& accessed,
                    NetCallback* callback) override;
  void rename(const URI& from, const URI& to, NetCallback* callback) override;
  void replace(const URI& from, const URI& to, NetCallback* callback) override;
  void copy(const URI& from, const URI& to, NetCallback* callback) override;
  void changeFolder(const URI& address, NetCallback* callback) override;
  void makeFolder(const URI& address, NetCallback* callback) override;
  void deleteFile(const URI& address, NetCallback* callback) override;
  void removeFolder(const URI& address, NetCallback* callback) override;
  void setPermissions(const URI& address, int mode, NetCallback* callback) override;
  void listFolder(const URI& folder, std::vector<NetDirEntry>& entries, int flags, NetCallback* callback) override;
  std::string getSystemName() override { return "webdav"; }
  NetChannelLock* asLock() override { return this; }

  void queryLock(const URI& address, NetLockInfo& info, NetCallback* callback) override;
  void lock(const URI& address, NetLockInfo& info, NetCallback* callback) override;
  void unlock(const URI& address, const NetLockInfo& info, NetCallback* callback) override;

 private:
  bool transferAborted() const override { return aborted(); }
  void transferProgress(int64_t done, int64_t total) override { setProgress(done, total); }
  void transferLine(bool outgoing, std::string_view line) override;
  void onAbort() override { http_.wake(); }

  void requireConnected() const;
  std::string remotePath(const URI& address) const;
  std::string urlFor(const std::string& path, bool folder) const;
  HttpResponse send(HttpRequest request);
  [[noreturn]] void failStatus(const HttpResponse& response, const std::string& path);
  // An If header for the locks this channel holds on the path.
  void addLockTokens(HttpRequest& request, const std::string& path) const;

  HttpResponse propfind(const std::string& path, bool folder, const char* depth, std::string body);
  // The path's lock discovery; none when the answer is no WebDAV status.
  std::optional<std::vector<DavResource>> lockDiscovery(const std::string& path);
  // The server's lock on the path whose owner text is the one given.
  std::optional<NetLockInfo> ownLockOnServer(const std::string& path, const std::string& owner);
  std::optional<DavResource> stat(const std::string& path);
  std::vector<DavResource> listPath(const std::string& path);
  void transferTo(const char* method, const std::string& source, const std::string& target, bool overwrite = false);

  HttpClient http_;
  HttpSettings settings_;
  URI server_;
  bool connected_ = false;
  std::map<std::string, std::string> tokens_;  // path -> lock token taken here
};

}  // namespace QVVerIR
