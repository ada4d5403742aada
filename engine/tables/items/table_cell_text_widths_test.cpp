#include "engine/tables/items/table_cell_text_widths.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/tables/items/table_test_page.h"

namespace {

// A table in a list that is itself measured (mode 1) has its cells measured
// by laying them out at width 0 and unwrapped; one laid out for good
// (mode 3) takes the widths of plain text cells from their words. Both must
// give every cell the same widths. The page's STYLE attributes apply.
class CellWidthsFromWords : public TableTestPage {
 protected:
  struct Widths {
    int minimum = -1;
    int maximum = -1;
    bool fromWords = false;
    bool narrowestFromWords = false;
    // The maximum pass's walk, which asks the unwrapped width alone, finds
    // the same.
    bool unwrappedAloneAgrees = false;
  };

  void LayStyled(const std::string& body, int mode, int width = 600) {
    list_.reset();
    Open(body);
    doc_->ReEvaluateAllLayerTags();
    styles_ = std::make_unique<PageStyleResolver>(&doc_->GetStyleLookupTable(), TestFonts(), 0, 0xFFFFFF, 0xCC0000);
    RelayStyled(mode, width);
  }
  // Lays the same page out again, with what the runs kept of the last layout.
  void RelayStyled(int mode, int width) {
    LayoutParams p;
    p.width = width;
    p.viewHeight = 300;
    p.resolver = styles_.get();
    p.start.Set(doc_->GetBodyRun(), kOffsetBefore);
    p.end.Set(doc_->GetBodyRun(), kOffsetAfter);
    p.mode = mode;
    p.view = &view_;
    list_ = std::make_unique<ViewBlockList>(POINT{0, 0});
    list_->SetBlockLayouter(&layouter_);
    list_->SetLayoutParams(p);
    list_->LayoutAll(&dc_.dc);
  }

  Widths Measure(const std::string& cell, int mode) {
    LayStyled("<table><tr>" + cell + "</tr></table>", mode);
    Widths w;
    ViewItemTable* table = Table();
    ViewItemTableCell* first = table ? table->GetCell(0, 0) : nullptr;
    if (!first) {
      ADD_FAILURE() << "no cell in " << cell;
      return w;
    }
    w.minimum = first->minimumWidth;
    w.maximum = first->maximumWidth;
    BlockLayoutContext ctx;
    ctx.list = list_.get();
    ctx.dc = &dc_.dc;
    ctx.resolver = styles_.get();
    const CellTextWidths words = first->WordWidths(&ctx, CellWidthsWanted::kBoth);
    w.fromWords = words.narrowest.has_value() && words.unwrapped.has_value();
    w.narrowestFromWords = words.narrowest.has_value();
    const CellTextWidths alone = first->WordWidths(&ctx, CellWidthsWanted::kUnwrappedOnly);
    w.unwrappedAloneAgrees = !alone.narrowest && alone.unwrapped == words.unwrapped;
    return w;
  }

  void TearDown() override {
    TableTestPage::TearDown();
    styles_.reset();
  }

  std::unique_ptr<PageStyleResolver> styles_;

  struct Case {
    const char* cell;
    bool fromWords;
  };

  void ExpectLaidOutWidths(const Case& c) {
    const Widths laidOut = Measure(c.cell, 1);
    const Widths taken = Measure(c.cell, 3);
    EXPECT_EQ(taken.fromWords, c.fromWords) << c.cell;
    EXPECT_TRUE(taken.unwrappedAloneAgrees) << c.cell;
    EXPECT_EQ(taken.minimum, laidOut.minimum) << c.cell;
    EXPECT_EQ(taken.maximum, laidOut.maximum) << c.cell;
    EXPECT_GT(taken.minimum, 0) << c.cell;
  }
};

TEST_F(CellWidthsFromWords, WordsGiveTheWidthsTheLayoutGives) {
  const Case cases[] = {
      {"<td>alpha beta gamma</td>", true},
      {"<td>   blanks   around   words   </td>", true},
      {"<td>short <span style=\"font-size: 32px\">wide</span> words</td>", true},
      {"<td>ab<b>cd</b><span style=\"font-size: 20px\">ef</span> g</td>", true},
      {"<td><tt>mono </tt>tail <i>end</i></td>", true},
      {"<td>well-known self-evident -y a--b</td>", true},
      {"<td>ab\u4e00\u4e01cd wide</td>", true},
      {"<td>one&nbsp;two three</td>", true},
      {"<td><a href=\"#x\">link text</a> and <code>code_word</code></td>", true},
      {"<td style=\"padding: 7px 3px 2px 11px; border: 4px solid\">inset words</td>", true},
      {"<td width=\"30\">fixed but wider words</td>", true},
      {"<td>words</td><td>in two cells</td>", true},
      {"<td>one<br>two</td>", true},
  };
  for (const Case& c : cases) ExpectLaidOutWidths(c);
}

TEST_F(CellWidthsFromWords, AnythingButPlainTextIsLaidOut) {
  const Case cases[] = {
      {"<td>a <nobr>no wrap here</nobr> b</td>", false},
      {"<td>a <img src=\"x.png\" width=\"77\" height=\"5\"> b</td>", false},
      {"<td>a <span style=\"border: 2px solid; padding: 0 5px\">boxed</span> b</td>", false},
      {"<td>a <span style=\"margin-left: 13px\">moved</span> b</td>", false},
      {"<td align=\"center\">centred words</td>", false},
      {"<td style=\"text-align: center\">a widerword b</td>", false},
      {"<td>left <span style=\"text-align: right\">words</span></td>", false},
      {"<td style=\"text-indent: 30px\">indented words</td>", false},
      {"<td style=\"width: 90px\">sized box</td>", false},
      {"<td>a <a name=\"n\">named</a> b</td>", false},
      {"<td>a <span style=\"display: none\">hidden</span> b</td>", false},
      {"<td>a <span style=\"float: left\">floated</span> b</td>", false},
      {"<td>a <span style=\"position: relative\">moved</span> b</td>", false},
      {"<td>a <!-- note --> b</td>", false},
      {"<td>trailing- hyphen</td>", false},
  };
  for (const Case& c : cases) ExpectLaidOutWidths(c);
}

// A table too narrow for its cells' minimums asks no maximums: the
// minimum pass keeps the unwrapped line of the words for the wider layout
// that does.
TEST_F(CellWidthsFromWords, AWiderLayoutAfterANarrowOneTakesTheMaximumsTheLayoutGives) {
  const char* cells[] = {
      "<td>alpha beta gamma</td>",
      "<td style=\"padding: 0 9px\">padded words</td>",
      "<td>&nbsp;</td>",
  };
  for (const char* cell : cells) {
    const Widths laidOut = Measure(cell, 1);
    LayStyled(std::string("<table><tr>") + cell + "</tr></table>", 3, 8);
    ASSERT_GE(Table()->minimumGridWidth, 8) << cell;
    EXPECT_EQ(Table()->GetCell(0, 0)->maximumWidth, -1) << cell << ": no maximum pass";
    RelayStyled(3, 600);
    EXPECT_EQ(Table()->GetCell(0, 0)->minimumWidth, laidOut.minimum) << cell;
    EXPECT_EQ(Table()->GetCell(0, 0)->maximumWidth, laidOut.maximum) << cell;
  }
}

// Block boxes grow to a word that does not fit them, with the blank after
// it, and the boxes around them with them; a later word that fits the grown
// box widens nothing, centred or not. Unwrapped, each line of a block is
// such a word, which holds the blank after it.
TEST_F(CellWidthsFromWords, BlockElementsGiveTheWidthsTheLayoutGives) {
  const Case cases[] = {
      {"<td><p>paragraph words</p></td>", true},
      {"<td><p>compiler arguments</p><p>wider-than-both</p></td>", true},
      {"<td>before <p>inside</p> after-the-block</td>", true},
      {"<td><h3>heading words</h3><p>text</p></td>", true},
      {"<td><p>al-pha well-known</p></td>", true},
      {"<td><p>beta <i>al</i>pha</p></td>", true},
      {"<td><p style=\"font-size: 30px\">big</p> small words here</td>", true},
      {"<td><blockquote>quoted <p>words</p> tail</blockquote></td>", true},
      {"<td><div style=\"padding: 0 7px\">a <p style=\"margin: 0 5px; border-right: 3px solid\">wordy words</p> "
       "tail-word</div></td>",
       true},
      {"<td><div style=\"margin-left: 40px\">x</div><p>a-much-wider-word</p></td>", true},
      {"<td>one<br>twotwo three</td>", true},
      {"<td>twotwo<br>one<br><br>x<p>after</p></td>", true},
      {"<td><p align=\"center\">centred</p></td>", true},
      {"<td><h2 align=\"center\">a b widestlast</h2></td>", true},
      {"<td><h2 align=\"center\">a heading-with words</h2><p>x y</p></td>", true},
      {"<td><h2 align=\"center\" style=\"padding: 0 5px; border: 3px solid\">a b widestlast</h2>x</td>", true},
      {"<td><div align=\"center\"><p>ab <b>cd</b> efghij-klm</p><h3>x yy</h3></div>tail</td>", true},
      {"<td><div style=\"margin: 0 3px\">a-very-wide-first-word <p align=\"center\">a b c d</p></div></td>", true},
      {"<td><p style=\"text-align: center\">one <i>two</i> three-four</p></td>", true},
      {"<td><center>centred words</center></td>", true},
      {"<td><div><center>a b</center>wide-word-after</div></td>", true},
      {"<td><dl><dt>term words</dt><dd>definition-word here</dd></dl></td>", true},
      {"<td><dl><dt>a-long-term-word</dt><dd>x y</dd></dl>tail</td>", true},
      {"<td><dl><dd><dl><dd>nested deeper words</dd></dl></dd></dl></td>", true},
      {"<td><dl><dt><b>bold</b> term</dt><dd><p>para-word</p> in dd</dd></dl></td>", true},
      {"<td>before-it-wide <dl><dd>x</dd></dl></td>", true},
      {"<td><dl><dt>term words</dt><dd>definition-word here and more words</dd></dl></td>", true},
      {"<td><p>x </p><p>y </p></td>", true},
      {"<td>a <p>b</p> </td>", true},
      {"<td><div>long line of words here <p>short</p> and more words after it</div></td>", true},
      {"<td><div style=\"padding: 0 7px\">short <p style=\"padding: 0 9px\">a much longer inner line</p></div></td>",
       true},
      {"<td><p>ab</p><p>abc</p></td>", true},
      {"<td><p>ab</p><p>abcd</p><p>abcde</p></td>", true},
      {"<td><p>abc</p><p>a b</p></td>", true},
  };
  for (const Case& c : cases) ExpectLaidOutWidths(c);
}

TEST_F(CellWidthsFromWords, BlocksTheWordsCannotMeasureAreLaidOut) {
  const Case cases[] = {
      {"<td><p style=\"padding-left: 10%\">percent</p></td>", false},
      {"<td><p style=\"margin-left: -5px\">pulled</p></td>", false},
      {"<td><p style=\"text-indent: 12px\">indented</p></td>", false},
      {"<td><p align=\"right\">one two</p></td>", false},
      {"<td><p align=\"justify\">one two three</p></td>", false},
      {"<td><p align=\"center\">one <span style=\"text-align: left\">two</span></p></td>", false},
      {"<td><p style=\"width: 80px\">sized</p></td>", false},
      {"<td><p style=\"padding: 0 9px\"></p>words</td>", false},
      {"<td><div style=\"float: left\">floated</div></td>", false},
      {"<td><p>a <img src=\"x.png\" width=\"77\" height=\"5\"></p></td>", false},
      {"<td><p>a <nobr>no wrap here</nobr></p></td>", false},
  };
  for (const Case& c : cases) {
    const Widths laidOut = Measure(c.cell, 1);
    const Widths taken = Measure(c.cell, 3);
    EXPECT_EQ(taken.narrowestFromWords, c.fromWords) << c.cell;
    EXPECT_EQ(taken.fromWords, c.fromWords) << c.cell;
    EXPECT_EQ(taken.minimum, laidOut.minimum) << c.cell;
    EXPECT_EQ(taken.maximum, laidOut.maximum) << c.cell;
  }
}

// A line break in a block box is an item after the line's last word, a
// pixel wide, after as much of the word's blank as the line holds; after a
// word that widened the box it makes a line of its own. Where the word
// shares its line, the layout settles the narrowest width. An unwrapped
// line is such a word that holds its blank.
TEST_F(CellWidthsFromWords, LineBreaksInBlockBoxesGiveTheWidthsTheLayoutGives) {
  const Case cases[] = {
      {"<td><p>CHECK_STOPPED<br>CHECK_STOPPED0<br></p></td>", true},
      {"<td><p>CHECK_STOPPED<br>CHECK_STOPPED0<br>y</p></td>", true},
      {"<td><p>first line<br>second-line</p></td>", true},
      {"<td><p>ab<br>abc</p></td>", true},
      {"<td><p>abc<br>ab</p></td>", true},
      {"<td><p>ab<br>abc<br></p></td>", true},
      {"<td><p>abc <br>ab</p></td>", true},
      {"<td><p>abc  <br>ab</p></td>", true},
      {"<td><p>abcd <br>abc <br>ab</p></td>", true},
      {"<td><p>a<br>b<br>c</p></td>", true},
      {"<td><p>i<br>m<br>w<br>ii</p></td>", true},
      {"<td><p><br><br>x</p></td>", true},
      {"<td><p>x<b>bold</b><br>yy</p></td>", true},
      {"<td><p>well-known<br>self-evident-x<br></p></td>", true},
      {"<td><p>ab-<br>abc-<br>x</p></td>", true},
      {"<td><p>abcdefgh<br>abcdefg<br>abcdefgh<br></p></td>", true},
      {"<td><p style=\"padding: 0 4px\">ab<br>abc<br></p></td>", true},
      {"<td><dl><dd>a<br>abc<br></dd></dl></td>", true},
      {"<td><div style=\"padding: 0 5px; border-right: 2px solid\">abcd<p>ab<br>abc<br></p></div></td>", true},
      {"<td>wide-first <p>abc<br>abcd<br></p></td>", true},
      {"<td><p>one<br>two</p></td>", true},
      {"<td><p>abc<br>abc<br></p></td>", true},
      {"<td><p>abc d<br>abc<br></p></td>", true},
      {"<td><p>abcdef<br>ab cd<br>a</p></td>", false},
      {"<td><p>wide-word x<br>y</p></td>", false},
      {"<td><p>a b c<br>abcde<br>ab</p></td>", false},
  };
  for (const Case& c : cases) ExpectLaidOutWidths(c);
}

// A table without ALIGN stands on a line of its own, as wide as its columns'
// minimums or maximums, which its cells' measures give without laying them
// out; what follows may share its line. A caption, margins, its own
// alignment or a line break right after it are left to the layout.
TEST_F(CellWidthsFromWords, TablesInCellsGiveTheWidthsTheLayoutGives) {
  const Case cases[] = {
      {"<td><table><tr><td>inner words</td></tr></table></td>", true},
      {"<td>before words <table border=\"1\"><tr><td>a</td><td>b c</td></tr></table>after-words</td>", true},
      {"<td><table border=\"2\" cellspacing=\"5\" cellpadding=\"3\"><tr><td>x yy</td></tr></table></td>", true},
      {"<td><table width=\"300\"><tr><td>x</td></tr></table></td>", true},
      {"<td><table width=\"50%\"><tr><td>xx yy</td></tr></table></td>", true},
      {"<td><table style=\"border: 4px solid\"><tr><td>bordered</td></tr></table></td>", true},
      {"<td><table style=\"margin: 0 20px\"><tr><td>margins</td></tr></table></td>", false},
      {"<td><p>para words</p><table><tr><td>cell words</td></tr></table><p>after</p></td>", true},
      {"<td><div style=\"padding: 0 6px\"><table border=\"1\"><tr><td>in div</td></tr></table>x y</div></td>", true},
      {"<td><div>a-very-long-word-first <table><tr><td>x</td></tr></table> z</div></td>", true},
      {"<td><div>a-very-long-word-first <table><tr><td>x</td></tr></table>z<br>w</div></td>", false},
      {"<td><table><tr><td>one</td></tr><tr><td colspan=\"2\">spanning cell words</td></tr></table></td>", true},
      {"<td><table><tr><td><table><tr><td>deep nested words</td></tr></table></td></tr></table></td>", true},
      {"<td><table><caption>cap</caption><tr><td>x</td></tr></table></td>", false},
      {"<td><table align=\"center\"><tr><td>x</td></tr></table></td>", false},
      {"<td><table><tr><td nowrap>no wrap cell</td></tr></table></td>", true},
      {"<td><table><tr><td width=\"120\">w</td></tr></table></td>", true},
      {"<td><table></table>words</td>", true},
      {"<td><table><tr></tr></table>words</td>", true},
      {"<td>x<table><tr><td>a</td></tr></table><table><tr><td>b</td></tr></table></td>", true},
      {"<td><table><tr><td>a</td></tr></table> after words</td>", true},
      {"<td><table><tr><td>a</td></tr></table>\n  after words\n</td>", true},
      {"<td>\n<table><tr><td>a b</td></tr></table>\n</td>", true},
      {"<td><div><table><tr><td>a</td></tr></table> after-words-here</div></td>", true},
      {"<td><div><table><tr><td>a</td></tr></table>\n<br>x</div></td>", false},
      {"<td><dl><dd><table border=\"1\"><tr><td>in dd</td></tr></table>\n</dd></dl></td>", false},
      {"<td><table><tr><td>a</td></tr></table><br>words</td>", true},
      {"<td><div style=\"padding: 0 3px\">wide-wide-word<table><tr><td>a</td></tr></table>b<br>c</div></td>", false},
      {"<td><table style=\"display: none\"><tr><td>hidden</td></tr></table>x</td>", false},
      {"<td><table style=\"float: left\"><tr><td>fl</td></tr></table>x</td>", false},
      {"<td><table style=\"width: 200px\"><tr><td>css width</td></tr></table></td>", true},
      {"<td><table style=\"padding: 0 9px\"><tr><td>padded</td></tr></table></td>", true},
      {"<td><center><table><tr><td>centred</td></tr></table></center></td>", true},
      {"<td><div><table><tr><td>a</td></tr></table><br>x</div></td>", false},
      {"<td><div><table><tr><td>a</td></tr></table>y<br>x</div></td>", true},
      {"<td><div>wide-word-here<table><tr><td>a</td></tr></table><br>x</div></td>", false},
      {"<td><div align=\"center\"><table><tr><td>centred</td></tr></table></div></td>", true},
      {"<td>a <table><tr><td>nested table words</td></tr></table></td>", true},
  };
  for (const Case& c : cases) ExpectLaidOutWidths(c);
}

// Preformatted text in a PRE makes a line for each of its lines, which
// neither wraps nor hangs a blank. Tabs and line breaks in it are left to
// the layout.
TEST_F(CellWidthsFromWords, PreformattedBlocksGiveTheWidthsTheLayoutGives) {
  const Case cases[] = {
      {"<td><pre>pre  text</pre></td>", true},
      {"<td><pre>line one\nline two is longer\nx</pre></td>", true},
      {"<td><pre>\nafter newline</pre></td>", true},
      {"<td><pre>abc   \nab</pre></td>", true},
      {"<td><pre>trailing\n</pre></td>", true},
      {"<td><pre>  lead</pre></td>", true},
      {"<td><pre>a <b>bold</b> and <a href=\"#x\">link</a> here\nsecond</pre></td>", true},
      {"<td>words before <pre>pre</pre> after-words</td>", true},
      {"<td><div style=\"padding: 0 5px\"><pre>in div pre</pre>x</div></td>", true},
      {"<td><pre style=\"margin: 0 7px\">margins pre</pre></td>", true},
      {"<td><pre style=\"white-space: normal\">not pre really</pre></td>", true},
      {"<td><pre>&lt;tag&gt; &amp; entity</pre></td>", true},
      {"<td><pre></pre>x</td>", true},
      {"<td><pre>\n</pre>x</td>", true},
      {"<td><pre>wide wide wide wide</pre><p>a b</p></td>", true},
      {"<td><dl><dd><pre>in dd\n  indented line</pre></dd></dl></td>", true},
      {"<td><pre>a</pre><pre>abc</pre><pre>ab</pre></td>", true},
      {"<td><pre>a\tb</pre></td>", false},
      {"<td><pre>xx<br>y</pre></td>", false},
  };
  for (const Case& c : cases) ExpectLaidOutWidths(c);
}

// A list item's marker stands at its first line's start before it hangs in
// the list's left margin: the item's box grows to hold it. A marker wider
// than that margin moves the first line, an inside or inline one stays in
// it: left to the layout.
TEST_F(CellWidthsFromWords, ListItemsGiveTheWidthsTheLayoutGives) {
  const Case cases[] = {
      {"<td><ul><li>listed words</li><li>another-item</li></ul></td>", true},
      {"<td><ol><li>one</li><li>two</li></ol></td>", true},
      {"<td><ul><li>a</li></ul>wider-word-after</td>", true},
      {"<td><ul><li>a</li></ul></td>", true},
      {"<td><ol><li>a</li><li>b</li><li>c</li><li>d</li><li>e</li><li>f</li><li>g</li><li>h</li><li>i</li><li>j</li>"
       "<li>k</li></ol></td>",
       true},
      {"<td><ul><li>a<ul><li>b<ul><li>c</li></ul></li></ul></li></ul></td>", true},
      {"<td><ul style=\"list-style-type: none\"><li>x</li></ul></td>", true},
      {"<td><ul style=\"padding-left: 0\"><li>x</li></ul></td>", true},
      {"<td><ul><li style=\"padding-left: 6px\">x</li></ul></td>", true},
      {"<td><ul><li><p>para in item</p></li></ul></td>", true},
      {"<td><ul><li>ab<br>abc<br></li></ul></td>", true},
      {"<td><ul><li>x</li><li value=\"10\">y</li></ul></td>", true},
      {"<td><div style=\"padding: 0 4px\">wide-word-first<ul><li>a</li></ul></div></td>", true},
      {"<td><ol start=\"98\"><li>a</li><li>b</li><li>c</li></ol></td>", false},
      {"<td><ol type=\"i\"><li>x</li><li>y</li><li>z</li><li>w</li></ol></td>", false},
      {"<td><ul style=\"list-style-position: inside\"><li>a b</li></ul></td>", false},
      {"<td><ul style=\"margin-left: 5px\"><li>x</li></ul></td>", false},
      {"<td><li>stray item</li></td>", false},
      {"<td><ul><li></li></ul>x</td>", false},
  };
  for (const Case& c : cases) ExpectLaidOutWidths(c);
}

// A table inside a cell is measured with the cell: its own cells may take
// their widths from their words, which give them no height. Where a float's
// height depends on theirs, the words beside the float do too, so they must
// be laid out. Each case's nested cells hold single words; wrapped in NOBR
// they are always laid out, which gives the reference.
TEST_F(CellWidthsFromWords, TablesMeasuredInsideCellsGiveTheWidthsTheLayoutGives) {
  const std::string rows = "<tr><td>@r1@</td></tr><tr><td>@r2@</td></tr><tr><td>@r3@</td></tr><tr><td>@r4@</td></tr>";
  const std::string cells[] = {
      "<td><table border=\"1\"><tr><td>@alpha@</td><td>@gamma@</td></tr></table>after words</td>",
      "<td><table align=\"left\" border=\"1\">" + rows + "</table>a b widestwordhere</td>",
      "<td><table align=\"left\"><tr><td><table border=\"1\">" + rows +
          "</table></td></tr></table>a b widestwordhere</td>",
      "<td><span style=\"float: left\">x</span><table border=\"1\">" + rows + "</table>a b widestwordhere</td>",
  };
  for (const std::string& cell : cells) {
    std::string words = cell;
    std::erase(words, '@');
    std::string laidOut = cell;
    for (bool open = true; laidOut.find('@') != std::string::npos; open = !open)
      laidOut.replace(laidOut.find('@'), 1, open ? "<nobr>" : "</nobr>");
    const Widths fromWords = Measure(words, 3);
    const Widths reference = Measure(laidOut, 3);
    EXPECT_EQ(fromWords.minimum, reference.minimum) << words;
    EXPECT_EQ(fromWords.maximum, reference.maximum) << words;
  }
}

TEST_F(CellWidthsFromWords, ExpandedTablesWidenTheWordsByTheirInsets) {
  view_.expandedTables = true;
  ExpectLaidOutWidths({"<td>expanded table words</td>", true});
}

}  // namespace
