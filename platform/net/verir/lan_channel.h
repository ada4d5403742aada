// The "NetIOLAN" channel: a site that is a folder of the local file system
// (or a mounted share). Files are written beside their target and renamed
// over it, so a failed write never leaves a half-written item.
#pragma once

#include "platform/net/verir/channel_base.h"

namespace QVVerIR {

class LanChannel final : public ChannelBase {
 public:
  LanChannel() = default;
  ~LanChannel() override;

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
  std::string getSystemName() override { return "lan"; }

 private:
  // The local path of an address; raises for a non-local one.
  std::string localPath(const URI& address) const;
  void requireConnected() const;
  void copyFile(const std::string& from, const std::string& to);
  void copyTree(const std::string& from, const std::string& to);
  void writeStream(std::istream& in, int fd, int64_t total, int64_t& done);

  bool connected_ = false;
};

}  // namespace QVVerIR
