/*
 * Checks the reference counts around a lookup by name, the stripping of a leading tag from a text,
 * and a guard that puts a saved word back at the end of its scope.
 */
#include "engine/model/names/attr_info.h"

#include <gtest/gtest.h>

#include "engine/model/documents/window_value_guard.h"
#include "engine/model/names/tag_text.h"

namespace {

SmartPointer<AttrInfo> Info(const char16_t* name) {
  SmartPointer<AttrInfo> info(new AttrInfo);
  info->name = name;
  return info;
}

TEST(AttrInfoArrayTest, FindByNameGivesACountedReference) {
  AttrInfoArray array;
  SmartPointer<AttrInfo> href = Info(u"HREF");
  EXPECT_EQ(array.Append(href), 0);
  EXPECT_EQ(array.Append(Info(u"target")), 1);
  // One reference is held by href and one by the array.
  EXPECT_EQ(href->RefCount(), 2);

  SmartPointer<AttrInfo> found = array.FindByName(u"href");
  EXPECT_EQ(found.Get(), href.Get());
  // The lookup's result is a third reference, so found would outlive the array's entry.
  EXPECT_EQ(href->RefCount(), 3);
  EXPECT_FALSE(array.FindByName(u"alt"));

  found.Release();
  array.RemoveAll();  // the array drops its references
  EXPECT_EQ(href->RefCount(), 1);
}

TEST(TagTextTest, LeadingTagTextIsStripped) {
  struct Case {
    const char16_t* text;
    const char16_t* stripped;
    bool startsWithTag;
  };
  // After the closing bracket one more character goes, so "<b>x bold" leaves " bold"; without a
  // bracket just the first character goes. An empty text counts as starting with a tag.
  for (const Case& c : {Case{u"", u"", true}, Case{u"<b>\nbold", u"bold", true}, Case{u"<b>x bold", u" bold", true},
                        Case{u"<b", u"b", true}, Case{u"<b>", u"", true}, Case{u"plain <b>", u"plain <b>", false}}) {
    CString out;
    StripLeadingTagText(CString(c.text), out);
    EXPECT_EQ(out, CString(c.stripped)) << pl::ToUtf8(CString(c.text));
    EXPECT_EQ(StartsWithTagText(CString(c.text)), c.startsWithTag);
  }
}

TEST(WindowValueGuardTest, RestoresTheSavedWord) {
  LONG_PTR word = 5;
  {
    WindowValueGuard guard(word);
    word = 9;
  }
  EXPECT_EQ(word, 5);
}

}  // namespace
