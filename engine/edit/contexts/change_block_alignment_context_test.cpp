/*
 * Runs SetBlockAlignment over small pages and compares the markup that comes out, with undo and
 * redo checked on the way. A test opens a body, keeps its source layout, picks a range by the text
 * it lies in and hands all this to ExpectAligned. The fixture sends the application profile to a
 * scratch folder, so the tests can switch the CENTER preference without touching real settings.
 */
#include "engine/edit/contexts/change_block_alignment_context.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <string>

#include "engine/edit/contexts/edit_test_page.h"
#include "engine/model/names/tag_ids.h"
#include "platform/fs/scratch_folder.h"
#include "platform/reg/profile.h"

namespace {

class BlockAlignmentTest : public EditTestPage {
 protected:
  // The variable is set before the registry key, and TearDown clears them in the reverse order, so
  // the profile has the scratch folder in place for as long as the test's key is in use.
  void SetUp() override {
    setenv("QUILLORY_REGISTRY_DIR", (registry_ / "registry").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvn", u"Quillory 3");
  }
  void TearDown() override {
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
  }
  static void UseCenterTag(bool on) { pl::AppProfile().WriteProfileBool(u"HTML Preferences", u"Use CENTER Tag", on); }

  // The change is one step: undo restores the exact tree, redo the exact
  // result.
  void ExpectAligned(const RunRange& range, int type, const char* expected) {
    const std::string before = Tree();
    ASSERT_EQ(SetBlockAlignment(*doc_, range, type), S_OK);
    EXPECT_EQ(Body(), expected);
    const std::string after = Tree();
    Undo();
    EXPECT_EQ(Tree(), before);
    Redo();
    EXPECT_EQ(Tree(), after);
  }

  // A fixture object is built anew for each test, so a preference written by one test does not
  // reach the next.
  pl::ScratchFolder registry_;
};

TEST_F(BlockAlignmentTest, AlignableBlocksTakeTheAttributeAndLooseContentIsWrapped) {
  struct Case {
    const char* name;
    const char* body;
    const char16_t* first;
    int firstOffset;
    const char16_t* last;
    int lastOffset;
    int type;
    const char* expected;
  };
  // Offsets count from the start of the text run. In the PRE case, offset 4 of "ab\ncd" lies
  // between c and d, so the change starts at the second line, and the line feed before it moves
  // into the new piece.
  const Case cases[] = {
      {"centring inside a P sets ALIGN", "<p>abcdef</p>", u"abcdef", 2, u"abcdef", 4, kBlockAlignCenter,
       "<p align=\"center\">abcdef</p>"},
      {"a caret in a heading", "<h2>head</h2>", u"head", 1, u"head", 1, kBlockAlignRight,
       "<h2 align=\"right\">head</h2>"},
      {"two paragraphs stay whole", "<p>ab<br>cd</p><p>ef</p>", u"cd", 1, u"ef", 1, kBlockAlignJustify,
       "<p align=\"justify\">ab<br>cd</p><p align=\"justify\">ef</p>"},
      {"loose text gets a DIV", "abc", u"abc", 1, u"abc", 2, kBlockAlignCenter, "<div align=\"center\">abc</div>"},
      {"a later line of a PRE splits it", "<pre>ab\ncd</pre>", u"ab\ncd", 4, u"ab\ncd", 4, kBlockAlignCenter,
       "<pre>ab</pre><div align=\"center\"><pre>\ncd</pre></div>"},
      {"a range ending in a table takes the whole table", "ab<table><tr><td>cd</td></tr></table>", u"ab", 1, u"cd", 1,
       kBlockAlignRight, "<div align=\"right\">ab<table><tr><td>cd</td></tr></table></div>"},
      {"removal clears ALIGN and dissolves wrappers", "<p align=\"right\">ab</p><center>cd</center>", u"ab", 0, u"cd",
       2, kBlockAlignRemove, "<p>ab</p>cd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.body);
    KeepSourceLayout();
    ExpectAligned(Between(c.first, c.firstOffset, c.last, c.lastOffset), c.type, c.expected);
  }
}

TEST_F(BlockAlignmentTest, TheCenterPreferenceDecidesOnlyTheWrapperOfLooseText) {
  UseCenterTag(true);
  Open("<p>inside</p>");
  KeepSourceLayout();
  ExpectAligned(Between(u"inside", 1, u"inside", 3), kBlockAlignCenter, "<p align=\"center\">inside</p>");
  Open("loose");
  KeepSourceLayout();
  ExpectAligned(Between(u"loose", 1, u"loose", 1), kBlockAlignCenter, "<center>loose</center>");
}

TEST_F(BlockAlignmentTest, AligningTwiceNeverNestsWrappers) {
  Open("loose");
  KeepSourceLayout();
  ASSERT_EQ(SetBlockAlignment(*doc_, Between(u"loose", 1, u"loose", 2), kBlockAlignCenter), S_OK);
  ASSERT_EQ(Body(), "<div align=\"center\">loose</div>");
  // The DIV from the first change has to be dissolved before the text is wrapped again; otherwise
  // the right-aligned DIV would stand inside or around the centred one.
  ExpectAligned(Between(u"loose", 1, u"loose", 2), kBlockAlignRight, "<div align=\"right\">loose</div>");
  ExpectAligned(Between(u"loose", 0, u"loose", 5), kBlockAlignRemove, "loose");
}
TEST_F(BlockAlignmentTest, ALockedRegionIsLooseContentAndItsBlocksKeepTheirAttributes) {
  Open("<p>a</p><qv:beginlock><p>x</p><qv:endlock><p>b</p>");
  KeepSourceLayout();
  // The range runs from a to b across the lock, so the middle part shows both rules at once: one
  // DIV goes around the whole region, and the P inside it gets no ALIGN.
  ExpectAligned(Between(u"a", 0, u"b", 1), kBlockAlignCenter,
                "<p align=\"center\">a</p><div align=\"center\"><qv:beginlock><p>x</p><qv:endlock></div>"
                "<p align=\"center\">b</p>");
}

}  // namespace
