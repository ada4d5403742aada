// What the application natives take from subsystems that are not built
// into the program yet, or that sit above the script API: the HTML-form
// dialog of a running script, the site list's current server
// configuration, the editing view's settings and property dialogs, the
// insert bar, the image manipulator, the site window, the preferences
// dialog, the script menus and the site status dialog. Each owner
// installs its slot; until then the neutral answer beside each applies.
// The panel manager's, outside-editor preferences', frame manager's,
// general chooser's and help's slots are the program's own
// (program_neighbour_slots).
#pragma once

#include <memory>

#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CDocument;
class SiteStatusReporter;
class CView;
class CorvelDoc;
class CWnd;

class AbstractTreeBuilder;

struct ApplicationNeighbours {
  // The window of the HTML-form dialog a script runs now (null: none).
  HWND (*formDialogWindow)() = nullptr;
  // The configuration folder of the site list's current server
  // configuration (empty: none).
  CString (*siteConfigurationFolder)() = nullptr;
  // The use-CSS setting of the editing preferences (false), and a new value
  // handed to the editing view, which stores and applies it (nothing).
  bool (*useCSS)() = nullptr;
  void (*applyUseCSS)(bool useCSS) = nullptr;
  // The insert bar's show-dialog-on-insert setting (true).
  bool (*showDialogsOnInsert)() = nullptr;
  // The image manipulator's debug text (empty).
  CString (*imageManipulatorDebugData)() = nullptr;

  // The focus area's name (GetFocusAreaName of the application shell).
  void (*focusAreaName)(CString& out, bool longForm) = nullptr;
  // The panel manager: the id of a panel name (built-in names, then
  // script-defined ones) or of a script-defined name (from 153 on, in the
  // order of first use), whether the panel is visible, shown (mode 1) or
  // hidden (0), toggled relative to the active frame, and shown with its
  // container so that the user notices it (-1, false, nothing).
  int (*panelIdOfName)(const CString& name, bool scriptDefinedOnly) = nullptr;
  bool (*isPanelVisible)(int panelId) = nullptr;
  void (*showPanel)(int panelId, int mode, const CString& name) = nullptr;
  void (*togglePanel)(int panelId) = nullptr;
  void (*bringAttentionToPanel)(int panelId, const CString& name) = nullptr;
  // The edit-commands dialog run modally, and the command-list menus built
  // again after it (nothing).
  void (*runEditCommandsDialog)() = nullptr;
  void (*rebuildCommandListMenus)() = nullptr;
  // The font names the document frame manager holds (false: none).
  bool (*frameFontNames)(CStringArray& names) = nullptr;
  // The address the active editor frame's browser shows (false: the frame
  // has no browser).
  bool (*activeBrowserAddress)(CString& address) = nullptr;
  // The favorites-delete dialog run modally, owned by the window
  // (nothing).
  void (*runFavoritesDeleteDialog)(CWnd* owner) = nullptr;
  // The outside-editor preferences: whether the extension opens as code,
  // the program file of its primary editor (false: none), and the movie
  // validation setting (false).
  bool (*opensAsCode)(const CString& extension) = nullptr;
  bool (*primaryEditorOf)(const CString& extension, CString& programPath) = nullptr;
  bool (*validatesMovies)() = nullptr;
  // The product name of a program file's version information (empty:
  // none).
  CString (*productNameOf)(const CString& programPath) = nullptr;
  // The image editing layer checks the file out for the outside image
  // editor (nothing).
  void (*checkOutForImageEditor)(const CString& pathOrURL) = nullptr;
  // The frame manager opens a new, empty document of the type (false:
  // none opened).
  bool (*openNewDocument)(const CString& documentType) = nullptr;
  // Every floating panel is told the document is being left (nothing).
  void (*panelsLeaveDocument)(CDocument* document) = nullptr;
  // The frame's head view gives way to its design side (nothing).
  void (*leaveHeadView)(CWnd* frame) = nullptr;
  // The new-document dialog with the flag; true when it made a document.
  bool (*runNewDocumentDialog)(bool flag) = nullptr;
  // Whether Word and Excel documents can be imported, checked afresh
  // (false).
  bool (*canImportWord)() = nullptr;
  bool (*canImportExcel)() = nullptr;
  // The general file chooser: the address in and out, the parent, the
  // chooser flags, the base path and address for relative addresses, the
  // kind, the title and the three flags scripts pass (false: nothing
  // chosen).
  bool (*browseForFile)(CWnd* parent, int flags, const CString& basePath, const CString& baseURL, CString& address,
                        int kind, const CString& title, bool flag3, bool flag4, bool flag7) = nullptr;
  // The site panel when its container exists and is docked (null).
  CWnd* (*dockedSitePanel)() = nullptr;
  // The site window: its FTP log shown or hidden, the window shown in a
  // view (0 as it was, 1 files, 2 map) or hidden (nothing).
  // Left empty by the program: it makes no site window.
  void (*showFTPLog)(bool show) = nullptr;
  void (*showSiteWindow)(int view) = nullptr;
  void (*hideSiteWindow)() = nullptr;
  // Whether the window that had the focus before is the site panel, shown
  // floating (false).
  // Left empty by the program: it makes no site window.
  bool (*previousFocusInSitePanel)() = nullptr;
  // The preferences dialog opened at the page (0: its own default page)
  // (nothing).
  void (*runPreferencesDialog)(int page) = nullptr;
  // The views of every document frame drawn again after a preference
  // change (nothing).
  void (*refreshViews)() = nullptr;
  // The editing view's property dialogs: the selected picture's (false: no
  // picture selected), the cell's (told whether the selection is a set of
  // cells) and the table's (nothing).
  bool (*showPictureProperties)(CView* view) = nullptr;
  void (*showCellProperties)(CView* view, bool cellSelection) = nullptr;
  void (*showTableProperties)(CView* view) = nullptr;
  // The script menus: the command of a menu item id (-1: none), whether it
  // is enabled and running it (false), a menu's dynamic list of a kind
  // changed, and whether a menu needs building again (false).
  int (*menuCommandOf)(const CString& itemId) = nullptr;
  bool (*isMenuCommandEnabled)(int command) = nullptr;
  bool (*runMenuCommand)(int command) = nullptr;
  void (*menuListChanged)(const CString& menuId, int listKind) = nullptr;
  bool (*menuNeedsUpdating)(const CString& menuId) = nullptr;
  // The help topic of a help URL or topic text shown (nothing).
  void (*showHelpTopic)(const CString& topic) = nullptr;
  // The menus' keyboard shortcuts shown as a help page (false: not shown).
  bool (*showKeyboardShortcuts)() = nullptr;
  // A new site status dialog for a script's progress; the caller deletes
  // it (null: no progress dialog can be made).
  SiteStatusReporter* (*newSiteStatusDialog)() = nullptr;
  // The template layer: whether the application lets the active page be
  // saved as a template (false), saving the page as one under the name
  // (nothing), and the editing view exporting its page's editable regions
  // as XML to the path, asking for one when it is empty (nothing).
  bool (*canSaveAsTemplate)() = nullptr;
  void (*saveAsTemplate)(CorvelDoc* page, const CString& templateName) = nullptr;
  void (*exportEditableRegionsAsXML)(CView* view, const CString& path) = nullptr;
  // The page's locked regions made editable, or locked again (nothing).
  void (*setLockedRegionsEditable)(CorvelDoc* page, bool editable) = nullptr;
  // The insert bar's reader of a movie file's frame size (false: unknown).
  bool (*movieFrameSize)(const CString& path, int& width, int& height) = nullptr;
  // The editing view's Office documents: whether the file is one it can
  // take, the flag passed on (false); a link to the file inserted at its
  // selection, with the link text it made (false: none inserted).
  bool (*isOfficeDocument)(CView* view, const CString& path, bool flag) = nullptr;
  bool (*insertLinkToDocument)(CView* view, const CString& path, CString& linkText) = nullptr;
  // The script menus' tree of the Snippets folder in tree-node markup, each
  // snippet with its key from the shortcuts document when one is given
  // (none: no tree).
  std::unique_ptr<AbstractTreeBuilder> (*snippetsTree)(CorvelDoc* shortcuts) = nullptr;
  // The insert bar shows the category of that name, by its tab or brought
  // forward in its container (nothing: the bar was never made).
  void (*selectInsertBarCategory)(const CString& name) = nullptr;
};
ApplicationNeighbours& GetApplicationNeighbours();
