// The transfer agent of sites whose server side is a folder on a local
// disk or a network share: every operation is a file-system call, paths
// taking "/" or "\". Being connected only means the root folder was found.
// Copies show progress in the site status dialog and can be cancelled there;
// a copy writes beside its target and replaces it only when whole.
#pragma once

#include <cstdint>
#include <vector>

#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

// What a file-system error number is as a reply code.
constexpr int kFsNotFound = 550;
constexpr int kFsAccessDenied = 551;
constexpr int kFsNoNetworkPath = 901;
constexpr int kFsDiskFull = 452;
constexpr int kFsUnreachable = 900;
constexpr int kFsQuotaExceeded = 552;
constexpr int kFsOtherError = 999;
constexpr int kFsRootMissing = -2;
constexpr int kFsExists = kItemExists;

// Copies move this much per read and write, with progress and a cancel
// check between blocks.
constexpr size_t kCopyBlockSize = 16384;

class CFilesystemAgent : public CTransferAgent {
 public:
  int Connect(const CString& host, const CString& user, const CString& password, int port, const CString& root,
              CSiteInfo* site) override;
  int Disconnect(CSiteInfo* site) override;
  int GetFile(const CString& serverPath, const CString& localPath, int64_t size, int mode, CSiteInfo* site) override;
  int ReadTextFile(const CString& path, CString& text, CString* second, CSiteInfo* site) override;
  int PutFile(const CString& localPath, const CString& serverPath, int64_t size, int mode, int flags,
              CSiteInfo* site) override;
  int DeleteFile(const CString& path, CSiteInfo* site) override;
  int RenameItem(const CString& from, const CString& to, CSiteInfo* site) override;
  bool ItemExistsEx(const CString& path, int& error, CSiteInfo* site) override;
  bool ListFolder(const CString& folder, std::vector<ListingEntry>& entries, std::vector<LockEntry>& locks,
                  CSiteInfo* site) override;
  CString GetLastErrorText() const override { return lastErrorText_; }
  int GetCurrentFolder(CString& folder, CSiteInfo* site) override;
  int ChangeFolder(const CString& path, CSiteInfo* site) override;
  int MakeFolder(const CString& path, CSiteInfo* site) override;
  int RemoveFolder(const CString& path, CSiteInfo* site) override;
  // With a root known, connects to it again.
  bool IsConnectedTo(const CString& host, CSiteInfo* site) override;
  int ListCurrentFolder(std::vector<ListingEntry>& entries, std::vector<LockEntry>& locks, CSiteInfo* site,
                        const CString& filter) override;
  CString GetDescription() const override;
  // Unchecked.
  void SetCurrentFolder(const CString& folder) { currentFolder_ = folder; }
  bool IsRootConnected() const { return rootConnected_; }

  // The reply code of a file-system error number, its text kept; errors
  // that may mean the share is gone mark the agent not connected.
  int MapFileSystemError(DWORD error);

 private:
  // get: server to local; put: local to server.
  int CopyFileWithProgress(const CString& source, const CString& target, bool get, bool exclusive, CSiteInfo* site);

  bool rootConnected_ = false;
  CString lastErrorText_;
  CString currentFolder_;
  CString rootFolder_;
};

// A trailing "\" does not matter.
bool IsFolder(const CString& path);

// The program's one file-system agent.
CFilesystemAgent& GetFilesystemAgent();
