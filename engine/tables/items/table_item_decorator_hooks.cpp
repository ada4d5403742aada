// A table in the editing view hands its pointer, key, drag and rollover
// events to the view's one table decorator, with itself as the table.
#include <utility>

#include "engine/layout/lines/view_block_list.h"
#include "engine/tables/decorators/table_decoration_host.h"
#include "engine/tables/decorators/table_decorator.h"
#include "engine/tables/items/view_item_table.h"

namespace {

// The view's decorator and the view, both or neither.
struct DecoratorAndView {
  TableDecorator* decorator = nullptr;
  TableDecorationHost* view = nullptr;
  explicit operator bool() const { return decorator && view; }
};

// Looked up anew by each hook, so nothing here holds a decorator that the view might replace. A
// table without an owner list is turned away before its services are asked for, and a view without
// a decorator yields neither pointer.
DecoratorAndView Reach(const ViewItemTable& table) {
  if (!table.ownerList) return {};
  TableDecorationHost* view = table.Services();
  TableDecorator* decorator = view ? view->GetTableDecorator() : nullptr;
  return decorator ? DecoratorAndView{decorator, view} : DecoratorAndView{};
}

}  // namespace

TableDecorator* ViewItemTable::Decorator() const { return Reach(*this).decorator; }

// With no decorator the base item's cursor is used.
int ViewItemTable::GetCursor(const POINT& pt) {
  const DecoratorAndView d = Reach(*this);
  return d ? d.decorator->GetCursor(*this, pt, *d.view) : ViewItem::GetCursor(pt);
}

int ViewItemTable::BeginTrack(CDC32* dc, POINT* pt, ItemEditHost*) {
  const DecoratorAndView d = Reach(*this);
  // The decorator's answer becomes the drag state: after a refused press, EndTrack and CancelTrack
  // do nothing unless a Track call has started a drag.
  dragging_ = d && pt && d.decorator->BeginTrack(*this, dc, *pt, *d.view);
  return dragging_ ? 1 : 0;
}

// A cell drag the selection hands over starts with a move, not a press.
void ViewItemTable::Track(CDC32* dc, POINT* pt, ItemEditHost*) {
  const DecoratorAndView d = Reach(*this);
  if (!d || !pt) return;
  // Set here as well because no BeginTrack may have come before; without it EndTrack would ignore
  // the release.
  dragging_ = true;
  d.decorator->Track(*this, dc, *pt, *d.view);
}

// A drag already ended (Escape) is not ended a second time.
void ViewItemTable::EndTrack(CDC32* dc, POINT* pt, ItemEditHost*, int) {
  // The flag is cleared before the decorator is called, so a nested end or cancel finds no drag.
  // It is cleared even when there is no decorator or point to pass on.
  if (!std::exchange(dragging_, false)) return;
  if (const DecoratorAndView d = Reach(*this); d && pt) d.decorator->EndTrack(*this, dc, *pt, *d.view, false);
}

// Shares the flag with EndTrack, so whichever comes first finishes the drag and the other does
// nothing.
void ViewItemTable::CancelTrack(CDC32* dc, ItemEditHost*) {
  if (!std::exchange(dragging_, false)) return;
  if (const DecoratorAndView d = Reach(*this)) d.decorator->CancelTrack(*this, dc, *d.view);
}

bool ViewItemTable::IsGestureFinished(POINT) const { return !dragging_; }

int ViewItemTable::OnClick(POINT p, ViewBlockList* list) {
  const DecoratorAndView d = Reach(*this);
  return d ? d.decorator->OnClick(*this, p, *d.view, list) : 0;
}

int ViewItemTable::OnSetCursor(POINT p) {
  const DecoratorAndView d = Reach(*this);
  // A translated table reports no handle under the pointer, and OnMouseDown likewise takes no
  // press on it.
  return d && !IsTranslated() ? d.decorator->IsOverHandle(*this, p, true, *d.view) : 0;
}

int ViewItemTable::OnMouseDown(POINT p) {
  const DecoratorAndView d = Reach(*this);
  return d && !IsTranslated() ? d.decorator->OnMouseDown(*this, p, *d.view) : 0;
}

int ViewItemTable::OnTrackKey(CDC32* dc, POINT p, int key, bool pressed) {
  // The exchange stands last so that other keys, key releases and a missing decorator leave the
  // drag running. The final true marks an end by Escape, where EndTrack passes false; the release
  // that follows then finds the flag cleared.
  if (const DecoratorAndView d = Reach(*this); d && pressed && key == kKeyEscape && std::exchange(dragging_, false))
    d.decorator->EndTrack(*this, dc, p, *d.view, true);
  // The same answer for every key, whether or not a drag was ended.
  return 1;
}

int ViewItemTable::OnArrowKey(int key, int count, bool shifted) {
  const DecoratorAndView d = Reach(*this);
  return d ? d.decorator->OnArrowKey(*this, key, count, shifted, *d.view) : 0;
}

int ViewItemTable::OnDragOver(const RECT& visible, RECT& scrolled) {
  const DecoratorAndView d = Reach(*this);
  return d ? d.decorator->OnDragOver(*this, visible, scrolled, *d.view) : 0;
}

int ViewItemTable::HitTestEdge(POINT p) {
  const DecoratorAndView d = Reach(*this);
  return d ? d.decorator->HitTestRollover(p, *d.view, *this) : 0;
}

void ViewItemTable::ShowRollover(POINT p) {
  if (const DecoratorAndView d = Reach(*this)) d.decorator->OnRollover(p, *d.view, *this, 0);
}

// The point is not used: the decorator redraws its highlight for the table as a whole.
void ViewItemTable::HideRollover(POINT) {
  if (const DecoratorAndView d = Reach(*this)) d.decorator->RedrawHighlight(*d.view, *this);
}

void ViewItemTable::DrawHandles(CDC32* dc, const RECT* r) {
  if (const DecoratorAndView d = Reach(*this); d && r) d.decorator->DrawHandles(*this, dc, *r, *d.view);
}

// Draws nothing into the device context; it has the decorator invalidate the handles around the
// rectangle.
void ViewItemTable::DrawPlaceholder(CDC32*, const RECT* r) {
  if (const DecoratorAndView d = Reach(*this); d && r) d.decorator->InvalidateHandles(*this, *r, *d.view);
}

int ViewItemTable::MovedToAnotherCell(POINT from, POINT to) {
  const DecoratorAndView d = Reach(*this);
  return d ? d.decorator->MovedToAnotherCell(*this, from, to) : 0;
}

// Without a decorator the answer is 1, so the selection may be dragged, whereas MovedToAnotherCell
// then answers 0.
int ViewItemTable::ShouldDragSelection(POINT from, POINT to) {
  const DecoratorAndView d = Reach(*this);
  return d ? d.decorator->ShouldDragSelection(*this, from, to, *d.view) : 1;
}

// Without a decorator the widths stay as they are.
void ViewItemTable::ClearWidths() {
  if (const DecoratorAndView d = Reach(*this)) d.decorator->ClearWidths(*this, *d.view);
}
