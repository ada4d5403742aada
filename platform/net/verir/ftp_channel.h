// The "NetIOFTP" channel on libcurl. One control connection, logged in
// once, serves every operation until disconnect (or until an abort closes
// it; the next operation logs in again). Paths go to the server absolute
// and in the "PathnameCharacterSet" (UTF-8 unless set); commands the
// transfer primitives lack (rename, delete, folders, permissions) are sent
// as quoted commands on the same connection.
//
// Options (set before connect): "IsPASV" 1 passive (default) or 0 active
// (PORT only); "XfrTyp" "I" binary (default) or "A" text; "CnTOut" seconds
// to connect and log in (30); "TimeOut" seconds the server may stay silent
// (60); "OpTOut" seconds an operation may take in all (0: no limit);
// "FastFileExists" 1 probes an item with SIZE and CWD (default), 0 lists
// its folder; "DirListUTC" 1 when listing times are UTC, else the channel
// measures the server's offset once and reports it as "SrvTimeDiff"
// (seconds); "RenameStyle" 0 full paths, 1 the source folder is entered
// first and RNFR gets the bare name; "ProxyInfo" host:port[;no-proxy hosts] of an HTTP proxy
// to tunnel through.
#pragma once

#include <optional>

#include "platform/net/verir/channel_base.h"
#include "platform/net/verir/curl_transfer.h"

namespace QVVerIR {

struct FtpListLine;

class FtpChannel final : public ChannelBase, private CurlTransferOwner {
 public:
  FtpChannel();
  ~FtpChannel() override;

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
  void copy(const URI& from, const URI& to, NetCallback* callback) override;
  void changeFolder(const URI& address, NetCallback* callback) override;
  void makeFolder(const URI& address, NetCallback* callback) override;
  void deleteFile(const URI& address, NetCallback* callback) override;
  void removeFolder(const URI& address, NetCallback* callback) override;
  void setPermissions(const URI& address, int mode, NetCallback* callback) override;
  void listFolder(const URI& folder, std::vector<NetDirEntry>& entries, int flags, NetCallback* callback) override;
  NetOptions getOptions() override;
  std::string getSystemName() override { return "ftp"; }

 private:
  enum class Probe { kMissing, kFile, kFolder };
  struct FileFacts {
    int64_t size = -1;
    int64_t modified = 0;  // 100-ns units since 1601, 0 unknown
  };

  bool transferAborted() const override { return aborted(); }
  void transferProgress(int64_t done, int64_t total) override { setProgress(done, total); }
  // Notes the replies to the commands sent, for the operations to read.
  void transferLine(bool outgoing, std::string_view line) override;
  void onAbort() override { transfer_.wake(); }
  void requireConnected() const;

  // The absolute, decoded path of an address and its form on the wire.
  std::string remotePath(const URI& address) const;
  std::string wirePath(const std::string& path) const;
  std::string urlFor(const std::string& path, bool folder) const;

  // One request on the connection: options common to all, then perform.
  void prepare(const std::string& url);
  CURLcode perform();
  [[noreturn]] void fail(CURLcode result, const std::string& path);
  int codeOfReply(int reply) const;

  // Runs commands in order; the first negative reply stops them. Answers
  // the final reply's code.
  int commands(const std::vector<std::string>& lines);
  void commandsOrFail(const std::vector<std::string>& lines, const std::string& path);

  std::optional<FileFacts> fileFacts(const std::string& path, bool withTime);
  bool folderExists(const std::string& path);
  Probe probe(const std::string& path);
  void listPath(const std::string& path, std::vector<NetDirEntry>& entries);
  int64_t listedTime(const FtpListLine& line) const;
  void measureServerTimeDiff(const std::string& folder, const std::vector<FtpListLine>& lines);
  void upload(std::istream& in, const std::string& path);
  void download(const std::string& path, std::ostream& out);

  CurlTransfer transfer_;
  URI server_;
  bool connected_ = false;
  std::string charset_;

  // Per request, on the channel's thread.
  int lastReply_ = 0;
  std::string lastReplyText_;
  bool storSent_ = false;
  struct Exchange {
    std::string command;
    int reply;
    std::string text;
  };
  std::string sentCommand_;
  std::vector<Exchange> exchanges_;
  // Read by getOptions on the caller's thread.
  std::atomic<int64_t> serverTimeDiff_{0};  // seconds the listings run ahead of UTC
  bool serverTimeDiffKnown_ = false;
};

}  // namespace QVVerIR
