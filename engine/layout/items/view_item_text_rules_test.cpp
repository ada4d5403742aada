// Where a text item ends at elements (status codes 4 and 5, outlined fonts,
// collapsible paragraphs), list-item edges and the focus rectangle.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/css/matching/style_test_page.h"
#include "engine/layout/lines/line_layout_test_support.h"
#include "engine/layout/lines/styled_text.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/locked_region_set.h"
#include "engine/model/runs/run_test_tree.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/window_input.h"

namespace {

// Each case lays one item alone in a 24 px line, room for three characters of the 8 px test font,
// and checks how the walk stopped. The cases go in pairs that differ in one property of the
// element met, so a pair shows what that property changes.
TEST(ViewItemTextRules, EndsAtElements) {
  struct Case {
    const char* name;
    int status;
    int right;  // the item's right edge
    int collapsible;
  };
  // The outlined font's end splits the word: "ab" takes 16 px and "cd" would reach 32. With the
  // plain font the walk joins "abcd" into one word of 32 px, which overruns the line; its right
  // edge is then 40, the word and one character width more. Both empty paragraphs shrink to a
  // right edge of 0.
  const Case cases[] = {
      {"text before a relatively positioned layer ends before it as an object", kLayoutBeforeObject, 24, 0},
      {"text before a DIV ends before a block", kLayoutBeforeBlock, 24, 0},
      {"an outlined font ends the word inside it", kLayoutWrapped, 24, 0},
      {"a plain font keeps the word whole", kLayoutNoFit, 40, 0},
      {"an empty collapsible paragraph ends as an object and collapses", kLayoutBeforeObject, 0, 1},
      {"an empty plain paragraph ends before a block and collapses", kLayoutFits, 0, 0},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    LinePage page;
    RunPos from = At(page.body, kOffsetInsideStart);
    RunPos end;
    int lineIndex = 1;
    switch (i) {
      case 0:
      case 1: {
        page.Text(page.body, u"ab");
        ::Run* block = page.Element(page.body, i == 0 ? TAG_PSEUDO_XLAYERDIVREL : TAG_DIV);
        page.Text(block, u"cd");
        end = At(block, kOffsetBefore);
        break;
      }
      case 2:
      case 3: {
        ::Run* font = page.Element(page.body, TAG_FONT);
        if (i == 2) font->SetAttribute(ATTR_OUTLINE, u"1", nullptr);
        page.Text(font, u"ab");
        page.Text(page.body, u"cd ef");
        from = At(font, kOffsetBefore);
        // With the outline the walk ends after the FONT element. Without it the walk goes on into
        // the text run just appended and stops at offset 2, after "cd" and before the blank.
        end = i == 2 ? At(font, kOffsetAfter) : At(page.body->GetLastChild(), 2);
        break;
      }
      default: {
        ::Run* p = page.Element(page.body, TAG_P);
        if (i == 4) p->internalAttrs.SetString(ATTR_PARA_COLLAPSIBLE, u"1");
        page.Text(page.body, u"after");
        from = At(p, kOffsetInsideStart);
        end = At(p, kOffsetAfter);
        lineIndex = 0;
        break;
      }
    }
    const LoneTextItem r = LayOutLoneTextItem(page, from, 24, lineIndex);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.end, end) << c.name;
    EXPECT_EQ(r.rect.right, c.right) << c.name;
    EXPECT_EQ(r.collapsible, c.collapsible) << c.name;
  }
}

// A list item shown inline: its text stands inside its margins, borders and
// paddings; one shown as a block leaves the item alone.
TEST(ViewItemTextRules, InlineListItemEdges) {
  struct Case {
    const char16_t* style;
    int left;
    int right;
    int status;
    int endOffset;  // in the text, -1 the list item's end
  };
  // In the first row the text starts at 12 + 4 = 16 and the right padding takes 6 of the 100 px,
  // leaving 94. In the second, 72 px less the 10 px border gives 62, so 42 px remain from 20 on:
  // "aaaa " takes 40, "bbbb" would end at 92 and wraps, and the item ends at offset 5.
  const Case cases[] = {
      {u"display: inline; margin-left: 12px; padding-left: 4px; padding-right: 6px", 16, 94, kLayoutLineEnd, -1},
      {u"display: inline; margin-left: 20px; border-right: solid 10px", 20, 62, kLayoutWrapped, 5},
      {u"display: block; margin-left: 12px", 0, 100, kLayoutLineEnd, -1},
  };
  // A right value of 62 also marks the wrapping row: it picks the longer text and the 72 px line.
  // That row's right edge is not compared below, as only rows with the line end status check it.
  for (const Case& c : cases) {
    StyleTestPage doc;
    ::Run* body = doc.Element(nullptr, TAG_BODY);
    ::Run* li = doc.Element(body, TAG_LI, {{ATTR_STYLE, c.style}});
    ::Run* text = doc.Text(li, c.right == 62 ? u"aaaa bbbb" : u"ab cd");
    PageStyleResolver resolver(&doc.Table(), TestFonts(), 0, 0xFFFFFF, 0xCC0000);
    TestFontDC dc;
    ViewBlockList list{POINT{0, 0}};
    const int width = c.right == 62 ? 72 : 100;
    ViewBlock block(&list, POINT{0, 0});
    BlockLayoutContext ctx;
    ctx.list = &list;
    ctx.block = &block;
    ctx.dc = &dc.dc;
    ctx.resolver = &resolver;
    ctx.startRun = body;
    ctx.endPos.Set(li, kOffsetInsideEnd);
    ctx.lineRect = {0, 0, width, 0};
    ctx.lineIndex = 1;
    ViewItemText item(&block, POINT{0, 0}, nullptr, -1);
    item.run = li;
    item.start = item.end = At(li, kOffsetInsideStart);
    item.SetRect(ctx.lineRect);
    item.Layout(&ctx);
    const char* name = reinterpret_cast<const char*>(c.style);
    EXPECT_EQ(item.rect.left, c.left) << name;
    EXPECT_EQ(ctx.status, c.status) << name;
    EXPECT_EQ(item.end, c.endOffset < 0 ? At(li, kOffsetInsideEnd) : At(text, c.endOffset)) << name;
    if (c.status == kLayoutLineEnd) {
      EXPECT_EQ(item.rect.right, c.right) << name;
    }
  }
}

// A link is exactly one A with an HREF, selected from its start to its end.
TEST(ViewItemTextRules, LinkIsOneWholeAnchorWithAnAddress) {
  LinePage page;
  ::Run* link = page.Element(page.body, TAG_A);
  link->SetAttribute(ATTR_HREF, u"x.html", nullptr);
  page.Text(link, u"go");
  ::Run* named = page.Element(page.body, TAG_A);
  named->SetAttribute(ATTR_NAME, u"here", nullptr);
  page.Text(named, u"here");
  page.Layout(200);
  auto* item = dynamic_cast<ViewItemText*>(page.Items().at(0));
  ASSERT_NE(item, nullptr);
  // The first row alone meets all the conditions. The others break one each: the range starts
  // inside the anchor, it ends at another element, or the anchor has a NAME and no HREF.
  struct Case {
    ::Run* start;
    int startOffset;
    ::Run* end;
    int endOffset;
    int link;
  } cases[] = {
      {link, kOffsetBefore, link, kOffsetAfter, 1},
      {link, kOffsetInsideStart, link, kOffsetAfter, 0},
      {link, kOffsetBefore, named, kOffsetAfter, 0},
      {named, kOffsetBefore, named, kOffsetAfter, 0},
  };
  for (const Case& c : cases) {
    RunRange range(RunPos{c.start, c.startOffset}, RunPos{c.end, c.endOffset}, 0);
    EXPECT_EQ(item->IsLink(&range), c.link) << (&c - cases);
  }
  EXPECT_EQ(item->IsLink(nullptr), 0);
}

// Locks the ranges that touch one run.
class LockedRun : public LockedRegionQueries {
 public:
  int ClipRangeToEditable(RunRange*, int, int, int, int) override { return 0; }
  bool ExtendRangeOverLockedObjects(RunRange*) override { return false; }
  bool CollectIntersecting(const RunRange& range, std::vector<Run*>*) const override {
    // A null locked means that nothing is locked, and testing it first keeps a range with a null
    // run from matching it. Only the range's ends are compared, so a range that merely spans the
    // run does not match.
    return locked && (range.start.run == locked || range.end.run == locked);
  }
  ::Run* locked = nullptr;
};

// Text picks the table's menu in a cell selection (first when asked), the
// form's near a FORM's border, else its own unless its run is locked.
TEST(ViewItemTextRules, ContextMenuByWhatTheMouseIsOver) {
  LinePage page;
  ::Run* form = page.Element(page.body, TAG_FORM);
  page.Text(form, u"field");
  page.Layout(200);
  auto* item = dynamic_cast<ViewItemText*>(page.Items().at(0));
  ASSERT_NE(item, nullptr);
  ASSERT_NE(item->box, nullptr);
  RECT r;
  item->GetAbsoluteRect(&r);
  const ViewItemBox* formBox = item->box->run == form ? item->box : nullptr;
  ASSERT_NE(formBox, nullptr) << "the FORM's box holds the text";
  LockedRun locks;
  // The table's menu needs a cell selection, an existing table menu and tableFirst together; the
  // rows that lack one of them fall back to another menu. The last row expects no menu at all, as
  // the item's run is locked.
  struct Case {
    bool cellSelection, tableMenu, nearForm, locked;
    int tableFirst;
    const char16_t* menu;
  } cases[] = {
      {false, true, false, false, 0, u"TLTextContext"},
      {true, true, false, false, 1, u"TLTableContext"},
      {true, false, false, false, 1, u"TLTextContext"},
      {true, true, false, false, 0, u"TLTextContext"},  // not both cell ends
      {false, true, true, false, 0, u"TLFormContext"},
      {false, true, false, true, 0, nullptr},
  };
  for (const Case& c : cases) {
    ContextMenuQuery query;
    query.cellSelection = c.cellSelection;
    query.menuExists = [&c](const char16_t* name) { return c.tableMenu && std::u16string(name) == u"TLTableContext"; };
    // The near point lies 1 px inside the left edge of the FORM's border rectangle, at the text's
    // top. The other lies 400 px below the text's middle, far enough away that the form's menu
    // does not come into play.
    query.point = c.nearForm ? POINT{formBox->AbsolutePos().x + formBox->GetBorderRect().left + 1, r.top}
                             : POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2 + 400};
    locks.locked = c.locked ? item->run : nullptr;
    query.locks = &locks;
    const char16_t* menu = item->ChooseTextContextMenu(query, c.tableFirst);
    if (!c.menu)
      EXPECT_EQ(menu, nullptr) << (&c - cases);
    else
      EXPECT_EQ(std::u16string(menu ? menu : u""), c.menu) << (&c - cases);
  }
  ContextMenuQuery away;
  away.point = POINT{r.right + 300, r.bottom + 300};
  EXPECT_EQ(std::u16string(item->GetContextMenu(away)), u"TLTextContext");
}

// The low bit of flags gives focusOutline1 and the next focusOutline2. Only 3, with both set, may
// draw the rectangle; 1 and 2 show that neither flag is enough alone.
TEST(ViewItemTextRules, FocusRectangleNeedsBothFlags) {
  for (int flags = 0; flags < 4; ++flags) {
    LinePage page;
    page.Text(page.body, u"focus");
    page.Layout(200);
    auto* item = dynamic_cast<ViewItemText*>(page.Items().at(0));
    ASSERT_NE(item, nullptr);
    item->focusOutline1 = flags & 1;
    item->focusOutline2 = (flags >> 1) & 1;
    RECT r;
    item->GetAbsoluteRect(&r);
    page.dc.log.clear();
    item->Draw(&page.dc.dc, &page.list, &page.resolver);
    // The rectangle starts 1 px above the item's top. The search below compares whole log entries,
    // so an entry must be exactly this text.
    const std::string expected = "DrawFocusRect " + std::to_string(r.left) + "," + std::to_string(r.top - 1);
    const bool drawn = std::find(page.dc.log.begin(), page.dc.log.end(), expected) != page.dc.log.end();
    EXPECT_EQ(drawn, flags == 3) << flags;
  }
}

}  // namespace

namespace {

// Ctrl+Left and Ctrl+Right step over words, punctuation and gaps; at the
// item's ends there is nothing to step to.
TEST(ViewItemTextRules, WordSteps) {
  struct Case {
    int key;
    int from;
    int to;  // -1: the item did not place the caret; -2: the item's end
  };
  // The string splits at 0 "ab", 3 "cd", 5 the comma, 7 "ef", 9 the two ideographs and 11 the
  // kana, and ends at 14. From 5 a step right passes the comma and the blank together and lands on
  // 7. From 4, inside "cd", a step left goes to the start of the same word, 3.
  const Case cases[] = {
      {kKeyRight, 0, 3},  {kKeyRight, 1, 3},  {kKeyRight, 3, 5},   {kKeyRight, 5, 7},
      {kKeyRight, 7, 9},  {kKeyRight, 9, 11}, {kKeyRight, 11, -2}, {kKeyRight, 14, -1},
      {kKeyLeft, 14, 11}, {kKeyLeft, 11, 9},  {kKeyLeft, 9, 7},    {kKeyLeft, 7, 5},
      {kKeyLeft, 5, 3},   {kKeyLeft, 4, 3},   {kKeyLeft, 3, 0},    {kKeyLeft, 0, -1},
  };
  LinePage page;
  // "ab cd, ef" then two ideographs and three kana.
  ::Run* text = page.Text(page.body, u"ab cd, ef\u4e00\u4e8c\u3042\u3044\u3046");
  page.Layout(400);
  ASSERT_EQ(page.Items().size(), 1u);
  ViewItem* item = page.Items()[0];
  auto* t = static_cast<ViewItemText*>(item);
  ViewItemCursor at;
  at.Set(&page.list, 0, 0);
  for (const Case& c : cases) {
    RunPos pos{text, c.from};
    const int cx = t->CaretXAt(&page.dc.dc, &page.resolver, pos);
    int goal = cx;
    RECT caret{};
    // MoveCaret takes pos as the place to leave and writes the new place into it, so pos and goal
    // are made afresh for each row. The 1 after the key asks for a step by word.
    const int placed = item->MoveCaret(&at, c.key, 1, cx, 0, &goal, &caret, &pos);
    const std::string name = std::to_string(c.key) + " from " + std::to_string(c.from);
    if (c.to == -1) {
      EXPECT_EQ(placed, 0) << name;
      continue;
    }
    ASSERT_EQ(placed, 1) << name;
    EXPECT_EQ(pos, c.to == -2 ? item->end : (RunPos{text, c.to})) << name;
    EXPECT_EQ(caret.left, t->CaretXAt(&page.dc.dc, &page.resolver, pos)) << name;
  }
}

}  // namespace

namespace {

// The page's styles with the composition underline kind.
class CompositionResolver : public PageStyleResolver {
 public:
  CompositionResolver() : PageStyleResolver(nullptr, TestFonts(), 0, 0xFFFFFF, 0xCC0000) {}
  // The base class's style is const, so it is copied into style_ and only the underline is
  // replaced. The pointer returned refers to that member: the next call overwrites what it points
  // to, and it is good only as long as the resolver lives.
  const ViewTextStyle* FindTextStyleAt(const RunPos& pos) override {
    const ViewTextStyle* page = PageStyleResolver::FindTextStyleAt(pos);
    if (!page) return nullptr;
    style_ = *page;
    style_.underline = underline;
    return &style_;
  }
  int underline = 2;

 private:
  ViewTextStyle style_;
};

class ComposingView : public RecordingView {
 public:
  bool ImeComposing() const override { return composing; }
  bool composing = false;
};

TEST(ViewItemTextRules, CompositionUnderline) {
  struct Case {
    int underline;
    bool composing;
    COLORREF below;  // under the text, halfway into the descent
  };
  const Case cases[] = {
      {2, false, RGB(0xB4, 0xB4, 0xB4)},
      {2, true, RGB(0, 0, 0)},
      {0, false, RGB(0xFF, 0xFF, 0xFF)},
  };
  for (const Case& c : cases) {
    LinePage page;
    page.Text(page.body, u"composing");
    page.Layout(200);
    ComposingView view;
    view.composing = c.composing;
    // page was made before view and so is destroyed after it. The list gets its own view back at
    // the end of the body, or it would hold a dangling pointer while page is torn down.
    page.list.view = &view;
    CompositionResolver resolver;
    resolver.underline = c.underline;
    ViewItem* item = page.Items().at(0);
    RECT r;
    item->GetAbsoluteRect(&r);
    PatBlt(page.dc.dc.m_hDC, 0, 0, 400, 400, WHITENESS);
    item->Draw(&page.dc.dc, &page.list, &resolver);
    // baseline counts up from the item's bottom. The integer division makes 3 / 2 one pixel, so y
    // is 1 px further down than the baseline.
    const int y = r.bottom - item->baseline + 3 / 2;  // the test font's descent is 3
    EXPECT_EQ(GetPixel(page.dc.dc.m_hDC, r.left + 20, y), c.below) << c.underline << c.composing;
    EXPECT_EQ(GetPixel(page.dc.dc.m_hDC, r.left + 9 * 8 + 2, y), RGB(0xFF, 0xFF, 0xFF)) << "only under the text";
    page.list.view = &page.view;
  }
}

// The composition kind draws its own line; its font stays plain, so no
// second underline in the text colour appears under it.
TEST(ViewItemTextRules, OnlyPlainUnderlineUnderlinesTheFont) {
  TestFontDC dc;
  for (int kind : {0, 1, 2}) {
    ViewTextStyle style;
    style.faceName = gdi::kTestFontFace;
    style.pointSize = 12;
    style.underline = kind;
    SelectStyle(&dc.dc, style);
    LOGFONTW lf{};
    // GetObjectW returns 0 on failure, which would leave lf zeroed and let kinds 0 and 2 pass for
    // the wrong reason.
    ASSERT_GT(GetObjectW(GetCurrentObject(dc.dc.m_hDC, OBJ_FONT), sizeof lf, &lf), 0);
    EXPECT_EQ(lf.lfUnderline != 0, kind == 1) << kind;
  }
}

}  // namespace

namespace {

TEST(ViewItemTextRules, CursorOverTextLinksAndSelection) {
  LinePage page;
  ::Run* plain = page.Text(page.body, u"plain ");
  ::Run* a = page.Element(page.body, TAG_A);
  a->SetAttribute(ATTR_HREF, u"x.html", nullptr);
  page.Text(a, u"link");
  page.Layout(400);
  auto* item = dynamic_cast<ViewItemText*>(page.Items().at(0));
  ASSERT_NE(item, nullptr);
  // At 8 px a character, offsets 1 to 4 span x 8 to 32, so x 20 is inside the selection and x 2
  // before it. "plain " ends at 48, which puts x 52 on the first letter of the link.
  RunRange selection;
  selection.start = RunPos{plain, 1};
  selection.end = RunPos{plain, 4};
  struct Case {
    int x;
    bool ctrl;
    bool selected;
    LPCWSTR cursor;
  };
  const Case cases[] = {
      {20, false, false, IDC_IBEAM},  // plain text
      {20, false, true, IDC_ARROW},   // inside the selection
      {2, false, true, IDC_IBEAM},    // before it
      {52, true, false, IDC_ARROW},   // a link with Ctrl
      {52, false, false, IDC_IBEAM},  // a link without
      {20, true, false, IDC_IBEAM},   // Ctrl over plain text
  };
  BYTE keys[256] = {};
  for (const Case& c : cases) {
    EXPECT_EQ(item->GetCursor(&page.dc.dc, &page.resolver, POINT{c.x, 4}, c.ctrl, c.selected ? &selection : nullptr),
              c.cursor)
        << c.x << c.ctrl << c.selected;
    // The item slot: Ctrl as it is held, the selection the view reports.
    keys[VK_CONTROL] = c.ctrl ? 0x80 : 0;
    // The call with just a point has no argument for Ctrl or the selection, so both are supplied
    // from outside: the high bit of the key state, which marks a key as down, and the view's
    // selection.
    SetKeyboardState(keys);
    page.view.selection = c.selected ? &selection : nullptr;
    ViewItem* slots = item;
    EXPECT_EQ(slots->GetCursor(POINT{c.x, 4}), c.cursor == IDC_ARROW ? kCursorArrow : kCursorIBeam)
        << c.x << c.ctrl << c.selected;
  }
  // The keyboard state outlives the test, so Ctrl is released again, and the view drops its
  // pointer to the local selection.
  keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);
  page.view.selection = nullptr;
  // A click through the slot: the caret the text's own hit test gives, with
  // its rectangle there.
  for (const int x : {2, 20, 52}) {
    ItemHit hit;
    ViewItem* slots = item;
    ASSERT_EQ(slots->HitTest(POINT{x, 4}, &hit), 1);
    const TextHit direct = item->HitTest(&page.dc.dc, &page.resolver, POINT{x, 4}, kHitClick, false);
    EXPECT_EQ(hit.start, direct.start) << x;
    EXPECT_EQ(hit.end, direct.end) << x;
    const int caretX = item->CaretXAt(&page.dc.dc, &page.resolver, direct.start);
    EXPECT_EQ(hit.startCaret.left, caretX) << x;
    EXPECT_EQ(hit.startCaret.bottom - hit.startCaret.top, item->rect.bottom - item->rect.top);
  }
}

}  // namespace

namespace {

// An empty first-line item of a list item that ends where the list item
// begins keeps its status (the marker stands there); other empty items
// before a block close up as fitting.
TEST(ViewItemTextRules, EmptyFirstLineItemBeforeAListItem) {
  // LI is BODY's first child, so an item that starts inside BODY meets it at once and gathers
  // nothing. Both rounds end before the LI with a right edge of 0; only the item's run differs,
  // and with it the status.
  for (const bool ownedByListItem : {true, false}) {
    LinePage page;
    ::Run* li = page.Element(page.body, TAG_LI);
    page.Text(li, u"item");
    page.Layout(200);
    ViewBlock block(&page.list, POINT{0, 0});
    BlockLayoutContext ctx;
    ctx.list = &page.list;
    ctx.block = &block;
    ctx.dc = &page.dc.dc;
    ctx.resolver = &page.resolver;
    ctx.startRun = page.body;
    ctx.endPos.Set(page.body, kOffsetAfter);
    ctx.lineRect = {0, 0, 200, 0};
    ctx.lineIndex = 0;
    ViewItemText item(&block, POINT{0, 0}, nullptr, -1);
    item.run = ownedByListItem ? li : page.body;
    item.start = item.end = At(page.body, kOffsetInsideStart);
    item.SetRect(ctx.lineRect);
    item.Layout(&ctx);
    EXPECT_EQ(item.end, At(li, kOffsetBefore)) << ownedByListItem;
    EXPECT_EQ(ctx.status, ownedByListItem ? kLayoutBeforeBlock : kLayoutFits) << ownedByListItem;
    EXPECT_EQ(item.rect.right, 0) << ownedByListItem;
  }
}

}  // namespace
