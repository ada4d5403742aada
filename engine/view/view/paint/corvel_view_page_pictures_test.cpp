// Pages drawn in the editing view as a browser draws them: form controls,
// the content of relatively positioned boxes, a page without a BODY, a
// column pulled back by a negative margin, paragraphs of pictures, table
// text in standards mode, a styled rule, values a style sheet gives or drops,
// values of custom properties and text beside a floated picture; a band
// painted alone as the whole paint draws it; the gaps between blocks, the
// sizes of SMALL and BIG, form controls an edit inserts, media queries on
// the view's width, collapsed table borders, a check box after words in a
// cell as wide as its content, words larger than their paragraph's font,
// rem lengths, thin dotted borders, a width on BODY, a positioned box's
// background, format commands on a selected check box, first and last
// children's margins in padded boxes, field sets with their legends in
// the top border, thick or thin, one line or more, rules between their
// margins and margins that collapse through a paragraph of a floated
// picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/edit/paste/doc_paste.h"
#include "engine/layout/forms/view_item_form.h"
#include "engine/view/layers/layer_test_support.h"
#include "foundation/drawing/dc32.h"

namespace {

class ViewPagePicturesTest : public LayerViewTest {
 protected:
  // Pixels of text colour in the view rectangle.
  int InkIn(const RECT& r) const {
    int ink = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        const QColor c = At(x, y);
        ink += c.red() < 100 && c.green() < 100 && c.blue() < 100 ? 1 : 0;
      }
    }
    return ink;
  }
  // A child window's rectangle in the view's client coordinates.
  RECT ClientRectOf(HWND child) const {
    RECT r;
    ::GetWindowRect(child, &r);
    POINT corner{r.left, r.top};
    ::ScreenToClient(view_->m_hWnd, &corner);
    return RECT{corner.x, corner.y, corner.x + (r.right - r.left), corner.y + (r.bottom - r.top)};
  }
  // The first column of text colour in the rectangle, scanning left to
  // right; -1 when there is none.
  int FirstInkColumn(const RECT& r) const {
    for (int x = r.left; x < r.right; ++x)
      if (InkIn(RECT{x, r.top, x + 1, r.bottom})) return x;
    return -1;
  }
  // Whether a word of 16-pixel test glyphs (8 wide, each a box one pixel
  // inside its advance) starts at x on the line at top: its second glyph's
  // box begins at x + 9 after two clear columns. The caret may stand at x.
  bool WordStartsAt(int x, int top) const {
    const RECT band{x + 7, top, x + 9, top + 16};
    return InkIn(band) == 0 && InkIn(RECT{x + 9, top, x + 15, top + 16}) == 6 * 13;
  }
  // The first row at column x, from top down, whose pixel is (or, with
  // white false, is not) white; -1 when there is none.
  int FirstRow(int x, int top, bool white) const {
    for (int y = top; y < shot_.height() - ClientArea(view_).top(); ++y)
      if ((At(x, y) == QColor(255, 255, 255)) == white) return y;
    return -1;
  }
  // The longest unbroken run of text colour down any column of the
  // rectangle: the height of its tallest glyph.
  int TallestInk(const RECT& r) const {
    int tallest = 0;
    for (int x = r.left; x < r.right; ++x) {
      int run = 0;
      for (int y = r.top; y < r.bottom; ++y) {
        run = InkIn(RECT{x, y, x + 1, y + 1}) ? run + 1 : 0;
        tallest = std::max(tallest, run);
      }
    }
    return tallest;
  }
  // A standards-mode page with the body's markup, opened and laid out.
  CorvelView* OpenStandardsBody(const std::string& body, const std::string& style) {
    WritePage("standards.html",
              "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">\r\n"
              "<html><head><title>Standards</title><style>" +
                  style + "</style></head><body>" + body + "</body></html>\r\n");
    view_ = Open("standards.html");
    if (!view_) return nullptr;
    double_.RunIdleUntilDone();
    PumpUntilIdle();
    return view_;
  }
  // The page on a standards page or, without a DOCTYPE, a quirks one.
  CorvelView* OpenInMode(const std::string& body, const std::string& style, bool standards) {
    return standards ? OpenStandardsBody(body, style) : OpenBody(body, "<style>" + style + "</style>");
  }
  // Inserts the markup at the text's offset as the insert bar does, leaving
  // it selected, and lets the view catch up.
  bool InsertSelected(::Run* text, int at, const std::string& markup) {
    RunRange range(RunPos{text, at}, RunPos{text, at}, 2);
    if (doc_->BeginEdit(range, EditDescriptor(kInsertTextOpcode)) != S_OK) return false;
    const HRESULT inserted =
        InsertMarkupAtRange(*doc_, range, CString(pl::FromUtf8(markup)), kInsertSelectsContent, CString());
    doc_->CommitSelection(range);
    doc_->EndEdit();
    doc_->CommitSelection(range);
    double_.RunIdleUntilDone();
    PumpUntilIdle();
    return inserted == S_OK;
  }
  ViewItem* AnchorOf(::Run* run) const {
    for (ViewBlock* block : view_->GetBlockList()->blocks)
      for (ViewItem* item : block->items)
        if (item->run == run && item->type == kItemLayer) return item;
    return nullptr;
  }
};

// Each control stands over its item, shown, and draws its face: the text
// field and the button their words, the checked box its mark.
TEST_F(ViewPagePicturesTest, FormControlsAreDrawnWhereTheirElementsStand) {
  ASSERT_TRUE(
      OpenBody("<p><input id=t type=text value=abc> <input id=c type=checkbox checked> <select id=s><option "
               "selected>One</select> "
               "<textarea id=a>Hello</textarea> <input id=b type=submit value=Send></p>",
               "<style>body{margin:0} p{margin:0}</style>"));
  Repaint();
  int controls = 0;
  for (ViewBlock* block : view_->GetBlockList()->blocks) {
    for (ViewItem* item : block->items) {
      if (item->type != kItemForm) continue;
      ++controls;
      FormControl* control = static_cast<ViewItemForm*>(item)->GetControl();
      const char16_t* id = item->run->GetAttribute(ATTR_ID, u"", false);
      ASSERT_NE(control, nullptr) << pl::ToUtf8(id);
      EXPECT_TRUE(control->IsWindowVisible()) << pl::ToUtf8(id);
      RECT itemRect;
      item->GetAbsoluteRect(&itemRect);
      const RECT shown = ClientRectOf(control->m_hWnd);
      EXPECT_GE(shown.left, itemRect.left) << pl::ToUtf8(id);
      // At most the check box's margin and offset in.
      EXPECT_LE(shown.left, itemRect.left + 4) << pl::ToUtf8(id);
      EXPECT_GE(shown.top, itemRect.top) << pl::ToUtf8(id);
      const std::u16string which = id;
      if (which == u"c") {
        EXPECT_EQ(At(shown.left + 5, shown.top + 5), QColor(0, 0, 0));
      } else if (which == u"s") {
        // Closed, one line high, its selected option beside its button.
        EXPECT_LT(shown.bottom - shown.top, 30);
        EXPECT_GT(shown.right - shown.left, 30);
        EXPECT_GT(InkIn(RECT{shown.left + 2, shown.top + 1, shown.right - 18, shown.bottom - 1}), 10);
      } else {
        // The frame, and the words inside it.
        EXPECT_NE(At(shown.left, shown.top + 4), QColor(255, 255, 255)) << pl::ToUtf8(id);
        EXPECT_GT(InkIn(RECT{shown.left + 1, shown.top + 1, shown.right - 1, std::min(shown.bottom, shown.top + 24)}),
                  10)
            << pl::ToUtf8(id);
      }
    }
  }
  EXPECT_EQ(controls, 5);
}

// A check box or radio button the insert bar puts into a laid-out page,
// selected as the bar leaves it, is shown where the same control stands
// when the page is opened with it, and draws its frame: in a paragraph, a
// float's column and a table's cell; after the words where the line has
// room for it.
TEST_F(ViewPagePicturesTest, AFormControlInsertedByAnEditIsDrawnWhereOneLoadedStands) {
  struct Page {
    const char* body;
    bool besideWords;
  };
  const Page pages[] = {
      {"<p id=p>Before</p>", true},
      {"<div style=\"float:left;width:300px\"><p id=p>Before</p></div>", true},
      {"<table border=1><tr><td><p id=p>Before</p></td></tr></table>", true},
  };
  const std::string style = "<style>body{margin:0} p{margin:0}</style>";
  // The control's rectangle in the view, once it shows its frame.
  auto shownControl = [this](const std::string& what) {
    Repaint();
    ::Run* input = RunOf(u"n");
    ViewBlockList* list = input ? view_->GetBlockList()->FindListForRun(input) : nullptr;
    ViewItemForm* form = nullptr;
    if (list)
      for (ViewBlock* block : list->blocks)
        for (ViewItem* item : block->items)
          if (item->type == kItemForm && item->run == input) form = static_cast<ViewItemForm*>(item);
    if (!form || !form->GetControl()) {
      ADD_FAILURE() << what << ": no control";
      return RECT{};
    }
    EXPECT_TRUE(form->GetControl()->IsWindowVisible()) << what;
    const RECT shown = ClientRectOf(form->GetControl()->m_hWnd);
    int frame = 0;
    for (int y = shown.top; y < shown.bottom; ++y)
      for (int x = shown.left; x < shown.right; ++x) frame += At(x, y) != QColor(255, 255, 255) ? 1 : 0;
    EXPECT_GT(frame, 10) << what;
    return shown;
  };
  for (const Page& row : pages) {
    const std::string page = row.body;
    for (const std::string markup : {"<input id=\"n\" type=\"checkbox\" name=\"checkbox\" value=\"checkbox\">",
                                     "<input id=\"n\" type=\"radio\" name=\"radio\" value=\"radio\">"}) {
      const std::string what = page + " + " + markup;
      std::string loadedPage = page;
      loadedPage.insert(loadedPage.find("Before") + 6, markup);
      ASSERT_TRUE(OpenBody(loadedPage, style));
      const RECT loaded = shownControl(what + ", loaded");
      CloseAll();
      ASSERT_TRUE(OpenBody(page, style));
      ASSERT_TRUE(InsertSelected(RunOf(u"p")->GetFirstChild(), 6, markup));
      const RECT inserted = shownControl(what + ", inserted");
      if (row.besideWords) {
        EXPECT_GT(loaded.left, 40) << what;
      }
      EXPECT_EQ(inserted.left, loaded.left) << what;
      EXPECT_EQ(inserted.top, loaded.top) << what;
      CloseAll();
    }
  }
}

// A relatively positioned box shows its words; top and left move them
// from where the flow puts the box.
TEST_F(ViewPagePicturesTest, RelativelyPositionedBoxesShowTheirContent) {
  ASSERT_TRUE(
      OpenBody("<div id=r style=\"position:relative\"><p>Inside</p></div>"
               "<div id=m style=\"position:relative;top:10px;left:20px\"><p>Moved</p></div>",
               "<style>body{margin:0} p{margin:0}</style>"));
  Repaint();
  for (const std::u16string id : {u"r", u"m"}) {
    CVLMLayerNode* node = NodeOf(id);
    ASSERT_NE(node, nullptr);
    ViewItem* anchor = AnchorOf(node->run);
    ASSERT_NE(anchor, nullptr);
    RECT flow;
    anchor->GetAbsoluteRect(&flow);
    const int dx = id == u"m" ? 20 : 0;
    const int dy = id == u"m" ? 10 : 0;
    const RECT box = node->GetRect();
    EXPECT_EQ(box.left, dx) << pl::ToUtf8(id);
    EXPECT_EQ(box.top, flow.top + dy) << pl::ToUtf8(id);
    // The first line's words, inside the box and nowhere left of it.
    EXPECT_GT(InkIn(RECT{box.left, box.top, box.left + 80, box.top + 16}), 20) << pl::ToUtf8(id);
    if (dx) {
      EXPECT_EQ(InkIn(RECT{0, box.top, dx, box.top + 16}), 0);
    }
  }
}

// A server-side include without HTML or BODY shows its content as a page,
// and is written back as it was read.
TEST_F(ViewPagePicturesTest, APageWithoutBodyShowsItsContent) {
  const std::string fragment = "<!-- shared -->\r\n<div id=\"footer\">\r\n  <p>Fragment</p>\r\n</div>\r\n";
  WritePage("fragment.html", fragment);
  view_ = Open("fragment.html");
  ASSERT_NE(view_, nullptr);
  double_.RunIdleUntilDone();
  PumpUntilIdle();
  Repaint();
  EXPECT_NE(FindById(doc_->GetBodyRun(), u"footer"), nullptr);
  EXPECT_GT(InkIn(RECT{0, 0, 200, 60}), 20);
  EXPECT_EQ(SourceOf(*doc_), fragment);
}

// A side column floated after a full-width one and pulled back over its
// left by margin-left: -100% stands at the page's left edge, beside the
// main column's words (each test glyph a box one pixel inside its advance).
TEST_F(ViewPagePicturesTest, ANegativeMarginColumnStandsBesideTheMainOne) {
  ASSERT_TRUE(
      OpenStandardsBody("<div style=\"float:left;width:100%\"><div style=\"margin-left:230px\">Main</div></div>"
                        "<div style=\"float:left;width:230px;margin-left:-100%\">Side</div>",
                        "body{margin:0}"));
  Repaint();
  EXPECT_TRUE(WordStartsAt(0, 0));
  EXPECT_GT(InkIn(RECT{2, 0, 230, 16}), 100);
  EXPECT_EQ(FirstInkColumn(RECT{230, 0, 600, 16}), 231);
}

// Paragraphs holding a picture alone, in standards mode: the BODY's margin
// meets the first paragraph's, and a line of pictures reaches the strut's
// descent (3 on the test font) below their baseline, so the next paragraph
// starts 16 below that: 16 + 48 + 3 + 16, then 83 + 150 + 3 + 16 for the
// words, whose glyph boxes start at their line's top.
// With a line break between the paragraphs in the source, as pages are
// written, the same: the break is a blank outside them, and the next
// paragraph still starts a line of its own.
TEST_F(ViewPagePicturesTest, PictureParagraphsStandApartByTheirMarginsAndTheStrut) {
  for (const std::string& between : {std::string(), std::string("\r\n")}) {
    SCOPED_TRACE(between.empty() ? "side by side" : "a line break between");
    ASSERT_TRUE(OpenStandardsBody("<p><img src=images/logo.gif width=160 height=48></p>" + between +
                                      "<p><img src=images/map.gif width=200 height=150></p>" + between + "<p>Text</p>",
                                  "body{margin:8px} p{margin:16px 0}"));
    Repaint();
    const int x = 100;
    EXPECT_EQ(FirstRow(x, 0, false), 16);
    EXPECT_EQ(FirstRow(x, 16, true), 64);
    EXPECT_EQ(FirstRow(x, 64, false), 83);
    EXPECT_EQ(FirstRow(x, 83, true), 233);
    EXPECT_EQ(FirstRow(12, 233, false), 252);
    EXPECT_GT(InkIn(RECT{8, 252, 48, 268}), 100);
  }
}

// In standards mode a table's cells take the font size around the table:
// 11 px test glyphs are boxes 11 - 11 / 5 = 9 pixels tall (16 px ones 13;
// the caret stands in the first two columns).
TEST_F(ViewPagePicturesTest, TableCellsTakeTheFontSizeAroundThemInStandardsMode) {
  ASSERT_TRUE(OpenStandardsBody(
      "<div style=\"font-size:11px\"><table cellpadding=2><tr><td>cell</td></tr></table></div>", "body{margin:0}"));
  Repaint();
  EXPECT_EQ(TallestInk(RECT{2, 0, 200, 40}), 9);
}

// On a standards page a heading's size follows the text around it, twice
// a 12 px DIV's for H1 (24 px test glyphs, boxes 24 - 24 / 5 = 20 tall); a
// quirks page keeps the fixed size, 32 px (boxes 26 tall).
TEST_F(ViewPagePicturesTest, HeadingsOfAStandardsPageTakeTheirSizeFromTheTextAroundThem) {
  for (const bool standards : {true, false}) {
    SCOPED_TRACE(standards ? "standards" : "quirks");
    ASSERT_TRUE(
        OpenInMode("<div style=\"font-size:12px\"><h1>Big</h1></div>", "body{margin:0} h1{margin:0}", standards));
    Repaint();
    EXPECT_EQ(TallestInk(RECT{2, 0, 200, 60}), standards ? 20 : 26);
  }
}

// A floated picture takes no room beside it on a standards page, as in a
// browser; a quirks page keeps 3 pixels clear on either side of it.
TEST_F(ViewPagePicturesTest, AFloatedPictureKeepsRoomBesideItOnAQuirksPageOnly) {
  for (const bool standards : {true, false}) {
    SCOPED_TRACE(standards ? "standards" : "quirks");
    ASSERT_TRUE(
        OpenInMode("<p><img align=left src=a.gif width=160 height=48>"
                   "<img align=right src=b.gif width=100 height=48>Words</p>",
                   "body{margin:0} p{margin:0}", standards));
    const int gap = standards ? 0 : 3;
    std::vector<RECT> pictures;
    for (ViewBlock* block : view_->GetBlockList()->blocks)
      for (ViewItem* item : block->items)
        if (item->run && item->run->IsTagged() && item->run->tag == TAG_IMG) {
          RECT r;
          item->GetAbsoluteRect(&r);
          pictures.push_back(r);
        }
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].left, 0);
    EXPECT_EQ(pictures[0].right - pictures[0].left, 160 + 2 * gap);
    EXPECT_EQ(pictures[1].right - pictures[1].left, 100 + 2 * gap);
    Repaint();
    // The words start where the left picture's room ends.
    EXPECT_EQ(FirstInkColumn(RECT{160 + 2 * gap, 0, 400, 16}), 160 + 2 * gap + 1);
  }
}

// A later declaration whose value its property cannot take does not undo
// an earlier one: the words stay green, the second paragraph 40 pixels in
// and the third hidden.
TEST_F(ViewPagePicturesTest, AnInvalidValueLeavesTheEarlierOne) {
  ASSERT_TRUE(OpenStandardsBody("<p class=a>Green</p><p class=b>Moved</p><p class=c>Hidden</p><p>Last</p>",
                                "body{margin:0} p{margin:0} .a{color:green} .a{color:bogus} "
                                ".b{margin-left:40px} .b{margin-left:bogus} .c{display:none} .c{display:hidden}"));
  Repaint();
  int green = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 2; x < 40; ++x) green += At(x, y) == QColor(0, 128, 0) ? 1 : 0;
  EXPECT_GT(green, 100);
  EXPECT_EQ(InkIn(RECT{2, 0, 40, 16}), 0);
  EXPECT_EQ(InkIn(RECT{0, 16, 40, 32}), 0);
  EXPECT_TRUE(WordStartsAt(40, 16));
  EXPECT_TRUE(WordStartsAt(0, 32));
}

// Custom properties of the root element reach the page through var(): the
// words are the green it names, a box's background the fallback's blue and
// its left margin the 40 pixels another one names.
TEST_F(ViewPagePicturesTest, VariablesGiveTheCustomPropertiesValues) {
  ASSERT_TRUE(OpenStandardsBody("<p class=a>Green</p><div class=b>Moved</div>",
                                "html{--green:#008000;--gap:40px} body{margin:0} p{margin:0} .a{color:var(--green)} "
                                ".b{background-color:var(--missing, #0000ff);margin-left:var(--gap)}"));
  Repaint();
  int green = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 2; x < 40; ++x) green += At(x, y) == QColor(0, 128, 0) ? 1 : 0;
  EXPECT_GT(green, 100);
  EXPECT_EQ(At(39, 20), QColor(255, 255, 255));
  EXPECT_EQ(At(40, 20), QColor(0, 0, 255));
  EXPECT_EQ(At(400, 31), QColor(0, 0, 255));
}

// A rule the style sheet gives a 1-pixel height, no border and a
// background is one grey line across the page, nothing more, its default
// margins of half an em (8) above and below it.
TEST_F(ViewPagePicturesTest, AStyledRuleIsALineOfItsBackground) {
  ASSERT_TRUE(OpenStandardsBody("<p>One</p><hr style=\"height:1px;border:0;background-color:#7f7f7f\"><p>Two</p>",
                                "body{margin:0} p{margin:0}"));
  Repaint();
  const QColor grey(0x7f, 0x7f, 0x7f);
  int line = -1, otherRows = 0;
  for (int y = 16; y < 60; ++y) {
    if (At(400, y) == grey) {
      EXPECT_EQ(line, -1) << y;
      line = y;
    } else if (At(400, y) != QColor(255, 255, 255)) {
      ++otherRows;
    }
  }
  EXPECT_EQ(line, 16 + 8);
  EXPECT_EQ(otherRows, 0);
  EXPECT_EQ(At(2, line), grey);
  EXPECT_EQ(At(view_->GetClientWidth() - 2, line), grey);
  EXPECT_TRUE(WordStartsAt(0, 16 + 8 + 1 + 8));
}

// A rule of no style on a standards page is a browser's: two rows, the
// darker above, between margins of half an em that meet the paragraphs'.
TEST_F(ViewPagePicturesTest, APlainRuleIsTwoRowsBetweenItsMargins) {
  ASSERT_TRUE(OpenStandardsBody("<p>One</p><hr><p>Two</p><p style=\"margin:20px 0\">Three</p><hr><p>Four</p>",
                                "body{margin:0} p{margin:0}"));
  Repaint();
  const QColor white(255, 255, 255), dark(128, 128, 128), light(192, 192, 192);
  EXPECT_EQ(At(400, 23), white);
  EXPECT_EQ(At(400, 24), dark);
  EXPECT_EQ(At(400, 25), light);
  EXPECT_EQ(At(400, 26), white);
  EXPECT_TRUE(WordStartsAt(0, 34));
  // A paragraph's margin of 20 takes in the rule's 8: "Three" at 50 + 20,
  // the rule 20 below it.
  EXPECT_TRUE(WordStartsAt(0, 70));
  EXPECT_EQ(At(400, 86 + 20 - 1), white);
  EXPECT_EQ(At(400, 86 + 20), dark);
  EXPECT_TRUE(WordStartsAt(0, 86 + 20 + 2 + 8));
}

// A paragraph holding only a picture aligned right has no height of its
// own: the next paragraph's words start at the top, beside the picture.
TEST_F(ViewPagePicturesTest, TextGoesBesideAParagraphOfAFloatedPicture) {
  ASSERT_TRUE(OpenStandardsBody("<p><img align=right src=images/logo.gif width=160 height=48></p><p>Beside</p>",
                                "body{margin:0} p{margin:0}"));
  Repaint();
  EXPECT_TRUE(WordStartsAt(0, 0));
  EXPECT_GT(InkIn(RECT{2, 0, 400, 16}), 100);
  EXPECT_EQ(InkIn(RECT{2, 16, 400, 80}), 0);
}

// A standards page's paragraphs and lists stand 1em apart (16 pixels on
// the default font) around lines of the test font (16 tall), the first
// one's margin kept at the page's top, and a list's left padding from the style stands in place of its
// indent: its words start 18 in, their first glyph box one pixel further.
TEST_F(ViewPagePicturesTest, BlocksStandAnEmApartAndAListTakesItsPadding) {
  ASSERT_TRUE(
      OpenStandardsBody("<p>One</p><p>Two</p><ul style=\"padding-left:18px\"><li>Three</li></ul>", "body{margin:0}"));
  Repaint();
  const int x = 21;
  EXPECT_EQ(FirstRow(x, 0, false), 16);
  EXPECT_EQ(FirstRow(x, 16 + 13, false), 48);
  EXPECT_EQ(FirstRow(x, 48 + 13, false), 80);
  EXPECT_EQ(FirstInkColumn(RECT{12, 80, 200, 93}), 19);
}

// SMALL and BIG step the size down and up the HTML sizes, as a browser's
// smaller and larger do: 16 px text becomes 13 (twice: 9) and 18 px, test
// glyph boxes size - size / 5 tall.
TEST_F(ViewPagePicturesTest, SmallAndBigStepTheTextSize) {
  struct Case {
    const char* body;
    int tallest;
  };
  for (const Case c : {Case{"<p>Plain</p>", 13}, Case{"<p><small>Small</small></p>", 11},
                       Case{"<p><small><small>Less</small></small></p>", 8}, Case{"<p><big>Big</big></p>", 15}}) {
    ASSERT_TRUE(OpenStandardsBody(c.body, "body{margin:0} p{margin:10px 0}"));
    Repaint();
    EXPECT_EQ(TallestInk(RECT{2, 0, 200, 50}), c.tallest) << c.body;
    CloseAll();
  }
}

// A band of the view painted alone shows what the whole view's paint shows
// there: the floats reaching into it from blocks above, the tables it cuts
// and the text of its lines.
TEST_F(ViewPagePicturesTest, ABandPaintedAloneShowsWhatTheWholePaintShowsThere) {
  std::string body = "<p><img align=left src=images/logo.gif width=120 height=300>Beside the picture</p>";
  for (int i = 0; i < 14; ++i) body += "<p>Line " + std::to_string(i) + " of words beside the picture</p>";
  body += "<table border=2><tr><td>One cell<br>two lines</td><td>Another</td></tr></table><p>After</p>";
  ASSERT_TRUE(OpenStandardsBody(body, "body{margin:0} p{margin:0}"));
  const QImage whole = Repaint();
  const QRect client = ClientArea(view_);
  for (const int top : {40, 150, 290, 330}) {
    const RECT band{0, top, view_->GetClientWidth(), top + 37};
    {
      // The band blacked out first, so that only its own paint brings it back.
      CClientDC32 dc(view_);
      ::FillRect(dc.m_hDC, &band, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    }
    const QImage blacked = Grab(view_, "blacked");
    ASSERT_EQ(QColor(blacked.pixel(client.topLeft() + QPoint(5, top + 5))), QColor(0, 0, 0)) << top;
    ::InvalidateRect(view_->m_hWnd, &band, FALSE);
    PumpUntilIdle();
    EXPECT_EQ(Grab(view_, "band"), whole) << "the band at " << top;
  }
}

// Media queries ask the view's width: about 800 wide, a rule for widths up
// to 1023 applies and one for screens up to 600 does not, until the window
// is narrowed below 600.
TEST_F(ViewPagePicturesTest, MediaQueriesAskTheViewsWidth) {
  ASSERT_TRUE(OpenStandardsBody("<p class=a>Wide</p><p class=b>Narrow</p>",
                                "body{margin:0} p{margin:0} @media (max-width:1023px){.a{color:green}}"
                                " @media screen and (max-width:600px){.b{color:green}}"));
  ASSERT_GT(view_->GetClientWidth(), 600);
  auto greenIn = [this](int top) {
    int green = 0;
    for (int y = top; y < top + 16; ++y)
      for (int x = 2; x < 60; ++x) green += At(x, y) == QColor(0, 128, 0) ? 1 : 0;
    return green;
  };
  Repaint();
  EXPECT_GT(greenIn(0), 100);
  EXPECT_EQ(greenIn(16), 0);
  EXPECT_GT(InkIn(RECT{2, 16, 60, 32}), 100);
  frame_->MoveWindow(0, 0, 520, 640);
  double_.RunIdleUntilDone();
  PumpUntilIdle();
  ASSERT_LT(view_->GetClientWidth(), 600);
  Repaint();
  EXPECT_GT(greenIn(0), 100);
  EXPECT_GT(greenIn(16), 100);
}

// A check box after words in a cell that takes its content's width stands
// on the words' line, after them, as in a paragraph: the cell's widest line
// holds the control too.
TEST_F(ViewPagePicturesTest, ACheckBoxAfterWordsInAShrinkToFitCellStaysOnTheirLine) {
  for (const bool standards : {false, true}) {
    const std::string body = "<table><tr><td>Remember me <input id=n type=checkbox></td></tr></table>";
    ASSERT_TRUE(OpenInMode(body, "body{margin:0}", standards));
    Repaint();
    ViewItemForm* form = nullptr;
    ::Run* input = RunOf(u"n");
    ViewBlockList* list = input ? view_->GetBlockList()->FindListForRun(input) : nullptr;
    ASSERT_NE(list, nullptr) << standards;
    for (ViewBlock* block : list->blocks)
      for (ViewItem* item : block->items)
        if (item->type == kItemForm && item->run == input) form = static_cast<ViewItemForm*>(item);
    ASSERT_TRUE(form && form->GetControl()) << standards;
    const RECT shown = ClientRectOf(form->GetControl()->m_hWnd);
    // "Remember me " is 12 test glyphs of 8 pixels past the cell's edge.
    EXPECT_GT(shown.left, 12 * 8) << standards;
    EXPECT_LT(shown.top, 16) << standards;
    CloseAll();
  }
}

// A table whose borders collapse puts its cells side by side, one border
// line between two of them: cells of one 8-pixel glyph, 4 pixels of padding
// and 1-pixel borders have their lines at 0, 17 and 34 across and, lines of
// 16 pixels, at 0, 25 and 50 down; the table's own border stands at its edge
// in place of the cells' there.
TEST_F(ViewPagePicturesTest, CollapsedTableBordersAreDrawnOnceBetweenCells) {
  struct Case {
    const char* tableStyle;
    int edge;
  };
  for (const Case c :
       {Case{"border-collapse:collapse", 0}, Case{"border-collapse:collapse;border:2px solid #00f", 2}}) {
    // The caret stands in the line above the table.
    ASSERT_TRUE(OpenStandardsBody(std::string("<p>Top</p><table style=\"") + c.tableStyle +
                                      "\"><tr><td>A</td><td>B</td></tr><tr><td>C</td><td>D</td></tr></table>",
                                  "body{margin:0} p{margin:0} td{border:1px solid #f00;padding:4px}"));
    view_->SetHideAllVisualAids(true);
    double_.RunIdleUntilDone();
    PumpUntilIdle();
    Repaint();
    const int top = 16;
    const int o = c.edge;
    const QColor red(255, 0, 0);
    std::vector<int> across, down;
    for (int x = 0; x < 80; ++x)
      if (At(x, top + o + 10) == red) across.push_back(x);
    for (int y = top; y < top + 80; ++y)
      if (At(o + 10, y) == red) down.push_back(y - top);
    if (o == 0) {
      EXPECT_EQ(across, (std::vector<int>{0, 17, 34})) << c.tableStyle;
      EXPECT_EQ(down, (std::vector<int>{0, 25, 50})) << c.tableStyle;
    } else {
      // The table's border outside, the cells' lines inside it.
      EXPECT_EQ(across, (std::vector<int>{o + 16})) << c.tableStyle;
      EXPECT_EQ(down, (std::vector<int>{o + 24})) << c.tableStyle;
      const QColor blue(0, 0, 255);
      EXPECT_EQ(At(0, top + 10), blue) << c.tableStyle;
      EXPECT_EQ(At(o + 16 + 1 + 16, top + 10), blue) << c.tableStyle;
      EXPECT_EQ(At(10, top), blue) << c.tableStyle;
      EXPECT_EQ(At(10, top + o + 24 + 1 + 24), blue) << c.tableStyle;
    }
    CloseAll();
  }
}

// Words larger than their paragraph's font stand on the line's baseline
// with their tops at the line's top: 32-pixel test glyphs 26 tall, the
// 16-pixel ones before them 13 tall, both ending on the baseline at 26.
TEST_F(ViewPagePicturesTest, LargerWordsInALineStartAtItsTop) {
  for (const bool standards : {false, true}) {
    const std::string body = "<p>ab <span style=\"font-size:32px\">Big</span></p>";
    ASSERT_TRUE(OpenInMode(body, "body{margin:0} p{margin:0}", standards));
    Repaint();
    // The small glyph "b" at 8 to 16, the large "B" from 24 on.
    EXPECT_EQ(FirstRow(12, 0, false), 13) << standards;
    EXPECT_EQ(FirstRow(30, 0, false), 0) << standards;
    EXPECT_EQ(FirstRow(30, 1, true), 26) << standards;
    EXPECT_EQ(FirstRow(12, 13, true), 26) << standards;
    CloseAll();
  }
}

// rem lengths count against the root element's font size, not the
// element's: in 10-pixel text a 2rem margin puts the words where a margin
// of twice the root's size does, and a 2rem font makes glyphs of twice the
// root's size (test glyphs are 13/16 of their size tall). The root's size
// is the initial 16 pixels, or what the HTML element's style gives, itself
// counted against the initial size.
TEST_F(ViewPagePicturesTest, RemLengthsCountAgainstTheRootFontSize) {
  const struct {
    const char* rootStyle;
    int rootPixels;
  } cases[] = {{"", 16}, {"html{font-size:8px}", 8}, {"html{font-size:1.5rem}", 24}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rootStyle);
    const std::string twice = std::to_string(2 * c.rootPixels) + "px";
    // The caret stands in the first line, above the ones measured.
    ASSERT_TRUE(
        OpenStandardsBody("<p style=\"font-size:16px\">Top</p><div style=\"font-size:10px\">"
                          "<p style=\"margin-left:2rem\">Rem</p><p style=\"margin-left:" +
                              twice + "\">Px</p><p style=\"font-size:2rem\">Big</p></div>",
                          std::string(c.rootStyle) + " body{margin:0} p{margin:0}"));
    Repaint();
    const int rem = FirstInkColumn(RECT{1, 16, 200, 26});
    EXPECT_GE(rem, 2 * c.rootPixels);
    EXPECT_LT(rem, 2 * c.rootPixels + 4);
    EXPECT_EQ(rem, FirstInkColumn(RECT{1, 26, 200, 36}));
    EXPECT_EQ(TallestInk(RECT{1, 36, 200, 120}), 2 * c.rootPixels * 13 / 16);
    CloseAll();
  }
}

// A one-pixel dotted border is every other pixel of its colour; a dashed
// one runs of three.
TEST_F(ViewPagePicturesTest, ThinDottedBordersAreDotsAndDashedOnesDashes) {
  ASSERT_TRUE(
      OpenStandardsBody("<p>Top</p><div style=\"border-top:1px dotted #f00;height:10px\"></div>"
                        "<div style=\"border-top:1px dashed #f00;height:10px\"></div>",
                        "body{margin:0} p{margin:0}"));
  Repaint();
  auto pattern = [this](int y) {
    std::string runs;
    for (int x = 100; x < 112; ++x) runs += At(x, y) == QColor(255, 0, 0) ? '#' : '.';
    return runs;
  };
  const std::string dots = pattern(16);
  EXPECT_TRUE(dots == "#.#.#.#.#.#." || dots == ".#.#.#.#.#.#") << dots;
  const std::string dashes = pattern(27);
  EXPECT_NE(dashes.find("###..."), std::string::npos) << dashes;
  EXPECT_EQ(dashes.find("####"), std::string::npos) << dashes;
}

// A width on BODY narrows the page, and auto side margins centre it: the
// words of 32-pixel groups wrap after three in 100 pixels.
TEST_F(ViewPagePicturesTest, ABodyWidthNarrowsAndCentresThePage) {
  ASSERT_TRUE(OpenStandardsBody("<p>aaa bbb ccc ddd</p>", "body{margin:0 auto;width:100px} p{margin:0}"));
  Repaint();
  const int left = (view_->GetClientWidth() - 100) / 2;
  EXPECT_TRUE(WordStartsAt(left, 0)) << left;
  EXPECT_TRUE(WordStartsAt(left, 16)) << left;
  EXPECT_EQ(InkIn(RECT{0, 0, left - 1, 40}), 0);
  EXPECT_EQ(InkIn(RECT{left + 100, 0, view_->GetClientWidth(), 40}), 0);
}

// An absolutely positioned box paints its background where it stands.
TEST_F(ViewPagePicturesTest, AnAbsolutelyPositionedBoxPaintsItsBackground) {
  ASSERT_TRUE(OpenStandardsBody(
      "<p>Top</p><div "
      "style=\"position:absolute;top:40px;left:200px;width:100px;height:50px;background:#00ff00\">In</div>",
      "body{margin:0} p{margin:0}"));
  Repaint();
  const QColor green(0, 255, 0);
  EXPECT_EQ(At(250, 80), green);
  EXPECT_EQ(At(299, 89), green);
  EXPECT_EQ(At(200, 40), green);
  EXPECT_NE(At(199, 60), green);
  EXPECT_NE(At(250, 91), green);
}

// With an inserted check box selected, Bold and Italic put it in STRONG
// and EM: the format commands change the page.
TEST_F(ViewPagePicturesTest, BoldAndItalicOnASelectedCheckBoxChangeThePage) {
  ASSERT_TRUE(OpenBody("<p id=p>Before</p>", "<style>body{margin:0} p{margin:0}</style>"));
  ASSERT_TRUE(InsertSelected(RunOf(u"p")->GetFirstChild(), 6, "<input id=\"n\" type=\"checkbox\">"));
  Command(30000);
  EXPECT_NE(SourceOf(*doc_).find("Before<strong><input id=\"n\" type=\"checkbox\"></strong>"), std::string::npos)
      << SourceOf(*doc_);
  Command(30001);
  EXPECT_NE(SourceOf(*doc_).find("<em><strong><input id=\"n\" type=\"checkbox\"></strong></em>"), std::string::npos)
      << SourceOf(*doc_);
}

// Where a cell spanning two rows stands first, the second row's first cell
// shares its left border with it: one line at 17.
TEST_F(ViewPagePicturesTest, ACollapsedCellBesideARowSpanSharesItsBorder) {
  ASSERT_TRUE(
      OpenStandardsBody("<p>Top</p><table style=\"border-collapse:collapse\"><tr><td rowspan=2>A</td>"
                        "<td>B</td></tr><tr><td>C</td></tr></table>",
                        "body{margin:0} p{margin:0} td{border:1px solid #f00;padding:4px}"));
  view_->SetHideAllVisualAids(true);
  double_.RunIdleUntilDone();
  PumpUntilIdle();
  Repaint();
  std::vector<int> across;
  for (int x = 0; x < 80; ++x)
    if (At(x, 16 + 25 + 10) == QColor(255, 0, 0)) across.push_back(x);
  EXPECT_EQ(across, (std::vector<int>{0, 17, 34}));
}

// Inside a padded box and a float, the first child's top margin stands
// below the padding: 10 + 20, the words' glyph boxes from the line's top.
TEST_F(ViewPagePicturesTest, TheFirstChildsTopMarginStaysInsidePaddedBoxesAndFloats) {
  for (const char* box : {"padding:10px", "float:left;width:200px;padding:10px"}) {
    ASSERT_TRUE(OpenStandardsBody(
        std::string("<p>Top</p><div style=\"") + box + "\"><p style=\"margin:20px 0 0\">Words</p></div>",
        "body{margin:0} p{margin:0}"));
    Repaint();
    EXPECT_EQ(FirstRow(20, 16, false), 16 + 10 + 20) << box;
    CloseAll();
  }
}

// A last child's bottom margin stays inside a box with a bottom border or
// padding, as a browser keeps it: the border 20 below the words, the
// green background down past the 10-pixel margin and the 4 of padding.
TEST_F(ViewPagePicturesTest, TheLastChildsBottomMarginStaysInsideBorderedAndPaddedBoxes) {
  ASSERT_TRUE(OpenStandardsBody(
      "<div style=\"border-bottom:1px solid #f00\"><p style=\"margin:0 0 20px\">Words</p></div><p>After</p>"
      "<div style=\"padding-bottom:4px;background:#0f0\"><p style=\"margin:0 0 10px\">Green</p></div><p>Last</p>",
      "body{margin:0} p{margin:0}"));
  Repaint();
  const QColor green(0, 255, 0);
  EXPECT_EQ(At(400, 35), QColor(255, 255, 255));
  EXPECT_EQ(At(400, 36), QColor(255, 0, 0));
  EXPECT_TRUE(WordStartsAt(0, 37));
  EXPECT_EQ(At(400, 53), green);
  EXPECT_EQ(At(400, 82), green);
  EXPECT_NE(At(400, 83), green);
  EXPECT_TRUE(WordStartsAt(0, 83));
}

// A legend thinner than its field set's top border stands across the
// border's middle, (20 - 16) / 2 below its top, and leaves the border whole
// beside it; the content starts below the border: 16 + 20; the legend paints
// its background no lower than itself.
TEST_F(ViewPagePicturesTest, AFieldSetsContentStartsBelowATopBorderThickerThanItsLegend) {
  ASSERT_TRUE(
      OpenStandardsBody("<p>Top</p><fieldset style=\"border:20px solid #f00;padding:0;margin:0\"><legend "
                        "style=\"background:#ff0\">Legend</legend><p>Inside</p></fieldset><p>After</p>",
                        "body{margin:0} p{margin:0}"));
  Repaint();
  const QColor red(255, 0, 0), yellow(255, 255, 0), white(255, 255, 255);
  EXPECT_EQ(FirstRow(400, 0, false), 16);
  EXPECT_EQ(At(400, 35), red);
  EXPECT_NE(At(400, 36), red);
  // The legend's background over its own height alone, 18 to 33, the gap
  // above and below it white.
  EXPECT_EQ(At(21, 17), white);
  EXPECT_EQ(At(21, 18), yellow);
  EXPECT_EQ(At(21, 33), yellow);
  EXPECT_EQ(At(21, 34), white);
  EXPECT_TRUE(WordStartsAt(22, 18));
  EXPECT_TRUE(WordStartsAt(20, 36));
  EXPECT_EQ(At(10, 60), red);
  EXPECT_TRUE(WordStartsAt(0, 36 + 16 + 20));
}

// A legend whose words wrap stands across a thicker top border's middle
// by its whole height: two lines of 16 in a border of 60 stand 14 below
// the border's top at 16, the border broken above and below them, and the
// content starts below the border.
TEST_F(ViewPagePicturesTest, AWrappingLegendStandsAcrossTheMiddleOfAThickerTopBorder) {
  ASSERT_TRUE(
      OpenStandardsBody("<p>Top</p><fieldset style=\"border:60px solid #f00;padding:0;margin:0\"><legend "
                        "style=\"background:#ff0\">Legend words</legend><p>Inside</p></fieldset>",
                        "body{margin:0;width:200px} p{margin:0}"));
  Repaint();
  const QColor red(255, 0, 0), yellow(255, 255, 0), white(255, 255, 255);
  EXPECT_EQ(At(30, 16), red);
  EXPECT_EQ(At(61, 29), white);
  EXPECT_EQ(At(61, 30), yellow);
  EXPECT_EQ(At(61, 61), yellow);
  EXPECT_EQ(At(61, 62), white);
  EXPECT_TRUE(WordStartsAt(62, 30));
  EXPECT_TRUE(WordStartsAt(62, 46));
  EXPECT_EQ(At(30, 75), red);
  EXPECT_TRUE(WordStartsAt(60, 76));
}

// A paragraph of a floated picture alone holds nothing in the flow: its
// margins collapse through it with those around it, so the next paragraph,
// or the loose words after it, stand one margin (16) below the paragraph
// before it, not two.
TEST_F(ViewPagePicturesTest, MarginsCollapseThroughAParagraphOfAFloatedPicture) {
  for (const std::string& after : {std::string("<p>Beside</p>"), std::string("Beside")}) {
    SCOPED_TRACE(after);
    ASSERT_TRUE(OpenStandardsBody(
        "<div><p>Top</p><p><img align=right src=images/logo.gif width=160 height=48></p>" + after + "</div>",
        "body{margin:0}"));
    Repaint();
    EXPECT_TRUE(WordStartsAt(0, 16));
    EXPECT_EQ(InkIn(RECT{0, 32, 400, 48}), 0);
    EXPECT_TRUE(WordStartsAt(0, 48));
  }
}

// A field set whose legend is hidden keeps its top border and padding:
// the words stand 2 + 6 below the field set's top, the border at 16.
TEST_F(ViewPagePicturesTest, AFieldSetWithAHiddenLegendKeepsItsTopBorder) {
  ASSERT_TRUE(
      OpenStandardsBody("<p>Top</p><fieldset><legend style=\"display:none\">Hidden</legend><p>Inside</p></fieldset>",
                        "body{margin:0} p{margin:0}"));
  Repaint();
  EXPECT_EQ(FirstRow(400, 0, false), 16);
  EXPECT_TRUE(WordStartsAt(16, 16 + 2 + 6));
}

// A field set is a box with a browser's groove border, 2-pixel side margins
// and paddings of 0.35, 0.75 and 0.625 em (16 px: 6, 12, 10); its legend
// stands in the top border, which runs across the legend's middle and
// breaks where the legend and its 2-pixel paddings stand, a legend's
// background no lower than the legend; in both modes.
// Test glyphs are 8 wide, so "Legend" ends at 16 + 2 + 48 and "Blue" at
// 13 + 2 + 32.
TEST_F(ViewPagePicturesTest, AFieldSetDrawsItsBorderAroundItsContentAndItsLegendInIt) {
  for (const bool standards : {true, false}) {
    SCOPED_TRACE(standards ? "standards" : "quirks");
    ASSERT_TRUE(
        OpenInMode("<p>Top</p><fieldset><legend>Legend</legend><p>Inside</p></fieldset>"
                   "<fieldset style=\"border:1px solid #f00;padding:8px 12px;margin:0 0 10px\"><legend "
                   "style=\"color:#00f;background:#ff0\">Blue"
                   "</legend><p>Two</p></fieldset><p>After</p>",
                   "body{margin:0} p{margin:0}", standards));
    Repaint();
    const QColor white(255, 255, 255);
    const QColor red(255, 0, 0);
    const int right = view_->GetClientWidth() - 3;
    // The groove: two rows across the legend's middle, 16 + (16 - 2) / 2.
    EXPECT_EQ(FirstRow(10, 17, false), 23);
    EXPECT_NE(At(10, 24), white);
    EXPECT_EQ(At(10, 25), white);
    EXPECT_EQ(At(67, 23), white);
    EXPECT_NE(At(69, 23), white);
    EXPECT_NE(At(right - 1, 23), white);
    EXPECT_TRUE(WordStartsAt(18, 16));
    EXPECT_TRUE(WordStartsAt(16, 16 + 16 + 6));
    EXPECT_EQ(FirstRow(400, 25, false), 64);
    EXPECT_EQ(At(1, 40), white);
    EXPECT_NE(At(2, 40), white);
    EXPECT_NE(At(3, 40), white);
    EXPECT_EQ(At(4, 40), white);
    EXPECT_NE(At(right, 40), white);
    EXPECT_EQ(At(right + 1, 40), white);
    // The styled one after it: its 1-pixel border at 66 + 7, the words 8
    // below the legend, the bottom border 8 below them.
    EXPECT_EQ(At(400, 72), white);
    EXPECT_EQ(At(400, 73), red);
    EXPECT_EQ(At(10, 73), red);
    // The legend's background over its own height alone.
    const QColor yellow(255, 255, 0);
    EXPECT_EQ(At(14, 73), yellow);
    EXPECT_EQ(At(48, 66), yellow);
    EXPECT_EQ(At(48, 81), yellow);
    EXPECT_EQ(At(48, 82), white);
    EXPECT_EQ(At(49, 70), white);
    EXPECT_EQ(At(50, 73), red);
    EXPECT_EQ(At(0, 100), red);
    EXPECT_EQ(FirstRow(400, 74, false), 114);
    EXPECT_EQ(At(400, 114), red);
    int blue = 0;
    for (int y = 66; y < 82; ++y)
      for (int x = 15; x < 47; ++x) blue += At(x, y) == QColor(0, 0, 255) ? 1 : 0;
    EXPECT_GT(blue, 100);
    EXPECT_TRUE(WordStartsAt(13, 66 + 16 + 8));
    EXPECT_TRUE(WordStartsAt(0, 115 + 10));
    CloseAll();
  }
}

}  // namespace
