/*
 * Turns a site's column settings into tree columns, keeps their widths consistent after a resize,
 * and compares and describes rows. A setting gets its role from its name; the layout then records
 * at which tree index each role landed, and the width and sort code work from that record instead
 * of reading the settings again. The key column has no setting behind it and is slipped in after
 * the first column, so tree indexes and setting indexes can differ. The only thing written back to
 * a row is its modified text, which is cached on first use.
 */
#include "siteviews/files/site_columns.h"

#include <algorithm>

#include "SiteFTP/definitions/site_cache/site_file_time.h"
#include "SiteFTP/definitions/site_info.h"
#include "foundation/strings/string_tables.h"
#include "siteviews/files/site_tree_item.h"

namespace {

// Display defaults laid over one built-in column. Widths may hold the negative requests -1 and -2
// as well as real widths, and align uses the settings' coding, not the tree's.
struct BuiltInSiteColumn {
  bool show;
  int localWidth;
  int remoteWidth;
  int align;
};
// In the order AddBuiltInFileViewColumns appends them.
constexpr BuiltInSiteColumn kBuiltInSiteColumns[] = {
    {true, 60, 180, 0}, {false, 36, 36, 2},  {true, -2, -2, 1},
    {true, 60, 60, 0},  {true, 102, 102, 0}, {true, -1, -1, 0},
};

// Counted in characters; LayOutSiteColumns cuts longer titles without an ellipsis.
constexpr int kSiteColumnTitleLimit = 40;
constexpr char16_t kSiteFileBrowserKeyPrefix[] = u"::FB::";
// Searched for anywhere in a key, since a marker may stand behind the file browser prefix, as in
// ::FB::%%DESKTOP%%.
constexpr const char16_t* kSiteSpecialRootMarkers[] = {u"@@NOSITEDEFINED@@", u"%%DESKTOP%%", u"%%DTFILES%%",
                                                       u"%%COMPUTER%%",      u"%%NETWORK%%", u"%%SERVERS%%"};

bool SiteColumnNamedLike(const FileViewColumn& column, int id) { return column.name == LookupNumberedString(id); }

// Returns a reference so that the layout can both set and clear an index. kComputed ends up at the
// key index, so callers must keep computed columns away from here or they would overwrite the key
// column's place.
int& SiteIndexOfRole(SiteColumnIndexes& indexes, SiteColumnRole role) {
  switch (role) {
    case SiteColumnRole::kName: return indexes.name;
    case SiteColumnRole::kNotes: return indexes.notes;
    case SiteColumnRole::kSize: return indexes.size;
    case SiteColumnRole::kType: return indexes.type;
    case SiteColumnRole::kModified: return indexes.modified;
    case SiteColumnRole::kCheckedOut: return indexes.checkedOut;
    case SiteColumnRole::kKey:
    case SiteColumnRole::kComputed: break;
  }
  return indexes.key;
}

// Settings store 0 left, 1 right, 2 centre; the tree 0 left, 1 centre, 2 right.
int SiteTreeAlignment(int settingAlign) { return settingAlign == 1 ? 2 : settingAlign == 2 ? 1 : 0; }

// Joins the two halves into one unsigned 64-bit number, so the high word decides first. A time
// with all bits set counts as later than every other.
int CompareSiteFileTimes(const FILETIME& a, const FILETIME& b) {
  const ULONGLONG left = (static_cast<ULONGLONG>(a.dwHighDateTime) << 32) | a.dwLowDateTime;
  const ULONGLONG right = (static_cast<ULONGLONG>(b.dwHighDateTime) << 32) | b.dwLowDateTime;
  return left < right ? -1 : left > right ? 1 : 0;
}

}  // namespace

// Works on the tail of the list: columns already present keep their values, and first marks where
// the appended ones begin. The loop stops at the shorter of the table and the appended part.
void AddBuiltInSiteColumns(std::vector<FileViewColumn>& columns) {
  const size_t first = columns.size();
  AddBuiltInFileViewColumns(columns);
  for (size_t i = 0; i < std::size(kBuiltInSiteColumns) && first + i < columns.size(); ++i) {
    FileViewColumn& column = columns[first + i];
    column.shown = kBuiltInSiteColumns[i].show;
    column.localWidth = kBuiltInSiteColumns[i].localWidth;
    column.remoteWidth = kBuiltInSiteColumns[i].remoteWidth;
    column.align = kBuiltInSiteColumns[i].align;
  }
}

void AddBuiltInColumnsOfSite(CSiteInfo& site) { AddBuiltInSiteColumns(site.m_FileViewColumns); }

// Compares against the numbered texts, so the role depends on the text stored in name; a title
// override in key has no influence. A name that matches none is a computed column. kKey is not
// returned, as no setting stands for that column.
SiteColumnRole SiteColumnRoleOf(const FileViewColumn& column) {
  if (SiteColumnNamedLike(column, kColumnNameText)) return SiteColumnRole::kName;
  if (SiteColumnNamedLike(column, kColumnSizeText)) return SiteColumnRole::kSize;
  if (SiteColumnNamedLike(column, kColumnTypeText)) return SiteColumnRole::kType;
  if (SiteColumnNamedLike(column, kColumnModifiedText)) return SiteColumnRole::kModified;
  if (SiteColumnNamedLike(column, kColumnCheckedOutText)) return SiteColumnRole::kCheckedOut;
  if (SiteColumnNamedLike(column, kColumnNotesText)) return SiteColumnRole::kNotes;
  return SiteColumnRole::kComputed;
}

SiteColumnLayout LayOutSiteColumns(const std::vector<FileViewColumn>& settings, bool localView,
                                   const CString& nameTitle, bool collapsed) {
  SiteColumnLayout layout;
  // A view that keeps the standard title lets the setting's key replace it; a view with its own
  // title, such as "Remote Site", keeps that title whatever the key says.
  const bool ownNameTitle = nameTitle == LookupNumberedString(kColumnNameText);
  for (size_t i = 0; i < settings.size(); ++i) {
    const FileViewColumn& setting = settings[i];
    const SiteColumnRole role = SiteColumnRoleOf(setting);
    // A hidden column takes no tree index, so its role is set to -1. A hidden name column keeps
    // index 0, and computed columns have no index to clear.
    if (!setting.shown) {
      if (role != SiteColumnRole::kName && role != SiteColumnRole::kComputed)
        SiteIndexOfRole(layout.indexes, role) = -1;
      continue;
    }
    SiteTreeColumn column;
    column.role = role;
    column.setting = static_cast<int>(i);
    const int at = static_cast<int>(layout.columns.size());
    if (role == SiteColumnRole::kName) {
      column.title = ownNameTitle && !setting.key.IsEmpty() ? setting.key : nameTitle;
      column.flags |= kSiteColumnEditable;
    } else {
      column.title = setting.key.IsEmpty() ? setting.name : setting.key;
      if (role == SiteColumnRole::kComputed) column.flags |= kSiteColumnEditable;
    }
    if (role != SiteColumnRole::kComputed) SiteIndexOfRole(layout.indexes, role) = at;
    column.title = column.title.Left(kSiteColumnTitleLimit);
    column.width = localView ? setting.localWidth : setting.remoteWidth;
    // Only the size column turns -2 into a real width, here 40; in another column the value passes
    // through unchanged.
    if (role == SiteColumnRole::kSize && column.width == kSiteColumnDefaultSize) column.width = kSiteSizeColumnWidth;
    column.align = SiteTreeAlignment(setting.align);
    column.flags |= static_cast<DWORD>(column.align) | kSiteColumnVisible;
    layout.columns.push_back(column);
    // The key column goes in right after the first setting, if that one is shown, and pushes later
    // columns up by one. With the built-in set, where notes is hidden, name is 0, key 1 and size
    // 2.
    if (i == 0) {
      SiteTreeColumn key;
      key.role = SiteColumnRole::kKey;
      key.flags = kSiteColumnKey;
      layout.indexes.key = static_cast<int>(layout.columns.size());
      layout.columns.push_back(key);
    }
  }
  // The last column fills the row whatever width its setting asks for. This must come before the
  // collapse step, which then sets that width to 0 again.
  if (!layout.columns.empty()) layout.columns.back().width = kSiteColumnRestOfRow;
  if (collapsed)
    for (size_t i = 1; i < layout.columns.size(); ++i) layout.columns[i].width = 0;
  return layout;
}

void RelayoutSiteColumnWidths(std::vector<int>& widths, const SiteColumnIndexes& indexes, bool collapsed,
                              int clientWidth) {
  const int count = static_cast<int>(widths.size());
  // Excluding 0 as well as -1 keeps key - 1 a legal index and skips hidden roles.
  auto valid = [&](int column) { return column > 0 && column < count; };
  const int key = indexes.key;
  if (valid(key) && widths[static_cast<size_t>(key)] > 0) {
    widths[static_cast<size_t>(key - 1)] += widths[static_cast<size_t>(key)];
    widths[static_cast<size_t>(key)] = 0;
  }
  if (!collapsed || !valid(key)) return;
  for (int column : {indexes.notes, indexes.size, indexes.type, indexes.modified, indexes.key, indexes.checkedOut}) {
    // The left neighbour is skipped because it would otherwise be added to itself and then zeroed.
    if (!valid(column) || column == key - 1 || widths[static_cast<size_t>(column)] <= 0) continue;
    widths[static_cast<size_t>(key - 1)] += widths[static_cast<size_t>(column)];
    widths[static_cast<size_t>(column)] = 0;
  }
  widths[static_cast<size_t>(key - 1)] = clientWidth;
}

// Negative puts a first. Names break ties in each role, and for kName they are the whole
// comparison, since order stays 0.
int CompareSiteRows(const SiteTreeItem& a, const SiteTreeItem& b, SiteColumnRole role, const CString& textA,
                    const CString& textB) {
  int order = 0;
  switch (role) {
    case SiteColumnRole::kName: break;
    case SiteColumnRole::kSize: {
      const ULONGLONG left = a.FullSize();
      const ULONGLONG right = b.FullSize();
      order = left < right ? -1 : left > right ? 1 : 0;
      break;
    }
    case SiteColumnRole::kType: order = a.typeText.CompareNoCase(b.typeText); break;
    // Negated so that the newest row comes first; a row with the unknown time, being the largest
    // value, therefore sorts ahead of dated ones.
    case SiteColumnRole::kModified: order = -CompareSiteFileTimes(a.modifiedTime, b.modifiedTime); break;
    case SiteColumnRole::kCheckedOut: order = a.lockOwner.CompareNoCase(b.lockOwner); break;
    case SiteColumnRole::kNotes:
      // Rows with notes come before rows without; two rows alike in this fall through to the name.
      if ((a.hasNotes != 0) != (b.hasNotes != 0)) order = a.hasNotes ? -1 : 1;
      break;
    case SiteColumnRole::kKey:
    case SiteColumnRole::kComputed: order = textA.CompareNoCase(textB); break;
  }
  return order != 0 ? order : a.name.CompareNoCase(b.name);
}

// The text is kept in the item and returned by reference, so it lives as long as the item does.
// Once filled it is not formatted again, so code that changes modifiedTime must also clear
// modifiedText. An unknown time, with both halves 0xFFFFFFFF, leaves it empty.
const CString& SiteRowModifiedText(SiteTreeItem& item) {
  const bool unknown = item.modifiedTime.dwLowDateTime == 0xFFFFFFFF && item.modifiedTime.dwHighDateTime == 0xFFFFFFFF;
  if (item.modifiedText.IsEmpty() && !unknown) FormatFileTime(&item.modifiedTime, item.modifiedText);
  return item.modifiedText;
}

// Each known value adds its label, a space, the value and two trailing spaces, for example "Size:
// 2KB  ". Empty values add nothing, label included.
CString SiteRowStatusLine(const SiteRowInfoTexts& texts) {
  CString line;
  auto add = [&](int label, const CString& value) {
    if (!value.IsEmpty()) line += CString(LookupNumberedString(label)) + u" " + value + u"  ";
  };
  add(7185, texts.extra1);
  add(7183, texts.date);
  add(7184, texts.size);
  line += texts.extra2;
  if (line.IsEmpty() && std::none_of(std::begin(kSiteSpecialRootMarkers), std::end(kSiteSpecialRootMarkers),
                                     [&](const char16_t* marker) { return texts.key.Find(marker) >= 0; }))
    line = texts.key;
  // Runs after the marker test and cuts the six characters of ::FB::, so ::FB::C:\site\a.html is
  // shown as C:\site\a.html.
  if (line.Left(6) == kSiteFileBrowserKeyPrefix) line = line.Mid(6);
  return line;
}
