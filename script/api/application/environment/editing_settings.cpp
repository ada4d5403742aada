/*
 * Reads and changes single fields of the shared preferences model. The getters return the field as
 * it stands. Each setter copies the whole record, changes one field of the copy and hands it back
 * through the model's assign call, so the record's other fields go back with the values they had.
 */
#include "script/api/application/environment/editing_settings.h"

#include "shell/app/prefs/store/prefs_model.h"

namespace {

// The show flag of the invisible-elements preferences.
constexpr int kShowInvisibles = 1;

}  // namespace

bool TranslatesServerSideIncludes() { return GetPrefsModel().invisibles.translateSSIs; }

void SetTranslateServerSideIncludes(bool translate) {
  PrefsModel& prefs = GetPrefsModel();
  InvisiblesValues changed = prefs.invisibles;
  changed.translateSSIs = translate;
  prefs.AssignInvisibles(changed, true);
}

void SetShowLastOpenDocuments(bool show) {
  PrefsModel& prefs = GetPrefsModel();
  EditorPrefsValues changed = prefs.general;
  changed.showLastOpenDocuments = show;
  prefs.AssignEditingPrefs(changed, true);
}

void ShowInvisibleElements() {
  PrefsModel& prefs = GetPrefsModel();
  InvisiblesValues shown = prefs.invisibles;
  // Or-ing leaves the other bits of show alone: 4 becomes 5, and 5 stays 5.
  shown.show |= kShowInvisibles;
  prefs.AssignInvisibles(shown, true);
}

void SetLastChosenFolder(const CString& folderURL) {
  PrefsModel& prefs = GetPrefsModel();
  EditorPrefsValues changed = prefs.general;
  changed.lastDirectory = folderURL;
  prefs.AssignEditingPrefs(changed, true);
}

CString LastChosenFolder() { return GetPrefsModel().general.lastDirectory; }
