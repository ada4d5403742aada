// The frameset view's tests: a copy of the sample site in a scratch folder,
// a page opened through a document template into a real document frame on
// the offscreen platform, whose design pane is the frameset view.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/frames/frameset_view.h"
#include "engine/view/services/view_services_double.h"
#include "engine/view/view/corvel_view.h"
#include "platform/afx/doc_template.h"
#include "platform/afx/win_app.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/res/resource_library.h"
#include "platform/win/windows/window_automation.h"

// A document frame whose design pane is the frameset view.
class FramesetPaneFrame : public CorvelFrame {
  // The document template creates the frame from its runtime class, which this declaration
  // supplies for RUNTIME_CLASS below.
  DECLARE_DYNCREATE(FramesetPaneFrame)

 public:
  // A test sets this to choose what the frame answers when asked whether all visual aids are
  // hidden.
  bool aidsHidden = false;
  bool GetHideAllVisualAids() const override { return aidsHidden; }

 protected:
  // A pane that failed before getting a window is deleted here. One that has a window is left
  // alone, since an MFC view deletes itself when its window is destroyed.
  BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* context) override {
    auto* pane = new CZCorvelFramesetView;
    if (pane->CreateAsPane(this, context, false)) return TRUE;
    if (!pane->m_hWnd) delete pane;
    return FALSE;
  }
};
// The child's rectangle in its parent's client coordinates. With the parent's client origin at
// screen (100, 200), a child at screen (110, 220)-(210, 270) gives (10, 20)-(110, 70).
inline RECT ChildRect(CWnd* child) {
  RECT r{0, 0, 0, 0};
  child->GetWindowRect(&r);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  child->GetParent()->ScreenToClient(&corners[0]);
  child->GetParent()->ScreenToClient(&corners[1]);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

class FramesetViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }

  FramesetViewTest() {
    std::filesystem::copy(std::filesystem::path(pl::SourceDir()) / "samples" / "site", site_,
                          std::filesystem::copy_options::recursive);
    before_ = AfxGetResourceHandle();
    const std::string resources = std::string(pl::SourceDir()) + "/resources";
    AfxSetResourceHandle(pl::LoadResourceLibrary(pl::FromUtf8(resources).c_str()));
    pages_ = new CMultiDocTemplate(1, RUNTIME_CLASS(CZCorvelDoc), RUNTIME_CLASS(FramesetPaneFrame),
                                   RUNTIME_CLASS(CZCorvelView));
    app_.AddDocTemplate(pages_);
  }
  // Documents close first and the pump lets their windows finish going, while the resources and
  // the site folder still exist. The folder goes last.
  ~FramesetViewTest() override {
    app_.CloseAllDocuments(FALSE);
    PumpUntilIdle();
    CWnd::DeleteTempMap();
    AfxSetResourceHandle(before_);
    std::filesystem::remove_all(site_);
  }

  // Opens the page in a new frame shown at 820 x 640; the frame's frameset view.
  CorvelFramesetView* Open(const std::string& name) {
    CDocument* doc = pages_->OpenDocumentFile(CString(pl::FromUtf8((site_ / name).string())).GetString());
    if (!doc) return nullptr;
    page_ = dynamic_cast<CorvelDoc*>(doc);
    frame_ = nullptr;
    // Each view overwrites frame_, so the last view in the list decides.
    for (CView* view : doc->GetViews()) frame_ = dynamic_cast<CorvelFrame*>(view->GetParentFrame());
    if (!frame_) return nullptr;
    frame_->MoveWindow(0, 0, 820, 640);
    frame_->ShowWindow(SW_SHOW);
    PumpUntilIdle();
    return frame_->GetFramesetView();
  }
  // Replaces the file if it exists. Binary mode keeps line ends as given, and the temporary stream
  // closes before the method returns.
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(site_ / name, std::ios::binary) << text;
  }
  std::string Path(const std::string& name) const { return (site_ / name).string(); }

  // Both service doubles are declared before app_, so they are constructed before it and destroyed
  // after it.
  DocumentTestServices services_;
  ViewServicesDouble double_;
  CWinApp app_;
  CMultiDocTemplate* pages_ = nullptr;
  CorvelDoc* page_ = nullptr;
  CorvelFrame* frame_ = nullptr;
  // Set before the constructor body runs, which copies the sample into it. The process id and test
  // name keep parallel runs apart.
  std::filesystem::path site_ =
      std::filesystem::temp_directory_path() / ("quillory-frameset-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
  HINSTANCE before_ = nullptr;
};
