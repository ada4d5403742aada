// The caret of a list that offers no caret position of its own.
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/styles/view_style_resolver.h"

// Answers true at the first item that is not a caret-holding text item, so a list without items
// counts as empty.
bool ViewBlockList::HasVisibleContent() {
  ViewBlockIterator it(this, 0, 1);
  while (ViewItem* item = it.Next())
    if (!(item->type == kItemText && item->HoldsCaret())) return true;
  return false;
}

void ViewBlockList::GetEmptyCaretRect(RECT* r) {
  const RECT none{0, 0, 0, 0};
  const RECT m = resolver && start.run ? resolver->GetMargins(start.run, layoutWidth) : none;
  const POINT o = AbsolutePos();
  r->left = o.x + m.left;
  r->right = o.x + width - m.right;
  int top;
  if (HasVisibleContent()) {
    // With no block passed yet (cursor -1) the bottom margin comes off the height here and goes
    // back on below for a holder of display class 3: height 100 and margins 8 and 10 give 90, then
    // 108.
    top = cursor >= 0 ? o.y + static_cast<int>(Block(cursor)->bounds.bottom) : height + o.y - m.bottom;
    RunPos at = end;
    // Moved inside so that the container itself, not its parent, is taken as the holder.
    if (at.run && at.run->IsContainer() && at.offset == kOffsetAfter) at.offset = kOffsetInsideEnd;
    Run* holder = at.run && at.run->kind == RUN_EMPTY_TAG ? at.run : at.GetContainer();
    if (resolver && holder && resolver->GetDisplayClass(holder) == 3) {
      if (cursor == -1) {
        top += m.top + m.bottom;
      } else {
        ViewItemBox* holderBox = nullptr;
        if (rootBox_ && rootBox_->run == holder) holderBox = rootBox_.get();
        RECT hm = resolver->GetMargins(holder, holderBox ? holderBox->contentWidth : contentWidth);
        top += hm.top + hm.bottom;
      }
    }
  } else {
    top = o.y + m.top;
  }
  r->top = top;
  // The rectangle has no height: it gives only a position and the horizontal extent.
  r->bottom = top;
}
