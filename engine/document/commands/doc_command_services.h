// What the page document's commands, link fix-up and small queries ask of
// the subsystems above the documents: the keyboard and general preferences,
// the active frame and view, the script layer, the remote file browser and
// the site list, and the image editor. Each owner installs its function at
// start-up; until then the neutral answer beside each slot applies.
#pragma once

#include <vector>

#include "engine/model/positions/run_pos.h"
#include "platform/base/strings/cstring.h"

class CorvelDoc;
class EditDescriptor;

// A site as the save-to-site command sees it.
struct SaveTargetSite {
  int index = -1;
  CString localRoot;   // the site's local root folder
  CString serverRoot;  // the site's server root text, "/" separated
  int transferWord = 0;
};

struct DocumentCommandServices {
  // Whether the Alt (menu) key is down (false).
  bool (*isAltKeyDown)() = nullptr;
  // Whether the Ctrl key is down (false).
  bool (*isControlKeyDown)() = nullptr;
  // The general preference that asks for link fix-up on every save (false).
  bool (*fixLinksOnEverySave)() = nullptr;
  // Message 2015 over the frame of the document's first view (nothing).
  void (*showLinksNotUpdated)(CorvelDoc* document) = nullptr;
  // Whether the active document frame's active view takes input: the
  // frame shows its editing views, or the view is the browsed page's own
  // (false).
  bool (*activeViewTakesInput)() = nullptr;
  // The selection of the document's active view (false: none).
  bool (*queryActiveViewSelection)(CorvelDoc* document, RunRange* range) = nullptr;
  // EditDescriptor::RunScriptOnDocument: the descriptor's script on the
  // active view's selection as one edit (E_NOTIMPL).
  HRESULT (*runScriptOnDocument)(CorvelDoc* document, const EditDescriptor& descriptor) = nullptr;

  // The save-to-site command: the site whose local root holds a path, else
  // the current site (false: none); the remote file browser (false:
  // cancelled) choosing a site, a server folder and a file name; and the
  // site's transfer word (nothing).
  bool (*siteForLocalPath)(const CString& path, SaveTargetSite& site) = nullptr;
  bool (*currentSite)(SaveTargetSite& site) = nullptr;
  bool (*browseRemoteFile)(int siteIndex, const CString& serverFolder, const CString& localFolder,
                           SaveTargetSite& chosenSite, CString& chosenFolder, CString& fileName) = nullptr;
  void (*setSiteTransferWord)(const SaveTargetSite& site, int word) = nullptr;
  // The update-pages dialog for a site root folder and update kind
  // (nothing).
  void (*openUpdatePagesDialog)(const CString& siteRootFolder, int kind) = nullptr;

  // The page documents the user has open in the editor's document
  // templates (none).
  std::vector<CorvelDoc*> (*openDocuments)() = nullptr;

  // The loaded translators over the document, inside the script layer's
  // deferred-update bracket (false: nothing translated).
  bool (*runTranslators)(CorvelDoc* document, bool apply, bool writerFlag, bool liveData) = nullptr;
  // The loaded translators over the text of the page file at path as the
  // document reads it, before it is parsed (false: nothing translated).
  bool (*translateLoadedText)(CorvelDoc* document, const CString& path, const CString& text,
                              CString& translated) = nullptr;
  // Whether a translator claims the markup (false).
  bool (*isTranslatableMarkup)(const CString& text) = nullptr;

  // The image editor: resample the image file for the document to the
  // size, or restore it as it was (false: not done).
  bool (*resampleImage)(CorvelDoc* document, const CString& src, int width, int height) = nullptr;
  bool (*restoreImage)(CorvelDoc* document, const CString& src) = nullptr;
};

DocumentCommandServices& GetDocumentCommandServices();

// Whether a loaded translator claims the markup.
bool TranslatorClaimsMarkup(const CString& text);
