/*
 * Supplies the text the columns show for a site file row and keeps the row's rare extras in a
 * separate record. The setters all go through LimitsOfRow, which makes that record when needed and
 * flags the field being set. FullSize reads the high size word back only when its flag is there,
 * and the row's destructor frees the record.
 */
#include "siteviews/files/site_tree_item.h"

#include "SiteFTP/definitions/site_cache/site_file_time.h"
#include "foundation/strings/string_tables.h"

namespace {

// Does not return null, so the setters write through the result directly; they must check the row
// first, as it is dereferenced here.
SiteTreeItemLimits* LimitsOfRow(SiteTreeItem* item, DWORD flag) {
  if (!item->limits) item->limits = new SiteTreeItemLimits;
  item->limits->flags |= flag;
  return item->limits;
}

}  // namespace

SiteTreeItem::SiteTreeItem() = default;

SiteTreeItem::~SiteTreeItem() { delete limits; }

ULONGLONG SiteTreeItem::FullSize() const {
  // Widened to 64 bits before the shift: a high word of 1 and a low word of 5 give 4294967301.
  const ULONGLONG high = limits && (limits->flags & SiteTreeItemLimits::kSizeHigh) ? limits->sizeHigh : 0;
  return (high << 32) | sizeLow;
}

CString SiteTreeItem::GetColumnText(const FileViewColumn& column) const {
  // Columns are recognised by their name in the string table, not by position, so reordering them
  // does no harm; an unmatched name yields empty text.
  auto named = [&](int id) { return column.name == LookupNumberedString(id); };
  if (named(kColumnModifiedText)) {
    // All bits set is the default of modifiedTime and means no date is known, so the column stays
    // empty; a ready modifiedText wins over both.
    const bool unknown = modifiedTime.dwLowDateTime == 0xFFFFFFFF && modifiedTime.dwHighDateTime == 0xFFFFFFFF;
    CString text = modifiedText;
    if (text.IsEmpty() && !unknown) FormatFileTime(&modifiedTime, text);
    return text;
  }
  if (named(kColumnNameText)) return name;
  if (named(kColumnSizeText)) return sizeText;
  if (named(kColumnTypeText)) return typeText;
  if (named(kColumnCheckedOutText)) return lockOwner;
  return CString();
}

CString SiteTreeItem::GetNoteValue(const CString& key) const {
  const auto found = notes.find(key);
  return found == notes.end() ? CString() : found->second;
}

void SetNoRename(SiteTreeItem* item) {
  if (item) LimitsOfRow(item, SiteTreeItemLimits::kNoRename)->noRename = 1;
}

void SetNoNewChildren(SiteTreeItem* item) {
  if (item) LimitsOfRow(item, SiteTreeItemLimits::kNoNewChildren)->noNewChildren = 1;
}

void SetNoCopy(SiteTreeItem* item) {
  if (item) LimitsOfRow(item, SiteTreeItemLimits::kNoCopy)->noCopy = 1;
}

void SetSizeHigh(SiteTreeItem* item, DWORD value) {
  if (item) LimitsOfRow(item, SiteTreeItemLimits::kSizeHigh)->sizeHigh = value;
}

void SetShellFolder(SiteTreeItem* item, const void* object) {
  if (item && object) LimitsOfRow(item, SiteTreeItemLimits::kShellFolder)->shellFolder = object;
}
