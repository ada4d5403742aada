/*
 * Exercises the link commands on small pages opened in a test document, comparing the resulting
 * markup, the answers and the number of undo steps. Tests that expect a change mostly go through
 * one helper, which also undoes and redoes the command and compares the whole tree each time.
 * Tests that expect no change compare the tree and the step count before and after. Output flags
 * are often preset to the opposite of the expected value, so a command that forgot to write them
 * would fail.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/edit/commands/marked_cells_test_support.h"
#include "engine/edit/commands/selection_command.h"
#include "engine/edit/contexts/edit_test_page.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_data.h"
#include "engine/model/selection/object_selections.h"

namespace {

class SelectionLinkCommandsTest : public EditTestPage {
 protected:
  // Covers a whole element, which is how the image and table tests select an object instead of
  // text.
  RunRange Span(::Run* run) {
    RunRange range;
    range.SetRunSpan(run, run);
    return range;
  }
  int Steps() { return doc_->GetHistory().StepNumber(); }

  // The command changes the page as one step that undo takes back and redo
  // puts back exactly.
  void ExpectOneStep(const std::function<void()>& command, const std::string& body) {
    // The full tree is compared as well as the body markup, so an undo that restores the look but
    // not the run structure is caught.
    const std::string before = Tree();
    const int steps = Steps();
    command();
    EXPECT_EQ(Body(), body);
    // Exactly one more step: nested edits that leaked out as steps of their own would raise the
    // count further.
    EXPECT_EQ(Steps(), steps + 1);
    const std::string after = Tree();
    Undo();
    EXPECT_EQ(Tree(), before);
    Redo();
    EXPECT_EQ(Tree(), after);
  }
};

// Offsets 1 to 3 of "abcd" select "bc". The answer is 0 although the page changes, because it
// reports whether the text was linked before.
TEST_F(SelectionLinkCommandsTest, SettingAnAttributeOnTextInNoLinkWrapsItInALink) {
  struct Case {
    int attrId;
    const char16_t* value;
    const char* body;
  };
  const std::vector<Case> cases = {
      {ATTR_HREF, u"x.html", "<p>a<a href=\"x.html\">bc</a>d</p>"},
      {ATTR_TARGET, u"_top", "<p>a<a target=\"_top\">bc</a>d</p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    Open("<p>abcd</p>");
    KeepSourceLayout();
    SelectionCommand command(*doc_);
    int answer = -1;
    // Starts as true to prove that the command clears it.
    bool otherLeft = true;
    ExpectOneStep(
        [&] { answer = command.SetLinkAttribute(Between(u"abcd", 1, u"abcd", 3), c.attrId, c.value, &otherLeft); },
        c.body);
    EXPECT_EQ(answer, 0);
    EXPECT_FALSE(otherLeft);
  }
}

TEST_F(SelectionLinkCommandsTest, ReadsTheLinkAttributeAndTheWholeLink) {
  Open("<p>a<a href=\"x.html\" target=\"_blank\">bcd</a>e</p>");
  KeepSourceLayout();
  SelectionCommand command(*doc_);
  CString value;
  bool inLink = false;
  EXPECT_TRUE(command.GetLinkAttribute(Between(u"bcd", 1, u"bcd", 2), ATTR_HREF, value, &inLink));
  EXPECT_TRUE(inLink);
  EXPECT_EQ(value, CString(u"x.html"));

  // A caret inside the link, so the range has to grow to the whole content of the A, as the two
  // position checks confirm.
  RunRange range = Between(u"bcd", 1, u"bcd", 1);
  CString href;
  CString target;
  EXPECT_TRUE(command.GetLinkHrefAndTarget(range, href, target));
  EXPECT_EQ(href, CString(u"x.html"));
  EXPECT_EQ(target, CString(u"_blank"));
  EXPECT_EQ(range.start, (RunPos{FindTag(TAG_A, 0), kOffsetInsideStart}));
  EXPECT_EQ(range.end, (RunPos{FindTag(TAG_A, 0), kOffsetInsideEnd}));

  // Text after the link. href and target still hold the values of the previous read, so finding
  // them empty shows that they were cleared.
  RunRange outside = Between(u"e", 0, u"e", 1);
  EXPECT_FALSE(command.GetLinkHrefAndTarget(outside, href, target));
  EXPECT_TRUE(href.IsEmpty());
  EXPECT_TRUE(target.IsEmpty());
  EXPECT_FALSE(command.GetLinkAttribute(outside, ATTR_HREF, value, &inLink));
  EXPECT_FALSE(inLink);
}

TEST_F(SelectionLinkCommandsTest, RemovingTheHrefRemovesTheLinkAndReportsOtherAttributes) {
  struct Case {
    const char* link;
    bool otherLeft;
  };
  // ONCLICK counts as an attribute left over; TARGET and NAME go with the link and are not
  // reported.
  const std::vector<Case> cases = {
      {"<a href=\"x.html\" onclick=\"go()\">bc</a>", true},
      {"<a href=\"x.html\" target=\"_top\" name=\"n\">bc</a>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    Open(std::string("<p>a") + c.link + "d</p>");
    KeepSourceLayout();
    SelectionCommand command(*doc_);
    int answer = -1;
    bool otherLeft = !c.otherLeft;
    // The range is a caret within "bc", yet the whole link must go.
    ExpectOneStep([&] { answer = command.SetLinkAttribute(Between(u"bc", 1, u"bc", 1), ATTR_HREF, u"", &otherLeft); },
                  "<p>abcd</p>");
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(otherLeft, c.otherLeft);
  }
}

// With no link to remove from, the command has to stop before it opens a step.
TEST_F(SelectionLinkCommandsTest, RemovingFromTextInNoLinkChangesNothing) {
  Open("<p>abcd</p>");
  KeepSourceLayout();
  const std::string before = Tree();
  const int steps = Steps();
  SelectionCommand command(*doc_);
  bool otherLeft = true;
  EXPECT_EQ(command.SetLinkAttribute(Between(u"abcd", 1, u"abcd", 3), ATTR_HREF, u"", &otherLeft), 0);
  EXPECT_EQ(command.SetLinkAttribute(Between(u"abcd", 1, u"abcd", 3), ATTR_TARGET, u"", &otherLeft), 0);
  EXPECT_FALSE(otherLeft);
  EXPECT_EQ(Tree(), before);
  EXPECT_EQ(Steps(), steps);
}

// The image is selected as a single element. In an ordinary page it gains border="0"; under the
// Strict doctype the link is made but the attribute must be absent.
TEST_F(SelectionLinkCommandsTest, LinkingALoneImageGivesItNoBorderExceptInXhtmlStrict) {
  const std::string strict =
      "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
      "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n";
  struct Case {
    std::string doctype;
    bool border;
  };
  for (const Case& c : std::vector<Case>{{"", true}, {strict, false}}) {
    SCOPED_TRACE(c.border);
    OpenPage(c.doctype + "<html><head><title>t</title></head><body><p><img src=\"a.gif\"></p></body></html>");
    KeepSourceLayout();
    SelectionCommand command(*doc_);
    bool otherLeft = false;
    command.SetLinkAttribute(Span(FindTag(TAG_IMG, 0)), ATTR_HREF, u"x.html", &otherLeft);
    ::Run* image = FindTag(TAG_IMG, 0);
    // The image is looked up after the command, since linking rebuilds the markup around it.
    ASSERT_NE(image, nullptr);
    ASSERT_NE(FindTag(TAG_A, 0), nullptr);
    EXPECT_EQ(image->parent, FindTag(TAG_A, 0));
    const char16_t* border = image->GetAttribute(ATTR_BORDER, nullptr, false);
    EXPECT_EQ(border != nullptr, c.border);
    if (border) {
      EXPECT_EQ(CString(border), CString(u"0"));
    }
  }
}

// Inserting the text, linking it and setting the target are separate edits inside the command, and
// still one step for undo.
TEST_F(SelectionLinkCommandsTest, LinkingACaretWithTextInsertsAndLinksItInOneStep) {
  Open("<p>abcd</p>");
  KeepSourceLayout();
  SelectionCommand command(*doc_);
  ExpectOneStep([&] { command.ApplyLinkToRange(u"new", Between(u"abcd", 2, u"abcd", 2), u"x.html", u"_top"); },
                "<p>ab<a href=\"x.html\" target=\"_top\">new</a>cd</p>");
}

// With neither selected text nor text to insert there is nothing to link, so even the HREF passed
// in has no effect.
TEST_F(SelectionLinkCommandsTest, ACaretWithoutTextChangesNothing) {
  Open("<p>abcd</p>");
  const std::string before = Tree();
  const int steps = Steps();
  SelectionCommand command(*doc_);
  command.ApplyLinkToRange(u"", Between(u"abcd", 2, u"abcd", 2), u"x.html", u"");
  EXPECT_EQ(Tree(), before);
  EXPECT_EQ(Steps(), steps);
}

// The range covers just "b", but the existing link must take the new HREF and TARGET as a whole
// instead of being split.
TEST_F(SelectionLinkCommandsTest, TheWholeLinkTakesAnHrefThatDiffersEvenOnlyInCase) {
  Open("<p>a<a href=\"x.html\">bc</a>d</p>");
  KeepSourceLayout();
  SelectionCommand command(*doc_);
  ExpectOneStep([&] { command.ApplyLinkToWholeLink(u"", Between(u"bc", 0, u"bc", 1), u"X.html", u"_top"); },
                "<p>a<a href=\"X.html\" target=\"_top\">bc</a>d</p>");
}

TEST_F(SelectionLinkCommandsTest, TheSameHrefAgainChangesNothing) {
  Open("<p>a<a href=\"x.html\">bc</a>d</p>");
  KeepSourceLayout();
  const std::string before = Tree();
  const int steps = Steps();
  SelectionCommand command(*doc_);
  // Both the HREF and the empty target match what the link has, so neither attribute is written.
  command.ApplyLinkToWholeLink(u"", Between(u"bc", 0, u"bc", 1), u"x.html", u"");
  EXPECT_EQ(Tree(), before);
  // The history keeps no step that changed nothing.
  EXPECT_EQ(Steps(), steps);
}

TEST_F(SelectionLinkCommandsTest, MarkedCellsWhoseHrefsDifferInCaseHaveNoCommonHref) {
  struct Case {
    const char* second;
    bool common;
  };
  for (const Case& c : std::vector<Case>{{"a.html", true}, {"A.html", false}}) {
    SCOPED_TRACE(c.second);
    Open(std::string("<table><tr><td><a href=\"a.html\">x</a></td><td><a href=\"") + c.second +
         "\">y</a></td></tr></table>");
    ::Run* table = FindTag(TAG_TABLE, 0);
    // One row of two cells, both marked, so the command reads one link per cell.
    std::vector<std::vector<::Run*>> grid = {{FindTag(TAG_TD, 0), FindTag(TAG_TD, 1)}};
    table->SetSelectionData(new CellSelectionData(new MarkedCells(std::move(grid))));
    SelectionCommand command(*doc_);
    CString value;
    bool inLink = false;
    EXPECT_EQ(command.GetLinkAttribute(Span(table), ATTR_HREF, value, &inLink), c.common);
    // Both cells lie in links, so the flag stays true even where the HREFs differ and no common
    // value is found.
    EXPECT_TRUE(inLink);
  }
}

}  // namespace
