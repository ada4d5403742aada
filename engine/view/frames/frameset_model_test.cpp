// The frameset tree over real parsed pages: size lists read, distributed and
// written back, grids built from the markup, splitter colours and
// visibility, and border hits. Frames get no views here: the host double
// only marks them ready.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/view/frames/frameset_host.h"
#include "engine/view/frames/frameset_manager.h"
#include "platform/gdi/sys_colors.h"

namespace {

class ModelHostDouble : public FramesetViewHost {
 public:
  explicit ModelHostDouble(CorvelDoc* doc) : doc_(doc) {}
  CorvelDoc* FramesetDocument() override { return doc_; }
  bool IsFrameBordersMode() override { return bordersMode; }
  CorvelFramesetManager* GetSelectedNode() override { return selected; }
  void SetSelectedNode(CorvelFramesetManager* node) override { selected = node; }
  void NoteChangedWhileLoading() override { ++changedWhileLoading; }
  std::vector<CString>& MissingFiles() override { return missing; }
  bool ObtainFrameView(CorvelFramesetManager& node, Run*, bool) override {
    // The null view still marks the node as a ready frame, and returning true lets Build go on to
    // the next cell. Since the node holds no view, Clear does not call ReleaseFrameView.
    node.SetFrameView(nullptr);
    return true;
  }
  void ReleaseFrameView(CWnd*, bool) override {}
  CorvelFramesetManager* NestedRootOf(CWnd*) override { return nullptr; }
  bool CanDragNewFrame() override { return altDrag; }

  bool bordersMode = false;
  bool altDrag = false;
  int changedWhileLoading = 0;
  CorvelFramesetManager* selected = nullptr;
  std::vector<CString> missing;

 private:
  CorvelDoc* doc_;
};

struct SizeCase {
  const char16_t* list;
  int available;
  std::vector<int> sizes;
};

TEST(FrameSizeLists, DistributeAsTheLayoutDoes) {
  // In the first case 298 px remain after the fixed 100 and are shared 1 : 2 as 99 and 199. In the
  // fifth, 80 and 50 percent add up to 130, so 100 px are split as 80/130 and 50/130, giving 61
  // and 39, and nothing is left for the relative entry.
  const SizeCase cases[] = {
      {u"100,*,2*", 398, {100, 99, 199}},  // 410 px less two borders of 6
      {u"200,300", 400, {160, 240}},       // pixels only: scaled
      {u"20%,30%", 500, {200, 300}},       // percents only fill 2 : 3
      {u"20%,*", 500, {100, 400}},         // percent of the whole, the rest relative
      {u"80%,50%,*", 100, {61, 39, 0}},    // percents beyond the rest share it
      {u"100,200", 0, {0, 0}},             // nothing available
      {u"*", 317, {317}},
  };
  for (const SizeCase& c : cases) {
    std::vector<FrameSizeEntry> entries = ReadFrameSizeList(CString(c.list));
    DistributeFrameSizes(c.available, entries, true, 0);
    std::vector<int> sizes;
    for (const FrameSizeEntry& e : entries) sizes.push_back(e.layoutSize);
    EXPECT_EQ(sizes, c.sizes) << pl::ToUtf8(CString(c.list).View());
  }
}

TEST(FrameSizeLists, HitPassScalesPixelsToTheLayoutTotal) {
  std::vector<FrameSizeEntry> entries = ReadFrameSizeList(CString(u"100,*"));
  // With 400 as the layout total, 100 px shrink to 100 * 190 / 400 = 47.5, cut to 47; the relative
  // entry takes the remaining 143, so the two still add up to 190.
  DistributeFrameSizes(190, entries, false, 400);
  EXPECT_EQ(entries[0].hitSize, 47);
  EXPECT_EQ(entries[1].hitSize, 143);
}

TEST(FrameSizeLists, ReadAndWrittenBack) {
  // Blanks are dropped and "1*" shortens to "*". A zero, a word or an empty entry between commas
  // comes back as 1, while a wholly empty list comes back as "*".
  const struct {
    const char16_t* text;
    const char16_t* written;
  } cases[] = {
      {u"1*", u"*"}, {u"50%", u"50%"}, {u" 100 , * , 2* ", u"100,*,2*"}, {u"0", u"1"},
      {u"", u"*"},   {u"abc", u"1"},   {u"120,,3*", u"120,1,3*"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatFrameSizeList(ReadFrameSizeList(CString(c.text))), CString(c.written))
        << pl::ToUtf8(CString(c.text).View());
  }
  // Starts at a value that none of the texts hold, so the later check for 0 proves that " 0 " was
  // really stored. In "12.9px" the fraction and the unit are ignored.
  int value = 7;
  EXPECT_FALSE(ReadFrameNumber(CString(u"x1"), value));
  EXPECT_FALSE(ReadFrameNumber(CString(u""), value));
  EXPECT_TRUE(ReadFrameNumber(CString(u" 0 "), value));
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(ReadFrameNumber(CString(u"12.9px"), value));
  EXPECT_EQ(value, 12);
}

class FramesetModel : public ::testing::Test {
 protected:
  // May be called several times in one test. Each call replaces the whole tree, so node and
  // splitter pointers taken before it must not be used afterwards. A failed ASSERT leaves only
  // this function, not the test that called it.
  void Open(const std::string& body) {
    ASSERT_TRUE(
        doc_.OnOpenDocument(files_.Write("frames.html", "<html><head><title>F</title></head>" + body + "</html>")));
    root_ = std::make_unique<CorvelFramesetManager>(&host_, nullptr);
    ASSERT_TRUE(root_->BuildFromDocument(&doc_));
  }
  void Layout(int width, int height) { root_->SetRect(RECT{0, 0, width, height}, true); }
  // Looks at column 0 only, which is enough because the cells of a row share its height.
  std::vector<int> RowHeights() const {
    std::vector<int> out;
    for (int i = 0; i < root_->GetRowCount(); ++i) {
      const RECT r = root_->GetChild(i, 0)->GetRect();
      out.push_back(r.bottom - r.top);
    }
    return out;
  }

  // Members are destroyed in reverse order, so root_ goes first, while the host and the document
  // it refers to still exist. Keep root_ last: its destructor runs Clear, which may call the host.
  DocumentTestServices services_;
  ScratchFolder files_{"frameset_model"};
  CZCorvelDoc doc_;
  ModelHostDouble host_{&doc_};
  std::unique_ptr<CorvelFramesetManager> root_;
};

TEST_F(FramesetModel, RowsLaidOutWithBorders) {
  Open("<frameset rows=\"100,*,2*\" border=6><frame src=a.html><frame src=b.html><frame src=c.html></frameset>");
  ASSERT_EQ(root_->GetRowCount(), 3);
  ASSERT_EQ(root_->GetColumnCount(), 1);
  // Two borders of 6 leave 398 of the 410 px, so the rows lie at 0 to 100, 106 to 205 and 211 to
  // 410.
  Layout(300, 410);
  EXPECT_EQ(RowHeights(), (std::vector<int>{100, 99, 199}));
  // The splitter below row 0 spans the width under it, one border high.
  const FrameSplitter* first = root_->GetSplitter(0, false);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->rect.top, 100);
  EXPECT_EQ(first->rect.bottom, 106);
  EXPECT_EQ(first->rect.right, 300);
  EXPECT_EQ(root_->GetChild(1, 0)->GetRect().top, 106);
  // A list with commas is used as it stands, so the host hears of no change.
  EXPECT_EQ(host_.changedWhileLoading, 0);
}

// Numbers far beyond any screen are held in range: the rows still tile the
// height one border apart, none negative and none beyond the frameset.
TEST_F(FramesetModel, OutlandishNumbersStillTileTheHeight) {
  // The heights follow from what the borders leave: two borders at the upper limit leave 210 px,
  // or 70 a row; a negative border is held at 0 and leaves all 410; "nan" and "inf" are no
  // numbers, so the default of 6 leaves 398. With pixels far too large, the two pixel rows share
  // 400 and the relative row gets nothing.
  const struct {
    const char* frameset;
    int border;
    std::vector<int> heights;
  } cases[] = {
      {"<frameset rows=\"*,*,*\" border=\"2000000000\">", kMaxFrameBorderWidth, {70, 70, 70}},
      {"<frameset rows=\"*,*,*\" border=\"1e12\">", kMaxFrameBorderWidth, {70, 70, 70}},
      {"<frameset rows=\"*,*,*\" border=\"-40\">", 0, {136, 137, 137}},
      {"<frameset rows=\"*,*,*\" border=\"nan\" framespacing=\"inf\">", kDefaultFrameBorderWidth, {132, 133, 133}},
      {"<frameset rows=\"2000000000,2000000000,*\" border=\"5\">", 5, {200, 200, 0}},
      {"<frameset rows=\"2000000000%,2000000000%\" border=\"0\">", 0, {205, 205}},
  };
  for (const auto& c : cases) {
    // Three frames are always written, so the case with two rows also has a frame left over, which
    // the grid ignores.
    const std::string page = std::string(c.frameset) + "<frame><frame><frame></frameset>";
    SCOPED_TRACE(page);
    Open(page);
    EXPECT_EQ(root_->GetBorderWidth(), c.border);
    Layout(300, 410);
    EXPECT_EQ(RowHeights(), c.heights);
    int top = 0;
    for (int i = 0; i < root_->GetRowCount(); ++i) {
      const RECT r = root_->GetChild(i, 0)->GetRect();
      EXPECT_EQ(r.top, top);
      EXPECT_LE(r.bottom, 410);
      // The next row has to start one border below this one; with 70 px rows and the widest border
      // the tops are 0, 170 and 340, and the last row ends at 410.
      top = r.bottom + c.border;
    }
  }
}

TEST_F(FramesetModel, MissingCellsGetNewFramesAndSurplusIsIgnored) {
  Open("<frameset cols=\"*,*,*\"><frame name=one><frame name=two></frameset>");
  ASSERT_EQ(root_->GetColumnCount(), 3);
  // The third cell has no frame in the markup, so Build must have created an element for it.
  for (int j = 0; j < 3; ++j) ASSERT_NE(root_->GetChild(0, j)->GetElement(), nullptr);
  EXPECT_EQ(root_->GetChild(0, 2)->GetElement()->tag, TAG_FRAME);
  std::vector<CString> names;
  root_->CollectFrameNames(names);
  // The created frame has no name and adds nothing to the list.
  EXPECT_EQ(names, (std::vector<CString>{CString(u"one"), CString(u"two")}));
}

TEST_F(FramesetModel, ACommaLessFramesetBecomesTwoRows) {
  Open("<frameset rows=\"50%\"><frame><frame></frameset>");
  EXPECT_EQ(root_->GetRowCount(), 2);
  EXPECT_EQ(root_->GetColumnCount(), 1);
  // "50%" has no comma and COLS is missing, so both counts are 0 and AllocateGrid puts its default
  // in place of the given list.
  EXPECT_EQ(host_.changedWhileLoading, 1);
  CString rows;
  root_->GetElement()->GetAttributeInto(ATTR_ROWS, u"", rows, false);
  // The new list is in the element itself, not just in the node, so saving the page would write it
  // out.
  EXPECT_EQ(rows, CString(u"*,*"));
}

TEST_F(FramesetModel, SizeListsWrittenBackWithoutBlanks) {
  Open("<frameset rows=\"1*, 50%\" cols=\"120 ,2*\"><frame><frame><frame><frame></frameset>");
  // Cleared first so that the flag checked below can come only from WriteRowsCols.
  doc_.SetModifiedFlag(FALSE);
  root_->WriteRowsCols(root_->GetElement());
  CString rows, cols;
  root_->GetElement()->GetAttributeInto(ATTR_ROWS, u"", rows, false);
  root_->GetElement()->GetAttributeInto(ATTR_COLS, u"", cols, false);
  EXPECT_EQ(rows, CString(u"*,50%"));
  EXPECT_EQ(cols, CString(u"120,2*"));
  EXPECT_TRUE(doc_.IsModified());
  doc_.SetModifiedFlag(FALSE);
  // The attributes now hold exactly the text the lists produce, so a second write finds nothing to
  // change and leaves the flag clear.
  root_->WriteRowsCols(root_->GetElement());
  EXPECT_FALSE(doc_.IsModified());
}

TEST_F(FramesetModel, SplitterTakesTheOwnColourOfAFrame) {
  Open("<frameset cols=\"*,*\"><frame bordercolor=\"#FF0000\"><frame></frameset>");
  Layout(400, 300);
  const FrameSplitter* splitter = root_->GetSplitter(0, true);
  ASSERT_NE(splitter, nullptr);
  // The colour of the one frame beside the splitter wins over the colour inherited from the
  // frameset.
  EXPECT_EQ(splitter->colour, static_cast<int>(kPaletteRelative | RGB(255, 0, 0)));
  // Without an own colour the frameset's button face is inherited.
  Open("<frameset cols=\"*,*\"><frame><frame></frameset>");
  // No layout is needed before this check, because BuildFromDocument already works out the
  // splitter colours.
  EXPECT_EQ(root_->GetSplitter(0, true)->colour, static_cast<int>(GetSysColor(COLOR_BTNFACE)));
}

TEST_F(FramesetModel, SplitterVisibilityFollowsFrameBorders) {
  // The splitter disappears only when the frames on both sides end up without a border. One frame
  // with YES brings it back against a frameset with NO, and "maybe" is no keyword, so that frame
  // keeps the default and the splitter stays.
  const struct {
    const char* page;
    int visible;
  } cases[] = {
      {"<frameset cols=\"*,*\"><frame><frame></frameset>", 1},
      {"<frameset cols=\"*,*\" frameborder=no><frame><frame></frameset>", 0},
      {"<frameset cols=\"*,*\" frameborder=no><frame frameborder=yes><frame></frameset>", 1},
      // The markup's digit form reads as NO and YES.
      {"<frameset cols=\"*,*\"><frame frameborder=0><frame frameborder=0></frameset>", 0},
      {"<frameset cols=\"*,*\" frameborder=0><frame frameborder=1><frame frameborder=0></frameset>", 1},
      {"<frameset cols=\"*,*\"><frame frameborder=maybe><frame frameborder=no></frameset>", 1},
  };
  for (const auto& c : cases) {
    Open(c.page);
    EXPECT_EQ(root_->GetSplitter(0, true)->visible, c.visible) << c.page;
  }
}

TEST_F(FramesetModel, FrameAttributesRead) {
  Open(
      "<frameset cols=\"*,*\"><frame marginwidth=8 marginheight=x scrolling=\" no \"><frame scrolling=odd>"
      "</frameset>");
  // The height "x" is no number and gives -1, the blanks around "no" are trimmed, and the unknown
  // word "odd" leaves the second frame at auto.
  const CorvelFramesetManager* first = root_->GetChild(0, 0);
  EXPECT_EQ(first->GetMarginWidth(), 8);
  EXPECT_EQ(first->GetMarginHeight(), -1);
  EXPECT_EQ(first->GetScrolling(), kScrollingNo);
  EXPECT_EQ(root_->GetChild(0, 1)->GetScrolling(), kScrollingAuto);
  EXPECT_EQ(root_->GetBorderWidth(), kDefaultFrameBorderWidth);
  // Set before the page is opened; in this mode the border width is reported as 3 although BORDER
  // is 0.
  host_.bordersMode = true;
  Open("<frameset cols=\"*,*\" border=0><frame><frame></frameset>");
  EXPECT_EQ(root_->GetBorderWidth(), 3);
}

TEST_F(FramesetModel, BorderHitsAtSplittersCrossingsAndEdges) {
  Open("<frameset rows=\"*,*\" cols=\"*,*\"><frame><frame><frame><frame></frameset>");
  Layout(206, 206);  // cells of 100, splitters at 100..106
  FramesetHit hit;
  root_->HitTestBorder(hit, POINT{103, 103});
  // The point lies on both splitters, yet only the crossing flag is set, without the two splitter
  // flags.
  EXPECT_EQ(hit.flags, kHitCrossing);
  EXPECT_EQ(hit.row, 0);
  EXPECT_EQ(hit.column, 0);
  EXPECT_EQ(hit.node, root_.get());
  root_->HitTestBorder(hit, POINT{50, 102});
  EXPECT_EQ(hit.flags, kHitRowSplitter);
  root_->HitTestBorder(hit, POINT{102, 50});
  EXPECT_EQ(hit.flags, kHitColumnSplitter);
  EXPECT_EQ(hit.borderWidth, 6);
  // The same hit object is used again, so this also shows that flags from an earlier hit are
  // reset.
  root_->HitTestBorder(hit, POINT{50, 50});
  EXPECT_EQ(hit.flags, 0);

  // With Alt held, the splitters around a selected cell are its edges.
  Open(
      "<frameset rows=\"*,*,*\" cols=\"*,*,*\"><frame><frame><frame><frame><frame><frame><frame><frame><frame>"
      "</frameset>");
  Layout(312, 312);  // cells of 100 at 0, 106, 212
  host_.selected = root_->GetChild(1, 1);
  host_.altDrag = true;
  // The selected middle cell covers 106 to 206 both ways, with splitters at 100 to 106 and 206 to
  // 212 around it. Each flag value joins the splitter with the edge of that cell: 0x9 is column
  // splitter plus left edge, 0x42 row splitter plus bottom edge. At a corner both splitters, the
  // crossing and two edges combine, giving 0x1F at the top left and 0x67 at the bottom right.
  const struct {
    POINT at;
    int flags;
  } edges[] = {
      {{103, 150}, 0x9},  {{209, 150}, 0x21}, {{150, 103}, 0x12},
      {{150, 209}, 0x42}, {{103, 103}, 0x1F}, {{209, 209}, 0x67},
  };
  for (const auto& e : edges) {
    root_->HitTestBorder(hit, e.at);
    EXPECT_EQ(hit.flags, e.flags) << e.at.x << "," << e.at.y;
    EXPECT_EQ(hit.node, host_.selected);
  }
  // This point is on the splitter left of the middle column, but beside row 0, so no edge flag is
  // added.
  root_->HitTestBorder(hit, POINT{103, 20});
  EXPECT_EQ(hit.flags, kHitColumnSplitter);  // far from the selected cell
}

TEST_F(FramesetModel, NavigationWrapsAndFramesAreHit) {
  Open("<frameset cols=\"*,*\"><frame><frameset rows=\"*,*\"><frame><frame></frameset></frameset>");
  Layout(206, 206);
  root_->SetRect(RECT{0, 0, 206, 206}, false);
  CorvelFramesetManager* left = root_->GetChild(0, 0);
  CorvelFramesetManager* right = root_->GetChild(0, 1);
  EXPECT_EQ(left->GetNextSibling(), right);
  // The last sibling leads back to the first and the first back to the last, while the root has no
  // siblings at all.
  EXPECT_EQ(right->GetNextSibling(), left);
  EXPECT_EQ(left->GetPreviousSibling(), right);
  EXPECT_EQ(right->GetFirstChild(), right->GetChild(0, 0));
  EXPECT_EQ(right->GetParent(), root_.get());
  EXPECT_EQ(root_->GetNextSibling(), nullptr);
  EXPECT_EQ(root_->HitTestFrame(POINT{40, 100}), left);
  EXPECT_EQ(root_->HitTestFrame(POINT{2, 2}), root_.get());  // the frameset's own band
  // The second column starts at 106, so x = 160 is well inside the nested frameset and past its
  // own band; the hit goes down to its upper frame.
  EXPECT_EQ(root_->HitTestFrame(POINT{160, 40}), right->GetChild(0, 0));
  std::vector<CorvelFramesetManager*> frames;
  root_->CollectFrames(frames, true, false);
  // Only the three frames are counted, not the nested frameset that holds two of them.
  EXPECT_EQ(frames.size(), 3U);
  // A node two levels down is found even with descend false, so that argument does not limit the
  // search to direct children.
  EXPECT_TRUE(root_->Contains(right->GetChild(1, 0), false));
  EXPECT_EQ(root_->FindNodeForElement(right->GetElement()), right);
}

TEST_F(FramesetModel, AttributeEditsReReadTheNode) {
  Open("<frameset cols=\"*,*\"><frame><frame></frameset>");
  ::Run* element = root_->GetElement();
  element->SetAttribute(ATTR_COLS, u"100,*", nullptr);
  element->SetAttribute(ATTR_FRAMEBORDER, u"no", nullptr);
  // COLS still has two entries, so with the attribute-only flag the node is read in place: the new
  // sizes ask for a layout, and the border going from inherit to NO marks the borders dirty.
  root_->OnElementChanged(element, 0x4);
  EXPECT_TRUE(root_->NeedsLayout());
  EXPECT_TRUE(root_->BordersDirty());
  int value = 0, unit = 0;
  ASSERT_TRUE(root_->GetSizeEntry(0, true, value, unit));
  EXPECT_EQ(value, 100);
  EXPECT_EQ(unit, kFramePixels);
  // A structural edit rebuilds the node and selects it.
  element->SetAttribute(ATTR_COLS, u"*,*,*", nullptr);
  // Without the attribute-only flag the node is rebuilt whatever the counts are.
  root_->OnElementChanged(element, 0);
  EXPECT_EQ(root_->GetColumnCount(), 3);
  EXPECT_EQ(host_.selected, root_.get());
  // So does an attribute edit that changes the grid's shape.
  host_.selected = nullptr;
  element->SetAttribute(ATTR_COLS, u"*,*,*,*", nullptr);
  // Four entries no longer match the three columns, so the node is rebuilt in spite of the flag.
  // The selection was reset before, so finding the root selected again proves that this second
  // rebuild set it.
  root_->OnElementChanged(element, 0x4);
  EXPECT_EQ(root_->GetColumnCount(), 4);
  EXPECT_EQ(host_.selected, root_.get());
}

}  // namespace
