// What the editor frame's own commands take from the application shell
// above them: the open-files preference, the frame manager's frames, the
// document manager's open, the outside editor, the preferences dialog and
// the frameset view's agreement to give up its page. The shell installs
// its own; without one the neutral answers below hold, and tests install a
// double.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CorvelDoc;
class CorvelFrame;

class FrameCommandServices {
 public:
  virtual ~FrameCommandServices() = default;

  // "General Preferences"/"Open Files in New Window".
  virtual bool OpenFilesInNewWindow() { return false; }
  // The frame manager's frames, the most recently active first.
  virtual std::vector<CorvelFrame*> Frames() { return {}; }
  virtual CorvelFrame* ActiveCorvelFrame() { return nullptr; }
  virtual void ActivateFrame(CorvelFrame*) {}
  // The frame that shows the file URL, or null.
  virtual CorvelFrame* FindFrameByURL(const CString&) { return nullptr; }
  // Opens the file URL in a frame of its own.
  virtual bool OpenInNewFrame(const CString&) { return false; }
  // Set by the open when the user cancelled a read-only or check-out
  // question; reading clears it.
  virtual bool TakeCancelledOpen() { return false; }
  // The frame's frames agree to close, their changes saved or given up.
  virtual bool PrepareToCloseFrames(CorvelFrame*) { return true; }
  // The document manager's open of a local path, added to the recent files.
  virtual bool OpenDocumentFile(const CString&) { return false; }
  // The outside editor started on the page.
  virtual void EditInExternalEditor(CorvelFrame*, CorvelDoc*) {}
  // Hands the page to the user's outside code editor, only when one is
  // configured, over a channel that only the user's own editor can answer
  // on; true when the editor answered that it shows the page.
  virtual bool HandPageToCodeEditor(const CString&) { return false; }
  // The preferences dialog at a page (0: its default page); true when it
  // closed with OK.
  virtual bool ShowPreferences(int) { return false; }
  // The font-list menu's editor on the lists the frame manager keeps;
  // accepted, every frame's script toolbars update their items.
  virtual void EditFontLists(CorvelFrame*) {}
  // The document manager's open dialog at a folder, under a title, for an
  // existing file; the chosen file opens as a document.
  virtual void OpenExistingFileFrom(const CString&, const CString&) {}
  // The Commands menu's list editor, then the menu's command entries made
  // again from what it left.
  virtual void EditCommandsMenu(CorvelFrame*) {}
  // The program's help at a topic.
  virtual void ShowHelpTopic(DWORD) {}
  // Whether the site window shows (exists, not closing, visible, not
  // minimized); its files view mode and its site bar's mode, which it
  // shows when it comes, are told either way.
  struct SiteWindowState {
    int viewMode = 0;
    int siteBarMode = 0;
  };
  virtual bool SiteWindowShown(SiteWindowState*) { return false; }
  // The site files panel shown in a view mode.
  virtual void ShowSiteFilesPanel(int) {}
  // The page compared with its file and read again when something else
  // changed the file, as the program's watch over open pages does; true
  // when the page changed.
  virtual bool BringDocumentUpToDate(CorvelDoc*) { return false; }
  // Deferred script updates around an open.
  virtual void BeginDeferredScriptUpdates() {}
  virtual void EndDeferredScriptUpdates() {}
};

FrameCommandServices& GetFrameCommandServices();
// The previous services are handed back; null puts the neutral ones back.
FrameCommandServices* InstallFrameCommandServices(FrameCommandServices* services);
