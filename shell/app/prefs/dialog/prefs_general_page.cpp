/*
 * Shows the screen-reader setting and the spelling dictionaries. InitPage fills both controls, a
 * click on the check box goes straight into the caller's preference block, and OnApply carries the
 * chosen dictionary to the preference store. The block is borrowed by pointer, so it must outlive
 * the page.
 */
#include "shell/app/prefs/dialog/prefs_general_page.h"

#include "foundation/encodings/code_pages.h"
#include "foundation/neighbours/empty_slot.h"
#include "platform/dlg/ddx.h"
#include "shell/app/prefs/dialog/prefs_show_hide.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/dialogs/sheets/title_strip.h"

PrefsGeneral::PrefsGeneral(EditorPrefsBlock* editingPrefs)
    : CListPage(kPrefsGeneralTemplate), editingPrefs_(editingPrefs) {}

void PrefsGeneral::DoDataExchange(CDataExchange* pDX) {
  CListPage::DoDataExchange(pDX);
  DDX_Control(pDX, kScreenReaderCheck, screenReaderCheck_);
  DDX_Control(pDX, kDictionaryCombo, dictionaryCombo_);
}

BOOL PrefsGeneral::InitPage() {
  CListPage::InitPage();
  screenReaderCheck_.SetCheck(editingPrefs_->screenReaderSupport ? BST_CHECKED : BST_UNCHECKED);
  ReplaceWithTitleStrip(this, kPrefsPageTitle);
  spelling = GetPrefsModel().spelling;
  FillDictionaries();
  UpdateData(FALSE);
  return TRUE;
}

void PrefsGeneral::FillDictionaries() {
  DictionaryListing listing;
  if (DictionaryListingSource()) {
    listing = DictionaryListingSource()();
  } else {
    NoteEmptySlot("DictionaryListingSource", "the spelling dictionary list");
  }
  for (DictionaryChoice& choice : DictionaryChoicesOf(listing, GetUICJKLanguage() != 0)) {
    // Stopping at the first failure keeps list positions and choices_ in step, as an entry is kept
    // only once the list has it.
    if (dictionaryCombo_.AddString(choice.name) < 0) break;
    choices_.push_back(std::move(choice));
  }
  // A negative match leaves the list without a selection.
  const int match = MatchingDictionary(choices_, spelling.lexicons);
  if (match >= 0) dictionaryCombo_.SetCurSel(match);
  // The opened list shows every entry without scrolling.
  RECT rect{};
  ::GetWindowRect(dictionaryCombo_.m_hWnd, &rect);
  ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&rect.left));
  ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&rect.right));
  // Five dictionaries with items 16 pixels high add (5 + 1) * 16 = 96 pixels to the height.
  const int grow = (static_cast<int>(choices_.size()) + 1) * dictionaryCombo_.GetItemHeight(0);
  ::MoveWindow(dictionaryCombo_.m_hWnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top + grow,
               FALSE);
}

BOOL PrefsGeneral::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kScreenReaderCheck && HIWORD(wParam) == BN_CLICKED)
    editingPrefs_->screenReaderSupport = screenReaderCheck_.GetCheck() != BST_UNCHECKED;
  return CListPage::OnCommand(wParam, lParam);
}

void PrefsGeneral::OnApply() {
  const int selected = dictionaryCombo_.GetCurSel();
  // Without a selected dictionary the stored spelling preferences stay as they are.
  if (selected < 0 || selected >= static_cast<int>(choices_.size())) return;
  for (int i = 0; i < 4; ++i) spelling.lexicons[i] = choices_[selected].lexicons[i];
  GetPrefsModel().AssignSpelling(spelling, true);
}
