/*
 * Reads and updates the last folder through the shared preferences model, with no copy held here.
 */
#include "shell/app/utilities/last_folder.h"

#include "shell/app/corvel_app.h"
#include "shell/app/prefs/store/prefs_model.h"

void GetLastFolder(CString& out) { out = GetPrefsModel().general.lastDirectory; }

int GetFileDialogOption() { return GetPrefsModel().general.runValue; }

void SetLastFolder(const CString& folder) {
  PrefsModel& prefs = GetPrefsModel();
  // The whole group is copied and one field changed, so the other editing preferences are assigned
  // back unchanged.
  EditorPrefsValues changed = prefs.general;
  changed.lastDirectory = folder;
  prefs.AssignEditingPrefs(changed, true);
}

void CorvelApp::SetLastFolderIfAny(const CString& folder) {
  if (!folder.IsEmpty()) SetLastFolder(folder);
}
