/*
 * Checks the splitting of handler scripts by comparing statements and offsets with hand-counted
 * values, then takes one list through a chain of changes. Each step of that chain builds on the
 * one before, so the order of the calls matters.
 */
#include "script/documents/js_statement_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/objects/afxexcept.h"
#include "platform/base/strings/utf.h"

namespace {

std::vector<std::string> Statements(const JSStatementList& list) {
  std::vector<std::string> texts;
  for (int i = 0; i < list.GetCount(); ++i) texts.push_back(pl::ToUtf8(list.GetAt(i)->View()));
  return texts;
}

std::vector<int> Offsets(const JSStatementList& list) {
  std::vector<int> offsets;
  for (INT_PTR i = 0; i < list.m_Offsets.GetSize(); ++i) offsets.push_back(list.m_Offsets[i]);
  return offsets;
}

TEST(JSStatementListTest, SplitsAtTopLevelSemicolonsOnly) {
  const struct {
    const char16_t* text;
    std::vector<std::string> statements;
    std::vector<int> offsets;
  } cases[] = {
      {u"a(1);b('x;y');c()", {"a(1)", "b('x;y')", "c()"}, {10, 15, 24}},
      {u"f({a:1;b:2});g()", {"f({a:1;b:2})", "g()"}, {10, 23}},
      {u"x=1; // a;b", {"x=1", " // a;b"}, {10, 14}},
      {u"a();", {"a()"}, {10}},
      {u"a('x\\';');b()", {"a('x\\';')", "b()"}, {10, 20}},
      {u"a();;b() /* ; */", {"a()", "", "b() /* ; */"}, {10, 14, 15}},
      {u"a(');b()", {"a(');b()"}, {10}},
      {u"", {}, {}},
  };
  for (const auto& c : cases) {
    const JSStatementList list(c.text, 10);
    const std::string label = pl::ToUtf8(std::u16string_view(c.text));
    EXPECT_EQ(Statements(list), c.statements) << label;
    EXPECT_EQ(Offsets(list), c.offsets) << label;
    // Splitting leaves the text untouched, including a final ";" that Rebuild would drop.
    EXPECT_EQ(pl::ToUtf8(list.m_Text.View()), label);
  }
  const JSStatementList missing(nullptr, 0);
  EXPECT_EQ(missing.GetCount(), 0);
  EXPECT_TRUE(missing.m_Text.IsEmpty());
  EXPECT_TRUE(Offsets(JSStatementList(u"a();b()", -1)).empty()) << "no offsets kept";
  EXPECT_EQ(JSStatementEnd(u"f(a;b"), 5) << "the depth never comes back";
}

TEST(JSStatementListTest, ChangesDropTheOffsetsAndRebuildTheText) {
  JSStatementList list(u"a();", 0);
  list.Rebuild();
  EXPECT_EQ(pl::ToUtf8(list.m_Text.View()), "a()");

  JSStatementList calls(u"a();b();c()", 0);
  // 12 is where "d()" would begin: the text so far has 11 characters and the joining ";" is one
  // more.
  calls.Append(u"d()", 12);
  EXPECT_EQ(Offsets(calls), (std::vector<int>{0, 4, 8, 12}));
  calls.SetAt(1, u"B()");
  EXPECT_EQ(pl::ToUtf8(calls.GetAt(1)->View()), "B()");
  EXPECT_TRUE(Offsets(calls).empty());
  calls.Append(u"e()", 20);
  EXPECT_TRUE(Offsets(calls).empty()) << "offsets once dropped stay dropped";
  // Taking out "a()" leaves B, c, d, e; putting it in at 3 places it before "e()".
  calls.Move(0, 3);
  EXPECT_EQ(pl::ToUtf8(calls.m_Text.View()), "B();c();d();a();e()");
  calls.Move(4, 0);
  calls.RemoveAt(2);
  EXPECT_EQ(pl::ToUtf8(calls.m_Text.View()), "e();B();d();a()");
  EXPECT_EQ(calls.GetAt(-1), nullptr);
  EXPECT_EQ(calls.GetAt(4), nullptr);
  EXPECT_THROW(calls.SetAt(4, u"x()"), CInvalidArgException*);
  EXPECT_THROW(calls.RemoveAt(-1), CInvalidArgException*);
  // Four statements are left, so 4 is refused as a target although 0 is a good source.
  EXPECT_THROW(calls.Move(0, 4), CInvalidArgException*);
  EXPECT_EQ(pl::ToUtf8(calls.m_Text.View()), "e();B();d();a()") << "a refused change changes nothing";
}

}  // namespace
