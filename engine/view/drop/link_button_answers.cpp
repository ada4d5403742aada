// What the view answers a link button of another window dragged over it:
// the address the button points at, and the scrolling near the view's
// edges while the button is held there.
#include "engine/document/core/corvel_doc.h"
#include "engine/layout/items/view_item.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"
#include "engine/view/drop/drop_services.h"
#include "engine/view/view/corvel_view.h"
#include "platform/win/windows/window_pos.h"
#include "shell/controls/buttons/link_target.h"

namespace {

// The step along one axis: the distance past the band's inner line, a
// backward step never taking the scroll position below 0; none when the
// document fits.
int AutoScrollStepAlong(int point, int low, int high, int band, int scroll, int total) {
  if (total <= high - low) return 0;
  if (point < low + band) return std::max(point - (low + band), -scroll);
  if (point > high - band) return point - (high - band);
  return 0;
}

}  // namespace

int CorvelView::OnLinkButtonGetUrlFromPoint(POINT screenPoint, CString& url) {
  if (CFrameWnd* frame = GetParentFrame()) {
    ::SetWindowPos(frame->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    frame->UpdateWindow();
  }
  CorvelDoc* doc = GetCorvelDocument();
  url = doc ? doc->GetDocumentURL() : CString();
  POINT client = screenPoint;
  ScreenToClient(&client);
  ViewItem* item = DropItemAtPoint(this, ClientToPage(client));
  if (item && item->IsType(kItemNamedAnchor)) {
    if (Run* anchor = item->GetSourceRun()) {
      const CString name = anchor->GetAttribute(ATTR_NAME, u"", false);
      if (!name.IsEmpty()) url += u"#" + name;
    }
  }
  return url.IsEmpty() ? 3 : 1;
}

SIZE CorvelView::GetAutoScrollStep(POINT point, int band) {
  RECT client{};
  GetClientRect(&client);
  const POINT scroll = GetScrollPosition();
  const SIZE total = GetTotalLogicalSize();
  return SIZE{AutoScrollStepAlong(point.x, scroll.x, scroll.x + client.right, band, scroll.x, total.cx),
              AutoScrollStepAlong(point.y, scroll.y, scroll.y + client.bottom, band, scroll.y, total.cy)};
}

SIZE CorvelView::AutoScrollBy(POINT point, int band) {
  const SIZE step = GetAutoScrollStep(point, band);
  if (step.cx == 0 && step.cy == 0) return SIZE{0, 0};
  const POINT before = GetScrollPosition();
  ScrollToPosition(POINT{before.x + step.cx, before.y + step.cy});
  UpdateWindow();
  const POINT after = GetScrollPosition();
  return SIZE{after.x - before.x, after.y - before.y};
}

namespace {

// The edge band in which a link button held over the view scrolls it.
constexpr int kLinkButtonScrollBand = 30;

}  // namespace

POINT CorvelView::LinkButtonPagePoint(const LinkButtonHitTest& record) {
  POINT client{record.x, record.y};
  ScreenToClient(&client);
  return ClientToPage(client);
}

LRESULT CorvelView::OnLinkButtonGetUrl(WPARAM, LPARAM lParam) {
  auto* request = reinterpret_cast<LinkButtonHitTest*>(lParam);
  if (!request) return 0;
  return OnLinkButtonGetUrlFromPoint(POINT{request->x, request->y}, request->url);
}

LRESULT CorvelView::OnLinkButtonCheckAutoScroll(WPARAM, LPARAM lParam) {
  const auto* record = reinterpret_cast<const LinkButtonHitTest*>(lParam);
  if (!record) return 0;
  const SIZE step = GetAutoScrollStep(LinkButtonPagePoint(*record), kLinkButtonScrollBand);
  return step.cx != 0 || step.cy != 0 ? 1 : 0;
}

LRESULT CorvelView::OnLinkButtonDoAutoScroll(WPARAM, LPARAM lParam) {
  auto* record = reinterpret_cast<LinkButtonHitTest*>(lParam);
  if (!record) return 0;
  const SIZE step = AutoScrollBy(LinkButtonPagePoint(*record), kLinkButtonScrollBand);
  if (record->source == m_hWnd) {
    record->offsetX -= step.cx;
    record->offsetY -= step.cy;
  }
  return 0;
}
