// What the channels that reach a server's paths through libcurl (FTP,
// SFTP) share: the connection state, the address-to-path rules, the scratch
// file copy and the operations whose checks read the same whatever the
// protocol. A kind supplies the primitives (URLs, request options, facts of
// an item, commands) and the texts and reply codes that are its own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/net/verir/channel_base.h"
#include "platform/net/verir/curl_transfer.h"
#include "platform/net/verir/file_time_epoch.h"

namespace QVVerIR {

struct FtpListLine;

class RemotePathChannel : public ChannelBase, private CurlTransferOwner {
 public:
  void disconnect(NetCallback* callback) override;
  void exists(const URI& address, bool& found, NetCallback* callback) override;
  void isFolder(const URI& address, bool& folder, NetCallback* callback) override;
  void copy(const URI& from, const URI& to, NetCallback* callback) override;
  void changeFolder(const URI& address, NetCallback* callback) override;
  void makeFolder(const URI& address, NetCallback* callback) override;
  void removeFolder(const URI& address, NetCallback* callback) override;
  void setPermissions(const URI& address, int mode, NetCallback* callback) override;
  void listFolder(const URI& folder, std::vector<NetDirEntry>& entries, int flags, NetCallback* callback) override;

 protected:
  enum class Probe { kMissing, kFile, kFolder };
  struct FileFacts {
    int64_t size = -1;
    int64_t modified = 0;  // 100-ns units since 1601, 0 unknown
    bool folder = false;   // known to be a folder (not every folder says so)
  };
  enum class Command { kMakeFolder, kRemoveFolder };
  // Why the last command was refused.
  struct Refusal {
    int code;
    std::string text;
  };

  static int64_t FileTimeOfUnix(int64_t seconds) { return (seconds + kSecondsFrom1601To1970) * 10000000LL; }
  static std::string ParentOf(const std::string& path);
  // The lines of a listing the parser reads, against the present time.
  static std::vector<FtpListLine> ParseListing(const std::string& text);

  // scheme names the protocol in addresses; port is its default.
  RemotePathChannel(std::string scheme, int defaultPort);
  ~RemotePathChannel() override = default;

  void requireConnected() const;
  int portOf(const URI& address) const { return address.GetPort() ? address.GetPort() : defaultPort_; }
  // The absolute, decoded path of an address on this channel's server.
  std::string remotePath(const URI& address) const;
  // Refuses a path the protocol cannot carry.
  virtual void checkPath(const std::string& /*path*/) const {}
  // Opens the start folder (the address's, else entry) once logged in.
  void enterStartFolder(const URI& address, const std::string& entry);

  // One request on the connection, its options set.
  virtual std::string urlFor(const std::string& path, bool folder) const = 0;
  virtual void prepare(const std::string& url) = 0;
  // Sets the limits and the proxy every kind takes; answers the silence limit.
  long applyCommonOptions(CURL* easy);
  // The error code of a failed request; protocolCode first.
  int codeOf(CURLcode result) const;
  [[noreturn]] virtual void fail(CURLcode result, const std::string& path) = 0;

  // Sends protocol commands on the connection, in order.
  CURLcode sendCommands(const std::vector<std::string>& lines);
  // Asks the facts of an item without its contents; answeredFacts reads them.
  CURLcode askFacts(const std::string& path, bool withTime);
  FileFacts answeredFacts(bool withTime) const;
  // The listing of a folder as the server sends it.
  CURLcode fetchListing(const std::string& path, std::string& text);

  void download(const std::string& path, std::ostream& out);
  void upload(std::istream& in, const std::string& path);
  // Writes a file that must not exist yet. Neither protocol can create a
  // file only when it is missing, so the test and the write happen while
  // this program holds a guard folder beside the file; making a folder
  // fails when it exists, on every server. A guard left by a lost
  // connection is removed by the next connection to the server, or taken
  // as stale after a few seconds by another writer.
  void uploadExclusive(std::istream& in, const std::string& path);

  virtual std::optional<int> protocolCode(CURLcode result) const = 0;
  virtual bool runCommand(Command command, const std::string& path) = 0;
  virtual Refusal lastRefusal() const = 0;
  virtual void changePermissions(const std::string& path, const std::string& octalMode) = 0;
  // Takes a cut-off upload away; may raise its own failure.
  virtual void uploadFailed(CURLcode result, const std::string& path) = 0;
  virtual std::optional<FileFacts> fileFacts(const std::string& path, bool withTime) = 0;
  virtual bool folderExists(const std::string& path) = 0;
  virtual Probe probe(const std::string& path) = 0;
  virtual void listPath(const std::string& path, std::vector<NetDirEntry>& entries) = 0;

  CurlTransfer transfer_;
  URI server_;
  bool connected_ = false;

 private:
  // Names the server across connections: its protocol, user, host and port.
  std::string serverKey() const;
  // Removes a guard; one the server did not let go is left to the next
  // connection.
  void releaseGuard(const std::string& guard);
  void removeStrandedGuards();

  bool transferAborted() const override { return aborted(); }
  void transferProgress(int64_t done, int64_t total) override { setProgress(done, total); }
  void onAbort() override { transfer_.wake(); }
  void onOperationStart() override { transfer_.forgetTimeOut(); }

  const std::string scheme_;
  const int defaultPort_;
};

}  // namespace QVVerIR
