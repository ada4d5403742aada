/*
 * Checks the text helpers on literal strings, without a document. The cases cover marker parsing,
 * block lookup, numbering, statement order around the return statement, and the whole-word search
 * in scripts. Statement tests read m_Text after the helper returns, so they also depend on the
 * helper having rebuilt it.
 */
#include "extensions-ui/behaviors/behavior_markup_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/base/strings/utf.h"

#include "script/documents/js_statement_list.h"

namespace {

TEST(BehaviorMarkerTest, MarkersAreReadWordByWord) {
  struct Case {
    const char16_t* comment;
    BehaviorMarkerKind kind;
    const char16_t* name;
  } cases[] = {
      {u" #BeginBehavior QV_menu1 ", kBehaviorBlockBegin, u"QV_menu1"},
      {u"--#EndBehavior\r\nQV_menu1--", kBehaviorBlockEnd, u"QV_menu1"},
      {u" #beginbehavior QV_menu1 ", kNotBehaviorMarker, u""},
      {u" #BeginBehavior ", kNotBehaviorMarker, u""},
      {u" InstanceBegin ", kNotBehaviorMarker, u""},
  };
  for (const Case& c : cases) {
    // The old content shows that the parser clears the name when it rejects a comment.
    CString name = u"stale";
    EXPECT_EQ(ParseBehaviorMarker(c.comment, name), c.kind) << pl::ToUtf8(c.comment);
    EXPECT_EQ(name, c.name);
  }
}

TEST(BehaviorMarkerTest, BlocksAreWrittenAndFoundByName) {
  EXPECT_EQ(FormatBehaviorObjectsBlock(u"QV_menu1", u"<div id=\"m\"></div>"),
            u"<!-- #BeginBehavior QV_menu1 -->\n<div id=\"m\"></div>\n<!-- #EndBehavior QV_menu1 -->\n");
  // The end at 0 has no begin before it and is passed over. The begin at 1 is replaced by the one
  // at 3, the b1 marker at 2 is ignored for a1, and the search stops at the end at 4 without
  // reaching 5.
  const std::vector<CString> comments = {u" #EndBehavior a1 ",   u" #BeginBehavior a1 ", u" #BeginBehavior b1 ",
                                         u" #BeginBehavior a1 ", u" #EndBehavior a1 ",   u" #EndBehavior a1 "};
  int begin = -1;
  int end = -1;
  ASSERT_TRUE(FindBehaviorBlockMarkers(comments, u"a1", begin, end));
  EXPECT_EQ(begin, 3);  // a later begin replaces an earlier one
  EXPECT_EQ(end, 4);
  // b1 has a begin marker but no end marker, which makes no block.
  EXPECT_FALSE(FindBehaviorBlockMarkers(comments, u"b1", begin, end));
}

TEST(BehaviorMarkerTest, UniqueNamesTakeTheSmallestFreeNumber) {
  std::vector<CString> comments;
  EXPECT_EQ(MakeUniqueBehaviorName(comments, u"QV_menu"), u"QV_menu1");
  comments = {u" #BeginBehavior QV_menu1 ", u" #EndBehavior QV_menu1 "};
  EXPECT_EQ(MakeUniqueBehaviorName(comments, u"QV_menu"), u"QV_menu2");
  comments = {u" #BeginBehavior QV_menu2 ", u" #EndBehavior QV_menu2 "};  // the first block removed
  EXPECT_EQ(MakeUniqueBehaviorName(comments, u"QV_menu"), u"QV_menu1");
}

TEST(BehaviorMarkerTest, NumberedNamesComeFromTheCall) {
  struct Case {
    const char16_t* call;
    const char16_t* name;
  } cases[] = {
      {u"QV_showMenu(QV_showMenu12,'x')", u"QV_showMenu12"},
      {u"QV_showMenu('QV_showMenu -3')", u"QV_showMenu -3"},
      {u"QV_popup('a','b')", u""},
      {u"not a call", u""},
  };
  for (const Case& c : cases) {
    CString name;
    // The expected answer is derived from the expected name: true exactly when that name has a
    // first character.
    EXPECT_EQ(FindNumberedBehaviorName(c.call, name), *c.name != 0) << pl::ToUtf8(c.call);
    EXPECT_EQ(name, c.name);
  }
}

TEST(BehaviorStatementsTest, ANewCallGoesBeforeTheReturnStatement) {
  JSStatementList statements(u"QV_a(1);return document.QV_returnValue", -1);
  // The call is appended at 2, behind the return, then changes places with it and is reported at
  // 1.
  EXPECT_EQ(AppendBehaviorStatement(statements, u"QV_b(2)"), 1);
  EXPECT_EQ(statements.m_Text, u"QV_a(1);QV_b(2);return document.QV_returnValue");
  JSStatementList plain(u"QV_a(1)", -1);
  // Without a return statement the call stays where it was appended.
  EXPECT_EQ(AppendBehaviorStatement(plain, u"QV_b(2)"), 1);
  EnsureReturnStatementLast(plain);
  // The second call finds the return already last and must add nothing.
  EnsureReturnStatementLast(plain);
  EXPECT_EQ(plain.m_Text, u"QV_a(1);QV_b(2);return document.QV_returnValue");
}

TEST(BehaviorStatementsTest, LineBreaksAreKeptAsBackslashN) {
  // In the expected text the doubled backslash is one backslash followed by the letter n, two
  // characters in place of the line break.
  EXPECT_EQ(EncodeCallLineBreaks(u"QV_alert('one\ntwo')"), u"QV_alert('one\\ntwo')");
  EXPECT_EQ(DecodeCallLineBreaks(u"QV_alert('one\\ntwo')"), u"QV_alert('one\ntwo')");
}

TEST(BehaviorEventNamesTest, LinkEventsNameTheirRealEventAfterTheTag) {
  EXPECT_TRUE(IsLinkEventName(u"<A> onMouseOver"));
  EXPECT_EQ(RealEventName(u"<A> onMouseOver"), u"onMouseOver");
  // A name that does not start with "<" passes through unchanged.
  EXPECT_EQ(RealEventName(u"onClick"), u"onClick");
  EXPECT_TRUE(IsXhtmlStrictDoctype(u"html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\""));
  // Naming XHTML is not enough, since "strict" must occur as well.
  EXPECT_FALSE(IsXhtmlStrictDoctype(u"html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\""));
}

TEST(BehaviorEventNamesTest, ScriptsReferenceWholeWordsOutsideTheDefinition) {
  const CString own = u"function QV_go(u) { location = u; }";
  // The only mention is the definition itself, which is taken out before the search.
  EXPECT_FALSE(ScriptReferencesName(own, u"QV_go"));
  EXPECT_TRUE(ScriptReferencesName(own + u"\nQV_go('a.htm');", u"QV_go"));
  // Both words contain QV_go: the first fails on the "n" after it, the second on the "_" before
  // it.
  EXPECT_FALSE(ScriptReferencesName(own + u"\nQV_gone(); my_QV_go();", u"QV_go"));
}

}  // namespace
