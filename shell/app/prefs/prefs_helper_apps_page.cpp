/*
 * Sets up the base list page, then puts the title strip on it.
 */
#include "shell/app/prefs/prefs_helper_apps_page.h"

#include "shell/app/prefs/prefs_show_hide.h"
#include "shell/dialogs/sheets/title_strip.h"

BOOL PrefsHelperApps::InitPage() {
  CListPage::InitPage();
  ReplaceWithTitleStrip(this, kPrefsPageTitle);
  return TRUE;
}
