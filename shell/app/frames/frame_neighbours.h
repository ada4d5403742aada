// What the window routines take from windows that other subsystems make:
// the floating panels and their containers, the site window and its
// container, the FTP log window and the find dialog. The answers of this
// base class are those of a program that has none of them; the running
// program's come from their owners (ProgramFrameNeighbours), and tests hand
// the routines a double.
#pragma once

#include <vector>

#include "foundation/clients/scoped_client.h"
#include "platform/base/strings/cstring.h"

class CCmdUI;
class CWnd;

class FrameNeighbours {
 public:
  virtual ~FrameNeighbours() = default;

  // The mini frames that hold floating panels, shown or not.
  virtual std::vector<CWnd*> FloatingPanelFrames() { return {}; }
  // Whether a floating panel frame shows at least one panel.
  virtual bool ShowsPanel(CWnd* /*frame*/) { return false; }
  // The window of a floating panel container and the name of its panel;
  // false for any other window.
  virtual bool PanelContainerName(CWnd* /*window*/, CString& /*name*/) { return false; }

  // The site window, the floating container it sits in, and the FTP log.
  virtual CWnd* SiteWindow() { return nullptr; }
  virtual CWnd* SiteContainer() { return nullptr; }
  virtual CWnd* FtpLogWindow() { return nullptr; }
  // Shows the site files panel in a view mode (0 the current one); nothing
  // until the panel's owner answers.
  virtual void ShowSiteFilesPanel(int /*mode*/) {}
  // The find and replace dialog.
  virtual CWnd* FindDialog() { return nullptr; }
  // Opens the workflow tracking dialog of all sites.
  virtual void ShowWorkflowTracking() {}
  // The page information report of the frame's workspace; nothing until the
  // workspace's owner answers.
  virtual void ShowPageInformationReport(CWnd* /*frame*/) {}
  // The frame's embedded browser (made when needed) goes to the address;
  // nothing until the frame's browser's owner answers.
  virtual void NavigateFrameBrowser(CWnd* /*frame*/, const CString& /*address*/) {}
  // The site files panel: whether its cache can be recreated now (not
  // without the panel), its look when the program goes to the background,
  // and its listing read again when the user comes back.
  virtual void UpdateRecreateSiteCache(CCmdUI* ui);
  virtual void SiteFilesPanelAppDeactivated() {}
  virtual void RefreshSiteFilesPanel() {}
  // The frame's template-based pages compared with their templates, the
  // updates due going to the open update tracker; nothing until the
  // templates' owner answers.
  virtual void RecheckTemplateInstances(CWnd* /*frame*/) {}
};

// The installed neighbours (ScopedClient<FrameNeighbours>), or else the
// running program's.
FrameNeighbours& GetFrameNeighbours();
template <>
ClientSlot<FrameNeighbours>& InstalledSlot<FrameNeighbours>();
