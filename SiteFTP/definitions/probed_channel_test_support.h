// For tests of site connections: real FTP channels that the test can make
// fail or answer otherwise, and that note what they were asked.
#pragma once

#include <string>
#include <vector>

#include "platform/net/verir/channel_test_support.h"
#include "platform/net/verir/ftp_channel.h"
#include "platform/net/verir/net_channel.h"
#include "platform/net/verir/net_channel_factory.h"

namespace site_channel_testing {

using QVVerIR::NetChannel;
using QVVerIR::NetOptions;
using QVVerIR::URI;
using QVVerIR::VerIRException;

// A real FTP channel whose listings fail a given number of times and whose
// existence questions are counted and may be answered yes.
class ProbedChannel final : public NetChannel {
 public:
  struct Script {
    int listingFailures = 0;
    bool twinsExist = false;
    std::vector<std::string> asked;
    int listings = 0;
    // What connects were given, and how often options were set.
    std::vector<URI> connects;
    int optionWrites = 0;
    // The login folder the server reports, when not empty.
    std::string workingFolder;
    // The library's failure code asking for the working folder raises, when
    // not 0.
    int workingFolderFailure = 0;
    // Options the channel reports in place of its own, or besides them.
    NetOptions reported;
    // Entries every listing reports besides the server's own.
    std::vector<QVVerIR::NetDirEntry> addedEntries;
  };
  explicit ProbedChannel(Script& script) : script_(script) {}

  void listFolder(const URI& folder, std::vector<QVVerIR::NetDirEntry>& entries, int flags,
                  QVVerIR::NetCallback* callback) override {
    ++script_.listings;
    if (script_.listingFailures > 0) {
      --script_.listingFailures;
      throw VerIRException(QVVerIR::kNetConnectFailed, "data connection refused");
    }
    real_->listFolder(folder, entries, flags, callback);
    entries.insert(entries.end(), script_.addedEntries.begin(), script_.addedEntries.end());
  }
  void exists(const URI& address, bool& found, QVVerIR::NetCallback* callback) override {
    script_.asked.push_back(URI::Unescape(address.GetPath()));
    if (script_.twinsExist) {
      found = true;
      return;
    }
    real_->exists(address, found, callback);
  }

  void abortOperation() override { real_->abortOperation(); }
  void finishOperation() override { real_->finishOperation(); }
  void getProgress(int64_t& done, int64_t& total) override { real_->getProgress(done, total); }
  std::string getLastMessage() override { return real_->getLastMessage(); }
  void connect(const URI& a, QVVerIR::NetCallback* c) override {
    script_.connects.push_back(a);
    real_->connect(a, c);
  }
  void disconnect(QVVerIR::NetCallback* c) override { real_->disconnect(c); }
  void getFile(const URI& a, std::ostream& o, QVVerIR::NetCallback* c) override { real_->getFile(a, o, c); }
  void putFile(std::istream& i, const URI& a, int f, QVVerIR::NetCallback* c) override { real_->putFile(i, a, f, c); }
  void isFolder(const URI& a, bool& f, QVVerIR::NetCallback* c) override { real_->isFolder(a, f, c); }
  void getFileSize(const URI& a, int64_t& s, QVVerIR::NetCallback* c) override { real_->getFileSize(a, s, c); }
  void getFileTimes(const URI& a, int64_t& x, int64_t& y, int64_t& z, QVVerIR::NetCallback* c) override {
    real_->getFileTimes(a, x, y, z, c);
  }
  void rename(const URI& a, const URI& b, QVVerIR::NetCallback* c) override { real_->rename(a, b, c); }
  void copy(const URI& a, const URI& b, QVVerIR::NetCallback* c) override { real_->copy(a, b, c); }
  URI getWorkingFolder() override {
    if (script_.workingFolderFailure != 0) throw VerIRException(script_.workingFolderFailure, "no answer");
    URI folder = real_->getWorkingFolder();
    if (!script_.workingFolder.empty()) folder.SetPath(script_.workingFolder);
    return folder;
  }
  void changeFolder(const URI& a, QVVerIR::NetCallback* c) override { real_->changeFolder(a, c); }
  void makeFolder(const URI& a, QVVerIR::NetCallback* c) override { real_->makeFolder(a, c); }
  void deleteFile(const URI& a, QVVerIR::NetCallback* c) override { real_->deleteFile(a, c); }
  void removeFolder(const URI& a, QVVerIR::NetCallback* c) override { real_->removeFolder(a, c); }
  void setPermissions(const URI& a, int m, QVVerIR::NetCallback* c) override { real_->setPermissions(a, m, c); }
  void setOptions(const NetOptions& options) override {
    ++script_.optionWrites;
    real_->setOptions(options);
  }
  NetOptions getOptions() override {
    NetOptions options = real_->getOptions();
    for (const auto& [name, value] : script_.reported) {
      bool listed = false;
      for (auto& [held, heldValue] : options) {
        if (held != name) continue;
        heldValue = value;
        listed = true;
      }
      if (!listed) options.emplace_back(name, value);
    }
    return options;
  }
  std::string getOperationName() override { return real_->getOperationName(); }
  std::string getOperationAddress() override { return real_->getOperationAddress(); }
  std::string getSystemName() override { return real_->getSystemName(); }
  std::string getRootAddress() override { return real_->getRootAddress(); }
  void destroy() override { delete this; }

 private:
  ~ProbedChannel() override = default;
  Script& script_;
  QVVerIR::testing::ChannelPtr real_{new QVVerIR::FtpChannel()};
};

// FTP channels are probed ones while the scope lasts.
class ProbedFtpChannels {
 public:
  ProbedFtpChannels() {
    QVVerIR::NetChannelFactory::registerKind("NetIOFTP", [this] { return new ProbedChannel(script); });
  }
  ~ProbedFtpChannels() {
    QVVerIR::NetChannelFactory::registerKind("NetIOFTP", [] { return new QVVerIR::FtpChannel(); });
  }
  ProbedChannel::Script script;
};

}  // namespace site_channel_testing
