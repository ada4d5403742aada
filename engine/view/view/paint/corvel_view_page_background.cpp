// The page's background as the view keeps it: the BODY's colour and image,
// read again on each use so that an edit of the page's styles shows at once
// (the BODY's view cache keeps the reading cheap); and its painting under
// the tracing image or the page's own picture.
#include <algorithm>

#include "engine/document/core/corvel_doc.h"
#include "engine/layout/styles/background_style.h"
#include "engine/layout/styles/page_style_resolver.h"
#include "engine/model/documents/doc_type_info.h"
#include "engine/view/tracing/tracing_image.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/drawing/app_colors.h"
#include "foundation/drawing/dc32.h"
#include "platform/gdi/sys_colors.h"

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
  const COLORREF colour = GetBackgroundColor();
  const DocTypeInfo* doctype = document_ ? &document_->GetDocTypeInfo() : nullptr;
  // A page of the extension layout engine without a colour of its own looks
  // like the program around it.
  if (pageBackground_.hasColor || !doctype || doctype->kind != DOCTYPE_LAYOUT_ENGINE)
    dc->FillSolidRectLogical(area, colour);
  else
    dc->FillSolidRectLogical(area,
                             doctype->flavour == DOCTYPE_FLAVOUR_PI ? GetAppColor(0) : ::GetSysColor(COLOR_BTNFACE));
  if (tracingImageShown_ && tracingImage_) {
    tracingImage_->SetBackgroundColor(colour);
    tracingImage_->Draw(dc);
    return;
  }
  // The picture tiles from the page's corner, whatever part is repainted.
  const SIZE total = GetTotalLogicalSize();
  const RECT page{0, 0, std::max<LONG>(total.cx, area.right), std::max<LONG>(total.cy, area.bottom)};
  ::PaintBackground(pageBackground_, dc, page, area);
}
