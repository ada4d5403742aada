/*
 * Runs the collector on small files written to a scratch folder, then reaches it through
 * DependentsListener as a transfer would. The fixture fills the global list of document types
 * before each test and clears it afterwards, because the extension checks read that list. The
 * result lists behind PageDependentFiles and PageDependentCheckOutFlags are global as well, so the
 * listener test empties them on both sides of its use.
 */
#include "SiteFTP/transfer/dependent_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SiteFTP/transfer/dependents_listener.h"
#include "SiteFTP/transfer/document_extensions.h"
#include "SiteFTP/transfer/steps/transfer_state.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/model/documents/document_types.h"

namespace {

class DependentFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* html = new BlankDocumentProfile();
    html->id = u"HTML";
    html->extensions.AddTail(CString(u"htm"));
    // Registered so that the XML test meets the explicit exclusion in IsPageWithDependents;
    // otherwise "x.XmL" would be refused merely as an unknown type and the test would prove
    // nothing.
    html->extensions.AddTail(CString(u"xml"));
    GetDocumentTypes().Add(html);
  }
  void TearDown() override { GetDocumentTypes().Clear(); }

  // Collects without LimitToLocalRoot, which is why targets beginning with "../" appear in the
  // expected lists.
  std::vector<std::string> Collect(const std::string& name, const std::string& text) {
    DependentFilesMgr collector(files_.Write(name, text));
    collector.CollectDependents();
    std::vector<std::string> found;
    for (const CString& link : collector.Dependents()) found.push_back(pl::ToUtf8(link));
    return found;
  }

  DocumentTestServices services_;
  ScratchFolder files_{"ql_dependents"};
};

TEST_F(DependentFiles, ImagesScriptsAndStyleSheetsOnceEachInFirstOrder) {
  // The anchor's "other.htm" is a link but not needed to show the page, so it is missing here, and
  // the second "i.gif" adds nothing.
  EXPECT_EQ(Collect("page.htm",
                    "<html><head><link rel=stylesheet href=\"s.css\"><script src=\"a.js\"></script></head>"
                    "<body><img src=\"i.gif\"><a href=\"other.htm\">x</a><img src=\"i.gif\"></body></html>"),
            (std::vector<std::string>{"s.css", "a.js", "i.gif"}));
}

// A copy of a sheet shows what the sheet shows only with the sheets it
// imports and the pictures it uses beside it.
TEST_F(DependentFiles, AStyleSheetYieldsItsImportsAndPicturesOnceEach) {
  // Covers both import forms and url() with and without quotes. The fixture registers no "css"
  // type, so the sheet is read only because CollectDependents names that extension itself.
  EXPECT_EQ(Collect("site.css",
                    "@import url(\"print.css\") print;\n@import 'more/b.css';\n"
                    "body { background: #fff url(../images/paper.png) repeat; }\n"
                    "ul { list-style: square url(\"bullet.gif\"); }\np { background: url(../images/paper.png); }\n"
                    "h1 { color: red }\n"),
            (std::vector<std::string>{"print.css", "more/b.css", "../images/paper.png", "bullet.gif"}));
  EXPECT_TRUE(Collect("plain.css", "h1 { color: red }").empty());
}

TEST_F(DependentFiles, OnlyPagesStyleSheetsAndScriptsAreRead) {
  // The file holds valid markup on purpose: the extension decides, not the content.
  EXPECT_TRUE(Collect("image.gif", "<img src=\"i.gif\">").empty());
  // This name passes the extension check, so it is the failed opening that leaves the list empty.
  DependentFilesMgr missing(files_.Path("gone.htm"));
  missing.CollectDependents();
  EXPECT_TRUE(missing.Dependents().empty());
}

TEST_F(DependentFiles, ALimitedCollectionKeepsLocalTargetsInsideThePagesRoot) {
  // With no site for the page, its own folder is the root. "../out.gif" and "../../x.htm" climb
  // above it and the file: address is refused outright, while the http: address is not a local
  // target and stays.
  const CString page =
      files_.Write("limited.htm",
                   "<html><body><img src=\"in/i.gif\"><img src=\"../out.gif\"><img src=\"file:///etc/p.gif\">"
                   "<!--#include file=\"../../x.htm\" --><img src=\"http://x.test/r.gif\"></body></html>");
  DependentFilesMgr limited(page);
  limited.LimitToLocalRoot();
  limited.CollectDependents();
  EXPECT_EQ(limited.Dependents(), (std::vector<CString>{u"in/i.gif", u"http://x.test/r.gif"}));
  DependentFilesMgr open(page);
  open.CollectDependents();
  // The same page without the limit gives all five, which shows that the three were filtered out
  // and not overlooked by the scan.
  EXPECT_EQ(open.Dependents().size(), 5u);
}

TEST_F(DependentFiles, XmlPagesAreNotPagesWithDependents) {
  // None of these files exists; the answer comes from the name alone.
  EXPECT_TRUE(DependentFilesMgr(CString(u"x.HTM")).IsPageWithDependents());
  EXPECT_FALSE(DependentFilesMgr(CString(u"x.XmL")).IsPageWithDependents());
  EXPECT_FALSE(DependentFilesMgr(CString(u"x.gif")).IsPageWithDependents());
  EXPECT_TRUE(IsDocumentExtension(CString(u"HTM")));
}

TEST(DependentList, AddsEachTextOnceWithItsFirstFlag) {
  std::vector<CString> list;
  std::vector<int> flags;
  DependentFilesMgr::AddDependent(CString(u"a.gif"), list, 1, &flags);
  DependentFilesMgr::AddDependent(CString(u"a.gif"), list, 0, &flags);
  DependentFilesMgr::AddDependent(CString(u"A.gif"), list, 0, &flags);
  DependentFilesMgr::AddDependent(CString(), list, 0, &flags);
  ASSERT_EQ(list.size(), 2u);
  // The repeated "a.gif" neither adds a flag nor changes its first one, 1; "A.gif" differs in case
  // and brings its own 0; the empty text brings nothing.
  EXPECT_EQ(flags, (std::vector<int>{1, 0}));
}

// A transfer without a site window: the program's listener answers both
// questions about the page's dependents, and only those.
TEST_F(DependentFiles, TheListenerAnswersWhetherAPageHasDependentsAndCollectsThemOnce) {
  // Constructing the listener is enough for the managers below to reach it; there is no separate
  // registration call.
  DependentsListener listener;
  const CString page = files_.Write("page.htm", "<html><body><img src=\"a.gif\"><img src=\"b.gif\"></body></html>");
  struct Case {
    CString path;
    int hasDependents;
  };
  for (const Case& c : {Case{page, 1}, Case{files_.Path("a.gif"), 0}, Case{files_.Path("feed.xml"), 0}}) {
    TransferManager manager(nullptr);
    manager.SetText2(c.path);
    manager.Notify(kTransferAskHasDependents);
    EXPECT_EQ(manager.hasDependents(), c.hasDependents) << pl::ToUtf8(c.path);
  }
  // Leftovers from earlier use would break the exact comparison below, since collecting appends to
  // these lists.
  PageDependentFiles().clear();
  PageDependentCheckOutFlags().clear();
  TransferManager manager(nullptr);
  manager.SetText2(page);
  manager.Notify(kTransferCollectDependents);
  // The second event scans the page again, but the repeats are dropped together with their flags,
  // so both lists stay at two.
  manager.Notify(kTransferCollectDependents);
  EXPECT_EQ(PageDependentFiles(), (std::vector<CString>{CString(u"a.gif"), CString(u"b.gif")}));
  EXPECT_EQ(PageDependentCheckOutFlags().size(), 2u);
  PageDependentFiles().clear();
  PageDependentCheckOutFlags().clear();
  // Any other question stays as though nobody listened.
  manager.SetText5(u"/shop/");
  // The base listener would empty text5 on this question; this one returns without calling the
  // base, so the value survives.
  manager.Notify(kTransferAskWorkingFolder);
  EXPECT_EQ(manager.text5, u"/shop/");
}

}  // namespace
