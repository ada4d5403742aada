/*
 * Runs translateMarkup from scripts on a small site in a scratch folder and compares the whole
 * returned markup. The helpers turn relative names into file URLs for the arguments and into
 * Windows paths for the expected regions. An expected "" means that no include was expanded.
 */
#include "extlibs/testing/extension_library_test.h"
#include "foundation/files/file_url_paths.h"

namespace extlib_test {
namespace {

class InclusorTest : public ExtensionLibraryTest {
 protected:
  // The two files named a.htm hold different texts, so a result shows which folder a path was
  // resolved against. The first has a CRLF to test the line ends, and the last file lies beside
  // the site, out of its reach.
  void SetUp() override {
    ExtensionLibraryTest::SetUp();
    Install("Inclusor");
    scratch_.Write("site/inc/a.htm", "A\r\nline");
    scratch_.Write("site/sub/inc/a.htm", "sub A");
    scratch_.Write("outside.htm", "secret");
  }

  std::string URL(const std::string& relative) const {
    CString url;
    PathToFileURL(WindowsPath(relative).c_str(), url);
    return pl::ToUtf8(url.View());
  }

  // The page as the translator gives it back.
  std::string Translate(const std::string& page, const std::string& markup) {
    // The site root gets a closing slash because the inside test compares prefixes: without it, a
    // folder whose name merely begins with "site" would match too.
    return Run(u"Inclusor.translateMarkup(" + Quoted(URL(page)) + u", " + Quoted(URL("site") + "/") + u", " +
               Quoted(markup) + u")");
  }

  // The comment must be passed already escaped, so the test states the escaping itself and does
  // not repeat the library's code.
  std::string Region(const std::string& file, const std::string& content, const std::string& escapedComment) const {
    return "<QV:BeginLock translatorClass=\"QV_SSI\" type=\"ssi_include\" depFiles=\"" + pl::ToUtf8(WindowsPath(file)) +
           "\" orig=\"" + escapedComment + "\" >" + content + "<QV:EndLock>";
  }
};

// The cases cover the accepted spellings, both bases, ways out of the site and failed files.
// "#include" must be followed by a space, so a tab leaves the comment alone.
// "inc/../../outside.htm" begins inside the site but is refused for its later "..". A missing file
// beside a good one keeps its directive, and of two openings before one close the inner is used.
TEST_F(InclusorTest, IncludesBecomeLockedRegionsOfTheirFilesInsideTheSiteOnly) {
  const std::string rootA = Region("site/inc/a.htm", "A\nline", "%3C!--#include virtual=%22/inc/a.htm%22 --%3E");
  const struct {
    std::string page;
    std::string markup;
    std::string expected;
  } cases[] = {
      {"site/page.htm", "<p>no comments</p>", ""},
      {"site/page.htm", "<!-- plain --><p>x</p><!--#echo var=\"x\" -->", ""},
      {"site/page.htm", "<!--#includefile=\"inc/a.htm\"-->", ""},
      {"site/page.htm", "<!--#include\tfile=\"inc/a.htm\"-->", ""},
      {"site/sub/page.htm", "<b><!--#include file=\"inc/a.htm\" -->x",
       "<b>" + Region("site/sub/inc/a.htm", "sub A", "%3C!--#include file=%22inc/a.htm%22 --%3E") + "x"},
      {"site/sub/page.htm", "<!--#include virtual=\"/inc/a.htm\" -->", rootA},
      {"site/sub/page.htm", "<!--  #INCLUDE  FILE = \"../inc/a.htm\"-->",
       Region("site/inc/a.htm", "A\nline", "%3C!--  #INCLUDE  FILE = %22../inc/a.htm%22--%3E")},
      {"site/page.htm", "<!--#include file=\"../../../../inc/a.htm\" -->", ""},
      {"site/page.htm", "<!--#include file=\"../outside.htm\" -->", ""},
      {"site/page.htm", "<!--#include file=\"inc/../../outside.htm\" -->", ""},
      {"site/page.htm", "<!--#include file=\"file:///etc/passwd\" -->", ""},
      {"site/page.htm", "<!--#include file=\"" + URL("outside.htm") + "\" -->", ""},
      {"site/page.htm", "<!--#include virtual=\"/inc/a.htm\" --><!--#include file=\"inc/none.htm\" -->!",
       rootA + "<!--#include file=\"inc/none.htm\" -->!"},
      {"site/page.htm", "<!--#include file=\"inc/a.htm\" x=\"<b>\" -->",
       Region("site/inc/a.htm", "A\nline", "%3C!--#include file=%22inc/a.htm%22 x=%22%3Cb%3E%22 --%3E")},
      {"site/page.htm", "<!-- <!--#include virtual=\"/inc/a.htm\" -->", "<!-- " + rootA},
  };
  for (const auto& c : cases) EXPECT_EQ(Translate(c.page, c.markup), c.expected) << c.markup;
}

// The first call has two arguments; the second has three, but "page.htm" has no slash and so no
// folder to resolve against.
TEST_F(InclusorTest, TranslateMarkupNeedsThreeTextsAndAFolder) {
  EXPECT_TRUE(Fails(u"Inclusor.translateMarkup('a', 'b')"));
  EXPECT_TRUE(Fails(u"Inclusor.translateMarkup('page.htm', '', '<!--#include file=\"a\" -->')"));
}

}  // namespace
}  // namespace extlib_test
