/*
 * Checks SetBlockTag on small pages: the markup it produces, and that undo and redo bring back the
 * trees before and after. Most tests open a body, name a range by its text and leave the
 * comparison to ExpectTagged. The last one goes over blank lines in lists and tables and compares
 * the written source instead, since there the undo has to match in every byte.
 */
#include "engine/edit/contexts/change_block_context.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/edit/contexts/edit_test_page.h"
#include "engine/model/documents/model_services.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "platform/fs/scratch_folder.h"
#include "platform/reg/profile.h"

namespace {

// The service takes a plain function pointer, which cannot carry state, so the answer lives in a
// variable. SetUp resets it because it is shared by all tests here.
bool roleUsesCss = false;
bool RoleUsesCss() { return roleUsesCss; }

class BlockTagTest : public EditTestPage {
 protected:
  void SetUp() override {
    roleUsesCss = false;
    GetRunModelServices().usesCssForSingleLineParagraphs = &RoleUsesCss;
  }
  // The services outlive the fixture, so the hook is taken out again and later tests do not see
  // it.
  void TearDown() override { GetRunModelServices().usesCssForSingleLineParagraphs = nullptr; }

  // Undo and redo are compared by tree and not only by markup, because two different trees can
  // give the same markup. A failed ASSERT leaves this helper only, and the calling test goes on.
  void ExpectTagged(const RunRange& range, int tag, const char* expected) {
    const std::string before = Tree();
    ASSERT_EQ(SetBlockTag(*doc_, range, tag, nullptr), S_OK);
    EXPECT_EQ(Body(), expected);
    const std::string after = Tree();
    Undo();
    EXPECT_EQ(Tree(), before);
    Redo();
    EXPECT_EQ(Tree(), after);
  }

  pl::ScratchFolder registry_;
};

TEST_F(BlockTagTest, ParagraphsChangeTagInPlaceAndLooseLinesAreWrapped) {
  struct Case {
    const char* name;
    const char* body;
    const char16_t* first;
    int firstOffset;
    const char16_t* last;
    int lastOffset;
    int tag;
    const char* expected;
  };
  // An offset counts from the start of the text run and not from the letter searched for: "b" with
  // offset 3 is the end of "a\nb". With both ends there, only the second line changes. When the
  // first line changes instead, the line feed goes with it, so the remaining PRE holds just b.
  const Case cases[] = {
      {"heading on a caret in a P keeps its attributes", "<p class=\"c\">text</p>", u"text", 2, u"text", 2, TAG_H1,
       "<h1 class=\"c\">text</h1>"},
      {"loose text gets a P", "loose", u"loose", 1, u"loose", 3, TAG_P, "<p>loose</p>"},
      {"P to PRE turns BR into line feeds", "<p>a<br>b\nc</p>", u"a", 0, u"a", 1, TAG_PRE, "<pre>a\nb c</pre>"},
      {"PRE to P turns line feeds into BR", "<pre>a\nb</pre>", u"a", 0, u"b", 3, TAG_P, "<p>a<br>b</p>"},
      {"a later line of a PRE is split off", "<pre>a\nb</pre>", u"b", 3, u"b", 3, TAG_H1, "<pre>a</pre><h1><br>b</h1>"},
      {"the first line of a PRE takes its line feed along", "<pre>a\nb</pre>", u"a", 0, u"a", 1, TAG_P,
       "<p>a<br></p><pre>b</pre>"},
      {"none dissolves a heading", "<h2>head</h2>", u"head", 1, u"head", 1, TAG_CONTENT_CDATA, "head"},
      {"none on PRE makes BR first", "<pre>a\nb</pre>", u"a", 0, u"b", 3, TAG_CONTENT_CDATA, "a<br>b"},
      {"a table is left alone", "x<table><tr><td>c</td></tr></table>y", u"x", 0, u"y", 1, TAG_P,
       "<p>x</p><table><tr><td>c</td></tr></table><p>y</p>"},
      {"a new P takes a lone span's class", "<span class=\"k\">s</span>", u"s", 0, u"s", 1, TAG_P,
       "<p class=\"k\">s</p>"},
      {"a new H3 keeps the span", "<span class=\"k\">s</span>", u"s", 0, u"s", 1, TAG_H1 + 2,
       "<h3><span class=\"k\">s</span></h3>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.body);
    KeepSourceLayout();
    ExpectTagged(Between(c.first, c.firstOffset, c.last, c.lastOffset), c.tag, c.expected);
  }
}

// Run is written with a leading :: in these tests because testing::Test has a member of that name,
// which would hide the type.
TEST_F(BlockTagTest, ANestedParagraphComesOutAsThreeSiblings) {
  Open("");
  KeepSourceLayout();
  // Malformed markup cannot be parsed into this shape; the tree is built.
  ::Run* outer = doc_->GetRunFactory().CreateElement(TAG_P, nullptr, nullptr);
  doc_->GetBodyRun()->AppendChild(outer);
  ::Run* before = doc_->GetRunFactory().CreateText(1);
  before->InsertText(0, u"x", 1);
  outer->AppendChild(before);
  ::Run* inner = doc_->GetRunFactory().CreateElement(TAG_P, nullptr, nullptr);
  ::Run* innerText = doc_->GetRunFactory().CreateText(1);
  innerText->InsertText(0, u"in", 2);
  inner->AppendChild(innerText);
  outer->AppendChild(inner);
  ::Run* after = doc_->GetRunFactory().CreateText(1);
  after->InsertText(0, u"y", 1);
  outer->AppendChild(after);
  // Makes sure the hand-built tree really is nested before the edit, so that the three siblings
  // below can only come from pulling it apart.
  ASSERT_EQ(Body(), "<p>x<p>in</p>y</p>");
  ExpectTagged(Between(u"x", 0, u"y", 1), TAG_P, "<p>x</p><p>in</p><p>y</p>");
}

TEST_F(BlockTagTest, TheRoleSettingGivesNewParagraphsZeroMargins) {
  roleUsesCss = true;
  Open("loose<p>kept</p>");
  KeepSourceLayout();
  // The range covers both a loose line and an existing P. Only the element made for the loose line
  // gets the style; the existing one keeps its attributes, as retagging does not add any.
  ExpectTagged(Between(u"loose", 0, u"kept", 2), TAG_P,
               "<p style=\"margin-top: 0; margin-bottom: 0\">loose</p><p>kept</p>");
}

TEST_F(BlockTagTest, WithTheSecondHeuristicTrailingLineFeedsStayOutside) {
  setenv("QUILLORY_REGISTRY_DIR", (registry_ / "registry").c_str(), 1);
  pl::AppProfile().SetRegistryKey(u"Orvn", u"Quillory 3");
  // The setting must be in the profile before the command runs, because the command asks for the
  // heuristic version while it applies the tag. At 2, the paragraph ends at offset 5 and both line
  // feeds stay behind it.
  pl::AppProfile().WriteProfileInt(u"Source Format", u"HeuristicVersion", 2);
  Open("loose\n\n");
  KeepSourceLayout();
  ExpectTagged(Between(u"loose", 1, u"loose", 1), TAG_P, "<p>loose</p>\n\n");
  // Done in the test body because this fixture's TearDown resets only the service hook. It is
  // reached even if ExpectTagged gives up early.
  pl::AppProfile().SetRegistryKey(u"", u"");
  unsetenv("QUILLORY_REGISTRY_DIR");
}

TEST_F(BlockTagTest, AnEmptyLineGetsAnEmptyParagraphAndABadTagChangesNothing) {
  Open("");
  KeepSourceLayout();
  ::Run* body = doc_->GetBodyRun();
  // Both ends sit inside the empty body, so there is no text to wrap and the new element has to
  // come from the empty-range path.
  const RunRange caret(RunPos{body, kOffsetInsideStart}, RunPos{body, kOffsetInsideStart}, 1);
  ExpectTagged(caret, TAG_P, "<p></p>");
  Open("<p>x</p>");
  const std::string before = Tree();
  // DIV is not a paragraph tag for this command, so the context is not ready and the call fails
  // before anything in the tree changes.
  EXPECT_EQ(SetBlockTag(*doc_, Between(u"x", 0, u"x", 1), TAG_DIV, nullptr), E_FAIL);
  EXPECT_EQ(Tree(), before);
}

// A paragraph made of the blank text a list or a table holds between its
// items or rows splits it; the undo of that edit brings it back whole, byte
// for byte.
TEST_F(BlockTagTest, ABlockMadeOfALooseLineInAListOrTableIsUndoneWhole) {
  // In these bodies the blank text stands where a P, heading or PRE is not allowed, such as
  // directly in a UL or between table rows, so the container has to be split to make room.
  const char* const bodies[] = {
      "<div id=\"page\"><ul>\n  <li>a</li>\n</ul><p></p>\n\n<div id=\"content\"><p>x</p></div></div>",
      "<ol>\n  <li>a</li>\n  <li>b</li>\n</ol>",
      "<dl>\n  <dt>a</dt>\n  <dd>b</dd>\n</dl>",
      "<table>\n  <tr>\n    <td>a</td>\n  </tr>\n  <tr>\n    <td>b</td>\n  </tr>\n</table>",
  };
  for (const char* body : bodies)
    for (const int tag : {TAG_P, TAG_H2, TAG_PRE})
      for (int nth = 0; nth < 6; ++nth) {
        SCOPED_TRACE(std::string(body) + " tag " + std::to_string(tag) + " blank " + std::to_string(nth));
        Open(body);
        KeepSourceLayout();
        const std::string before = SourceOf(*doc_);
        int seen = 0;
        ::Run* blank = Find(doc_->GetBodyRun(), [&](::Run* run) {
          // The counter goes up only for text runs that begin with a line feed, since the tests
          // before it cut the expression short. With nth at 2, the third such run is picked.
          return run->IsText() && run->AsText()->length > 0 && run->AsText()->text[0] == u'\n' && seen++ == nth;
        });
        // A body may have fewer than six such runs; the remaining numbers are then passed over.
        if (!blank) continue;
        const int steps = doc_->GetHistory().UndoCount();
        SetBlockTag(*doc_, RunRange(RunPos{blank, 0}, RunPos{blank, 1}, 1), tag, nullptr);
        // No new undo step means the command recorded no edit. The source must then be unchanged,
        // and undoing here would take back something else.
        if (doc_->GetHistory().UndoCount() == steps) {
          EXPECT_EQ(SourceOf(*doc_), before);
          continue;
        }
        ASSERT_EQ(doc_->Undo(RunRange(), 0), S_OK);
        // Compares the written source, so line feeds and indentation around the split container
        // count too, not just its elements.
        EXPECT_EQ(SourceOf(*doc_), before);
      }
}

}  // namespace
