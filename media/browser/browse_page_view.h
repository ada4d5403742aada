// BrowsePageView: the editing view showing a fetched page for reading only,
// inside the browse view, as a browser shows it: without the editor's visual
// aids. It takes no edits; a click that lands on a link hands the link's
// address to the browse view.
#pragma once

#include <memory>

#include "engine/view/view/corvel_view.h"

class TLBrowserViewIEWin;
struct BrowsedFrame;

class BrowsePageView : public CZCorvelView {
  DECLARE_DYNCREATE(BrowsePageView)

 public:
  bool BrowsesOnly() const override { return true; }
  void SetOwner(TLBrowserViewIEWin* owner) { owner_ = owner; }
  // The frame whose page the view shows; none for the page itself.
  void SetFrame(std::weak_ptr<BrowsedFrame> frame) { frame_ = std::move(frame); }
  // The HREF of the link under the client point; empty when none. The
  // link's TARGET goes to target when asked for.
  CString LinkAt(POINT client, CString* target = nullptr);
  // Copy, select all and find: the commands that leave the page as it is.
  static bool TakesCommand(UINT id);
  // Commands that would change the page never reach it.
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnSetFocus(CWnd* old) override;

 private:
  TLBrowserViewIEWin* owner_ = nullptr;
  std::weak_ptr<BrowsedFrame> frame_;
  CPoint pressedAt_{-1, -1};
};
