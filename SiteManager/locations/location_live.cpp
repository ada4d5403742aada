#include "SiteManager/locations/location_live.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "SiteManager/locations/location_cache.h"
#include "SiteManager/locations/location_call.h"
#include "SiteManager/net_callback.h"
#include "SiteManager/notification_sender.h"
#include "SiteManager/site_manager.h"
#include "foundation/strings/string_tables.h"

using QVVerIR::URI;
using QVVerIR::VerIRException;
using namespace location_call;

namespace {

constexpr int kUploadMode = 0664;
constexpr std::string_view kNewSuffix = ".new";

// Runs a channel call on a callback that shows the text while it waits.
template <typename Start>
void RunShowing(const CString& text, Start start) {
  CZNetCallback callback;
  callback.SetTexts(&text, nullptr);
  start(&callback);
  callback.Wait();
}

void ForgetCached(const URI& item) {
  if (LocationCache::OpenScopes() == 0) return;
  LocationCache scope;
  scope.Erase(item.ToString());
}

}  // namespace

void CZLocationLive::GetPath(const CString& address, CString& path) {
  if (Site()) Site()->WebToServerPath(address, path);
}

void CZLocationLive::GetChannelAddress(const CString& address, CString& channelAddress) {
  if (Site()) Site()->WebToServerAddress(address, channelAddress);
}

bool CZLocationLive::NeedsDependent(const CString& address, CZLocationBase&) {
  return Text(URI(Utf8(address)).GetExtension()).CompareNoCase(u"qno") == 0;
}

QVVerIR::NetChannel* CZLocationLive::GetChannel() {
  CSiteInfo* site = Site();
  CString reason;
  if (site->GetConnectionState(&reason) != kSiteEnabled) {
    throw CZSiteManagerException(reason, kSMOpGetChannel, kSMSiteNotAvailable, kLocationLive, site->GetRootURL(),
                                 CString(SourceModule()), __LINE__);
  }
  QVVerIR::NetChannel* channel = nullptr;
  try {
    channel = site->GetRemoteChannel(false);
  } catch (const VerIRException& failure) {
    Rethrow(failure, kSMOpGetChannel, site->GetRootURL(), __LINE__);
  }
  if (!channel) {
    CString text;
    throw CZSiteManagerException(GetLocalizedString(text, u"sitemanager/errors/connect error"), kSMOpGetChannel,
                                 kSMNoConnection, kLocationLive, site->GetRootURL(), CString(SourceModule()),
                                 __LINE__);
  }
  return channel;
}

bool CZLocationLive::FetchFromLocalCopy(const CString& address, CZFile& file, const CString& tempPath) {
  const URI item(Utf8(address));
  if (!item.IsOfType("file")) return false;
  const std::string source = item.ToLocalPath();
  const std::string target = NativePath(tempPath);
  std::error_code error;
  if (source.empty() || target.empty() ||
      !std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing, error)) {
    return false;
  }
  if (std::filesystem::file_size(target, error) == 0 || error) {
    std::filesystem::remove(target, error);
    return false;
  }
  file.address = address;
  file.localFile = tempPath;
  return true;
}

int CZLocationLive::Fetch(const CString& address, CZFile& file, bool useBrowserCache) {
  const URI item(Utf8(address));
  const CString tempPath = MakeTempFilePath(Text(item.GetFilename()));
  if (useBrowserCache && FetchFromLocalCopy(address, file, tempPath)) return 1;
  try {
    QVVerIR::NetChannel* channel = GetChannel();
    const URI source = ChannelURI(address);
    std::ofstream out(NativePath(tempPath), std::ios::binary | std::ios::trunc);
    if (!out) throw VerIRException(QVVerIR::kNetLocalIoError, "cannot make the temporary file", Utf8(tempPath));
    CString text;
    FormatLocalizedString(text, u"sitemanager/downloading file", Text(source.GetFilename()));
    RunShowing(text, [&](CZNetCallback* cb) { channel->getFile(source, out, cb); });
    out.close();
    if (!out) throw VerIRException(QVVerIR::kNetLocalIoError, "cannot write the temporary file", Utf8(tempPath));
  } catch (const VerIRException& failure) {
    Rethrow(failure, kSMOpTransferFile, address, __LINE__);
  }
  file.address = address;
  file.localFile = tempPath;
  return 1;
}

void CZLocationLive::PutReplacing(QVVerIR::NetChannel* channel, std::istream& in, const URI& target) {
  const CString name = Text(target.GetFilename());
  CString text;
  FormatLocalizedString(text, u"sitemanager/uploading file", name);
  const std::string& path = target.GetPath();
  if (path.ends_with(kNewSuffix)) {
    RunShowing(text, [&](CZNetCallback* cb) { channel->putFile(in, target, 0, cb); });
    return;
  }
  URI temporary = target;
  temporary.SetPath(path + std::string(kNewSuffix));
  try {
    RunShowing(text, [&](CZNetCallback* cb) { channel->putFile(in, temporary, 0, cb); });
  } catch (const VerIRException&) {
    try {
      RunAndWait([&](CZNetCallback* cb) { channel->deleteFile(temporary, cb); });
    } catch (const VerIRException&) {
      // Gone with the connection; the next upload writes over it.
    }
    throw;
  }
  try {
    RunAndWait([&](CZNetCallback* cb) { channel->rename(temporary, target, cb); });
  } catch (const VerIRException& failure) {
    // Servers that refuse to rename over a file have it removed first.
    if (failure.code() != QVVerIR::kNetResourceExists) throw;
    RunAndWait([&](CZNetCallback* cb) { channel->deleteFile(target, cb); });
    RunAndWait([&](CZNetCallback* cb) { channel->rename(temporary, target, cb); });
  }
}

int CZLocationLive::Store(CZFile& file) {
  MakeParentFolders(file.address);
  URI target;
  try {
    QVVerIR::NetChannel* channel = GetChannel();
    std::ifstream in(NativePath(file.localFile), std::ios::binary);
    if (!in) throw VerIRException(QVVerIR::kNetLocalIoError, "cannot read the local file", Utf8(file.localFile));
    target = ChannelURI(file.address);
    ForgetCached(target);
    // Only a publishing server is told whether the file is new; without
    // one the server is not asked.
    bool existed = true;
    const CSiteInfo* root = CZSiteManager::GetInstance().GetSiteForURL(Site()->GetRootURL());
    if (root && !root->serverNotificationURL.IsEmpty()) {
      try {
        channel->exists(target, existed, nullptr);
      } catch (const VerIRException&) {
        existed = true;
      }
    }
    PutReplacing(channel, in, target);
    OnItemChanged(existed ? kChangeWrittenOver : kChangeWrittenNew, target, URI());
    if (Site()->forceChmod) {
      try {
        RunAndWait([&](CZNetCallback* cb) { channel->setPermissions(target, kUploadMode, cb); });
      } catch (const VerIRException&) {
        // The file is there; its permissions are the server's.
      }
    }
  } catch (const VerIRException& failure) {
    Rethrow(failure, kSMOpTransferFile, file.address, __LINE__);
  }
  file.done = 1;
  return 1;
}

void CZLocationLive::OnItemChanged(int change, const URI& item, const URI& second) {
  URI root(Utf8(Site()->GetRootURL()));
  NotificationSender::QueueChange(root, change, item, second);
}

int CZLocationLive::StoreGroup(CZFileGroup& group) {
  if (Store(group.main) == 0) return 0;
  for (const CZFile& dependent : group.dependents) {
    CZFile copy = dependent;
    if (Store(copy) == 0) return 0;
  }
  return 1;
}
