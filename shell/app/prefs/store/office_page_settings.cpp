/*
 * Keeps the choice as a word; the position in kChoices is the number, so reordering the table
 * changes what stored words mean.
 */
#include "shell/app/prefs/store/office_page_settings.h"

#include "platform/reg/profile.h"

namespace {

constexpr const char16_t* kGroup = u"General Preferences";
constexpr const char16_t* kValue = u"Drop Office Action";
constexpr const char16_t* kChoices[] = {u"content", u"skellion", u"link", u"prompt"};
constexpr int kAsk = 3;

}  // namespace

int ReadDropOfficeAction() {
  // A missing value comes back as "prompt" and matches in the loop.
  const CString stored = pl::AppProfile().GetProfileString(kGroup, kValue, kChoices[kAsk]);
  for (int choice = 0; choice < 4; ++choice) {
    if (stored == kChoices[choice]) return choice;
  }
  return kAsk;
}

void WriteDropOfficeAction(int choice) {
  pl::AppProfile().WriteProfileString(kGroup, kValue, kChoices[choice >= 0 && choice < 4 ? choice : kAsk]);
}
