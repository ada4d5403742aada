// The floating site window: the site window taken out of its panel into a
// frame of its own, which snaps to its neighbours. The frame makes the
// site window's host as its client, and the host the site window and the
// status bar it reports to.
#pragma once

#include <memory>

#include "siteviews/window/snap_frame_wnd.h"

class SiteFloater;

class CSiteSnapFrame : public SnapFrameWnd {
  DECLARE_DYNCREATE(CSiteSnapFrame)

 public:
  CSiteSnapFrame();
  ~CSiteSnapFrame() override;

  // Null until the frame's window is created.
  SiteFloater* Host() const { return host_.get(); }

 protected:
  BOOL OnCreateClient(LPCREATESTRUCT create, CCreateContext* context) override;
  // The site log goes with the site window: hidden while a document frame
  // is worked in, shown again when the site window comes back.
  LRESULT OnActivate(WPARAM state, LPARAM other);
  // Only top-level windows hear that the program became active or
  // inactive; the site window inside hears it from here.
  LRESULT OnActivateApp(WPARAM active, LPARAM thread);

  DECLARE_MESSAGE_MAP()

 private:
  std::unique_ptr<SiteFloater> host_;
};
