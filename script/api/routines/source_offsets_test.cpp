// Offsets of runs in the markup their page writes.
#include <string>

#include "engine/markup/formatting/source_format_profile.h"
#include "engine/markup/writer/html_generator.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "script/api/api_test_fixture.h"
#include "script/api/routines/source_offsets.h"

namespace {

using api_test::ScriptApiTest;

// Writes the page with line-break code 13, the one fixedFormat uses, so positions found in the
// string can be compared directly with the offsets.
class SourceOffsetsTest : public ScriptApiTest {
 protected:
  // The page's markup as the offsets count it.
  std::string Markup(CorvelDoc* page) {
    HTMLGenerator generator(&page->GetSourceFormatProfile(), &WritingTagRules(), &page->GetWritingEncoder(),
                            &page->GetDocTypeInfo(), 13);
    RunRange whole;
    // Runs from inside the root's start to inside its end, so the root run's own tags are not part
    // of the range.
    whole.Set(page->GetRootRun(), kOffsetInsideStart, page->GetRootRun(), kOffsetInsideEnd, 2);
    CString text;
    EXPECT_TRUE(generator.GenerateToString(text, whole));
    return api_test::Utf8(text);
  }
};

// Splitting "ab" leaves two text runs where the markup shows one stretch, and either piece must
// answer for both letters. For the bold element, "<b>" takes 3 characters and "cd" 2, so its
// content spans boldAt + 3 to boldAt + 5 and the whole element ends at boldAt + 9.
TEST_F(SourceOffsetsTest, RunsElementsAndTheirContent) {
  CorvelDoc* page = OpenPage("offsets.htm", "<html><body><p>ab<b>cd</b>ef</p></body></html>");
  ::Run* paragraph = page->GetBodyRun()->GetFirstChild();
  ::Run* ab = paragraph->GetFirstChild();
  ::Run* bold = ab->NextRaw();
  ASSERT_TRUE(ab->IsText() && bold->tag == TAG_B);
  ::Run* b = page->GetRunFactory().SplitText(ab, 1);
  ASSERT_TRUE(b && b->IsText());
  const std::string markup = Markup(page);
  const int boldAt = static_cast<int>(markup.find("<b>"));
  const int boldEnd = static_cast<int>(markup.find("</b>"));
  const int abAt = static_cast<int>(markup.find("ab<b>"));
  ASSERT_GE(boldAt, 0);
  const struct {
    const char* name;
    ::Run* run;
    bool contentOnly;
    int start;
    int end;
  } cases[] = {
      {"an element", bold, false, boldAt, boldEnd + 4},
      {"its content", bold, true, boldAt + 3, boldEnd},
      {"the first piece of a split text", ab, false, abAt, abAt + 2},
      {"the second piece", b, false, abAt, abAt + 2},
  };
  for (const auto& c : cases) {
    // The page is opened without line breaks, so the expected offsets are the same for both ways
    // of counting line ends.
    for (bool fixedFormat : {true, false}) {
      // Starting at -2 tells offsets left unwritten from the -1 pair that a held rebuild gives.
      int start = -2, end = -2;
      EXPECT_TRUE(GetRunSourceOffsets(page, c.run, start, end, fixedFormat, c.contentOnly)) << c.name;
      EXPECT_EQ(start, c.start) << c.name;
      EXPECT_EQ(end, c.end) << c.name;
    }
  }
}

// A paragraph that was created but not inserted has no place in the markup. The same call fails at
// lock count 0 and succeeds with -1 for both offsets at lock count 1.
TEST_F(SourceOffsetsTest, ARunOutsideThePageFailsUnlessItsRebuildIsHeld) {
  CorvelDoc* page = OpenPage("loose.htm", "<html><body><p>x</p></body></html>");
  ::Run* loose = page->GetRunFactory().CreateElement(TAG_P, nullptr, nullptr);
  ASSERT_TRUE(loose);
  int start = -2, end = -2;
  EXPECT_FALSE(GetRunSourceOffsets(page, loose, start, end, true, false));
  page->SetRebuildLockCount(1);
  EXPECT_TRUE(GetRunSourceOffsets(page, loose, start, end, true, false));
  EXPECT_EQ(start, -1);
  EXPECT_EQ(end, -1);
  page->SetRebuildLockCount(0);
  // The loose run belongs to no tree, so the test frees it itself.
  page->GetRunFactory().Free(loose);
}

}  // namespace
