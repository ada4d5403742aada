/*
 * Moves files between the local disk and the site's server over a channel that GetChannel hands
 * out once the site is enabled. Fetch claims a temporary file, fills it from a local copy or a
 * download, and names it in the CZFile. Store uploads a local file through ReplaceOnServer and
 * then queues a change notice; StoreGroup runs it for the main file first, then for the
 * dependents. Channel failures arrive as VerIRException and leave through Rethrow together with
 * the operation and the address.
 */
#include "SiteManager/locations/location_live.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "SiteManager/locations/location_cache.h"
#include "SiteManager/locations/location_call.h"
#include "SiteManager/locations/server_replace.h"
#include "SiteManager/net_callback.h"
#include "SiteManager/notification_sender.h"
#include "SiteManager/site_manager.h"
#include "foundation/strings/string_tables.h"

using QVVerIR::URI;
using QVVerIR::VerIRException;
using namespace location_call;

namespace {

constexpr int kUploadMode = 0664;

// Runs a channel call on a callback that shows the text while it waits.
template <typename Start>
void RunShowing(const CString& text, Start start) {
  CZNetCallback callback;
  callback.SetTexts(&text, nullptr);
  start(&callback);
  // The callback lives on this stack and start has passed its address on, so the wait must end
  // before the function returns.
  callback.Wait();
}

// A download cut off leaves nothing behind, neither an empty file nor a
// part of one.
void DiscardPartial(const std::string& native) {
  if (!native.empty()) ::unlink(native.c_str());
}

void Download(QVVerIR::NetChannel& channel, const URI& source, const std::string& native, const CString& text) {
  // Truncating lets Fetch make a second attempt on the same file without keeping bytes of the
  // first.
  std::ofstream out(native, std::ios::binary | std::ios::trunc);
  if (!out) throw VerIRException(QVVerIR::kNetLocalIoError, "cannot make the temporary file", native);
  RunShowing(text, [&](CZNetCallback* cb) { channel.getFile(source, out, cb); });
  // Closing flushes the last buffered bytes, so a full disk may show in the stream's state only
  // now.
  out.close();
  if (!out) throw VerIRException(QVVerIR::kNetLocalIoError, "cannot write the temporary file", native);
}

void ForgetCached(const URI& item) {
  if (LocationCache::OpenScopes() == 0) return;
  LocationCache scope;
  // Entries are keyed by the channel address, not the web address, so Store passes the result of
  // ChannelURI.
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
  // Checked before a channel is asked for, so a switched-off site fails with its own reason as the
  // message.
  if (site->GetConnectionState(&reason) != kSiteEnabled) {
    throw CZSiteManagerException(reason, kSMOpGetChannel, kSMSiteNotAvailable, kLocationLive, site->GetRootURL(),
                                 CString(SourceModule()), __LINE__);
  }
  QVVerIR::NetChannel* channel = nullptr;
  try {
    channel = site->GetChannel(false);
  } catch (const VerIRException& failure) {
    Rethrow(failure, kSMOpGetChannel, site->GetRootURL(), __LINE__);
  }
  // A null channel becomes an exception, so callers can use the result without testing it.
  if (!channel) {
    CString text;
    throw CZSiteManagerException(GetLocalizedString(text, u"sitemanager/errors/connect error"), kSMOpGetChannel,
                                 kSMNoConnection, kLocationLive, site->GetRootURL(), CString(SourceModule()), __LINE__);
  }
  return channel;
}

bool CZLocationLive::FetchFromLocalCopy(const CString& address, CZFile& file, const CString& tempPath) {
  const URI item(Utf8(address));
  if (!item.IsOfType("file")) return false;
  const std::string source = item.ToLocalPath();
  const std::string target = NativePath(tempPath);
  std::error_code error;
  // Overwriting is needed because the temporary name already exists as a claimed file.
  if (source.empty() || target.empty() ||
      !std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing, error)) {
    return false;
  }
  // An empty copy is no copy; the download writes over the claimed file.
  if (std::filesystem::file_size(target, error) == 0 || error) return false;
  file.address = address;
  file.localFile = tempPath;
  return true;
}

int CZLocationLive::Fetch(const CString& address, CZFile& file, bool useBrowserCache) {
  const URI item(Utf8(address));
  const CString tempPath = MakeTempFilePath(Text(item.GetFilename()));
  if (useBrowserCache && FetchFromLocalCopy(address, file, tempPath)) return 1;
  // Worked out before the try block so that both handlers can remove the file.
  const std::string native = NativePath(tempPath);
  try {
    QVVerIR::NetChannel* channel = GetChannel();
    const URI source = ChannelURI(address);
    // The name was claimed as a file of ours; a link put there since is not
    // written through.
    struct stat status {};
    // lstat describes a symbolic link itself, so S_ISREG fails for one; stat would describe the
    // file it points to.
    if (native.empty() || ::lstat(native.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
      throw VerIRException(QVVerIR::kNetLocalIoError, "cannot make the temporary file", Utf8(tempPath));
    CString text;
    FormatLocalizedString(text, u"sitemanager/downloading file", Text(source.GetFilename()));
    try {
      Download(*channel, source, native, text);
    } catch (const VerIRException& failure) {
      // A replace cut off between its renames left the old file aside: it
      // is still the page.
      if (failure.code() != QVVerIR::kNetResourceDoesntExist || !MendCutReplaceOnServer(*channel, source)) throw;
      Download(*channel, source, native, text);
    }
  } catch (const VerIRException& failure) {
    DiscardPartial(native);
    Rethrow(failure, kSMOpTransferFile, address, __LINE__);
  } catch (...) {
    DiscardPartial(native);
    throw;
  }
  // Filled in last, so a failed fetch leaves the caller's entry as it was.
  file.address = address;
  file.localFile = tempPath;
  return 1;
}

int CZLocationLive::Store(CZFile& file) {
  MakeParentFolders(file.address);
  URI target;
  try {
    QVVerIR::NetChannel* channel = GetChannel();
    std::ifstream in(NativePath(file.localFile), std::ios::binary);
    if (!in) throw VerIRException(QVVerIR::kNetLocalIoError, "cannot read the local file", Utf8(file.localFile));
    target = ChannelURI(file.address);
    // Dropped before the upload, so a failure part way leaves no stale entry either.
    ForgetCached(target);
    // Only a publishing server is told whether the file is new; without
    // one the server is not asked.
    bool existed = true;
    const CSiteInfo* root = CZSiteManager::GetInstance().GetSiteForURL(Site()->GetRootURL());
    if (root && !root->serverNotificationURL.IsEmpty()) {
      try {
        channel->exists(target, existed, nullptr);
      } catch (const VerIRException&) {
        // A failed query does not stop the upload; the change is then reported as written over.
        existed = true;
      }
    }
    CString text;
    FormatLocalizedString(text, u"sitemanager/uploading file", Text(target.GetFilename()));
    ReplaceOnServer(*channel, in, target, text);
    ForgetLockPlaceholder(target);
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
    // Store marks its argument as done. Working on a copy keeps the group's dependents unmarked,
    // while the main file, passed directly, is marked.
    CZFile copy = dependent;
    if (Store(copy) == 0) return 0;
  }
  return 1;
}
