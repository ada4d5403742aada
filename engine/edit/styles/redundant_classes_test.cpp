/*
 * Checks RemoveRedundantClasses on a table of CLASS values, all against one sheet of five rules,
 * by comparing the attribute left after each call.
 */
#include "engine/edit/styles/redundant_classes.h"

#include <gtest/gtest.h>

#include "engine/css/sheets/style_folder.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"

namespace {

TEST(RedundantClassesTest, DropsCoveredAutoClassesAndRepeatedRules) {
  // The sheet has to be embedded: in another kind no class counts as auto-created and the first
  // case would keep both names.
  StyleFolder folder(kStyleFolderEmbedded, CString());
  ASSERT_NE(folder.CreateRule(CString(u".style1"), CString(u"color: red")), nullptr);
  ASSERT_NE(folder.CreateRule(CString(u".style2"), CString(u"color: blue")), nullptr);
  ASSERT_NE(folder.CreateRule(CString(u".mine"), CString(u"color: green")), nullptr);
  ASSERT_NE(folder.CreateRule(CString(u".same"), CString(u"color: green")), nullptr);
  ASSERT_NE(folder.CreateRule(CString(u".big"), CString(u"font-size: 20px; color: red")), nullptr);
  // This prefix makes style1 and style2 auto-created, while mine, same and big are ordinary
  // classes.
  const CString prefix(u"style");
  struct Case {
    const char16_t* classes;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"style1 style2", u"style2"},     // the later class declares the same property
      {u"mine style1", u"mine style1"},  // an earlier non-auto class is never dropped forward
      {u"mine same", u"mine"},           // same declarations: the later one goes
      {u"style1 big", u"style1 big"},    // different counts
      {u"style1 unknown", u"style1 unknown"},
  };
  for (const Case& c : cases) {
    // A fresh list for each case, so that no CLASS value carries over from the one before.
    AttrList attrs;
    attrs.Init();
    attrs.SetStringValue(ATTR_CLASS, c.classes);
    RemoveRedundantClasses(attrs, &folder, prefix);
    EXPECT_EQ(CString(AttrList::GetStringValue(&attrs, ATTR_CLASS, u"")), CString(c.expected));
    attrs.Free();
  }
}

}  // namespace
