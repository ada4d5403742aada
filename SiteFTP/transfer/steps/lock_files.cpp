/*
 * Checks a file out by writing a small text lock on the local disk, uploading it beside the server
 * file and reading the server's copy back. The exclusive put catches a lock that is already there,
 * and the read-back catches one that replaced ours afterwards. Both end in the same place, which
 * removes the local lock and tells the listeners who the holder is.
 */
#include "SiteFTP/transfer/steps/lock_files.h"

#include <algorithm>
#include <string>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "SiteFTP/transfer/agents/transfer_agents.h"
#include "SiteFTP/transfer/events/transfer_manager.h"
#include "SiteFTP/transfer/facts/remote_file_info.h"
#include "SiteFTP/transfer/glue/transfer_modes.h"
#include "SiteFTP/transfer/steps/folder_steps.h"
#include "SiteFTP/transfer/steps/step_messages.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file.h"
#include "platform/fs/file_exception.h"
#include "platform/fs/file_ops.h"

namespace {

constexpr int kLockPutFailedText = 7027;
constexpr int kLockNotCreatedText = 7060;
constexpr int kLockPathTooLongText = 7061;
constexpr int kLockNotWrittenText = 7063;

bool OpenForWriting(CFile& file, const CString& path) {
  const UINT flags = CFile::modeCreate | CFile::modeWrite | CFile::typeBinary;
  if (file.Open(path, flags)) return true;
  // A hidden or read-only lock of an earlier check-out is rewritten.
  SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
  return file.Open(path, flags);
}

// 0, kLockNotCreated or kLockNotWritten; nothing is left of a lock that
// was not written whole.
int WriteLocalLock(const CString& path, const std::string& bytes, const CString& fileName, bool quiet) {
  CFile file;
  if (!OpenForWriting(file, path)) {
    if (!quiet) ShowStopMessage(FormatNumberedText(kLockNotCreatedText, fileName), true);
    return kLockNotCreated;
  }
  try {
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    // Closing belongs inside the try because a failure to write can also surface here.
    file.Close();
  } catch (CFileException* thrown) {
    // CFile throws its exceptions by pointer, and the catcher has to free them.
    thrown->Delete();
    // Abort closes the file without throwing; while it was open, Windows could refuse the delete
    // that follows.
    file.Abort();
    DeleteFileW(path);
    if (!quiet) ShowStopMessage(FormatNumberedText(kLockNotWrittenText, fileName), true);
    return kLockNotWritten;
  }
  SetFileAttributesW(path, FILE_ATTRIBUTE_HIDDEN);
  return 0;
}

void RemoveLocalLock(const CString& path) {
  // DeleteFileW refuses a read-only file, so the attributes are reset first.
  SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(path);
}

// The user lost the race: the holder is told to the listeners.
int HeldByOther(const LockFilesRequest& request, const CString& localLock, const CString& holder) {
  RemoveLocalLock(localLock);
  TransferManager manager(request.site);
  CString name, mail;
  SplitLockText(holder, name, mail);
  manager.SetText1(request.fileName);
  manager.SetText6(name);
  manager.SetText7(mail);
  manager.Notify(kTransferCheckedOutByOther);
  return kLockHeldByOther;
}

}  // namespace

CString LocalLockPath(const CSiteInfo& site, const CString& localFolder, const CString& fileName) {
  return site.m_LocalDirectory + localFolder + LockFileName(fileName);
}

CString RemoteLockPath(const CSiteInfo& site, const CString& remoteFolder, const CString& fileName) {
  return RemoteRootOf(site) + remoteFolder + LockFileName(fileName);
}

void SplitLockText(const CString& text, CString& name, CString& mail) {
  // The search starts at the second character, so a text that begins with the bars is not given an
  // empty name. In "Bob||b@x" the bars are at 3, the name is the first three characters and the
  // mail starts at 5.
  const int bar = text.GetLength() > 1 ? text.Find(u"||", 1) : -1;
  name = bar < 0 ? text : text.Left(bar);
  mail = bar < 0 ? CString() : text.Mid(bar + 2);
}

CString UserLockText(const CSiteInfo& site) {
  CString text;
  site.GetCheckOutName(text);
  // Without a mail address the text has no bars, and SplitLockText then gives it back whole as the
  // name.
  if (!site.m_EmailAddress.IsEmpty()) text += CString(u"||") + site.m_EmailAddress;
  return text;
}

int ReadServerLock(const CString& remoteLockPath, CString& text, CSiteInfo* site) {
  CTransferAgent* agent = GetTransferAgentForSite(site);
  if (!agent) return -1;
  text.Empty();
  // The later of the two separators counts, since a folder site's root uses backslashes. With
  // neither, the cut is 0 and the whole path is the name.
  const int cut = std::max(remoteLockPath.ReverseFind(u'/'), remoteLockPath.ReverseFind(u'\\')) + 1;
  const int found =
      GetRemoteFileInfo(remoteLockPath.Left(cut), remoteLockPath.Mid(cut), nullptr, nullptr, nullptr, true, site);
  if (found != 0) return found;
  // Agents differ in whether they split the text; it is read split and put
  // together again.
  CString mail;
  const int read = agent->ReadTextFile(remoteLockPath, text, &mail, site);
  if (read == 0 && !mail.IsEmpty()) text += CString(u"||") + mail;
  return read;
}

// The local lock comes first because it is the file that PutFile uploads. Once it is written, each
// result other than 0 removes it again, so it stays on the disk only for a check-out that
// succeeded.
int WriteCheckOutLockFiles(LockFilesRequest request) {
  CSiteInfo* site = request.site;
  CTransferAgent* agent = GetTransferAgentForSite(site);
  if (!agent) return -1;
  const CString remoteLock = RemoteLockPath(*site, request.remoteFolder, request.fileName);
  const CString localLock = LocalLockPath(*site, request.localFolder, request.fileName);
  if (localLock.GetLength() > kLocalPathLimit) {
    if (!request.quiet) ShowStopMessage(CString(LookupNumberedString(kLockPathTooLongText)), true);
    return kPathTooLong;
  }
  // Kept for the end, where the server's text is compared with it.
  const CString content = UserLockText(*site);
  if (!request.localFolder.IsEmpty()) {
    const CString folder = site->m_LocalDirectory + request.localFolder;
    if (const int made = CreateLocalFolderPath(folder, false, site, CString()); made != 0)
      return StopMessageCancelled(FormatNumberedText(transfer_texts::kFolderNotMade, folder)) ? -1 : made;
  }
  const std::string bytes = pl::ToUtf8(content);
  if (const int written = WriteLocalLock(localLock, bytes, request.fileName, request.quiet); written != 0)
    return written;
  // The size is that of the UTF-8 bytes, not of the characters: a name with one "é" is one byte
  // longer than its length. Without replaceExisting the agent is asked to refuse an existing lock;
  // with it, only the read-back can reveal a rival.
  const int put = agent->PutFile(localLock, remoteLock, static_cast<int64_t>(bytes.size()), kTransferBinary,
                                 request.replaceExisting ? 0 : kPutExclusive, site);
  if (put == -1) {
    agent->DeleteFile(remoteLock, site);
    RemoveLocalLock(localLock);
    return -1;
  }
  CString holder;
  if (put == kItemExists) {
    // The refusal alone settles that the lock is lost; this read only supplies the name and mail
    // for the notice.
    ReadServerLock(remoteLock, holder, site);
    return HeldByOther(request, localLock, holder);
  }
  if (put != 0) {
    // quiet holds back the message only; the agent's error is returned in both cases.
    if (!request.quiet) {
      CString text;
      FormatNumberedString(text, kLockPutFailedText, agent->GetDescription().GetString(), request.fileName.GetString(),
                           agent->GetLastErrorText().GetString());
      ShowStopMessage(text, true);
    }
    RemoveLocalLock(localLock);
    return put;
  }
  // A rival that replaced the lock after ours holds the check-out.
  if (ReadServerLock(remoteLock, holder, site) == 0 && holder != content)
    return HeldByOther(request, localLock, holder);
  // A read-back that fails also ends here: the put succeeded, and only a lock that can be read and
  // holds another text counts as lost.
  return 0;
}
