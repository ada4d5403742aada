/*
 * Runs a modal list over one StyleFolder, with its child sheets in the first rows and its own
 * rules after them. A row number is therefore a child index or, less the child count, a rule
 * index, and rules are looked up again by that index whenever they are needed. A change of
 * selection refreshes the buttons, caption and description; the handlers act on the selected row,
 * refill the list and refresh. Sheet rows, and new styles that land in another folder, open a
 * further dialog of the same class on that folder.
 */
#include "styles-ui/manage/style_management_dialog.h"

#include "engine/css/rules/style_rule.h"
#include "engine/css/sheets/style_document.h"
#include "engine/css/sheets/style_folder.h"
#include "engine/css/sheets/style_operations.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/afx_controls.h"
#include "platform/win/system/message_box.h"
#include "styles-ui/dialogs/style_attach_dialog.h"
#include "styles-ui/manage/style_class_rename.h"
#include "styles-ui/panel/style_rule_tree.h"
#include "styles-ui/sheet/style_prop_sheet.h"
#include "styles-ui/sheet/style_sheet_editing.h"

namespace {

constexpr int kManageSheetCaptionText = 11210;
constexpr int kManageStyleCaptionText = 11244;
constexpr int kManageNothingText = 11235;
// The rows' pictures: a sheet of its own file or page, and an embedded
// sheet or a style; their background is left out.
constexpr int kManageLinkedSheetBitmap = 6235;
constexpr int kManageEmbeddedBitmap = 6236;
constexpr COLORREF kManageBitmapBackground = RGB(255, 0, 255);

// The result is empty when no shared_ptr owns the folder, and DoModal relies on that.
std::shared_ptr<StyleFolder> ManagedFolder(StyleFolder& folder) {
  // A page with one STYLE block is edited as that block.
  if (folder.GetDocument() && folder.GetChildCount() == 1 && folder.GetChild(0)->IsEmbedded())
    return folder.GetChild(0)->weak_from_this().lock();
  return folder.weak_from_this().lock();
}

}  // namespace

StyleManagementDialog::StyleManagementDialog(CWnd* parent, StyleFolder& folder, const CString& initialSelection,
                                             bool editAtOnce)
    : CorvelDialog(kTemplate, parent),
      folder_(ManagedFolder(folder)),
      initialSelection_(initialSelection),
      editAtOnce_(editAtOnce) {}

StyleManagementDialog::~StyleManagementDialog() = default;

// The handlers use folder_ without checking it, so a dialog without a folder must not open; the
// caller sees a cancel.
INT_PTR StyleManagementDialog::DoModal() { return folder_ ? CorvelDialog::DoModal() : IDCANCEL; }

// A page has a document and an embedded block has no address, so neither passes this test.
bool StyleManagementDialog::IsLinkedFileSheet() const {
  return !folder_->GetDocument() && !folder_->GetURL().IsEmpty();
}

BOOL StyleManagementDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  if (IsLinkedFileSheet()) {
    try {
      // Reads the sheet up front so that a failure is shown under its name; the dialog opens all
      // the same.
      folder_->GetSheet();
    } catch (const StyleFolder::Exception& error) {
      ShowStyleFolderError(error, folder_->GetDisplayName());
    }
  }
  // Only a linked file has a stored state that OnCancel can read back, so other folders get no
  // Cancel button.
  if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->ShowWindow(IsLinkedFileSheet() ? SW_SHOW : SW_HIDE);
  if (!folder_->GetDocument()) SetWindowText(folder_->GetDisplayName());
  // Must come before FillList, which does nothing while list_ has no window.
  list_.SubclassDlgItem(kList, this);
  FillList();
  // The loop does not stop at a match, so of several rows with the same selector the last one ends
  // up selected.
  for (int row = 0; row < RowCount(); ++row)
    if (!initialSelection_.IsEmpty() && RowText(row) == initialSelection_) SelectRow(row);
  // Selecting a row by message sends no LBN_SELCHANGE, so the controls have to be refreshed by
  // hand here and after each SelectRow.
  RefreshControls();
  if (editAtOnce_) OnEdit();
  return TRUE;
}

int StyleManagementDialog::RowCount() const {
  const HWND list = m_hWnd ? ::GetDlgItem(m_hWnd, kList) : nullptr;
  return list ? static_cast<int>(::SendMessageW(list, LB_GETCOUNT, 0, 0)) : 0;
}

CString StyleManagementDialog::RowText(int row) const {
  if (!list_.m_hWnd || row < 0 || row >= RowCount()) return CString();
  // The text is read from the structure kept as the row's item data, not from the list box's own
  // string.
  const auto* item = reinterpret_cast<const BmpListItem*>(list_.GetItemData(row));
  return item ? item->text : CString();
}

int StyleManagementDialog::SelectedRow() const {
  const HWND list = m_hWnd ? ::GetDlgItem(m_hWnd, kList) : nullptr;
  const auto row = list ? ::SendMessageW(list, LB_GETCURSEL, 0, 0) : LB_ERR;
  return row == LB_ERR ? -1 : static_cast<int>(row);
}

// A row of -1 clears the selection; OnRemove uses this when the list has run empty.
void StyleManagementDialog::SelectRow(int row) {
  if (const HWND list = m_hWnd ? ::GetDlgItem(m_hWnd, kList) : nullptr)
    ::SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

void StyleManagementDialog::FillList() {
  if (!list_.m_hWnd) return;
  // This also drops the selection, so callers that want to keep one must select again afterwards.
  list_.ResetContent();
  const auto add = [&](const CString& text, int bitmap) {
    list_.AddItem(text.GetString(), bitmap, kManageBitmapBackground);
  };
  // Children first, then rules: RuleOfRow and the selection code count on this order.
  for (int i = 0; i < folder_->GetChildCount(); ++i) {
    StyleFolder* child = folder_->GetChild(i);
    const bool ownFile = child && (child->GetDocument() || !child->GetURL().IsEmpty());
    add(StyleSheetRowName(*folder_, i), ownFile ? kManageLinkedSheetBitmap : kManageEmbeddedBitmap);
  }
  try {
    for (int i = 0; i < folder_->GetRuleCount(); ++i) {
      CString selector;
      // A missing rule still gets a row with empty text; skipping it would shift later rows
      // against their rule indexes.
      if (Rule* rule = folder_->GetRuleAt(i)) rule->GetSelectorText(selector);
      add(selector, kManageEmbeddedBitmap);
    }
  } catch (const StyleFolder::Exception& error) {
    // Rows added before the failure stay in the list.
    ShowStyleFolderError(error, folder_->GetDisplayName());
  }
}

Rule* StyleManagementDialog::RuleOfRow(int row) const {
  // With two child sheets, row 3 gives rule 1, while row 1 gives -1 and so no rule.
  const int index = row - folder_->GetChildCount();
  if (row < 0 || index < 0) return nullptr;
  try {
    return folder_->GetRuleAt(index);
  } catch (const StyleFolder::Exception&) {
    return nullptr;
  }
}

void StyleManagementDialog::RefreshControls() {
  const int row = SelectedRow();
  const auto enable = [&](int id, bool on) {
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(on ? TRUE : FALSE);
  };
  CString caption;
  CString description;
  if (row < 0) {
    for (int id : {kRemove, kDuplicate, kRename, kEdit}) enable(id, false);
    caption = LookupNumberedString(kManageStyleCaptionText);
    description = LookupNumberedString(kManageNothingText);
  } else if (Rule* rule = RuleOfRow(row)) {
    enable(kRemove, true);
    enable(kEdit, true);
    enable(kDuplicate, true);
    CString selector;
    rule->GetSelectorText(selector);
    // Only a selector naming one class can be renamed, such as .x but not p.
    enable(kRename, CanRenameSelector(selector));
    caption = LookupNumberedString(kManageStyleCaptionText);
    CString declarations;
    rule->GetDeclarationsText(declarations);
    description = selector + u" {" + declarations + u"}";
  } else {
    StyleFolder* child = folder_->GetChild(row);
    // The program's own configuration sheets are listed but can be neither removed nor opened for
    // editing.
    const bool program = child && IsConfigurationSheetURL(child->GetURL());
    enable(kDuplicate, false);
    enable(kRename, false);
    enable(kRemove, !program);
    enable(kEdit, !program);
    caption = LookupNumberedString(kManageSheetCaptionText);
    if (child)
      description = child->GetURL().IsEmpty() ? CString(LookupLocalizedString(u"css/embeddedStyleSheetLocation"))
                                              : child->GetURL();
  }
  SetDlgItemText(kCaption, caption);
  SetDlgItemText(kDescription, description);
}

void StyleManagementDialog::MarkChanged() {
  changed_ = true;
  if (m_hWnd) RefreshControls();
}

BOOL StyleManagementDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == kList && code == LBN_SELCHANGE) {
    RefreshControls();
    return TRUE;
  }
  if (id == kList && code == LBN_DBLCLK) {
    OnEdit();
    return TRUE;
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case kNew: OnNew(); return TRUE;
      case kEdit: OnEdit(); return TRUE;
      case kDuplicate: OnDuplicate(); return TRUE;
      case kRename: OnRename(); return TRUE;
      case kRemove: OnRemove(); return TRUE;
      case kAttach: OnAttach(); return TRUE;
      default: break;
    }
  }
  // OK and Cancel are not handled above and reach OnOK and OnCancel through the base class.
  return CorvelDialog::OnCommand(wParam, lParam);
}

void StyleManagementDialog::OnNew() {
  // Taken now because FillList clears the selection.
  const int previous = SelectedRow();
  NewStyleResult result;
  if (!NewStyleRule(this, *folder_, kStyleNewStyleTitleTextId, CString(), CString(), &result) || !result.rule) return;
  bool changed = true;
  if (result.folder == folder_.get()) {
    FillList();
    int index = -1;
    // OnEdit works on the selected row, so the list is refilled and the new rule selected first.
    // Its row is the rule index plus the child count: rule 4 behind two sheets is row 6.
    if (folder_->IndexOfRule(result.rule, index)) SelectRow(folder_->GetChildCount() + index);
    OnEdit();
  } else if (result.folder) {
    EditRuleInSheet(*result.rule, *result.folder, &changed);
    FillList();
    SelectRow(previous);
    // The new style is in another folder and has no row here, so that folder gets its own dialog
    // unless the edit reported no change.
    if (changed) {
      StyleManagementDialog other(this, *result.folder, CString(), false);
      other.DoModal();
    }
  }
  RefreshControls();
}

void StyleManagementDialog::OnEdit() {
  const int row = SelectedRow();
  if (row < 0) return;
  // Reset so that IsChanged speaks of this edit only; the definition sheet gets this dialog as an
  // argument and MarkChanged sets the flag again.
  changed_ = false;
  if (Rule* rule = RuleOfRow(row)) {
    // Asked before the sheet opens, so nobody fills in a definition for a file that cannot be
    // written.
    if (!MakeSheetFileWritable(folder_->GetURL())) return;
    StylePropSheet sheet(this, this, *rule, *folder_);
    bool changed = false;
    // A false return with changed set also counts, since the rule's text may already differ from
    // its row.
    if (RunStyleDefinitionSheet(*folder_, sheet, &changed) || changed) {
      FillList();
      SelectRow(row);
    }
  } else if (StyleFolder* child = folder_->GetChild(row)) {
    StyleManagementDialog nested(this, *child, CString(), false);
    nested.DoModal();
  }
  RefreshControls();
}

void StyleManagementDialog::OnDuplicate() {
  Rule* rule = RuleOfRow(SelectedRow());
  if (!rule) return;
  NewStyleResult result;
  // The folder that took the copy is reloaded before the rows are built from it.
  if (DuplicateStyleRule(*rule, *folder_, &result) && result.folder) ReloadStyleFolder(*result.folder);
  FillList();
  RefreshControls();
}

void StyleManagementDialog::OnRename() {
  Rule* rule = RuleOfRow(SelectedRow());
  if (!rule) return;
  CString selector;
  rule->GetSelectorText(selector);
  // The rename may alter the rules, so the rule pointer is not used after this call and the rows
  // are built anew.
  RunRenameClass(this, *folder_, selector, 1);
  FillList();
  RefreshControls();
}

void StyleManagementDialog::OnRemove() {
  const int row = SelectedRow();
  if (row < 0) return;
  if (folder_->IsInLockedRegion()) {
    LocalizedMessageBox(u"locker/lockedRegionChanged", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  bool removed = false;
  if (Rule* rule = RuleOfRow(row)) {
    removed = DeleteStyleRule(*rule, *folder_);
  } else {
    StyleFolder* child = folder_->GetChild(row);
    IStyleDocument* page = folder_->GetDocument();
    // Two locks count for a sheet: the region of the child itself and the page's run for that
    // child. The second can be asked only when the folder belongs to a page.
    const bool locked = (child && child->IsInLockedRegion()) ||
                        (page && folder_->GetChildRun(row) && page->IsRunLocked(folder_->GetChildRun(row)));
    if (locked) {
      LocalizedMessageBox(u"locker/lockedRegionChanged", MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    removed = RemoveLinkedSheet(*folder_, row);
  }
  if (!removed) return;
  FillList();
  const int count = RowCount();
  // The selection stays at the same position, or moves to the new last row: removing row 2 of
  // three selects row 1. Removing the only row gives -1, no selection.
  SelectRow(row < count ? row : count - 1);
  RefreshControls();
}

void StyleManagementDialog::OnAttach() {
  StyleAttachChoice choice;
  if (!RunAttachStyleSheetDialog(this, *folder_, choice) || choice.address.IsEmpty()) return;
  const int index =
      AttachStyleSheet(*folder_, choice.address, choice.mode == 0 ? kStyleFolderLink : kStyleFolderImport);
  FillList();
  // Sheets come first in the list, so the child index is already the row number.
  if (index >= 0) SelectRow(index);
  RefreshControls();
}

void StyleManagementDialog::OnOK() { EndDialog(IDOK); }

void StyleManagementDialog::OnCancel() {
  // A linked file sheet drops what was not saved by reading it again.
  ReloadStyleFolder(*folder_);
  EndDialog(IDCANCEL);
}

void RunStyleManagementDialog(CWnd* parent, StyleFolder& folder, const CString& selectorText) {
  // A selector that matches no row simply leaves nothing selected.
  StyleManagementDialog dialog(parent, folder, selectorText, false);
  dialog.DoModal();
}
