/*
 * Carries out the transfer operations as file-system calls, turning "/" into "\" for the system
 * and returning 0 for success. GetFile and PutFile share CopyFileWithProgress, which fills a twin
 * file and moves it over the target once it is complete. System errors go through
 * MapFileSystemError, which keeps their text for GetLastErrorText and may mark the root as not
 * connected. Listing works on currentFolder_, so a folder has to be set first, as ListFolder does
 * through ChangeFolder. Connect remembers the root that IsConnectedTo looks for again.
 */
#include "SiteFTP/transfer/agents/filesystem_agent.h"

#include <memory>
#include <string>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_status.h"
#include "foundation/files/file_names.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"
#include "platform/base/time/wintime.h"
#include "platform/fs/file.h"
#include "platform/fs/file_exception.h"
#include "platform/fs/file_find.h"
#include "platform/fs/file_ops.h"
#include "platform/win/input/window_input.h"

namespace {

constexpr int kDescriptionText = 7071;
constexpr int kCopyingText = 7239;
constexpr int kCancelledText = 10479;
constexpr DWORD kInvalidName = 123;
constexpr DWORD kBadPathName = 161;
constexpr DWORD kNetworkPathNotFound = 53;
constexpr DWORD kDiskFull = 112;
constexpr DWORD kNetworkUnreachable = 1231;
constexpr DWORD kQuotaExceeded = 1816;
// Beside a local target while a copy runs (a server file's twin is the
// agents' common one).
constexpr char16_t kLocalPartSuffix[] = u".ql-part";

CString Backslashed(const CString& path) {
  CString native = path;
  native.Replace(u'/', u'\\');
  return native;
}

CString ErrorText(DWORD error) {
  // The exception is only a way to get the system's message for the number; it is never thrown.
  CFileException failure(CFileException::OsErrorToException(static_cast<LONG>(error)), static_cast<LONG>(error));
  char16_t text[512] = {};
  failure.GetErrorMessage(text, 512);
  return CString(text);
}

// Expects backslashes: "C:\site\a.htm" gives "a.htm". Without one ReverseFind returns -1, so Mid
// starts at 0 and keeps the whole text.
CString FileNameOf(const CString& path) { return path.Mid(path.ReverseFind(u'\\') + 1); }

// A FILETIME of all zeros means that no time is known.
bool IsValidTime(const FILETIME& time) { return time.dwLowDateTime != 0 || time.dwHighDateTime != 0; }

void SetLocalTimeParts(ListingEntry& entry, const FILETIME& written) {
  FILETIME local{};
  SYSTEMTIME parts{};
  // If either conversion fails, the entry keeps the time parts it had. The parts are in local
  // time, not UTC.
  if (!FileTimeToLocalFileTime(&written, &local) || !FileTimeToSystemTime(&local, &parts)) return;
  entry.day = parts.wDay;
  entry.month = parts.wMonth;
  entry.year = parts.wYear;
  entry.hour = parts.wHour;
  entry.minute = parts.wMinute;
  entry.second = parts.wSecond;
}

// The status dialog's operation, ended on every way out.
class AgentStatusOperation {
 public:
  AgentStatusOperation() : dialog_(GetSiteStatusDialog()) { dialog_.BeginOperation(kStatusDelaySeconds); }
  ~AgentStatusOperation() { dialog_.EndOperation(); }
  // A copy would end the same operation a second time.
  AgentStatusOperation(const AgentStatusOperation&) = delete;
  AgentStatusOperation& operator=(const AgentStatusOperation&) = delete;
  SiteStatusReporter& operator*() const { return dialog_; }
  SiteStatusReporter* operator->() const { return &dialog_; }

 private:
  SiteStatusReporter& dialog_;
};

}  // namespace

bool IsFolder(const CString& path) {
  CString folder = path;
  if (folder.Right(1) == u"\\") folder = folder.Left(folder.GetLength() - 1);
  DWORD attributes = GetFileAttributesW(folder);
  // The second try is for roots the system finds only with their trailing backslash: "C:\" is
  // asked for as "C:" and then as "C:\".
  if (attributes == INVALID_FILE_ATTRIBUTES) attributes = GetFileAttributesW(folder + u"\\");
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

CFilesystemAgent& GetFilesystemAgent() {
  // All callers share this agent's root, current folder and last error text.
  static CFilesystemAgent agent;
  return agent;
}

int CFilesystemAgent::MapFileSystemError(DWORD error) {
  // The text is kept before numbers are merged: file not found and path not found both give 550,
  // yet each keeps its own message.
  lastErrorText_ = ErrorText(error);
  switch (error) {
    // A missing folder on the way is as missing as the file.
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case kInvalidName:
    case kBadPathName: return kFsNotFound;
    case ERROR_ACCESS_DENIED: return kFsAccessDenied;
    case kNetworkPathNotFound: return kFsNoNetworkPath;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return kFsExists;
    case kDiskFull: return kFsDiskFull;
    case kQuotaExceeded: return kFsQuotaExceeded;
    case kNetworkUnreachable: rootConnected_ = false; return kFsUnreachable;
    // A number without a case of its own is treated like a lost network, so the root no longer
    // counts as connected.
    default: rootConnected_ = false; return kFsOtherError;
  }
}

int CFilesystemAgent::Connect(const CString&, const CString&, const CString&, int, const CString& root, CSiteInfo*) {
  if (!root.IsEmpty()) {
    // Stored before the check, so that IsConnectedTo can try the same root again after a failure.
    // An empty root skips the check and counts as connected.
    rootFolder_ = root;
    NoteConnection(Backslashed(root));
    if (!ItemExists(root, nullptr)) {
      rootConnected_ = false;
      return kFsRootMissing;
    }
  }
  rootConnected_ = true;
  return 0;
}

int CFilesystemAgent::Disconnect(CSiteInfo*) {
  ClearListingCache();
  currentFolder_.Empty();
  // rootFolder_ stays, so a later IsConnectedTo can still look for the root and connect again.
  rootConnected_ = false;
  return 0;
}

int CFilesystemAgent::GetFile(const CString& serverPath, const CString& localPath, int64_t size, int, CSiteInfo* site) {
  const CString source = Backslashed(serverPath);
  CFileStatus status;
  // A size of -1 means the caller knows none, and only then is the source looked up first.
  // Otherwise a missing file shows as the copy's open error.
  if (size == -1 && !CFile::GetStatus(source, status)) return kFsNotFound;
  const CString target = Backslashed(localPath);
  if (const int copied = CopyFileWithProgress(source, target, true, false, site); copied != 0) return copied;
  // The local copy ends with plain attributes and so is writable. A failure here is reported
  // although the copy is already in place.
  if (GetFileAttributesW(target) != FILE_ATTRIBUTE_NORMAL && !SetFileAttributesW(target, FILE_ATTRIBUTE_NORMAL))
    return MapFileSystemError(GetLastError());
  return 0;
}

int CFilesystemAgent::PutFile(const CString& localPath, const CString& serverPath, int64_t size, int, int flags,
                              CSiteInfo* site) {
  const CString source = Backslashed(localPath);
  CFileStatus status;
  // A missing local source gives -1, not one of the server reply codes.
  if (size == -1 && !CFile::GetStatus(source, status)) return -1;
  const CString target = Backslashed(serverPath);
  if (const int copied = CopyFileWithProgress(source, target, false, (flags & kPutExclusive) != 0, site); copied != 0)
    return copied;
  if (GetFileAttributesW(target) != FILE_ATTRIBUTE_NORMAL && !SetFileAttributesW(target, FILE_ATTRIBUTE_NORMAL))
    return MapFileSystemError(GetLastError());
  return 0;
}

int CFilesystemAgent::CopyFileWithProgress(const CString& source, const CString& target, bool get, bool exclusive,
                                           CSiteInfo*) {
  // Declared before the files, so on every way out the dialog's operation ends after they are
  // closed.
  AgentStatusOperation dialog;
  // A get to "C:\site\a.htm" writes "C:\site\a.htm.ql-part". Being in the same folder, the twin
  // can be renamed into place without a second copy.
  const CString part = target + (get ? kLocalPartSuffix : kServerPartSuffix);
  CFile in, out;
  CFileException failure;
  // A get keeps other writers off the server file while it is read, so that two versions do not
  // mix. A put lets others go on using the local file.
  if (!in.Open(source, CFile::modeRead | CFile::typeBinary | (get ? CFile::shareDenyWrite : CFile::shareDenyNone),
               &failure))
    return MapFileSystemError(static_cast<DWORD>(failure.m_lOsError));
  bool partMade = false;
  // Nothing but the twin is ever written before the copy is whole: a
  // cancel, a failure or a lost share leaves the target as it was.
  auto dropPart = [&] {
    // The handle has to go before the delete, and Abort closes it without throwing.
    if (out.m_hFile != CFile::hFileNull) out.Abort();
    if (partMade) DeleteFileW(part);
  };
  try {
    const ULONGLONG total = in.GetLength();
    if (!out.Open(part, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary, &failure))
      return MapFileSystemError(static_cast<DWORD>(failure.m_lOsError));
    // Set only after the open worked, so a failed open deletes nothing.
    partMade = true;
    if (get) {
      CString text;
      dialog->SetFileName(FormatNumberedString(text, kCopyingText, FileNameOf(source).GetString()));
    } else {
      // No window reacts to keys while the status dialog pumps messages.
      SetFocus(nullptr);
    }
    dialog->ShowIfDue();
    dialog->SetProgress(0, static_cast<int64_t>(total));
    auto block = std::make_unique<BYTE[]>(kCopyBlockSize);
    ULONGLONG sum = 0;
    // 40000 bytes go as blocks of 16384, 16384 and 7232. An empty file skips the loop and still
    // makes an empty target; a read of 0 bytes ends the loop if the source has shrunk.
    while (sum < total) {
      dialog->ShowIfDue();
      const UINT read = in.Read(block.get(), static_cast<UINT>(kCopyBlockSize));
      if (read == 0) break;
      out.Write(block.get(), read);
      sum += read;
      dialog->SetProgress(static_cast<int64_t>(sum), static_cast<int64_t>(total));
      // After the last block the copy is whole, so a cancel is no longer asked for.
      if (sum < total && dialog->IsCancelled()) {
        lastErrorText_ = LookupNumberedString(kCancelledText);
        dropPart();
        return -1;
      }
    }
    out.Flush();
    if (get) {
      FILETIME created{}, written{};
      // The times are set after the last write, which would otherwise stamp the file anew. Only a
      // get carries them over.
      if (GetFileTime(in, &created, nullptr, &written) && IsValidTime(written))
        SetFileTime(out, IsValidTime(created) ? &created : nullptr, nullptr, &written);
    }
    // Closed inside the try so that a failing close still drops the twin; the move below also
    // needs the handle gone.
    out.Close();
    in.Close();
  } catch (CFileException* thrown) {
    // The number is read before Delete frees the exception.
    const DWORD error = static_cast<DWORD>(thrown->m_lOsError);
    thrown->Delete();
    dropPart();
    return MapFileSystemError(error);
  }
  // An exclusive put renames without replacing: of two racing writers only
  // one can make the file.
  if (MoveFileExW(part, target, exclusive ? 0 : MOVEFILE_REPLACE_EXISTING)) return 0;
  // Read at once, because the attribute call below may overwrite it.
  DWORD error = GetLastError();
  // A read-only server file is replaced all the same, and ends writable.
  const DWORD attributes = GetFileAttributesW(target);
  // Only a put clears the read-only mark and tries again; a get onto a read-only local file
  // reports the failure.
  if (!get && error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_READONLY) != 0 && SetFileAttributesW(target, FILE_ATTRIBUTE_NORMAL)) {
    if (MoveFileExW(part, target, MOVEFILE_REPLACE_EXISTING)) return 0;
    error = GetLastError();
    // The second move failed too, so the server file gets its old attributes back.
    SetFileAttributesW(target, attributes);
  }
  DeleteFileW(part);
  return MapFileSystemError(error);
}

int CFilesystemAgent::ReadTextFile(const CString& path, CString& text, CString* second, CSiteInfo*) {
  // Emptied first, so that a failure leaves no earlier text with the caller.
  text.Empty();
  if (second) second->Empty();
  CFile file;
  CFileException failure;
  if (!file.Open(Backslashed(path), CFile::modeRead | CFile::typeBinary | CFile::shareDenyNone, &failure))
    return MapFileSystemError(static_cast<DWORD>(failure.m_lOsError));
  // The bytes are gathered whole before conversion, since a UTF-8 character may lie across two
  // blocks.
  std::string bytes;
  try {
    char block[4096];
    for (UINT read; (read = file.Read(block, sizeof block)) > 0;) bytes.append(block, read);
  } catch (CFileException* thrown) {
    const DWORD error = static_cast<DWORD>(thrown->m_lOsError);
    thrown->Delete();
    return MapFileSystemError(error);
  }
  text = CString(pl::FromUtf8(bytes));
  const int split = text.Find(u"||");
  // "user||mail" gives text "user" and second "mail"; without second the rest is dropped. A mark
  // at position 0, or none at all, leaves the text whole.
  if (split > 0) {
    if (second) *second = text.Mid(split + 2);
    text = text.Left(split);
  }
  return 0;
}

int CFilesystemAgent::DeleteFile(const CString& path, CSiteInfo*) {
  const CString native = Backslashed(path);
  // A read-only file cannot be deleted, so the mark goes first. The result is not checked, as
  // Remove reports a missing file itself.
  SetFileAttributesW(native, FILE_ATTRIBUTE_NORMAL);
  try {
    CFile::Remove(native);
  } catch (CFileException* thrown) {
    const DWORD error = static_cast<DWORD>(thrown->m_lOsError);
    thrown->Delete();
    return MapFileSystemError(error);
  }
  return 0;
}

int CFilesystemAgent::RenameItem(const CString& from, const CString& to, CSiteInfo*) {
  try {
    CFile::Rename(Backslashed(from), Backslashed(to));
  } catch (CFileException* thrown) {
    const DWORD error = static_cast<DWORD>(thrown->m_lOsError);
    thrown->Delete();
    return MapFileSystemError(error);
  }
  return 0;
}

bool CFilesystemAgent::ItemExistsEx(const CString& path, int& error, CSiteInfo*) {
  error = 0;
  // Set beforehand, so that a check failing without an error number of its own reads as not found
  // and not as some older error.
  SetLastError(ERROR_FILE_NOT_FOUND);
  if (FolderExists(Backslashed(path))) return true;
  error = MapFileSystemError(GetLastError());
  return false;
}

bool CFilesystemAgent::ListFolder(const CString& folder, std::vector<ListingEntry>& entries,
                                  std::vector<LockEntry>& locks, CSiteInfo* site) {
  // A path that is no folder leaves the lists and the current folder untouched; success leaves the
  // agent in the listed folder.
  if (!IsFolder(Backslashed(folder))) return false;
  return ChangeFolder(folder, site) == 0 && ListCurrentFolder(entries, locks, site, CString()) == 0;
}

int CFilesystemAgent::GetCurrentFolder(CString& folder, CSiteInfo*) {
  folder = currentFolder_;
  return 0;
}

int CFilesystemAgent::ChangeFolder(const CString& path, CSiteInfo*) {
  if (!IsFolder(Backslashed(path))) return MapFileSystemError(GetLastError());
  // Changed only after the check, so a failure keeps the old folder. The path is stored as given
  // and converted when it is listed.
  currentFolder_ = path;
  return 0;
}

int CFilesystemAgent::MakeFolder(const CString& path, CSiteInfo*) {
  return CreateDirectoryW(Backslashed(path), nullptr) ? 0 : MapFileSystemError(GetLastError());
}

int CFilesystemAgent::RemoveFolder(const CString& path, CSiteInfo*) {
  // The system removes only empty folders, so the contents have to be deleted first.
  return RemoveDirectoryW(Backslashed(path)) ? 0 : MapFileSystemError(GetLastError());
}

bool CFilesystemAgent::IsConnectedTo(const CString&, CSiteInfo* site) {
  // Without a root the flag is all there is to go by. With one, Connect looks for the folder again
  // and refreshes the flag; it ignores the port passed here.
  if (rootFolder_.IsEmpty()) return rootConnected_;
  return Connect(CString(), CString(), CString(), 21, rootFolder_, site) == 0;
}

int CFilesystemAgent::ListCurrentFolder(std::vector<ListingEntry>& entries, std::vector<LockEntry>& locks, CSiteInfo*,
                                        const CString& filter) {
  entries.clear();
  locks.clear();
  CString pattern = Backslashed(currentFolder_);
  // In "C:\site" the filter "a.htm" searches "C:\site\a.htm*", which also finds "a.html", so the
  // name is checked again below. An empty filter, or one with a star, searches "*".
  if (pattern.Right(1) != u"\\") pattern += u"\\";
  // A plain prefix narrows the search itself, so that only the entries it
  // names are read: a lock check per file put would otherwise read every
  // entry of a large folder each time. The filter below still decides.
  pattern += filter.Find(u'*') < 0 ? filter + u"*" : CString(u"*");
  CFileFind find;
  for (BOOL more = find.FindFile(pattern); more;) {
    // FindNextFile loads the current entry and tells whether another follows, so the last entry is
    // still handled after more turns false.
    more = find.FindNextFile();
    if (find.IsDots() || find.IsSystem()) continue;
    const CString name = find.GetFileName();
    if (!filter.IsEmpty() && !MatchNamePattern(filter, name)) continue;
    // Lock files go into their own list and not among the entries, so callers do not take them for
    // site files.
    if (name.GetLength() >= 4 && name.Right(4) == u".LCK") {
      locks.push_back({name});
      continue;
    }
    ListingEntry entry;
    entry.name = name;
    entry.size = static_cast<int64_t>(find.GetLength());
    FILETIME written{};
    // An entry whose write time cannot be read is still listed, with its default time parts.
    if (find.GetLastWriteTime(&written)) SetLocalTimeParts(entry, written);
    entry.isFolder = find.IsDirectory() != FALSE;
    entries.push_back(entry);
  }
  return 0;
}

CString CFilesystemAgent::GetDescription() const { return CString(LookupNumberedString(kDescriptionText)); }
