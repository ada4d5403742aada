/*
 * Edits font lists directly in the list boxes: listsBox_ holds the working copy as text, and the
 * caller's vector is rewritten only by OnOK, so Cancel changes nothing. Choosing a list splits its
 * text into fontsBox_; adding or removing a font builds a new text, replaces the list's row and
 * refreshes fontsBox_ from it. A list without fonts is a row with the placeholder, which
 * SelectedListText turns into empty text. Selecting a row from code sends no notification, so the
 * handlers call the refresh methods themselves, the fonts before the buttons that depend on them.
 */
#include "shell/dialogs/fonts/font_menu_dialog.h"

#include <algorithm>

#include "foundation/drawing/ui_font_table.h"
#include "foundation/encodings/code_pages.h"
#include "platform/dlg/control_styles.h"
#include "platform/dlg/ddx.h"
#include "shell/dialogs/fonts/font_list_text.h"

namespace {

constexpr DWORD kFontMenuHelp = 131356;
// The order here does not reach the screen: InsertAvailable sorts the five by name under their
// common key.
constexpr const char16_t* kGenericFamilyOrder[] = {u"serif", u"sans-serif", u"cursive", u"fantasy", u"monospace"};

std::vector<InstalledFontFace> FontTableFaces() {
  const UIFontTable& table = UIFontTable::Instance();
  std::vector<CString> names;
  table.ForEachFontFace(
      [](LPCTSTR face, void* out) {
        static_cast<std::vector<CString>*>(out)->push_back(face);
        return TRUE;
      },
      &names, static_cast<DWORD>(-1));
  std::vector<InstalledFontFace> faces;
  for (const CString& name : names) {
    const FontFaceEntry* entry = table.FindFontEntry(name);
    // A face without a table entry is treated as character set 0.
    faces.push_back({name, entry ? entry->charSet : 0});
  }
  return faces;
}

}  // namespace

BEGIN_MESSAGE_MAP(CorvelDialogFontMenu, CorvelDialog)
ON_COMMAND(kAddFonts, OnAddFonts)
ON_COMMAND(kRemoveFont, OnRemoveFont)
ON_COMMAND(kNewList, OnNewList)
ON_COMMAND(kDeleteList, OnDeleteList)
ON_COMMAND(kUp, OnUp)
ON_COMMAND(kDown, OnDown)
ON_CONTROL(LBN_SELCHANGE, kLists, OnListChosen)
ON_CONTROL(LBN_SELCHANGE, kListFonts, OnListFontChosen)
ON_CONTROL(LBN_DBLCLK, kListFonts, OnRemoveFont)
ON_CONTROL(LBN_SELCHANGE, kAvailable, OnAvailableChosen)
ON_CONTROL(LBN_DBLCLK, kAvailable, OnAvailableDoubleClick)
ON_CONTROL(EN_CHANGE, kNames, OnNamesChanged)
ON_CONTROL(EN_KILLFOCUS, kNames, OnNamesLeft)
ON_CONTROL(LBN_SETFOCUS, kListFonts, OnFocusListFonts)
ON_CONTROL(EN_SETFOCUS, kNames, OnFocusNames)
ON_CONTROL(LBN_SETFOCUS, kAvailable, OnFocusNames)
ON_CONTROL(LBN_SETFOCUS, kLists, OnFocusLists)
END_MESSAGE_MAP()

CorvelDialogFontMenu::CorvelDialogFontMenu(CWnd* parent, std::vector<CString>& lists,
                                           std::vector<InstalledFontFace> faces, int uiCharSet)
    : CorvelDialog(kTemplate, ActiveWindowOr(parent)),
      lists_(lists),
      faces_(faces.empty() ? FontTableFaces() : std::move(faces)),
      uiCharSet_(uiCharSet == -2 ? GetUICharSet() : uiCharSet) {
  m_nIDHelp = kFontMenuHelp;
}

// Binary search by key, then by name in the user's locale ignoring case;
// a name already listed is not added again.
void CorvelDialogFontMenu::InsertAvailable(const CString& name, int key) {
  CListBox* available = (&availableBox_);
  // The place lies in [lo, hi] throughout, and both meet at the insertion index. Twins are found
  // only under the same key: with "arial" listed under -1, "Arial" under -1 collates equal and is
  // dropped, while the same name under another key would get its own row.
  int lo = 0, hi = available->GetCount();
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    const int itemKey = static_cast<int>(available->GetItemData(mid));
    if (key < itemKey) {
      hi = mid;
    } else if (key > itemKey) {
      lo = mid + 1;
    } else {
      CString itemName;
      available->GetText(mid, itemName);
      const int order = name.CollateNoCase(itemName);
      if (order == 0) return;
      if (order < 0) {
        hi = mid;
      } else {
        lo = mid + 1;
      }
    }
  }
  const int item = available->InsertString(hi, name);
  // The key is stored with the row because later searches compare it. Widening through INT_PTR
  // keeps the sign, so -1 reads back as -1.
  available->SetItemData(item, static_cast<DWORD_PTR>(static_cast<INT_PTR>(key)));
}

void CorvelDialogFontMenu::DoDataExchange(CDataExchange* pDX) {
  CorvelDialog::DoDataExchange(pDX);
  // The three boxes must be attached before OnInitDialog fills them, which is why the base call
  // comes first there.
  DDX_Control(pDX, kLists, listsBox_);
  DDX_Control(pDX, kListFonts, fontsBox_);
  DDX_Control(pDX, kAvailable, availableBox_);
}

BOOL CorvelDialogFontMenu::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  // Needed before OnNewList, which adds this text as a row, and before anything compares a row
  // with it.
  placeholder_.LoadString(kPlaceholderText);
  for (const char16_t* family : kGenericFamilyOrder) InsertAvailable(family, kGenericFamilyKey);
  for (const InstalledFontFace& face : faces_)
    InsertAvailable(face.name, AvailableFontKey(face.name, &face.charSet, uiCharSet_));
  CListBox* listBox = (&listsBox_);
  for (const CString& text : lists_)
    if (!text.IsEmpty()) listBox->AddString(text);
  // The dialog opens on a fresh empty list placed with the caller's own. If it is left without
  // fonts, OnOK drops it.
  OnNewList();
  CListBox* available = (&availableBox_);
  CString first;
  if (available->GetCount() > 0) available->GetText(0, first);
  SetDlgItemText(kNames, first);
  // The whole name is selected so that typing replaces it.
  SendDlgItemMessage(kNames, EM_SETSEL, 0, -1);
  SendDlgItemMessage(kNames, EM_SCROLLCARET);
  // Comes after OnNewList, whose UpdateButtons may move the focus to Up or Down. FALSE is then
  // returned so that the dialog manager leaves the focus here.
  GotoDlgCtrl(GetDlgItem(kNames));
  return FALSE;
}

// Empty both for a placeholder row and for no selection; callers that must tell them apart test
// GetCurSel themselves.
CString CorvelDialogFontMenu::SelectedListText() const {
  const CListBox* listBox = (&listsBox_);
  const int selected = listBox->GetCurSel();
  if (selected < 0) return CString();
  CString text;
  listBox->GetText(selected, text);
  return WithoutPlaceholder(text, placeholder_);
}

void CorvelDialogFontMenu::ReplaceList(int index, const CString& text) {
  CListBox* listBox = (&listsBox_);
  // A list box cannot change a row's text in place, so the row is deleted and inserted at the same
  // index. Deleting it loses the selection, which is set again.
  listBox->DeleteString(static_cast<UINT>(index));
  listBox->InsertString(index, text);
  listBox->SetCurSel(index);
}

void CorvelDialogFontMenu::OnAddFonts() {
  CString typed;
  GetDlgItemText(kNames, typed);
  const std::vector<CString> names = SplitFontList(typed);
  const int selected = (&listsBox_)->GetCurSel();
  if (names.empty() || selected < 0) return;
  // The placeholder is already stripped here, so adding "Georgia" to an empty list gives "Georgia"
  // and not the placeholder followed by it.
  CString text = SelectedListText();
  if (!AddFontsToList(text, names)) return;
  ReplaceList(selected, text);
  RefreshListFonts();
  SendDlgItemMessage(kNames, EM_SETSEL, 0, -1);
}

void CorvelDialogFontMenu::OnRemoveFont() {
  CListBox* fonts = (&fontsBox_);
  const int fontIndex = fonts->GetCurSel();
  const int selected = (&listsBox_)->GetCurSel();
  if (fontIndex < 0 || selected < 0) return;
  CString font;
  fonts->GetText(fontIndex, font);
  const CString old = SelectedListText();
  const CString text = RemoveFontFromList(old, font, placeholder_);
  if (text != old) {
    ReplaceList(selected, text);
    RefreshListFonts();
    // The refresh cleared the selection, so the neighbour is chosen for repeated removal: taking
    // row 2 of three selects row 1, and taking the only row gives -1, no selection, which turns
    // Remove off below.
    fonts->SetCurSel(std::min(fontIndex, fonts->GetCount() - 1));
  }
  Enable(kRemoveFont, fonts->GetCurSel() >= 0);
}

void CorvelDialogFontMenu::OnNewList() {
  CListBox* listBox = (&listsBox_);
  listBox->SetCurSel(listBox->AddString(placeholder_));
  RefreshListFonts();
  UpdateButtons();
}

void CorvelDialogFontMenu::OnDeleteList() {
  CListBox* listBox = (&listsBox_);
  const int selected = listBox->GetCurSel();
  if (selected < 0) return;
  listBox->DeleteString(static_cast<UINT>(selected));
  // The box is never left empty: a placeholder row takes the place of the last list, so there is
  // still a list to add fonts to.
  if (listBox->GetCount() == 0) listBox->AddString(placeholder_);
  listBox->SetCurSel(std::min(selected, listBox->GetCount() - 1));
  RefreshListFonts();
  UpdateButtons();
}

void CorvelDialogFontMenu::Move(int delta) {
  CListBox* listBox = (&listsBox_);
  const int selected = listBox->GetCurSel();
  const int target = selected + delta;
  // Moves past either end, or without a selection, do nothing.
  if (selected < 0 || target < 0 || target >= listBox->GetCount()) return;
  CString text;
  listBox->GetText(selected, text);
  listBox->DeleteString(static_cast<UINT>(selected));
  // The target index holds in both directions after the delete: moving B down in A, B, C leaves A,
  // C, and inserting at 2 gives A, C, B.
  listBox->InsertString(target, text);
  listBox->SetCurSel(target);
  UpdateButtons();
}

void CorvelDialogFontMenu::OnUp() { Move(-1); }
void CorvelDialogFontMenu::OnDown() { Move(1); }

void CorvelDialogFontMenu::OnListChosen() {
  RefreshListFonts();
  UpdateButtons();
}

void CorvelDialogFontMenu::OnListFontChosen() { Enable(kRemoveFont, (&fontsBox_)->GetCurSel() >= 0); }

void CorvelDialogFontMenu::OnAvailableChosen() {
  CListBox* available = (&availableBox_);
  const int selected = available->GetCurSel();
  if (selected < 0) return;
  CString name;
  available->GetText(selected, name);
  SetDlgItemText(kNames, name);
  UpdateAddButton();
}

void CorvelDialogFontMenu::OnAvailableDoubleClick() {
  // The name must be copied first, because OnAddFonts reads the edit box and not the available
  // list.
  OnAvailableChosen();
  OnAddFonts();
}

void CorvelDialogFontMenu::OnNamesChanged() { UpdateAddButton(); }

void CorvelDialogFontMenu::OnNamesLeft() {
  const int end = static_cast<int>(SendDlgItemMessage(kNames, WM_GETTEXTLENGTH));
  // Drops the selection and puts the caret at the end when the focus leaves.
  SendDlgItemMessage(kNames, EM_SETSEL, static_cast<WPARAM>(end), end);
  SendDlgItemMessage(kNames, EM_SCROLLCARET);
}

// The focus handlers make Enter do what suits the focused control: Remove here, Add in the names
// and available fonts, OK in the lists.
void CorvelDialogFontMenu::OnFocusListFonts() {
  SetDefID(kRemoveFont);
  (&availableBox_)->SetCurSel(-1);
}

void CorvelDialogFontMenu::OnFocusNames() {
  SetDefID(kAddFonts);
  (&fontsBox_)->SetCurSel(-1);
  Enable(kRemoveFont, false);
}

void CorvelDialogFontMenu::OnFocusLists() {
  SetDefID(IDOK);
  (&availableBox_)->SetCurSel(-1);
}

void CorvelDialogFontMenu::RefreshListFonts() {
  CListBox* fonts = (&fontsBox_);
  if ((&listsBox_)->GetCurSel() < 0) {
    fonts->ResetContent();
  } else {
    const std::vector<CString> names = SplitFontList(SelectedListText());
    // Rows that already match are left alone. Going from Arial, Georgia to Georgia, row 0 is
    // replaced, giving Georgia, Georgia, and the loop below trims the surplus row.
    for (size_t i = 0; i < names.size(); ++i) {
      const int index = static_cast<int>(i);
      CString shown;
      if (index < fonts->GetCount()) fonts->GetText(index, shown);
      if (index < fonts->GetCount() && shown == names[i]) continue;
      if (index < fonts->GetCount()) fonts->DeleteString(static_cast<UINT>(index));
      fonts->InsertString(index, names[i]);
    }
    while (fonts->GetCount() > static_cast<int>(names.size()))
      fonts->DeleteString(static_cast<UINT>(fonts->GetCount() - 1));
  }
  // Callers that want a font selected must choose it after this call, as OnRemoveFont does.
  fonts->SetCurSel(-1);
  Enable(kRemoveFont, false);
  UpdateAddButton();
}

// Add is on when at least one typed name is missing from fontsBox_, so that box must be current
// first. Empty input gives no names and turns it off.
void CorvelDialogFontMenu::UpdateAddButton() {
  CString typed;
  GetDlgItemText(kNames, typed);
  const CListBox* fonts = (&fontsBox_);
  const std::vector<CString> names = SplitFontList(typed);
  Enable(kAddFonts,
         std::ranges::any_of(names, [&](const CString& name) { return fonts->FindStringExact(-1, name) == LB_ERR; }));
}

void CorvelDialogFontMenu::UpdateButtons() {
  const CListBox* listBox = (&listsBox_);
  const int selected = listBox->GetCurSel();
  const int count = listBox->GetCount();
  // A lone placeholder cannot be deleted, since OnDeleteList would only put it back.
  Enable(kDeleteList, selected >= 0 && !(count == 1 && SelectedListText().IsEmpty()));
  const bool up = selected > 0;
  const bool down = selected >= 0 && selected < count - 1;
  Enable(kUp, up);
  Enable(kDown, down);
  // With just one direction open the focus goes to its button, so it does not stay on a button
  // just disabled, as when Up brings a list to the top. With both or neither open it stays put.
  if (up != down) GotoDlgCtrl(GetDlgItem(up ? kUp : kDown));
  UpdateAddButton();
}

void CorvelDialogFontMenu::Enable(int id, bool on) {
  if (CWnd* control = GetDlgItem(id)) control->EnableWindow(on);
}

void CorvelDialogFontMenu::OnOK() {
  const CListBox* listBox = (&listsBox_);
  // Rebuilt in the order of the rows, so moves made with Up and Down carry over to the caller.
  lists_.clear();
  for (int i = 0; i < listBox->GetCount(); ++i) {
    CString text;
    listBox->GetText(i, text);
    text = WithoutPlaceholder(text, placeholder_);
    if (!text.IsEmpty()) lists_.push_back(text);
  }
  CorvelDialog::OnOK();
}
