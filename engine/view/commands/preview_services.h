// What previewing a page in a browser takes from the layers above the
// engine: the browser list and its launches, the frame's own embedded
// browser, the site of a folder, the remembered questions, the page's
// dependent files, the open documents, the preferences dialog and the
// application's list of temporary files. Each owner installs its function
// at start-up; until then the neutral answer beside each slot applies.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

class CorvelDoc;
class CorvelFrame;

// The preferences page of the browser list.
inline constexpr int kBrowserListPage = 719;

struct PreviewServices {
  // How many entries the browser list holds (0).
  int (*browserCount)() = nullptr;
  // The list's preference to preview through a temporary copy (true).
  bool (*previewWithTemporaryFile)() = nullptr;
  // Launches entry index on the file with the page title; a temporary copy
  // is handed over to be removed later (nothing; false).
  bool (*launchBrowser)(int index, const CString& file, const CString& title, const CString& temporaryCopy) = nullptr;
  // Opens the address in the primary browser (nothing).
  void (*previewInPrimaryBrowser)(const CString& address) = nullptr;
  // Whether the site holding the folder previews through its server
  // (false).
  // Left empty by the program: it registers no server model.
  bool (*sitePreviewsThroughServer)(const CString& folder) = nullptr;
  // A question whose answer may be remembered under its name: IDOK or
  // IDCANCEL (the program's OK/Cancel box).
  int (*askRememberedQuestion)(int textId, int helpId, const CString& name) = nullptr;
  // The files the page depends on, as its links name them (none).
  std::vector<CString> (*dependentFiles)(CorvelDoc* doc) = nullptr;
  // The open document of a local path (null).
  CorvelDoc* (*findOpenDocument)(const CString& path) = nullptr;
  // The preferences dialog at the page (nothing).
  void (*openPreferences)(int page) = nullptr;
  // Whether the frame shows its browse view, and the frame's embedded
  // browser (made when missing) shown on the file (false).
  bool (*showsBrowseView)(CorvelFrame* frame) = nullptr;
  bool (*showInOwnBrowser)(CorvelFrame* frame, const CString& file) = nullptr;
  // The application's list of temporary files removed at exit (nothing).
  void (*recordTemporaryFile)(const CString& path) = nullptr;
};

PreviewServices& GetPreviewServices();
