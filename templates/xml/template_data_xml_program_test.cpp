// A page's template data exported as XML in the running program and
// imported again: the import makes a new page of the template the data
// names, holding the exported regions; the site exported with every page's
// data beside its detached copy.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/strings/string_tables.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/test_files.h"
#include "platform/win/system/message_box.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace template_data_xml_program_test {

// The tests work through scripts and menu commands in the running program. Dialogs and message
// boxes are answered by hooks, since one left open would hold up the test.
class TemplateDataXmlProgramTest : public RunningProgramTest {
 protected:
  // The hooks are removed first, so the lambdas of one test do not answer dialogs of the next. The
  // sites go while the program set up by the base class is still there.
  void TearDown() override {
    pl::SetDialogAutomation(nullptr);
    pl::SetMessageBoxHook(nullptr);
    CSites::Get().RemoveAll();
    RunningProgramTest::TearDown();
  }

  std::string Evaluate(CorvelDoc* page, const std::string& script) {
    // The tl calls in the scripts act on the current document, so the page is made current before
    // the script runs.
    SetJSCurrentDocument(page);
    CString result;
    const std::u16string text = pl::FromUtf8(script);
    EXPECT_EQ(JSEvaluateInDocument(nullptr, page, text.c_str(), u"template-data.js", CString(), 1, u"test", &result, 0,
                                   true, true, true, true, 0, false),
              0)
        << pl::ToUtf8(result.View());
    // Work that the script left queued is finished before the caller looks at files, messages or
    // the active view.
    PumpUntilIdle();
    return pl::ToUtf8(result.View());
  }
};

TEST_F(TemplateDataXmlProgramTest, ExportedDataImportsIntoANewPageOfItsTemplate) {
  CorvelDoc* wholesale = OpenBakerySitePage("wholesale.html");
  ASSERT_NE(wholesale, nullptr);
  // Static, so the lambda can use it without a capture; cleared because a static keeps its value
  // if the test is run again in the same process.
  static std::string preview;
  preview.clear();
  pl::SetDialogAutomation([](HWND dialog) {
    // The preview has to be read before OK is sent, as that command closes the dialog.
    preview = pl::ToUtf8(dlgtest::TextOf(GetDlgItem(dialog, 10606)));
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  const std::string xmlPath = PagePath("site/wholesale.xml");
  Evaluate(wholesale, "tl.exportTemplateDataAsXML('" + xmlPath + "')");
  // A preview has neither declaration nor root attributes, so it begins with the bare root tag,
  // unlike the file checked next.
  EXPECT_EQ(preview.rfind("<templateItems>", 0), 0U) << "the standard form's preview: " << preview;
  const std::string xml = pl::ReadFileBytes(xmlPath);
  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0U) << xml;
  EXPECT_NE(xml.find("<templateItems template=\"/Templates/main.dwt\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("<h1>Wholesale bread</h1>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<parameter name=\"showOrderBox\" type=\"boolean\""), std::string::npos) << xml;

  static std::vector<std::string> messages;
  messages.clear();
  pl::SetMessageBoxHook([](const pl::MessageBoxRequest& request) {
    messages.push_back(pl::ToUtf8(request.text));
    return IDOK;
  });
  // The import runs from another page, so the wholesale heading found later must have come from
  // the XML file and not from the current document.
  CorvelDoc* about = OpenBakerySitePage("about.html");
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(Evaluate(about, "tl.importXMLIntoTemplate('" + xmlPath + "')"), "true");
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(messages.empty()) << messages.front();
  CorvelView* view = GetActiveCorvelView();
  ASSERT_NE(view, nullptr);
  // The import leaves its new page in the active view, which is how the test gets hold of it.
  CorvelDoc* made = view->GetCorvelDocument();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->GetPathName().IsEmpty()) << "the data goes to a new page";
  const std::string markup = Evaluate(made, "tl.getDocumentDOM().documentElement.outerHTML");
  EXPECT_NE(markup.find("InstanceBegin template=\"/Templates/main.dwt\""), std::string::npos) << markup;
  EXPECT_NE(markup.find("<h1>Wholesale bread</h1>"), std::string::npos) << markup;
  EXPECT_NE(markup.find("Wholesale bread - Harbour Street Bakery"), std::string::npos) << markup;

  // Data naming no template, and text that is no template data, are refused.
  std::ofstream(PagePath("site/none.xml")) << "<templateItems><item name=\"content\">x</item></templateItems>";
  // The unnamed stream is destroyed at the end of the statement, which closes the file, so its
  // text is on disk before the import reads it.
  std::ofstream(PagePath("site/broken.xml")) << "<templateItems><repeatEntry/></templateItems>";
  Evaluate(made, "tl.importXMLIntoTemplate('" + PagePath("site/none.xml") + "')");
  Evaluate(made, "tl.importXMLIntoTemplate('" + PagePath("site/broken.xml") + "')");
  // The message hook set above is still in place, so both refusals are collected in the order of
  // the calls: first the data without a template, then the misplaced repeatEntry.
  ASSERT_EQ(messages.size(), 2U);
  EXPECT_EQ(messages[0], pl::ToUtf8(LookupNumberedString(2179)));
  EXPECT_NE(messages[1].find("broken.xml"), std::string::npos) << messages[1];
}

// The Page menu's items: the export's and the import's file chosen in the
// file dialog.
TEST_F(TemplateDataXmlProgramTest, ThePageMenuExportsAndImportsThroughTheFileDialogs) {
  CorvelDoc* wholesale = OpenBakerySitePage("wholesale.html");
  ASSERT_NE(wholesale, nullptr);
  // Message boxes are answered with OK and not recorded; this test judges by the file and the new
  // page alone.
  pl::SetMessageBoxHook([](const pl::MessageBoxRequest&) { return IDOK; });
  static std::u16string chosen;
  chosen = pl::FromNative(PagePath("site/menu-data.xml"));
  pl::SetDialogAutomation([](HWND dialog) {
    // One hook answers all the dialogs of both commands. A dialog that has control 1148 gets the
    // path typed in first, and others just get OK. The same path serves both commands, so the
    // import reads what the export wrote.
    if (HWND name = GetDlgItem(dialog, 1148)) SetWindowTextW(name, chosen.c_str());
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  RunMenuCommandIn(wholesale, u"TLMenu_Page_ExportTemplateXML");
  PumpUntilIdle();
  const std::string xml = pl::ReadFileBytes(PagePath("site/menu-data.xml"));
  EXPECT_NE(xml.find("<item name=\"content\"><![CDATA["), std::string::npos) << xml;

  RunMenuCommandIn(wholesale, u"TLMenu_Page_ImportTemplateXML");
  PumpUntilIdle();
  CorvelDoc* made = GetActiveCorvelView()->GetCorvelDocument();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->GetPathName().IsEmpty()) << "the data goes to a new page";
  EXPECT_NE(Evaluate(made, "tl.getDocumentDOM().documentElement.outerHTML").find("<h1>Wholesale bread</h1>"),
            std::string::npos);
}

// Three runs into the same folder: a first export, one that must leave a current copy alone, and
// one that must write it again. The later runs depend on the files of the first.
TEST_F(TemplateDataXmlProgramTest, TheSiteExportWritesDetachedCopiesWithTheirDataAndThenOnlyWhatChanged) {
  CorvelDoc* about = OpenBakerySitePage("about.html");
  ASSERT_NE(about, nullptr);
  CString url;
  PathToFileURL(CString(pl::FromNative(PagePath("export"))), url);
  // The call is left open after its second argument, so each run can add its own flags and the
  // closing parenthesis. The first run adds none and so uses the defaults.
  const std::string call = "tl.extractTemplateXML('Bakery', '" + pl::ToUtf8(url.View()) + "/'";
  EXPECT_EQ(Evaluate(about, call + ")"), "true");
  const std::string copy = pl::ReadFileBytes(PagePath("export/wholesale.html"));
  EXPECT_NE(copy.find("<h1>Wholesale bread</h1>"), std::string::npos) << copy;
  // The page's content stays in the copy, but the comment that ties it to its template must be
  // gone. The template reference is kept in the XML file beside it.
  EXPECT_EQ(copy.find("InstanceBegin"), std::string::npos) << "the copy is detached: " << copy;
  const std::string data = pl::ReadFileBytes(PagePath("export/wholesale.html.xml"));
  EXPECT_NE(data.find("<templateItems template=\"/Templates/main.dwt\""), std::string::npos) << data;
  EXPECT_NE(pl::ReadFileBytes(PagePath("export/Templates/main.dwt")).find("TemplateBeginEditable"), std::string::npos)
      << "a template is copied as it is";
  // This page is expected byte for byte, which also gives the later runs a known content to
  // compare with.
  EXPECT_EQ(pl::ReadFileBytes(PagePath("export/about.html")), pl::ReadFileBytes(PagePath("site/about.html")));
  namespace fs = std::filesystem;
  // The file system keeps finer times than the copy is given.
  EXPECT_LT(std::chrono::abs(fs::last_write_time(PagePath("export/wholesale.html")) -
                             fs::last_write_time(PagePath("site/wholesale.html"))),
            std::chrono::microseconds(1))
      << "the copy keeps the source's times";

  // A copy with the source's time is taken to be current.
  const fs::file_time_type written = fs::last_write_time(PagePath("export/about.html"));
  std::ofstream(PagePath("export/about.html")) << "kept";
  // Writing "kept" gave the file a new time. Putting the old one back makes a copy whose content
  // differs from the source but whose time does not, so a comparison by time has to skip it.
  fs::last_write_time(PagePath("export/about.html"), written);
  EXPECT_EQ(Evaluate(about, call + ", true, true)"), "true");
  EXPECT_EQ(pl::ReadFileBytes(PagePath("export/about.html")), "kept");
  // With both flags false the time no longer protects the copy, and "kept" is replaced by the
  // page's content.
  EXPECT_EQ(Evaluate(about, call + ", false, false)"), "true");
  EXPECT_EQ(pl::ReadFileBytes(PagePath("export/about.html")), pl::ReadFileBytes(PagePath("site/about.html")));
}

}  // namespace template_data_xml_program_test
