// A page of styled elements laid out by the line layouter on the test
// font, for the tests of boxes and floats that need real CSS.
#pragma once

#include <memory>

#include "engine/css/matching/style_test_page.h"
#include "engine/layout/boxes/view_item_float_box.h"
#include "engine/layout/lines/line_layout_test_support.h"
#include "engine/layout/styles/view_cache_notify.h"

// A page of styled elements laid out by the line layouter on the test font
// (8 px a character).
struct CssPage {
  StyleTestPage doc;
  ::Run* body = doc.Element(nullptr, TAG_BODY);
  std::unique_ptr<PageStyleResolver> resolver;
  LineLayouter layouter;
  TestFontDC dc;
  RecordingView view;
  ViewBlockList list{POINT{0, 0}};

  // The element caches keep the float lists past the page's list; they go
  // while the view they report to is still there.
  ~CssPage() {
    InvalidateDocument(doc.Root());
    list.view = nullptr;
  }

  ::Run* Styled(::Run* parent, int tag, const char16_t* style, const char16_t* text) {
    ::Run* element = doc.Element(parent, tag, {{ATTR_STYLE, style}});
    if (text) doc.Text(element, text);
    return element;
  }
  void Layout(int width) {
    resolver = std::make_unique<PageStyleResolver>(&doc.Table(), TestFonts(), 0, 0xFFFFFF, 0xCC0000);
    LayoutParams p;
    p.width = width;
    p.viewHeight = 300;
    p.resolver = resolver.get();
    p.start.Set(body, kOffsetBefore);
    p.end.Set(body, kOffsetAfter);
    p.view = &view;
    list.SetBlockLayouter(&layouter);
    list.SetLayoutParams(p);
    list.LayoutAll(&dc.dc);
  }
  ViewItemFloatBox* Float(ViewBlockList* in = nullptr) {
    for (ViewBlock* b : (in ? in : &list)->blocks)
      for (ViewItem* i : b->items)
        if (i->type == kItemFloatBox) return static_cast<ViewItemFloatBox*>(i);
    return nullptr;
  }
  ViewItem* TextWith(const char16_t* word) {
    for (ViewBlock* b : list.blocks)
      for (ViewItem* i : b->items) {
        if (i->type != kItemText || !i->run || !i->run->IsText()) continue;
        CString text;
        i->run->GetText(text);
        if (text == word) return i;
      }
    return nullptr;
  }
};

struct LegacyBoxModel {
  explicit LegacyBoxModel(int on) : saved(ViewItem::DefaultLegacyBoxModel) { ViewItem::DefaultLegacyBoxModel = on; }
  ~LegacyBoxModel() { ViewItem::DefaultLegacyBoxModel = saved; }
  int saved;
};
