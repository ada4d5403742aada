/*
 * Drives the two trees of a tab: picking a category refills the item list, and picking an item
 * refreshes the description, the preview, the option boxes and the OK button. Activate must run
 * first, as it creates the tree windows and the rows the other steps read. Row n of the item tree
 * stands for entry n of the shown category's list, so the two have to be filled in the same order.
 * At OK, RememberSelection copies the choice and the options out of the controls, and
 * CreateSelected then works from those copies alone.
 */
#include "templates/newdocs/new_document_tab.h"

#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/documents/document_types.h"
#include "foundation/drawing/app_colors.h"
#include "foundation/strings/string_tables.h"
#include "platform/commctrl/tree_kit.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "templates/newdocs/new_document_dialog.h"
#include "templates/newdocs/sample_elements.h"

namespace {

// The rows the last two selection notices named, shared by every tab and
// dialog: a notice naming the same row again is the echo of one handled.
int g_newDocCategoryNotice = -1;
int g_newDocItemNotice = -1;

CString NewDocText(const char16_t* key) {
  CString text;
  return GetLocalizedString(text, key);
}

// Hiding a control leaves it enabled unless the caller says otherwise, which RememberSelection
// relies on when it reads the update box. An id the dialog lacks is passed over.
void ShowControl(CDialog& dialog, int id, bool shown, bool enabled = true) {
  if (CWnd* control = dialog.GetDlgItem(id)) {
    control->ShowWindow(shown ? SW_SHOW : SW_HIDE);
    control->EnableWindow(enabled);
    control->InvalidateRect(nullptr, TRUE);
    control->UpdateWindow();
  }
}

bool IsChecked(CDialog& dialog, int id) { return dialog.IsDlgButtonChecked(id) == BST_CHECKED; }

bool IsEnabledControl(CDialog& dialog, int id) {
  CWnd* control = dialog.GetDlgItem(id);
  return control && control->IsWindowEnabled();
}

// The caret moves with the selection so that the arrow keys go on from the selected row. A row of
// -1 is passed on to the tree but not scrolled to.
void SelectTreeRow(CSftTree& tree, int row) {
  tree.SetSelection(row);
  tree.SetCaretIndex(row);
  if (row >= 0) tree.MakeVisible(row);
}

}  // namespace

// The XHTML wish is read from the dialog's preferences here, so they have to be filled in before a
// tab is constructed.
NewDocumentTab::NewDocumentTab(NewDocumentDialog& owner, UINT categoryTreeId, UINT itemTreeId)
    : owner_(owner),
      xhtml_(owner.Preferences().defaultXHTML),
      categoryTreeId_(categoryTreeId),
      itemTreeId_(itemTreeId) {}

void NewDocumentTab::CreateTree(CSftTree& tree, UINT placeId, UINT id) {
  RECT area{};
  if (CWnd* place = owner_.GetDlgItem(static_cast<int>(placeId))) {
    // GetWindowRect gives screen coordinates, while a child window is placed in its parent's
    // client coordinates.
    place->GetWindowRect(&area);
    ::MapWindowPoints(nullptr, owner_.m_hWnd, reinterpret_cast<POINT*>(&area), 2);
    place->ShowWindow(SW_HIDE);
  }
  // Created without WS_VISIBLE: the tree stays unseen until Show is called for its tab.
  tree.Create(WS_CHILD | WS_HSCROLL | WS_VSCROLL | WS_TABSTOP, area, &owner_, id);
  tree.ModifyStyleEx(0, WS_EX_CLIENTEDGE);
  tree.SendMessage(WM_SETFONT, static_cast<WPARAM>(owner_.SendMessage(WM_GETFONT)), FALSE);
  if (CPalette* palette = GetAppPalette())
    tree.SendMessage(kTreeKitSetPalette, 0, reinterpret_cast<LPARAM>(palette->GetSafeHandle()));
  int width = area.right - area.left;
  tree.SendMessage(kTreeKitColumns, 1, reinterpret_cast<LPARAM>(&width));
}

void NewDocumentTab::Activate() {
  if (activated_) return;
  const NewDocumentValues& preferences = owner_.Preferences();
  owner_.CheckDlgButton(NewDocumentDialog::kUpdatePage, preferences.updatePageWhenTemplateChanges);
  owner_.CheckDlgButton(NewDocumentDialog::kMakeDocument, preferences.createDocument);
  owner_.CheckDlgButton(NewDocumentDialog::kMakeTemplate, !preferences.createDocument);
  CreateTree(categoryTree_, NewDocumentDialog::kCategoryPlace, categoryTreeId_);
  CreateTree(itemTree_, NewDocumentDialog::kItemPlace, itemTreeId_);
  // The sample folders are kept outside the tab, so a tab activated later finds the list filled
  // and does not load it again.
  if (ExternalElementSourceList().empty()) LoadSampleFolders();
  FillCategories();
  for (const NewDocumentCategory& row : rows_) categoryTree_.InsertItem(row.name.GetString());
  // Asked after FillCategories because the templates tab learns the current site's row while
  // filling.
  const int first = InitialCategoryRow();
  SelectTreeRow(categoryTree_, first);
  FillItems(first);
  activated_ = true;
}

int NewDocumentTab::InitialCategoryRow() const {
  const int count = static_cast<int>(rows_.size());
  // A remembered row may no longer exist: 7 with five rows gives 0. With no rows at all the answer
  // is also 0, which FillItems treats as a category without items.
  return rememberedCategory_ < 0 || rememberedCategory_ >= count ? 0 : rememberedCategory_;
}

void NewDocumentTab::Show(bool shown) {
  categoryTree_.ShowWindow(shown ? SW_SHOW : SW_HIDE);
  itemTree_.ShowWindow(shown ? SW_SHOW : SW_HIDE);
  if (shown) {
    ::SetWindowPos(categoryTree_.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetWindowPos(itemTree_.m_hWnd, categoryTree_.m_hWnd, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  }
}

void NewDocumentTab::FillItems(int row) {
  itemTree_.DeleteItem(-1);
  // Set before the items are shown, since SelectedItem looks the entry up through this row.
  shownCategory_ = row;
  const CString name =
      row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[static_cast<size_t>(row)].name : CString();
  owner_.SetDlgItemText(NewDocumentDialog::kItemsLabel, name + u":");
  if (CWnd* label = owner_.GetDlgItem(NewDocumentDialog::kItemsLabel)) label->UpdateWindow();
  // The general tab may fill the row's list here, so the list pointer is taken afterwards. The
  // templates tab does nothing at this point.
  LoadCategoryItems(name);
  const NDDItemList* items =
      row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[static_cast<size_t>(row)].items.get() : nullptr;
  if (items) {
    for (const auto& item : *items) {
      const int added = itemTree_.InsertItem(item->Name().GetString());
      if (added >= 0 && item->GetImageIndex() >= 0) itemTree_.SetImage(added, item->GetImageIndex());
    }
    // A remembered row past the end of this list falls back to the first: 4 in a list of three
    // becomes 0.
    if (rememberedItem_ < 0 || rememberedItem_ >= static_cast<int>(items->size())) rememberedItem_ = 0;
    SelectTreeRow(itemTree_, rememberedItem_);
  } else {
    // The "no items" text is a real, selected row of the tree but has no entry behind it.
    // SelectedItem therefore returns null, and ShowSelectedItem turns OK off.
    itemTree_.InsertItem(NewDocText(u"newDocumentDialog/NoItemsStr").GetString());
    SelectTreeRow(itemTree_, 0);
  }
  ShowSelectedItem();
  itemTree_.InvalidateRect(nullptr, TRUE);
}

int NewDocumentTab::CategoryRow() const { return shownCategory_; }

// The result points into rows_, which keeps ownership. It is null before the tree window exists,
// for a category without a list and for a row beyond the list.
NDDItem* NewDocumentTab::SelectedItem() {
  if (shownCategory_ < 0 || shownCategory_ >= static_cast<int>(rows_.size())) return nullptr;
  const NDDItemList* items = rows_[static_cast<size_t>(shownCategory_)].items.get();
  const int row = itemTree_.m_hWnd ? itemTree_.GetSelection() : -1;
  if (!items || row < 0 || row >= static_cast<int>(items->size())) return nullptr;
  return (*items)[static_cast<size_t>(row)].get();
}

void NewDocumentTab::ShowSelectedItem() {
  const int row = itemTree_.GetSelection();
  if (row >= 0) itemTree_.MakeVisible(row);
  NDDItem* item = SelectedItem();
  if (!item) {
    owner_.ClearPreview(true, true);
    FitNewDocDescription(owner_, NewDocumentDialog::kDescription, NewDocText(u"newDocumentDialog/NoDescriptionStr"));
    using D = NewDocumentDialog;
    if (IsGeneral()) {
      CWnd* box = owner_.GetDlgItem(D::kUpdatePage);
      // On the general tab the update box keeps whatever visibility it had and is greyed, while
      // the other options are left as they were.
      ShowControl(owner_, D::kUpdatePage, box && box->IsWindowVisible(), false);
    } else {
      ShowControl(owner_, D::kUpdatePage, true, false);
      for (int id : {D::kXHTML, D::kMakeLabel, D::kMakeDocument, D::kMakeTemplate}) ShowControl(owner_, id, false);
    }
    owner_.SetOkEnabled(false);
    return;
  }
  CString description;
  item->GetDescription(description);
  ShowControl(owner_, NewDocumentDialog::kDescriptionLabel, true);
  ShowControl(owner_, NewDocumentDialog::kSettingsLink, false);
  FitNewDocDescription(owner_, NewDocumentDialog::kDescription,
                       description.IsEmpty() ? NewDocText(u"newDocumentDialog/NoDescriptionStr") : description);
  CString preview;
  item->GetPreviewImage(preview);
  // The picture is tried first, then the page, then the notice. A path that fails to show counts
  // the same as an empty one.
  if (preview.IsEmpty() || !owner_.ShowPreviewImage(preview)) {
    item->GetPreviewDocument(preview);
    if (preview.IsEmpty() || !owner_.ShowPreviewPage(preview)) owner_.ClearPreview(true, true);
  }
  ShowOptions(item);
  owner_.SetOkEnabled(item->CanCreate());
}

// Picks the option boxes by the kind of entry. The tests run in order and the first match decides:
// site template, sample, built-in type, then anything else, which gets a greyed update box.
void NewDocumentTab::ShowOptions(NDDItem* item) {
  using D = NewDocumentDialog;
  if (item->IsSiteTemplate()) {
    ShowControl(owner_, D::kUpdatePage, true);
    for (int id : {D::kXHTML, D::kMakeLabel, D::kMakeDocument, D::kMakeTemplate}) ShowControl(owner_, id, false);
    return;
  }
  if (item->IsSample()) {
    ShowControl(owner_, D::kUpdatePage, false);
    ShowControl(owner_, D::kXHTML, false);
    // The document or template choice stays in view for a plain sample but is greyed; a template
    // sample can use it.
    for (int id : {D::kMakeLabel, D::kMakeDocument, D::kMakeTemplate})
      ShowControl(owner_, id, true, item->IsTemplateSample());
    return;
  }
  const bool builtIn =
      IsGeneral() && shownCategory_ >= 0 && IsBuiltInCategory(rows_[static_cast<size_t>(shownCategory_)].name);
  if (builtIn) {
    const BlankDocumentProfile* type = FindDocumentType(IdForTitle(item->Name()));
    // A name without a known type is treated as HTML, so XHTML is offered for it. A known HTML
    // type with the extension .lbi, in either case, is not offered it.
    const int kind = type ? type->internalType : INTERNAL_TYPE_HTML;
    const bool offered =
        (kind == INTERNAL_TYPE_HTML || kind == INTERNAL_TYPE_HTML4 || kind == INTERNAL_TYPE_TLTEMPLATE) &&
        (!type || type->defaultExtension.CompareNoCase(u".lbi") != 0);
    // The box is cleared for types that cannot be XHTML, but xhtml_ keeps the user's wish, so the
    // mark comes back on moving to a type that can.
    owner_.CheckDlgButton(D::kXHTML, offered && xhtml_);
    ShowControl(owner_, D::kXHTML, true, offered);
    for (int id : {D::kUpdatePage, D::kMakeLabel, D::kMakeDocument, D::kMakeTemplate}) ShowControl(owner_, id, false);
    return;
  }
  ShowControl(owner_, D::kUpdatePage, true, false);
  for (int id : {D::kXHTML, D::kMakeLabel, D::kMakeDocument, D::kMakeTemplate}) ShowControl(owner_, id, false);
}

void NewDocumentTab::OnCategoryChanged() {
  const int row = categoryTree_.GetSelection();
  // A selection is expected to be announced twice. For row 3 the first notice fills the items and
  // stores 3; the second matches, resets the memory to -1 and returns, so a later return to row 3
  // is handled again.
  if (row == -1 || row == g_newDocCategoryNotice) {
    g_newDocCategoryNotice = -1;
    return;
  }
  categoryTree_.MakeVisible(row);
  // Another category starts at its first item, not at the row remembered from the earlier one.
  rememberedItem_ = 0;
  FillItems(row);
  g_newDocCategoryNotice = row;
}

void NewDocumentTab::OnItemChanged() {
  const int row = itemTree_.GetSelection();
  if (row == -1 || row == g_newDocItemNotice) {
    g_newDocItemNotice = -1;
    return;
  }
  itemTree_.MakeVisible(row);
  g_newDocItemNotice = row;
  ShowSelectedItem();
}

// Without an entry that can be created nothing is stored, neither the choice nor the preferences.
// The entry is kept as a plain pointer into rows_, so the rows must not be refilled before
// CreateSelected.
void NewDocumentTab::RememberSelection() {
  NDDItem* item = SelectedItem();
  if (!item || !item->CanCreate()) return;
  chosen_ = item;
  using D = NewDocumentDialog;
  // A greyed box counts as off even when checked, whereas a hidden one is still enabled, so its
  // mark carries over into the preferences.
  chosenUpdatePage_ = IsEnabledControl(owner_, D::kUpdatePage) && IsChecked(owner_, D::kUpdatePage);
  chosenXHTML_ = IsChecked(owner_, D::kXHTML);
  chosenTemplate_ = IsChecked(owner_, D::kMakeTemplate);
  CWnd* tabs = owner_.GetDlgItem(D::kTabs);
  const int tab = tabs ? static_cast<int>(tabs->SendMessage(TCM_GETCURSEL)) : 0;
  // A reference: the dialog's own copy changes too, and the stored preferences are written just
  // when the two differ.
  NewDocumentValues& record = owner_.Preferences();
  record.defaultXHTML = chosenXHTML_;
  record.createDocument = !chosenTemplate_;
  record.updatePageWhenTemplateChanges = chosenUpdatePage_;
  record.lastCategory = categoryTree_.GetSelection();
  record.lastItem = itemTree_.GetSelection();
  record.lastTab = tab;
  PrefsModel& prefs = GetPrefsModel();
  if (!(record == prefs.newDocument.values())) prefs.AssignNewDocument(record, true);
}

GeneralNewDocumentTab::GeneralNewDocumentTab(NewDocumentDialog& owner)
    : NewDocumentTab(owner, NewDocumentDialog::kGeneralCategories, NewDocumentDialog::kGeneralItems) {}

bool GeneralNewDocumentTab::CreateSelected() {
  if (!chosen_) return false;
  // The first argument of Create depends on the entry: make a template for a template sample, keep
  // the page updated for a site template. Other entries of this tab get false there and the XHTML
  // choice second.
  if (chosen_->IsSample() && chosen_->IsTemplateSample()) return chosen_->Create(chosenTemplate_, false);
  return chosen_->Create(false, chosenXHTML_);
}

CString GeneralNewDocumentTab::Title() const { return NewDocText(u"newDocumentDialog/generalDialogTitle"); }
CString GeneralNewDocumentTab::Heading() const { return NewDocText(u"newDocumentDialog/GeneralStr"); }

TemplatesNewDocumentTab::TemplatesNewDocumentTab(NewDocumentDialog& owner, bool requested, const CString& currentRoot)
    : NewDocumentTab(owner, NewDocumentDialog::kTemplateCategories, NewDocumentDialog::kTemplateItems),
      requested_(requested),
      currentRoot_(currentRoot) {}

bool TemplatesNewDocumentTab::CreateSelected() { return chosen_ && chosen_->Create(chosenUpdatePage_, false); }

int TemplatesNewDocumentTab::InitialCategoryRow() const {
  // When the Site Templates tab was asked for, the current site's row wins over the remembered
  // one.
  return requested_ ? currentSiteRow_ : NewDocumentTab::InitialCategoryRow();
}

CString TemplatesNewDocumentTab::Title() const { return NewDocText(u"newDocumentDialog/siteTemplatesDialogTitle"); }
CString TemplatesNewDocumentTab::Heading() const { return NewDocText(u"newDocumentDialog/SitesStr"); }
