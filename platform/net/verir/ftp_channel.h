// The "NetIOFTP" channel on libcurl. One control connection, logged in
// once, serves every operation until disconnect (or until an abort closes
// it; the next operation logs in again). Paths go to the server absolute
// and in the "PathnameCharacterSet" (UTF-8 unless set); commands the
// transfer primitives lack (rename, delete, folders, permissions) are sent
// as quoted commands on the same connection.
//
// Options (set before connect; switches read "true"/"yes"/"1" or
// "false"/"no"/"0"): "IsPASV" passive (default) or active (PORT only);
// "XfrTyp" "I"/"BINARY" (default) or "A"/"ASCII" text; "CnTOut" seconds to
// connect and log in (30); "TimeOut" seconds the server may stay silent
// (60); "OpTOut" seconds an operation may stay silent when less (0: no limit; a
// transfer that moves is never cut);
// "FastFileExists" probes an item with SIZE and CWD (default), else lists
// its folder; "DirListUTC" when listing times are UTC, else the channel
// measures the server's offset once and reports it as "SrvTimeDiff"
// (seconds); "RenameStyle" "0"/"style1" full paths, "1"/"style2" the
// source folder is entered first and RNFR gets the bare name; "ProxyInfo"
// host:port[;no-proxy hosts] of an HTTP proxy to tunnel through.
#pragma once

#include <atomic>
#include <optional>

#include "platform/net/verir/remote_path_channel.h"

namespace QVVerIR {

class FtpChannel final : public RemotePathChannel {
 public:
  FtpChannel();
  ~FtpChannel() override;

  void connect(const URI& address, NetCallback* callback) override;
  void getFile(const URI& address, std::ostream& out, NetCallback* callback) override;
  void putFile(std::istream& in, const URI& address, int flags, NetCallback* callback) override;
  void getFileSize(const URI& address, int64_t& size, NetCallback* callback) override;
  void getFileTimes(const URI& address, int64_t& created, int64_t& modified, int64_t& accessed,
                    NetCallback* callback) override;
  void rename(const URI& from, const URI& to, NetCallback* callback) override;
  void deleteFile(const URI& address, NetCallback* callback) override;
  NetOptions getOptions() override;
  std::string getSystemName() override { return "ftp"; }

 private:
  // Notes the replies to the commands sent, for the operations to read.
  void transferLine(bool outgoing, std::string_view line) override;

  // A path's form on the wire.
  std::string wirePath(const std::string& path) const;
  std::string urlFor(const std::string& path, bool folder) const override;
  void prepare(const std::string& url) override;
  [[noreturn]] void fail(CURLcode result, const std::string& path) override;
  std::optional<int> protocolCode(CURLcode result) const override;
  int codeOfReply(int reply) const;
  bool textTransfers() const;

  // Runs commands in order; the first negative reply stops them. Answers
  // the final reply's code.
  int commands(const std::vector<std::string>& lines);
  void commandsOrFail(const std::vector<std::string>& lines, const std::string& path);
  bool runCommand(Command command, const std::string& path) override;
  Refusal lastRefusal() const override;
  void changePermissions(const std::string& path, const std::string& octalMode) override;
  void uploadFailed(CURLcode result, const std::string& path) override;

  std::optional<FileFacts> fileFacts(const std::string& path, bool withTime) override;
  bool folderExists(const std::string& path) override;
  Probe probe(const std::string& path) override;
  void listPath(const std::string& path, std::vector<NetDirEntry>& entries) override;
  int64_t listedTime(const FtpListLine& line) const;
  void measureServerTimeDiff(const std::string& folder, const std::vector<FtpListLine>& lines);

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
