/*
 * Shows a fetched page for reading and turns clicks into navigation. The press point is kept until
 * the release, where the two together tell a click from a drag; a click on a link is passed to the
 * owner, which does the loading.
 */
#include "media/browser/browse_page_view.h"

#include "engine/document/commands/doc_commands.h"
#include "engine/view/commands/command_ids.h"
#include "engine/view/commands/frame/frame_command_ids.h"
#include "engine/view/view/paint/view_links.h"
#include "media/browser/tl_browser_view_ie_win.h"

IMPLEMENT_DYNCREATE(BrowsePageView, CZCorvelView)

CString BrowsePageView::LinkAt(POINT client, CString* target) { return LinkAtClientPoint(*this, client, target); }

bool BrowsePageView::TakesCommand(UINT id) {
  return id == kCopyCommand || id == kCommandSelectBodyContent || id == kFindCommand;
}

// FALSE reports the command as not handled here, so the base view's editing handlers are not
// consulted for it.
BOOL BrowsePageView::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) {
  return TakesCommand(id) ? CZCorvelView::OnCmdMsg(id, code, extra, info) : FALSE;
}

int BrowsePageView::OnCreate(LPCREATESTRUCT cs) {
  if (CZCorvelView::OnCreate(cs) == -1) return -1;
  SetHideAllVisualAids(true);
  return 0;
}

void BrowsePageView::OnLButtonDown(UINT flags, CPoint point) {
  pressedAt_ = point;
  CZCorvelView::OnLButtonDown(flags, point);
}

void BrowsePageView::OnLButtonUp(UINT flags, CPoint point) {
  CZCorvelView::OnLButtonUp(flags, point);
  // A drag selects text; only a click follows the link.
  const bool click = IsLinkClick(pressedAt_, point);
  pressedAt_ = CPoint(-1, -1);
  if (!click || !owner_) return;
  CString target;
  const CString link = LinkAt(point, &target);
  if (link.IsEmpty()) return;
  // Locking keeps the frame alive during the call. A view with no frame, or whose frame is already
  // gone, follows the link as the page itself would.
  if (std::shared_ptr<BrowsedFrame> frame = frame_.lock()) {
    owner_->FollowFrameLink(frame, link, target);
  } else {
    owner_->FollowLink(link, target);
  }
}

void BrowsePageView::OnSetFocus(CWnd* old) {
  CZCorvelView::OnSetFocus(old);
  if (owner_) owner_->NoteFocus();
}
