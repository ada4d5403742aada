// The outside editing programs that the selected image or movie is handed
// to. The image and animation editors' own round trips, the user's helper
// applications and the site's check-out belong to layers above the view;
// their owners install them at start-up. Until they do, the neutral answer
// beside each slot applies.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

class CorvelDoc;
struct Run;

// Results of launchExternalEditor.
inline constexpr int kEditorLaunched = 0;
inline constexpr int kEditorNotStarted = 1;
inline constexpr int kEditorFailed = 2;
inline constexpr int kEditorNotValid = 3;
inline constexpr int kEditorPathRefused = 4;

struct OutsideEditorLaunchers {
  // The maker's bitmap editor, and whether a path is it, in a version that
  // takes round trips (empty, false).
  CString (*imageEditorPath)() = nullptr;
  bool (*isImageEditor)(const CString& editor) = nullptr;
  // The maker's animation editor, likewise (empty, false).
  CString (*animationEditorPath)() = nullptr;
  bool (*isAnimationEditor)(const CString& editor) = nullptr;
  // The editors' round trips on the file, for the element that shows it;
  // true when the editor took the file (false).
  bool (*imageEditorRoundTrip)(CorvelDoc* document, const CString& file, const CString& editor, bool newFile,
                               Run* run) = nullptr;
  bool (*animationEditorRoundTrip)(CorvelDoc* document, const CString& file, const CString& editor, bool& handled,
                                   bool newFile, Run* run) = nullptr;
  // Starts the editor on the file: one of the results above (kEditorNotValid).
  int (*launchExternalEditor)(const CString& editor, const CString& file) = nullptr;
  // The user's editor for an extension with its dot (false).
  bool (*editorForExtension)(const CString& extension, CString& editor) = nullptr;
  // The system's editing application for a file (false).
  bool (*associatedEditor)(const CString& file, CString& editor) = nullptr;
  // Checks the site files out, with progress and prompts (nothing).
  void (*checkOutSiteFiles)(const std::vector<CString>& files) = nullptr;
};

OutsideEditorLaunchers& GetOutsideEditorLaunchers();

// The extension, with its dot, is one the animation editor takes.
bool IsMovieExtension(const CString& extension);

// Appends the path when it names an existing file (not a folder) in a
// defined site and is not in the list yet.
void AddIfSiteFile(const CString& path, std::vector<CString>& files);
