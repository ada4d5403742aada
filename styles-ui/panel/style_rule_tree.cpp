/*
 * Turns a folder of style sheets into the rows of a two-column tree, and a selected row back into
 * a folder and an entry index. Rebuild empties the tree and walks the folders through AddFolder
 * and AddChildren, which call each other for nested sheets and share one running row index.
 * GetSelectedEntry and SelectRule find their way by row levels, images and the folder pointers in
 * the row records, so they depend on the order and depth in which the walk inserts rows. Those
 * pointers are raw: the root must outlive the rows, and a change to its sheets calls for another
 * Rebuild.
 */
#include "styles-ui/panel/style_rule_tree.h"

#include <algorithm>
#include <string>

#include "engine/css/sheets/style_document.h"
#include "engine/css/sheets/style_folder.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/ascii_case.h"
#include "platform/commctrl/tree_kit.h"

namespace {

CString QuotedRuleTreeSuffix(const char16_t* key) {
  CString text = u" \"";
  text += LookupLocalizedString(key);
  text += u"\"";
  return text;
}

// A heading missing from the string table falls back to the given text, so the column is not left
// untitled.
CString RuleTreeHeading(const char16_t* key, const char16_t* fallback) {
  const CString text = LookupLocalizedString(key);
  return text.IsEmpty() ? CString(fallback) : text;
}

// A rule that cannot be read becomes null instead of ending the walk; AddFolder still gives it a
// row, so the rules after it keep their positions.
Rule* RuleTreeRuleAt(StyleFolder& folder, int index) {
  try {
    return folder.GetRuleAt(index);
  } catch (const StyleFolder::Exception&) {
    return nullptr;
  }
}

CString RuleTreeMediaText(const MediaList& media) {
  CString text;
  for (const std::u16string& name : media.GetNames()) {
    if (!text.IsEmpty()) text += u", ";
    text += CString(name);
  }
  return text;
}

// A folder without an address is a sheet inside the page and gets a fixed label. Otherwise the
// part after the last slash or backslash is taken: "css/site.css" gives "site.css", and an address
// without either is used whole.
CString SheetBaseName(StyleFolder& folder) {
  if (folder.GetURL().IsEmpty()) return CString(LookupLocalizedString(u"css/embeddedStyleSheetLocation"));
  // A linked sheet's address may be a local path.
  const std::u16string_view url = folder.GetURL().View();
  const std::size_t slash = url.find_last_of(u"/\\");
  return CString(slash == std::u16string_view::npos ? url : url.substr(slash + 1));
}

}  // namespace

bool IsConfigurationSheetURL(const CString& url) { return StartsWithAsciiNoCase(url.View(), u"qvres:"); }

int StyleFolderRuleCount(StyleFolder& folder) {
  try {
    return folder.GetRuleCount();
  } catch (const StyleFolder::Exception&) {
    return 0;
  }
}

CString StyleSheetRowName(StyleFolder& parent, int index) {
  StyleFolder* child = parent.GetChild(index);
  if (!child) return CString();
  CString name = SheetBaseName(*child);
  // Stays null when the sheet cannot be read; the row then shows its name without the media list.
  StyleSheet* sheet = nullptr;
  try {
    sheet = child->GetSheet();
  } catch (const StyleFolder::Exception&) {
  }
  if (sheet && sheet->GetMediaList() && !sheet->GetMediaList()->GetNames().empty())
    name += u" (" + RuleTreeMediaText(*sheet->GetMediaList()) + u")";
  if (!child->GetURL().IsEmpty() && parent.IsDesignTimeInclude(child->GetURL()))
    name += QuotedRuleTreeSuffix(u"cssPanel/tree/design");
  return name;
}

CString StyleSheetRowKey(StyleFolder& parent, int index, const CString& parentKey) {
  StyleFolder* child = parent.GetChild(index);
  const CString name = child ? SheetBaseName(*child) : CString();
  // Only earlier siblings are counted, so a sheet keeps its key when others are added after it.
  // Two children named site.css get the endings "::0" and "::1".
  int same = 0;
  for (int i = 0; i < index; ++i)
    if (StyleFolder* earlier = parent.GetChild(i); earlier && SheetBaseName(*earlier) == name) ++same;
  CString key;
  // The name goes in as an argument and not as part of the format, so a percent sign in a file
  // name does no harm.
  key.Format(u"%s::%d", (parentKey + u"|" + name).GetString(), same);
  return key;
}

int StyleListView::OnCreate(LPCREATESTRUCT create) {
  if (CTreeListView::OnCreate(create) == -1) return -1;
  const int widths[] = {kSelectorColumnWidth, 200};
  Tree()->SendMessage(kTreeKitColumns, 2, reinterpret_cast<LPARAM>(widths));
  const CString selector = RuleTreeHeading(u"cssPanel/tree/header/Selector", u"Selector");
  const CString value = RuleTreeHeading(u"cssPanel/tree/header/Value", u"Value");
  Tree()->SendMessage(kTreeKitSetColumnTitle, 0, reinterpret_cast<LPARAM>(selector.GetString()));
  Tree()->SendMessage(kTreeKitSetColumnTitle, 1, reinterpret_cast<LPARAM>(value.GetString()));
  return 0;
}

BOOL StyleListView::OnCommand(WPARAM wParam, LPARAM lParam) {
  // A control's notice carries its window handle in lParam. Comparing it as well as the id keeps a
  // menu command or another control with the same number from being taken for the tree's.
  if (LOWORD(wParam) != kTreeId || !Tree() || reinterpret_cast<HWND>(lParam) != Tree()->m_hWnd)
    return CTreeListView::OnCommand(wParam, lParam);
  switch (HIWORD(wParam)) {
    case kTreeKitSelectionChanged:
    case kTreeKitSelectionDone:
      if (selectionChanged) selectionChanged();
      return TRUE;
    case kTreeKitDoubleClick:
      // A double click during in-place editing only ends the edit; it does not open the row too.
      if (Editor()) {
        EndInPlaceEdit();
      } else if (GetSelectedRow() >= 0 && openSelected) {
        openSelected();
      }
      return TRUE;
    default: return CTreeListView::OnCommand(wParam, lParam);
  }
}

int StyleListView::GetSelectedRow() {
  if (!Tree() || !Tree()->m_hWnd) return -1;
  return Tree()->GetSelection();
}

StyleFolder* StyleListView::GetRowFolder(int row) {
  const StyleTreeItem* item = row >= 0 ? ItemOf(row) : nullptr;
  return item && !item->inert ? item->sheetFolder : nullptr;
}

bool StyleListView::IsInertRow(int row) {
  const StyleTreeItem* item = row >= 0 ? ItemOf(row) : nullptr;
  // A row that does not exist or has no record counts as inert, so callers leave it alone.
  return !item || item->inert;
}

bool StyleListView::IsRuleRow(int row) {
  const StyleTreeItem* item = row >= 0 ? ItemOf(row) : nullptr;
  return item && !item->inert && !item->sheetFolder;
}

void StyleListView::GetItemKey(int item, CString& out) {
  const StyleTreeItem* record = item >= 0 ? ItemOf(item) : nullptr;
  out = record ? record->key : CString();
}

int StyleListView::FindItemByKey(int start, const CString& key) {
  if (!Tree()) return -1;
  // Rule rows, placeholders and hidden sheets have no key, so an empty key finds the first of
  // those rows.
  for (int row = std::max(start, 0); row < Tree()->GetCount(); ++row)
    if (const StyleTreeItem* item = ItemOf(row); item && item->key == key) return row;
  return -1;
}

CString StyleListView::RowText(int row, int column) {
  if (!Tree() || row < 0 || row >= Tree()->GetCount()) return CString();
  // The length and text messages work on the control's current column, so it is chosen first and
  // set back to 0 afterwards; otherwise later readers would get this column's text.
  Tree()->SendMessage(kTreeKitSetCurrentColumn, static_cast<WPARAM>(column));
  const int length = static_cast<int>(Tree()->SendMessage(kTreeKitGetTextLength, static_cast<WPARAM>(row)));
  // One extra unit leaves room for the terminator the control writes, and the resize below drops
  // it. A negative length is treated as an empty text.
  std::u16string text(static_cast<std::size_t>(std::max(length, 0)) + 1, u'\0');
  Tree()->SendMessage(kTreeKitGetText, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
  Tree()->SendMessage(kTreeKitSetCurrentColumn, 0);
  text.resize(static_cast<std::size_t>(std::max(length, 0)));
  return CString(text);
}

bool StyleListView::RootIsSheetDocument() const {
  IStyleDocument* document = rootFolder_ ? rootFolder_->GetDocument() : nullptr;
  if (!document) return false;
  const CString held = document->GetDocumentPath();
  const std::u16string_view path = held.View();
  // The size check comes first because substr with a start below zero would wrap round and throw.
  // The ending is compared without regard to case, so "SITE.CSS" counts too.
  return path.size() >= 4 && EqualsAsciiNoCase(path.substr(path.size() - 4), u".css");
}

int StyleListView::Insert(StyleTreeItem* item, int level, int index, const CString& value) {
  // Only sheet rows have rows below them to show.
  return InsertItem(item, level, index, {value}, item->imageId == kSheetImage, false);
}

bool StyleListView::AddChildren(StyleFolder& folder, const CString& key, int& level, int& index, bool deeper) {
  for (int i = 0; i < folder.GetChildCount(); ++i) {
    StyleFolder* child = folder.GetChild(i);
    // The index names the row last inserted, so it moves on before each child. AddFolder advances
    // it further by the rows it puts below that child, while the level is restored after each one.
    ++index;
    if (deeper) ++level;
    const bool added = AddFolder(child, StyleSheetRowName(folder, i), StyleSheetRowKey(folder, i, key), level, index);
    if (deeper) --level;
    if (!added) return false;
  }
  return true;
}

bool StyleListView::AddFolder(StyleFolder* folder, const CString& name, const CString& key, int& level, int& index) {
  // A page's own folder gets no row: its sheets are the top-level rows.
  const bool hidden = folder && folder->GetDocument() && !RootIsSheetDocument();
  StyleTreeItem* item = nullptr;
  if (hidden) {
    // The caller's index already points at the row this folder would have taken. Stepping back
    // from 0 to -1 lets the first sheet's increment land on row 0.
    --index;
  } else {
    item = new StyleTreeItem;
    item->key = key;
    // The record gets no folder, and the check after the insertion returns before the sheet's
    // rules or imports are listed.
    if (folder && IsConfigurationSheetURL(folder->GetURL())) {
      item->inert = true;
      item->imageId = kRuleImage;
      item->name = name + QuotedRuleTreeSuffix(u"cssPanel/tree/internal");
    } else {
      item->imageId = kSheetImage;
      item->sheetFolder = folder;
      item->name = name;
    }
    if (Insert(item, level, index, CString()) < 0) return false;
  }
  if (!folder || (item && item->inert)) return true;
  // A folder with a document of its own lists its sheets at its own level and no rules. This holds
  // even where it has a row, as a .css document does, and GetSelectedEntry counts on it.
  const bool ownDocument = folder->GetDocument() != nullptr;
  const int children = folder->GetChildCount();
  // A sheet's imports come first, one level deeper, then its rules.
  if (!ownDocument && !AddChildren(*folder, key, level, index, true)) return false;
  const int rules = ownDocument ? 0 : StyleFolderRuleCount(*folder);
  for (int r = 0; r < rules; ++r) {
    // A null rule still gets a row with empty texts, because a row's position among its siblings
    // is what identifies the rule later.
    Rule* rule = RuleTreeRuleAt(*folder, r);
    auto* row = new StyleTreeItem;
    row->imageId = kRuleImage;
    CString declarations;
    if (rule) {
      rule->GetSelectorText(row->name);
      rule->GetDeclarationsText(declarations);
    }
    ++index;
    if (Insert(row, level + 1, index, declarations) < 0) return false;
  }
  // A sheet without rules, and a page without any sheet, say so in a row;
  // the page's row being left out, its placeholder stands at the top.
  if (rules == 0 && children == 0) {
    auto* placeholder = new StyleTreeItem;
    placeholder->imageId = kRuleImage;
    placeholder->name = u"(" + CString(LookupLocalizedString(u"cssPanel/tree/No Styles Defined")) + u")";
    ++index;
    if (Insert(placeholder, hidden ? level : level + 1, index, CString()) < 0) return false;
  }
  if (ownDocument && !AddChildren(*folder, key, level, index, false)) return false;
  return true;
}

bool StyleListView::Rebuild() {
  if (!Tree() || !Tree()->m_hWnd) return false;
  StTreeListViewDisableUpdates quiet(this);
  DeleteAllItemData();
  Tree()->DeleteItem(-1);
  // The name is seen only where the root gets a row: for no document, or for a .css document,
  // which shows its file name. A page's name is worked out but not shown.
  CString name;
  if (rootFolder_ && rootFolder_->GetDocument())
    name = SheetBaseName(*rootFolder_);
  else
    name = LookupLocalizedString(u"cssPanel/No Document");
  if (rootFolder_ && RootIsSheetDocument()) {
    const CString held = rootFolder_->GetDocument()->GetDocumentPath();
    const std::u16string_view path = held.View();
    const std::size_t slash = path.find_last_of(u"/\\");
    name = CString(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
  }
  int level = 0;
  int index = 0;
  // This root key is the start of each sheet row's key, so changing it changes them all. On
  // success the index is left at the last row inserted, where the hidden sheets carry on.
  bool built = AddFolder(rootFolder_, name, u"key|root folder", level, index);
  // The sheets the user hid from the panels stay listed, without rules.
  for (const CString& url : rootFolder_&& built ? rootFolder_->GetHiddenSheets() : std::vector<CString>()) {
    CString path;
    URLToPath(url.GetString(), path);
    const std::u16string_view text = path.View();
    const std::size_t slash = text.find_last_of(u'\\');
    auto* item = new StyleTreeItem;
    item->inert = true;
    item->imageId = kRuleImage;
    item->name = CString(slash == std::u16string_view::npos ? text : text.substr(slash + 1)) +
                 QuotedRuleTreeSuffix(u"cssPanel/tree/hidden");
    // A failed insertion is remembered in the result, but the remaining hidden sheets are still
    // tried.
    if (Insert(item, 0, ++index, CString()) < 0) built = false;
  }
  if (Tree()->GetCount() > 0) Tree()->SetSelection(0);
  return built;
}

// Counts rows from "from" up to but not including "to". Deeper rows are passed over, so the result
// is the zero-based position of row "to" among its siblings when "from" is the first of them.
int StyleListView::CountRowsAtLevel(int from, int to, int level) {
  int count = 0;
  for (int row = from; row < to; ++row)
    if (Tree()->GetLevel(row) == level) ++count;
  return count;
}

// Works the entry out from row positions alone. With main.css at row 0 and its three rules at rows
// 1 to 3, row 2 has parent 0 and one sibling before it, which gives main.css and index 1. Imports
// are inserted before the rules, so they take the lower indexes.
int StyleListView::GetSelectedEntry(StyleFolder*& folder) {
  folder = nullptr;
  const int row = GetSelectedRow();
  const StyleTreeItem* item = row >= 0 ? ItemOf(row) : nullptr;
  if (!item || item->inert) return -1;
  const int parent = Tree()->GetParentIndex(row);
  const int level = Tree()->GetLevel(row);
  int index = 0;
  if (parent < 0) {
    folder = rootFolder_;
    if (RootIsSheetDocument()) {
      if (row == 0) {
        folder = nullptr;
        return -1;
      }
      // Row 0 is the document itself, so counting starts at 1 and the first sheet after it gets
      // index 0.
      index = CountRowsAtLevel(1, row, level);
    } else {
      index = CountRowsAtLevel(0, row, level);
    }
  } else {
    index = CountRowsAtLevel(parent + 1, row, level);
    folder = GetRowFolder(parent);
    if (folder && folder == rootFolder_) index += rootFolder_->GetChildCount();
  }
  // The placeholder has an ordinary record, so it is recognised by position: it stands right after
  // the last child sheet in a folder without rules. In a page without sheets that is index 0 with
  // 0 children.
  if (!folder || (index == folder->GetChildCount() && StyleFolderRuleCount(*folder) == 0)) {
    folder = nullptr;
    return -1;
  }
  return index;
}

bool StyleListView::SelectRule(StyleFolder* folder, int index, bool ensureVisible) {
  if (!Tree()) return false;
  if (!folder) {
    Tree()->SetSelection(-1);
    return false;
  }
  const int count = Tree()->GetCount();
  int sheetRow = -1;
  for (int row = 0; row < count && sheetRow < 0; ++row)
    if (GetRowFolder(row) == folder) sheetRow = row;
  // A sheet on the last row has nothing below it to select.
  if (sheetRow < 0 || sheetRow == count - 1) return false;
  const int level = Tree()->GetLevel(sheetRow);
  int seen = -1;
  // The walk ends at the first row back at the sheet's own level, so an index past the last rule
  // does not run on into the next sheet.
  for (int row = sheetRow + 1; row < count && Tree()->GetLevel(row) > level; ++row) {
    // Rows nested deeper belong to imports, and rows with the sheet image are the imports
    // themselves; skipping them keeps the count on this sheet's own level.
    if (Tree()->GetLevel(row) != level + 1 || Tree()->GetImage(row) != kRuleImage) continue;
    if (++seen == index) {
      Tree()->SetSelection(row);
      Tree()->SetCaretIndex(row);
      if (ensureVisible) Tree()->MakeVisible(row);
      return true;
    }
  }
  return false;
}
