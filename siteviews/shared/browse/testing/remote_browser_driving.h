// Driving the real remote file browser from a test's dialog automation:
// finding a row by name and opening it as a double-click does.
#pragma once

#include "platform/commctrl/tree_kit.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "siteviews/shared/browse/remote_file_browser.h"

// The row of the item of that name; -1 when none is listed.
inline int BrowserRowNamed(const RemoteFileBrowser& browser, const char16_t* name) {
  for (int i = 0; i < browser.Items().GetCount(); ++i)
    if (browser.Items().GetAt(i)->name == name) return i;
  return -1;
}

// Selects the row and opens it: a site root or folder is entered, a file
// chosen.
inline void OpenBrowserRow(HWND dialog, int row) {
  SendDlgItemMessageW(dialog, RemoteFileBrowser::kTree, kTreeKitSetSelection, static_cast<WPARAM>(row), 0);
  for (const WORD code : {kTreeKitSelectionChanged, kTreeKitDoubleClick}) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(RemoteFileBrowser::kTree, code),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, RemoteFileBrowser::kTree)));
    if (!pl::DialogEnded(dialog)) dlgtest::Pump(dialog);
  }
}
