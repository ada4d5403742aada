/*
 * Maps CSIDL folder ids to native XDG paths and hands them out in Windows form or packed into item
 * identifiers. Lookup turns an id into a native path or a reason there is none; FolderPath then
 * checks or creates the folder and converts the path, and the public calls wrap these two. Folders
 * are worked out afresh on each call, so a changed environment variable or user-dirs.dirs takes
 * effect at once. Item identifiers are allocated by MakeItem and must go back through ILFree.
 */
#include "platform/shell/shell_folders.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/program_folder.h"

namespace {

// kVirtual can still get an item identifier, kUnavailable is a known id with nothing behind it,
// and kUnknown is reported as an invalid argument.
enum class Kind { kPath, kVirtual, kUnavailable, kUnknown };

// A value that is not an absolute path counts as unset, so callers fall back to their defaults and
// an empty result means "none".
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value && *value == '/' ? std::string(value) : std::string();
}

std::string Home() { return Env("HOME"); }

// With neither variable usable the result is empty, which Lookup reports as unavailable instead of
// building a path from the root.
std::string ConfigHome() {
  std::string value = Env("XDG_CONFIG_HOME");
  return value.empty() && !Home().empty() ? Home() + "/.config" : value;
}

std::string DataHome() {
  std::string value = Env("XDG_DATA_HOME");
  return value.empty() && !Home().empty() ? Home() + "/.local/share" : value;
}

std::string CacheHome() {
  std::string value = Env("XDG_CACHE_HOME");
  return value.empty() && !Home().empty() ? Home() + "/.cache" : value;
}

// An XDG user folder ("DOCUMENTS"): the environment, user-dirs.dirs, or the
// usual name in the home folder.
std::string UserFolder(const std::string& name, const char* fallback) {
  const std::string key = "XDG_" + name + "_DIR";
  if (std::string value = Env(key.c_str()); !value.empty()) return value;
  const std::string home = Home();
  if (home.empty()) return {};
  std::ifstream file(ConfigHome() + "/user-dirs.dirs");
  for (std::string line; std::getline(file, line);) {
    // The key must open the line and be followed directly by "=", so commented-out lines do not
    // match.
    if (line.rfind(key + "=", 0) != 0) continue;
    std::string value = line.substr(key.size() + 1);
    // Quotes go first, since $HOME is only recognised at the very start: "$HOME/Papiers" in quotes
    // becomes /home/me/Papiers when the home is /home/me.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    // A relative value is passed over and the search goes on; the first absolute one wins.
    if (!value.empty() && value[0] == '/') return value;
  }
  return home + "/" + fallback;
}

// Expects the id without its flag bits. Whether the folder exists is not checked here; that is
// left to FolderPath.
Kind Lookup(int csidl, std::string& native) {
  switch (csidl) {
    case CSIDL_APPDATA: native = ConfigHome(); break;
    case CSIDL_LOCAL_APPDATA: native = DataHome(); break;
    case CSIDL_INTERNET_CACHE: native = CacheHome(); break;
    // Without the check, a missing data home would give "/fonts".
    case CSIDL_FONTS: native = DataHome().empty() ? "" : DataHome() + "/fonts"; break;
    case CSIDL_PROFILE: native = Home(); break;
    case CSIDL_PERSONAL:
    case CSIDL_MYDOCUMENTS: native = UserFolder("DOCUMENTS", "Documents"); break;
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY: native = UserFolder("DESKTOP", "Desktop"); break;
    case CSIDL_MYPICTURES: native = UserFolder("PICTURES", "Pictures"); break;
    case CSIDL_MYMUSIC: native = UserFolder("MUSIC", "Music"); break;
    case CSIDL_MYVIDEO: native = UserFolder("VIDEOS", "Videos"); break;
    case CSIDL_TEMPLATES: native = UserFolder("TEMPLATES", "Templates"); break;
    case CSIDL_COMMON_APPDATA: {
      const char* dirs = std::getenv("XDG_CONFIG_DIRS");
      // "/etc/a:/etc/b" gives "/etc/a"; with no colon, find returns npos and the whole value is
      // kept.
      std::string first = dirs && *dirs == '/' ? std::string(dirs).substr(0, std::string(dirs).find(':')) : "";
      native = first.empty() ? "/etc/xdg" : first;
      break;
    }
    case CSIDL_PROGRAM_FILES: {
      const std::string& folder = pl::GetProgramLocation().folder;
      // "/opt/app" gives "/opt". For "/app" the last slash is at 0, and the minimum of 1 keeps "/"
      // rather than an empty path.
      native = folder == "/" ? folder : folder.substr(0, std::max<size_t>(folder.rfind('/'), 1));
      break;
    }
    case CSIDL_INTERNET:
    case CSIDL_CONTROLS:
    case CSIDL_PRINTERS:
    case CSIDL_BITBUCKET:
    case CSIDL_DRIVES:
    case CSIDL_NETWORK: return Kind::kVirtual;
    case CSIDL_PROGRAMS:
    case CSIDL_FAVORITES:
    case CSIDL_STARTUP:
    case CSIDL_RECENT:
    case CSIDL_SENDTO:
    case CSIDL_STARTMENU:
    case CSIDL_NETHOOD:
    case CSIDL_COMMON_STARTMENU:
    case CSIDL_COMMON_PROGRAMS:
    case CSIDL_COMMON_STARTUP:
    case CSIDL_COMMON_DESKTOPDIRECTORY:
    case CSIDL_PRINTHOOD:
    case CSIDL_COMMON_FAVORITES:
    case CSIDL_COOKIES:
    case CSIDL_HISTORY:
    case CSIDL_WINDOWS:
    case CSIDL_SYSTEM:
    case CSIDL_PROGRAM_FILES_COMMON:
    case CSIDL_COMMON_TEMPLATES:
    case CSIDL_COMMON_DOCUMENTS: return Kind::kUnavailable;
    default: return Kind::kUnknown;
  }
  return native.empty() ? Kind::kUnavailable : Kind::kPath;
}

// Creates missing parents first by calling itself on the part before the last slash. Something
// that exists but is not a folder makes it fail.
bool MakeFolders(const std::string& folder) {
  struct stat st;
  if (stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const size_t slash = folder.rfind('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash))) return false;
  // EEXIST counts as success because another process may create the folder between stat and mkdir.
  return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

bool IsFolder(const std::string& native) {
  struct stat st;
  return stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Item identifiers: one item holding a tag, the folder id and the path,
// then the terminating zero size.
constexpr BYTE kItemTag = 'Q';

// The size covers its own two bytes, the tag, the id and the path with its terminator; an empty
// path gives 7. Two more zeroed bytes end the list, 9 in all. The size has to fit 16 bits, which
// callers ensure by keeping paths below MAX_PATH.
LPITEMIDLIST MakeItem(int csidl, const std::u16string& path) {
  const size_t payload = 1 + 2 + (path.size() + 1) * 2;
  const size_t size = 2 + payload;
  auto* bytes = static_cast<BYTE*>(std::calloc(size + 2, 1));
  if (!bytes) return nullptr;
  bytes[0] = static_cast<BYTE>(size);
  bytes[1] = static_cast<BYTE>(size >> 8);
  bytes[2] = kItemTag;
  bytes[3] = static_cast<BYTE>(csidl);
  bytes[4] = static_cast<BYTE>(csidl >> 8);
  std::memcpy(bytes + 5, path.c_str(), (path.size() + 1) * 2);
  return reinterpret_cast<LPITEMIDLIST>(bytes);
}

// Takes the id with its flags still on, as they decide what happens when the folder is missing.
// CSIDL_FLAG_CREATE is tested first and so wins over CSIDL_FLAG_DONT_VERIFY.
HRESULT FolderPath(int csidl, std::u16string& path) {
  std::string native;
  switch (Lookup(csidl & ~CSIDL_FLAG_MASK, native)) {
    case Kind::kUnknown: return E_INVALIDARG;
    case Kind::kVirtual:
    case Kind::kUnavailable: return E_FAIL;
    case Kind::kPath: break;
  }
  if (!IsFolder(native)) {
    if (csidl & CSIDL_FLAG_CREATE) {
      if (!MakeFolders(native)) return E_FAIL;
    } else if (!(csidl & CSIDL_FLAG_DONT_VERIFY)) {
      return E_FAIL;
    }
  }
  path = pl::FromNative(native);
  if (path.size() > 3 && path.back() == u'\\') path.pop_back();
  return path.size() < MAX_PATH ? S_OK : E_FAIL;
}

}  // namespace

HRESULT SHGetFolderPathW(HWND, int csidl, HANDLE, DWORD, LPWSTR pszPath) {
  if (pszPath == nullptr) return E_INVALIDARG;
  *pszPath = u'\0';
  std::u16string path;
  // The buffer is already an empty string here, so a failure leaves no stale path in it.
  HRESULT result = FolderPath(csidl, path);
  if (result == S_OK) std::copy(path.c_str(), path.c_str() + path.size() + 1, pszPath);
  return result;
}

BOOL SHGetSpecialFolderPathW(HWND hwndOwner, LPWSTR lpszPath, int csidl, BOOL fCreate) {
  return SHGetFolderPathW(hwndOwner, csidl | (fCreate ? CSIDL_FLAG_CREATE : 0), nullptr, SHGFP_TYPE_CURRENT,
                          lpszPath) == S_OK;
}

HRESULT SHGetSpecialFolderLocation(HWND, int csidl, LPITEMIDLIST* ppidl) {
  if (ppidl == nullptr) return E_INVALIDARG;
  *ppidl = nullptr;
  std::string native;
  // Looked up here as well because FolderPath answers E_FAIL for virtual and unavailable folders
  // alike, and only the former get an item.
  const Kind kind = Lookup(csidl & ~CSIDL_FLAG_MASK, native);
  if (kind == Kind::kUnknown) return E_INVALIDARG;
  if (kind == Kind::kUnavailable) return E_FAIL;
  std::u16string path;
  if (kind == Kind::kPath && FolderPath(csidl, path) != S_OK) return E_FAIL;
  *ppidl = MakeItem(csidl & ~CSIDL_FLAG_MASK, path);
  return *ppidl ? S_OK : E_OUTOFMEMORY;
}

BOOL SHGetPathFromIDListW(LPCITEMIDLIST pidl, LPWSTR pszPath) {
  if (pidl == nullptr || pszPath == nullptr) return FALSE;
  *pszPath = u'\0';
  const auto* bytes = reinterpret_cast<const BYTE*>(pidl);
  const size_t size = bytes[0] | (bytes[1] << 8);
  // The size is tested first, so an empty list is refused before its third byte is read. The tag
  // turns away items not laid out by MakeItem.
  if (size < 7 || bytes[2] != kItemTag) return FALSE;
  std::u16string path((size - 5) / 2, u'\0');
  std::memcpy(path.data(), bytes + 5, path.size() * 2);
  path.resize(std::char_traits<char16_t>::length(path.c_str()));
  // The item of a virtual folder holds an empty path and ends here.
  if (path.empty() || path.size() >= MAX_PATH) return FALSE;
  std::copy(path.c_str(), path.c_str() + path.size() + 1, pszPath);
  return TRUE;
}

// Steps from item to item by their sizes until a zero size, whose two bytes are counted too. An
// empty list gives 2, null gives 0.
UINT ILGetSize(LPCITEMIDLIST pidl) {
  if (pidl == nullptr) return 0;
  const auto* bytes = reinterpret_cast<const BYTE*>(pidl);
  UINT size = 0;
  for (;;) {
    const UINT cb = bytes[size] | (bytes[size + 1] << 8);
    if (cb == 0) return size + 2;
    size += cb;
  }
}

// Null equals nothing, not even another null. The folder id is among the bytes, so an item made
// from the profile's path differs from the one made for CSIDL_PROFILE.
BOOL ILIsEqual(LPCITEMIDLIST pidl1, LPCITEMIDLIST pidl2) {
  const UINT size = ILGetSize(pidl1);
  return size != 0 && size == ILGetSize(pidl2) && std::memcmp(pidl1, pidl2, size) == 0;
}

void ILFree(LPITEMIDLIST pidl) { std::free(pidl); }

LPITEMIDLIST ILCreateFromPathW(LPCWSTR pszPath) {
  if (pszPath == nullptr) return nullptr;
  const std::u16string path(pszPath);
  if (path.empty() || path.size() >= MAX_PATH) return nullptr;
  // Id 0 marks an item made from a path; CSIDL_DESKTOP has the same value.
  return MakeItem(0, path);
}

namespace pl {

std::u16string GetProgramFolderPath() {
  std::u16string path = FromNative(GetProgramLocation().folder);
  // A program folder at the root already ends in a backslash.
  if (path.back() != u'\\') path += u'\\';
  return path;
}

std::u16string GetConfigurationFolderPath() { return GetProgramFolderPath() + u"Configuration\\"; }

}  // namespace pl
