/*
 * Tests behavior relinking on a whole page, once as an edit of the document and once through the
 * link scanner. Both tests open the same page, whose calls are read with the two behaviors the
 * fixture installs. The first compares page source before, after and after undo; the second plugs
 * the behavior services into the scanner and lists what it reports.
 */
#include "script/documents/document_behavior_links.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/document/commands/link_finder.h"
#include "script/documents/behavior_link_services.h"
#include "script/documents/behavior_test_fixture.h"
#include "script/documents/page_test_fixture.h"

namespace script_test {
namespace {

// Holds calls that must move beside look-alikes that must not: the server script and the title
// attribute carry the same kind of call as the client script and the mouse handler.
constexpr char kBehaviorPage[] =
    "<html><head><script>\n"
    "QV_swapImage('logo', 0, 'images/c.gif', 1);\n"
    "</script><script runat=\"Server\">QV_swapImage('s', 0, 'images/d.gif', 1)</script></head><body>"
    "<img name=\"logo\" src=\"images/a.gif\" onMouseOver=\"QV_swapImage('logo','','images/b.gif',1)\" "
    "title=\"QV_swapImage('logo','','images/b.gif',1)\"><p onclick=\"QV_openBrowserWindow('x.html','w')\">t</p>"
    "</body></html>";

class DocumentBehaviorLinksTest : public BehaviorTest {
 protected:
  // The scanner's services are shared by the whole process, so they are reset here to keep this
  // test's functions out of later tests.
  void TearDown() override {
    GetLinkFinderServices() = LinkFinderServices();
    BehaviorTest::TearDown();
  }
  RunRange WholePage() {
    RunRange all;
    all.Set(page_.Doc()->GetRootRun(), kOffsetInsideStart, page_.Doc()->GetRootRun(), kOffsetInsideEnd, 2);
    return all;
  }

  OpenedPage page_{"behavior_links"};
};

TEST_F(DocumentBehaviorLinksTest, HandlersAndClientScriptsOfARangeMoveAsOneStep) {
  page_.Open(kBehaviorPage);
  const std::string before = page_.Source();
  // The move for images/d.gif is listed although the server script must keep it, so the test would
  // notice if that script were relinked.
  links_.moves = {{"images/b.gif", "../images/b.gif"},
                  {"images/c.gif", "../images/c.gif"},
                  {"images/d.gif", "../images/d.gif"},
                  {"x.html", "../x.html"}};
  ASSERT_TRUE(RelinkDocumentRange(page_.Doc(), WholePage(), RecordLink, &links_));
  const std::string after = page_.Source();
  // The client script loses the blank before its replaced argument: 0, 'images/c.gif' becomes
  // 0,'../images/c.gif'.
  for (const char* moved :
       {"onMouseOver=\"QV_swapImage('logo','','../images/b.gif',1)\"",
        "title=\"QV_swapImage('logo','','images/b.gif',1)\"", "QV_swapImage('logo', 0,'../images/c.gif', 1);",
        "<script runat=\"Server\">QV_swapImage('s', 0, 'images/d.gif', 1)</script>",
        "onclick=\"QV_openBrowserWindow('../x.html','w')\""}) {
    EXPECT_NE(after.find(moved), std::string::npos) << moved << " in " << after;
  }
  EXPECT_TRUE(page_.Doc()->IsModified());
  // One undo must restore the source exactly, although two tags' attributes and a script were
  // written.
  ASSERT_EQ(page_.UndoOnce(), S_OK);
  EXPECT_EQ(page_.Source(), before);

  GetBehaviorListServices() = BehaviorListServices();
  EXPECT_FALSE(RelinkDocumentRange(page_.Doc(), WholePage(), RecordLink, &links_)) << "no behaviors panel";
  EXPECT_EQ(page_.Source(), before);
}

// What the link scanner reports of a page.
class ReportedLinks final : public LinkFinderObserver {
 public:
  // Appends the flags as words, so a behavior argument of type URL reads "link dependent" while
  // the image's own src reads just "dependent".
  int FoundLink(const CString& url, const CString&, bool isLink, bool isDependent, CString&) override {
    found.push_back(pl::ToUtf8(url.View()) + (isLink ? " link" : "") + (isDependent ? " dependent" : ""));
    return 0;
  }
  std::vector<std::string> found;
};

TEST_F(DocumentBehaviorLinksTest, TheLinkScannerFindsTheAddressArgumentsOfBehaviors) {
  LinkFinderServices& services = GetLinkFinderServices();
  services.findBehaviorURLsInAttribute = FindBehaviorURLsInAttribute;
  services.findBehaviorURLsInScript = FindBehaviorURLsInScript;
  page_.Open(kBehaviorPage);
  LinkFinder finder;
  ReportedLinks reported;
  ASSERT_TRUE(finder.FindLinks(page_.Doc()->GetRootRun(), &reported, nullptr, kUnspecifiedEncoding));
  // The scanner hands every script element over and reads the attributes
  // of elements that carry addresses (not the paragraph's).
  EXPECT_EQ(reported.found, (std::vector<std::string>{"images/c.gif link dependent", "images/d.gif link dependent",
                                                      "images/a.gif dependent", "images/b.gif link dependent"}));
}

}  // namespace
}  // namespace script_test
