// A site window the test makes in the running program, which makes none:
// the program's floating site window frame with the site window's host in
// it, the site views over the window, for as long as the object lives. The
// map pane's page strip, which the program cannot make yet, is a blank
// pane.
#pragma once

#include <memory>

#include "SiteFTP/definitions/commands/site_views.h"
#include "platform/afx/view.h"
#include "siteviews/map/site_map_pane_parts.h"
#include "siteviews/window/site_floater.h"
#include "siteviews/window/site_frame_services.h"
#include "siteviews/window/site_snap_frame.h"

class TestMadeSiteWindow {
 public:
  // Check Made() before using the window.
  TestMadeSiteWindow() {
    SiteMapPaneParts* programParts = GetSiteMapPaneParts();
    SetSiteMapPaneParts(&parts_);
    holder_ = new CSiteSnapFrame;  // deletes itself when destroyed
    made_ = holder_->Create(nullptr, u"Site", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 800, 500}) &&
            holder_->Host() && holder_->Host()->SiteWindow().m_hWnd;
    SetSiteMapPaneParts(programParts);
    if (!made_) return;
    views_ = std::make_unique<SiteFrameViews>(Window());
    programViews_ = SetSiteViews(views_.get());
  }
  ~TestMadeSiteWindow() {
    if (views_) SetSiteViews(programViews_);
    if (holder_->m_hWnd) {
      holder_->DestroyWindow();
    } else {
      delete holder_;
    }
  }
  TestMadeSiteWindow(const TestMadeSiteWindow&) = delete;
  TestMadeSiteWindow& operator=(const TestMadeSiteWindow&) = delete;

  bool Made() const { return made_; }
  CSiteFrame& Window() { return holder_->Host()->SiteWindow(); }
  // The top-level window the site window lives in.
  CFrameWnd& Frame() { return *holder_; }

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
  CSiteSnapFrame* holder_ = nullptr;
  std::unique_ptr<SiteFrameViews> views_;
  SiteViews* programViews_ = nullptr;
  bool made_ = false;
};
