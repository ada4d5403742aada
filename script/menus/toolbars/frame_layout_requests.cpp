/*
 * Gathers layout requests and runs them together at idle time. Each waiting window stands in
 * pending_ once, however often it is asked for. The first request puts the handler on the view's
 * idle queue, and RunAll empties the list and takes the handler off again.
 */
#include "script/menus/toolbars/frame_layout_requests.h"

#include <algorithm>
#include <vector>

#include "engine/view/services/view_services.h"
#include "foundation/support/idle_handler.h"
#include "platform/afx/frame_wnd.h"

namespace {

class FrameLayoutRequests : public IdleHandler {
 public:
  void Request(CFrameWnd* frame) {
    const HWND window = frame->m_hWnd;
    if (!window || window == layingOut_) return;
    if (std::find(pending_.begin(), pending_.end(), window) != pending_.end()) return;
    pending_.push_back(window);
    if (!node_ && FAILED(ViewAddIdleHandler(this, kPriority, &node_))) node_ = nullptr;
    if (!node_) RunAll();
  }

  void RunAll() {
    while (!pending_.empty()) {
      const HWND window = pending_.front();
      // Taken out before the layout runs, so a request for another frame made meanwhile joins the
      // end of the list and is served by this same loop.
      pending_.erase(pending_.begin());
      // The frame object may have gone with its window since the request.
      auto* frame = ::IsWindow(window) ? dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(window)) : nullptr;
      if (!frame) continue;
      // A layout can lead to a nested RunAll, so the outer window is put back afterwards and its
      // own requests stay ignored.
      const HWND outer = layingOut_;
      layingOut_ = window;
      frame->RecalcLayout();
      layingOut_ = outer;
      // During a nested layout of another frame this window may have been queued again; the layout
      // just finished answers that too.
      pending_.erase(std::remove(pending_.begin(), pending_.end(), window), pending_.end());
    }
    // Nothing left: off the idle queue until the next request.
    if (node_) ViewRemoveIdleHandler(node_);
    node_ = nullptr;
  }

  BOOL OnIdle(LONG) override {
    RunAll();
    return FALSE;
  }

 private:
  static constexpr int kPriority = 5;
  std::vector<HWND> pending_;
  HWND layingOut_ = nullptr;
  ViewIdleNode node_ = nullptr;
};

FrameLayoutRequests& Requests() {
  static FrameLayoutRequests requests;
  return requests;
}

}  // namespace

void RequestFrameLayout(CFrameWnd* frame) {
  if (frame) Requests().Request(frame);
}

void RunPendingFrameLayouts() { Requests().RunAll(); }
