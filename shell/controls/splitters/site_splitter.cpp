/*
 * Answers the base splitter's questions on column order, shortening and bar movement from settings
 * read afresh on each call, and reports the first column's width after a layout.
 */
#include "shell/controls/splitters/site_splitter.h"

#include "platform/base/threads/msgqueue.h"
#include "platform/win/input/window_input.h"
#include "shell/controls/shared/pointer_state.h"

IMPLEMENT_DYNAMIC(CSiteSplitter, AdaptableSplitterWnd)

CSiteSplitter::CSiteSplitter(SiteSplitterSettings& settings, bool newLook)
    : AdaptableSplitterWnd(newLook), settings_(settings) {}

int CSiteSplitter::ColumnIndexMap(int column) const {
  // Guards the three-entry array below; in mode 1 with the local view on the left, layout column 0
  // shows pane column 2.
  if (column < 0 || column > 2) return column;
  return SiteColumnOrder(settings_.SiteBarMode() == 2, settings_.LocalViewOnLeft(),
                         settings_.PrimaryViewIsLocal())[static_cast<size_t>(column)];
}

bool CSiteSplitter::ShortensLastFitting(bool, int index) const {
  return index == 0 && SiteSplitterTracks(settings_.SiteBarMode());
}

bool CSiteSplitter::AllowsTracking() const { return SiteSplitterTracks(settings_.SiteBarMode()); }

void CSiteSplitter::OnLayoutDone() {
  const int mode = settings_.SiteBarMode();
  // The width is remembered only for modes 1 and 2, and element 0 needs a track to exist.
  if (!SiteSplitterTracks(mode) || ColumnTracks().empty()) return;
  settings_.RememberFilesColumnWidth(mode, ColumnTracks()[0].current);
}

void CSiteSplitter::OnLButtonDown(UINT nFlags, CPoint point) {
  if (IsTracking() || !AllowsTracking()) return;
  MSG waiting{};
  // PM_NOREMOVE leaves the waiting release queued, so it can still arrive after the base class
  // handles the press.
  if (!PrimaryMouseButtonHeld() && !::PeekMessage(&waiting, m_hWnd, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE)) return;
  AdaptableSplitterWnd::OnLButtonDown(nFlags, point);
}

BOOL CSiteSplitter::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  return CWnd::OnMouseWheel(nFlags, zDelta, pt);
}
