/*
 * Edits a copy of the helper application preferences through two lists: row g of the first stands
 * for prefs.groups[g], and the second shows the editors of the current group. The group list may
 * hold one row more than there are groups, for extensions still being typed; it becomes a group
 * when its edit ends with accepted text. The group list reports choices and ended edits by
 * message, while the buttons and the editor list arrive as commands and notifications. Lists,
 * copy, currentGroup and currentEditor have to change together, with -1 for no current row.
 * OnApply hands the copy to the store and saves it.
 */
#include "shell/app/prefs/dialog/prefs_helper_apps_page.h"

#include <algorithm>

#include "SiteFTP/transfer/file_naming.h"
#include "foundation/desktop/modal_state.h"
#include "foundation/files/file_names.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/ddx.h"
#include "platform/dlg/file_dialog.h"
#include "shell/app/corvel_app.h"
#include "shell/app/prefs/dialog/prefs_show_hide.h"
#include "shell/app/prefs/helpers/helper_apps_checks.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/controls/buttons/button_store_pictures.h"
#include "shell/dialogs/base/product_name.h"
#include "shell/dialogs/sheets/title_strip.h"

namespace {

constexpr int kHelperEditorFilterText = 10035;
constexpr int kHelperEditorListedText = 10036;
constexpr int kHelperExtensionConflictText = 10037;
constexpr int kHelperEditorColumnText = 10038;
constexpr int kHelperGroupColumnText = 10039;
constexpr int kHelperPrimaryMarkerText = 10041;
constexpr int kHelperChooserTitleText = 10080;
constexpr int kHelperChooserFolderText = 10092;
// Listed in the order SetUpButton takes them: normal, pressed, hot.
constexpr int kHelperAddImages[] = {6106, 6105, 6104};
constexpr int kHelperRemoveImages[] = {6117, 6116, 6115};
constexpr COLORREF kHelperButtonKeyColour = 255;

// A picture button takes the store's pictures through this.
int ClientWidthOf(const CWnd& window) {
  RECT client{};
  window.GetClientRect(&client);
  return client.right - client.left;
}

}  // namespace

// InitPage gives these two message numbers to the group list, which is how its choices and ended
// edits reach the page.
BEGIN_MESSAGE_MAP(PrefsHelperApps, CListPage)
ON_MESSAGE(kHelperGroupChosenMessage, OnGroupChosenMessage)
ON_MESSAGE(kHelperGroupEditedMessage, OnGroupEditedMessage)
END_MESSAGE_MAP()

PrefsHelperApps::PrefsHelperApps() : CListPage(kPrefsHelperAppsTemplate) {}

void PrefsHelperApps::DoDataExchange(CDataExchange* pDX) {
  CListPage::DoDataExchange(pDX);
  DDX_Control(pDX, kHelperGroupList, groupList);
  DDX_Control(pDX, kHelperEditorList, editorList);
}

void PrefsHelperApps::SetUpButton(CButtonBitmapMasked& button, int id, int normal, int pressed, int hot) {
  // Subclassing comes first because the calls after it work on the window that it attaches.
  button.SubclassDlgItem(id, this);
  SetButtonStorePictures(button, normal, pressed, hot, kHelperButtonKeyColour);
  button.SetStateValue(1);
  button.SetButtonStyle(5);
  button.DetectDialogParent(this);
}

BOOL PrefsHelperApps::InitPage() {
  CListPage::InitPage();
  const int* add = kHelperAddImages;
  const int* remove = kHelperRemoveImages;
  SetUpButton(addGroupButton_, kHelperAddGroup, add[0], add[1], add[2]);
  SetUpButton(removeGroupButton_, kHelperRemoveGroup, remove[0], remove[1], remove[2]);
  SetUpButton(addEditorButton_, kHelperAddEditor, add[0], add[1], add[2]);
  SetUpButton(removeEditorButton_, kHelperRemoveEditor, remove[0], remove[1], remove[2]);
  ReplaceWithTitleStrip(this, kPrefsPageTitle);
  // Needed before any editor row is built, since EditorRowText appends it to the primary editor's
  // name.
  primaryMarker_ = LookupNumberedString(kHelperPrimaryMarkerText);

  prefs = GetPrefsModel().helperApps;
  groupList.SetNotifyMessages(kHelperGroupChosenMessage, kHelperGroupEditedMessage);
  groupList.InsertColumn(0, LookupNumberedString(kHelperGroupColumnText), LVCFMT_LEFT, ClientWidthOf(groupList));
  groupList.SetColumnFlags(0, FALSE, FALSE);
  // Rows go in by group index; the rest of the page relies on a row number being usable as a group
  // index.
  for (int g = 0; g < StoredGroupCount(); ++g) groupList.InsertRow(g, prefs.groups[g].GetExtensionsText());
  FitGroupColumn();
  currentGroup = 0;
  editingGroup = false;

  editorList.InsertColumn(0, LookupNumberedString(kHelperEditorColumnText), LVCFMT_LEFT, ClientWidthOf(editorList));
  currentEditor = -1;
  // Without groups the editor list stays empty, and SelectListRow ignores row 0 because it is out
  // of range.
  if (!prefs.groups.empty()) FillEditorList(prefs.groups[0]);
  SelectListRow(groupList, currentGroup);
  return TRUE;
}

void PrefsHelperApps::OnApply() {
  PrefsModel& store = GetPrefsModel();
  store.AssignHelperApps(prefs, false);
  store.helperApps.Save(true);
  // Comes last, when the store already holds the accepted groups.
  if (CorvelApp* app = GetCorvelApp()) app->LoadHelperAppExtensions();
}

// Null when no row is current or the current row is not yet a group. The pointer goes into the
// vector, so it must not be kept across adding or erasing a group.
HelperExtensionGroup* PrefsHelperApps::CurrentStoredGroup() {
  return IsStoredGroup(currentGroup) ? &prefs.groups[static_cast<size_t>(currentGroup)] : nullptr;
}

CString PrefsHelperApps::EditorRowText(HelperExtensionGroup& group, int index) {
  CString text = group.editors[static_cast<size_t>(index)].GetDisplayName();
  // The marker is part of the row's text, so a change of primary editor means rewriting the rows
  // concerned.
  if (index == group.primaryEditor) text += primaryMarker_;
  return text;
}

void PrefsHelperApps::FillEditorList(HelperExtensionGroup& group) {
  editorList.DeleteAllItems();
  for (int e = 0; e < static_cast<int>(group.editors.size()); ++e) editorList.InsertItem(e, EditorRowText(group, e));
  FitEditorColumn();
  // The first editor becomes current, which is not necessarily the primary one.
  currentEditor = group.editors.empty() ? -1 : 0;
  SelectListRow(editorList, currentEditor);
}

void PrefsHelperApps::SelectListRow(CListCtrl& list, int row) {
  // Lets callers pass -1, or row 0 of an empty list, without checking first.
  if (row < 0 || row >= list.GetItemCount()) return;
  list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// The client width shrinks when a vertical scroll bar appears, so the column is fitted again after
// rows are added or removed.
void PrefsHelperApps::FitGroupColumn() {
  const int width = ClientWidthOf(groupList);
  if (groupList.GetColumnWidth(0) != width) groupList.SetColumnWidth(0, width);
}

void PrefsHelperApps::FitEditorColumn() {
  // Sizes to the longest text, then widens to fill the list. In a list 200 pixels wide, a 90 pixel
  // column becomes 200, while one of 260 stays and scrolls sideways.
  editorList.SetColumnWidth(0, LVSCW_AUTOSIZE);
  const int width = ClientWidthOf(editorList);
  if (editorList.GetColumnWidth(0) < width) editorList.SetColumnWidth(0, width);
}

LRESULT PrefsHelperApps::OnGroupChosenMessage(WPARAM wParam, LPARAM) { return OnGroupChosen(static_cast<int>(wParam)); }

LRESULT PrefsHelperApps::OnGroupEditedMessage(WPARAM wParam, LPARAM) {
  return OnGroupEditEnded(static_cast<int>(wParam));
}

// Returns 1 only when a different row that stands for a stored group was chosen and its editors
// are shown; otherwise 0.
int PrefsHelperApps::OnGroupChosen(int row) {
  const int old = currentGroup;
  currentGroup = row;
  if (row == old) {
    // A second choice of the row opens its text for editing.
    if (!groupList.IsEditing()) groupList.MoveToCell(row, 0);
    // Asked again because MoveToCell may just have opened the edit.
    editingGroup = groupList.IsEditing() != FALSE;
    SelectListRow(groupList, row);
    return 0;
  }
  groupList.EndEdit(TRUE, TRUE);
  editingGroup = false;
  // Compared after the edit has ended, so a row that became a group in the meantime is kept. With
  // three groups, row 3 is the extra one and is deleted; if its text was accepted there are four
  // groups and row 3 stays.
  const bool oldWasExtraRow = old >= StoredGroupCount() && old < groupList.GetItemCount();
  if (oldWasExtraRow && old != row) groupList.DeleteRow(old, FALSE);
  editorList.DeleteAllItems();
  currentEditor = -1;
  if (row < 0 || row >= groupList.GetItemCount()) return 0;
  SelectListRow(groupList, row);
  groupList.EnsureVisible(row, FALSE);
  groupList.RedrawItems(row, row);
  if (!IsStoredGroup(row)) return 0;
  FillEditorList(prefs.groups[static_cast<size_t>(row)]);
  return 1;
}

void PrefsHelperApps::OnAddGroup() {
  const auto endsWithEmptyRow = [this] {
    const int rows = groupList.GetItemCount();
    return rows > 0 && groupList.GetItemText(rows - 1, 0).IsEmpty();
  };
  // Only one empty row may wait for text at a time.
  if (endsWithEmptyRow()) return;
  // Ending an open edit may remove its group.
  groupList.EndEdit(TRUE, TRUE);
  // Checked again because ending the edit can change which row is last.
  if (endsWithEmptyRow()) return;
  const int rows = groupList.GetItemCount();
  // The new row's index equals the row count before the insertion. It is no stored group yet, so
  // OnAddEditor does nothing until its text is accepted.
  currentGroup = rows;
  groupList.InsertEmptyRowAndEdit(rows);
  editingGroup = true;
  editorList.DeleteAllItems();
  currentEditor = -1;
}

void PrefsHelperApps::DropExtraGroupRow() {
  const int rows = groupList.GetItemCount();
  if (rows > StoredGroupCount()) groupList.DeleteRow(rows - 1, FALSE);
  // With two stored groups, row 1 is then chosen against -1 and counts as a new choice, which
  // fills the editor list. Were currentGroup already 1, OnGroupChosen would open the row for
  // editing instead.
  currentGroup = -1;
  OnGroupChosen(StoredGroupCount() - 1);
}

// Returns 0 when the typed text is refused and 1 when it is taken, an emptied text included.
// currentGroup is set before the checks because ValidateExtensionsText passes it on.
int PrefsHelperApps::OnGroupEditEnded(int row) {
  editingGroup = false;
  currentGroup = row;
  CString text = groupList.GetItemText(row, 0);
  // A default group keeps its extensions: the typed text is replaced by the stored one.
  if (IsStoredGroup(row) && prefs.groups[static_cast<size_t>(row)].isDefault) {
    LocalizedMessageBox(u"external apps/modify default warning", MB_ICONINFORMATION);
    groupList.SetItemText(row, 0, prefs.groups[static_cast<size_t>(row)].GetExtensionsText());
    SelectListRow(groupList, row);
    return 0;
  }
  // Emptying the text of a stored group removes the group with its editors; an extra row simply
  // disappears.
  if (text.Trim().IsEmpty()) {
    if (IsStoredGroup(row)) {
      RemoveGroupRow(row);
    } else {
      DropExtraGroupRow();
    }
    return 1;
  }
  if (!ValidateExtensionsText(text)) {
    // Refused text leaves no trace: a stored group gets its old text back and an extra row is
    // dropped.
    if (IsStoredGroup(row)) {
      groupList.SetItemText(row, 0, prefs.groups[static_cast<size_t>(row)].GetExtensionsText());
    } else {
      DropExtraGroupRow();
    }
    return 0;
  }
  if (IsStoredGroup(row)) {
    prefs.groups[static_cast<size_t>(row)].SetExtensionsText(text);
  } else {
    // The extra row is the last one, so appending gives the group its row's index: with three
    // groups, row 3 becomes groups[3].
    HelperExtensionGroup group;
    group.SetExtensionsText(text);
    prefs.groups.push_back(group);
  }
  // The count is kept beside the vector and has to be refreshed whenever a group is added or
  // erased.
  prefs.numberOfGroups = StoredGroupCount();
  SelectListRow(groupList, row);
  FitGroupColumn();
  return 1;
}

bool PrefsHelperApps::ValidateExtensionsText(const CString& text) {
  const CorvelApp* app = GetCorvelApp();
  // Without an application object no extension counts as a page type.
  const auto isPageType = [app](const CString& extension) { return app && app->IsEditableExtension(extension); };
  switch (CheckExtensionsText(text, prefs.groups, currentGroup, isPageType)) {
    case ExtensionTextVerdict::kBadExtension: ShowBadExtensionMessage(); return false;
    case ExtensionTextVerdict::kHeldByOtherGroup:
      AfxMessageBox(LookupNumberedString(kHelperExtensionConflictText), MB_OK, 0);
      return false;
    case ExtensionTextVerdict::kAccepted: break;
  }
  return true;
}

void PrefsHelperApps::RemoveGroupRow(int row) {
  groupList.DeleteRow(row, FALSE);
  editorList.DeleteAllItems();
  currentEditor = -1;
  // Row and group go together, so the groups behind the removed one move up in both places. An
  // extra row has no group to erase.
  if (IsStoredGroup(row)) {
    prefs.groups.erase(prefs.groups.begin() + row);
    prefs.numberOfGroups = StoredGroupCount();
  }
  FitGroupColumn();
  SelectListRow(groupList, row > 0 ? row - 1 : 0);
  // The neighbouring row is selected but not made current, so choosing it counts as a new choice
  // and fills the editor list.
  currentGroup = -1;
}

void PrefsHelperApps::OnRemoveGroup() {
  if (prefs.groups.empty()) {
    currentGroup = 0;
    currentEditor = 0;
    return;
  }
  if (IsStoredGroup(currentGroup) && prefs.groups[static_cast<size_t>(currentGroup)].isDefault) {
    LocalizedMessageBox(u"external apps/delete default warning", MB_ICONINFORMATION);
    return;
  }
  // Bounded by the number of rows, not of groups, so an extra row can be removed too.
  if (currentGroup < 0 || currentGroup >= groupList.GetItemCount()) return;
  RemoveGroupRow(currentGroup);
}

// GetNextItem gives -1 when nothing is selected, which is also the value for no current editor.
void PrefsHelperApps::OnEditorClick() { currentEditor = editorList.GetNextItem(-1, LVNI_SELECTED); }

void PrefsHelperApps::OnAddEditor() {
  if (!CurrentStoredGroup()) return;
  // The dialog structure keeps bare pointers to the title and folder, so these strings must live
  // until DoModal returns.
  const CString filter = LookupNumberedString(kHelperEditorFilterText);
  const CString title = LookupNumberedString(kHelperChooserTitleText);
  const CString folder = LookupNumberedString(kHelperChooserFolderText);
  CFileDialog chooser(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter, this);
  chooser.m_ofn.lpstrTitle = title;
  if (FileExists(folder)) chooser.m_ofn.lpstrInitialDir = folder;
  ModalWindowState modal;
  modal.Enter(nullptr);
  SetDefaultModalOwner(this, false);
  const INT_PTR answer = chooser.DoModal();
  // The modal state is undone before the path is handled, as AddEditorPath may show messages of
  // its own.
  ClearDefaultModalOwner(this);
  modal.Leave(true);
  if (answer == IDOK) AddEditorPath(chooser.GetPathName());
}

void PrefsHelperApps::AddEditorPath(const CString& path) {
  HelperExtensionGroup* group = CurrentStoredGroup();
  if (!group) return;
  const CString name = EditorNameForPath(path);
  CString product;
  GetProductName(product);
  bool refused = false;
  // An editor whose name contains this product's own name is refused. Both tests run before
  // returning, so one path can bring up both messages.
  if (!product.IsEmpty() && name.Find(product) >= 0) {
    LocalizedMessageBoxFormat(u"external apps/invalid editor", MB_ICONHAND, product);
    refused = true;
  }
  if (std::ranges::any_of(group->editors,
                          [&](const EditorItem& editor) { return editor.path.CompareNoCase(path) == 0; })) {
    // Paths are compared without regard to case, as Windows file names are.
    AfxMessageBox(LookupNumberedString(kHelperEditorListedText), MB_OK, 0);
    refused = true;
  }
  if (refused) return;
  const int index = group->AddEditor(path, name);
  // The first editor of a group becomes primary before its row is built, so the row shows the
  // marker at once.
  if (group->editors.size() == 1) group->SetPrimaryEditor(0);
  editorList.InsertItem(index, EditorRowText(*group, index));
  currentEditor = index;
  SelectListRow(editorList, currentEditor);
  editorList.RedrawItems(0, editorList.GetItemCount() - 1);
  FitEditorColumn();
}

// True means that the warning was shown and the caller must stop.
bool PrefsHelperApps::WarnDraftExtension(const HelperExtensionGroup& group) {
  if (!HoldsDraftExtension(group)) return false;
  LocalizedMessageBox(u"external apps/ext draft warning", MB_ICONHAND);
  return true;
}

void PrefsHelperApps::OnRemoveEditor() {
  HelperExtensionGroup* group = CurrentStoredGroup();
  const int removed = currentEditor;
  if (!group || removed < 0 || removed >= static_cast<int>(group->editors.size())) return;
  const int primary = group->primaryEditor;
  int newPrimary = primary;
  if (removed == primary) {
    // Only the removal of a group's last editor is tested, and before anything has changed, so
    // stopping here leaves group and list as they were.
    if (group->editors.size() == 1 && WarnDraftExtension(*group)) return;
    // The editor before the removed one takes over, or the one that moves up to index 0 when the
    // first is removed.
    newPrimary = removed > 0 ? removed - 1 : 0;
  } else if (removed < primary) {
    // The primary editor stays the same but moves up one place: with primary 2 and editor 0
    // removed, its index becomes 1.
    newPrimary = primary - 1;
  }
  group->RemoveEditor(removed);
  editorList.DeleteItem(removed);
  currentEditor = removed > 0 ? removed - 1 : 0;
  if (group->editors.empty()) {
    currentEditor = -1;
    newPrimary = -1;
  } else {
    SelectListRow(editorList, currentEditor);
  }
  group->SetPrimaryEditor(newPrimary);
  // When the primary editor was removed, its successor is also the current row, and this puts the
  // marker on it. In an emptied group both are -1 and OnMakePrimary returns at its range check.
  if (newPrimary == currentEditor) OnMakePrimary();
  FitEditorColumn();
}

void PrefsHelperApps::OnMakePrimary() {
  HelperExtensionGroup* group = CurrentStoredGroup();
  if (!group || currentEditor < 0 || currentEditor >= static_cast<int>(group->editors.size())) return;
  const int old = group->primaryEditor;
  group->SetPrimaryEditor(currentEditor);
  // The old row loses its marker before the current one gets it. If both are the same row, the
  // second write restores the marker; in the opposite order it would be lost.
  if (old >= 0 && old < static_cast<int>(group->editors.size()))
    editorList.SetItemText(old, 0, group->editors[static_cast<size_t>(old)].GetDisplayName());
  editorList.SetItemText(currentEditor, 0, EditorRowText(*group, currentEditor));
}

BOOL PrefsHelperApps::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The page's own buttons are finished here and don't reach the base class; other commands do.
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kHelperAddGroup: OnAddGroup(); return TRUE;
      case kHelperRemoveGroup: OnRemoveGroup(); return TRUE;
      case kHelperAddEditor: OnAddEditor(); return TRUE;
      case kHelperRemoveEditor: OnRemoveEditor(); return TRUE;
      case kHelperMakePrimary: OnMakePrimary(); return TRUE;
      default: break;
    }
  }
  return CListPage::OnCommand(wParam, lParam);
}

BOOL PrefsHelperApps::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* head = reinterpret_cast<const NMHDR*>(lParam);
  // A click updates currentEditor, on which removal and the choice of primary editor act; the
  // notification still goes on to the base class.
  if (head && head->idFrom == static_cast<UINT_PTR>(kHelperEditorList) && head->code == NM_CLICK) OnEditorClick();
  return CListPage::OnNotify(wParam, lParam, result);
}
