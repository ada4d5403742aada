/*
 * Tests the query XML, the replace action table, validation and the two stores. The first tests
 * call free functions alone, the next ones work on a SearchQuery held by a small fixture, and the
 * store tests go through the search context of an open page with its settings and scratch
 * directory. Many follow one pattern: save or write a query, change or replace the object, load
 * again and compare. That way a value left in memory cannot pass for one that was read.
 */
#include "engine/document/search/search_query.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/document/search/search_query_store.h"
#include "engine/document/search/search_test_support.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run.h"
#include "platform/base/strings/testing/wide_text.h"
#include "platform/base/strings/utf.h"
#include "platform/reg/profile.h"

namespace {

using search_test::SearchPage;

using text_testing::Utf8;

TEST(SearchQueryXml, SimpleQueryIsTheSevenLineDocument) {
  // The flags after the replace pointer are source, matchCase, ignoreWhitespace, useRegExp and
  // wholeWord, in that order. Here only ignoreWhitespace is on, and the expected text shows the
  // same.
  EXPECT_EQ(Utf8(BuildSimpleQueryXML(u"abc", nullptr, false, false, true, false, false)),
            "<?xml version=\"1.0\"?>\r\n"
            "<tlquery>\r\n"
            "  <queryparams matchcase=\"false\" ignorewhitespace=\"true\" useregexp=\"false\" wholeword=\"false\"/>\r\n"
            "  <find>\r\n"
            "    <qtext qname=\"abc\"></qtext>\r\n"
            "  </find>\r\n"
            "</tlquery>\r\n");
  const CString replace = u"xyz";
  // The flags are the reverse of those above, so two options swapped on the way to the XML would
  // show in one of the two calls.
  const std::string withReplace = Utf8(BuildSimpleQueryXML(u"abc", &replace, true, true, false, true, true));
  EXPECT_NE(withReplace.find("matchcase=\"true\" ignorewhitespace=\"false\" useregexp=\"true\" wholeword=\"true\""),
            std::string::npos);
  EXPECT_NE(withReplace.find("    <qtext qname=\"abc\" qraw=\"true\"></qtext>\r\n"), std::string::npos);
  // The closing tag follows on the same line because the simple builder adds no line end after its
  // replace element.
  EXPECT_NE(withReplace.find("  </find>\r\n  <replace action=\"replaceText\" param1=\"xyz\" param2=\"\"/></tlquery>"),
            std::string::npos);
  // Quotation marks, ampersands and "<" are references, so the file is XML.
  EXPECT_EQ(Utf8(EscapeQueryAttribute(u"a\"b&c<d>e")), "a&quot;b&amp;c&lt;d>e");
}

TEST(SearchQueryXml, ActionNamesAndCodes) {
  const struct {
    const char16_t* name;
    int code;
  } cases[] = {{u"replaceTagAndContents", 0},
               {u"REPLACECONTENTS", 1},
               {u"removeTagAndContents", 2},
               {u"stripTag", 3},
               {u"changeTag", 4},
               {u"setAttribute", 5},
               {u"removeAttribute", 6},
               {u"addBeforeStart", 7},
               {u"addAfterEnd", 8},
               {u"addAfterStart", 9},
               {u"addBeforeEnd", 10},
               {u"replaceText", 9998},
               {u"shuffle", 9999}};
  // Known codes also go to a name and back, which catches a table entry whose name or code is
  // repeated.
  for (const auto& c : cases) {
    EXPECT_EQ(ActionCodeForName(c.name), c.code) << Utf8(c.name);
    // 9999 has no name of its own. It would come back as "ERROR", so the round trip is left out.
    if (c.code != 9999) {
      EXPECT_EQ(ActionCodeForName(ActionNameForCode(c.code)), c.code);
    }
  }
  EXPECT_EQ(Utf8(ActionNameForCode(77)), "ERROR");
}

class SearchQueryTest : public ::testing::Test {
 protected:
  // Declared before the query so that the services exist when its constructor runs and are still
  // there when its destructor frees the runs.
  DocumentTestServices services_;
  SearchQuery query_;
};

TEST_F(SearchQueryTest, ReadsOptionsReplaceRecordAndConditions) {
  // Set to 1, which is not the default, so that the check below can tell "left alone" from "reset
  // to 0".
  query_.options.useRegExp = 1;
  query_.LoadQueryXML(
      u"<tlquery><queryparams matchcase=\"TRUE\" useregexp=\"yes\" ignorewhitespace=\"false\"/>"
      u"<find>\n  <qtag qname=\"IMG\"/>\n  <qtag qname=\"a\">\n    <qattribute qname=\"href\" qcompare=\"=\" "
      u"qanyvalue=\"true\"></qattribute>\n  </qtag></find>"
      u"<replace action=\"stripTag\"/></tlquery>");
  // The value was written as "TRUE", so this also shows that case does not matter.
  EXPECT_EQ(query_.options.matchCase, 1);
  EXPECT_EQ(query_.options.useRegExp, 1);  // "yes" leaves it as it was
  EXPECT_EQ(query_.options.ignoreWhitespace, 0);
  EXPECT_EQ(query_.replace.action, kStripTag);
  // The replace element had no param1 or param2, and both must read as empty.
  EXPECT_TRUE(query_.replace.param1.IsEmpty());
  EXPECT_TRUE(query_.replace.param2.IsEmpty());
  // The empty qtag is passed over for the next condition with content.
  ASSERT_EQ(query_.GetQueryKind(), kQueryTag);
  ::Run* top = query_.TopCondition();
  EXPECT_EQ(Utf8(query_.GetTopText()), "a");
  // Stops the test before the next lines follow a null child.
  ASSERT_NE(top->FirstChildRaw(), nullptr);
  EXPECT_EQ(top->FirstChildRaw()->tag, QueryNames::Get().qattribute);
  EXPECT_EQ(top->FirstChildRaw()->NextRaw(), nullptr);  // the indentation was dropped
  // Loading marks the top condition with qconvertednls, which the text itself did not contain.
  EXPECT_NE(top->GetAttribute(QueryNames::Get().qconvertednls, nullptr, false), nullptr);

  // Text without a find element keeps the conditions.
  query_.LoadQueryXML(u"<tlquery><replace action=\"nonsense\" param1=\"x\"/></tlquery>");
  // An unknown action name resets stripTag to no action. The replace record is thus taken from the
  // text although the conditions are kept.
  EXPECT_EQ(query_.replace.action, kNoReplaceAction);
  EXPECT_EQ(Utf8(query_.GetTopText()), "a");
}

TEST_F(SearchQueryTest, WrittenQueriesReadBackTheSame) {
  // Line ends are LF inside the run tree, as everywhere.
  const char16_t* const texts[] = {u"a<b", u"say \"hi\" & go", u"  two  blanks\nline\ttab", u"<p class=\"x\">"};
  for (const char16_t* text : texts) {
    // Set as a source query so that the kind check below also proves that qraw survives the trip.
    query_.SetSimpleQuery(text, true);
    query_.replace.action = kSetAttribute;
    query_.replace.param1 = u"title";
    // The same difficult characters go through the replace parameter, which is escaped by
    // EscapeQueryAttribute and not by the generator. The two added blanks would reveal any
    // collapsing.
    query_.replace.param2 = CString(text) + u"  end";
    query_.options.matchCase = 1;
    const CString xml = query_.WriteQueryXML();
    // A fresh object, so that nothing set on query_ can make the comparisons pass.
    SearchQuery read;
    read.LoadQueryXML(xml);
    EXPECT_EQ(Utf8(read.GetTopText()), Utf8(text)) << Utf8(xml);
    EXPECT_EQ(read.GetQueryKind(), kQuerySource);
    EXPECT_EQ(read.replace.action, kSetAttribute);
    EXPECT_EQ(Utf8(read.replace.param2), Utf8(query_.replace.param2));
    EXPECT_EQ(read.options.matchCase, 1);
    // Nothing but references stands for "<" in the file.
    EXPECT_EQ(Utf8(xml).find("a<b"), std::string::npos);
  }
  // A hand-written file with a raw "<" in a value still reads.
  query_.LoadQueryXML(u"<tlquery><find><qtext qname=\"1 < 2\"></qtext></find></tlquery>");
  EXPECT_EQ(Utf8(query_.GetTopText()), "1 < 2");
}

// The numbers follow from the cases: 10854 is a missing search text, 10853 a missing tag name,
// 10851 a missing attribute name and 10852 an attribute without a test. The same three blanks give
// 10854 when whitespace is ignored and 0 when it counts. Action 5 with a blank parameter gives
// 10851 under command 6 but 0 under command 3, since the replace record is checked only for
// commands 5 and 6.
TEST_F(SearchQueryTest, ValidationNamesTheMissingPart) {
  const struct {
    const char16_t* find;
    bool ignoreWhitespace;
    int command;
    int action;
    const char16_t* param1;
    int error;
  } cases[] = {
      {u"<qtext qname=\"   \"></qtext>", true, 3, 9998, u"", 10854},
      {u"<qtext qname=\"   \"></qtext>", false, 3, 9998, u"", 0},
      {u"<qtag qname=\"\"></qtag>", true, 3, 9999, u"", 10853},
      {u"<qtag qname=\"p\"><qattribute qcompare=\"=\" qvalue=\"x\"></qattribute></qtag>", true, 3, 9999, u"", 10851},
      {u"<qtag qname=\"p\"><qattribute qname=\"id\" qcompare=\"=\"></qattribute></qtag>", true, 3, 9999, u"", 10852},
      {u"<qtag qname=\"p\"><qattribute qname=\"id\" qnegate=\"true\"></qattribute></qtag>", true, 3, 9999, u"", 0},
      {u"<qtag qname=\"p\"></qtag>", true, 6, 5, u"   ", 10851},
      {u"<qtag qname=\"p\"></qtag>", true, 3, 5, u"   ", 0},
      {u"<qtag qname=\"p\"></qtag>", true, 5, 4, u"", 10853},
  };
  for (const auto& c : cases) {
    query_.LoadQueryXML(CString(u"<q><find>") + c.find + u"</find></q>");
    // Set after loading, so the values of the case hold whatever the load did to the options and
    // the replace record.
    query_.options.ignoreWhitespace = c.ignoreWhitespace;
    query_.replace.action = c.action;
    query_.replace.param1 = c.param1;
    EXPECT_EQ(query_.ValidateQuery(c.command), c.error) << Utf8(c.find);
  }
}

class SearchQueryStore : public SearchPage {};

TEST_F(SearchQueryStore, LongValuesAreKeptInPiecesOfAHundred) {
  const pl::Profile& settings = host_.Settings();
  const struct {
    int length;
    // The lengths of the stored pieces, with the empty end piece included. An empty value takes
    // two: its own empty piece and the end piece.
    std::vector<int> pieces;
  } cases[] = {{250, {100, 100, 50, 0}}, {200, {100, 100, 0}}, {0, {0, 0}}};
  // The order matters, because all cases share one name. After 250 characters, piece 2 still holds
  // 50, and the 200 case reads back as 200 only because its end piece overwrites it.
  for (const auto& c : cases) {
    const CString value(u'x', c.length);
    ASSERT_TRUE(WriteChunkedProfileString(settings, u"Q_7", value));
    for (size_t i = 0; i < c.pieces.size(); ++i) {
      // The default "-" has length 1, so a piece that was never written cannot pass for an empty
      // one.
      const CString piece = settings.GetProfileString(
          kFindReplaceSection, CString(u"Q_7_") + CString(pl::FromUtf8(std::to_string(i))), u"-");
      EXPECT_EQ(piece.GetLength(), c.pieces[i]) << c.length << " piece " << i;
    }
    EXPECT_EQ(ReadChunkedProfileString(settings, u"Q_7").GetLength(), c.length);
  }
}

TEST_F(SearchQueryStore, StoredQueriesKeepTheirTextsAndOlderCollapsedOnesStillRead) {
  Open("<html><body><p>x</p></body></html>");
  SearchQuery& query = context_->Query();
  // A tag query is used because its replace parameter is restored from the XML alone. For other
  // kinds the ReplaceWith value would overwrite it.
  query.LoadQueryXML(u"<q><find><qtag qname=\"p\"></qtag></find></q>");
  query.replace.action = kReplaceContents;
  query.replace.param1 = u"<b>two  blanks</b>\n\t<i>line</i>";
  context_->SaveToRegistry();
  // Cleared so that the text found after loading can only come from the settings.
  query.replace.param1 = u"";
  context_->LoadFromRegistry(context_->Mode());
  EXPECT_EQ(Utf8(query.replace.param1), "<b>two  blanks</b>\n\t<i>line</i>");
  // The default of 9 is no query kind, so a missing value would fail the comparison.
  EXPECT_EQ(host_.Settings().GetProfileInt(kFindReplaceSection, u"LastQueryMode", 9), static_cast<UINT>(kQueryTag));

  // A value written collapsed by an earlier version.
  WriteChunkedProfileString(host_.Settings(), GetQueryValueName(3),
                            u"<?xml version=\"1.0\"?> <tlquery> <queryparams matchcase=\"true\"/> <find> "
                            u"<qtag qname=\"div\"></qtag> </find> <replace action=\"stripTag\" param1=\"\" "
                            u"param2=\"\"/> </tlquery>");
  // Mode 3 is kQueryTag and reads the pieces under "Q_3" written just above.
  context_->LoadFromRegistry(3);
  EXPECT_EQ(Utf8(query.GetTopText()), "div");
  EXPECT_EQ(query.replace.action, kStripTag);
}

TEST_F(SearchQueryStore, QueryFilesRoundTripAsUtf8) {
  Open("<html><body><p>x</p></body></html>");
  context_->Query().SetSimpleQuery(u"caf\u00e9 & <b>", false);
  const CString path = scratch_.Path("query.tlr");
  context_->SaveQueryFile(path);
  const std::string bytes = ReadFileBytes(pl::ToUtf8(path.View()));
  // The accented letter must be stored as its two UTF-8 bytes, while the greater-than sign stays
  // as it is.
  EXPECT_NE(bytes.find("qname=\"caf\xC3\xA9 &amp; &lt;b>\""), std::string::npos) << bytes;
  // Another text takes the place of the saved one, so the next check proves that the file was
  // read.
  context_->Query().SetSimpleQuery(u"other", false);
  context_->LoadQueryFile(path, false);
  EXPECT_EQ(Utf8(context_->Query().GetTopText()), "caf\xC3\xA9 & <b>");
  context_->LoadQueryFile(scratch_.Path("missing.tlq"), false);
  EXPECT_EQ(host_.fileErrors, 1);
  // The same missing file with true as the second argument must not be counted, so the total stays
  // at 1.
  context_->LoadQueryFile(scratch_.Path("missing.tlq"), true);
  EXPECT_EQ(host_.fileErrors, 1);
}

}  // namespace
