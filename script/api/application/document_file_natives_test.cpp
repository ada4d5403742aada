// The application's rows over a page's file: going back to the saved
// copy, the encoding, the role's dependent-file limit and source scanning,
// on real pages and files.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/neighbours/neighbour_services.h"
#include "platform/win/system/message_box.h"
#include "script/api/api_test_fixture.h"
#include "script/api/application/application_neighbours.h"
#include "script/runtime/script_messages.h"

namespace {

using api_test::ScriptApiTest;

// Carries a test's role to the settings hook. The hook is a plain function pointer, and a lambda
// that captures cannot become one.
RoleImageSettings* g_dependentRole = nullptr;

class DocumentFileNativesTest : public ScriptApiTest {
 protected:
  // The hook reads a role that lives on the test's stack, so both pointers are cleared before
  // anything later can call it.
  void TearDown() override {
    GetFoundationNeighbourServices().getCurrentGroupSettings = nullptr;
    g_dependentRole = nullptr;
    ScriptApiTest::TearDown();
  }

  // Returns the page as it would be written, so tests compare source text and not the file on
  // disk.
  static std::string Source(CorvelDoc* page) {
    CString text;
    EXPECT_TRUE(page->WriteSource(text));
    return api_test::Utf8(text);
  }
};

// A fresh page has nothing to revert; a changed one asks the user first. No keeps the change, and
// Yes brings back exactly the source taken at the start.
TEST_F(DocumentFileNativesTest, APageGoesBackToItsSavedCopyWhenTheUserAgrees) {
  CorvelDoc* page = OpenPage("revert.htm", "<html><body><p>saved</p></body></html>");
  const std::string saved = Source(page);
  EXPECT_EQ(Evaluate(page, u"String(tl.canRevertDocument(document))"), "false");
  Evaluate(page, u"document.body.innerHTML = '<p>changed</p>'");
  EXPECT_EQ(Evaluate(page, u"String(tl.canRevertDocument(document))"), "true");
  {
    pl::ScriptedMessageBoxes boxes;
    boxes.Answer(IDNO);
    Evaluate(page, u"tl.revertDocument(document)");
    // One box for the first revert shows that the native asks once.
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_NE(Source(page).find("changed"), std::string::npos);
    boxes.Answer(IDYES);
    Evaluate(page, u"tl.revertDocument(document)");
  }
  EXPECT_EQ(Source(page), saved);
  // With no object the arguments do not parse, so the script ends with an error instead of the
  // answer false.
  Evaluate(page, u"tl.canRevertDocument()", false);
}

TEST_F(DocumentFileNativesTest, TheEncodingChangesOnlyToOneTheProgramKnows) {
  CorvelDoc* page = OpenPage("encoding.htm",
                             "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
                             "</head><body><p>x</p></body></html>");
  // No encoding has this number, so the native returns before it touches the page, and the
  // modified flag stays clear.
  EXPECT_EQ(Evaluate(page, u"String(tl.setPageEncoding(123456))"), "false");
  EXPECT_FALSE(page->IsModified());
  EXPECT_EQ(Evaluate(page, u"String(tl.setPageEncoding(1252))"), "true");
  EXPECT_TRUE(page->IsModified());
  // The change also rewrites the charset in the page's own meta element, from utf-8 to
  // windows-1252.
  EXPECT_NE(Source(page).find("charset=windows-1252"), std::string::npos) << Source(page);
}

// Runs one role through three settings. The hook copies the role on each call, so a change to the
// local variable counts from the next question on.
TEST_F(DocumentFileNativesTest, DependentFilesOverTheRolesLimitAreRefusedWithTheirSize) {
  const std::string big = scratch_.Write("site/big.pdf", std::string(4200, 'x'));
  const std::string empty = scratch_.Write("site/empty.pdf", "");
  const std::string small = scratch_.Write("site/small.pdf", "tiny");
  RoleImageSettings role;
  role.dependentFilesLimited = true;
  role.dependentFileMaxSize = 1000;
  g_dependentRole = &role;
  GetFoundationNeighbourServices().getCurrentGroupSettings = [](RoleImageSettings& settings) {
    settings = *g_dependentRole;
    return true;
  };
  CorvelDoc* page = OpenPage("deps.htm", "<html><body></body></html>");
  const auto ask = [&](const std::string& path) {
    const std::u16string script = u"String(tl.isGreaterThanMaxDependentFileSize('" + pl::FromUtf8(path) + u"'))";
    return Evaluate(page, script.c_str());
  };
  Messages().clear();
  EXPECT_EQ(ask(small), "false");
  EXPECT_TRUE(Messages().empty());
  // 4200 bytes are over the limit of 1000. The user is told once, with the file's size and not the
  // limit.
  EXPECT_EQ(ask(big), "true");
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "The file is 5 KB, more than your role allows for files a page depends on.")
      << "4.2 KB, rounded up";
  // A limit of -1 puts even a file of 0 bytes over it. Size 0 then selects the text for blocked
  // files, which names no size.
  role.dependentFileMaxSize = -1;
  EXPECT_EQ(ask(empty), "true");
  ASSERT_EQ(Messages().size(), 2u);
  EXPECT_EQ(Messages()[1].find("KB"), std::string::npos) << Messages()[1];
  // Without a limit of the role nothing is too big.
  role.dependentFilesLimited = false;
  EXPECT_EQ(ask(big), "false");
}

// A callback's return value steers the scan: true goes on, false stops it. The first script sees
// the tag before its attribute and runs to the end, which gives "true:p,class=a".
TEST_F(DocumentFileNativesTest, SourceIsScannedWithTheScriptsCallbacks) {
  CorvelDoc* page = OpenPage("scan.htm", "<html><body></body></html>");
  EXPECT_EQ(Evaluate(page,
                     u"var seen = [];"
                     u"var ended = tl.scanSourceString('<p class=\"a\">hi</p>', {"
                     u"  openTagBegin: function (tag) { seen.push(tag); return true; },"
                     u"  attribute: function (name, value) { seen.push(name + '=' + value); return true; }"
                     u"});"
                     u"ended + ':' + seen.join()"),
            "true:p,class=a");
  // The callback returns true for p and false for b, so the scan stops at the second tag. That is
  // an answer of false, not an error.
  EXPECT_EQ(Evaluate(page,
                     u"String(tl.scanSourceString('<p><b>x</b></p>', {"
                     u"  openTagBegin: function (tag) { return tag != 'b'; }"
                     u"}))"),
            "false");
  // The handler is required, so a call with the source alone fails.
  Evaluate(page, u"tl.scanSourceString('<p>')", false);
}

// The template layer's rows reach its slots with what the script gave;
// wrong arguments stop the script.
TEST_F(DocumentFileNativesTest, TemplateAndLockedRegionRowsReachTheirLayer) {
  // Static, so the slot lambdas can use it without capturing and still convert to plain function
  // pointers. It keeps its content between runs in one process, hence the clear.
  static std::vector<std::string> calls;
  calls.clear();
  ApplicationNeighbours& n = GetApplicationNeighbours();
  n.canSaveAsTemplate = [] { return true; };
  n.saveAsTemplate = [](CorvelDoc*, const CString& name) { calls.push_back("save as " + api_test::Utf8(name)); };
  n.setLockedRegionsEditable = [](CorvelDoc*, bool editable) { calls.push_back(editable ? "unlock" : "lock"); };
  CorvelDoc* page = OpenPage("template.htm", "<html><body><p>x</p></body></html>");
  EXPECT_EQ(Evaluate(page, u"tl.canSaveDocumentAsTemplate(document)"), "true");
  // The second call leaves out the name, which reaches the slot as an empty text and is recorded
  // as "save as " with nothing after it.
  Evaluate(page, u"tl.saveDocumentAsTemplate(document, 'Plain'); tl.saveDocumentAsTemplate(document)");
  Evaluate(page, u"tl.editLockedRegions(true); tl.editLockedRegions(false)");
  EXPECT_EQ(calls, (std::vector<std::string>{"save as Plain", "save as ", "unlock", "lock"}));
  const std::string count = Evaluate(page, u"tl.editLockedRegions()", false);
  EXPECT_NE(count.find(api_test::Utf8(FormatScriptMessage(kMsgWrongArgumentCount, "editLockedRegions"))),
            std::string::npos)
      << count;
  // The message counts arguments from one, so the first is reported as 1.
  const std::string type = Evaluate(page, u"tl.editLockedRegions('yes')", false);
  EXPECT_NE(type.find(api_test::Utf8(FormatScriptMessage(kMsgWrongArgumentType, "editLockedRegions", 1))),
            std::string::npos)
      << type;
  // Both names run the same native, and a missing path is as good as an empty one. This test fills
  // no export slot; a page without a view is answered with true before the slot matters.
  EXPECT_EQ(Evaluate(page, u"tl.exportEditableRegionsAsXML('') + ',' + tl.exportTemplateDataAsXML()"), "true,true");
}

}  // namespace
