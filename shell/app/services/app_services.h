// What the application object's services take from subsystems that are
// built on top of it or not built yet: the frame manager and the frameset
// manager, the help system, the optional and warning dialogs, the site
// update tracker of File New, the framework's File Open and the page
// document's save queries. Each answer of this base class is the neutral
// one stated beside it; the owners derive from it, and tests hand the
// application a double.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CWnd;
class CorvelFrame;
class CZCorvelDoc;

// The site update tracker that lives for one File New command.
class UpdateTracker {
 public:
  virtual ~UpdateTracker() = default;
  // Runs the updates that the command queued; the number run, negative
  // when the user cancelled them.
  virtual int RunUpdates() = 0;
};

// Filled by the templates' owner: a page made from the template (the user's
// choice when the path is empty) in the context of the document; bit 1 of
// the flags keeps it attached. 0 on failure.
struct AppTemplateServices {
  int (*createFromTemplate)(CZCorvelDoc* context, const CString& templatePath, int flags) = nullptr;
};
AppTemplateServices& GetAppTemplateServices();

class AppServices {
 public:
  virtual ~AppServices() = default;

  // The frame manager's active document frame: the main frame's active MDI
  // child when it is a CorvelFrame (else null).
  virtual CorvelFrame* GetActiveCorvelFrame();
  // Opens the path in the active frame (the framework's OpenDocumentFile).
  virtual void OpenDocumentFromPath(const CString& path);
  // The frameset manager's hook after a save (nothing), and the frame
  // manager's refresh of its frames (nothing).
  virtual void FramesetDocumentSaved(CZCorvelDoc*, const CString&) {}
  virtual void RefreshFrames() {}

  // The help system shown at a context id: the program's help.
  virtual void ShowHelp(DWORD contextId);

  // A modal warning whose answer may be remembered under the numbered text
  // nameId: the framework's message box with OK and Cancel.
  virtual int ShowWarningDialog(UINT nameId, UINT messageId, int value);
  // A modal notice the user may ask not to see again: remembered as "TRUE"
  // under the numbered text nameId in "Optional Dialog Windows". The
  // framework's message box (nothing remembered).
  virtual int ShowOptionalDialog(UINT nameId, UINT messageId, int value, BOOL remember);

  // The script-defined menu bar of that name set on a window, and the menu
  // bars of the windows redrawn (script menus; nothing).
  virtual void SetScriptMenuBar(CWnd*, const CString&) {}
  virtual void RedrawMenuBar(CWnd* window);
  // The frame manager: whether the program runs in top-level mode (one
  // window per page; FALSE), and every document frame (the main window's
  // MDI children that are CorvelFrames).
  virtual BOOL IsTopLevelMode() { return FALSE; }
  virtual std::vector<CorvelFrame*> DocumentFrames();
  // A new page of the named document type, made by the frame manager;
  // without one, the framework's File New with the type asked of the
  // program's page template.
  virtual void OpenNewPage(const CString& typeName);
  // The site window the site list holds, while there is one.
  virtual CWnd* GetSiteFrame();
  // Entering a menu loop drops the cached state of the document natives
  // and of the script layer (nothing).
  virtual void ClearCachedCommandState() {}

  // The frame manager's main frame: the framework's main window (which
  // others may borrow for a while).
  virtual CWnd* GetMainFrame();
  // A page made from a template in a document's context (the templates'
  // slot below; 0 without it).
  virtual int CreateFromTemplate(CZCorvelDoc* context, const CString& templatePath, int flags);

  // The preview browser list (browser previews): its name text set,
  // whether its check found a browser that is gone (no), its entries
  // (none), one text field of an entry (null when it has none) and that
  // field stored back into the entry (nothing).
  virtual void SetBrowserListName(const CString&) {}
  virtual BOOL BrowserListHasProblem() { return FALSE; }
  virtual int BrowserEntryCount() { return 0; }
  virtual const CString* BrowserEntryText(int, int) { return nullptr; }
  virtual void UpdateBrowserEntry(int, int, const CString&) {}
  // The help system started with the browser list (nothing).
  virtual void InitHelpSystem() {}
  // The folder text of the script runtime's start-up record (empty).
  virtual CString ScriptFolderText() { return CString(); }

  // A new update tracker for File New; null when none can be made (null).
  virtual UpdateTracker* CreateUpdateTracker() { return nullptr; }
  // The framework's File Open: the open dialog of the page documents, then
  // the chosen page opened.
  virtual void RunFileOpen();

  // The page document's save queries (Part of the document): whether it
  // has a path or can get one, may be saved, and accepts the path (each
  // TRUE for a page with a path).
  virtual BOOL DocumentHasOrCanGetPath(CZCorvelDoc* document);
  virtual BOOL DocumentCanBeSaved(CZCorvelDoc*) { return TRUE; }
  virtual BOOL DocumentAcceptsSavePath(CZCorvelDoc*, const CString&) { return TRUE; }
  // A template instance that does not allow applying a template (template
  // instances).
  virtual BOOL DocumentForbidsTemplate(CZCorvelDoc* document);
};

// The services an application starts with.
AppServices& DefaultAppServices();
