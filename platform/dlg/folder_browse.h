// Choosing a folder: the toolkit's own (non-native) folder dialog behind the
// system's browse call, run through the same modal loop as the other
// toolkit dialogs. The callback hears BFFM_INITIALIZED with the dialog
// window once it is up and BFFM_SELCHANGED (an item identifier of the
// folder, valid during the call) as the current folder changes; the dialog
// window takes BFFM_SETSELECTIONW (wParam TRUE: lParam is a path), and its
// folder box (kFolderBrowseNameBox) answers WM_GETTEXT and WM_SETTEXT. IDOK
// takes the folder in the box, or the current one when the box is empty.
#pragma once

#include "platform/base/system/windef.h"
#include "platform/base/threads/msgqueue.h"
#include "platform/shell/shell_folders.h"

using BFFCALLBACK = int (*)(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData);

struct BROWSEINFOW {
  HWND hwndOwner;
  LPCITEMIDLIST pidlRoot;  // the folder the dialog opens in (null: the current folder)
  LPWSTR pszDisplayName;   // MAX_PATH units: receives the chosen folder's name
  LPCWSTR lpszTitle;
  UINT ulFlags;
  BFFCALLBACK lpfn;
  LPARAM lParam;
  int iImage;
};
using BROWSEINFO = BROWSEINFOW;

constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
constexpr UINT BIF_EDITBOX = 0x0010;
constexpr UINT BIF_NEWDIALOGSTYLE = 0x0040;

constexpr UINT BFFM_INITIALIZED = 1;
constexpr UINT BFFM_SELCHANGED = 2;
constexpr UINT BFFM_SETSELECTIONW = WM_USER + 103;

constexpr int kFolderBrowseNameBox = 0x3744;

// The chosen folder's item identifier (freed with ILFree), or null when the
// dialog was cancelled.
LPITEMIDLIST SHBrowseForFolderW(BROWSEINFOW* lpbi);
inline LPITEMIDLIST SHBrowseForFolder(BROWSEINFO* lpbi) { return SHBrowseForFolderW(lpbi); }
