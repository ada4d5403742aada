/*
 * Turns the stored drop action into a radio index and back. The constructor reads the profile
 * string, the data exchange moves the index between the field and the buttons, and OnApply writes
 * the word at that index, so the word array has to follow the radio order.
 */
#include "shell/app/prefs/dialog/prefs_office_page.h"

#include "platform/dlg/ddx.h"
#include "shell/app/corvel_app.h"
#include "shell/app/prefs/dialog/prefs_show_hide.h"
#include "shell/dialogs/sheets/title_strip.h"

namespace {

constexpr const char16_t* kDropActions[] = {u"content", u"skellion", u"link", u"prompt"};
constexpr int kPromptAction = 3;

int DropActionOf(const CString& text) {
  for (int i = 0; i < 4; ++i) {
    if (text == kDropActions[i]) return i;
  }
  // An unknown stored word selects prompt, index 3.
  return kPromptAction;
}

}  // namespace

PrefsOffice::PrefsOffice()
    : CListPage(kPrefsOfficeTemplate),
      dropAction(
          DropActionOf(GetCorvelApp()->GetProfileString(u"General Preferences", u"Drop Office Action", u"prompt"))) {}

BOOL PrefsOffice::InitPage() {
  CListPage::InitPage();
  ReplaceWithTitleStrip(this, kPrefsPageTitle);
  return TRUE;
}

void PrefsOffice::DoDataExchange(CDataExchange* pDX) {
  CListPage::DoDataExchange(pDX);
  DDX_Radio(pDX, kDropContentRadio, dropAction);
}

void PrefsOffice::OnApply() {
  // DDX_Radio yields -1 when no button is chosen, which must not index the array.
  const bool known = dropAction >= 0 && dropAction < 4;
  GetCorvelApp()->WriteProfileString(u"General Preferences", u"Drop Office Action",
                                     known ? kDropActions[dropAction] : kDropActions[kPromptAction]);
}
