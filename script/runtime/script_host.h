// What the script layer takes from the subsystems around it: the page and
// command documents, the application, the menus and panels, the selection
// manager and the later script subsystems. Each owner installs its functions
// at start-up; until then the neutral answer stated beside each slot applies.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CorvelDoc;
class CFrameWnd;
class IdleRecipient;
class JSInterp;
class LazyPtrArray;
struct Run;

// What the view system finds when a frame reference ("parent...") starts
// from the current document.
struct FramesetLookup {
  enum Status {
    kNothing,  // no frameset to start from: the reference names nothing
    kCurrent,  // the reference names the current document itself
    kFound,    // the enclosing frameset was found
  };
  Status status = kNothing;
  CorvelDoc* framesetDocument = nullptr;
  // The documents shown by the frameset view's frame views, in the order the
  // view hands them over (last frame first); null for a view without one.
  std::vector<CorvelDoc*> frameDocumentsLastFirst;
};

struct ScriptHostServices {
  // ---- page and command documents ----
  // The address of the document's scope slot (null: the document cannot
  // have a scope).
  void** (*scopeSlot)(CorvelDoc* doc) = nullptr;
  // Structure of the document (null).
  Run* (*rootRun)(CorvelDoc* doc) = nullptr;
  Run* (*bodyRun)(CorvelDoc* doc) = nullptr;
  Run* (*titleRun)(CorvelDoc* doc) = nullptr;
  // The path name and the location URL (empty).
  CString (*pathName)(CorvelDoc* doc) = nullptr;
  CString (*location)(CorvelDoc* doc) = nullptr;
  // The list of pointers the document nulls when it is destroyed (null: the
  // document is not watched).
  LazyPtrArray* (*watchedPointers)(CorvelDoc* doc) = nullptr;
  // Whether the document still exists (unset: every document is taken to).
  bool (*isLive)(const CorvelDoc* doc) = nullptr;
  // The document's lock-state value (0; setting does nothing).
  DWORD (*getLockState)(CorvelDoc* doc) = nullptr;
  void (*setLockState)(CorvelDoc* doc, DWORD state) = nullptr;
  // Edit groups: the state (2 while groups are open; 0), closing them all
  // (a token), reopening them from a token (0 opens one group), ending one.
  int (*editGroupState)(CorvelDoc* doc) = nullptr;
  DWORD_PTR (*closeEditGroups)(CorvelDoc* doc) = nullptr;
  void (*reopenEditGroups)(CorvelDoc* doc, DWORD_PTR token) = nullptr;
  void (*endEditGroup)(CorvelDoc* doc) = nullptr;
  // Begins one undoable edit over the document's selection, or over its BODY
  // when it has no usable selection, labelled with the text (an empty label
  // makes an edit of opcode 103); endEdit ends it (nothing).
  void (*beginLabelledEdit)(CorvelDoc* doc, const CString& label) = nullptr;
  void (*endEdit)(CorvelDoc* doc) = nullptr;
  // Command documents: the test (false), loading the user-interface document
  // (nothing), the close operation of the pending-close list (nothing).
  bool (*isCommandDocument)(CorvelDoc* doc) = nullptr;
  void (*loadUIDocument)(CorvelDoc* doc) = nullptr;
  void (*closeCommandDocument)(CorvelDoc* doc) = nullptr;
  // Closes and destroys a document (nothing).
  void (*closeDocument)(CorvelDoc* doc) = nullptr;
  // A new page document that has run its new-document initialisation, or
  // null (null).
  CorvelDoc* (*newPageDocument)() = nullptr;
  // A new page or command document, not yet opened (null).
  CorvelDoc* (*newDocumentForOpening)(bool commandDocument) = nullptr;
  // Opens a document from a path (false).
  bool (*openDocument)(CorvelDoc* doc, const CString& path) = nullptr;
  // Why the last open of the document failed (empty).
  CString (*openErrorText)(CorvelDoc* doc) = nullptr;
  // The frameset around the current document (nothing found).
  void (*lookupFrameset)(CorvelDoc* current, FramesetLookup& out) = nullptr;
  // The document shown by the frame view that the frameset view holds for
  // one of its FRAME elements (null).
  CorvelDoc* (*frameElementDocument)(CorvelDoc* framesetDoc, Run* frameElement) = nullptr;

  // ---- application ----
  // Shows a message box and returns the button pressed (the framework's
  // message box).
  int (*messageBox)(const CString& text, UINT flags) = nullptr;
  // Whether the application's main initialisation succeeded (true).
  bool (*appInitialized)() = nullptr;
  // Sends a command to the main window, or to a document frame (nothing).
  void (*sendMainWindowCommand)(UINT id) = nullptr;
  void (*sendFrameCommand)(CFrameWnd* frame, UINT id) = nullptr;
  // Closes a document frame as its window's close does (nothing).
  void (*closeFrame)(CFrameWnd* frame) = nullptr;
  // Idle handlers (not registered; the handle stays 0).
  void (*addIdleHandler)(IdleRecipient* recipient, DWORD priority, DWORD_PTR& handle) = nullptr;
  void (*removeIdleHandler)(DWORD_PTR handle) = nullptr;

  // ---- selection manager ----
  // Registers the script state as a selection listener; 0 when it fails (0).
  DWORD_PTR (*addSelectionListener)(JSInterp* interp, int priority, bool updateNow) = nullptr;
  void (*removeSelectionListener)(DWORD_PTR handle) = nullptr;
  // Brings the selection up to date after a script changed a document.
  void (*updateSelection)() = nullptr;

  // ---- menus, toolbars, insert bar, behaviors ----
  // Whether a command dialog is showing (the one ShowCommandDialog shows).
  bool (*commandDialogShowing)() = nullptr;
  // The insert bar (floating panel 1): reload its extensions, rebuild its
  // object buttons, hear of an objects configuration file (false: no insert
  // bar; nothing).
  bool (*reloadInsertBarExtensions)() = nullptr;
  bool (*rebuildInsertBarObjects)() = nullptr;
  void (*announceObjectsFile)(const CString& fileName) = nullptr;
  void (*announceBehaviorsFile)(const CString& fileName) = nullptr;
  // Rebuild every menu, then every toolbar (nothing).
  void (*reloadMenus)() = nullptr;
  void (*reloadToolbars)() = nullptr;

  // ---- later script subsystems ----
  // Runs the document's own scripts; false with an error text on failure
  // (the script layer's RunDocumentScripts).
  bool (*runDocumentScripts)(CorvelDoc* doc, CString& errorText) = nullptr;
  // Loads a command file (the command map's own loading).
  void (*loadCommandFile)(const CString& path) = nullptr;
  // Whether the document is a configuration document: it reads its script
  // files through the configuration overlay and caches compiled scripts
  // (false).
  bool (*isConfigurationDocument)(CorvelDoc* doc) = nullptr;
  // The list of script files a command document keeps while its scripts are
  // compiled: emptied, then filled (null: the document keeps none).
  void (*clearScriptFiles)(CorvelDoc* doc) = nullptr;
  void (*addScriptFile)(CorvelDoc* doc, const CString& path, ULONGLONG fileTime) = nullptr;
  // ---- element queries and attributes ----
  // The line-break setting of the application's source format: 10 line
  // feed, 13 carriage return, else both (carriage return and line feed).
  int (*lineBreakSetting)() = nullptr;
  // Whether the document keeps query results in the navigation cache
  // (false).
  bool (*usesNavigationCache)(CorvelDoc* doc) = nullptr;
  // Whether attribute names are matched case-sensitively (false).
  bool (*isXmlDocument)(CorvelDoc* doc) = nullptr;
  // Applies the document's undoable attribute setting to the range covering
  // the element (for a table cell or row inside the selection, to the
  // selection) (nothing).
  void (*setAttributeUndoable)(CorvelDoc* doc, Run* element, const CString& name, const CString& value) = nullptr;
};

ScriptHostServices& GetScriptHostServices();

// The calls through the installed services, with the neutral answers.
namespace host {
void** ScopeSlot(CorvelDoc* doc);
Run* RootRun(CorvelDoc* doc);
Run* BodyRun(CorvelDoc* doc);
Run* TitleRun(CorvelDoc* doc);
CString PathName(CorvelDoc* doc);
CString Location(CorvelDoc* doc);
LazyPtrArray* WatchedPointers(CorvelDoc* doc);
bool IsLive(const CorvelDoc* doc);
DWORD GetLockState(CorvelDoc* doc);
void SetLockState(CorvelDoc* doc, DWORD state);
int EditGroupState(CorvelDoc* doc);
DWORD_PTR CloseEditGroups(CorvelDoc* doc);
void ReopenEditGroups(CorvelDoc* doc, DWORD_PTR token);
void EndEditGroup(CorvelDoc* doc);
void BeginLabelledEdit(CorvelDoc* doc, const CString& label);
void EndEdit(CorvelDoc* doc);
bool IsCommandDocument(CorvelDoc* doc);
void LoadUIDocument(CorvelDoc* doc);
void CloseCommandDocument(CorvelDoc* doc);
void CloseDocument(CorvelDoc* doc);
CorvelDoc* NewPageDocument();
CorvelDoc* NewDocumentForOpening(bool commandDocument);
bool OpenDocument(CorvelDoc* doc, const CString& path);
CString OpenErrorText(CorvelDoc* doc);
void LookupFrameset(CorvelDoc* current, FramesetLookup& out);
CorvelDoc* FrameElementDocument(CorvelDoc* framesetDoc, Run* frameElement);
int MessageBox(const CString& text, UINT flags);
bool AppInitialized();
void SendMainWindowCommand(UINT id);
void SendFrameCommand(CFrameWnd* frame, UINT id);
void CloseFrame(CFrameWnd* frame);
void AddIdleHandler(IdleRecipient* recipient, DWORD priority, DWORD_PTR& handle);
void RemoveIdleHandler(DWORD_PTR handle);
DWORD_PTR AddSelectionListener(JSInterp* interp, int priority, bool updateNow);
void RemoveSelectionListener(DWORD_PTR handle);
void UpdateSelection();
bool CommandDialogShowing();
bool ReloadInsertBarExtensions();
bool RebuildInsertBarObjects();
void AnnounceObjectsFile(const CString& fileName);
void AnnounceBehaviorsFile(const CString& fileName);
void ReloadMenus();
void ReloadToolbars();
bool RunDocumentScripts(CorvelDoc* doc, CString& errorText);
void LoadCommandFile(const CString& path);
bool UsesNavigationCache(CorvelDoc* doc);
// The line-break text of the application's line-break setting.
const char16_t* QueryAppInterfaceValue();
// The program's line-break setting as a line-end code (10, 13, or CR LF).
int LineBreakCode();
bool IsConfigurationDocument(CorvelDoc* doc);
// Whether the document keeps a list of its script files.
bool KeepsScriptFiles(CorvelDoc* doc);
void ClearScriptFiles(CorvelDoc* doc);
void AddScriptFile(CorvelDoc* doc, const CString& path, ULONGLONG fileTime);
bool IsXmlDocument(CorvelDoc* doc);
void SetAttributeUndoable(CorvelDoc* doc, Run* element, const CString& name, const CString& value);
}  // namespace host
