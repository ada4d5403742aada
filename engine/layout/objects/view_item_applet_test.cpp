/*
 * Drives applet items through a real document and the line layouter. Open writes a small page to a
 * scratch folder, loads it and lays it out at a width of 600; a test then picks the applet item
 * out of the block list and probes it with points or drags a handle through TestEditHost. Results
 * are read back from the item's fields, from the attributes in the document and from its undo
 * history. The last test needs no page and asks a bare item for its heights.
 */
#include "engine/layout/objects/view_item_applet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/layout/lines/line_layout_test_support.h"
#include "engine/layout/objects/layout_image_test_support.h"
#include "engine/model/history/edit_history.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"

namespace {

class TestEditHost : public ItemEditHost {
 public:
  explicit TestEditHost(CorvelDoc* d) : doc(d) {}
  CorvelDoc* GetDocument() override { return doc; }
  // Only Shift and Escape can be held; every other key reads as up.
  bool IsKeyDown(int key) override { return key == kKeyShift ? shift : key == kKeyEscape ? escape : false; }
  void InvalidateRect(const RECT&, bool) override {}
  CorvelDoc* doc;
  bool shift = false;
  bool escape = false;
};

// A page document from a real file, laid out by the line layouter.
class AppletPage : public ::testing::Test {
 protected:
  void Open(const std::string& body, int renderFlags = 0) {
    doc_ = std::make_unique<CorvelDoc>();
    ASSERT_TRUE(doc_->OnOpenDocument(scratch_.Write("page.html", "<html><body>" + body + "</body></html>")));
    layouter_.renderFlags = renderFlags;
    list_ = std::make_unique<ViewBlockList>(POINT{0, 0});
    LayoutParams p;
    p.width = 600;
    p.viewHeight = 400;
    p.resolver = &resolver_;
    p.start.Set(doc_->GetBodyRun(), kOffsetBefore);
    p.end.Set(doc_->GetBodyRun(), kOffsetAfter);
    p.view = &view_;
    list_->SetBlockLayouter(&layouter_);
    list_->SetLayoutParams(p);
    list_->LayoutAll(&dc_.dc);
  }
  ViewItemApplet* Applet() {
    // The item belongs to the current list_, so it has to be fetched again after each Open, which
    // replaces the list.
    for (ViewBlock* b : list_->blocks)
      for (ViewItem* i : b->items)
        if (i->type == kItemApplet) return static_cast<ViewItemApplet*>(i);
    return nullptr;
  }
  ::Run* Find(::Run* from, int tag) {
    // Depth-first: a child is tested before its own descendants, and from itself is not tested.
    for (::Run* c = from->GetFirstChild(); c; c = c->GetNextSibling()) {
      if (c->IsTagged() && c->tag == tag) return c;
      if (::Run* f = Find(c, tag)) return f;
    }
    return nullptr;
  }
  // Shows the handles, then drags the bottom-right corner by (dx, dy).
  void Drag(ViewItemApplet* applet, TestEditHost& host, int dx, int dy) {
    applet->Draw(&dc_.dc, list_.get(), &resolver_);  // a repaint starts the look over
    applet->HighlightAll(&dc_.dc, nullptr, 1);
    ASSERT_EQ(applet->handlesShown, 1);
    RECT b;
    applet->GetBoundsRect(&b);
    // Two pixels inside the corner, so that the press lands on the bottom-right handle.
    POINT p{b.right - 2, b.bottom - 2};
    ASSERT_EQ(applet->BeginTrack(&dc_.dc, &p, &host), 1);
    POINT to{p.x + dx, p.y + dy};
    applet->Track(&dc_.dc, &to, &host);
    applet->EndTrack(&dc_.dc, &to, &host, 1);
  }

  // Members are destroyed in reverse order: list_ goes first, while the document, resolver and
  // pictures that its items refer to still exist.
  DocumentTestServices services_;
  ScratchFolder scratch_{"applet_items"};
  TestPictureSource pictures_;
  PageStyleResolver resolver_{nullptr, TestFonts(), 0, 0xFFFFFF, 0xCC0000};
  LineLayouter layouter_;
  TestFontDC dc_;
  RecordingView view_;
  std::unique_ptr<CorvelDoc> doc_;
  std::unique_ptr<ViewBlockList> list_;
};

TEST_F(AppletPage, SizesAndSpacingAreClamped) {
  struct Case {
    const char* attrs;
    int flags;
    int width, height, vspace, hspace;
  };
  // The last two rows set renderFlags to 1, which lifts the size to at least that of the picture;
  // with no picture added yet, Layout's 50 x 50 applies. VSPACE=1000 is cut to 750 and HSPACE=-4
  // raised to 0.
  const Case cases[] = {
      {"WIDTH=40000 HEIGHT=30", 0, 32767, 30, 0, 0},
      {"WIDTH=40 HEIGHT=30 VSPACE=1000 HSPACE=-4", 0, 40, 30, 750, 0},
      {"", 1, 50, 50, 0, 0},
      {"WIDTH=10 HEIGHT=10", 1, 50, 50, 0, 0},
  };
  for (const Case& c : cases) {
    Open(std::string("<applet code=a.class ") + c.attrs + "></applet>", c.flags);
    ViewItemApplet* applet = Applet();
    ASSERT_NE(applet, nullptr) << c.attrs;
    EXPECT_EQ(applet->contentWidth, c.width) << c.attrs;
    EXPECT_EQ(applet->contentHeight, c.height) << c.attrs;
    EXPECT_EQ(applet->vspace, c.vspace) << c.attrs;
    EXPECT_EQ(applet->hspace, c.hspace) << c.attrs;
    EXPECT_EQ(applet->rect.bottom - applet->rect.top, 2 * c.vspace + c.height) << c.attrs;
    EXPECT_EQ(applet->end, (RunPos{applet->run, kOffsetAfter}));
  }
  // Once the picture exists, its 24 x 20 replaces the 50 x 50 used without one.
  pictures_.AddResource(6102, SIZE{24, 20});
  Open("<applet code=a.class></applet>", 1);
  ASSERT_NE(Applet(), nullptr);
  EXPECT_EQ(Applet()->contentWidth, 24) << "as large as its picture";
  EXPECT_EQ(Applet()->contentHeight, 20);
}

TEST_F(AppletPage, ResizeRecordsOneEditForTheAppletAndItsImage) {
  Open("<applet code=a.class width=100 height=60><img src=x.gif width=100 height=60></applet>");
  ViewItemApplet* applet = Applet();
  ASSERT_NE(applet, nullptr);
  TestEditHost host(doc_.get());
  const int before = doc_->GetHistory().UndoCount();
  // The drag adds 20 to each side: 100 x 60 becomes 120 x 80, on the APPLET and on the IMG inside
  // it.
  Drag(applet, host, 20, 20);
  EXPECT_EQ(doc_->GetHistory().UndoCount(), before + 1) << "one step";
  const EditDescriptor* step = doc_->GetHistory().GetNewestStepDescriptor();
  ASSERT_NE(step, nullptr);
  // The opcode for width and height changed together, so the script below has two arguments, width
  // first.
  EXPECT_EQ(step->GetOpcode(), 182);
  EXPECT_EQ(pl::ToUtf8(step->GetScriptText().View()), "tl.getDocumentDOM().resizeSelection('120', '80');");
  ::Run* appletRun = Find(doc_->GetBodyRun(), TAG_APPLET);
  ::Run* img = Find(appletRun, TAG_IMG);
  EXPECT_EQ(CString(appletRun->GetAttribute(ATTR_WIDTH, u"", false)), CString(u"120"));
  EXPECT_EQ(CString(appletRun->GetAttribute(ATTR_HEIGHT, u"", false)), CString(u"80"));
  EXPECT_EQ(CString(img->GetAttribute(ATTR_WIDTH, u"", false)), CString(u"120"));
  EXPECT_EQ(CString(img->GetAttribute(ATTR_HEIGHT, u"", false)), CString(u"80"));
}

TEST_F(AppletPage, SmallDragsEscapeAndSideHandles) {
  Open("<applet code=a.class width=100 height=60></applet>");
  ViewItemApplet* applet = Applet();
  ASSERT_NE(applet, nullptr);
  TestEditHost host(doc_.get());
  const int before = doc_->GetHistory().UndoCount();
  Drag(applet, host, 4, 4);
  EXPECT_EQ(doc_->GetHistory().UndoCount(), before) << "a 4-pixel drag records nothing";
  EXPECT_EQ(applet->moved, 0);
  // Escape is down from the press to the release, so even a drag of 30 pixels leaves the history
  // alone.
  host.escape = true;
  Drag(applet, host, 30, 30);
  EXPECT_EQ(doc_->GetHistory().UndoCount(), before) << "ESCAPE held";
  host.escape = false;
  // The bottom-middle handle changes only the height.
  RECT b;
  applet->GetBoundsRect(&b);
  POINT p{(b.left + b.right) / 2, b.bottom - 2};
  ASSERT_EQ(applet->BeginTrack(&dc_.dc, &p, &host), 1);
  // This handle ignores the 40 pixels sideways: the width stays 100 and the height goes from 60 to
  // 90.
  POINT to{p.x + 40, p.y + 30};
  applet->Track(&dc_.dc, &to, &host);
  applet->EndTrack(&dc_.dc, &to, &host, 1);
  EXPECT_EQ(doc_->GetHistory().GetNewestStepDescriptor()->GetOpcode(), 214);
  ::Run* appletRun = Find(doc_->GetBodyRun(), TAG_APPLET);
  EXPECT_EQ(CString(appletRun->GetAttribute(ATTR_WIDTH, u"", false)), CString(u"100"));
  EXPECT_EQ(CString(appletRun->GetAttribute(ATTR_HEIGHT, u"", false)), CString(u"90"));
}

TEST_F(AppletPage, TrackedCornerKeepsItsMinimum) {
  Open("<applet code=a.class width=100 height=60></applet>");
  ViewItemApplet* applet = Applet();
  ASSERT_NE(applet, nullptr);
  TestEditHost host(doc_.get());
  applet->HighlightAll(&dc_.dc, nullptr, 1);
  RECT b;
  applet->GetBoundsRect(&b);
  POINT p{b.right - 2, b.bottom - 2};
  ASSERT_EQ(applet->BeginTrack(&dc_.dc, &p, &host), 1);
  // This point lies beyond the top-left corner and would turn the rectangle inside out; tracking
  // stops 8 pixels right of and below that corner instead.
  POINT far{b.left - 50, b.top - 50};
  applet->Track(&dc_.dc, &far, &host);
  EXPECT_EQ(applet->trackRight, b.left + 8);
  EXPECT_EQ(applet->trackBottom, b.top + 8);
  applet->CancelTrack(&dc_.dc, &host);
}

// A click within the edge margin (HSPACE, or 5 without one) places the caret
// beside the applet, elsewhere it selects the applet; the cursor agrees.
TEST_F(AppletPage, EdgesPlaceTheCaretAndTheMiddleSelects) {
  // The applet is 100 wide. Without HSPACE the margins end at 5 and 95, so 3 and 97 give carets;
  // with HSPACE=10 they end at 10 and 90, so 8 and 92 give carets while 12 selects.
  struct Case {
    const char* attrs;
    int dx;  // from the content's left edge
    int offset;
    int object;
  } cases[] = {
      {"", 3, kOffsetBefore, 0},          {"", 50, kOffsetBefore, 1},          {"", 97, kOffsetAfter, 0},
      {"HSPACE=10", 8, kOffsetBefore, 0}, {"HSPACE=10", 12, kOffsetBefore, 1}, {"HSPACE=10", 92, kOffsetAfter, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.attrs) + " at " + std::to_string(c.dx));
    Open(std::string("<p>a <applet code=a.class width=100 height=40 ") + c.attrs + "></applet> b</p>");
    ViewItemApplet* applet = Applet();
    ASSERT_NE(applet, nullptr);
    RECT b;
    applet->GetBoundsRect(&b);
    const POINT at{b.left + c.dx, b.top + 5};
    ItemHit hit;
    ASSERT_EQ(applet->HitTest(at, &hit), 1);
    EXPECT_EQ(hit.start, (RunPos{applet->run, c.offset}));
    // A caret has both ends on one position; a selection runs from before the applet to after it.
    EXPECT_EQ(hit.end, (RunPos{applet->run, c.object ? kOffsetAfter : c.offset}));
    EXPECT_EQ(hit.object, c.object);
    EXPECT_EQ(hit.startCaret.left, c.offset == kOffsetAfter ? b.right : b.left);
    EXPECT_EQ(hit.endCaret.left, c.offset == kOffsetAfter || c.object ? b.right : b.left);
    EXPECT_EQ(applet->GetContentCursor(at), c.object ? kCursorArrow : kCursorIBeam);
  }
}

TEST(ReplacedContent, BaselineAlignmentReportsItsHeightAbove) {
  ViewItemApplet item(nullptr, POINT{0, 0}, nullptr, -1);
  item.SetRect(RECT{0, 0, 30, 40});
  struct Case {
    int valign, above, below;
  };
  // The line has 12 above and 4 below, the item is 40 high. Value 3 puts all 40 above and keeps
  // the 4 below; 6 halves the height; 4 keeps 12 above, leaving 28 below; 2 keeps 4 below, leaving
  // 36 above; 1 centres on the middle of the line, 4 above the baseline: 20 + 4 and 20 - 4.
  for (const Case& c : {Case{3, 40, 4}, Case{6, 20, 20}, Case{4, 12, 28}, Case{2, 36, 4}, Case{1, 24, 16}}) {
    item.valign = c.valign;
    // Set anew for each case, because the call writes its results into these two.
    int above = 12, below = 4;
    item.GetAscentDescent(12, 4, &above, &below);
    EXPECT_EQ(above, c.above) << c.valign;
    EXPECT_EQ(below, c.below) << c.valign;
  }
}

}  // namespace
