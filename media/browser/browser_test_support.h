// The browser tests: the page services and view services the editing view
// needs, a real frame window on the offscreen platform holding a browser of
// a type with its view, a listener that records what it heard (and may
// refuse), and waits that pump messages while page fetches run.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/view/services/view_services_double.h"
#include "media/browser/tl_browser.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/view.h"
#include "platform/afx/win_app.h"
#include "platform/base/strings/utf.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/windows/window_automation.h"

// Records each notification with what the browser said at that moment.
class RecordingListener : public TLBrowserListener {
 public:
  struct Heard {
    long value;
    CString navigating;
    BOOL busy;
    int status;
  };
  int ListenToMessage(TLBrowser* browser, const long& value) override {
    CString navigating;
    browser->GetNavigatingURL(navigating);
    heard.push_back({value, navigating, browser->IsBusy(), browser->GetHTTPStatus()});
    return onHeard ? onHeard(browser, value) : 0;
  }
  int Count(long value) const {
    int n = 0;
    for (const Heard& h : heard) n += h.value == value ? 1 : 0;
    return n;
  }
  const Heard* Last(long value) const {
    for (auto it = heard.rbegin(); it != heard.rend(); ++it) {
      if (it->value == value) return &*it;
    }
    return nullptr;
  }
  std::vector<Heard> heard;
  std::function<int(TLBrowser*, long)> onHeard;
};

class BrowserWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }

  void TearDown() override {
    listener.StopListeningToAll();
    browser_.reset();
    if (frame_) frame_->DestroyWindow();
    PumpUntilIdle();
    CWnd::DeleteTempMap();
  }

  // A browser of the type with its view in a shown frame; null when none.
  TLBrowser* Make(int type) {
    frame_ = new CFrameWnd;
    if (!frame_->Create(nullptr, u"browser", WS_OVERLAPPEDWINDOW, RECT{0, 0, 660, 500})) return nullptr;
    browser_.reset(
        CreateTLBrowserWithView(type, WS_CHILD | WS_VISIBLE, RECT{0, 0, 640, 480}, frame_, 59649, nullptr, 0, FALSE));
    frame_->ShowWindow(SW_SHOW);
    PumpUntilIdle();
    if (browser_) listener.ListenTo(&browser_->Listeners());
    return browser_.get();
  }

  // Pumps until the condition holds; false after the time limit.
  static bool WaitFor(const std::function<bool()>& done, int milliseconds = 15000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      PumpUntilIdle();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  // Navigates and waits for the next top-level document completion.
  bool Load(const CString& url) {
    const int before = listener.Count(DocumentComplete);
    browser_->Navigate(url, 0);
    return WaitFor([&] { return listener.Count(DocumentComplete) > before && !browser_->IsBusy(); });
  }
  CString Source() {
    CString text;
    browser_->GetSource(text);
    return text;
  }
  CString URL() {
    CString text;
    browser_->GetURL(text);
    return text;
  }

  DocumentTestServices services_;
  ViewServicesDouble viewServices_;
  CWinApp app_;
  RecordingListener listener;
  CFrameWnd* frame_ = nullptr;
  std::unique_ptr<TLBrowser> browser_;
};
