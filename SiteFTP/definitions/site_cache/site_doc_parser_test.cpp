/*
 * Parses short pages and compares what the parser reports with a list of expected lines. Notes
 * writes each callback as one line, and the fixture's Parse returns those lines for a page and a
 * mode. The lists are compared in order, so the tests also fix the sequence of the reports. Cases
 * within a test share one parser, so state left over from one page would show in the next.
 */
#include "SiteFTP/definitions/site_cache/site_doc_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/document/core/corvel_doc_test_support.h"
#include "foundation/encodings/code_pages.h"

namespace {

// What a parse reported, one line per report.
class Notes final : public SiteDocParser::Examiner {
 public:
  // The closing digit is 1 for a navigational link and 0 for a resource such as an image.
  void FoundLink(const CString& url, bool isLink, int reserved) override {
    EXPECT_EQ(reserved, 0);
    lines.push_back("link " + pl::ToUtf8(url) + (isLink ? " 1" : " 0"));
  }
  void FoundName(const CString& name) override { lines.push_back("name " + pl::ToUtf8(name)); }
  void FoundTitle(const CString& text, int length) override {
    EXPECT_EQ(length, text.GetLength());
    lines.push_back("title " + pl::ToUtf8(text));
  }
  void FoundColor(const CString& value) override { lines.push_back("color " + pl::ToUtf8(value)); }
  // Encodings are kept apart from the lines, so that expected lists hold page contents only.
  void SetEncoding(int encoding) override { encodings.push_back(encoding); }

  std::vector<std::string> lines;
  std::vector<int> encodings;
};

// Members are built in the order they are declared and destroyed in reverse. The parser refers to
// the encoder, so it has to come after it.
class SiteDocParserTest : public ::testing::Test {
 protected:
  std::vector<std::string> Parse(const std::string& page, int mode = kSiteParseTitle | kSiteParseLinks) {
    Notes notes;
    parser_.ParseText(CString(pl::FromUtf8(page)), mode, &notes);
    // Holds for each page parsed this way: the encoding is announced exactly once, even if the
    // mode leaves nothing else to report.
    EXPECT_EQ(notes.encodings.size(), 1u);
    return notes.lines;
  }

  DocumentTestServices services_;
  EntityEncoder encoder_{nullptr, -1};
  SiteDocParser parser_{encoder_};
};

using Lines = std::vector<std::string>;

// The title keeps its outer spaces and has its entity replaced. The second anchor gives a name and
// a link from one tag, and the two narrower modes each drop the other's lines, with anchor names
// belonging to the links mode.
TEST_F(SiteDocParserTest, ReportsWhatTheSiteModelKeepsOfAPage) {
  const std::string page =
      "<html><head><title> My &amp; Page </title></head><body><a name=\"one\">1</a>"
      "<a name=\"two\" href=\"x.html\">2</a><img src=\"i.gif\"></body></html>";
  EXPECT_EQ(Parse(page), (Lines{"title  My & Page ", "name one", "name two", "link x.html 1", "link i.gif 0"}));
  EXPECT_EQ(Parse(page, kSiteParseLinks), (Lines{"name one", "name two", "link x.html 1", "link i.gif 0"}));
  EXPECT_EQ(Parse(page, kSiteParseTitle), (Lines{"title  My & Page "}));
}

// The first page declares nothing and gets the default; the second names windows-1251 and gets
// 1251.
TEST_F(SiteDocParserTest, TheEncodingIsTheDeclaredOneElseTheDefault) {
  const struct {
    std::string page;
    int expected;
  } cases[] = {
      {"<html><head><title>t</title></head><body>x</body></html>", DefaultCodePageForCharset()},
      {"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\"></head></html>",
       1251},
  };
  for (const auto& c : cases) {
    Notes notes;
    parser_.ParseText(CString(pl::FromUtf8(c.page)), kSiteParseLinks, &notes);
    EXPECT_EQ(notes.encodings, std::vector<int>{c.expected}) << c.page;
  }
}

// Each case needs more than a lookup of one attribute. The second SELECT has no jump menu, so
// k.html must not appear; the type "url" in small letters and the library comment without its
// closing quote must report nothing; and the style sheet must give its links before its colour.
TEST_F(SiteDocParserTest, ElementsWhoseReferencesAreNotPlainAttributes) {
  const struct Case {
    const char* name;
    std::string body;
    Lines expected;
  } cases[] = {
      {"jump menu lasts until its select ends",
       "<select onChange=\"QV_jumpMenu('parent',this,0)\"><option value=\"j.html\">j</option></select>"
       "<select><option value=\"k.html\">k</option></select>",
       {"link j.html 1"}},
      {"refresh", "<meta http-equiv=\"refresh\" content=\"0;URL=next.html\">", {"link next.html 1"}},
      {"movie and colour parameters",
       "<object><param name=\"movie\" value=\"m.swf\"><param name=\"bgcolor\" value=\"#FFFFFF\"></object>",
       {"link m.swf 0", "color #FFFFFF"}},
      {"template parameter",
       "<QVTemplate:Param name=\"n\" type=\"URL\" value=\"p.html\"></QVTemplate:Param>"
       "<QVTemplate:Param name=\"m\" type=\"url\" value=\"q.html\"></QVTemplate:Param>",
       {"link p.html 1"}},
      {"style sheets and inline styles",
       "<style>@import \"s.css\"; body { background: url(b.gif); color: #102030 }</style>"
       "<p style=\"background-image: url(p.gif)\">x</p>",
       {"link s.css 0", "link b.gif 0", "color #102030", "link p.gif 0"}},
      {"colour attributes", "<font color=\"red\">x</font>", {"color red"}},
      {"include comment", "<!--#include virtual=\"/inc/head.html\" -->", {"link /inc/head.html 1"}},
      {"library item and template comments",
       "<!-- #BeginLibraryItem \"/Library/nav.lbi\" --><!-- #BeginLibraryItem \"/Library/open.lbi -->"
       "<!-- InstanceBegin template=\"/Templates/t&amp;u.dwt\" codeOutsideHTMLIsLocked=\"false\" -->",
       {"link /Library/nav.lbi 0", "link /Templates/t&u.dwt 0"}},
      {"processing instruction that looks like an include", "<?--#include file=\"a.inc\" --?>", {}},
  };
  for (const Case& c : cases) {
    // Names the failing case in the test output, since all of them share the one comparison below.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Parse("<html><head></head><body>" + c.body + "</body></html>"), c.expected);
  }
}

// The bytes C3 A9 are one letter in UTF-8, so the title comes back intact only if the file was
// decoded by its own declaration, code page 65001. A missing file must return false.
TEST_F(SiteDocParserTest, AFileIsReadWithTheEncodingItDeclares) {
  ScratchFolder files("site_doc_parser");
  const CString path = files.Write(
      "page.html", "<html><head><meta charset=\"utf-8\"><title>caf\xc3\xa9</title></head><body></body></html>");
  Notes notes;
  ASSERT_TRUE(parser_.ParseFile(path, kSiteParseTitle, &notes));
  EXPECT_EQ(notes.encodings, (std::vector<int>{65001}));
  EXPECT_EQ(notes.lines, (Lines{"title caf\xc3\xa9"}));
  EXPECT_FALSE(parser_.ParseFile(files.Path("missing.html"), kSiteParseTitle, &notes));
}

}  // namespace
