// The one program-wide cache of the pictures the site file trees show in
// front of rows: built-in pictures for folders, cut rows and servers, the
// program's pictures for the file types it edits, and the shell's icon for
// everything else, each made once per key.
#pragma once

#include <map>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"
#include "platform/shell/shell_file_info.h"

class HelperAppPrefs;

// Asks the shell for a small icon of a path; null when it has none.
using ShellIconSource = HICON (*)(const CString& path, DWORD attributes, UINT flags);

class FileIconCache {
 public:
  struct Entry {
    int kind = 0;          // 0: a numbered picture of the resource library; 1: a shell icon
    int picture = 0;       // kind 0
    HICON icon = nullptr;  // kind 1, owned
  };
  static constexpr UINT kShellItemList = SHGFI_PIDL;
  static constexpr UINT kShellByAttributes = SHGFI_USEFILEATTRIBUTES;
  static constexpr UINT kShellSmallIcon = SHGFI_ICON | SHGFI_SHELLICONSIZE | SHGFI_SMALLICON;
  static constexpr DWORD kNormalFileAttribute = FILE_ATTRIBUTE_NORMAL;

  FileIconCache() = default;
  ~FileIconCache();
  FileIconCache(const FileIconCache&) = delete;
  FileIconCache& operator=(const FileIconCache&) = delete;

  // The key's entry, made on first use; null when the key has no program
  // picture and, without create or after a failed shell call, nothing is
  // cached.
  const Entry* Lookup(const CString& key, const CString& path, bool pathIsItemList, bool create, bool fileExists,
                      UINT shellFlags);
  // The program picture of a key, 0 when it has none: keys starting with
  // "." name built-in pictures (exactly), others are extensions.
  int LoadNamedBitmap(const CString& key) const;

  // With a helper application set for images (or the movie format) their
  // keys take the shell's icon; the program's preferences unless replaced.
  const HelperAppPrefs* helperApps = nullptr;
  ShellIconSource shellIcons = nullptr;  // null: the platform's shell

 private:
  std::map<CString, Entry> entries_;
};

// The program's one cache.
FileIconCache& SiteFileIcons();
