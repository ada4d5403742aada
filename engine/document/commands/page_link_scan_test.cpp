#include "engine/document/commands/page_link_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/document/commands/page_link_scan_test_support.h"
#include "engine/document/core/corvel_doc_test_support.h"

namespace {

// Behaviours as the script subsystem gives them, reduced to what a scan
// must pass on: every single-quoted text of an event attribute is a link,
// every one of a script a needed file.
void InstallBehaviors() {
  // Takes quotes in pairs, left to right. In go('x.gif') the quotes stand at 3 and 9, so Mid(4, 5)
  // gives x.gif. A last quote without a partner ends the walk and reports nothing.
  const auto quoted = [](const CString& text, int kind, const BehaviorURLCallback& callback) {
    for (int at = text.Find(u'\''); at >= 0;) {
      const int end = text.Find(u'\'', at + 1);
      if (end < 0) break;
      CString newUrl;
      callback(text.Mid(at + 1, end - at - 1), kind, newUrl);
      // The search resumes past the closing quote; from the closing quote itself, the text between
      // two quoted names would be taken for a name.
      at = text.Find(u'\'', end + 1);
    }
  };
  // Being static, it can be used by the two lambdas below without a capture.
  static decltype(quoted) reader = quoted;
  GetLinkFinderServices().findBehaviorURLsInAttribute = [](const CString& name, const CString& value,
                                                           const BehaviorURLCallback& callback, CString&) {
    // The name test ignores case, so onMouseOver counts, while href, style and a bare "on" do not.
    // Kind 0 reaches the scan's references as a link that is not a dependent file.
    if (name.GetLength() > 2 && name.Left(2).CompareNoCase(u"on") == 0) reader(value, 0, callback);
    return false;
  };
  GetLinkFinderServices().findBehaviorURLsInScript = [](const CString& text, const BehaviorURLCallback& callback,
                                                        CString&) {
    // Kind 1 is the reverse of the attribute case: the scan records a dependent file that is not a
    // link.
    reader(text, 1, callback);
    return false;
  };
}

// The behaviours are global, so each test sets them up and clears them again. With both null the
// scan skips attribute behaviours and does not collect script text.
class PageLinkScan : public ::testing::Test {
 protected:
  void SetUp() override { InstallBehaviors(); }
  void TearDown() override {
    GetLinkFinderServices().findBehaviorURLsInAttribute = nullptr;
    GetLinkFinderServices().findBehaviorURLsInScript = nullptr;
  }

  DocumentTestServices services_;
  ScratchFolder files_{"ql_page_link_scan"};
};

// One row of the table below; the name only labels a failure.
struct TrickyPage {
  const char* name;
  const char* markup;
  bool sure;  // whether a scan can answer for the page
};

// A row marked false is as much a demand as one marked true: the scan must refuse that page, since
// an answer could differ from what a parse finds. Change a flag only together with the rule in the
// scan that decides it.
TEST_F(PageLinkScan, ReportsWhatBothParsesReportOrLeavesThePageToThem) {
  // Many rows come in pairs that differ in one condition. A second body passes without attributes
  // but not with a background. A first body with a background passes after plain text, but not
  // once s.css has been found. In "link inside an element opened again", </b> closes b and leaves
  // i open again; </i> then finds the reported link inside i, which makes the scan unsure.
  const TrickyPage pages[] = {
      {"plain links", "<a href=\" page.html \">x</a><img src=i.gif lowsrc=l.gif usemap=#m><link href=s.css>", true},
      {"frames", "<frameset><frame src=f.htm><frame src=\"g.htm\"></frameset>", true},
      {"case and unquoted", "<A HREF=x.htm>x</A><IMG SRC=y.gif ALT=y><Td Background=t.gif>", true},
      {"entities", "<a href=\"a&amp;b.htm?x=1&lt;2\">a</a><img src=\"p&#105;c.gif\"><a href=caf&eacute;.htm>c</a>",
       true},
      {"attributes met again", "<a href=1.htm href=2.htm>a</a><img src=a.gif title=\"x\" src=b.gif>", true},
      {"line ends in values", "<img src=\"a\r\nb.gif\"><a href='c\rd.htm'>x</a>", true},
      {"plain comment", "<!-- <a href=\"no.htm\">no</a> --><a href=yes.htm>yes</a>", true},
      {"include comment", "<!--#include virtual=\"/inc/head.html\" --><a href=a.htm>a</a>", false},
      {"template comment", "<!-- InstanceBeginEditable name=\"x\" --><a href=a.htm>a</a><!-- InstanceEndEditable -->",
       false},
      {"scripts", "<script src=\"a.js\">go('x.gif')</script><script>swap('b.gif');\r\nswap('c.gif')</script>", true},
      {"script closed by itself", "<script src=\"a.js\"/><p>after</p><script/><img src=d.gif>", true},
      {"script text with markup", "<script>document.write('<a href=\"w.htm\">')</script><a href=v.htm>v</a>", true},
      {"plain style element", "<style>p { color: red }</style><a href=a.htm>a</a>", true},
      {"style element importing", "<style>@import \"x.css\";</style>", false},
      {"style element with a picture", "<style>body { background: url(b.gif) }</style>", false},
      {"plain style attribute", "<p style=\"color: red\">x</p><a href=a.htm style=\"margin: 0\">a</a>", true},
      {"style attribute with a picture", "<p style=\"background: url(b.gif)\">x</p>", false},
      {"behaviour calls", "<a href=x.htm onclick=\"go('y.htm')\">x</a><img src=i.gif onMouseOver=\"swap('o.gif')\">",
       true},
      {"behaviours where no link stands", "<p onclick=\"go('z.htm')\">not scanned</p>", true},
      {"refresh", "<meta http-equiv=Refresh content=\"5; URL= next.html\"><meta http-equiv=x content=\"url=no\">",
       true},
      {"jump menu", "<select onChange=\"QV_jumpMenu('parent',this,0)\"><option value=a.htm>a</select>", false},
      {"plain menu", "<select onChange=\"go(this)\"><option value=a.htm>a</option></select>", true},
      {"plug-in parameters",
       "<object data=o.swf><param name=movie value=m.swf><param name=other value=n.swf></object>"
       "<embed src=e.swf>",
       true},
      {"applet", "<applet code=A.class codebase=classes><param name=src value=p.txt></applet>", true},
      {"server code", "<% Response.Write(\"x\") %><a href=a.htm>a</a>", true},
      {"server code with a template include", "<% x = \"<bqinclude template='t.htm'>\" %><a href=a.htm>a</a>", false},
      {"server code in a script", "<script>var a = '<%= x %>'; go('s.gif')</script>", true},
      {"server code in a value", "<a href=\"<%= url %>\">a</a>", false},
      {"php", "<?php echo 'x'; ?><a href=a.htm>a</a>", true},
      {"locked region", "<QV:BEGINLOCK ORIG=\"%3C%25 x %25%3E\"><a href=in.htm>in</a><QV:ENDLOCK>", false},
      {"base", "<head><base href=\"http://example.com/site/\"></head><body><a href=a.htm>a</a></body>", true},
      {"misnested around a link", "<b><a href=a.htm>x</b>y</a><a href=b.htm>b</a>", false},
      {"link closed from inside", "<a href=a.htm><b>x</a></b>", true},
      {"link inside an element opened again", "<b><i>x</b><a href=1.htm>y</i>z</a>", false},
      {"misnested without links", "<b><i>x</b>y</i><a href=a.htm>a</a>", true},
      {"unclosed link in a cell", "<table><tr><td><a href=a.htm>x</td></tr></table><a href=b.htm>b</a>", true},
      {"nested links", "<a href=a.htm>a<a href=b.htm>b</a>", true},
      {"second body with a picture", "<body><p>x</p><body background=b.gif><a href=a.htm>a</a>", false},
      {"second body plain", "<body><p>x</p><body><a href=a.htm>a</a>", true},
      {"body after text", "<p>text</p><body background=b.gif><a href=a.htm>a</a>", true},
      {"body after a link", "<head><link href=s.css></head><p>t</p><body background=b.gif>", false},
      {"raw text elements", "<textarea><a href=no.htm></textarea><title>&lt;a</title><a href=a.htm>a</a>", true},
      {"unknown element", "<xmp><img src=in.gif></xmp>", true},
      {"tag the library does not know", "<foo href=x.htm style=\"color: red\">x</foo><a href=a.htm>a</a>", true},
      {"character data", "<![CDATA[ <a href=x.htm> ]]><a href=a.htm>a</a>", false},
      {"tag left open at the end", "<a href=a.htm>a</a><img src=\"x.gif\"", false},
      {"xhtml",
       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
       "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n<html xmlns=\"http://www.w3.org/1999/xhtml\">"
       "<head><link rel=\"stylesheet\" href=\"s.css\" /></head><body><img src=\"i.gif\" /><br/>"
       "<a href=\"a.htm\">a</a></body></html>",
       true},
      {"declared encoding", "<meta charset=\"iso-8859-1\"><a href=\"caf\xc3\xa9.htm\">c</a>", true},
      {"names met in several cases", "<A href=1.htm>1</A><a HREF=2.htm>2</a><Img Src=i.gif sRC=j.gif><img SRC=k.gif>",
       true},
      {"names sharing a first and a last letter",
       "<img sxc=x src=1.gif><img src=2.gif sxc=y><tt>t</tt><td background=t.gif><tbody><a href=a.htm></a>", true},
      {"line ends read before the values",
       "<p>a</p>\r\n<a href=a.htm title=\"t\">a</a>\r\n<img src=\"b\r\nc.gif\" alt=x>\r\n", true},
      {"application server tag", "<bqField name=x><a href=a.htm>a</a>", false},
      {"application server end tag", "<a href=a.htm>a</bqField></a><img src=i.gif>", true},
  };
  for (const TrickyPage& page : pages) {
    SCOPED_TRACE(page.name);
    // Each row overwrites the same file, so the result must be taken before the next row is
    // written.
    const CString path = files_.Write("page.htm", page.markup);
    EXPECT_EQ(ScanMatchesBothParses(path), page.sure);
  }
}

// A streamed page comes to the tokenizer a piece at a time: a tag may begin
// in one piece and end in the next, wherever it is cut.
TEST_F(PageLinkScan, TagsAcrossTheStreamsPiecesReadAsTheirParses) {
  // The offset, 16384, at which the tag is to be cut. The padding below is worked out from it.
  constexpr size_t kPiece = 1 << 14;
  // Holds quoted, unquoted, entity and event values, so that the moving cut falls inside each
  // kind.
  const std::string tag =
      "<img alt=\"a picture\" src=\"i.gif\" lowsrc=l&amp;.gif onclick=\"go('b.htm')\" title=\"t\" >";
  const std::string before = "<p>";
  // Both ends are included: at 0 the tag starts exactly at the offset, and at tag.size() it ends
  // there.
  for (size_t cut = 0; cut <= tag.size(); ++cut) {
    SCOPED_TRACE(cut);
    // The padding shrinks as cut grows. For cut 10 it is 16384 - 3 - 10 = 16371 letters, so the
    // tag starts at 16374 and its first ten characters stand before the offset.
    const std::string page = before + std::string(kPiece - before.size() - cut, 'x') + tag + "<a href=a.htm>a</a>\n";
    EXPECT_TRUE(ScanMatchesBothParses(files_.Write("page.htm", page)));
  }
}

TEST_F(PageLinkScan, OnlyMarkupFilesAreScanned) {
  const std::string markup = "<a href=a.htm>a</a>";
  RecordedLinks found;
  // The extension is compared without regard to case, so HTML in capitals is accepted.
  EXPECT_TRUE(ScanPageFileLinks(files_.Write("page.HTML", markup), found));
  EXPECT_EQ(found.lines, (std::vector<std::string>{"a.htm link"}));
  // Only what follows the last dot counts, so page.htm.txt is refused as txt, and a name without
  // an extension is refused too.
  for (const char* name : {"page.php", "page.xml", "page", "page.htm.txt"}) {
    RecordedLinks none;
    EXPECT_FALSE(ScanPageFileLinks(files_.Write(name, markup), none)) << name;
  }
  RecordedLinks none;
  // This name passes the extension check, so the refusal must come from a later step.
  EXPECT_FALSE(ScanPageFileLinks(files_.Path("missing.htm"), none));
}

TEST_F(PageLinkScan, AnObserverThatStopsHearsNoMore) {
  class StopAtSecond final : public LinkFinderObserver {
   public:
    int FoundLink(const CString& url, const CString&, bool, bool, CString&) override {
      heard.push_back(pl::ToUtf8(url));
      // Stops at exactly the second link. Were the stop ignored, the third would be added to heard
      // and the comparison below would fail.
      return heard.size() == 2 ? LINK_STOP : 0;
    }
    std::vector<std::string> heard;
  } observer;
  // Stopping early still gives true: the page was answered, and the caller need not parse it.
  EXPECT_TRUE(ScanPageFileLinks(files_.Write("page.htm", "<a href=1.htm>1</a><a href=2.htm>2</a><a href=3.htm>3</a>"),
                                observer));
  EXPECT_EQ(observer.heard, (std::vector<std::string>{"1.htm", "2.htm"}));
}

// While scans are shared, a copy of the page scanned last is answered as
// its own parses answer: a copy whose text differs anywhere, or read while
// other behaviours are installed, is read for itself.
TEST_F(PageLinkScan, WhileScansAreSharedEachCopyGivesWhatItsParsesGive) {
  const std::string page = "<a href=a.htm onclick=\"go('b.htm')\">a</a><img src=i.gif>";
  // Mixed line ends keep a page from streaming: it is read whole.
  const std::string whole = "<a href=a.htm>a</a>\r\n<img src=i.gif>\n";
  struct Copy {
    const char* name;
    std::string markup;
    bool sure;
    bool behaviours;
  };
  // The order matters, since only the last answer is kept. "The first text again" follows a longer
  // page, so the earlier answer for it is gone. The unsure text comes twice because a refusal is
  // kept as well. The byte-order mark changes the bytes, and with them the key.
  const Copy copies[] = {
      {"the same text", page, true, true},
      {"the same text again", page, true, true},
      {"one letter changed", "<a href=a.htm onclick=\"go('b.htm')\">a</a><img src=j.gif>", true, true},
      {"longer", page + "<a href=c.htm>c</a>", true, true},
      {"the first text again", page, true, true},
      {"without behaviours", page, true, false},
      {"unsure", "<a href=\"<%= x %>\">a</a>", false, true},
      {"the same unsure text", "<a href=\"<%= x %>\">a</a>", false, true},
      {"read whole", whole, true, true},
      {"read whole again", whole, true, true},
      {"read whole with a letter changed", "<a href=b.htm>a</a>\r\n<img src=i.gif>\n", true, true},
      {"the first text with a byte-order mark", "\xEF\xBB\xBF" + page, true, true},
      {"the first text again after it", page, true, true},
  };
  // It needs a name to live until the test ends; an unnamed temporary would end at once and the
  // kept answer would be forgotten.
  const PageLinkScanSharing sharing;
  RecordedLinks first;
  // Gives the first row an answer to find. It is written under another file name, as the key is
  // made from the bytes and not the path.
  ASSERT_TRUE(ScanPageFileLinks(files_.Write("page.htm", page), first));
  for (const Copy& copy : copies) {
    SCOPED_TRACE(copy.name);
    // Clears both behaviours in the middle of the test. The kept answer was made with them
    // installed, so it must not be used for this row although the text is the same.
    if (!copy.behaviours) TearDown();
    EXPECT_EQ(ScanMatchesBothParses(files_.Write("copy.htm", copy.markup)), copy.sure);
    // Runs after every row, so the next one starts with the behaviours in place whether or not
    // this one removed them.
    InstallBehaviors();
  }
}

// The whole check, including the choice of pages, lies in the helper called here.
TEST_F(PageLinkScan, EveryShippedPageReadsAsItsParses) { ExpectShippedPagesReadAsTheirParses(); }

}  // namespace
