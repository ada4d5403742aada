// The window routines' neighbours in the running program: the floating
// panels from the panel manager, the find dialog from the search context,
// the site window from the application's services and the site files
// panel's container, the FTP log when it is a window, and a document
// frame's own browser.
#pragma once

#include "shell/app/frames/frame_neighbours.h"

// The site files panel, which holds the site window.
constexpr int kSiteFilesPanelId = 32;

class ProgramFrameNeighbours : public FrameNeighbours {
 public:
  std::vector<CWnd*> FloatingPanelFrames() override;
  bool ShowsPanel(CWnd* frame) override;
  bool PanelContainerName(CWnd* window, CString& name) override;
  CWnd* SiteWindow() override;
  CWnd* SiteContainer() override;
  CWnd* FtpLogWindow() override;
  CWnd* FindDialog() override;
  void NavigateFrameBrowser(CWnd* frame, const CString& address) override;
};
