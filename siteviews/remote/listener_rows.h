// The rows the site window's listener adds to the local file tree for
// items an operation has just made on a server configuration.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CFileView;
class CSiteFileView;

// What a new server row is made from.
struct NewServerItem {
  CString name;
  DWORD attributes = 0;
};

// A row by its exact key (the tree's search ignores case); -1 without the
// view, its tree or such a row.
int FindRowByExactKey(CSiteFileView* view, const CString& key);

// Inserts a row of the site's server item under the parent row: only once
// the parent's children are listed (a later listing shows it otherwise),
// after the parent's last descendant, one level deeper, the parent opened.
// parentKey names the parent's place ("::FB::%%SERVER%%site\folder");
// answers the new row or -1.
int InsertServerRow(CFileView& view, int parent, const CString& parentKey, const CString& remoteFolder,
                    const NewServerItem& item);

// Inserts the row of a file just written to the disk under the parent row
// (once the parent's children are listed), read from the disk at path; the
// row's key is keyPrefix, folder and the name. Answers the new row or -1
// (not listed, or nothing at path).
int InsertLocalFileRow(CFileView& view, int parent, const CString& keyPrefix, const CString& folder,
                       const CString& remoteFolder, const CString& path);
