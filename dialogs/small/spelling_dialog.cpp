/*
 * Asks the user about one word and turns the way the modal dialog ended into a spelling answer.
 * AskAboutWord copies its texts into members, runs DoModal and maps the ending through
 * SpellingAnswerOf; during that run OnInitDialog fills the controls from the members. replacement_
 * follows the edit, so the button states and the caller's GetReplacement both read it. Two flags
 * steer the handlers: ready_ is off while the dialog is being set up, filling_ is on while a
 * chosen suggestion is written to the edit. The same object can run again for the next word and
 * keeps its last position.
 */
#include "dialogs/small/spelling_dialog.h"

#include "engine/view/spelling/spelling_dialog.h"
#include "platform/dlg/afx_controls.h"
#include "platform/dlg/ddx.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

constexpr DWORD kSpellingHelpTopic = 0x20205;

CorvelSpellingDialog*& ShowingSpellingDialog() {
  static CorvelSpellingDialog* showing = nullptr;
  return showing;
}

// IDOK means ignore once, not change; changing has ids of its own. An ending not listed, such as
// the -1 of a DoModal that could not open the dialog, gives kSpellingNoAnswer.
int SpellingAnswerOf(INT_PTR ending) {
  switch (ending) {
    case CorvelSpellingDialog::kChange: return kSpellingChange;
    case IDCANCEL: return kSpellingCancel;
    case IDOK: return kSpellingIgnoreOnce;
    case CorvelSpellingDialog::kIgnoreAll: return kSpellingIgnoreAll;
    case CorvelSpellingDialog::kAddToPersonal: return kSpellingAddToPersonal;
    case CorvelSpellingDialog::kChangeAll: return kSpellingChangeAll;
    case CorvelSpellingDialog::kAlwaysChange: return kSpellingAlwaysChange;
    default: return kSpellingNoAnswer;
  }
}

}  // namespace

BEGIN_MESSAGE_MAP(CorvelSpellingDialog, CorvelDialog)
ON_CONTROL(EN_CHANGE, CorvelSpellingDialog::kReplacement, OnReplacementChanged)
ON_CONTROL(LBN_SELCHANGE, CorvelSpellingDialog::kSuggestions, OnSuggestionChosen)
ON_CONTROL(LBN_SETFOCUS, CorvelSpellingDialog::kSuggestions, OnSuggestionsFocused)
ON_CONTROL(LBN_DBLCLK, CorvelSpellingDialog::kSuggestions, OnSuggestionDoubleClicked)
ON_COMMAND_RANGE(CorvelSpellingDialog::kChange, CorvelSpellingDialog::kIgnoreAll, OnEndWith)
ON_COMMAND_RANGE(CorvelSpellingDialog::kAddToPersonal, CorvelSpellingDialog::kAddToPersonal, OnEndWith)
ON_COMMAND_RANGE(CorvelSpellingDialog::kChangeAll, CorvelSpellingDialog::kChangeAll, OnEndValidated)
ON_COMMAND_RANGE(CorvelSpellingDialog::kAlwaysChange, CorvelSpellingDialog::kAlwaysChange, OnEndValidated)
ON_COMMAND(CorvelSpellingDialog::kHelp, OnHelpButton)
ON_WM_MOVE()
END_MESSAGE_MAP()

CorvelSpellingDialog::CorvelSpellingDialog(CWnd* parent) : CorvelDialog(kTemplate, parent) {}

CorvelSpellingDialog* CorvelSpellingDialog::Showing() { return ShowingSpellingDialog(); }

int CorvelSpellingDialog::AskAboutWord(CorvelView*, const char16_t* word, const char16_t* label,
                                       const char16_t* suggestions, const char16_t* prefix, const char16_t* suffix) {
  word_ = word ? word : u"";
  label_ = label ? label : u"";
  prefix_ = prefix ? prefix : u"";
  suffix_ = suffix ? suffix : u"";
  replacement_.Empty();
  suggestions_.clear();
  // Each step skips one string and its null: for "cat", "cart" and the closing empty string the
  // cursor moves 4, then 5, and stops. A null list gives no suggestions.
  for (const char16_t* cursor = suggestions; cursor && *cursor;) {
    suggestions_.emplace_back(cursor);
    cursor += suggestions_.back().size() + 1;
  }
  // Keeps the pointer of a dialog already showing, so that a nested run hands it back instead of
  // leaving null.
  CorvelSpellingDialog* const outer = ShowingSpellingDialog();
  ShowingSpellingDialog() = this;
  const INT_PTR ending = DoModal();
  ShowingSpellingDialog() = outer;
  return SpellingAnswerOf(ending);
}

BOOL CorvelSpellingDialog::OnInitDialog() {
  // Still true from an earlier run of the same object; cleared so that the handlers called below
  // leave the default button alone.
  ready_ = false;
  CorvelDialog::OnInitDialog();
  SetDlgItemText(kWord, word_);
  SetDlgItemText(kLabel, label_);
  CEdit* edit = &edit_;
  edit->LimitText(kLongestReplacement);
  CListBox* list = &list_;
  for (const std::u16string& suggestion : suggestions_)
    list->AddString(prefix_ + CString(suggestion.c_str()) + suffix_);
  if (!suggestions_.empty()) list->SetCurSel(0);
  // The edit is read first, then the first suggestion overwrites it; without suggestions GetCurSel
  // is -1 and the text read here stays.
  OnReplacementChanged();
  OnSuggestionChosen();
  SetWindowPos(nullptr, position_.x, position_.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  edit->SetFocus();
  edit->SetSel(0, -1);
  edit->EmptyUndoBuffer();
  ready_ = true;
  // FALSE tells the dialog manager that the focus is already placed; TRUE would move it to the
  // first tab stop.
  return FALSE;
}

void CorvelSpellingDialog::DoDataExchange(CDataExchange* pDX) {
  CorvelDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kSuggestions, list_);
  DDX_Control(pDX, kReplacement, edit_);
  DDX_Text(pDX, kReplacement, replacement_);
  DDV_MaxChars(pDX, replacement_, kLongestReplacement);
}

bool CorvelSpellingDialog::CanChange() const { return !replacement_.IsEmpty() && replacement_ != word_; }

void CorvelSpellingDialog::EnableChange() {
  for (const int id : {kChange, kChangeAll})
    if (CWnd* button = GetDlgItem(id)) button->EnableWindow(CanChange());
}

void CorvelSpellingDialog::OnReplacementChanged() {
  GetDlgItemText(kReplacement, replacement_);
  // Text that comes from the list itself must not scroll the list. For typed text, FindString
  // matches the start of an entry regardless of case, and SetTopIndex scrolls to it without
  // selecting it.
  if (!filling_ && !replacement_.IsEmpty()) {
    CListBox* list = &list_;
    const int found = list->FindString(-1, replacement_);
    if (found >= 0) list->SetTopIndex(found);
  }
  EnableChange();
  if (ready_) SetDefID(CanChange() ? kChange : IDOK);
}

void CorvelSpellingDialog::OnSuggestionChosen() {
  if (ready_) SetDefID(kChange);
  CListBox* list = &list_;
  const int index = list->GetCurSel();
  if (index >= 0) {
    CString entry;
    list->GetText(index, entry);
    // The write raises EN_CHANGE before it returns, so OnReplacementChanged runs between these two
    // assignments and sees the flag.
    filling_ = true;
    SetDlgItemText(kReplacement, entry);
    filling_ = false;
    // The edit's limit is for typing: a long suggestion is taken whole.
    replacement_ = entry;
  }
  EnableChange();
}

void CorvelSpellingDialog::OnSuggestionsFocused() {
  if (ready_) SetDefID(kChange);
}

void CorvelSpellingDialog::OnEndWith(UINT id) { EndDialog(static_cast<int>(id)); }

// UpdateData reads the edit again and refuses more than 50 characters, which keeps the dialog
// open. The buttons sent to OnEndWith end without this check.
void CorvelSpellingDialog::OnEndValidated(UINT id) {
  if (!UpdateData(TRUE)) return;
  EndDialog(static_cast<int>(id));
}

void CorvelSpellingDialog::OnSuggestionDoubleClicked() { EndDialog(kChange); }

void CorvelSpellingDialog::OnHelpButton() { ShowDialogHelp(kSpellingHelpTopic, kHelpContextCommand); }

void CorvelSpellingDialog::OnMove(int x, int y) {
  CorvelDialog::OnMove(x, y);
  // Moves made before the dialog is visible, such as the one in OnInitDialog, must not replace the
  // remembered place.
  if (!IsWindowVisible()) return;
  RECT frame{};
  // x and y are the corner of the client area, but SetWindowPos takes the frame's corner, so the
  // window rectangle is used.
  GetWindowRect(&frame);
  position_ = {frame.left, frame.top};
}
