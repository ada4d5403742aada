/*
 * Fills a tree with the kinds of page that can be made, judges whether each may be created in its
 * site, and previews and describes the selected one. A host either has the preview and description
 * controls created here or attaches its own; both ways end in a rebuild that lists the items,
 * picks a row, opens the base page's site and restores the last selection. Each tree row points to
 * a record holding its item and usability, so tree and records must be emptied together. Starter
 * subfolders are read only when opened, with a placeholder child standing in until then.
 */
#include "dialogs/newpage/new_doc_core.h"

#include "SiteFTP/transfer/file_naming.h"
#include "SiteManager/site_manager.h"
#include "dialogs/newpage/new_page_rules.h"
#include "dialogs/newpage/new_page_texts.h"
#include "dialogs/newpage/starter_pages.h"
#include "foundation/drawing/app_colors.h"
#include "foundation/drawing/ui_font_table.h"
#include "platform/afx/window_dc.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/system/message_box.h"
#include "script/runtime/js_interp.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/app/thumbnails/thumbnail_browser_view.h"
#include "shell/controls/choosers/file_urls.h"
#include "shell/controls/texts/static_hyperlink.h"
#include "shell/controls/trees/sft_tree.h"
#include "shell/dialogs/layout/layout_markers.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

constexpr DWORD kDescriptionStyle = WS_CHILD | WS_VISIBLE | SS_NOPREFIX;
constexpr int kDescriptionFont = 10;
constexpr UINT kDescriptionIdOffset = 50;

// Shared by all cores in the process, so a later dialog can reopen on the row chosen in an earlier
// one. It is a bare row number that may not fit the next list, which is why RestoreSelection
// checks it.
int lastSelection = -1;

// One static item serves every placeholder row; it is told apart by its kind and outlives any tree
// that points to it.
NewPageItem& LoadingPlaceholder() {
  static NewPageItem placeholder(kNewPageLoading, CString(), 0);
  return placeholder;
}

bool IsFolderKind(int kind) {
  return kind == kNewPageDirectEditHeading || kind == kNewPageSiteHeading || kind == kNewPageTemplatesFolder ||
         kind == kNewPageStarterFolder || kind == kNewPageStarterSubfolder;
}

// These kinds depend on the site's permissions, so they are greyed when refused, and FillTree will
// not preselect them then.
bool IsDrawnGreyWhenUnusable(int kind) {
  return kind == kNewPageSiteTemplate || kind == kNewPageBlank || kind == kNewPageCopyOfBase ||
         kind == kNewPageStarterPage || kind == kNewPageListedCopy;
}

// The preferred rows, one per group of kinds, in the order the first set
// one is chosen.
enum PreferredSlot { kSlotBlank, kSlotCopy, kSlotStarterFolders, kSlotTemplatesFolder, kSlotTemplates, kSlotHeadings };

// The result indexes the preferred array in FillTree, whose size is kSlotHeadings + 1; the
// headings' slot must therefore stay the last one. Kinds with no slot give -1 and are never
// preselected by group.
int SlotOf(int kind) {
  switch (kind) {
    case kNewPageDirectEditHeading:
    case kNewPageSiteHeading: return kSlotHeadings;
    case kNewPageTemplatesFolder: return kSlotTemplatesFolder;
    case kNewPageStarterFolder:
    case kNewPageStarterSubfolder: return kSlotStarterFolders;
    case kNewPageSiteTemplate:
    case kNewPageListedCopy: return kSlotTemplates;
    case kNewPageBlank: return kSlotBlank;
    case kNewPageCopyOfBase: return kSlotCopy;
    default: return -1;
  }
}

BOOL PaintRowText(LPARAM data, HDC dc, const RECT&, int row, const char16_t*, BOOL selected) {
  const auto* core = reinterpret_cast<const NewCZDocCore*>(data);
  // The data is the core itself, as handed over with the painter in Rebuild.
  const NewPageItem* item = core->ItemAt(row);
  // A selected row keeps the colours of its highlight, even if its item is unusable.
  if (!selected && item && IsDrawnGreyWhenUnusable(item->kind) && !core->RowUsable(row))
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  return FALSE;
}

// Having no workspace counts as browsing.
bool WorkspaceBrowsing() {
  const WorkspaceManager* workspace = WorkspaceManager::OfActiveFrame();
  return !workspace || workspace->CurrentState() == kWorkspaceBrowse;
}

}  // namespace

NewCZDocCore::NewCZDocCore() : scriptDocument_(GetJSCurrentDocument()) {}

NewCZDocCore::~NewCZDocCore() {
  // The windows are destroyed while their wrapper objects still exist. Only those created here are
  // touched; controls lent through AttachControls stay with their host.
  if (tree_ && tree_->m_hWnd) tree_->DestroyWindow();
  if (ownPreview_ && ownPreview_->m_hWnd) ownPreview_->DestroyWindow();
  if (ownDescription_ && ownDescription_->m_hWnd) ownDescription_->DestroyWindow();
}

bool NewCZDocCore::CreateControls(CWnd* host, UINT templateId, const CString& basePage, CWnd* treeSlot,
                                  CWnd* previewSlot, CWnd* descriptionSlot, CWnd* noPreviewText) {
  // Everything is checked before the first window is made, so a failure leaves nothing half built.
  if (!host || !treeSlot || !previewSlot || !descriptionSlot || !noPreviewText) return false;
  const RECT descriptionArea = ChildRectInParent(descriptionSlot->m_hWnd);
  ownDescription_ = std::make_unique<CStaticHyperlink>(false, false);
  ownDescription_->Create(u"", kDescriptionStyle, descriptionArea, host, templateId + kDescriptionIdOffset);
  if (CFont* font = UIFontTable::Instance().GetFont(kDescriptionFont, 0))
    ownDescription_->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->m_hObject), FALSE);
  ownDescription_->SetNotifyWindow(host);
  const RECT previewArea = ChildRectInParent(previewSlot->m_hWnd);
  ownPreview_ = std::make_unique<ThumbnailBrowserView>();
  ownPreview_->CreateEx(0, nullptr, NewPageText(u"aux publish/browser thumbnail"), WS_CHILD | WS_VISIBLE,
                        previewArea.left, previewArea.top, previewArea.right - previewArea.left,
                        previewArea.bottom - previewArea.top, host->m_hWnd,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kThumbnailBrowserId)));
  // Comes after both controls exist, because attaching measures the preview and at once shows the
  // first selection in it. The preview slot itself goes on serving as the frame around the
  // no-preview text.
  AttachControls(host, templateId, treeSlot, ownPreview_.get(), ownDescription_.get(), noPreviewText, previewSlot,
                 basePage);
  return true;
}

void NewCZDocCore::AttachControls(CWnd* host, unsigned, CWnd* treeSlot, ThumbnailBrowserView* preview,
                                  CStaticHyperlink* description, CWnd* noPreviewText, CWnd* previewFrame,
                                  const CString& basePage) {
  host_ = host;
  treeSlot_ = treeSlot;
  preview_ = preview;
  description_ = description;
  noPreviewText_ = noPreviewText;
  previewFrame_ = previewFrame;
  basePage_ = basePage;
  if (preview_ && preview_->m_hWnd) previewArea_ = ChildRectInParent(preview_->m_hWnd);
  if (treeSlot_ && treeSlot_->m_hWnd) {
    // The slot only lends its place: its rectangle is noted for the tree and then it is hidden.
    treeArea_ = ChildRectInParent(treeSlot_->m_hWnd);
    treeSlot_->ShowWindow(SW_HIDE);
  }
  // Has to be last, since the rebuild reads the areas, controls and base page set above.
  Rebuild();
}

void NewCZDocCore::Rebuild() {
  if (!host_) return;
  if (!tree_) {
    tree_ = std::make_unique<CSftTree>();
    // The tree shares the slot's parent, because the stored rectangle is relative to that window.
    tree_->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, treeArea_, treeSlot_ ? treeSlot_->GetParent() : host_,
                  kTreeId);
    const TreeKitCellPainter painter{PaintRowText, reinterpret_cast<LPARAM>(this)};
    tree_->SetCellPainter(0, &painter);
  } else {
    // The rows go first, then the records, then the items, so that nothing still listed points at
    // something already freed.
    tree_->DeleteItem(-1);
  }
  rows_.clear();
  items_ = NewPageItemList();
  BuildItemList(items_, basePage_, WorkspaceBrowsing());
  FillTree(items_.items, -1, true, -1);
  OnItemSelected();
  // This step closes some folders, so it must run before RestoreSelection, which opens the parents
  // of the row it selects.
  ExpandCurrentSite();
  RestoreSelection();
}

NewCZDocCore::Row* NewCZDocCore::RowRecord(int row) const {
  // Any row outside the tree gives null, which ItemAt and RowUsable pass on as no item and not
  // usable.
  if (!tree_ || row < 0 || row >= tree_->GetCount()) return nullptr;
  return reinterpret_cast<Row*>(tree_->SendMessage(kTreeKitGetRecord, static_cast<WPARAM>(row)));
}

int NewCZDocCore::RowCount() const { return tree_ ? tree_->GetCount() : 0; }

NewPageItem* NewCZDocCore::ItemAt(int row) const {
  const Row* record = RowRecord(row);
  return record ? record->item : nullptr;
}

bool NewCZDocCore::RowUsable(int row) const {
  const Row* record = RowRecord(row);
  return record && record->usable;
}

int NewCZDocCore::SelectedRow() const { return tree_ ? tree_->GetSelection() : -1; }

void NewCZDocCore::SelectRow(int row) {
  if (!tree_) return;
  tree_->SetSelection(row);
  tree_->SetCaretIndex(row);
  // A negative row is passed on to the tree but cannot be scrolled to.
  if (row >= 0) tree_->MakeVisible(row);
}

CWnd* NewCZDocCore::Tree() { return tree_.get(); }

int NewCZDocCore::LastSelection() { return lastSelection; }

int NewCZDocCore::BaseSiteIndex() const {
  int index = -1;
  const CSiteInfo* site = basePage_.IsEmpty() ? nullptr : CZSiteManager::GetInstance().GetSiteForURL(basePage_, &index);
  // A temporary site does not count as a base, so its pages are treated like having no base page
  // at all.
  return site && !site->m_IsTemporary ? index : -1;
}

bool NewCZDocCore::IsBaseSite(int siteIndex) const {
  const int base = BaseSiteIndex();
  // Without a base site every site qualifies, so none is closed or passed over.
  return base < 0 || base == siteIndex;
}

int NewCZDocCore::GetItemSiteIndex(int row) const {
  if (!tree_ || row < 0 || row >= tree_->GetCount()) return -1;
  int top = row;
  // Climbs to the outermost row, since only a site heading there knows the index. Rows under
  // another kind of heading give -1.
  for (int up = tree_->GetParentIndex(top); up >= 0; up = tree_->GetParentIndex(up)) top = up;
  const NewPageItem* heading = ItemAt(top);
  return heading && heading->kind == kNewPageSiteHeading ? heading->siteIndex : -1;
}

// Takes a flat list in display order; the levels alone make it a tree. A negative insertAt
// appends, while any other is moved on after each insertion to keep the order: starting at 5,
// three plain items land at 5, 6 and 7. The siteIndex applies until a heading in the list replaces
// it, which matters for a folder's contents, as they come without one.
void NewCZDocCore::FillTree(const std::vector<NewPageItem*>& items, int insertAt, bool selectPreferred, int siteIndex) {
  if (!tree_) return;
  int preferred[kSlotHeadings + 1];
  std::fill(std::begin(preferred), std::end(preferred), -1);
  int site = siteIndex;
  int position = insertAt;
  for (NewPageItem* item : items) {
    if (item->kind == kNewPageSiteHeading) site = item->siteIndex;
    if (item->kind == kNewPageDirectEditHeading) site = -1;
    const int row = tree_->InsertItem(item->name.GetString(), position);
    if (position >= 0) ++position;
    // The tree keeps this record's address, so the container must not move its elements when it
    // grows.
    Row& record = rows_.emplace_back(Row{item, false});
    int reason = 0;
    // The frameset check is off, as it can raise a message box, which must not happen while
    // filling.
    record.usable = CanCreate(*item, site, reason, false);
    tree_->SendMessage(kTreeKitSetRecord, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&record));
    tree_->SetLevel(row, LevelOf(*item));
    tree_->SetImage(row, PictureOf(*item, record.usable, IsBaseSite(site), false));
    const int slot = SlotOf(item->kind);
    // Keeps the first fitting row of each group, and only within the base site. Greyable kinds
    // must also be usable here.
    if (slot >= 0 && preferred[slot] < 0 && IsBaseSite(site) && (!IsDrawnGreyWhenUnusable(item->kind) || record.usable))
      preferred[slot] = row;
    // An unread subfolder gets a placeholder child so that it can be opened. During a full fill a
    // cached folder goes without one; when a folder's contents are filled in, each subfolder gets
    // one, cached or not.
    if (item->kind == kNewPageStarterSubfolder && !(selectPreferred && IsStarterFolderCached(item->folderPath))) {
      const int child = tree_->InsertItem(u"", position);
      if (position >= 0) ++position;
      Row& loading = rows_.emplace_back(Row{&LoadingPlaceholder(), false});
      tree_->SendMessage(kTreeKitSetRecord, static_cast<WPARAM>(child), reinterpret_cast<LPARAM>(&loading));
      tree_->SetLevel(child, item->depth + 3);
      // Closed only once the child is in place, and left so until OnToggleItem replaces the
      // placeholder.
      tree_->Expand(row, FALSE);
    }
  }
  if (!selectPreferred) return;
  int chosen = 0;
  // Slot order decides, not row order: with no blank page, a copy at row 7 is chosen before a
  // starter folder at row 3. If every slot is empty, row 0 is taken.
  for (const int row : preferred) {
    if (row >= 0) {
      chosen = row;
      break;
    }
  }
  if (tree_->GetCount() > 0) SelectRow(chosen);
}

void NewCZDocCore::ExpandCurrentSite() {
  if (!tree_) return;
  for (int row = 0; row < tree_->GetCount(); ++row) {
    const NewPageItem* item = ItemAt(row);
    if (!item) continue;
    if (item->kind == kNewPageSiteHeading || item->kind == kNewPageTemplatesFolder) {
      // Sites and template folders open only for the base site, or all of them when there is none.
      const bool open = IsBaseSite(GetItemSiteIndex(row));
      tree_->Expand(row, open ? TRUE : FALSE);
      if (item->kind == kNewPageTemplatesFolder) tree_->SetImage(row, PictureOf(*item, false, true, open));
    } else if (item->kind == kNewPageDirectEditHeading || item->kind == kNewPageStarterFolder) {
      // These are not tied to a site and start closed.
      tree_->Expand(row, FALSE);
    }
  }
}

void NewCZDocCore::RestoreSelection() {
  if (!tree_ || lastSelection < 0 || lastSelection >= tree_->GetCount()) return;
  // A remembered row of another site is ignored, leaving the preferred row selected. A row under
  // no site heading has index -1 and so is restored only when there is no base site.
  if (!IsBaseSite(GetItemSiteIndex(lastSelection))) return;
  // All enclosing folders are opened, or the selected row could stay hidden.
  for (int up = tree_->GetParentIndex(lastSelection); up >= 0; up = tree_->GetParentIndex(up)) tree_->Expand(up, TRUE);
  SelectRow(lastSelection);
  OnItemSelected();
}

void NewCZDocCore::SaveSelection() { lastSelection = SelectedRow(); }

void NewCZDocCore::OnToggleItem() {
  if (!tree_) return;
  const int row = tree_->GetCaretIndex();
  NewPageItem* item = ItemAt(row);
  if (!item || !IsFolderKind(item->kind)) return;
  const bool open = !tree_->IsExpanded(row);
  if (item->kind == kNewPageStarterSubfolder && open) {
    const int child = tree_->SendMessage(kTreeKitGetFirstChild, static_cast<WPARAM>(row), 1);
    const NewPageItem* first = ItemAt(child);
    // The cache alone is not enough to go by: a folder may already be cached while this tree still
    // shows its placeholder. Either sign means the contents must be filled in.
    if (!IsStarterFolderCached(item->folderPath) || (first && first->kind == kNewPageLoading)) {
      // Removed before the real rows are inserted at the same place, directly below the folder.
      if (first && first->kind == kNewPageLoading) tree_->DeleteItem(child);
      std::vector<NewPageItem*> inside;
      // The contents carry no heading, so their site is looked up from the folder's own position
      // and passed along.
      const int site = GetItemSiteIndex(row);
      AppendFolderItems(item->folderPath, inside, item->depth + 1);
      FillTree(inside, row + 1, false, site);
    }
  }
  tree_->Expand(row, open ? TRUE : FALSE);
  if (item->kind == kNewPageTemplatesFolder || item->kind == kNewPageStarterFolder ||
      item->kind == kNewPageStarterSubfolder)
    tree_->SetImage(row, PictureOf(*item, false, open, open));
}

// The return value is the answer; reason is only a detail for the copy kinds. A blank page,
// template or starter page can be refused while reason still says kCopyUsable.
bool NewCZDocCore::CanCreate(const NewPageItem& item, int siteIndex, int& reason, bool checkFrameset) {
  reason = kCopyUsable;
  switch (item.kind) {
    case kNewPageSiteTemplate:
    case kNewPageBlank: return CanCreateInSite(siteIndex, basePage_);
    case kNewPageCopyOfBase:
      reason = CheckCopySource(siteIndex, basePage_, false, WorkspaceBrowsing());
      return reason == kCopyUsable;
    case kNewPageStarterPage:
      // Reads the starter page for a frameset and tells the user if it finds one, so callers that
      // merely list or select rows pass false.
      if (checkFrameset && ContainsFrameset(item.path)) {
        AppMessageBox(host_, NewPageText(u"new doc dialog/frameset creation error msg"), MB_ICONSTOP, 0);
        return false;
      }
      return CanCreateInSite(siteIndex, basePage_);
    case kNewPageListedCopy:
      reason = CheckCopySource(siteIndex, item.sourceURL, true, WorkspaceBrowsing());
      return reason == kCopyUsable;
    // Headings, folders and the placeholder can be selected but never created.
    default: return false;
  }
}

void NewCZDocCore::ShowNoPreview(const char16_t* key) {
  // Paints over the area the thumbnail occupied, if one was measured when the controls were
  // attached.
  if (host_ && host_->m_hWnd && previewArea_.right > previewArea_.left) {
    CClientDC dc(host_);
    FillRectWithColor(&dc, &previewArea_, 0, GetSysColor(COLOR_BTNFACE));
  }
  if (preview_ && preview_->m_hWnd) preview_->ShowWindow(SW_HIDE);
  if (noPreviewText_) {
    noPreviewText_->SetWindowText(NewPageText(key));
    noPreviewText_->ShowWindow(SW_SHOW);
  }
  if (previewFrame_) previewFrame_->ShowWindow(SW_SHOW);
}

void NewCZDocCore::ShowPreview(const NewPageItem& item) {
  if (noPreviewText_) noPreviewText_->SetWindowText(NewPageText(u"new doc dialog/generating preview str"));
  if (preview_ && preview_->m_hWnd) preview_->ShowWindow(SW_HIDE);
  CString shown = item.path;
  if (item.kind == kNewPageSiteTemplate) {
    // A site template is previewed through an emptied copy; the copy from the previous preview is
    // deleted before the next is made.
    DeleteEmptyTemplateCopy();
    // An emptied path leads to an empty address below, and so to the bad-document text.
    if (!MakeEmptyTemplateCopy(item.path, shown)) shown.Empty();
  }
  CString address;
  PathOrURLToURL(shown, address);
  if (!address.IsEmpty() && preview_ && preview_->m_hWnd && preview_->ShowURL(address)) {
    if (noPreviewText_) noPreviewText_->ShowWindow(SW_HIDE);
    if (previewFrame_) previewFrame_->ShowWindow(SW_HIDE);
    preview_->ShowWindow(SW_SHOW);
    return;
  }
  if (noPreviewText_) noPreviewText_->SetWindowText(NewPageText(u"new doc dialog/bad document type"));
}

// Refreshes the preview and description for the selected row and returns whether its page can be
// created. The title stays editable unless the item is a template that fixes it.
bool NewCZDocCore::OnItemSelected(bool& titleEditable) {
  titleEditable = true;
  const int row = SelectedRow();
  const NewPageItem* item = ItemAt(row);
  if (!item) {
    ShowNoPreview(u"new doc dialog/no preview str");
    if (description_) description_->SetLinkText(NewPageText(u"new doc dialog/no description str"));
    return false;
  }
  // Items without a file, such as a heading that has no path, have nothing to load.
  if (item->path.IsEmpty())
    ShowNoPreview(u"new doc dialog/no preview str");
  else
    ShowPreview(*item);
  int reason = 0;
  // Checked without the frameset message, so moving through the list never interrupts the user.
  const bool creatable = CanCreate(*item, GetItemSiteIndex(row), reason, false);
  // Starter pages are shared by every site's list, so whether this site's
  // role may make one is told here rather than in the page's description.
  const CString description = item->kind == kNewPageStarterPage && !creatable ? CannotCreateText() : item->description;
  if (description_)
    description_->SetLinkText(description.IsEmpty() ? NewPageText(u"new doc dialog/no description str") : description);
  CString fixedTitle;
  if (!item->templateName.IsEmpty() && GetFixedTitle(item->path, fixedTitle)) titleEditable = false;
  return creatable;
}

void NewCZDocCore::FollowLink(const CString& address) { FollowLinkInMainWindow(address); }

void FollowLinkInMainWindow(const CString& address) {
  // With no workspace in the active frame, the link is ignored.
  if (WorkspaceManager* workspace = WorkspaceManager::OfActiveFrame()) workspace->OpenLink(address);
}
