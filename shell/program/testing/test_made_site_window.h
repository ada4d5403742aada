// A site window the test makes in the running program, which makes none:
// a holding frame with the site window's host in it, the site views over
// the window, for as long as the object lives. The map pane's page strip,
// which the program cannot make yet, is a blank pane.
#pragma once

#include "SiteFTP/definitions/commands/site_views.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/view.h"
#include "siteviews/map/site_map_pane_parts.h"
#include "siteviews/window/site_floater.h"
#include "siteviews/window/site_frame_services.h"

class TestMadeSiteWindow {
 public:
  // Check Made() before using the window.
  TestMadeSiteWindow() {
    SiteMapPaneParts* programParts = GetSiteMapPaneParts();
    SetSiteMapPaneParts(&parts_);
    holder_ = new CFrameWnd;  // deletes itself when destroyed
    made_ = holder_->Create(nullptr, u"Site", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 800, 500}) &&
            host_.CreateHost(holder_, RECT{0, 0, 800, 480});
    SetSiteMapPaneParts(programParts);
    programViews_ = SetSiteViews(&views_);
  }
  ~TestMadeSiteWindow() {
    SetSiteViews(programViews_);
    if (host_.m_hWnd) host_.DestroyWindow();
    if (holder_->m_hWnd) {
      holder_->DestroyWindow();
    } else {
      delete holder_;
    }
  }
  TestMadeSiteWindow(const TestMadeSiteWindow&) = delete;
  TestMadeSiteWindow& operator=(const TestMadeSiteWindow&) = delete;

  bool Made() const { return made_; }
  CSiteFrame& Window() { return host_.SiteWindow(); }

 private:
  class BlankPagePane : public CView {
   protected:
    void OnDraw(CDC*) override {}
  };
  class Parts : public ProgramSiteMapPaneParts {
   public:
    CView* NewPagePane() override { return new BlankPagePane; }
  };

  Parts parts_;
  CFrameWnd* holder_ = nullptr;
  SiteFloater host_;
  SiteFrameViews views_{host_.SiteWindow()};
  SiteViews* programViews_ = nullptr;
  bool made_ = false;
};
