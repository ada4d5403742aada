/*
 * Carries out an agent's file work on a remote server: getting, putting, deleting, renaming and
 * listing over the site's channel. Transfers enter the file's folder first and then use the bare
 * name, while deletes, renames and folder requests start from the home folder and use the path as
 * given. Run wraps the channel calls and turns their outcome into a number, with 0 for success.
 * currentFolder_ and currentFolderChannel_ remember where the channel stands, which spares
 * repeated folder changes. An ordinary put goes to a part name and is then moved into place; a
 * move that was cut off is mended later by a get, a flush or a listing.
 */
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_status.h"
#include "SiteFTP/definitions/verir_agent.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/base/time/wintime.h"
#include "platform/fs/native_path.h"

using QVVerIR::NetChannel;
using QVVerIR::URI;

namespace {

// The texts behind these two numbers serve as formats in FormatTransferProgress, so they must take
// the name, the bytes done and the size, in that order.
constexpr int kGettingText = 7238;
constexpr int kPuttingText = 7244;

URI PathAddress(const CString& path) {
  URI address;
  address.SetPath(pl::ToUtf8(path));
  return address;
}

// Brings both spellings of a folder to one form for comparison: "/docs/" becomes "/docs". The root
// stays "/", since cutting it would leave an empty path, which ResolvePath takes for the home
// folder.
CString WithoutTrailingSlash(const CString& path) {
  if (path.GetLength() > 1 && path.Right(1) == u"/") return path.Left(path.GetLength() - 1);
  return path;
}

// The length is tested first, so a text shorter than the tail never matches. "page.LCK" ends with
// ".lck" here, and so does a text that is the tail itself.
bool EndsWithTailNoCase(const CString& text, const char16_t* tail) {
  const int length = static_cast<int>(std::char_traits<char16_t>::length(tail));
  return text.GetLength() > length - 1 && text.Right(length).CompareNoCase(tail) == 0;
}

// A name no listing may hand on to a local path.
bool IsUnsafeListedName(const std::string& name) {
  // The explicit length 3 keeps the NUL character in the set; without it the string would end
  // before the NUL. "a/b" is refused, while "..a" passes.
  return name.empty() || name == "." || name == ".." ||
         name.find_first_of(std::string("/\\\0", 3)) != std::string::npos;
}

// The time comes in as a FILETIME count and goes through Unix seconds. When the instant cannot be
// broken down, the entry keeps the time fields it had.
void SetTimeParts(ListingEntry& entry, int64_t modified, bool localTime) {
  const int64_t seconds = pl::FileTimeToUnixSeconds(pl::QuadToFileTime(static_cast<ULONGLONG>(modified)));
  const std::time_t instant = static_cast<std::time_t>(seconds);
  std::tm parts{};
  if (!(localTime ? localtime_r(&instant, &parts) : gmtime_r(&instant, &parts))) return;
  entry.day = parts.tm_mday;
  // std::tm counts months from 0 and years from 1900, so March 2024 arrives as 2 and 124 and is
  // stored as 3 and 2024.
  entry.month = parts.tm_mon + 1;
  entry.year = parts.tm_year + 1900;
  entry.hour = parts.tm_hour;
  entry.minute = parts.tm_min;
  entry.second = parts.tm_sec;
}

}  // namespace

// Transfer hands this to the channel callback as a plain function, so its state comes through
// data, which must point to a live TransferProgressInfo. The total passed in is ignored in favour
// of info->size, the size Transfer was given. With showProgress off the text stays as it was.
void FormatTransferProgress(CString& text, int64_t done, int64_t, void* data) {
  const auto* info = static_cast<const TransferProgressInfo*>(data);
  if (!info->showProgress) return;
  FormatUIText(text, info->format.GetString(), info->displayName.GetString(), static_cast<long long>(done),
               static_cast<long long>(info->size));
}

// A Shell sort in place. Names that differ only in case compare as equal, and their order among
// themselves is not kept.
void SortStringsNoCase(std::vector<CString>& names) {
  const size_t count = names.size();
  if (count < 2) return;
  // The gaps run 1, 4, 13, 40 and so on. For 15 names the loop stops at 13, as 40 is past the
  // count, and the sort then goes down through 13, 4 and 1 to 0, which ends it.
  size_t gap = 1;
  while (3 * gap + 1 < count) gap = 3 * gap + 1;
  for (; gap > 0; gap = (gap - 1) / 3) {
    for (size_t i = gap; i < count; ++i) {
      // The name is copied out first, because the shifting below overwrites its slot.
      CString moving = names[i];
      size_t j = i;
      for (; j >= gap && names[j - gap].CompareNoCase(moving) > 0; j -= gap) names[j] = names[j - gap];
      names[j] = moving;
    }
  }
}

// Makes a path independent of the folder the channel stands in. With the home "/home/ann", "docs"
// becomes "/home/ann/docs" and an empty path the home itself; "/docs" and "~/docs" stay as they
// are. An unknown home counts as the root, so the result is never empty.
CString CVerIRAgent::ResolvePath(const CString& path) const {
  CString resolved;
  if (path.IsEmpty()) {
    resolved = m_HomeFolder;
  } else if (path.Left(1) == u"/" || path.Left(1) == u"~") {
    resolved = path;
  } else {
    resolved = m_HomeFolder.Right(1) == u"/" ? m_HomeFolder + path : m_HomeFolder + u"/" + path;
  }
  return resolved.IsEmpty() ? CString(u"/") : resolved;
}

int CVerIRAgent::ChangeFolder(const CString& path, CSiteInfo* site) {
  const CString target = ResolvePath(path);
  // HasChannel is asked first because GetChannel may log in, and this check must not open a
  // connection only to learn that nothing can be skipped.
  const NetChannel* open = site && site->m_RemoteAccess.HasChannel() ? GetChannel(site) : nullptr;
  // The remembered folder counts only for the channel it was set on: a new connection starts in a
  // folder of its own, so the change must then be sent.
  if (!currentFolder_.IsEmpty() && open && open == currentFolderChannel_ &&
      WithoutTrailingSlash(target) == WithoutTrailingSlash(currentFolder_))
    return 0;
  const CString folder = target.Right(1) == u"/" ? target : target + u"/";
  const NetChannel* used = nullptr;
  // The channel is noted from inside Run, since the site may have had none when "open" was read
  // above.
  const int result = Run(site, true, [&](NetChannel* channel, TLNetCallback* callback) {
    used = channel;
    channel->changeFolder(PathAddress(folder), callback);
  });
  // Only a change the server accepted is remembered; after a failure the earlier folder still
  // stands.
  if (result == 0) {
    currentFolder_ = WithoutTrailingSlash(target);
    currentFolderChannel_ = used;
  }
  return result;
}

// Works without Run, so it raises and lowers m_Busy itself and passes a failure to Fail.
// GetChannel is inside the try because it may log in and be refused. The caller's folder is
// written only on success.
int CVerIRAgent::GetCurrentFolder(CString& folder, CSiteInfo* site) {
  m_Busy = true;
  NetChannel* channel = nullptr;
  URI working;
  try {
    channel = GetChannel(site);
    if (channel) working = channel->getWorkingFolder();
  } catch (const QVVerIR::VerIRException& failure) {
    m_Busy = false;
    return Fail(failure, site, true);
  }
  m_Busy = false;
  if (!channel) return kAgentNoChannel;
  const CString path(pl::FromUtf8(working.GetPath()));
  // The answer also feeds ChangeFolder, which can then skip a change to this folder. It is
  // remembered without the closing slash, while the caller gets the path as the channel gave it.
  currentFolder_ = WithoutTrailingSlash(path);
  currentFolderChannel_ = channel;
  folder = path;
  return 0;
}

// Splits at the last slash and enters the folder part: "docs/page.htm" enters "docs/" and gives
// "page.htm", a bare "page.htm" enters the home folder, and "docs/sub/" enters the folder itself
// and gives an empty name. When the folder cannot be entered, fileName is the whole path, so a
// caller may still try it as it is.
int CVerIRAgent::ChangeToParentFolder(const CString& path, CString& fileName, CSiteInfo* site) {
  const int slash = path.ReverseFind(u'/');
  const int result = slash < 0 ? ChangeFolder(CString(), site) : ChangeFolder(path.Left(slash + 1), site);
  fileName = slash < 0 || result != 0 ? path : path.Mid(slash + 1);
  if (result == kAgentServerGone) m_Busy = false;
  return result;
}

// Kept listings are found by the absolute folder with a closing slash, so "docs" under the home
// "/home/ann" is looked up as "/home/ann/docs/".
bool CVerIRAgent::SelectCachedListing(const CString& folder) {
  CString absolute = ResolvePath(folder);
  if (absolute.Right(1) != u"/") absolute += u"/";
  return CTransferAgent::SelectCachedListing(absolute);
}

// Must form its key exactly as SelectCachedListing does, or the mark would not be found again.
void CVerIRAgent::MarkFolderMissing(const CString& folder) {
  CString absolute = ResolvePath(folder);
  if (absolute.Right(1) != u"/") absolute += u"/";
  CTransferAgent::MarkFolderMissing(absolute);
}

// Does the work of both directions: opens the local file, enters the remote folder, moves the
// bytes and settles the result. A get ends with a local rename; a put ends with ReplaceWithPart or
// DropPart, unless it is exclusive. The result is 0 or the number of the failure.
int CVerIRAgent::Transfer(bool get, const CString& remotePath, const CString& localPath, int64_t size, int transferType,
                          int putFlags, CSiteInfo* site) {
  TransferProgressInfo info;
  info.size = size;
  info.format = LookupNumberedString(get ? kGettingText : kPuttingText);
  const int slash = remotePath.ReverseFind(u'/');
  info.displayName = slash < 0 ? remotePath : remotePath.Mid(slash + 1);
  // The length test keeps a name that is only ".new" from becoming empty. "up.htm.new" is shown as
  // "up.htm"; the name on the server is not touched.
  if (info.displayName.GetLength() > 4) {
    if (EndsWithTailNoCase(info.displayName, u".lck") || EndsWithTailNoCase(info.displayName, u".qno"))
      info.showProgress = false;
    if (EndsWithTailNoCase(info.displayName, u".new"))
      info.displayName = info.displayName.Left(info.displayName.GetLength() - 4);
  }
  std::string native;
  if (pl::ToNative(localPath.View(), get ? pl::PathLookup::kCreate : pl::PathLookup::kExisting, native) != 0)
    return kAgentLocalFileFailed;
  // A get writes beside the local file and replaces it only when whole, so
  // a failed one keeps the old copy.
  const std::string written = get ? native + ".ql-part" : native;
  // Opening for a get empties any part file an earlier one left. This comes before the status
  // window and the server, so a local failure ends the request without either.
  std::fstream stream(written,
                      get ? std::ios::out | std::ios::binary | std::ios::trunc : std::ios::in | std::ios::binary);
  if (!stream) return kAgentLocalFileFailed;
  // For a put the stream reads the user's own file, which must not be removed, so this does
  // nothing then. An error from the removal is dropped because the caller already has a failure to
  // report.
  auto discard = [&] {
    if (!get) return;
    stream.close();
    std::error_code ignored;
    std::filesystem::remove(written, ignored);
  };
  SiteStatusReporter& dialog = GetSiteStatusDialog();
  // From here on, each return must be preceded by EndOperation, and so must an exception that
  // leaves Run.
  dialog.BeginOperation(kStatusDelaySeconds);
  // The first text is made here, so the window can show the name and size before the channel
  // reports any progress.
  if (info.showProgress) {
    dialog.SetProgress(0, info.size);
    CString text;
    FormatTransferProgress(text, 0, info.size, &info);
    dialog.SetFileName(text);
  }
  dialog.ShowIfDue();
  CString fileName;
  const int changed = ChangeToParentFolder(remotePath, fileName, site);
  // Other failures to enter the folder do not stop the transfer: fileName then holds the whole
  // path, and the channel call gives the final answer.
  if (changed == kAgentServerGone || (!get && changed == kAgentLocalFileFailed)) {
    dialog.EndOperation();
    discard();
    return changed;
  }
  m_Busy = true;
  // A get uses type 1 whatever the caller asked for. The result is not tested, because SFTP
  // answers kAgentNotApplicable here and the transfer must still go on.
  SetTransferType(get ? 1 : transferType, site);
  int result = 0;
  try {
    result = Run(site, false, [&](NetChannel* channel, TLNetCallback* callback) {
      // The callback gets the address of a local variable, which is valid because Run ends before
      // this function does.
      callback->SetProgressFunction(&FormatTransferProgress, &info);
      if (get) {
        channel->getFile(PathAddress(fileName), stream, callback);
      } else if (putFlags & kPutExclusive) {
        channel->putFile(stream, PathAddress(fileName), QVVerIR::kNetPutExclusive, callback);
      } else {
        // The file goes up under the part name, so the live file stays whole while the bytes
        // arrive.
        channel->putFile(stream, PathAddress(fileName + kServerPartSuffix), 0, callback);
      }
    });
  } catch (...) {
    dialog.EndOperation();
    discard();
    throw;
  }
  dialog.EndOperation();
  // An exclusive put wrote under the final name, so there is no part to move or drop.
  if (!get && (putFlags & kPutExclusive)) return result;
  if (!get) return result == 0 ? ReplaceWithPart(fileName, site) : DropPart(fileName, result, site);
  stream.close();
  // Closing writes out the last buffered bytes, so a full disk may show only now. The state is
  // tested after the close and before the rename, which would otherwise put a short file over the
  // old copy.
  if (result == 0 && !stream) result = kAgentLocalFileFailed;
  std::error_code error;
  if (result == 0) std::filesystem::rename(written, native, error);
  if (error) result = kAgentLocalFileFailed;
  if (result != 0) discard();
  return result;
}

// Moves the uploaded part to the live name. If that fails, the site, folder and name are noted for
// FlushDeferredWork, since the old file may be standing aside at that point.
int CVerIRAgent::ReplaceWithPart(const CString& fileName, CSiteInfo* site) {
  try {
    live_replace::MoveNewIntoPlace(StepRunner(site), PathAddress(fileName));
  } catch (const QVVerIR::VerIRException& failure) {
    if (site) cutReplaces_.push_back({site->m_SiteName, currentFolder_, fileName});
    return Fail(failure, site, true);
  }
  return 0;
}

// Mends the noted replaces of this site and keeps those of other sites for their own turn. Entries
// are matched by site name, so they are still found after a connect to another host or port. The
// error text is put back at the end, because this work is not what the user asked for. The current
// folder is forgotten even without a site.
void CVerIRAgent::FlushDeferredWork(CSiteInfo* site) {
  if (site) {
    const CString error = m_LastErrorText;
    std::vector<CutReplace> waiting;
    bool gone = false;
    for (const CutReplace& cut : cutReplaces_) {
      if (cut.siteName != site->m_SiteName) {
        waiting.push_back(cut);
        continue;
      }
      // A server out of reach keeps the rest for the next time.
      if (gone || ChangeFolder(cut.folder, site) == kAgentServerGone) {
        gone = true;
        waiting.push_back(cut);
        continue;
      }
      live_replace::MendCutReplace(StepRunner(site), PathAddress(cut.fileName));
    }
    cutReplaces_ = std::move(waiting);
    m_LastErrorText = error;
  }
  ForgetCurrentFolder();
}

// Removes the part a failed put left and returns the put's own failure. The error text is restored
// as well, since the delete may replace it. With the server gone there is nobody to ask, so the
// delete is left out.
int CVerIRAgent::DropPart(const CString& fileName, int failure, CSiteInfo* site) {
  const CString error = m_LastErrorText;
  if (failure != kAgentServerGone) {
    Run(site, false, [&](NetChannel* channel, TLNetCallback* callback) {
      channel->deleteFile(PathAddress(fileName + kServerPartSuffix), callback);
    });
  }
  m_LastErrorText = error;
  return failure;
}

// A size below 1 is raised to 1, so the progress total is never zero. When the server does not
// have the file, a cut-off replace is looked for and, if one was mended, the get runs once more;
// the second result is final.
int CVerIRAgent::GetFile(const CString& remotePath, const CString& localPath, int64_t expectedSize, CSiteInfo* site) {
  g_TransferCancelled = 0;
  const int64_t size = expectedSize < 1 ? 1 : expectedSize;
  const int result = Transfer(true, remotePath, localPath, size, 1, 0, site);
  if (result != kAgentNotListed) return result;
  // A replace cut off between its renames left the old file aside: it is
  // still the file.
  CString fileName;
  if (ChangeToParentFolder(remotePath, fileName, site) != 0) return result;
  const CString error = m_LastErrorText;
  // With nothing mended, the caller gets the first get's number and error text, not those of the
  // attempt to mend.
  if (!live_replace::MendCutReplace(StepRunner(site), PathAddress(fileName))) {
    m_LastErrorText = error;
    return result;
  }
  return Transfer(true, remotePath, localPath, size, 1, 0, site);
}

// Reads the size before going to the server, so a missing local file fails without a connection.
// The size serves only the progress display.
int CVerIRAgent::PutFile(const CString& localPath, const CString& remotePath, int transferType, CSiteInfo* site,
                         int flags) {
  g_TransferCancelled = 0;
  std::string native;
  std::error_code error;
  if (pl::ToNative(localPath.View(), pl::PathLookup::kExisting, native) != 0) return kAgentLocalFileFailed;
  const uintmax_t size = std::filesystem::file_size(native, error);
  if (error) return kAgentLocalFileFailed;
  return Transfer(false, remotePath, localPath, static_cast<int64_t>(size), transferType, flags, site);
}

// The same request with the arguments in another order. The ignored number is of no use, since
// Transfer sets the type of a get itself.
int CVerIRAgent::GetFile(const CString& serverPath, const CString& localPath, int64_t size, int, CSiteInfo* site) {
  return GetFile(serverPath, localPath, size, site);
}

// The size passed in is ignored because the other PutFile measures the local file.
int CVerIRAgent::PutFile(const CString& localPath, const CString& serverPath, int64_t, int mode, int flags,
                         CSiteInfo* site) {
  return PutFile(localPath, serverPath, mode, site, flags);
}

// Reads a small remote file into memory and splits it at the first "||": "Ann Lee||42" gives the
// text "Ann Lee" and the rest "42". Both outputs are emptied first, so a failure leaves no old
// text in them.
int CVerIRAgent::ReadTextFile(const CString& path, CString& text, CString* rest, CSiteInfo* site) {
  g_TransferCancelled = 0;
  text.Empty();
  if (rest) rest->Empty();
  if (LookUpListedFile(path, site) == kFileNotListed) return kAgentNotListed;
  CString fileName;
  int result = ChangeToParentFolder(path, fileName, site);
  if (result == 0) {
    std::ostringstream bytes;
    result = Run(site, false, [&](NetChannel* channel, TLNetCallback* callback) {
      channel->getFile(PathAddress(fileName), bytes, callback);
    });
    if (result == 0) text = CString(pl::FromUtf8(bytes.str()));
  }
  if (result == kAgentServerGone) m_Connected = false;
  if (result != 0) return result;
  const int split = text.Find(u"||");
  // A file that begins with the bars is not split: "||whole" is found at 0 and stays in one piece.
  if (split > 0) {
    if (rest) *rest = text.Mid(split + 2);
    text = text.Left(split);
  }
  return 0;
}

// Paths are taken from the home folder, so that is entered first. The site must not be null,
// because its access settings are read here.
int CVerIRAgent::DeleteFile(const CString& path, CSiteInfo* site) {
  if (const int home = ChangeFolder(CString(), site); home != 0) return home;
  const CRemoteAccess& access = site->m_RemoteAccess;
  CString target = path;
  bool renamed = false;
  // On FTP with the optimisation off, the file is renamed before it is deleted: "docs/a.htm"
  // becomes "docs/TLDDXX0.DDD", and the counter gives the next delete another name.
  if (access.m_AccessType == kAccessFTP && !access.m_FTPOptimization) {
    CString temporary;
    temporary.Format(u"TLDDXX%d.DDD", temporaryNames_++);
    // Keeps the temporary name in the file's own folder. For a path without a slash ReverseFind
    // gives -1, so the prefix is empty.
    temporary = path.Left(path.ReverseFind(u'/') + 1) + temporary;
    const int result = Rename(path, temporary, site);
    // These results end the delete at once. After any other refused rename, the file is deleted
    // under its own name.
    if (result == kAgentServerGone || result == kAgentNotListed || result == -1) return result;
    renamed = result == 0;
    if (renamed) target = temporary;
  }
  const int result = Run(site, false, [&](NetChannel* channel, TLNetCallback* callback) {
    channel->deleteFile(PathAddress(target), callback);
  });
  // A refused delete must not leave the file under the temporary name. The delete's error text is
  // kept, whatever the rename back reports.
  if (result != 0 && renamed) {
    const CString error = m_LastErrorText;
    Rename(target, path, site);
    m_LastErrorText = error;
  }
  return result;
}

int CVerIRAgent::Rename(const CString& from, const CString& to, CSiteInfo* site) {
  if (const int home = ChangeFolder(CString(), site); home != 0) return home;
  return Run(site, true, [&](NetChannel* channel, TLNetCallback* callback) {
    channel->rename(PathAddress(from), PathAddress(to), callback);
  });
}

// The number tells an absent file from a failed request: false with 0 means the server answered
// that there is none. Without a connection the number is not written at all.
bool CVerIRAgent::Exists(const CString& path, int& number, CSiteInfo* site) {
  if (!IsConnectedTo(m_ConnectedHost, site)) return false;
  CString fileName;
  number = ChangeToParentFolder(path, fileName, site);
  // For a path with a closing slash, entering the folder was already the whole test.
  if (path.Right(1) == u"/" || number != 0) {
    m_Busy = false;
    return number == 0;
  }
  bool found = false;
  number = Run(site, true, [&](NetChannel* channel, TLNetCallback* callback) {
    channel->exists(PathAddress(fileName), found, callback);
  });
  m_Busy = false;
  return number == 0 && found;
}

bool CVerIRAgent::ExistsQuiet(const CString& path, CSiteInfo* site) {
  int ignored = 0;
  return Exists(path, ignored, site);
}

int CVerIRAgent::MakeFolder(const CString& path, CSiteInfo* site) {
  g_TransferCancelled = 0;
  if (const int home = ChangeFolder(CString(), site); home != 0) return home;
  return Run(site, true,
             [&](NetChannel* channel, TLNetCallback* callback) { channel->makeFolder(PathAddress(path), callback); });
}

int CVerIRAgent::RemoveFolder(const CString& path, CSiteInfo* site) {
  g_TransferCancelled = 0;
  if (const int home = ChangeFolder(CString(), site); home != 0) return home;
  return Run(site, true,
             [&](NetChannel* channel, TLNetCallback* callback) { channel->removeFolder(PathAddress(path), callback); });
}

int CVerIRAgent::SetPermissions(const CString& path, int mode, CSiteInfo* site) {
  g_TransferCancelled = 0;
  if (const int home = ChangeFolder(CString(), site); home != 0) return home;
  return Run(site, true, [&](NetChannel* channel, TLNetCallback* callback) {
    channel->setPermissions(PathAddress(path), mode, callback);
  });
}

// Answers in one of three ways: a name ending in LCK becomes a lock entry without a question to
// the server, another name gives one entry from its size and times, and an empty name lists the
// current folder. Both outputs are cleared first, so they never mix with an earlier listing.
int CVerIRAgent::ReadListing(std::vector<ListingEntry>& entries, std::vector<LockEntry>& locks, CSiteInfo* site,
                             const CString& name) {
  UpdateSiteWindow(site);
  entries.clear();
  locks.clear();
  if (!name.IsEmpty() && EndsWithTailNoCase(name, u"LCK")) {
    const int slash = name.ReverseFind(u'/');
    locks.push_back({slash < 0 ? name : name.Mid(slash + 1)});
    return 0;
  }
  // Over SFTP the times are broken down in the local zone, otherwise as UTC.
  const bool localTimes = site && site->m_RemoteAccess.m_UseSFTP;
  if (!name.IsEmpty()) {
    int64_t size = 0, created = 0, modified = 0, accessed = 0;
    int result = Run(site, true, [&](NetChannel* channel, TLNetCallback* callback) {
      channel->getFileSize(PathAddress(name), size, callback);
    });
    if (result == 0) {
      result = Run(site, true, [&](NetChannel* channel, TLNetCallback* callback) {
        channel->getFileTimes(PathAddress(name), created, modified, accessed, callback);
      });
    }
    if (result != 0) return result;
    ListingEntry entry;
    const int slash = name.ReverseFind(u'/');
    entry.name = slash < 0 ? name : name.Mid(slash + 1);
    entry.size = size;
    SetTimeParts(entry, modified, localTimes);
    entries.push_back(entry);
    return 0;
  }
  std::vector<QVVerIR::NetDirEntry> listed;
  if (const int result = ListChannelFolder(listed, site); result != 0) return result;
  for (const QVVerIR::NetDirEntry& item : listed) {
    if (IsUnsafeListedName(item.name)) continue;
    const CString itemName(pl::FromUtf8(item.name));
    const int dot = itemName.ReverseFind(u'.');
    // Only the text after the last dot counts, in either case: "page.LCK" and "page.lck" are
    // locks, while a file named just "LCK" is not.
    if (dot >= 0 && itemName.Mid(dot + 1).CompareNoCase(u"LCK") == 0) {
      locks.push_back({itemName});
      continue;
    }
    ListingEntry entry;
    entry.name = itemName;
    entry.size = item.size;
    SetTimeParts(entry, item.modified, localTimes);
    entry.isLink = item.kind == QVVerIR::kNetItemLink;
    // The kind says that an item is a link but not what it points to, so the name decides:
    // "linked" is taken for a folder, "linked.dir" for a file.
    entry.isFolder = item.kind == QVVerIR::kNetItemFolder || (entry.isLink && dot < 0);
    entry.attributes = item.permissions;
    entries.push_back(entry);
  }
  return 0;
}

// Lists the folder the channel stands in, so the caller must have entered it. If aside copies were
// found, the folder is listed a second time, as the first answer shows names that have since
// changed.
int CVerIRAgent::ListChannelFolder(std::vector<QVVerIR::NetDirEntry>& listed, CSiteInfo* site) {
  auto list = [&] {
    return Run(site, true, [&](NetChannel* channel, TLNetCallback* callback) {
      channel->listFolder(PathAddress(CString(u".")), listed, 1, callback);
    });
  };
  if (const int result = list(); result != 0) return result;
  // An aside copy is what a replace cut off left: the old file while its
  // name is empty, else a leftover. Whoever lists the folder next settles
  // it, so that every reader sees the file under its own name.
  bool settled = false;
  const CString error = m_LastErrorText;
  for (const QVVerIR::NetDirEntry& item : listed) {
    const std::string name = live_replace::NameBehindAside(item.name);
    // An empty name means the item is no aside copy. A folder that merely carries such a name is
    // left alone.
    if (name.empty() || item.kind != QVVerIR::kNetItemFile || IsUnsafeListedName(item.name)) continue;
    live_replace::MendCutReplace(StepRunner(site), PathAddress(CString(pl::FromUtf8(name))));
    settled = true;
  }
  m_LastErrorText = error;
  return settled ? list() : 0;
}

// The filter works on the finished listing, so the server is asked for the whole folder either
// way. Locks are filtered by the same pattern.
int CVerIRAgent::ListCurrentFolder(std::vector<ListingEntry>& entries, std::vector<LockEntry>& locks, CSiteInfo* site,
                                   const CString& filter) {
  const int result = ReadListing(entries, locks, site);
  if (result != 0 || filter.IsEmpty()) return result;
  std::erase_if(entries, [&](const ListingEntry& entry) { return !MatchNamePattern(filter, entry.name); });
  std::erase_if(locks, [&](const LockEntry& lock) { return !MatchNamePattern(filter, lock.name); });
  return 0;
}

// False covers a lost connection, a folder that cannot be entered and a failed listing alike; a
// caller that needs the number must call the steps itself.
bool CVerIRAgent::ListFolder(const CString& folder, std::vector<ListingEntry>& entries, std::vector<LockEntry>& locks,
                             CSiteInfo* site) {
  UpdateSiteWindow(site);
  if (!IsConnectedTo(m_ConnectedHost, site) || ChangeFolder(folder, site) != 0) return false;
  return ReadListing(entries, locks, site) == 0;
}
