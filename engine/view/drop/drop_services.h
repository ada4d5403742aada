// What a drop on the editing view takes from the subsystems above it and
// from the view's own gestures: the page scripts' drop commands, the
// workspace and site of the page's window, the current role's rules, the
// accessibility prompts, the drag source of the program's own drags, the
// server model and active-content converter, and where a point of the page
// puts the drop caret. The owners install their functions at start-up;
// until then the neutral answer beside each slot applies (a drop then lands
// at the selection, every file name passes, no role restricts anything).
#pragma once

#include <memory>
#include <vector>

#include "engine/edit/paste/doc_drop.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CorvelDoc;
class CorvelView;
class ViewItem;

// A script value a drop command is given or leaves behind: null, a
// boolean, a text, or a value of the script's own that the script layer
// keeps (handed back unchanged).
struct DropScriptValue {
  enum Kind { kNull, kBool, kText, kScriptOwned };
  Kind kind = kNull;
  bool flag = false;
  CString text;
  std::shared_ptr<void> scriptOwned;

  static DropScriptValue Null() { return {}; }
  static DropScriptValue Bool(bool value) { return {kBool, value, CString(), nullptr}; }
  static DropScriptValue Text(const CString& value) { return {kText, false, value, nullptr}; }
};

// One argument: a value, or a new one-element script array holding it
// (the command may leave another value in the element).
struct DropCommandArgument {
  DropScriptValue value;
  bool inArray = false;
};

// The program's own drag under way, as the drop reads it.
struct DropDragSourceFacts {
  CString text;              // the insert-bar item's markup
  bool layerObject = false;  // the item inserts a layer
  bool insertBar = false;    // the source is an insert-bar item
  bool itemRestricted = false;
  bool selectionDrag = false;  // the source carries a view's selection
  CString serverModel;         // may be empty
  bool refusesDrop = false;    // nothing of the program's may take it
  DraggedSiteFile siteFile;    // a file dragged from the site's file views
};

struct DropServices {
  // Runs a page-script command with the arguments; array arguments come
  // back holding what the command left in them. False when nothing ran
  // (false).
  bool (*runDropCommand)(const char16_t* name, std::vector<DropCommandArgument>& args) = nullptr;
  // The script layer's translators claim the markup (false).
  bool (*isTranslatableMarkup)(const CString& markup) = nullptr;
  // The workspace of the view's window is in its browse state (false).
  bool (*workspaceBrowsing)(CorvelView* view) = nullptr;
  // The local folder of the page on its site, with a final separator
  // (empty: the folder of the document's own path).
  CString (*pageFolder)(CorvelView* view) = nullptr;
  // The site of the page's address: 0 none, 1 a managed site, 2 a site
  // edited directly (0).
  int (*siteKindOfPage)(const CString& pageAddress) = nullptr;
  // The file naming rules of the site accept a new file of that path (true).
  bool (*validateNewFileName)(const CString& path) = nullptr;
  // The link from the page to the copy the page's site is given of a local
  // file from outside it; link stays empty for a file of the site's own or
  // a site that takes none. False when placing the copy failed, the user
  // told (true, link left empty).
  bool (*linkOutsideFile)(const CString& localFile, const CString& pageAddress, const CString& siteRootURL,
                          CString& link) = nullptr;
  // The current role forbids inserting images and media files (false).
  bool (*roleRestrictsInsertion)() = nullptr;
  // The role requires alternate text and asked for it: -1 not required,
  // 0 none given, 1 alt holds it (-1).
  int (*promptAltTextForRole)(CString& alt) = nullptr;
  // The accessibility dialog of a dropped image: -1 the preference is off,
  // 0 cancelled, 1 OK with the two texts (-1).
  int (*askImageAccessibility)(CString& alt, CString& longDescription) = nullptr;
  // The movie's own size from its file (false).
  bool (*vyrelMovieSize)(const CString& localPath, int& width, int& height) = nullptr;
  // Word and Excel can insert their documents as content (false).
  bool (*wordAvailable)() = nullptr;
  bool (*excelAvailable)() = nullptr;
  // The program edits files of the extension (no dot) as pages (false).
  bool (*isEditableExtension)(const CString& extension) = nullptr;
  // The program's drag under way (false: the drag comes from elsewhere).
  bool (*currentDragSource)(DropDragSourceFacts& facts) = nullptr;
  // Sets the active-content converters' mode bits, answering the previous
  // ones (0).
  int (*setActiveContentMode)(int bits) = nullptr;

  // Where a page point (document coordinates) puts the view's carets: the
  // drop selection during a drag (the answer of the active-content
  // adjustment when it collapsed, else 0), and the selection's caret for
  // an inserted file. Unset: the view's own gestures place them.
  int (*placeDropCaret)(CorvelView* view, POINT point, bool collapse) = nullptr;
  void (*placeCaretAtPoint)(CorvelView* view, POINT point) = nullptr;
  // The item under a page point, and the item a gesture of the view
  // tracks and its end (unset: the view's own).
  ViewItem* (*itemAtPoint)(CorvelView* view, POINT point) = nullptr;
  ViewItem* (*trackedItem)(CorvelView* view) = nullptr;
  void (*endTracking)(CorvelView* view) = nullptr;
};

DropServices& GetDropServices();

// The calls with their neutral answers.
bool DropRunCommand(const char16_t* name, std::vector<DropCommandArgument>& args);
bool DropIsTranslatableMarkup(const CString& markup);
bool DropWorkspaceBrowsing(CorvelView* view);
CString DropPageFolder(CorvelView* view);
int DropSiteKindOfPage(const CString& pageAddress);
bool DropValidateNewFileName(const CString& path);
bool DropLinkOutsideFile(const CString& localFile, const CString& pageAddress, const CString& siteRootURL,
                         CString& link);
bool DropRoleRestrictsInsertion();
int DropPromptAltTextForRole(CString& alt);
int DropAskImageAccessibility(CString& alt, CString& longDescription);
bool DropVyrelMovieSize(const CString& localPath, int& width, int& height);
bool DropWordAvailable();
bool DropExcelAvailable();
bool DropIsEditableExtension(const CString& extension);
bool DropCurrentDragSource(DropDragSourceFacts& facts);
int DropSetActiveContentMode(int bits);
int DropPlaceDropCaret(CorvelView* view, POINT point, bool collapse);
void DropPlaceCaretAtPoint(CorvelView* view, POINT point);
ViewItem* DropItemAtPoint(CorvelView* view, POINT point);
ViewItem* DropTrackedItem(CorvelView* view);
void DropEndTracking(CorvelView* view);
