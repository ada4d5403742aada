// The record every row of the site file trees carries: the row's name and
// place in the key scheme, its kind, size, lock, cloak and date state, and
// the restrictions a few rows have.
#pragma once

#include <map>

#include "SiteFTP/definitions/file_view_column.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"
#include "shell/controls/trees/tree_item_record.h"

// Allocated on a row's first restriction; owned by the row.
struct SiteTreeItemLimits {
  static constexpr DWORD kNoRename = 0x1;
  static constexpr DWORD kNoNewChildren = 0x2;
  static constexpr DWORD kNoCopy = 0x4;
  static constexpr DWORD kSizeHigh = 0x8;
  static constexpr DWORD kShellFolder = 0x80;

  DWORD flags = 0;
  int noRename = 0;
  int noNewChildren = 0;
  int noCopy = 0;
  DWORD sizeHigh = 0;
  const void* shellFolder = nullptr;
};

struct SiteTreeItem : TreeItemRecord, FileViewItem {
  SiteTreeItem();
  ~SiteTreeItem() override;
  SiteTreeItem(const SiteTreeItem&) = delete;
  SiteTreeItem& operator=(const SiteTreeItem&) = delete;

  // The whole size: the low word and, when set, the restriction's high word.
  ULONGLONG FullSize() const;
  // What the key column shows: the parent's key and the name.
  CString Key() const { return parentKey + name; }
  // What the columns' text and picture functions read.
  CString GetColumnText(const FileViewColumn& column) const override;
  bool GetStateFlag() const override { return hasNotes != 0; }
  CString GetNoteValue(const CString& key) const override;

  // The tree's own folder mark (folders sort first) follows isFolder.
  void SetIsFolder(int value) {
    isFolder = value;
    folder = value != 0;
  }

  int isFolder = 0;
  int isServerItem = 0;
  DWORD sizeLow = 0;
  int row = 0;
  SiteTreeItemLimits* limits = nullptr;
  CString parentKey;  // "::FB::" on file-browser rows, "\" after folders
  CString remoteParent;
  CString typeText;
  CString sizeText;
  int checkedOutByMe = 0;
  CString lockOwner;
  CString lockOwnerEmail;
  // The server's permission bits of the item, as a transfer reported them.
  DWORD permissions = 0;
  int entryExtra = 0;
  // The state picture over the row's own: read-only, checked out by the
  // user or by someone else; 0 for none.
  int overlay = 0;
  int cloaked = 0;
  int isCodeBehindUnit = 0;
  CString localPath;
  FILETIME modifiedTime{0xFFFFFFFF, 0xFFFFFFFF};
  CString modifiedText;
  bool notesLoaded = false;
  int hasNotes = 0;
  std::map<CString, CString> notes;
};

// Each restriction setter does nothing for a null row and makes the
// restriction record, all flags clear, on first use.
void SetNoRename(SiteTreeItem* item);
void SetNoNewChildren(SiteTreeItem* item);
void SetNoCopy(SiteTreeItem* item);
void SetSizeHigh(SiteTreeItem* item, DWORD value);
// Nothing for a null object.
void SetShellFolder(SiteTreeItem* item, const void* object);
