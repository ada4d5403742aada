/*
 * Connects the view with a tracked item's gesture and with the document's drop. The host forwards
 * to the view and keeps nothing but a reference, so it must not outlive that view.
 */
#include "engine/view/drop/view_drop_support.h"

#include "engine/document/commands/clipboard_formats.h"
#include "engine/view/commands/object_command_services.h"
#include "engine/view/view/corvel_view.h"
#include "platform/afx/ole_data_object.h"
#include "platform/win/input/window_input.h"

CorvelDoc* ViewDropEditHost::GetDocument() { return view_.GetCorvelDocument(); }

// The high bit means the key is down; the low bit is its toggle state and must be masked out.
bool ViewDropEditHost::IsKeyDown(int virtualKey) { return (::GetKeyState(virtualKey) & 0x8000) != 0; }

void ViewDropEditHost::InvalidateRect(const RECT& r, bool updateNow) {
  view_.InvalidateLogicalRect(r);
  if (updateNow) view_.UpdateWindow();
}

void ViewDropEditHost::ShowImageProperties(Run* image) {
  // Without a registered handler the request is dropped.
  if (const auto show = GetObjectCommandServices().imageProperties) show(view_, image);
}

void CopyDropData(const COleDataObject& data, DataObject& into) {
  for (UINT format : PasteFormats()) {
    if (!data.IsDataAvailable(static_cast<CLIPFORMAT>(format))) continue;
    if (HGLOBAL block = data.GetGlobalData(static_cast<CLIPFORMAT>(format))) into.SetData(format, block);
  }
}

void ScrollPageIntoView(CorvelView& view, POINT page) {
  RECT visible{};
  view.GetVisibleRect(&visible);
  POINT scroll = view.GetScrollPosition();
  if (page.x < visible.left) scroll.x -= visible.left - page.x;
  // The right edge is exclusive, hence the 1: with visible.right at 100, a point at 100 scrolls by
  // 1. The bottom works alike.
  if (page.x >= visible.right) scroll.x += page.x - visible.right + 1;
  if (page.y < visible.top) scroll.y -= visible.top - page.y;
  if (page.y >= visible.bottom) scroll.y += page.y - visible.bottom + 1;
  view.ScrollToPosition(scroll);
}
