// The head of real pages as the head-elements pane sees it: which icon
// each element gets, a locked region as one element, and the rows of a
// narrow pane.
#include "engine/view/head/head_elements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"

namespace {

// No tag libraries: every tag is an element of its own.
HeadTagPlace NoHeadTagLibraries(int, DWORD) { return HeadTagPlace::kNotLibraryTag; }

// The spans point at runs of doc_, which is a member so that they outlast the call to Collect.
class HeadElementsTest : public ::testing::Test {
 protected:
  std::vector<HeadElementSpan> Collect(const std::string& head) {
    // EXPECT and not ASSERT, as ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(doc_.OnOpenDocument(files_.Write("head.html", "<html><head>" + head + "</head><body>x</body></html>")));
    return CollectHeadElements(doc_.GetHeadRun(), &NoHeadTagLibraries, 0);
  }

  DocumentTestServices services_;
  ScratchFolder files_{"head_elements"};
  CZCorvelDoc doc_;
};

TEST_F(HeadElementsTest, EachElementGetsTheIconOfItsKind) {
  const std::vector<HeadElementSpan> elements = Collect(
      "<title>T</title><meta http-equiv=\"Refresh\" content=\"5\"><meta name=\"KEYWORDS\" content=\"a\">"
      "<meta http-equiv=\"x\" charset=\"utf-8\" name=\"author\"><meta http-equiv=\"expires\">"
      "<meta content=\"plain\"><!-- note --><link rel=\"stylesheet\" href=\"a.css\"><base href=\"/\">");
  std::vector<UINT> icons;
  for (const HeadElementSpan& element : elements) {
    // Without a lock a span begins and ends at the same run.
    EXPECT_EQ(element.start, element.end);
    icons.push_back(HeadKindIcon(ClassifyHeadElement(element.start)));
  }
  // Each number is the table entry of the kind: refresh is kind 10 and gives 6041, keywords is 14
  // and gives 6037.
  EXPECT_EQ(icons, (std::vector<UINT>{6044, 6041, 6037, 6040, 6035, 6039, 6033, 6038, 6031}))
      << "title, refresh, keywords, name winning over charset and http-equiv, http-equiv, plain meta, comment, "
         "link, base";
}

TEST_F(HeadElementsTest, ALockedRegionIsOneElement) {
  const std::vector<HeadElementSpan> elements =
      Collect("<title>T</title><qv:beginlock><meta name=\"a\"><script>x()</script><qv:endlock><style>p{}</style>");
  // The meta and the script between the markers add no spans of their own, which leaves title,
  // region and style.
  ASSERT_EQ(elements.size(), 3u);
  EXPECT_EQ(elements[1].start->tag, TAG_QV_BEGINLOCK);
  EXPECT_EQ(elements[1].end->tag, TAG_QV_ENDLOCK);
  EXPECT_EQ(ClassifyHeadElement(elements[2].start), kHeadStyle);
}

TEST_F(HeadElementsTest, ANarrowPaneWrapsRowsEightPixelsApart) {
  std::vector<HeadElementBox> boxes(5, HeadElementBox{0, 0, 28, 18});
  boxes[3].height = 24;  // the tallest moves on but counts for the row it leaves
  const HeadElementRows rows = LayOutHeadElements(boxes, 110);
  // 6 + 28 + 6 + 28 + 6 + 28 = 102, +2 fits 110; the fourth does not.
  EXPECT_EQ(boxes[2].x, 74);
  EXPECT_EQ(boxes[2].y, 6);
  EXPECT_EQ(boxes[3].x, 6);
  // The row's bottom becomes 6 + 24 = 30 through the box that left it, and the gap of 8 makes 38.
  EXPECT_EQ(boxes[3].y, 6 + 24 + 8);
  // The fifth box fits beside the fourth: 40 + 28 + 2 = 70.
  EXPECT_EQ(boxes[4].y, boxes[3].y);
  EXPECT_TRUE(rows.scrolls);
  EXPECT_EQ(rows.totalHeight, boxes[3].y + 24 + 6);
  std::vector<HeadElementBox> wide(1, HeadElementBox{0, 0, 300, 18});
  EXPECT_FALSE(LayOutHeadElements(wide, 100).scrolls) << "one element too wide stays in the first row";
  EXPECT_EQ(wide[0].x, 6);
}

TEST(HeadTagPlaceTest, CustomTagsFollowTheirSpecificationAndTheVisualAids) {
  const int headTag = TagNameToId(u"zqheadparam", false);
  const int blockTag = TagNameToId(u"zqblockif", false);
  // The table is shared by the process, so the test empties it again at the end.
  ThirdPartyTagTable& table = GetThirdPartyTagTable();
  // The two entries differ in their model: a tag of the head model counts whatever the visual aids
  // are, while one of the block model depends on the bits passed in.
  table.Enter(new ThirdPartyTagEntry(0, headTag, kSpecHeadModel, FALSE, FALSE, FALSE, FALSE, TRUE, u"", u"", u"", 0, 0,
                                     INVALID_TAG_ID, u""));
  table.Enter(new ThirdPartyTagEntry(0, blockTag, kSpecBlockModel, FALSE, FALSE, FALSE, FALSE, FALSE, u"", u"", u"", 0,
                                     0, INVALID_TAG_ID, u""));
  struct Case {
    int tag;
    DWORD visualAids;
    HeadTagPlace place;
  };
  // The block tag is hidden with no bits and with kShowThirdPartyDirectives alone, and shown under
  // 0x405001. The last tag has no entry, so the lookup falls through to the tag libraries, which
  // do not know it either.
  const Case cases[] = {
      {headTag, 0, HeadTagPlace::kHeadTag},
      {blockTag, 0, HeadTagPlace::kHiddenTag},
      {blockTag, static_cast<DWORD>(kShowThirdPartyDirectives), HeadTagPlace::kHiddenTag},
      {blockTag, 0x405001, HeadTagPlace::kVisibleTag},
      {TagNameToId(u"zqplain", false), 0x405001, HeadTagPlace::kNotLibraryTag},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LibraryHeadTagPlace(c.tag, c.visualAids), c.place) << c.tag << " under " << c.visualAids;
  }
  table.RemoveAll();
}

}  // namespace
