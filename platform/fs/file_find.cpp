/*
 * Implements Windows folder listings over native folders, with the framework's listing object on
 * top. Opening a search resolves the path, takes a sorted snapshot of the matching names and
 * returns a pointer to that state as the handle. Attributes, times and sizes are read only when an
 * entry is handed out, so entries deleted in between are skipped. A shared registry of live
 * searches lets stale or foreign handles be refused. CFileFind keeps one record read ahead, so it
 * can tell whether another entry follows the current one.
 */
#include "platform/fs/file_find.h"

#include <dirent.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/base/objects/afxexcept.h"
#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"
#include "platform/fs/file_url.h"
#include "platform/fs/name_mapping.h"
#include "platform/fs/native_errors.h"
#include "platform/fs/native_path.h"

namespace pl {
namespace {

// Surrogates pass through unchanged, so characters outside the basic plane match only when their
// code units are identical.
char16_t Upper(char16_t c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
  if (IsHighSurrogate(c) || IsLowSurrogate(c)) return c;
  return static_cast<char16_t>(u_toupper(c));
}

// Matches without recursion by remembering the latest star and how much of the name it has
// swallowed. With mask "*ab" and name "abab", the first "ab" uses up the mask too early; the star
// then takes one more character at a time until the second "ab" ends both strings.
bool Glob(std::u16string_view name, std::u16string_view mask) {
  size_t n = 0;
  size_t m = 0;
  size_t star = std::u16string_view::npos;
  size_t resume = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == u'*') {
      star = m++;
      resume = n;
    } else if (m < mask.size() && (mask[m] == u'?' || Upper(mask[m]) == Upper(name[n]))) {
      ++m;
      ++n;
    } else if (star != std::u16string_view::npos) {
      // Going back to the latest star is enough: earlier stars have already found the shortest fit
      // for the text between them.
      m = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == u'*') ++m;
  return m == mask.size();
}

// A search handle is a plain pointer to one of these. The names keep their native spelling, and
// next is the index of the entry to try next.
struct FindState {
  std::string folder;  // native
  std::vector<std::string> names;
  size_t next = 0;
};

// Handles are looked up here by pointer value before they are dereferenced, so a closed or invalid
// handle is refused without touching its memory.
struct FindRegistry {
  std::mutex mutex;
  std::unordered_set<FindState*> live;
};

FindRegistry& Registry() {
  // Never deleted, so searches can still be closed while static objects are being destroyed.
  static FindRegistry* registry = new FindRegistry;
  return *registry;
}

// The parent is found by cutting the text: "/a/b" gives "/a", and "/a" gives "/".
std::string EntryPath(const std::string& folder, const std::string& name) {
  if (name == ".") return folder;
  if (name == "..") {
    size_t slash = folder.rfind('/');
    return slash == 0 ? "/" : folder.substr(0, slash);
  }
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// Fills the next entry that still exists; false at the end.
bool FillNext(FindState& state, WIN32_FIND_DATAW& data) {
  while (state.next < state.names.size()) {
    // The index moves on before the entry is read, so one that has vanished is passed over and not
    // tried again.
    const std::string& name = state.names[state.next++];
    NativeFileInfo info;
    // The name goes in separately because the path built for "." or ".." no longer ends in it, and
    // the hidden attribute depends on the name.
    if (ReadNativeFileInfo(EntryPath(state.folder, name), name, true, info) != 0) continue;
    // Clearing the whole record also ends cFileName with a null, as at most MAX_PATH - 1
    // characters are copied below.
    data = WIN32_FIND_DATAW{};
    data.dwFileAttributes = info.attributes;
    data.ftCreationTime = info.creation;
    data.ftLastAccessTime = info.lastAccess;
    data.ftLastWriteTime = info.lastWrite;
    // A size of 5 GiB, 0x140000000, is split into 1 here and 0x40000000 in the low half.
    data.nFileSizeHigh = static_cast<DWORD>(info.size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(info.size);
    const std::u16string windows = name == "." || name == ".." ? FromUtf8(name) : NativeNameToWindows(name);
    const size_t count = std::min<size_t>(windows.size(), MAX_PATH - 1);
    std::copy_n(windows.begin(), count, data.cFileName);
    return true;
  }
  return false;
}

}  // namespace

bool MatchesFileMask(std::u16string_view name, std::u16string_view mask) {
  if (mask == u"*" || mask == u"*.*") return true;
  // For a name without a dot, "*." becomes "*" and matches "Sub". For "b.htm" the dot stays in the
  // mask and would have to be the last character, so it fails.
  if (!mask.empty() && mask.back() == u'.' && name.find(u'.') == std::u16string_view::npos) {
    mask.remove_suffix(1);
  }
  return Glob(name, mask);
}

}  // namespace pl

HANDLE FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData) {
  if (lpFileName == nullptr || lpFindFileData == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  auto fail = [](DWORD error) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  };
  pl::WinPath full;
  if (DWORD error = pl::GetFullPath(lpFileName, full, true)) return fail(error);
  // A path ending in a separator names no entry to look for, and a root leaves no part for
  // parts.back() below.
  if (full.IsRoot() || full.trailingSeparator) return fail(ERROR_FILE_NOT_FOUND);
  const std::u16string mask = full.parts.back();
  const bool wildcards = mask.find_first_of(u"*?") != std::u16string::npos;
  // Taken before the mask is removed from parts: a single part means the folder being listed is
  // the root itself.
  const bool inRoot = full.parts.size() == 1;

  auto state = std::make_unique<pl::FindState>();
  std::string native;
  if (!wildcards) {
    // Without wildcards the folder is not read. The entry's name is cut from the resolved path, so
    // it has the stored spelling, not the caller's.
    if (DWORD error = pl::ToNative(full, pl::PathLookup::kExisting, native)) return fail(error);
    size_t slash = native.rfind('/');
    state->folder = slash == 0 ? "/" : native.substr(0, slash);
    state->names.push_back(native.substr(slash + 1));
  } else {
    full.parts.pop_back();
    if (DWORD error = pl::ToNative(full, pl::PathLookup::kExisting, native)) return fail(error);
    state->folder = native;
    DIR* dir = opendir(native.c_str());
    if (!dir) {
      const DWORD error = pl::FileErrorFromErrno(errno, native);
      // A missing folder must not look like a mask without matches, which is what
      // ERROR_FILE_NOT_FOUND stands for here.
      return fail(error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : error);
    }
    std::vector<std::pair<std::u16string, std::string>> entries;
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      const bool dots = name == "." || name == "..";
      if (dots && inRoot) continue;
      std::u16string windows = dots ? pl::FromUtf8(name) : pl::NativeNameToWindows(name);
      // Masks are compared with the Windows form of a name, while the native form is kept for
      // reading the entry later.
      if (pl::MatchesFileMask(windows, mask)) entries.emplace_back(std::move(windows), std::move(name));
    }
    closedir(dir);
    // readdir promises no order. Names that differ only in case compare equal at first, so the
    // native spelling decides between them and keeps the order fixed.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
      const int order = pl::CompareNamesNoCase(a.first, b.first);
      return order != 0 ? order < 0 : a.second < b.second;
    });
    for (auto& entry : entries) state->names.push_back(std::move(entry.second));
  }
  // Covers both an empty match list and one whose entries have all gone. On failure the state is
  // still owned here and is freed.
  if (!pl::FillNext(*state, *lpFindFileData)) return fail(ERROR_FILE_NOT_FOUND);
  pl::FindRegistry& registry = pl::Registry();
  // The handle becomes valid only once the first entry has been read; from then on FindClose owns
  // the state.
  std::lock_guard lock(registry.mutex);
  registry.live.insert(state.get());
  return state.release();
}

BOOL FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData) {
  auto* state = static_cast<pl::FindState*>(hFindFile);
  pl::FindRegistry& registry = pl::Registry();
  {
    // The lock covers the lookup alone. The state is used after it is released, so callers must
    // not advance or close the same handle from two threads at once.
    std::lock_guard lock(registry.mutex);
    if (!registry.live.count(state)) return pl::FailWith(ERROR_INVALID_HANDLE);
  }
  if (lpFindFileData == nullptr) return pl::FailWith(ERROR_INVALID_PARAMETER);
  if (!pl::FillNext(*state, *lpFindFileData)) return pl::FailWith(ERROR_NO_MORE_FILES);
  return TRUE;
}

BOOL FindClose(HANDLE hFindFile) {
  auto* state = static_cast<pl::FindState*>(hFindFile);
  pl::FindRegistry& registry = pl::Registry();
  {
    std::lock_guard lock(registry.mutex);
    // Removal from the registry decides who deletes, so a second close of the same handle fails
    // instead of freeing twice.
    if (!registry.live.erase(state)) return pl::FailWith(ERROR_INVALID_HANDLE);
  }
  delete state;
  return TRUE;
}

IMPLEMENT_DYNAMIC(CFileFind, CObject)

CFileFind::CFileFind() : m_pFoundInfo(nullptr), m_pNextInfo(nullptr), m_hContext(nullptr), m_chDirSeparator(u'\\') {}

CFileFind::~CFileFind() { Close(); }

void CFileFind::Close() {
  delete m_pFoundInfo;
  delete m_pNextInfo;
  m_pFoundInfo = m_pNextInfo = nullptr;
  if (m_hContext != nullptr && m_hContext != INVALID_HANDLE_VALUE) ::FindClose(m_hContext);
  m_hContext = nullptr;
  m_strRoot.Empty();
}

BOOL CFileFind::FindFile(LPCTSTR pstrName, DWORD) {
  Close();
  const char16_t* pattern = pstrName != nullptr ? pstrName : u"*.*";
  m_pNextInfo = new WIN32_FIND_DATAW{};
  m_hContext = ::FindFirstFileW(pattern, m_pNextInfo);
  if (m_hContext == INVALID_HANDLE_VALUE) {
    // Saved because the cleanup in Close may change the last error before the caller reads it.
    const DWORD error = GetLastError();
    Close();
    SetLastError(error);
    return FALSE;
  }
  pl::WinPath full;
  // The same pattern has just been resolved by FindFirstFileW. Dropping its last part turns
  // "C:\dir\*.htm" into the root "C:\dir".
  pl::GetFullPath(pattern, full, true);
  full.parts.pop_back();
  full.trailingSeparator = false;
  m_strRoot = CString(full.ToString());
  return TRUE;
}

BOOL CFileFind::FindNextFile() {
  if (m_hContext == nullptr || m_pNextInfo == nullptr) return FALSE;
  if (m_pFoundInfo == nullptr) m_pFoundInfo = new WIN32_FIND_DATAW{};
  // The record read ahead becomes the current one and the old buffer takes the next. With two
  // matches the first call returns TRUE and the second FALSE, so a loop must handle the entry
  // before testing the result.
  std::swap(m_pFoundInfo, m_pNextInfo);
  return ::FindNextFileW(m_hContext, m_pNextInfo);
}

const WIN32_FIND_DATAW& CFileFind::Found() const {
  // Reading before the first FindNextFile is a caller's error that the
  // framework would assert on; fail loudly instead of reading garbage.
  if (m_pFoundInfo == nullptr) AfxThrowInvalidArgException();
  return *m_pFoundInfo;
}

ULONGLONG CFileFind::GetLength() const {
  return (static_cast<ULONGLONG>(Found().nFileSizeHigh) << 32) | Found().nFileSizeLow;
}

CString CFileFind::GetFileName() const { return CString(Found().cFileName); }

CString CFileFind::GetFilePath() const {
  CString path = m_strRoot;
  // A drive root already ends in the separator, and a second one must not be added.
  if (path.IsEmpty() || path[path.GetLength() - 1] != m_chDirSeparator) path += m_chDirSeparator;
  return path + GetFileName();
}

CString CFileFind::GetFileTitle() const {
  CString name = GetFileName();
  const int dot = name.ReverseFind(u'.');
  // A leading dot does not start an extension: ".hidden" stays whole, while "a.tar.gz" gives
  // "a.tar".
  return dot > 0 ? name.Left(dot) : name;
}

CString CFileFind::GetFileURL() const { return CString(pl::PathToFileURL(GetFilePath().View())); }

CString CFileFind::GetRoot() const { return m_strRoot; }

BOOL CFileFind::GetLastWriteTime(FILETIME* pTimeStamp) const {
  if (pTimeStamp == nullptr) return FALSE;
  *pTimeStamp = Found().ftLastWriteTime;
  return TRUE;
}

BOOL CFileFind::GetLastAccessTime(FILETIME* pTimeStamp) const {
  if (pTimeStamp == nullptr) return FALSE;
  *pTimeStamp = Found().ftLastAccessTime;
  return TRUE;
}

BOOL CFileFind::GetCreationTime(FILETIME* pTimeStamp) const {
  if (pTimeStamp == nullptr) return FALSE;
  *pTimeStamp = Found().ftCreationTime;
  return TRUE;
}

BOOL CFileFind::GetLastWriteTime(CTime& refTime) const {
  refTime = CTime(pl::TimespecFromFileTime(Found().ftLastWriteTime).tv_sec);
  return TRUE;
}

BOOL CFileFind::GetLastAccessTime(CTime& refTime) const {
  refTime = CTime(pl::TimespecFromFileTime(Found().ftLastAccessTime).tv_sec);
  return TRUE;
}

BOOL CFileFind::GetCreationTime(CTime& refTime) const {
  refTime = CTime(pl::TimespecFromFileTime(Found().ftCreationTime).tv_sec);
  return TRUE;
}

// One shared bit is enough; a mask of several attributes does not ask for all of them.
BOOL CFileFind::MatchesMask(DWORD dwMask) const { return (Found().dwFileAttributes & dwMask) != 0; }

BOOL CFileFind::IsDots() const {
  const char16_t* name = Found().cFileName;
  return (Found().dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name[0] == u'.' &&
         (name[1] == u'\0' || (name[1] == u'.' && name[2] == u'\0'));
}
