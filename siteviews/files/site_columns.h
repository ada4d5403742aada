// How a site file tree turns its column settings into the tree's columns,
// keeps the hidden key column and the collapsed layout right after a resize,
// orders rows by a column and describes a row in the status bar.
#pragma once

#include <vector>

#include "SiteFTP/definitions/file_view_column.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CSiteInfo;
struct SiteTreeItem;

inline constexpr DWORD kSiteColumnVisible = 0x40;
inline constexpr DWORD kSiteColumnEditable = 0x20;
inline constexpr DWORD kSiteColumnKey = 0x80;
// Widths asking for the rest of the row, and for the default size width.
inline constexpr int kSiteColumnRestOfRow = -1;
inline constexpr int kSiteColumnDefaultSize = -2;
inline constexpr int kSiteSizeColumnWidth = 40;

enum class SiteColumnRole { kName, kNotes, kSize, kType, kModified, kCheckedOut, kKey, kComputed };

// Appends the six built-in columns with their shown state, widths and
// alignment.
void AddBuiltInSiteColumns(std::vector<FileViewColumn>& columns);

// A site's own default columns, the same six.
void AddBuiltInColumnsOfSite(CSiteInfo& site);

SiteColumnRole SiteColumnRoleOf(const FileViewColumn& column);

struct SiteTreeColumn {
  int width = 0;
  int align = 0;  // the tree's: 0 left, 1 centre, 2 right
  DWORD flags = 0;
  CString title;
  SiteColumnRole role = SiteColumnRole::kComputed;
  int setting = -1;  // index in the settings list; -1 for the key column
};

// The tree column of each role; -1 for a hidden role.
struct SiteColumnIndexes {
  int name = 0;
  int notes = 0;
  int size = 0;
  int type = 0;
  int modified = 0;
  int key = 0;
  int checkedOut = 0;
};

struct SiteColumnLayout {
  std::vector<SiteTreeColumn> columns;
  SiteColumnIndexes indexes;
};

// The columns of a view: localView picks the local widths; nameTitle is the
// view's own title of the name column; collapsed leaves only the first
// column a width.
SiteColumnLayout LayOutSiteColumns(const std::vector<FileViewColumn>& settings, bool localView,
                                   const CString& nameTitle, bool collapsed);

// After the user resized columns: the key column's width goes to its left
// neighbour; in collapsed mode every role column's does, and that neighbour
// takes the client width.
void RelayoutSiteColumnWidths(std::vector<int>& widths, const SiteColumnIndexes& indexes, bool collapsed,
                              int clientWidth);

// The order of two rows of the same kind by a column's role; ties go by
// name. texts are the cells' own texts, used by computed columns.
int CompareSiteRows(const SiteTreeItem& a, const SiteTreeItem& b, SiteColumnRole role, const CString& textA,
                    const CString& textB);

struct SiteRowInfoTexts {
  CString key;
  CString date;
  CString size;
  CString extra1;
  CString checkedOutBy;
  CString extra2;
  int isFolder = 0;
};

// The modified text of a row, formatted from its time on first use.
const CString& SiteRowModifiedText(SiteTreeItem& item);

// The one-line description of a row; the key when nothing else is known,
// never a special root's marker, never the file browser's prefix.
CString SiteRowStatusLine(const SiteRowInfoTexts& texts);
