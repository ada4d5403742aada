/*
 * Runs the dialogs that rename or delete a class. The entry points at the end fetch the document's
 * style folder, collect its class names, refuse when none can be edited and open a modal dialog.
 * On OK the base class checks the new name and leaves the bare old and new names in oldBare_ and
 * newBare_ for the steps that follow. A class in the page's own STYLE block is changed together
 * with the page's elements in one edit. A class from a sheet file is renamed there and, if the
 * user agrees, over the pages of the site.
 */
#include "styles-ui/manage/style_class_rename.h"

#include <algorithm>
#include <vector>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/css/sheets/style_document.h"
#include "engine/css/sheets/style_folder.h"
#include "engine/css/sheets/style_operations.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/edit_descriptor.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/afx_controls.h"
#include "platform/dlg/ddx.h"
#include "platform/win/system/message_box.h"
#include "shell/dialogs/base/dialog_geometry.h"
#include "shell/dialogs/base/dialog_help.h"
#include "styles-ui/fields/css_helpers.h"
#include "styles-ui/fields/css_value_text.h"
#include "styles-ui/manage/style_class_edits.h"
#include "styles-ui/panel/style_palette.h"

namespace {

constexpr int kClassInvalidText = 11223;
constexpr int kClassExistsText = 11205;
// These label the page edits through EditDescriptor; a rename over the site uses the same one as a
// rename in a single page.
constexpr int kClassEditOpcode = 248;
constexpr int kClassDeleteOpcode = 249;
constexpr DWORD kRenameClassHelp = 132041;
constexpr DWORD kDeleteClassHelp = 132196;
constexpr DWORD kManageRenameClassHelp = 132195;
// Only helps to choose the message for a name already refused; IsValidSelectorText decides whether
// a name is valid.
constexpr char16_t kClassForbidden[] = u".,?/\\'\"|][}{=+-)(*&^%$#@!~`";

void ClassMessage(const char16_t* key, UINT icon = MB_ICONEXCLAMATION) { LocalizedMessageBox(key, MB_OK | icon); }

void ClassNumberedMessage(int id) { AfxMessageBox(CString(LookupNumberedString(id)), MB_ICONEXCLAMATION, 0); }

CString WithoutDot(const CString& name) { return !name.IsEmpty() && name[0] == u'.' ? name.Mid(1) : name; }

// OnInitDialog appends this to the rows of locked classes and CheckNewName recognises such a row
// by it, so both must take the text from here.
CString LockedSuffix() { return u" " + CString(LookupLocalizedString(u"rename class/locked")); }

bool HasBlank(const CString& text) { return text.FindOneOf(u" \t") >= 0; }

// Tests UTF-16 units, so an accented Latin letter such as U+00E9 (233) passes and U+0142 (322)
// does not.
bool HasCharAbove255(const CString& text) {
  for (const char16_t c : text.View())
    if (c > 255) return true;
  return false;
}

// Accepts either slash, so "C:\site\a.htm" gives "C:\site". A path with no slash, or with its only
// one at the start, gives an empty folder.
CString FolderHolding(const CString& path) {
  const int slash = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
  return slash > 0 ? path.Left(slash) : CString();
}

// A matching prefix is not enough: "C:\site2\a.htm" begins with "C:\site", but the next character
// is "2" and not a slash. The folder itself does not count as lying in it.
bool IsInFolder(const CString& path, const CString& folder) {
  if (path.GetLength() <= folder.GetLength() || path.Left(folder.GetLength()).CompareNoCase(folder) != 0) return false;
  const char16_t last = folder.IsEmpty() ? u'\0' : folder[folder.GetLength() - 1];
  return last == u'\\' || last == u'/' || path[folder.GetLength()] == u'\\' || path[folder.GetLength()] == u'/';
}

// The file the page's window names: for a draft, the page's own file.
CString PagesOwnFile(StyleFolder& folder) {
  CorvelDoc* doc = PageOfFolder(folder);
  return doc ? OwnFileOfPage(*doc) : CString();
}

// The local root of the page's site; a page of no site stands for the
// folder it is in. A draft lies apart with only what it embeds: the pages
// the class goes over are those of the page's own file.
CString SiteRootOf(StyleFolder& folder) {
  IStyleDocument* page = folder.GetPageDocument();
  if (!page) return CString();
  const CString path = page->GetDocumentPath();
  const CString root = page->GetSiteRootFolder();
  const CString own = PagesOwnFile(folder);
  // Applies when the page's own file differs from the open document and the site root is unknown
  // or does not contain that file. If the root does contain it, the root is used as usual.
  if (!own.IsEmpty() && own.CompareNoCase(path) != 0 && (root.IsEmpty() || !IsInFolder(own, root)))
    return FolderHolding(own);
  return root.IsEmpty() ? FolderHolding(path) : root;
}

}  // namespace

bool CanRenameSelector(const CString& selectorText) { return IsValidSelectorText(selectorText, kSelectorClassOnly); }

// className may come with or without its dot and is kept without it. An empty one means that the
// user picks from the list; otherwise the class is fixed and shown as text.
StyleClassDialog::StyleClassDialog(UINT templateId, CWnd* parent, StyleFolder* folder, const std::set<CString>& classes,
                                   const CString& className, int mode)
    : CorvelDialog(templateId, ActiveWindowOr(parent)),
      folder_(folder),
      classes_(classes),
      className_(WithoutDot(className)),
      classGiven_(!className.IsEmpty()),
      mode_(mode) {}

BOOL StyleClassDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  if (classGiven_) {
    SetDlgItemText(kGivenClass, className_);
    if (CWnd* given = GetDlgItem(kGivenClass)) given->ShowWindow(SW_SHOW);
    if (CWnd* list = GetDlgItem(kClassList)) list->ShowWindow(SW_HIDE);
    return TRUE;
  }
  CComboBox list;
  list.Attach(::GetDlgItem(m_hWnd, kClassList));
  for (const CString& name : classes_)
    list.AddString(MarksLocked() && folder_ && IsClassLocked(*folder_, name) ? name + LockedSuffix() : name);
  // Starts on the class selected in the style palette if the list has a row with exactly that
  // text, otherwise on the first row.
  int preselected = 0;
  if (StylePaletteFrame* frame = GetStylePaletteFrame(); frame && frame->View()) {
    StylePaletteView* view = frame->View();
    const int found = list.FindStringExact(-1, view->GetClassRowText(view->GetSelectedClassRow()));
    if (found != CB_ERR) preselected = found;
  }
  list.SetCurSel(preselected);
  list.ShowWindow(SW_SHOW);
  // The control belongs to the dialog; without this, the local wrapper would still hold its window
  // when it is destroyed.
  list.Detach();
  if (CWnd* given = GetDlgItem(kGivenClass)) given->ShowWindow(SW_HIDE);
  return TRUE;
}

void StyleClassDialog::DoDataExchange(CDataExchange* pDX) {
  CorvelDialog::DoDataExchange(pDX);
  // A class picked from the list arrives as the row's text, with the locked suffix if it has one;
  // a given class keeps the value from the constructor.
  if (!classGiven_) DDX_CBString(pDX, kClassList, className_);
  DDX_Text(pDX, kNewName, newName_);
}

// Reads the controls, then tests from the simplest fault to the lookup in the sheets, showing one
// message at the first that fails. True promises that folder_ is set and that oldBare_ and
// newBare_ hold names without a dot, and both OnOK methods rely on this.
bool StyleClassDialog::CheckNewName(bool noDoubleByte) {
  if (!UpdateData(TRUE)) return false;
  if (newName_.IsEmpty()) {
    ClassMessage(u"rename class/enter new name");
    return false;
  }
  const CString locked = LockedSuffix();
  if (MarksLocked() && className_.GetLength() > locked.GetLength() && className_.Right(locked.GetLength()) == locked) {
    ClassMessage(u"rename class/locked class");
    return false;
  }
  oldBare_ = WithoutDot(className_);
  newBare_ = WithoutDot(newName_);
  if (!IsValidSelectorText(u"." + newBare_, kSelectorClassOnly)) {
    // The name is already refused here; the order only picks the most telling message. "my class"
    // is reported for its blank, even if it also holds punctuation.
    if (HasBlank(newName_))
      ClassMessage(u"css/noSpacesAllowed");
    else if (noDoubleByte && HasCharAbove255(newBare_))
      ClassMessage(u"css/noDoubleByteAllowed");
    else if (newBare_.FindOneOf(kClassForbidden) >= 0)
      ClassMessage(u"css/noPunctuationAllowed");
    else
      ClassNumberedMessage(kClassInvalidText);
    return false;
  }
  // A CSS class name cannot start with a plain digit, so "2col" is refused while "col2" passes.
  if (newBare_[0] >= u'0' && newBare_[0] <= u'9') {
    ClassNumberedMessage(kClassInvalidText);
    return false;
  }
  // With no folder there is nothing to rename, so the dialog is closed here and false keeps the
  // caller from using folder_.
  if (!folder_) {
    EndDialog(IDOK);
    return false;
  }
  // Also refuses the old name itself while it has a rule; RenameClassSelector would otherwise keep
  // finding the rule it had just renamed.
  if (FindClassHolder(*folder_, newBare_)) {
    CString text;
    AfxMessageBox(FormatNumberedString(text, kClassExistsText, newBare_), MB_ICONEXCLAMATION, 0);
    return false;
  }
  return true;
}

// Rules and class attributes change between one BeginEdit and EndEdit, so they form a single edit
// of the page. If the page refuses the edit, neither is touched.
void StyleClassDialog::RenameInPage() {
  CorvelDoc* page = PageOfFolder(*folder_);
  if (!page) return;
  RunRange selection;
  page->GetSelection(&selection);
  if (FAILED(page->BeginEdit(selection, EditDescriptor(kClassEditOpcode)))) return;
  page->CommitSelection(selection);
  RenameClassSelector(*folder_, oldBare_, newBare_);
  RenameClassInPage(*page, oldBare_, newBare_);
  page->EndEdit();
}

BOOL RenameClassDialog::OnInitDialog() {
  StyleClassDialog::OnInitDialog();
  if (mode_ != 0) {
    SetWindowText(LookupLocalizedString(u"rename class/class title"));
    SetDlgItemText(kLabel, LookupLocalizedString(u"rename class/rename class label"));
  }
  return TRUE;
}

BOOL RenameClassDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == 57670 && HIWORD(wParam) == BN_CLICKED) {
    ShowDialogHelp(kRenameClassHelp, kHelpContextCommand);
    return TRUE;
  }
  return StyleClassDialog::OnCommand(wParam, lParam);
}

void RenameClassDialog::OnOK() {
  if (!CheckNewName(false)) return;
  // Has to be asked before the rename, since afterwards no rule is found under the old name.
  const bool external = IsClassDefinedExternally(*folder_, oldBare_);
  if (external) {
    StyleFolder* holder = FindClassHolder(*folder_, oldBare_);
    // Done before the question, so a sheet that cannot be made writable stops the rename while
    // nothing has changed and the dialog stays open.
    if (holder && !MakeSheetFileWritable(holder->GetURL())) return;
  }
  if (!folder_->GetPageDocument() || external) {
    // Cancel goes back to the dialog with no rule changed. No renames the rules but touches no
    // class attribute; Yes also goes over the pages under the site root, including the current
    // page.
    const int answer = LocalizedMessageBox(u"rename class/external class", MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return;
    RenameClassSelector(*folder_, oldBare_, newBare_);
    if (answer == IDYES) {
      siteChanged_ = true;
      RenameClassInSite(SiteRootOf(*folder_), PageOfFolder(*folder_), oldBare_, newBare_, kClassEditOpcode);
    }
    // The rules changed outside RenameInPage, so the page's styles are refreshed here.
    if (IStyleDocument* page = folder_->GetPageDocument()) RefreshDocumentStyles(*page);
  } else {
    RenameInPage();
  }
  CorvelDialog::OnOK();
}

BOOL ManageClassDialog::OnInitDialog() {
  StyleClassDialog::OnInitDialog();
  if (mode_ == 1) {
    SetDlgItemText(IDOK, LookupLocalizedString(u"manage class/delete/button"));
    SetWindowText(LookupLocalizedString(u"manage class/delete/title"));
    for (int id : {kNewNameLabel, kNewName})
      if (CWnd* control = GetDlgItem(id)) control->ShowWindow(SW_HIDE);
    // Deleting needs no new name, so the controls below move up into the freed space and the
    // dialog shrinks by as much. With the label's top at 40 and the note's at 90, shift is 50 and
    // the note ends up at 40.
    const int shift =
        dialog_geometry::ItemRect(m_hWnd, kNote).top - dialog_geometry::ItemRect(m_hWnd, kNewNameLabel).top;
    for (int id : {kNote, 57670, IDOK, IDCANCEL}) {
      const RECT rect = dialog_geometry::ItemRect(m_hWnd, id);
      dialog_geometry::PlaceItem(m_hWnd, id, rect.left, rect.top - shift);
    }
    dialog_geometry::GrowKeepingCentre(m_hWnd, -shift);
  }
  return TRUE;
}

BOOL ManageClassDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == 57670 && HIWORD(wParam) == BN_CLICKED) {
    if (mode_ == 0 || mode_ == 1)
      ShowDialogHelp(mode_ == 1 ? kDeleteClassHelp : kManageRenameClassHelp, kHelpContextCommand);
    return TRUE;
  }
  return StyleClassDialog::OnCommand(wParam, lParam);
}

void ManageClassDialog::OnOK() {
  if (mode_ == 1) {
    DeleteClass();
    return;
  }
  if (!CheckNewName(true)) return;
  // Works on the page alone, without asking about the site, because RunManageClass leaves classes
  // from sheet files out of the list.
  RenameInPage();
  CorvelDialog::OnOK();
}

// Declining the warning closes the dialog as cancelled. If the rule or the page cannot be found,
// the dialog stays open and nothing is changed.
void ManageClassDialog::DeleteClass() {
  if (!UpdateData(TRUE)) return;
  if (LocalizedMessageBox(u"styles/delete/warning", MB_YESNO | MB_ICONQUESTION) != IDYES) {
    EndDialog(IDCANCEL);
    return;
  }
  const CString name = WithoutDot(className_);
  StyleFolder* holder = folder_ ? FindClassHolder(*folder_, name) : nullptr;
  Rule* rule = holder ? holder->FindRule(u"." + name) : nullptr;
  CorvelDoc* page = folder_ ? PageOfFolder(*folder_) : nullptr;
  if (!rule || !page) return;
  RunRange selection;
  page->GetSelection(&selection);
  if (FAILED(page->BeginEdit(selection, EditDescriptor(kClassDeleteOpcode)))) return;
  page->CommitSelection(selection);
  // Caught inside the edit, so that EndEdit is reached even when the write back fails.
  try {
    if (holder->RemoveRule(rule)) holder->WriteBackToDocument(kClassDeleteOpcode);
  } catch (const StyleFolder::Exception& error) {
    ShowStyleFolderError(error, holder->GetDisplayName());
  }
  // The empty new name takes the class out of the elements' attributes.
  RenameClassInPage(*page, name, CString());
  page->EndEdit();
  CorvelDialog::OnOK();
}

bool RunRenameClass(CWnd* parent, StyleFolder& folder, const CString& className, int mode) {
  const std::set<CString> classes = CollectClassNames(folder);
  if (classes.empty()) {
    ClassMessage(u"rename class/no classes defined");
    return false;
  }
  // One class that is not locked is enough to open the dialog. The locked ones are passed on too,
  // and choosing a row marked as locked is refused in CheckNewName.
  const bool anyUnlocked =
      std::any_of(classes.begin(), classes.end(), [&](const CString& name) { return !IsClassLocked(folder, name); });
  if (!anyUnlocked) {
    ClassMessage(u"rename class/no unlocked classes");
    return false;
  }
  RenameClassDialog dialog(parent, &folder, classes, className, mode);
  dialog.DoModal();
  return dialog.SiteChanged();
}

bool RunManageClass(CWnd* parent, StyleFolder& folder, const CString& className, int mode) {
  std::set<CString> classes = CollectClassNames(folder);
  if (classes.empty()) {
    ClassMessage(u"rename class/no classes defined");
    return false;
  }
  // Unlike RunRenameClass, this drops what cannot be edited here before the dialog opens. The name
  // test ignores case and position, so "myQvHide2" is dropped as well.
  std::erase_if(classes, [&](const CString& name) {
    CString lower = name;
    lower.MakeLower();
    return lower.Find(u"qvhide") >= 0 || IsClassLocked(folder, name) || IsClassDefinedExternally(folder, name);
  });
  if (classes.empty()) {
    ClassMessage(u"rename class/no unlocked classes");
    return false;
  }
  ManageClassDialog dialog(parent, &folder, classes, className, mode);
  dialog.DoModal();
  return dialog.SiteChanged();
}

bool RenameSelectedStyle(CWnd* parent, CorvelDoc& document, const CString& className, int mode) {
  // The dialog keeps only a plain pointer to the folder, so this shared_ptr must live until the
  // modal run is over. A document without a style folder gives false and shows no dialog.
  std::shared_ptr<StyleFolder> root = document.GetStyleLookupTable().GetStyleFolder(true);
  return root && RunRenameClass(parent, *root, className, mode);
}

bool ManageClass(CWnd* parent, CorvelDoc& document, const CString& className, int mode) {
  std::shared_ptr<StyleFolder> root = document.GetStyleLookupTable().GetStyleFolder(true);
  return root && RunManageClass(parent, *root, className, mode);
}
