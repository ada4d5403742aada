// A page's links read without its run tree, in the running program: its
// behaviours, server-markup translators and tag rules are the program's, and
// a scan either gives what the parses of the page give or leaves the page to
// them.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/document/commands/page_link_scan_test_support.h"
#include "script/documents/installed_behaviors.h"
#include "script/runtime/script_host.h"
#include "testing/running_program.h"

namespace {

// The service callback below captures nothing, so it reaches the running test's list through this
// pointer. It is null outside a test.
const InstalledBehaviorList* g_scanBehaviors = nullptr;

// Gives the program one installed behaviour, QV_swapImage, whose document is opened from a page
// written for the test.
class PageLinkScanProgramTest : public RunningProgramTest {
 protected:
  void SetUp() override {
    RunningProgramTest::SetUp();
    const std::string path = PagePath("QV_swapImage.htm");
    // The temporary stream closes at the end of the statement, so the page is complete on disk
    // before it is opened. The function names the kind of each argument in order: in
    // QV_swapImage('logo','','images/a.gif',1) the third is the URL, so images/a.gif counts as a
    // link.
    std::ofstream(path) << "<html><head><title>behavior</title><script>"
                        << "function identifyBehaviorArguments(call) { return 'NS,IE,URL,other'; }"
                        << "</script></head><body></body></html>";
    const ScriptHostServices& host = GetScriptHostServices();
    CorvelDoc* document = host.newDocumentForOpening(true);
    ASSERT_NE(document, nullptr);
    // Listed before it is opened, so TearDown closes the document even when opening fails and
    // SetUp stops there.
    behaviors_.push_back({u"QV_swapImage", document});
    ASSERT_TRUE(host.openDocument(document, CString(pl::FromUtf8(path))));
    g_scanBehaviors = &behaviors_;
    GetBehaviorListServices().installedBehaviors = [] { return g_scanBehaviors; };
  }
  // The service is reset before the documents are closed, so the program cannot be handed a list
  // of closed documents.
  void TearDown() override {
    GetBehaviorListServices() = BehaviorListServices();
    g_scanBehaviors = nullptr;
    for (const InstalledBehavior& behavior : behaviors_) GetScriptHostServices().closeDocument(behavior.document);
    RunningProgramTest::TearDown();
  }

  // Writes the markup over the same page.htm at each call and compares the scan with the parses.
  // Binary mode keeps the bytes as the table spells them.
  bool Scanned(const std::string& markup) {
    const std::string path = PagePath("page.htm");
    std::ofstream(path, std::ios::binary) << markup;
    return ScanMatchesBothParses(CString(pl::FromUtf8(path)));
  }

  InstalledBehaviorList behaviors_;
};

// The last column tells whether the scan must be sure of its answer. It is false for the library
// item, the template region and the link that crosses a bold element, pages the scan has to leave
// to the parses.
TEST_F(PageLinkScanProgramTest, PagesReadAsTheirParsesReadThemOrAreLeftToThem) {
  const struct {
    const char* name;
    const char* markup;
    bool sure;
  } pages[] = {
      {"behaviour calls",
       "<a href=\"other.html\" onMouseOver=\"QV_swapImage('logo','','images/a.gif',1)\">"
       "<img name=\"logo\" src=\"images/logo.gif\"></a>",
       true},
      {"behaviour calls in a script", "<script>function f() { QV_swapImage('logo','','images/s.gif',1); }</script>",
       true},
      {"server code in the text", "<p><% Response.Write(\"x\") %></p><a href=a.htm>a</a>", true},
      {"php in the text", "<p><?php echo 'x'; ?></p><img src=p.gif>", true},
      {"include comment read as server code", "<!--#include virtual=\"/inc/head.html\" --><a href=a.htm>a</a>", true},
      {"library item", "<!-- #BeginLibraryItem \"/Library/nav.lbi\" --><a href=n.htm>n</a><!-- #EndLibraryItem -->",
       false},
      {"template region",
       "<!-- InstanceBegin template=\"/Templates/t.dwt\" --><!-- InstanceBeginEditable name=\"body\" -->"
       "<a href=a.htm>a</a><!-- InstanceEndEditable --><!-- InstanceEnd -->",
       false},
      {"misnesting around a link", "<b><a href=a.htm>x</b>y</a>", false},
      {"plain page",
       "<html><head><link rel=stylesheet href=s.css><meta http-equiv=refresh content=\"0;url=n.htm\"></head>"
       "<body><table><tr><td background=c.gif><a href=\"a.htm\">a</a></table>"
       "<object data=o.swf><param name=movie value=m.swf></object></body></html>",
       true},
  };
  for (const auto& page : pages) {
    // Names the table row in a failure, as all rows share one expectation.
    SCOPED_TRACE(page.name);
    EXPECT_EQ(Scanned(page.markup), page.sure);
  }
}

TEST_F(PageLinkScanProgramTest, EveryShippedPageReadsAsItsParses) { ExpectShippedPagesReadAsTheirParses(); }

}  // namespace
