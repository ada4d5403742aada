/*
 * Checks how BlockInfo cuts a range into blocks by rendering the collected tree as one string and
 * comparing it with the expected outline. Each test opens markup in the page fixture, builds a
 * BlockInfo on that document's tag rules, and calls Collect before reading the tree. The nodes
 * point at runs of the open document, so the outline is taken while it is still loaded.
 */
#include "engine/edit/lists/block_info.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/edit/contexts/doc_edit_services.h"
#include "engine/edit/contexts/edit_test_page.h"
#include "engine/model/names/tag_ids.h"

namespace {

class BlockInfoTest : public EditTestPage {
 protected:
  // The tree as text: blocks as tag[...], implicit blocks as #code[...],
  // segments as the characters of the text runs they start in.
  std::string Outline(const BlockInfoNode* node) {
    std::string out;
    for (const BlockInfoNode* child = node->firstChild; child; child = child->next) {
      if (!out.empty()) out += " ";
      if (child->kind == BlockInfoNode::kSegment) {
        out += Describe(child->range.start.run);
        continue;
      }
      // Opener codes run from 0 to 3, so a tag below 4 marks an implicit block; one opened by text
      // prints as #0.
      const bool implicit = child->tag < 4;
      out += (implicit ? "#" + std::to_string(child->tag) : pl::ToUtf8(TagIdToName(child->tag))) + "[" +
             Outline(child) + "]";
    }
    return out;
  }
  static std::string Describe(::Run* run) {
    if (run->IsText()) return pl::ToUtf8(std::u16string_view(run->AsText()->text, run->AsText()->length));
    return pl::ToUtf8(TagIdToName(run->tag));
  }
  RunRange BodyContent() {
    ::Run* body = doc_->GetBodyRun();
    return RunRange(RunPos{body, kOffsetInsideStart}, RunPos{body, kOffsetInsideEnd}, 2);
  }
};

TEST_F(BlockInfoTest, BlocksSegmentsAndImplicitBlocks) {
  struct Case {
    const char* body;
    const char* outline;
  };
  // In the first row the implicit block opened by x stays open across the paragraph and takes z;
  // in the second nothing precedes the paragraph, so z opens its own.
  const Case cases[] = {
      {"x<p>y</p>z", "#0[x P[y] z]"},
      {"<p>y</p>z", "P[y] #0[z]"},
      {"<div>a<hr>b</div>", "DIV[a HR b]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    Open(c.body);
    BlockInfo info(DocTagRules(*doc_));
    ASSERT_EQ(info.Collect(BodyContent()), 1);
    EXPECT_EQ(Outline(&info.Root()), c.outline);
  }
}

TEST_F(BlockInfoTest, ARangeStartingInsideAParagraphGivesAnImplicitBlock) {
  Open("<p>abc</p><p>d</p>");
  BlockInfo info(DocTagRules(*doc_));
  // The range starts past the opening of P, so the text opens an implicit block; Describe still
  // prints the whole run.
  const RunRange range(RunPos{InText(u"abc"), 1}, RunPos{doc_->GetBodyRun(), kOffsetInsideEnd}, 2);
  ASSERT_EQ(info.Collect(range), 1);
  EXPECT_EQ(Outline(&info.Root()), "#0[abc P[d]]");
  const BlockInfoNode* first = info.RootFirstChild();
  EXPECT_EQ(first->range.start, (RunPos{InText(u"abc"), 1}));
  EXPECT_EQ(BlockInfo::IndexOf(BlockInfo::LastChild(first)), 2);
  EXPECT_EQ(first->segmentCount, 1);
}

}  // namespace
