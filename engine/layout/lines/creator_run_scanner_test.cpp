/*
 * Checks the shortcuts of the neighbour tests against the plain walk they stand for. Each test
 * builds its own NeighbourPage, which lays out a BODY with many kinds of siblings, and takes the
 * style resolver from that page. One test compares both answers for all elements, one pins down
 * chosen cases, and one edits the tree between two questions.
 */
#include "engine/layout/lines/creator_run_scanner.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/layout/boxes/css_page_test_support.h"

namespace {

// What the walk itself answers, which the neighbour tests must agree with.
bool WalkFindsNothingAfter(::Run* run, ViewStyleResolver* resolver) {
  // The same bounds as in NothingAfterInParent but without its shortcuts. The run must have a
  // parent, as everything collected below BODY does.
  RunPos from, to;
  from.Set(run, kOffsetAfter);
  to.Set(run->GetParent(), kOffsetInsideEnd);
  return FindFirstItemRun(from, to, resolver, 0, nullptr) == nullptr;
}

bool WalkFindsNothingBefore(::Run* run, ViewStyleResolver* resolver) {
  RunPos from, to;
  from.Set(run->GetParent(), kOffsetInsideStart);
  to.Set(run, kOffsetBefore);
  return FindFirstItemRun(from, to, resolver, 0, nullptr) == nullptr;
}

// Collects in document order and leaves out the starting run itself. Text runs are not added.
void CollectElements(::Run* run, std::vector<::Run*>* out) {
  for (::Run* child = run->GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->IsTagged()) out->push_back(child);
    CollectElements(child, out);
  }
}

// Neighbours of every kind the walk passes by or stops at: blanks, hidden,
// floating and positioned elements, empty inline elements, text.
struct NeighbourPage {
  // The page must stay the first member, since the initialisers after it use it. They run in the
  // order of declaration, which is also the order of the runs in the document, so moving a member
  // changes who neighbours whom.
  CssPage page;
  ::Run* hidden = page.Styled(page.body, TAG_DIV, u"display: none", u"gone");
  ::Run* afterHidden = page.Styled(page.body, TAG_P, u"", u"one");
  ::Run* blank1 = page.doc.Text(page.body, u" \n ");
  ::Run* afterBlank = page.Styled(page.body, TAG_P, u"", u"two");
  ::Run* floating = page.Styled(page.body, TAG_DIV, u"float: left", u"side");
  ::Run* afterFloat = page.Styled(page.body, TAG_P, u"", u"three");
  ::Run* anchor = page.doc.Element(page.body, TAG_A, {{ATTR_NAME, u"here"}});
  ::Run* afterAnchor = page.Styled(page.body, TAG_H2, u"", u"four");
  ::Run* placed = page.Styled(page.body, TAG_DIV, u"position: absolute", u"over");
  ::Run* afterPlaced = page.Styled(page.body, TAG_P, u"", u"five");
  ::Run* words = page.doc.Text(page.body, u"loose words");
  ::Run* afterWords = page.Styled(page.body, TAG_P, u"", u"six");
  ::Run* section = page.Styled(page.body, TAG_DIV, u"", nullptr);
  ::Run* blank2 = page.doc.Text(section, u"  ");
  ::Run* inner = page.Styled(section, TAG_P, u"", u"seven");
  ::Run* blank3 = page.doc.Text(section, u"\n");
  ::Run* tail = page.Styled(page.body, TAG_DIV, u"display: none", u"hidden tail");

  // The body runs after all member initialisers, so the layout sees the complete tree.
  NeighbourPage() { page.Layout(400); }
};

TEST(CreatorRunScanner, NeighbourTestsAgreeWithTheWalkForEveryElement) {
  NeighbourPage p;
  ViewStyleResolver* resolver = p.page.resolver.get();
  std::vector<::Run*> elements;
  CollectElements(p.page.body, &elements);
  // The fixture declares thirteen elements, twelve in BODY and one in the section. The check keeps
  // the loop below from passing on an empty or partial list.
  ASSERT_GT(elements.size(), 12u);
  for (::Run* run : elements) {
    EXPECT_EQ(NothingAfterInParent(run, resolver), WalkFindsNothingAfter(run, resolver)) << run->tag;
    EXPECT_EQ(NothingBeforeInParent(run, resolver), WalkFindsNothingBefore(run, resolver)) << run->tag;
  }
}

TEST(CreatorRunScanner, BlanksAreNothingAndLooseTextIsSomething) {
  NeighbourPage p;
  ViewStyleResolver* resolver = p.page.resolver.get();
  // Blanks around the only paragraph of a DIV.
  EXPECT_TRUE(NothingBeforeInParent(p.inner, resolver));
  EXPECT_TRUE(NothingAfterInParent(p.inner, resolver));
  // A paragraph stands before the blank, and after the one before it.
  EXPECT_FALSE(NothingBeforeInParent(p.afterBlank, resolver));
  // The blank run that follows is passed over, and the paragraph behind it is what counts.
  EXPECT_FALSE(NothingAfterInParent(p.afterHidden, resolver));
  EXPECT_FALSE(NothingBeforeInParent(p.afterWords, resolver));
  // Loose text comes next here. FirstVisitMakesItem takes only elements, so the full walk has to
  // give this answer.
  EXPECT_FALSE(NothingAfterInParent(p.afterPlaced, resolver));
}

TEST(CreatorRunScanner, AnEditedNeighbourChangesTheAnswer) {
  NeighbourPage p;
  ViewStyleResolver* resolver = p.page.resolver.get();
  ASSERT_TRUE(NothingAfterInParent(p.inner, resolver));
  // The page is not laid out again, so the changed answer must come from the tree as it stands and
  // not from a stored result.
  p.page.doc.Text(p.section, u"late words");
  EXPECT_FALSE(NothingAfterInParent(p.inner, resolver));
}

}  // namespace
