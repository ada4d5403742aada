/*
 * Checks the class search on small pages: letter case, the ignored element, the excluded range and
 * the order in which names are listed.
 */
#include "engine/edit/styles/class_usage.h"

#include "engine/edit/contexts/edit_test_page.h"
#include "engine/model/names/tag_ids.h"

namespace {

class ClassUsageTest : public EditTestPage {};

TEST_F(ClassUsageTest, FindsOtherElementsNamingTheClass) {
  Open("<p class=\"Intro big\">a</p><div><span class=\"note\">b</span><img class=\"pic\"></div>");
  ::Run* root = doc_->GetRootRun();
  ::Run* paragraph = FindTag(TAG_P, 0);
  EXPECT_TRUE(ClassUsedElsewhere(root, CString(u".intro"), nullptr));
  EXPECT_FALSE(ClassUsedElsewhere(root, CString(u".intro"), paragraph));
  EXPECT_TRUE(ClassUsedElsewhere(root, CString(u".BIG"), FindTag(TAG_SPAN, 0)));
  EXPECT_TRUE(ClassUsedElsewhere(root, CString(u".note"), paragraph));
  EXPECT_TRUE(ClassUsedElsewhere(root, CString(u".pic"), nullptr));
  // Names are compared whole, so the beginning of Intro is no match.
  EXPECT_FALSE(ClassUsedElsewhere(root, CString(u".in"), nullptr));
  EXPECT_FALSE(ClassUsedElsewhere(nullptr, CString(u".note"), nullptr));
}

TEST_F(ClassUsageTest, ElementsOfTheFormattedRangeDoNotCountAndNamesAreListed) {
  Open("<p><span class=\"s1\">a</span> <span class=\"s1 s2\">b</span></p><p class=\"s2\">c</p>");
  ::Run* root = doc_->GetRootRun();
  ::Run* first = FindTag(TAG_SPAN, 0);
  ::Run* second = FindTag(TAG_SPAN, 1);
  const RunRange both(RunPos{first, kOffsetBefore}, RunPos{second, kOffsetAfter}, 1);
  // The first span is ignored and the second lies in the range, so no use of s1 is left.
  EXPECT_FALSE(ClassUsedElsewhere(root, CString(u".s1"), first, &both));
  // The paragraph after the range still names s2.
  EXPECT_TRUE(ClassUsedElsewhere(root, CString(u".s2"), second, &both));
  const RunRange justFirst(RunPos{first, kOffsetBefore}, RunPos{first, kOffsetAfter}, 1);
  // With the range cut down to the first span, the second one counts again.
  EXPECT_TRUE(ClassUsedElsewhere(root, CString(u".s1"), first, &justFirst));

  std::string names;
  ForEachClassName(root, [&](const CString& name) { names += pl::ToUtf8(name.View()) + " "; });
  // Names come in document order, one for each occurrence, with repeats kept.
  EXPECT_EQ(names, "s1 s1 s2 s2 ");
}

}  // namespace
