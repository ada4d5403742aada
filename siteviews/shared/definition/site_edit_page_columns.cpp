/*
 * Edits the list of columns a site's file view shows. The work is done on columns_, a copy of the
 * working copy's list; the list control holds one row per entry in the same order, and
 * ProgramCurrentRow is the index into both. Adding, moving or choosing another row first passes
 * CommitEdits, which checks the typed name and field, and ApplyEdits writes them when a field
 * loses the focus. SaveToSite puts columns_ back into the working copy. The site's share switch
 * does not wait for that: OnShareColumns writes it there at once.
 */
#include "siteviews/shared/definition/site_edit_page_columns.h"

#include <algorithm>
#include <utility>

#include "foundation/strings/string_tables.h"
#include "platform/dlg/ddx.h"
#include "shell/controls/buttons/button_store_pictures.h"
#include "shell/dialogs/sheets/list_sheet_dialog.h"
#include "siteviews/shared/definition/site_definition.h"
#include "siteviews/shared/definition/site_edit_sheet.h"

namespace {

constexpr int kColumnsPageAddImages[] = {6106, 6105, 6104};
constexpr int kColumnsPageRemoveImages[] = {6117, 6116, 6115};
constexpr int kColumnsPageUpImages[] = {6114, 6113, 6112};
constexpr int kColumnsPageDownImages[] = {6111, 6110, 6109};
constexpr int kColumnsPageAddTip = 7248;
constexpr int kColumnsPageRemoveTip = 7293;
constexpr int kColumnsPageUpTip = 7151;
constexpr int kColumnsPageDownTip = 7162;
constexpr COLORREF kColumnsPageButtonKey = 255;
// The order matters: OnAlignment stores the chosen position in the combo as the entry's align
// value, and UpdateControls selects by that value.
constexpr int kColumnsPageAlignTexts[] = {4018, 4020, 4017};
// Widths a column gets when it is first given any.
constexpr int kColumnsPageDefaultWidth = 50;
// This is the value of IDCANCEL. OnNameLeft looks the button up in the dialog around the sheet,
// not in the page.
constexpr int kColumnsPageCancelButton = 2;

// Set while CommitEdits runs: the message box it shows moves the focus,
// and the kill-focus notices that causes must not check again.
bool columnsPageCommitting = false;
// The share-columns value the page saw when it was last shown.
bool columnsPageShareSeen = false;
// False until the page is first activated. That first time only records the share value, as there
// is no earlier one to compare it with.
bool columnsPageShareTaken = false;

// A width of -1 means none has been given yet. The two sides are treated separately: local -1 and
// remote 80 become 50 and 80.
void GiveDefaultWidths(FileViewColumn& entry) {
  if (entry.localWidth == -1) entry.localWidth = kColumnsPageDefaultWidth;
  if (entry.remoteWidth == -1) entry.remoteWidth = kColumnsPageDefaultWidth;
}

}  // namespace

// The list reports a new selection through the message that PrepareControls registers with it. The
// notices of the other controls are sorted out in OnCommand.
BEGIN_MESSAGE_MAP(SiteEditPageColumns, SiteEditPage)
ON_WM_SETFOCUS()
ON_MESSAGE(kColumnListSelectedMessage, OnListSelected)
END_MESSAGE_MAP()

SiteEditPageColumns::SiteEditPageColumns(SiteEditSheet& sheet) : SiteEditPage(kColumnsPageTemplate, sheet) {}

// The static makes this one row for the whole program, not one per page object. It is -1 while no
// row is current, and callers assign through the reference.
int& SiteEditPageColumns::ProgramCurrentRow() {
  static int row = -1;
  return row;
}

void SiteEditPageColumns::LoadFromSite() {
  columns_.clear();
  for (const FileViewColumn& entry : definition_.site.m_FileViewColumns) {
    columns_.push_back(entry);
    // The index is set to the entry's position, whatever the stored one was: the first entry
    // pushed gets 1 - 1 = 0.
    columns_.back().index = static_cast<int>(columns_.size()) - 1;
  }
  shareColumns_ = definition_.site.m_ShareColumns ? TRUE : FALSE;
}

bool SiteEditPageColumns::SaveToSite() {
  if (!IsChanged()) return false;
  CSiteInfo& site = definition_.site;
  site.m_FileViewColumns = columns_;
  // Moving, adding and removing leave the entries with the indexes they had before. After swapping
  // positions 2 and 3 they read 3 and 2, so all are numbered anew from 0.
  for (size_t i = 0; i < site.m_FileViewColumns.size(); ++i) site.m_FileViewColumns[i].index = static_cast<int>(i);
  site.m_ShareColumns = shareColumns_ != FALSE;
  return true;
}

// The typed name and field are checked only when values are taken from the controls. Filling the
// controls runs the same exchange without the check.
void SiteEditPageColumns::DoDataExchange(CDataExchange* pDX) {
  SiteEditPage::DoDataExchange(pDX);
  DDX_Control(pDX, kColumnNameEdit, nameEdit_);
  DDX_Control(pDX, kColumnShowBox, showBox_);
  DDX_Control(pDX, kColumnShareBox, shareBox_);
  DDX_Control(pDX, kColumnAlignCombo, alignCombo_);
  DDX_Control(pDX, kColumnFieldCombo, fieldCombo_);
  DDX_Control(pDX, kColumnList, columnList_);
  DDX_Control(pDX, kShareColumnsBox, shareColumnsBox_);
  DDX_Check(pDX, kShareColumnsBox, shareColumns_);
  // The refusal has put the focus on the field at fault; the failure must
  // not move it, as leaving that field checks it again.
  if (pDX->m_bSaveAndValidate && !CommitEdits()) {
    pDX->m_idLastControl = nullptr;
    pDX->Fail();
  }
}

// Attaches the button object to the dialog's control and gives it its pictures, all with the same
// key colour. Without a tool tip control the button is set up all the same, just without a tip.
void SiteEditPageColumns::SetUpButton(CButtonBitmapMasked& button, int id, const int (&images)[3], int tipText) {
  button.SubclassDlgItem(id, this);
  SetButtonStorePictures(button, images[0], images[1], images[2], kColumnsPageButtonKey);
  button.SetStateValue(1);
  button.SetButtonStyle(5);
  if (toolTips_) toolTips_->AddWindowTool(&button, LookupNumberedString(tipText));
}

void SiteEditPageColumns::PrepareControls() {
  toolTips_ = std::make_unique<CAutoToolTipCtrl>();
  // A failed creation drops the object, which SetUpButton takes as the sign to add no tips. This
  // has to be settled before the first button is set up.
  if (!toolTips_->Create(GetParent(), TTS_ALWAYSTIP)) toolTips_.reset();
  SetUpButton(addButton_, kColumnAddButton, kColumnsPageAddImages, kColumnsPageAddTip);
  SetUpButton(removeButton_, kColumnRemoveButton, kColumnsPageRemoveImages, kColumnsPageRemoveTip);
  SetUpButton(upButton_, kColumnUpButton, kColumnsPageUpImages, kColumnsPageUpTip);
  SetUpButton(downButton_, kColumnDownButton, kColumnsPageDownImages, kColumnsPageDownTip);
  ThemeCheckBoxes({&showBox_, &shareBox_, &shareColumnsBox_});

  for (const int text : kColumnsPageAlignTexts) alignCombo_.AddString(LookupNumberedString(text));
  RECT client{};
  columnList_.GetClientRect(&client);
  // The last column takes what the first two, 160 and 80 wide, leave over, but at least 80. A list
  // 400 wide gives 400 - 240 = 160, one 300 wide gives 80 instead of 60.
  const int lastWidth = std::max(80, static_cast<int>(client.right - client.left) - 240);
  columnList_.InsertColumn(0, LookupNumberedString(kFirstColumnCaptionText), LVCFMT_LEFT, 160);
  columnList_.InsertColumn(1, LookupNumberedString(kColumnKindHeaderText), LVCFMT_LEFT, 80);
  columnList_.InsertColumn(2, LookupNumberedString(kColumnShownText), LVCFMT_LEFT, lastWidth);
  for (int column = 0; column < 3; ++column) columnList_.SetColumnFlags(column, TRUE, FALSE);
  columnList_.SetEditOnSelect(FALSE);
  columnList_.deleteRows = FALSE;
  columnList_.SetNotifyMessages(kColumnListSelectedMessage, 0);
  columnList_.SendMessage(LVM_SETBKCOLOR, 0, RGB(255, 255, 255));
  columnList_.SetExtendedStyle(columnList_.GetExtendedStyle() | LVS_EX_FULLROWSELECT);

  // The rows show the working copy's list, which the page's own copy
  // equals until the user changes it.
  const std::vector<FileViewColumn>& listed = definition_.site.m_FileViewColumns;
  int row = -1;
  for (size_t i = 0; i < listed.size(); ++i) {
    // AddRow answers where the row really went, and the next one goes right below it. Starting
    // from -1 puts the first entry at 0.
    row = AddRow(row + 1, listed[i]);
    // The first row shows a fixed caption in place of its entry's name, as UpdateControls does in
    // the name edit.
    if (i == 0) columnList_.SetItemText(row, 0, LookupNumberedString(kFirstColumnCaptionText));
  }
  if (columnList_.GetItemCount() > 0) {
    SelectRow(0);
    // UpdateControls reads the current row, so it has to be set before that call.
    ProgramCurrentRow() = 0;
    UpdateControls();
  }
}

// The boxes paint the page's background behind themselves, so a new theme or part has to reach
// them as well.
void SiteEditPageColumns::SetThemeBackground(HANDLE newTheme, int part) {
  SiteEditPage::SetThemeBackground(newTheme, part);
  for (CTransparentCheckbox* box : {&showBox_, &shareBox_, &shareColumnsBox_}) {
    box->parentTheme = newTheme;
    box->parentThemePart = part;
  }
}

// Unlike the base page, this one does not reload its values: columns_ and the rows stay, and only
// the share switch is taken anew. The first row becomes the current one again.
BOOL SiteEditPageColumns::CanActivate() {
  sheet_.SaveAllPages(false);
  const bool siteShares = definition_.site.m_ShareColumns;
  if (!columnsPageShareTaken) {
    columnsPageShareSeen = siteShares;
    columnsPageShareTaken = true;
  }
  if (siteShares != columnsPageShareSeen) {
    columnsPageShareSeen = siteShares;
    const CString shared = LookupNumberedString(kColumnSharedText);
    const CString personal = LookupNumberedString(kColumnPersonalText);
    for (int row = 0; row < columnList_.GetItemCount(); ++row) {
      // Only the text of the row changes here; the entry's own shared flag in columns_ is left
      // alone.
      if (columnList_.GetItemText(row, 1) == shared) columnList_.SetItemText(row, 1, personal);
    }
  }
  shareColumns_ = siteShares ? TRUE : FALSE;
  if (columnList_.GetItemCount() > 0) {
    SelectRow(0);
    ProgramCurrentRow() = 0;
    UpdateControls();
  }
  shareColumnsBox_.SetCheck(siteShares ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

int SiteEditPageColumns::AddRow(int row, const FileViewColumn& entry) {
  // Built in wins over the other two kinds. An entry reads as shared only if the site shares
  // columns too: with sharing off, an entry whose shared flag is set still reads as personal.
  const int kind = entry.builtIn                   ? kColumnBuiltInText
                   : shareColumns_ && entry.shared ? kColumnSharedText
                                                   : kColumnPersonalText;
  const int index = columnList_.InsertRow(row, entry.name);
  columnList_.SetItemText(index, 1, LookupNumberedString(kind));
  columnList_.SetItemText(index, 2, LookupNumberedString(entry.shown ? kColumnShownText : kColumnHiddenText));
  return index;
}

void SiteEditPageColumns::SelectRow(int row) {
  if (row < 0 || row >= columnList_.GetItemCount()) return;
  const int selected = columnList_.GetNextItem(-1, LVNI_SELECTED);
  // The old selection is cleared first, so that the list does not end up with two rows selected.
  if (selected >= 0) columnList_.SetItemState(selected, 0, LVIS_SELECTED | LVIS_FOCUSED);
  ShowRowSelected(row);
}

void SiteEditPageColumns::ShowRowSelected(int row) {
  columnList_.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  columnList_.RedrawItems(row, row);
  columnList_.EnsureVisible(row, FALSE);
}

// Without a selection in the list, the remembered row is shown selected again if the list still
// has it. The answer can be -1, so callers must check it.
int SiteEditPageColumns::CurrentRow() {
  const int selected = columnList_.GetNextItem(-1, LVNI_SELECTED);
  if (selected >= 0) return selected;
  if (ProgramCurrentRow() >= 0 && ProgramCurrentRow() < columnList_.GetItemCount())
    ShowRowSelected(ProgramCurrentRow());
  return ProgramCurrentRow();
}

// Null when the remembered row is -1 or past the end of columns_, which each handler tests before
// it touches an entry. The pointer does not outlive adding or removing entries.
FileViewColumn* SiteEditPageColumns::CurrentEntry() {
  const int row = ProgramCurrentRow();
  return row >= 0 && row < static_cast<int>(columns_.size()) ? &columns_[row] : nullptr;
}

void SiteEditPageColumns::UpdateControls() {
  const int row = ProgramCurrentRow();
  const FileViewColumn* entry = CurrentEntry();
  const int rows = columnList_.GetItemCount();
  // Row 0 stays in place, so row 1 cannot go up either. With four rows, row 1 can only go down,
  // row 2 both ways and row 3 only up.
  const bool canUp = entry && row > 1;
  const bool canDown = entry && row > 0 && row < rows - 1;
  const bool editable = entry && !entry->builtIn;
  const CSiteInfo& site = definition_.site;
  if (entry) {
    nameEdit_.SetWindowText(row == 0 ? CString(LookupNumberedString(kFirstColumnCaptionText)) : entry->name);
    alignCombo_.SetCurSel(entry->align);
    fieldCombo_.SetWindowText(entry->note);
    showBox_.SetCheck(entry->shown ? BST_CHECKED : BST_UNCHECKED);
    shareBox_.SetCheck(shareColumns_ && entry->shared ? BST_CHECKED : BST_UNCHECKED);
  }
  removeButton_.EnableWindow(editable);
  nameEdit_.EnableWindow(editable);
  // A column's field refers to the design notes, so it can be edited only while the site uses
  // them. Adding a column depends on that as well, and sharing one also needs a remote site.
  fieldCombo_.EnableWindow(site.m_UseMetafile && editable);
  shareBox_.EnableWindow(shareColumns_ && site.IsRemoteDefined() && editable);
  showBox_.EnableWindow(row != 0);
  upButton_.EnableWindow(canUp);
  downButton_.EnableWindow(canDown);
  addButton_.EnableWindow(site.m_UseMetafile);
  // A button that has just been disabled may have been the one pressed and would leave the
  // keyboard without a target, so the focus goes to the list. The three flags remember the last
  // state for this comparison.
  if ((removeWasEnabled_ && !editable) || (upWasEnabled_ && !canUp) || (downWasEnabled_ && !canDown))
    columnList_.SetFocus();
  removeWasEnabled_ = editable;
  upWasEnabled_ = canUp;
  downWasEnabled_ = canDown;
}

// Checks the typed name and field of the current entry and, despite its name, writes nothing. Both
// must be filled in, and no other entry may have the same name or the same field, whatever the
// case: "price" is refused beside "Price". A built-in entry or no entry passes.
bool SiteEditPageColumns::CommitEdits() {
  if (columnsPageCommitting) return true;
  const FileViewColumn* entry = CurrentEntry();
  if (!entry || entry->builtIn) return true;
  columnsPageCommitting = true;
  CString name;
  CString field;
  nameEdit_.GetWindowText(name);
  fieldCombo_.GetWindowText(field);
  int refusal = 0;
  CWnd* culprit = nullptr;
  if (name.IsEmpty()) {
    refusal = kColumnNameEmptyText;
    culprit = &nameEdit_;
  } else if (field.IsEmpty()) {
    refusal = kColumnFieldEmptyText;
    culprit = &fieldCombo_;
  } else {
    for (size_t i = 0; i < columns_.size() && refusal == 0; ++i) {
      // The entry itself is left out, or a name that was not changed would clash with itself.
      if (static_cast<int>(i) == ProgramCurrentRow()) continue;
      if (columns_[i].name.CompareNoCase(name) == 0) {
        refusal = kColumnNameUsedText;
        culprit = &nameEdit_;
      } else if (columns_[i].note.CompareNoCase(field) == 0) {
        refusal = kColumnFieldUsedText;
        culprit = &fieldCombo_;
      }
    }
  }
  if (refusal != 0) {
    culprit->SetFocus();
    if (culprit == &nameEdit_) {
      nameEdit_.SetSel(0, -1);
    } else {
      fieldCombo_.SetEditSel(0, -1);
    }
    AfxMessageBox(LookupNumberedString(refusal), MB_OK);
    SelectRow(ProgramCurrentRow());
  }
  columnsPageCommitting = false;
  return refusal == 0;
}

// Writes the typed texts into the current entry and its row. Only a real difference marks the page
// changed, so merely passing through the fields does not.
void SiteEditPageColumns::ApplyEdits() {
  FileViewColumn* entry = CurrentEntry();
  if (!entry || entry->builtIn) return;
  CString name;
  CString field;
  nameEdit_.GetWindowText(name);
  fieldCombo_.GetWindowText(field);
  if (name != entry->name) {
    entry->name = name;
    columnList_.SetItemText(ProgramCurrentRow(), 0, name);
    MarkChanged();
  }
  if (field != entry->note) {
    entry->SetNote(field);
    MarkChanged();
  }
}

// Leaving for Remove or Cancel must not be stopped by a check of what is
// about to be removed or dropped.
void SiteEditPageColumns::OnNameLeft() {
  const HWND to = ::GetFocus();
  const HWND cancel = ::GetDlgItem(sheet_.Dialog().m_hWnd, kColumnsPageCancelButton);
  // Both handles can be null, the focus when it goes to no window of this thread and the button
  // when the dialog has none. The first test keeps two nulls from counting as a match.
  if ((to != nullptr && (to == removeButton_.m_hWnd || to == cancel)) || CommitEdits()) ApplyEdits();
}

void SiteEditPageColumns::OnFieldLeft() {
  // While the dialog is not visible, a loss of focus is no act of the user's and must not bring up
  // a message.
  if (sheet_.Dialog().IsWindowVisible()) OnNameLeft();
}

LRESULT SiteEditPageColumns::OnListSelected(WPARAM, LPARAM) {
  // The check has to run while ProgramCurrentRow still names the row being left. On a refusal
  // CommitEdits has selected that row again, and the current row stays as it is.
  if (!CommitEdits()) return 0;
  // This is -1 when nothing is selected. CurrentEntry is then null, and UpdateControls disables
  // Remove, Up, Down and the name edit.
  ProgramCurrentRow() = columnList_.GetNextItem(-1, LVNI_SELECTED);
  UpdateControls();
  return 0;
}

void SiteEditPageColumns::OnSetFocus(CWnd*) {
  columnList_.SetFocus();
  Invalidate();
}

void SiteEditPageColumns::OnAdd() {
  if (!CommitEdits()) return;
  const CString base = LookupNumberedString(kNewColumnNameText);
  CString candidate = base;
  int counter = 0;
  for (size_t i = 0; i < columns_.size(); ++i) {
    if (columns_[i].name == candidate || columns_[i].note == candidate) {
      // Each clash tries the next number and starts over from the first entry, since the new
      // candidate may match one already passed; the index wraps from -1 to 0 in the loop step.
      // With the base name and base name plus 0 taken, the result is the base name plus 1.
      candidate.Format(u"%s%d", base.GetString(), counter++);
      i = static_cast<size_t>(-1);
    }
  }
  FileViewColumn entry(candidate, CString());
  entry.align = 0;
  entry.builtIn = false;
  entry.shared = false;
  entry.shown = true;
  entry.localWidth = kColumnsPageDefaultWidth;
  entry.remoteWidth = kColumnsPageDefaultWidth;
  // The generated text serves as name and field both, so the new entry already passes CommitEdits
  // if the user leaves it as it is.
  entry.SetNote(candidate);
  if (!columns_.empty()) {
    columns_.back().localWidth = kColumnsPageDefaultWidth;
    columns_.back().remoteWidth = kColumnsPageDefaultWidth;
  }
  columns_.push_back(std::move(entry));
  const int row = AddRow(columnList_.GetItemCount(), columns_.back());
  ProgramCurrentRow() = row;
  SelectRow(row);
  UpdateControls();
  // The whole name is selected, so that typing replaces it.
  nameEdit_.SetSel(0, -1);
  nameEdit_.SetFocus();
  MarkChanged();
}

// Makes no check of the typed texts first, as they go with the entry.
void SiteEditPageColumns::OnRemove() {
  const int row = ProgramCurrentRow();
  if (!CurrentEntry()) return;
  columnList_.DeleteItem(row);
  columns_.erase(columns_.begin() + row);
  const int last = columnList_.GetItemCount() - 1;
  // The entry that moved up takes the place of the removed one. Of five rows, removing row 2 keeps
  // 2 current, removing row 4 gives min(4, 3) = 3, and an emptied list gives -1.
  ProgramCurrentRow() = std::min(row, last);
  SelectRow(ProgramCurrentRow());
  UpdateControls();
  MarkChanged();
}

void SiteEditPageColumns::OnMove(int step) {
  if (!CommitEdits()) return;
  const int row = ProgramCurrentRow();
  const int target = row + step;
  // Neither the first entry nor a move onto its place is allowed, so position 0 keeps its column.
  if (!CurrentEntry() || row <= 0 || target <= 0 || target >= static_cast<int>(columns_.size())) return;
  // Whichever entry moves towards the front gets widths: the current one on a move up, its lower
  // neighbour on a move down.
  if (step < 0) {
    GiveDefaultWidths(columns_[row]);
  } else {
    GiveDefaultWidths(columns_[target]);
  }
  std::swap(columns_[row], columns_[target]);
  // Deleting first makes the target position right both ways. For a move from 2 to 3, the old row
  // 3 slides to 2 and the new row goes in below it.
  columnList_.DeleteItem(row);
  AddRow(target, columns_[target]);
  ProgramCurrentRow() = target;
  SelectRow(target);
  UpdateControls();
  MarkChanged();
  (step < 0 ? upButton_ : downButton_).SetFocus();
}

void SiteEditPageColumns::OnShow() {
  FileViewColumn* entry = CurrentEntry();
  if (!entry || ProgramCurrentRow() == 0) return;
  // The flag is flipped and not read from the box. The two agree because UpdateControls set the
  // box from the entry when the row became current.
  entry->shown = !entry->shown;
  if (entry->shown) GiveDefaultWidths(*entry);
  columnList_.SetItemText(ProgramCurrentRow(), 2,
                          LookupNumberedString(entry->shown ? kColumnShownText : kColumnHiddenText));
  MarkChanged();
}

void SiteEditPageColumns::OnShare() {
  FileViewColumn* entry = CurrentEntry();
  if (!entry) return;
  entry->shared = !entry->shared;
  columnList_.SetItemText(ProgramCurrentRow(), 1,
                          LookupNumberedString(entry->shared ? kColumnSharedText : kColumnPersonalText));
  MarkChanged();
}

void SiteEditPageColumns::OnAlignment() {
  const int choice = alignCombo_.GetCurSel();
  FileViewColumn* entry = CurrentEntry();
  // The combo has no selection, or no entry is current, so there is nothing to store.
  if (choice == CB_ERR || !entry) return;
  entry->align = choice;
  MarkChanged();
}

void SiteEditPageColumns::OnFieldChosen() {
  const int choice = fieldCombo_.GetCurSel();
  FileViewColumn* entry = CurrentEntry();
  if (choice == CB_ERR || !entry) return;
  CString field;
  // The chosen text is read from the combo's list, as its edit part still holds the old text while
  // this notice is handled.
  fieldCombo_.GetLBText(choice, field);
  entry->SetNote(field);
  MarkChanged();
}

// Shared columns travel in the design notes, so sharing needs them kept
// and uploaded.
void SiteEditPageColumns::OnShareColumns() {
  CSiteInfo& site = definition_.site;
  if (!(site.m_UseMetafile && site.m_UploadMetafile)) {
    if (AfxMessageBox(LookupNumberedString(kShareColumnsNeedsNotesText), MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) {
      shareColumnsBox_.SetCheck(BST_UNCHECKED);
      return;
    }
    // The user has agreed to both settings. They go into the working copy itself, where
    // UpdateControls reads the first to enable Add and the field combo.
    site.m_UseMetafile = true;
    site.m_UploadMetafile = true;
  }
  site.m_ShareColumns = !site.m_ShareColumns;
  // The page's value follows the site's, since AddRow, UpdateControls and SaveToSite use the
  // page's.
  shareColumns_ = site.m_ShareColumns ? TRUE : FALSE;
  UpdateControls();
  MarkChanged();
}

// Sorts by control and notice code together, as one control sends several kinds: the field combo's
// choice is stored, while leaving it brings the check. Whatever is not listed goes on to the base
// page.
BOOL SiteEditPageColumns::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == kColumnNameEdit && code == EN_KILLFOCUS) {
    OnNameLeft();
  } else if (id == kColumnFieldCombo && code == CBN_KILLFOCUS) {
    OnFieldLeft();
  } else if (id == kColumnFieldCombo && code == CBN_SELCHANGE) {
    OnFieldChosen();
  } else if (id == kColumnAlignCombo && code == CBN_SELCHANGE) {
    OnAlignment();
  } else if (code == BN_CLICKED && id == kColumnAddButton) {
    OnAdd();
  } else if (code == BN_CLICKED && id == kColumnRemoveButton) {
    OnRemove();
  } else if (code == BN_CLICKED && id == kColumnUpButton) {
    OnMove(-1);
  } else if (code == BN_CLICKED && id == kColumnDownButton) {
    OnMove(1);
  } else if (code == BN_CLICKED && id == kColumnShowBox) {
    OnShow();
  } else if (code == BN_CLICKED && id == kColumnShareBox) {
    OnShare();
  } else if (code == BN_CLICKED && id == kShareColumnsBox) {
    OnShareColumns();
  } else {
    return SiteEditPage::OnCommand(wParam, lParam);
  }
  return TRUE;
}
