// Spacer images: one-pixel-high images that hold the columns of a layout
// table with an autostretch column at their widths, in the table's spacer
// row. Which image a page uses is kept per site (or in the layout-mode
// preferences for pages outside any site); before an operation needs them
// the user is asked once to create one, pick one or do without.
#pragma once

#include "platform/base/strings/cstring.h"

// What this takes from the site list, the preferences and the dialogs above
// the engine; each owner installs its functions at start-up. Until then the
// neutral answer stated beside each slot applies.
struct SpacerImageServices {
  // The index of the site whose local folder holds the path (-1).
  int (*findSiteIndexByLocalPath)(const CString& path) = nullptr;
  // The current site's index; -1 without a site list (-1).
  int (*currentSiteIndex)() = nullptr;
  // A site's local root folder and its spacer image path (empty).
  CString (*siteLocalRoot)(int index) = nullptr;
  CString (*siteSpacerImagePath)(int index) = nullptr;
  void (*setSiteSpacerImagePath)(int index, const CString& path) = nullptr;
  // The layout-mode preferences: whether spacer images are used and the
  // path for pages in no site (kept here until installed; on, empty).
  bool (*useSpacerImages)() = nullptr;
  void (*setUseSpacerImages)(bool on) = nullptr;
  CString (*preferenceSpacerImagePath)() = nullptr;
  void (*setPreferenceSpacerImagePath)(const CString& path) = nullptr;
  // The modal spacer image prompt: 0 create an image, 1 use an existing
  // one, 2 do without, -1 cancelled (2).
  int (*promptForSpacerImage)(bool quiet) = nullptr;
  // The program's choose-a-file dialog opened in a folder (a file URL), in
  // save mode with a proposed name or in open mode; false when cancelled
  // (false).
  bool (*browseForFileURL)(const CString& folderURL, bool save, const CString& proposedName,
                           CString& chosenURL) = nullptr;
  // The site window's file view lists its folders again when next shown
  // (nothing).
  // Left empty by the program: it makes no site window.
  void (*markSiteFileViewForRefresh)() = nullptr;
};

SpacerImageServices& GetSpacerImageServices();

bool UseSpacerImages();
void SetUseSpacerImages(bool on);

// The spacer image kept for the site whose local folder holds the document,
// or the preferences' one for a document in no site.
CString SpacerImagePathForDocument(const CString& documentPath);

// True when the document has a spacer image or (quiet) the user chose to do
// without; otherwise the prompt: false when cancelled there or in the file
// dialog.
bool ConfirmSpacerImage(const CString& documentPath, bool quiet);
// Lets the user create (a 1 x 1 spacer image; one already there is taken) or pick an image under the
// site's local root; path receives the link from the root; with store it
// becomes the site's (or the preferences') spacer image path.
bool ChooseSpacerImage(int siteIndex, CString& path, bool store, bool create);
