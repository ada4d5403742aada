// The site's web server as its remote access reaches it (FTP, SFTP,
// WebDAV or a network folder). Uploads replace the live file only once
// whole and never leave its name empty for good (ReplaceOnServer).
#pragma once

#include "SiteManager/locations/location_base.h"
#include "SiteManager/site_manager_exception.h"

class CZLocationLive final : public CZLocationBase {
 public:
  explicit CZLocationLive(CSiteInfo* site) : CZLocationBase(site) {}

  int GetKind() const override { return kLocationLive; }
  int StoreGroup(CZFileGroup& group) override;
  // No copy on the server is offered.
  int CopyItem(const CString&, const CString&) override { return 0; }
  // Only design notes travel to the server of their own accord.
  bool NeedsDependent(const CString& address, CZLocationBase& source) override;
  void GetPath(const CString& address, CString& path) override;
  void GetChannelAddress(const CString& address, CString& channelAddress) override;
  int ListLocks(CZFolderList&, const CString&) override { return 0; }
  int SetModificationTime(const CString&, int64_t) override { return 0; }
  int Fetch(const CString& address, CZFile& file, bool useBrowserCache) override;
  QVVerIR::NetChannel* GetChannel() override;
  int Store(CZFile& file) override;
  // Hands the change to the publishing server's sender of the site.
  void OnItemChanged(int change, const QVVerIR::URI& item, const QVVerIR::URI& second) override;

 protected:
  bool SettlesCutReplaces() const override { return true; }
  const char16_t* SourceModule() const override { return u"SiteManager\\LocationLive"; }

 private:
  // A local "file" address is its own cached copy.
  bool FetchFromLocalCopy(const CString& address, CZFile& file, const CString& tempPath);
};
