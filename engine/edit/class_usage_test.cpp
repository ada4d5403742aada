/*
 * Checks the class search on a small page: several names in one CLASS, an ignored element, a tag
 * without content and a null root.
 */
#include "engine/edit/class_usage.h"

#include "engine/edit/edit_test_page.h"
#include "engine/model/names/tag_ids.h"

namespace {

class ClassUsageTest : public EditTestPage {};

TEST_F(ClassUsageTest, FindsOtherElementsNamingTheClass) {
  Open("<p class=\"Intro big\">a</p><div><span class=\"note\">b</span><img class=\"pic\"></div>");
  ::Run* root = doc_->GetRootRun();
  ::Run* paragraph = FindTag(TAG_P, 0);
  EXPECT_TRUE(ClassUsedElsewhere(root, CString(u".intro"), nullptr));
  // The only element naming the class is the ignored one.
  EXPECT_FALSE(ClassUsedElsewhere(root, CString(u".intro"), paragraph));
  EXPECT_TRUE(ClassUsedElsewhere(root, CString(u".BIG"), FindTag(TAG_SPAN, 0)));
  EXPECT_TRUE(ClassUsedElsewhere(root, CString(u".note"), paragraph));
  EXPECT_TRUE(ClassUsedElsewhere(root, CString(u".pic"), nullptr));
  // Part of a name, here of "Intro", is no match.
  EXPECT_FALSE(ClassUsedElsewhere(root, CString(u".in"), nullptr));
  EXPECT_FALSE(ClassUsedElsewhere(nullptr, CString(u".note"), nullptr));
}

}  // namespace
