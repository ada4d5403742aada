// The site's local folder on this machine, where drafts and the local
// copies of the files they need are kept. Stored files replace the local
// copy in one rename, so a reader never sees half a file.
#pragma once

#include "SiteManager/locations/location_base.h"
#include "SiteManager/site_manager_exception.h"

class CZLocationLocal final : public CZLocationBase {
 public:
  explicit CZLocationLocal(CSiteInfo* site) : CZLocationBase(site) {}

  int GetKind() const override { return kLocationLocal; }
  // Stores every dependent it can, then throws the last failure.
  int StoreGroup(CZFileGroup& group) override;
  // A template other pages still use is kept.
  int DeleteFile(const CString& address) override;
  // Style sheets and scripts (every type with check-all-types) that are
  // missing here or differ in time from source; never a locked draft.
  bool NeedsDependent(const CString& address, CZLocationBase& source) override;
  void GetPath(const CString& address, CString& path) override;
  void GetChannelAddress(const CString& address, CString& channelAddress) override;
  // The drafts that carry lock files, outside "_notes" folders.
  int ListLocks(CZFolderList& drafts, const CString& unused) override;
  // The file's times on disk, then the cached time.
  int SetModificationTime(const CString& address, int64_t seconds) override;
  int Fetch(const CString& address, CZFile& file, bool useBrowserCache) override;
  QVVerIR::NetChannel* GetChannel() override;
  // Moves the fetched file into place.
  int Store(CZFile& file) override;

  // The use count in the ".rlk" file beside the file: an empty file counts
  // 1, no file 0.
  int ReleaseReference(const CString& address);

 protected:
  const char16_t* SourceModule() const override { return u"SiteManager\\LocationLocal"; }

 private:
  // Renames source over target; across file systems through a copy beside
  // the target. Errors as errno values.
  int ReplaceFile(const std::string& source, const std::string& target);
};
