// The user's Internet favorites. On this system they are a folder of
// Internet shortcut files (".url": INI text whose "URL=" line in the
// "[InternetShortcut]" section holds the address) in the user's data
// folder, each subfolder a group of favorites.
#pragma once

#include <vector>

#include "foundation/config/app_folders.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"
#include "platform/base/system/winerror.h"

// S_OK with the URL of the shortcut file; E_FAIL when the file cannot be
// read or names no URL. The output is emptied first.
HRESULT GetInternetShortcutURL(const CString& path, CString& url);

// Writes (or overwrites) a shortcut file holding the URL; E_FAIL when the
// URL is empty or the file cannot be written.
HRESULT SaveInternetShortcut(const CString& path, const CString& url);

// S_OK with the display name of what the link item of the folder points
// to (links here are symbolic links: the target's last name, as the file
// manager shows it); E_FAIL when the item is not a link. The output is
// emptied first.
HRESULT GetShellLinkTargetName(const CString& folder, const CString& item, CString& name);

struct FavoritesEntry {
  CString displayName;
  CString path;
  bool folder = false;
};
// The folders and shortcut files of a folder, in display-name order
// (without regard to case); a shortcut shows its name without ".url".
// False when the folder cannot be listed.
bool ListFavoritesFolder(const CString& folder, std::vector<FavoritesEntry>& entries);
