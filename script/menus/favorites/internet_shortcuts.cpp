/*
 * Reads and writes shortcut files that hold one address, finds the last name of a symbolic link's
 * target, and lists the subfolders and shortcuts of a folder. The functions that open one file or
 * link first turn the given path into a native one, while the listing works through the
 * Win32-style find calls. They share no state and can be called in any order. Output parameters
 * are cleared before the work starts, so a caller never sees values left from an earlier call.
 */
#include "script/menus/favorites/internet_shortcuts.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/fs/file_find.h"
#include "platform/fs/native_path.h"

namespace {

constexpr const char16_t* kShortcutExtension = u".url";

// The name must be longer than the extension, so a file called just ".url" doesn't count and
// cutting four characters off a match always leaves some text.
bool HasShortcutExtension(const CString& name) {
  const int length = name.GetLength();
  return length > 4 && name.Right(4).CompareNoCase(kShortcutExtension) == 0;
}

// Carriage returns count as blanks because the file is read in binary mode: a line ending in CR LF
// still carries its CR after getline.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool EqualNoCase(const std::string& a, const char* b) {
  const std::string other(b);
  return a.size() == other.size() && std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

HRESULT GetInternetShortcutURL(const CString& path, CString& url) {
  url.Empty();
  std::string native;
  if (pl::ToNative(path.View(), pl::PathLookup::kExisting, native) != 0) return E_FAIL;
  std::ifstream in(native, std::ios::binary);
  if (!in) return E_FAIL;
  bool inSection = false;
  for (std::string line; std::getline(in, line);) {
    line = Trimmed(line);
    if (!line.empty() && line.front() == '[') {
      inSection = EqualNoCase(line, "[InternetShortcut]");
      continue;
    }
    // The first '=' splits the line, so "URL=page?a=1" keeps "page?a=1" as its value.
    const size_t equals = line.find('=');
    if (!inSection || equals == std::string::npos || !EqualNoCase(Trimmed(line.substr(0, equals)), "URL")) continue;
    const std::string value = Trimmed(line.substr(equals + 1));
    // The first URL key in the section decides; when it is empty the search ends here, even if
    // another URL line follows.
    if (value.empty()) return E_FAIL;
    url = CString(pl::FromUtf8(value).c_str());
    return S_OK;
  }
  return E_FAIL;
}

HRESULT SaveInternetShortcut(const CString& path, const CString& url) {
  std::string native;
  if (url.IsEmpty() || pl::ToNative(path.View(), pl::PathLookup::kLexical, native) != 0) return E_FAIL;
  std::ofstream out(native, std::ios::binary | std::ios::trunc);
  out << "[InternetShortcut]\r\nURL=" << pl::ToUtf8(url.View()) << "\r\n";
  // Closing flushes what is still buffered, so a late write error shows in the stream state tested
  // next. A failed open leaves the stream failed too.
  out.close();
  return out ? S_OK : E_FAIL;
}

HRESULT GetShellLinkTargetName(const CString& folder, const CString& item, CString& name) {
  name.Empty();
  std::string native;
  if (pl::ToNative((folder + u"\\" + item).View(), pl::PathLookup::kExisting, native) != 0) return E_FAIL;
  std::error_code error;
  // symlink_status looks at the link itself; status would follow it and describe the target
  // instead.
  if (!std::filesystem::is_symlink(std::filesystem::symlink_status(native, error))) return E_FAIL;
  std::filesystem::path target = std::filesystem::read_symlink(native, error);
  if (error) return E_FAIL;
  // A target such as "docs/" has an empty last part, so the name is taken from "docs".
  if (!target.has_filename()) target = target.parent_path();
  if (target.filename().empty()) return E_FAIL;
  name = CString(pl::FromUtf8(target.filename().string()).c_str());
  return S_OK;
}

bool ListFavoritesFolder(const CString& folder, std::vector<FavoritesEntry>& entries) {
  entries.clear();
  WIN32_FIND_DATAW found{};
  HANDLE find = FindFirstFileW((folder + u"\\*").GetString(), &found);
  if (find == INVALID_HANDLE_VALUE) return false;
  do {
    const CString name(found.cFileName);
    // Dot names are the folder itself, its parent and hidden files.
    if (name.IsEmpty() || name[0] == u'.') continue;
    const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (!isFolder && !HasShortcutExtension(name)) continue;
    entries.push_back({isFolder ? name : name.Left(name.GetLength() - 4), folder + u"\\" + name, isFolder});
  } while (FindNextFileW(find, &found));
  FindClose(find);
  // Names that differ just in case compare equal, and the stable sort keeps them in the order they
  // were found.
  std::stable_sort(entries.begin(), entries.end(), [](const FavoritesEntry& a, const FavoritesEntry& b) {
    return a.displayName.CompareNoCase(b.displayName) < 0;
  });
  return true;
}
