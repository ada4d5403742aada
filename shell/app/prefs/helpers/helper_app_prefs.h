// The outside applications files are handed to: groups of file extensions,
// each with its editors and a primary one (first filled from the desktop's
// associations), and the extensions opened as plain text.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"
#include "shell/app/prefs/helpers/helper_extension_group.h"

// What the defaults depend on; the program's answers by default, tests
// hand their own.
struct HelperAppsEnvironment {
  // The system editor of an extension (".png").
  bool (*findShellEditor)(const CString& extension, CString& path) = nullptr;
  // Whether the image editor at the path is the supported recent version.
  bool (*isRecentImageEditor)(const CString& path) = nullptr;
  // The program's own editable page extensions, without dots.
  std::vector<CString> editableExtensions;

  static HelperAppsEnvironment Current();
};

class HelperAppPrefs {
 public:
  void Clear();
  void Load();
  void LoadWith(const HelperAppsEnvironment& env, bool migrating);
  // Writes when forced or changed; false when a write failed.
  bool Save(bool force);
  void AssignFrom(const HelperAppPrefs& source);

  // The primary editor of the first group holding the extension (case
  // ignored); false when no group does or it has no primary editor.
  bool FindEditorForExtension(const CString& extension, CString& path) const;
  // The program's own page extensions (".htm"), lower case, that the user
  // did not list to be opened as text: those that have a design view.
  std::vector<CString> GetDesignViewExtensions() const;
  // Every group's extensions in order, without their dots when asked; false
  // when there is no group.
  bool CollectHelperExtensions(std::vector<CString>& out, bool stripDots) const;
  // Whether an outside editor is installed for images (the bitmap editor)
  // and for the movie format (the animation editor).
  bool HasImageHelper() const { return imageEditorInstalled != 0; }
  bool HasMovieHelper() const { return recentVectorEditorInstalled != 0; }

  uint32_t changed = 1;
  CString openAsText;
  std::vector<HelperExtensionGroup> groups;
  int numberOfGroups = 0;
  int imageEditorInstalled = 0;
  int recentImageEditorInstalled = 0;
  int recentVectorEditorInstalled = 0;

 private:
  void BuildDefaultGroups(const HelperAppsEnvironment& env);
  void AppendMigratedGroups(const HelperAppsEnvironment& env);
  void AdoptInstalledImageEditor(const HelperAppsEnvironment& env);
};
