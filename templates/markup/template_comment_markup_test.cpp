/*
 * Tests the template comment parser, the comment writers and the rewriting of template links. The
 * writers' output is fed back through ParseTemplateComment, so the two sides are held to the same
 * keywords and escaping.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/model/names/tag_ids.h"
#include "foundation/neighbours/app_neighbours.h"
#include "platform/base/strings/utf.h"
#include "shell/controls/choosers/relative_links.h"
#include "templates/markup/template_comment_parse.h"
#include "templates/markup/template_comment_writers.h"
#include "templates/markup/template_urls.h"

// Named: the tests of the folder share unity batches.
namespace template_comment_markup_test {

std::string Utf8(const CString& text) { return pl::ToUtf8(text.View()); }

// The table shows where the grammar is strict: "#begineditable" is accepted in lower case and
// "templatebegineditable" is not, and a letter or underscore right after a keyword spoils it,
// while "--" may follow directly.
TEST(TemplateCommentParse, KeywordsAreRecognisedAsTheGrammarSpellsThem) {
  struct Case {
    std::u16string_view text;
    int tag;
    bool endForm;
    const char* keyword;
  };
  const Case cases[] = {
      {u"-- TemplateBeginEditable name=\"a\" --", TAG_QVTEMPLATE_EDITABLE, false, "TemplateBeginEditable"},
      {u"-- #TemplateBeginEditable name=\"a\" --", TAG_QVTEMPLATE_EDITABLE, false, "TemplateBeginEditable"},
      {u"-- TemplateBeginEditablex name=\"a\" --", 0, false, ""},
      {u"-- TemplateEndEditable_ --", 0, false, ""},
      {u"-- TemplateEndEditable--", TAG_QVTEMPLATE_EDITABLE, true, "TemplateEndEditable"},
      {u"-- #begineditable \"a\" --", TAG_QV_EDITABLE, false, "#BeginEditable"},
      {u"-- templatebegineditable name=\"a\" --", 0, false, ""},
      {u"-- InstanceBeginEditable name=\"a\" --", TAG_QVTINSTANCE_EDITABLE, false, "InstanceBeginEditable"},
      {u"-- InstanceBegin template=\"/T/a.dwt\" --", TAG_QVTINSTANCE_FILEINSTANCE, false, "InstanceBegin"},
      {u"-- #tl6 --", TAG_QV_TL6, false, "#tl6"},
      {u"-- #BeginLibraryItem \"/Library/a.lbi\" --", 0, false, ""},
      {u"-- #EndLibraryItem --", 0, false, ""},
  };
  for (const Case& c : cases) {
    // Both flags start at the wrong value, so a parser that left them alone would fail the checks
    // below.
    bool endForm = !c.endForm;
    bool syntaxError = true;
    TemplateCommentRow row;
    EXPECT_EQ(ParseTemplateComment(c.text, nullptr, &endForm, &row, &syntaxError), c.tag) << c.keyword;
    // With tag 0 the row is not filled, so there is nothing more to compare.
    if (!c.tag) continue;
    EXPECT_EQ(endForm, c.endForm) << c.keyword;
    EXPECT_FALSE(syntaxError) << c.keyword;
    // The row holds the keyword in its standard spelling, not the text's: "#begineditable" reads
    // back as "#BeginEditable", and "#TemplateBeginEditable" loses its "#".
    EXPECT_EQ(Utf8(row[kCommentKeyword]), c.keyword);
  }
}

TEST(TemplateCommentParse, AttributesFillTheirRowEntries) {
  TemplateCommentRow row;
  bool syntaxError = true;
  // One comment covers several rules: names match in any case, the first of two names wins, single
  // quotes work as well as double ones, and the unknown "other" is dropped without a syntax error.
  ASSERT_EQ(ParseTemplateComment(u"-- InstanceParam NAME=\"first\" name=\"second\" type='text' "
                                 u"value=\"&amp;lt;b&gt;\" passthrough=\"true\" other=\"x\" --",
                                 nullptr, nullptr, &row, &syntaxError),
            TAG_QVTINSTANCE_PARAM);
  EXPECT_FALSE(syntaxError);
  EXPECT_EQ(Utf8(row[kCommentName]), "first");
  EXPECT_EQ(Utf8(row[kCommentType]), "text");
  // References are decoded once only: "&amp;lt;" becomes "&lt;" and not "<".
  EXPECT_EQ(Utf8(row[kCommentValue]), "&lt;b>");
  EXPECT_EQ(Utf8(row[kCommentPassthrough]), "true");
  // The same row is used again; a value without a name goes to its own entry.
  ASSERT_EQ(ParseTemplateComment(u"-- #BeginEditable \"region\" --", nullptr, nullptr, &row, &syntaxError),
            TAG_QV_EDITABLE);
  EXPECT_EQ(Utf8(row[kCommentUnnamedValue]), "region");
}

// The tag is still recognised when an attribute is malformed, so callers have to look at
// syntaxError as well as the result; the value itself is not taken.
TEST(TemplateCommentParse, AnUnquotedValueIsASyntaxError) {
  TemplateCommentRow row;
  bool syntaxError = false;
  EXPECT_EQ(ParseTemplateComment(u"-- InstanceBeginEditable name=a --", nullptr, nullptr, &row, &syntaxError),
            TAG_QVTINSTANCE_EDITABLE);
  EXPECT_TRUE(syntaxError);
  EXPECT_TRUE(row[kCommentName].IsEmpty());
}

// First the exact text of the comments with attributes, then the end comments by parsing them
// back, then an escaped value on its way out and in.
TEST(TemplateCommentWriters, CommentsReadBackAsTheirKeywords) {
  CString out;
  WriteInstanceParamComment(out, u"n", u"text", u"v", false);
  EXPECT_EQ(Utf8(out), "<!-- InstanceParam name=\"n\" type=\"text\" value=\"v\" -->");
  WriteInstanceParamComment(out, u"n", u"boolean", u"true", true);
  EXPECT_EQ(Utf8(out), "<!-- InstanceParam name=\"n\" type=\"boolean\" value=\"true\" passthrough=\"true\" -->");
  WriteInstanceBeginComment(out, u"/Templates/main.dwt", false);
  EXPECT_EQ(Utf8(out), "<!-- InstanceBegin template=\"/Templates/main.dwt\" codeOutsideHTMLIsLocked=\"false\" -->");
  struct Case {
    void (*write)(CString&);
    int tag;
  };
  // An end comment gives the same tag as its begin comment; only endForm tells them apart.
  for (const Case& c : {Case{WriteInstanceEndComment, TAG_QVTINSTANCE_FILEINSTANCE},
                        Case{WriteInstanceEndEditableComment, TAG_QVTINSTANCE_EDITABLE},
                        Case{WriteTemplateEndEditableComment, TAG_QVTEMPLATE_EDITABLE},
                        Case{WriteInstanceEndRepeatComment, TAG_QVTINSTANCE_REPEAT},
                        Case{WriteInstanceEndRepeatEntryComment, TAG_QVTINSTANCE_REPEATENTRY},
                        Case{WriteTemplateEndPassthroughIfComment, TAG_QVTEMPLATE_PASSTHROUGHIF},
                        Case{WriteTemplateEndPassthroughMultipleIfComment, TAG_QVTEMPLATE_PASSTHROUGHMULTIPLEIF},
                        Case{WriteTemplateEndPassthroughIfClauseComment, TAG_QVTEMPLATE_PASSTHROUGHIFCLAUSE}}) {
    c.write(out);
    const std::u16string_view text = out.View();
    bool endForm = false;
    // The parser wants the text without "<!" and ">": for "<!-- InstanceEnd -->", 20 characters
    // long, that is 17 characters from offset 2.
    EXPECT_EQ(ParseTemplateComment(text.substr(2, text.size() - 3), nullptr, &endForm, nullptr, nullptr), c.tag);
    EXPECT_TRUE(endForm) << Utf8(out);
  }
  // The value is passed already escaped, the writer leaves it so, and the parser's decoding gives
  // back the plain "&&".
  WriteTemplatePassthroughExprComment(out, u"a &amp;&amp; b");
  TemplateCommentRow row;
  const std::u16string_view text = out.View();
  ASSERT_EQ(ParseTemplateComment(text.substr(2, text.size() - 3), nullptr, nullptr, &row, nullptr),
            TAG_QVTEMPLATE_PASSTHROUGHEXPR);
  EXPECT_EQ(Utf8(row[kCommentExpr]), "a && b");
}

// The template lies in the Templates folder and the page in the site root, so "../images/"
// shortens to "images/", and a forced "images/" gains "Templates/".
TEST(TemplateURLs, OnlyClimbingLinksAreRebasedUnlessForced) {
  struct Case {
    const char16_t* url;
    bool force;
    const char* fixed;
  };
  const Case cases[] = {
      {u"$images/a.gif", false, "images/a.gif"},
      {u"../images/a b.gif", false, "images/a%20b.gif"},
      {u"images/a.gif", false, "images/a.gif"},
      {u"images/a.gif", true, "Templates/images/a.gif"},
      {u"http://x.test/a", true, "http://x.test/a"},
      {u"/css/site.css", true, "/css/site.css"},
      {u"", true, ""},
  };
  // The links are computed through a slot that the application normally fills, so the test has to
  // fill it first.
  InstallRelativeLinkPathNeighbour();
  for (const Case& c : cases) {
    CString url = c.url;
    FixTemplateRelativeURL(url, u"file:///C|/site/Templates/", u"file:///C|/site/", u"file:///C|/site/page.html",
                           u"file:///C|/site/", c.force);
    EXPECT_EQ(Utf8(url), c.fixed) << Utf8(CString(c.url));
  }
  // The slot outlives this test, so it is emptied again for those that follow.
  GetAppNeighbours().makeRelativeLinkPath = nullptr;
}

}  // namespace template_comment_markup_test
