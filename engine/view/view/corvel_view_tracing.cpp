// The view's tracing image follows the BODY's tracing attributes: made when
// the page names a picture, dropped when it names none, and placed and
// blended as the attributes say without writing them back.
#include "engine/document/core/corvel_doc.h"
#include "engine/layout/objects/page_location.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"
#include "engine/view/tracing/tracing_image.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/urls/url_escape.h"
#include "foundation/urls/url_links.h"

namespace {

// A decimal coordinate attribute; the fallback when it is empty or absent.
// Like atoi: leading blanks, a sign, the digits up to the first other
// character; 0 without digits.
int TracingCoordinate(const char16_t* text, LONG fallback) {
  if (!text || !*text) return fallback;
  while (*text == u' ' || *text == u'\t') ++text;
  const bool negative = *text == u'-';
  if (*text == u'-' || *text == u'+') ++text;
  long long value = 0;
  for (; *text >= u'0' && *text <= u'9' && value < 0x7fffffff; ++text) value = value * 10 + (*text - u'0');
  return static_cast<int>(negative ? -value : value);
}

// The attribute's path unescaped and resolved against the page and its
// site, as the picture store keys it.
CString TracingImageAddress(const char16_t* source, const PageLocation& page) {
  CString unescaped;
  UnescapeURL(CString(source), unescaped, nullptr, -1);
  const CString folder = page.documentURL.Left(page.documentURL.ReverseFind(u'/') + 1);
  CString resolved;
  if (MakeAbsoluteURL(folder.IsEmpty() ? nullptr : folder.GetString(),
                      page.siteRootURL.IsEmpty() ? nullptr : page.siteRootURL.GetString(), unescaped.GetString(),
                      resolved) == kResolved)
    return resolved;
  return unescaped;
}

}  // namespace

void CorvelView::RefreshTracingImage() {
  if (!ready_ || !document_) return;
  Run* body = document_->GetBodyRun();
  if (!body) return;
  const char16_t* source = body->GetAttribute(ATTR_TRACINGSRC, nullptr, false);
  if (!source || !*source) {
    if (tracingImage_) {
      tracingImage_.reset();
      InvalidateAll();
    }
    return;
  }
  if (!tracingImage_) tracingImage_ = std::make_unique<TracingImage>(this);
  // A picture that cannot be read leaves the object, so that a later
  // refresh can load it.
  tracingImage_->Load(TracingImageAddress(source, GetStyleResolver()->GetPageLocation()));
  tracingImage_->SetOpacity(TracingImage::OpacityOfAttribute(body->GetAttribute(ATTR_TRACINGOPACITY, nullptr, false)),
                            false);
  const POINT origin = GetPageOrigin();
  tracingImage_->SetPosition(POINT{TracingCoordinate(body->GetAttribute(ATTR_TRACINGX, nullptr, false), origin.x),
                                   TracingCoordinate(body->GetAttribute(ATTR_TRACINGY, nullptr, false), origin.y)},
                             false);
}

void CorvelView::SetTracingImageShown(bool on) {
  if (on == (tracingImageShown_ != 0)) return;
  tracingImageShown_ = on ? 1 : 0;
  if (tracingImage_) InvalidateAll();
}
