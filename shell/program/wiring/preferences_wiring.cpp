/*
 * Routes several requests for the preferences to the one RunPreferencesDialog. The object and
 * preview commands pass just a page; the site's advanced settings also pass a 1 when that page is
 * the security one, and 0 otherwise. Helper applications and the dictionary listing are hooked
 * through a setter and a source held by reference, and UnwirePreferences sets all five hooks back
 * to null.
 */
#include "shell/program/wiring/preferences_wiring.h"

#include "engine/view/commands/object_command_services.h"
#include "engine/view/commands/preview_services.h"
#include "server/connect/site_advanced_dialog.h"
#include "shell/app/outside/outside_editor.h"
#include "shell/app/prefs/dialog/prefs_dialog.h"
#include "shell/app/prefs/dialog/prefs_helper_apps_page.h"
#include "shell/app/prefs/dialog/prefs_security_page.h"
#include "shell/app/prefs/dictionaries/dictionary_lists.h"

namespace {

void OpenPreferencesPage(int page) { RunPreferencesDialog(page, 0); }

// Asked from the site's settings, the security page means a new password.
void OpenFromSiteSettings(CWnd*, int page) { RunPreferencesDialog(page, page == kPrefsSecurityTemplate ? 1 : 0); }

}  // namespace

void WirePreferences() {
  GetObjectCommandServices().openPreferences = OpenPreferencesPage;
  GetPreviewServices().openPreferences = OpenPreferencesPage;
  GetSiteAdvancedNeighbours().openPreferences = OpenFromSiteSettings;
  SetHelperAppsPreferencesHandler([] { RunPreferencesDialog(kPrefsHelperAppsTemplate, 0); });
  // The call returns a reference, so this replaces the source itself.
  DictionaryListingSource() = ReadInstalledDictionaryListing;
}

void UnwirePreferences() {
  GetObjectCommandServices().openPreferences = nullptr;
  GetPreviewServices().openPreferences = nullptr;
  GetSiteAdvancedNeighbours().openPreferences = nullptr;
  SetHelperAppsPreferencesHandler(nullptr);
  DictionaryListingSource() = nullptr;
}
