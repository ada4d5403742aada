/*
 * Builds folder and file paths in Windows form from the program's location, the shell's folder
 * lookups and the mapped drives. The configuration paths rest on one stored program folder that is
 * looked up on first use. The other functions keep no state and report failure as an empty string,
 * a status or false.
 */
#include "foundation/config/app_folders.h"

#include <unistd.h>

#include <initializer_list>
#include <string>

#include "foundation/files/file_names.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/neighbours/app_neighbours.h"
#include "platform/fs/file_info.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/native_path.h"
#include "platform/shell/shell_folders.h"

namespace {

constexpr DWORD kModulePathCapacity = 1024;
constexpr UINT kProgramFilesFallbackText = 10092;
constexpr int kNotesNameLength = 27;

// An empty value means the folder is not known yet, so a failed lookup is tried again on the next
// call.
CString& StoredProgramFolder() {
  static CString folder;
  return folder;
}

bool FolderPathExists(const char16_t* path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The target of a symbolic link in Windows form, relative targets taken
// against the link's folder.
CString ReadLinkTarget(const CString& path) {
  std::string native;
  if (pl::ToNative(path.View(), pl::PathLookup::kExisting, native) != ERROR_SUCCESS) return CString();
  std::string target(4096, '\0');
  const ssize_t length = readlink(native.c_str(), target.data(), target.size());
  // A result that fills the whole buffer may have been cut short, so it counts as a failure.
  if (length <= 0 || static_cast<size_t>(length) >= target.size()) return CString();
  // readlink writes no terminating NUL; the returned length alone marks the end.
  target.resize(static_cast<size_t>(length));
  // A link /a/b/page.lnk with the target "target" gives /a/b/target.
  if (target[0] != '/') target = native.substr(0, native.rfind('/') + 1) + target;
  return CString(pl::FromNative(target));
}

}  // namespace

CString GetAppConfigurationFolder() {
  CString& folder = StoredProgramFolder();
  if (folder.IsEmpty()) {
    char16_t module[kModulePathCapacity] = {};
    const DWORD length = GetModuleFileNameW(nullptr, module, kModulePathCapacity);
    // A length equal to the capacity means the name was truncated, and its last backslash might
    // then be the wrong one.
    if (length > 0 && length < kModulePathCapacity) {
      folder = CString(module, static_cast<int>(length));
      // Keeps the last backslash: "C:\app\q.exe" becomes "C:\app\". The callers append names
      // directly to it.
      folder = folder.Left(folder.ReverseFind(u'\\') + 1);
    }
  }
  return folder + u"Configuration\\";
}

CString GetConfigurationSubfolder(const CString& name) { return GetAppConfigurationFolder() + name + u'\\'; }

CString GetTempFolder() { return GetAppConfigurationFolder() + u"Temp\\"; }

CString GetFavoritesFolder(bool createDataFolder) {
  char16_t data[MAX_PATH] = {};
  const int folder = CSIDL_LOCAL_APPDATA | (createDataFolder ? CSIDL_FLAG_CREATE : 0);
  if (FAILED(SHGetFolderPathW(nullptr, folder, nullptr, 0, data))) return CString();
  return CString(data) + u"\\Quillory\\Favorites";
}

HRESULT GetShellSpecialFolder(HWND owner, char16_t* buffer, int folderId, bool create) {
  LPITEMIDLIST items = nullptr;
  HRESULT status = SHGetSpecialFolderLocation(owner, folderId | (create ? CSIDL_FLAG_CREATE : 0), &items);
  if (FAILED(status)) return status;
  status = SHGetPathFromIDListW(items, buffer) ? S_OK : E_FAIL;
  // The caller owns the item list, so it is freed whether or not the conversion worked.
  ILFree(items);
  // Only the last folder of the path is made here; a missing parent makes the call fail.
  if (SUCCEEDED(status) && create && !FolderPathExists(buffer) && !CreateDirectoryW(buffer, nullptr)) status = E_FAIL;
  return status;
}

CString GetStandardFolder(int kind, bool create) {
  // Any kind other than the first two is taken as the desktop.
  const int folderId = kind == kProgramFilesFolder ? CSIDL_PROGRAM_FILES
                       : kind == kDocumentsFolder  ? CSIDL_PERSONAL
                                                   : CSIDL_DESKTOP;
  char16_t path[MAX_PATH] = {};
  if (SHGetSpecialFolderPathW(NeighbourActiveEditorWindow(), path, folderId, create)) return CString(path);
  if (kind != kProgramFilesFolder) return CString();
  CString fallback;
  fallback.LoadString(kProgramFilesFallbackText);
  return !fallback.IsEmpty() && FileExists(fallback) ? fallback : CString();
}

CString GetMyDocumentsFolderURL() {
  CString folder = GetStandardFolder(kDocumentsFolder, false);
  if (folder.IsEmpty()) return CString();
  // The backslash added here becomes the closing "/" of the URL.
  if (folder[folder.GetLength() - 1] != u'\\') folder += u'\\';
  CString url;
  PathToFileURL(folder, url);
  return url;
}

bool GetDesktopFolders(CStringList& folders) {
  bool added = false;
  for (int folderId : {CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_DESKTOPDIRECTORY}) {
    char16_t path[MAX_PATH] = {};
    if (SUCCEEDED(GetShellSpecialFolder(nullptr, path, folderId, false))) {
      folders.AddTail(CString(path));
      added = true;
    }
  }
  return added;
}

int GetDriveRootStrings(int capacity, char16_t* buffer) {
  // The shell's drives folder has no listing here: the drives are the
  // letters whose root exists.
  int written = 0;
  for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
    const char16_t root[] = {letter, u':', u'\\', 0};
    if (GetFileAttributesW(root) == INVALID_FILE_ATTRIBUTES) continue;
    // The root's own NUL is copied too, so each drive takes four units and two drives give 8.
    for (char16_t c : root) {
      // Keeps one unit for the final NUL. A root can be cut in the middle: capacity 6 with C and Z
      // holds "C:\", NUL, "Z" and the final NUL, and returns 5.
      if (written >= capacity - 1) break;
      buffer[written++] = c;
    }
  }
  if (capacity > 0) buffer[written < capacity ? written : capacity - 1] = 0;
  return written;
}

CString ResolveShortcutPath(const CString& path) {
  CString shortcut = path;
  // Lowering the path lets ".LNK" match the comparison below; the lowered path is also the one
  // looked up.
  shortcut.MakeLower();
  if (GetFileExtensionOf(shortcut) != u"lnk") shortcut += u".lnk";
  // A shortcut here is a symbolic link.
  return ReadLinkTarget(shortcut);
}

CString GetDesignNotesFilePath(const CString& path) {
  CString item = path;
  // Without this a folder path would have an empty last name, and its notes would land inside the
  // folder.
  if (!item.IsEmpty() && item[item.GetLength() - 1] == u'\\') item = item.Left(item.GetLength() - 1);
  const int slash = item.ReverseFind(u'\\');
  // Without a backslash slash is -1, so Left(0) is empty and "about.html" gives
  // "_notes\about.html.qno".
  return item.Left(slash + 1) + u"_notes\\" + item.Mid(slash + 1).Left(kNotesNameLength) + u".qno";
}
