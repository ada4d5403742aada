// The page's background as the view keeps it: the BODY's colour and image,
// read again on each use so that an edit of the page's styles shows at once
// (the BODY's view cache keeps the reading cheap).
#include "engine/document/core/corvel_doc.h"
#include "engine/layout/styles/background_style.h"
#include "engine/layout/styles/page_style_resolver.h"
#include "engine/view/view/corvel_view.h"

namespace {
constexpr COLORREF kDefaultPageColour = RGB(255, 255, 255);
}  // namespace

const BackgroundInfo& CorvelView::PageBackground() {
  EnsureResolver();
  ResolveBackground(document_ ? document_->GetBodyRun() : nullptr, resolver_.get(), &pageBackground_);
  return pageBackground_;
}

bool CorvelView::HasBackgroundImageSettings() {
  const BackgroundInfo& background = PageBackground();
  return background.hasColor || background.image;
}

COLORREF CorvelView::GetBackgroundColor() {
  const BackgroundInfo& background = PageBackground();
  return background.hasColor ? background.color & 0xFFFFFF : kDefaultPageColour;
}

CorvelURLObject* CorvelView::GetBackgroundImage() { return PageBackground().image; }

bool CorvelView::GetBackgroundRepeatX() { return PageBackground().repeatX != 0; }

bool CorvelView::GetBackgroundRepeatY() { return PageBackground().repeatY != 0; }

void CorvelView::PaintBackground(CDC32* dc, const RECT& area) {
  dc->FillSolidRectLogical(area, GetBackgroundColor());
  ::PaintBackground(pageBackground_, dc, area, area);
}
