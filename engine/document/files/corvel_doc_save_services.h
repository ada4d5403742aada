// What saving, undo and redo of a page document ask of the subsystems above
// the documents: the site list and its transfer on save, the file-event
// broadcast of the file operations, the nested transfer-prompt counter, the
// workspace of the active window, the application's save notification and
// temporary files, and the script layer's hooks. Each owner installs its
// function at start-up; until then the neutral answer beside each slot
// applies, and a page saves, undoes and redoes on its own.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelDoc;
struct Run;

// What a save reads of the site that holds the saved file.
struct SaveSiteSettings {
  bool transferOnSave = false;
  bool designNotes = false;
};

// The answers of the close-several-documents prompt.
constexpr int kCloseAnswerYesToAll = 20001;
constexpr int kCloseAnswerNoToAll = 20011;

// The program-wide record of the close-several-documents prompt, owned by
// the frame machinery: whether that mode is on, whether everything is saved
// without asking, and the last answer given.
struct MultipleCloseState {
  bool promptingMode = false;
  bool saveAllWithoutAsking = false;
  int lastAnswer = 0;
};

struct DocumentSaveServices {
  // CSites::FindSiteByLocalPath: the site whose local root holds the path
  // (false: none).
  bool (*findSiteByLocalPath)(const CString& path, SaveSiteSettings& site) = nullptr;
  // Whether site transfers are suppressed for now (false).
  bool (*transfersSuppressed)() = nullptr;
  // SiteFileCommands::TransferDocument with the site's design-notes option
  // set for the call; nonzero when the transfer failed (0).
  int (*transferDocument)(const CString& path, bool designNotes) = nullptr;

  // FileOpsManager broadcasts of kind 3: a file event (path, title) and a
  // save-as event (new path, old path) (nothing).
  void (*broadcastFileEvent)(const CString& path, const CString& title, int kind) = nullptr;
  void (*broadcastSaveAsEvent)(const CString& newPath, const CString& oldPath, int kind) = nullptr;
  // FileTransferPromptCounter: raised around a prompt, lowered after it,
  // never below 0 (nothing).
  void (*raiseTransferPromptCounter)() = nullptr;
  void (*lowerTransferPromptCounter)() = nullptr;

  // The frame machinery's close-several-documents record (null: the mode
  // is off), its yes-to-all dialog showing a message (the framework's
  // yes/no/cancel box), and the application's automatic mode (false).
  MultipleCloseState* (*multipleCloseState)() = nullptr;
  int (*askYesToAll)(const CString& message) = nullptr;
  bool (*isAutomaticMode)() = nullptr;
  // The floating-panel manager told of a saved document: with the new and
  // the old path when the name changed (nothing).
  void (*panelsDocumentSaved)(const CString& title, const CString& path, const CString& oldPath) = nullptr;

  // WorkspaceManager::GoToStartPage of the active document frame's
  // workspace (nothing).
  void (*workspaceGoToStartPage)(int first, int second) = nullptr;

  // The update tracker of templates and library items, opened around a save
  // and closed after it, when the pages that use a saved template or
  // library item are offered an update (nothing).
  void* (*openSaveTracker)() = nullptr;
  void (*closeSaveTracker)(void* tracker) = nullptr;

  // The application's notification that a document was saved; it runs the
  // document's after-save hook among others (the hook alone).
  void (*documentSaved)(CorvelDoc* document, const CString& oldPath, const CString& newPath, bool wasModified,
                        bool existed) = nullptr;
  // The application's temporary files: "TMP" in the path and listed in the
  // preference group "Temp File List" (false).
  bool (*isTemporaryFile)(const CString& path) = nullptr;

  // The program's site list: whether there is a current site (false), and
  // the templates' message offering to set up a site (the program's own
  // box).
  // The document operation that turns the page's single-line paragraphs
  // into the current role's style-sheet form for writing, run inside an
  // open edit that the save rolls back (nothing).
  void (*prepareSingleLineParagraphsForWriting)(CorvelDoc* document) = nullptr;

  bool (*hasCurrentSite)() = nullptr;
  void (*offerSiteSetup)() = nullptr;

  // Before an ordinary save: a page made from a sample offers to copy the
  // files it uses; false stops the save (true).
  bool (*offerDependentCopies)(CorvelDoc* document, const CString& path) = nullptr;
  // Before the page is written: the include files it links by their
  // configuration path are copied beside the saved page and linked there
  // (nothing).
  void (*rewriteIncludeFilePaths)(CorvelDoc* document, const CString& path) = nullptr;

  // The script layer: the program-wide suppression switch (false), whether a
  // script function exists (false), calling it without arguments with the
  // document current (nothing), and evaluating a text in the document's
  // scope with a target (nothing).
  bool (*scriptsSuppressed)() = nullptr;
  void (*setScriptsSuppressed)(bool suppressed) = nullptr;
  bool (*scriptFunctionExists)(const char16_t* name) = nullptr;
  void (*callScriptFunction)(CorvelDoc* document, const char16_t* name) = nullptr;
  void (*evaluateInDocument)(CorvelDoc* document, const CString& script, Run* target) = nullptr;
};

DocumentSaveServices& GetDocumentSaveServices();

// Opens the save tracker for the length of a save path.
class SaveTrackerScope {
 public:
  SaveTrackerScope();
  ~SaveTrackerScope();
  SaveTrackerScope(const SaveTrackerScope&) = delete;
  SaveTrackerScope& operator=(const SaveTrackerScope&) = delete;

 private:
  void* tracker_ = nullptr;
};
