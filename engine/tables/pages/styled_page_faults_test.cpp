// Small pages built after what the sample site's style sheets ask, laid out
// at 800 pixels: where their words land, against what the styles give.
#include <gtest/gtest.h>

#include <string>

#include "engine/layout/boxes/view_item_box.h"
#include "engine/layout/paint/page_paint_test_support.h"
#include "engine/tables/items/view_item_table.h"

namespace {

constexpr int kPageWidth = 800;

// The element whose ID is id, searched depth first below run.
::Run* FindById(::Run* run, const std::u16string& id) {
  for (::Run* child = run->GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->IsTagged()) {
      const char16_t* value = child->GetAttribute(ATTR_ID, nullptr, false);
      if (value && id == value) return child;
    }
    if (child->IsContainer())
      if (::Run* found = FindById(child, id)) return found;
  }
  return nullptr;
}

// The border rectangle of the element with the id, in view coordinates (in
// the nested list of a float that holds it); a rectangle far off the page
// when it shows nothing.
RECT BorderRect(SitePagePaint& page, const std::u16string& id) {
  RECT padding{};
  RECT border{-1000, -1000, -1000, -1000};
  ::Run* run = FindById(page.doc.Root(), id);
  ViewBlockList* list = run ? page.list->FindListForRun(run) : nullptr;
  if (!list) list = page.list.get();
  if (!run || !list->GetRunBounds(run, &padding, &border)) return RECT{-1000, -1000, -1000, -1000};
  return border;
}

struct WordPlace {
  const char16_t* word;  // the element's ID
  int left;              // -1: not checked
  int top;
};

struct FaultCase {
  const char* name;
  bool standards;
  const char16_t* markup;
  WordPlace places[7];
};

TEST(StyledPageFaults, WordsLandWhereTheStylesPutThem) {
  const FaultCase cases[] = {
      // A menu bar made of a list whose items are displayed inline: one line,
      // no markers, each item after the one before.
      {"inline list items",
       true,
       u"<html><head><style>body{margin:0} ul{list-style:none;margin:0;padding:0} li{display:inline}"
       u"</style></head><body><ul><li id=a>One</li><li id=b>Two</li><li id=c>Three</li></ul><ul>\n  <li id=d><a "
       u"href=x>Four</a></li>\n  <li id=e><a href=y>Five</a></li>\n</ul></body></html>",
       {{u"a", 0, 0}, {u"b", -1, 0}, {u"c", -1, 0}, {u"d", 0, 16}, {u"e", -1, 16}}},
      {"menu bar",
       true,
       u"<html><head><style>body{margin:0;font:13px/1.45 Verdana, sans-serif} #nav{list-style:none;margin:0;"
       u"padding:4px 10px;background:#c82828;border-bottom:3px solid #7a3e1c} #nav li{display:inline;margin:0 6px 0 0}"
       u" #nav a{color:#fff;text-decoration:none;font-weight:bold;padding:2px 6px}</style></head><body>"
       u"<ul id=nav>\n  <li class=current id=a><a href=x>Home</a></li>\n  <li id=b><a href=y>About us</a></li>\n"
       u"  <li id=c><a href=z>News</a></li>\n</ul></body></html>",
       {{u"a", 10, 4}, {u"b", -1, 4}, {u"c", -1, 4}, {nullptr, 0, 0}}},
      // Lines 13px/1.45 apart: 19 pixels; list items one line each, the list
      // parted from its neighbours by its default margins, 1em (13), alone.
      {"line height and list spacing",
       true,
       u"<html><head><style>body{margin:0;font:13px/1.45 Verdana, sans-serif} p{margin:0 0 10px}</style></head>"
       u"<body><p id=a>One<br>Two</p><ul id=b><li id=c>Three</li><li id=d>Four</li></ul><p id=e>Five</p></body></html>",
       {{u"a", 0, 0}, {u"b", 42, 51}, {u"d", 42, 70}, {u"e", 0, 102}, {nullptr, 0, 0}}},
      // The contact form's field set: its legend in the top border, 13 in
      // (border 1, padding 12), the first label 8 below the legend (the
      // padding) and 6 more for its own margin, and the paragraph after the
      // field set (its bottom border at 33 + 19 + 2 + 8) its own margin of 13
      // below it, the field set's 10 collapsing with that; a browser: 0,
      // 32.8, 75.7.
      {"field set and legend",
       true,
       u"<html><head><style>body{margin:0;font:13px/1.45 Verdana, sans-serif} form fieldset{border:1px solid "
       u"#d8c8a8;padding:8px 12px;margin:0 0 10px} form legend{color:#7a3e1c;font-weight:bold} form label{display:"
       u"block;margin:6px 0 2px}</style></head><body><form><fieldset id=f><legend id=l>About you</legend><label "
       u"id=n>Name</label></fieldset><p id=a>After</p></form></body></html>",
       {{u"f", 0, 0}, {u"l", 13, 0}, {u"n", 13, 33}, {u"a", 0, 76}, {nullptr, 0, 0}}},
      // A left padding the style gives a list stands in place of its indent.
      {"list padding from the style",
       true,
       u"<html><head><style>body{margin:0;font:13px/1.45 Verdana, sans-serif} p{margin:0}</style></head><body>"
       u"<p>One</p><ul style='padding-left:18px'><li id=a>Two</li></ul></body></html>",
       {{u"a", 18, 32}, {nullptr, 0, 0}}},
      // Two columns by a negative margin: the side column floats back over the
      // left of the full-width main one, which stays on the page.
      {"negative-margin column",
       true,
       u"<html><head><style>body{margin:0} div{margin:0}</style></head><body>"
       u"<div id=w style='float:left;width:100%'><div id=m style='margin-left:200px'>Main</div></div>"
       u"<div style='float:left;width:200px;margin-left:-100%'><p id=s style='margin:0'>Side</p></div></body></html>",
       {{u"m", 200, 0}, {u"s", 0, 0}, {nullptr, 0, 0}}},
      // Paragraphs holding a picture alone: the BODY's margin meets the
      // first paragraph's (16), and each line ends the strut's descent (3)
      // below the pictures' baseline: 16 + 48 + 3 + 16 and 83 + 150 + 3 + 16.
      {"picture-only paragraphs",
       true,
       u"<html><head><style>body{margin:8px} p{margin:16px 0}</style></head><body><p><img id=a src=a.gif width=160 "
       u"height=48></p><p><img id=b src=b.gif width=200 height=150></p><p id=c>Text</p></body></html>",
       {{u"a", 8, 16}, {u"b", 8, 83}, {u"c", 8, 252}, {nullptr, 0, 0}}},
      // A paragraph holding only a picture aligned right takes no height:
      // the next paragraph's words stand beside the picture.
      {"paragraph of a floated picture alone",
       true,
       u"<html><head><style>body{margin:0;font:13px/1.45 Verdana, sans-serif} p{margin:0}</style></head><body>"
       u"<p><img align=right width=100 height=80 src=x.gif></p><p id=a>Beside</p></body></html>",
       {{u"a", 0, 0}, {nullptr, 0, 0}}},
      // A heading stands 0.67em of its own size (30 px: 20) from its
      // neighbours, more than the paragraph's 1em (13).
      {"heading gaps",
       true,
       u"<html><head><style>body{margin:0;font:13px/1.45 Verdana, sans-serif} h1{font-size:30px;line-height:40px}"
       u"</style></head><body><h1 id=a>Head</h1><p id=b>One</p><p id=c>Two</p></body></html>",
       {{u"a", 0, 20}, {u"b", 0, 80}, {u"c", 0, 112}, {nullptr, 0, 0}}},
      // A definition list: 1em (13) before its first term and after it.
      {"definition list",
       true,
       u"<html><head><style>body{margin:0;font:13px/1.45 Verdana, sans-serif} p{margin:0}</style></head>"
       u"<body><p id=a>One</p><dl><dt id=b>Two</dt><dd id=c>Three</dd></dl><p id=d>Four</p></body></html>",
       {{u"a", 0, 0}, {u"b", 0, 32}, {u"c", 42, 51}, {u"d", 0, 83}}},
      // A paragraph inside a list item starts on the marker's line; no
      // indent, as its style sets its margin to 0.
      {"paragraph in a list item",
       true,
       u"<html><head><style>body{margin:0;font:13px/1.45 Verdana, sans-serif} p{margin:0} ul{margin:0}</style></head>"
       u"<body><ul><li><p id=a>One</p></li><li><p id=b>Two</p></li></ul></body></html>",
       {{u"a", 0, 0}, {u"b", 0, 19}, {nullptr, 0, 0}}},
      // Margins meet through wrapper DIVs that have no border or padding:
      // a first child's top margin collapses with its parents' to the
      // largest, a last child's bottom margin with theirs and the next
      // block's top margin.
      {"margins through wrappers",
       true,
       u"<html><head><style>body{margin:0;font:13px/1.45 Verdana, sans-serif} p{margin:20px 0} div{margin:10px 0}"
       u"</style></head><body><p id=a>One</p><div id=w><div><p id=b>Two</p></div></div><p id=c>Three</p>"
       u"</body></html>",
       {{u"a", 0, 20}, {u"w", 0, 59}, {u"b", 0, 59}, {u"c", 0, 98}, {nullptr, 0, 0}}},
      // A block of a declared width too wide for the room beside a float
      // goes below it; one without a width stays beside.
      {"declared width beside a float",
       true,
       u"<html><head><style>body{margin:0;font:13px/1.45 Verdana, sans-serif}</style></head><body>"
       u"<div style='width:400px'><img align=left width=300 height=50 hspace=0 src=x.gif><div id=a "
       u"style='width:200px'>One</div><div id=b>Two</div></div></body></html>",
       {{u"a", 0, 51}, {u"b", 0, 70}, {nullptr, 0, 0}}},
      // The BODY's margins from the style sheet, and without one the page's
      // default margins (10 at the sides, 15 above).
      {"body margin from the style sheet",
       true,
       u"<html><head><style>body{margin:8px} p{margin:0}</style></head><body><p id=a>One</p></body></html>",
       {{u"a", 8, 8}, {nullptr, 0, 0}}},
      {"default body margin",
       false,
       u"<html><head><style>p{margin:0}</style></head><body><p id=a>One</p></body></html>",
       {{u"a", 10, 15}, {nullptr, 0, 0}}},
  };
  RegisterTableItemClass();
  for (const FaultCase& c : cases) {
    SitePagePaint page;
    ASSERT_TRUE(page.LoadMarkup(c.markup, c.standards)) << c.name;
    page.Layout(kPageWidth);
    int previousRight = -1;
    for (const WordPlace& place : c.places) {
      if (!place.word) break;
      const RECT r = BorderRect(page, place.word);
      const std::string what = std::string(c.name) + ": " + pl::ToUtf8(place.word);
      if (place.left >= 0) {
        EXPECT_EQ(r.left, place.left) << what;
      } else {
        EXPECT_GE(r.left, previousRight) << what;
      }
      EXPECT_EQ(r.top, place.top) << what;
      EXPECT_GT(r.right, r.left) << what;
      previousRight = r.right;
    }
  }
}

// Lines beside a float inside a column that stands in from the page's
// edge end where the float begins.
TEST(StyledPageFaults, LinesInAnIndentedColumnStopAtItsFloat) {
  RegisterTableItemClass();
  SitePagePaint page;
  ASSERT_TRUE(page.LoadMarkup(
      u"<html><head><style>body{margin:0;font:13px/1.45 Verdana, sans-serif} p{margin:0}</style></head><body>"
      u"<div style='margin-left:40px'><div style='float:left;width:300px'><p id=p><img id=i align=right width=100 "
      u"height=80 "
      u"src=x.gif>Every morning from five o'clock our ovens are busy with sourdough, rye and seeded loaves, "
      u"croissants and Danish pastries.</p></div></div></body></html>",
      true));
  page.Layout(kPageWidth);
  const RECT image = BorderRect(page, u"i");
  ViewBlockList* list = page.list->FindListForRun(FindById(page.doc.Root(), u"p"));
  ASSERT_NE(list, nullptr);
  int beside = 0;
  for (ViewBlock* block : list->blocks) {
    for (ViewItem* item : block->items) {
      RECT r;
      item->GetAbsoluteRect(&r);
      if (item->type != kItemText || r.bottom <= image.top || r.top >= image.bottom) continue;
      EXPECT_GE(r.left, 40);
      EXPECT_LE(r.right, image.left);
      if (r.right > r.left) ++beside;
    }
  }
  EXPECT_GE(beside, 3);
}

// A cell's CSS borders and padding make its box, and its text stands in
// from the slot by them once; the table without BORDER keeps its 1-pixel
// frame.
TEST(StyledPageFaults, TableCellsTakeTheirBordersAndPaddingOnce) {
  RegisterTableItemClass();
  SitePagePaint page;
  ASSERT_TRUE(
      page.LoadMarkup(u"<html><head><style>body{margin:0;font:13px/1.45 Verdana, sans-serif} td{border:1px "
                      u"solid #d8c8a8;padding:3px 6px}</style></head><body><table cellspacing=0><tr><td>One</td>"
                      u"<td>Two</td></tr></table></body></html>",
                      true));
  page.Layout(kPageWidth);
  ViewItemTable* table = nullptr;
  for (ViewBlock* block : page.list->blocks)
    for (ViewItem* item : block->items)
      if (item->type == kItemTable) table = static_cast<ViewItemTable*>(item);
  ASSERT_NE(table, nullptr);
  RECT tableRect;
  table->GetAbsoluteRect(&tableRect);
  int previousRight = tableRect.left + 1;
  for (int column = 0; column < 2; ++column) {
    ViewItemTableCell* cell = table->GetCell(0, column);
    ASSERT_NE(cell, nullptr);
    const ViewItemBox* box = cell->List()->RootBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->padding.left, 6) << column;
    EXPECT_EQ(box->padding.top, 3) << column;
    EXPECT_EQ(box->padding.right, 6) << column;
    EXPECT_EQ(box->borders.left, 1) << column;
    EXPECT_EQ(box->borders.bottom, 1) << column;
    EXPECT_EQ(cell->insets.left, 7) << column;
    EXPECT_EQ(cell->insets.top, 4) << column;
    ASSERT_FALSE(cell->List()->blocks.empty());
    ASSERT_FALSE(cell->List()->blocks[0]->items.empty());
    RECT text;
    cell->List()->blocks[0]->items[0]->GetAbsoluteRect(&text);
    // The slot starts where the one before ended; the text 1 + 6 in.
    EXPECT_EQ(text.left, previousRight + 7) << column;
    EXPECT_EQ(text.top, tableRect.top + 1 + 1 + 3) << column;
    previousRight += table->columns.At(column).width;
  }
}

// Table headers of Japanese text keep their words on one line when the
// page has room: a column is as wide as its widest unbroken header.
TEST(StyledPageFaults, JapaneseHeadersStayOnOneLine) {
  RegisterTableItemClass();
  SitePagePaint page;
  ASSERT_TRUE(page.LoadMarkup(
      u"<html><head><style>body{margin:0;font:13px/1.45 Verdana, sans-serif} th{padding:2px 4px}</style></head>"
      u"<body><table><tr><th>\u66DC\u65E5</th><th>\u6642\u9593</th></tr><tr><td>\u6708\uFF5E\u91D1</td>"
      u"<td>7:00\uFF5E18:00</td></tr></table></body></html>",
      true));
  page.Layout(kPageWidth);
  ViewItemTable* table = nullptr;
  for (ViewBlock* block : page.list->blocks)
    for (ViewItem* item : block->items)
      if (item->type == kItemTable) table = static_cast<ViewItemTable*>(item);
  ASSERT_NE(table, nullptr);
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 2; ++column) {
      ViewItemTableCell* cell = table->GetCell(row, column);
      ASSERT_NE(cell, nullptr);
      for (ViewBlock* block : cell->List()->blocks)
        for (ViewItem* item : block->items) EXPECT_EQ(item->line, 0) << row << ", " << column;
    }
  }
}

// A font list whose first face the machine lacks falls back to the next,
// generic families standing for their faces.
TEST(StyledPageFaults, FontListsFallBackToAnInstalledFace) {
  SitePagePaint page;
  ASSERT_TRUE(
      page.LoadMarkup(u"<html><head><style>#a{font-family:NoSuchFace, monospace} #b{font-family:NoSuchFace, "
                      u"Verdana, serif}</style></head><body><p id=a>One</p><p id=b>Two</p></body></html>",
                      true));
  page.Layout(kPageWidth);
  for (const auto& [id, face] : {std::pair{u"a", u"Courier New"}, std::pair{u"b", u"Verdana"}}) {
    RunPos at;
    at.Set(FindById(page.doc.Root(), id), kOffsetInsideStart);
    ViewTextStyle style;
    ASSERT_TRUE(page.resolver->GetTextStyleAt(at, &style));
    EXPECT_EQ(pl::ToUtf8(style.faceName), pl::ToUtf8(face)) << pl::ToUtf8(id);
  }
}

// The BODY's TEXT and LINK colours colour its text and its links; a style
// sheet's colour still wins.
TEST(StyledPageFaults, BodyTextAndLinkColoursApply) {
  SitePagePaint page;
  ASSERT_TRUE(
      page.LoadMarkup(u"<html><head><style>#c{color:#00ff00}</style></head><body text=#123456 link=#654321>"
                      u"<p id=a>One <a id=b href=x>Two</a> <a id=c href=y>Three</a></p></body></html>",
                      false));
  page.Layout(kPageWidth);
  const struct {
    const char16_t* id;
    COLORREF colour;
  } cases[] = {{u"a", RGB(0x12, 0x34, 0x56)}, {u"b", RGB(0x65, 0x43, 0x21)}, {u"c", RGB(0, 0xFF, 0)}};
  for (const auto& c : cases) {
    RunPos at;
    at.Set(FindById(page.doc.Root(), c.id), kOffsetInsideStart);
    ViewTextStyle style;
    ASSERT_TRUE(page.resolver->GetTextStyleAt(at, &style));
    EXPECT_EQ(style.textColor & 0xFFFFFF, c.colour) << pl::ToUtf8(c.id);
  }
}

// In compatibility mode a table's text does not take the size and weight
// around it; in standards mode it does.
TEST(StyledPageFaults, QuirksModeTablesDoNotInheritTextFormatting) {
  const char16_t* markup =
      u"<html><head><style>body{font-size:30px;color:#123456}</style></head><body><b>"
      u"<table><tr><td id=a>One</td></tr></table></b><p id=b>Two</p></body></html>";
  for (const bool standards : {false, true}) {
    SitePagePaint page;
    ASSERT_TRUE(page.LoadMarkup(markup, standards));
    page.Layout(kPageWidth);
    RunPos inCell;
    inCell.Set(FindById(page.doc.Root(), u"a"), kOffsetInsideStart);
    RunPos inParagraph;
    inParagraph.Set(FindById(page.doc.Root(), u"b"), kOffsetInsideStart);
    ViewTextStyle cell, paragraph;
    ASSERT_TRUE(page.resolver->GetTextStyleAt(inCell, &cell));
    ASSERT_TRUE(page.resolver->GetTextStyleAt(inParagraph, &paragraph));
    EXPECT_EQ(paragraph.pointSize, 22.5);
    EXPECT_EQ(cell.pointSize, standards ? 22.5 : 12) << standards;
    EXPECT_EQ(cell.bold, standards ? 1 : 0) << standards;
    // The colour comes from the BODY's style sheet either way.
    EXPECT_EQ(cell.textColor & 0xFFFFFF, paragraph.textColor & 0xFFFFFF) << standards;
  }
}

// A line of words is as wide as a browser draws it with the same fonts
// (measured there: 631, 680 and 616 pixels), within 1 %: text drawn
// without smoothing took the narrower advances of monochrome hinting
// (619, 664 and 591).
TEST(StyledPageFaults, ALineIsAsWideAsInABrowser) {
  RegisterTableItemClass();
  const struct Case {
    const char16_t* font;
    int width;
  } cases[] = {{u"13px Verdana", 631}, {u"16px Arial", 680}, {u"16px 'Times New Roman'", 616}};
  for (const Case& c : cases) {
    SitePagePaint page;
    std::u16string markup = u"<html><head><style>body{margin:0;white-space:nowrap;font:";
    markup += c.font;
    markup +=
        u"}</style></head><body><div id=s style=float:left>The Harbour Street Bakery has baked bread in the old town "
        u"since 1921, every morning from four.</div></body></html>";
    ASSERT_TRUE(page.LoadMarkup(markup.c_str(), true));
    page.Layout(2000);
    const RECT r = BorderRect(page, u"s");
    EXPECT_NEAR(r.right - r.left, c.width, c.width / 100) << pl::ToUtf8(c.font);
  }
}

}  // namespace
