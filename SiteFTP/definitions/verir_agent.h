// The transfer agent of FTP sites (with or without the SFTP flag): each
// request of the transfer code is one operation of the site's channel,
// waited for with the site status dialog, its protocol lines logged, its
// failure turned into a number and a text. One agent serves the program,
// one connected site at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "SiteFTP/definitions/tl_net_callback.h"
#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "SiteFTP/transfer/steps/live_replace.h"
#include "platform/base/strings/cstring.h"
#include "platform/net/verir/net_channel.h"
#include "platform/net/verir/uri.h"

class CSiteInfo;

// Failure numbers of the agent itself.
constexpr int kAgentBusy = 2000;
constexpr int kAgentNoChannel = 902;
constexpr int kAgentNotApplicable = 556;
constexpr int kAgentLocalFileFailed = 551;
constexpr int kAgentNotListed = 550;
constexpr int kAgentServerGone = 421;

// What get and put show while they run.
struct TransferProgressInfo {
  CString format;
  int64_t size = 1;
  CString displayName;
  bool showProgress = true;
};
void FormatTransferProgress(CString& text, int64_t done, int64_t total, void* info);

// Orders names without regard to case (names differing only in case in
// either order).
void SortStringsNoCase(std::vector<CString>& names);

class CVerIRAgent : public CTransferAgent {
 public:
  CVerIRAgent() = default;
  ~CVerIRAgent() override = default;

  // Connects the site's channel to host (a name, or a name and a port
  // after ":" or a blank) as user; no user and password log in
  // anonymously. 0, kAgentBusy, kAgentNoChannel or a failure number.
  int Connect(const CString& host, const CString& user, const CString& password, CSiteInfo* site);
  // The port and root of the transfer code's form are the site's own.
  int Connect(const CString& host, const CString& user, const CString& password, int port, const CString& root,
              CSiteInfo* site) override;
  // Connect, then whether the server's names are case-sensitive.
  int ConnectAndTestCase(const CString& host, const CString& user, const CString& password, CSiteInfo* site);
  // Closes the site's channel when it is open; always 0.
  int Disconnect(CSiteInfo* site) override;
  bool IsConnectedTo(const CString& host, CSiteInfo* site) override;

  int GetFile(const CString& remotePath, const CString& localPath, int64_t expectedSize, CSiteInfo* site);
  // With kPutExclusive the file is written directly, and only when it is
  // not there.
  int PutFile(const CString& localPath, const CString& remotePath, int transferType, CSiteInfo* site, int flags = 0);
  // Gets are always binary.
  int GetFile(const CString& serverPath, const CString& localPath, int64_t size, int mode, CSiteInfo* site) override;
  int PutFile(const CString& localPath, const CString& serverPath, int64_t size, int mode, int flags,
              CSiteInfo* site) override;
  // A small UTF-8 text file; with a rest, the text is cut at a "||" after
  // its first character and rest gets what follows.
  int ReadTextFile(const CString& path, CString& text, CString* rest, CSiteInfo* site) override;
  int DeleteFile(const CString& path, CSiteInfo* site) override;
  int Rename(const CString& from, const CString& to, CSiteInfo* site);
  int RenameItem(const CString& from, const CString& to, CSiteInfo* site) override { return Rename(from, to, site); }
  bool Exists(const CString& path, int& number, CSiteInfo* site);
  bool ItemExistsEx(const CString& path, int& error, CSiteInfo* site) override { return Exists(path, error, site); }
  bool ExistsQuiet(const CString& path, CSiteInfo* site);
  int MakeFolder(const CString& path, CSiteInfo* site) override;
  int RemoveFolder(const CString& path, CSiteInfo* site) override;
  int SetPermissions(const CString& path, int mode, CSiteInfo* site) override;
  // The entries and lock files of the working folder (empty name), or of
  // one file.
  int ReadListing(std::vector<ListingEntry>& entries, std::vector<LockEntry>& locks, CSiteInfo* site,
                  const CString& name = CString());
  // The working folder's listing, the names the filter matches kept.
  int ListCurrentFolder(std::vector<ListingEntry>& entries, std::vector<LockEntry>& locks, CSiteInfo* site,
                        const CString& filter) override;
  bool ListFolder(const CString& folder, std::vector<ListingEntry>& entries, std::vector<LockEntry>& locks,
                  CSiteInfo* site) override;
  int GetCurrentFolder(CString& folder, CSiteInfo* site) override;
  // Empty: the home folder; "/..." and "~..." as given; else under home.
  // Nothing is sent when the channel is there already.
  int ChangeFolder(const CString& path, CSiteInfo* site) override;
  int ChangeToParentFolder(const CString& path, CString& fileName, CSiteInfo* site);
  void ForgetCurrentFolder() override {
    currentFolder_.Empty();
    currentFolderChannel_ = nullptr;
  }
  // Settles the replaces of this site's files that a failure cut off, then
  // forgets the working folder it remembers.
  void FlushDeferredWork(CSiteInfo* site) override;
  bool SelectCachedListing(const CString& folder) override;
  void MarkFolderMissing(const CString& folder) override;
  CString GetDisplayName() const;
  CString GetDescription() const override { return GetDisplayName(); }
  CString GetLastErrorText() const override { return m_LastErrorText; }
  bool IsCaseSensitive() const override { return m_CaseSensitiveServer; }

  // The site's channel, opened when it has none; null without a site.
  QVVerIR::NetChannel* GetChannel(CSiteInfo* site);
  // The connection address; its text form never holds the password.
  void BuildSiteURI(CString& out, bool withCredentials, const CString& host, const CString& user,
                    const CString& password, int port, const CSiteInfo* site) const;
  int ApplyPassiveMode(CSiteInfo* site);
  int SetTransferType(int type, CSiteInfo* site);
  int GetChannelOption(const std::string& name, std::string& value, CSiteInfo* site);
  int SetChannelOption(const std::string& name, const std::string& value, CSiteInfo* site);
  // The server's clock against UTC; false for SFTP or when it is not known.
  bool GetServerTimeOffset(int& seconds, CSiteInfo* site);

  bool m_Connected = false;
  bool m_CaseSensitiveServer = false;
  bool m_Busy = false;
  CString m_LastErrorText;
  CString m_HomeFolder;
  CString m_ConnectedHost;
  CString m_ConnectedSiteName;
  // -1 unknown, 0 ASCII, 1 binary.
  int m_TransferType = -1;

 private:
  // One channel operation in the common course: busy mark, wait, log,
  // failure number and text (421 reported as a lost connection when asked).
  using Operation = std::function<void(QVVerIR::NetChannel* channel, TLNetCallback* callback)>;
  int Run(CSiteInfo* site, bool reportLost, const Operation& start);
  // The same without the failure number: raises it; false without a
  // channel.
  bool RunRaising(CSiteInfo* site, const Operation& start);
  live_replace::Runner StepRunner(CSiteInfo* site);
  int Fail(const QVVerIR::VerIRException& failure, CSiteInfo* site, bool reportLost);
  QVVerIR::URI SiteAddress(bool withCredentials, const CString& host, const CString& user, const CString& password,
                           int port, const CSiteInfo* site) const;
  CString ResolvePath(const CString& path) const;
  // A put's twin taken in the file's place by the one server replace, or
  // deleted after a failure.
  int ReplaceWithPart(const CString& fileName, CSiteInfo* site);
  int DropPart(const CString& fileName, int failure, CSiteInfo* site);
  // The current folder's entries from the channel, every replace cut off
  // in it settled first.
  int ListChannelFolder(std::vector<QVVerIR::NetDirEntry>& listed, CSiteInfo* site);
  int Transfer(bool get, const CString& remotePath, const CString& localPath, int64_t size, int transferType,
               int putFlags, CSiteInfo* site);

  // The working folder belongs to the connection it was reached on: on
  // another site's channel, or once the channel is closed, it is unknown.
  CString currentFolder_;
  const QVVerIR::NetChannel* currentFolderChannel_ = nullptr;
  int temporaryNames_ = 0;
  // Files whose replace failed part way: an old copy may wait aside until
  // the folder is listed or the work is flushed.
  struct CutReplace {
    CString siteName;
    CString folder;
    CString fileName;
  };
  std::vector<CutReplace> cutReplaces_;
};

// The program's one agent.
CVerIRAgent& GetVerIRAgent();
