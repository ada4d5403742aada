// The Office document natives: the pickers through the file dialog's
// automation, and page settings and HTML conversions through recorded
// automation servers standing in for Word and Excel, and through the
// system's, which has none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "media/office/testing/recording_automation.h"
#include "platform/dlg/control_styles.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/file_dialog.h"
#include "platform/fs/file.h"
#include "platform/gdi/gui_runtime.h"
#include "script/api/api_test_fixture.h"
#include "script/api/application/environment/office_html_export.h"
#include "script/api/application/environment/office_print_info.h"
#include "shell/app/corvel_app.h"

namespace {

using api_test::ScriptApiTest;
using api_test::Utf8;
using office_test::Answer;
using office_test::RecordingAutomation;

// The eleven arguments expected after the path when Word opens a file, as the recorder writes
// them: "0w" and "1w" are 16-bit numbers and "~" is an argument left out. Any change to the open
// call in the export or the page settings code must be repeated here.
constexpr const char* kWordOpenOptions = "0w,1w,0w,~,~,0w,~,~,~,~,1w";
// Twelve places after the path, with only the second, read-only, given.
constexpr const char* kExcelOpenOptions = "~,1w,~,~,~,~,~,~,~,~,~,~";

// Plays the application's part by leaving a file at the export path. The bytes are written as
// given, so a literal's UTF-8 sequences reach the reader unchanged.
void WriteExportedFile(const CString& path, const std::string& bytes) {
  CFile out(path, CFile::modeCreate | CFile::modeWrite);
  out.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  out.Close();
}

// A missing or non-text argument gives empty text, so a wrong call shows up as a failed
// expectation instead of an exception from std::get.
CString OfficeTextArg(const std::vector<AutomationArg>& args, size_t index) {
  return index < args.size() && std::holds_alternative<CString>(args[index]) ? std::get<CString>(args[index])
                                                                             : CString();
}

class OfficeNativesTest : public ScriptApiTest {
 protected:
  void SetUp() override {
    ScriptApiTest::SetUp();
    // Keeps the remembered office type in the scratch folder, so that each test begins without
    // one.
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    page_ = OpenPage("office.htm", "<html><body><p>x</p></body></html>");
  }
  void TearDown() override {
    // The servers and the dialog callback are reached through global settings but belong to the
    // test, so both are unset before the fixture and its members go away.
    SetAutomationServers(nullptr);
    pl::SetDialogAutomation(nullptr);
    unsetenv("QUILLORY_REGISTRY_DIR");
    ScriptApiTest::TearDown();
  }

  // Word with one document whose page setup answers as given.
  void UseWord(int orientation, int paper, float width, float height) {
    // Objects are found by name, and each member number maps to its answer. Whole maps are
    // assigned, so a second call also drops answers a test had added, such as a failure on
    // "document".
    servers_.objects["Word.Application"] = {{6, Answer::Object("documents")}};
    servers_.objects["documents"] = {{15, Answer::Object("document")}};
    servers_.objects["document"] = {{1101, Answer::Object("setup")}};
    servers_.objects["setup"] = {{107, Answer::Integer(orientation)},
                                 {120, Answer::Integer(paper)},
                                 {105, Answer::Real(width)},
                                 {106, Answer::Real(height)}};
    SetAutomationServers(&servers_);
  }

  CorvelApp app_;
  // Calls are listed in the order they arrive, and alive counts the objects not yet released.
  RecordingAutomation servers_;
  CorvelDoc* page_ = nullptr;
};

TEST_F(OfficeNativesTest, ThePickerOffersTheOfficeTypesAndRemembersTheOneChosen) {
  gdi::EnsureGuiApplication();
  pl::RegisterDialogClasses();
  const std::string chosen = scratch_.Write("site/report.xls", "sheet");
  std::vector<std::string> seen;
  int pick = 2;  // counting from 1
  // Runs for each dialog that opens. It notes the number of types and the selected one, then acts
  // on pick, which is captured by reference so that the test can steer the next dialog by changing
  // it. 0 cancels.
  pl::SetDialogAutomation([&](HWND dialog) {
    HWND types = ::GetDlgItem(dialog, kFileDialogTypeList);
    seen.push_back(std::to_string(::SendMessageW(types, CB_GETCOUNT, 0, 0)) + " from " +
                   std::to_string(::SendMessageW(types, CB_GETCURSEL, 0, 0) + 1));
    if (pick == 0) {
      ::SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
      return;
    }
    ::SendMessageW(types, CB_SETCURSEL, pick - 1, 0);
    ::SetDlgItemTextW(dialog, kFileDialogNameBox, CString(pl::FromUtf8(chosen)));
    ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  // True leaves out PowerPoint: two types, with the first selected because nothing is remembered
  // yet. Choosing the second stores 2.
  const std::string path = Evaluate(page_, u"tl.getOfficeDocument(true)");
  EXPECT_TRUE(path.ends_with("\\report.xls")) << path;
  // This dialog has three types and opens on the remembered second; confirming with the third
  // stores 3.
  pick = 3;
  EXPECT_EQ(Evaluate(page_, u"tl.getOfficeDocument(false)"), path);
  // Opens on the third type, and the cancel must leave the stored 3 in place.
  pick = 0;
  EXPECT_EQ(Evaluate(page_, u"tl.getOfficeDocument(false)"), "") << "cancelled";
  EXPECT_EQ(seen, (std::vector<std::string>{"2 from 1", "3 from 2", "3 from 3"}));
  EXPECT_EQ(app_.GetProfileInt(u"General Preferences", u"Last Office Type", 0), 3);

  seen.clear();
  pick = 1;
  // The typed name comes back as entered, even though an .xls file does not match the Word filter.
  EXPECT_EQ(Evaluate(page_, u"tl.getWordDocument()"), path);
  pick = 0;
  EXPECT_EQ(Evaluate(page_, u"tl.getExcelDocument()"), "");
  EXPECT_EQ(seen, (std::vector<std::string>{"1 from 1", "1 from 1"})) << "one type, no preference";
  // Still 3, although the last confirmed dialog used type 1: the single-type pickers do not touch
  // the preference.
  EXPECT_EQ(app_.GetProfileInt(u"General Preferences", u"Last Office Type", 0), 3);
}

// No recorded servers are set here, so creating either application fails. Page settings then come
// back as null and conversions as empty text, with no script exception.
TEST_F(OfficeNativesTest, WithoutAutomationServersNothingIsReadOrConverted) {
  EXPECT_EQ(Evaluate(page_, u"tl.getOfficePrintInfo('C:\\\\docs\\\\letter.DOC') === null"), "true");
  EXPECT_EQ(Evaluate(page_, u"tl.getOfficePrintInfo('C:\\\\docs\\\\book.xls') === null"), "true");
  // The expected "2||true" reads as an array of two, an empty text, and a folder address that is
  // given even though nothing was converted.
  EXPECT_EQ(Evaluate(page_,
                     u"var saved = tl.wordSaveAsHTML('C:\\\\docs\\\\letter.doc'); "
                     u"saved.length + '|' + saved[0] + '|' + /^file:.*OfficeTemp\\/$/.test(saved[1])"),
            "2||true");
  EXPECT_EQ(Evaluate(page_, u"tl.excelSaveAsHTML('C:\\\\docs\\\\book.xls')[0]"), "");
}

TEST_F(OfficeNativesTest, WordPageSetupsGiveTheWindowsPaperAndCustomSizesInMillimetres) {
  // Word's 41 is its custom size and becomes 256. Only then are the measures used: 200 points are
  // 70.56 mm and 100 points are 35.28 mm.
  UseWord(0, 41, 200, 100);
  EXPECT_EQ(Evaluate(page_,
                     u"var info = tl.getOfficePrintInfo('C:\\\\docs\\\\card.DOC'); "
                     u"[info[0], info[1], info[2].toFixed(2), info[3].toFixed(2)].join(',')"),
            "0,256,70.56,35.28");
  // The whole conversation in order. Close and quit appear once each, because the second quit
  // belongs to the failure path alone.
  EXPECT_EQ(servers_.calls,
            (std::vector<std::string>{"create Word.Application", "Word.Application.6",
                                      std::string("documents.15('C:\\docs\\card.DOC',") + kWordOpenOptions + ")",
                                      "document.1101", "setup.107", "setup.120", "setup.105", "setup.106",
                                      "document.1105(0w,~,~)", "Word.Application.1105(0w,1w,0w)"}));
  EXPECT_EQ(servers_.alive, 0) << "every object released";

  // Word's 7 becomes 9. The size of 595 by 842 is read but reported as 0, since the paper is not
  // custom.
  UseWord(1, 7, 595, 842);
  EXPECT_EQ(Evaluate(page_, u"tl.getOfficePrintInfo('C:\\\\docs\\\\a4.doc').join(',')"), "1,9,0,0");
  EXPECT_EQ(servers_.alive, 0);

  // The extension is checked before any application is created, so a text file must leave the list
  // of calls empty.
  servers_.calls.clear();
  EXPECT_EQ(Evaluate(page_, u"tl.getOfficePrintInfo('C:\\\\docs\\\\notes.txt') === null"), "true");
  EXPECT_TRUE(servers_.calls.empty()) << "no application for other files";
}

TEST_F(OfficeNativesTest, WordPaperSizesMapToWindowsPaperCodes) {
  // The rows cover both ends of the table, 0 and 40, then the custom size 41, and finally 42 and
  // -1, which lie outside it and fall back to letter, 1.
  const int rows[][2] = {{0, 16}, {1, 17},  {2, 1},   {3, 2},   {7, 9},    {15, 41}, {19, 4},
                         {23, 3}, {29, 33}, {37, 27}, {40, 38}, {41, 256}, {42, 1},  {-1, 1}};
  for (const auto& row : rows) EXPECT_EQ(WindowsPaperOfWordPaper(row[0]), row[1]) << row[0];
}

TEST_F(OfficeNativesTest, AFailureAfterTheSettingsWereReadStillGivesThemAndWordIsToldToQuit) {
  UseWord(0, 7, 0, 0);
  // Member 1105 of the document is its close call, which comes after the settings were read. They
  // must still reach the script, and the quit then comes from the error handler.
  servers_.objects["document"][1105] = Answer::Failure();
  EXPECT_EQ(Evaluate(page_, u"tl.getOfficePrintInfo('C:\\\\docs\\\\a4.doc').join(',')"), "0,9,0,0");
  EXPECT_EQ(servers_.calls.back(), "Word.Application.1105(0w,1w,0w)");
  EXPECT_EQ(servers_.alive, 0);

  servers_.calls.clear();
  // Now opening fails, before anything was read, so the result is null. Word exists by then and
  // must still be told to quit.
  servers_.objects["documents"][15] = Answer::Failure();
  EXPECT_EQ(Evaluate(page_, u"tl.getOfficePrintInfo('C:\\\\docs\\\\broken.doc') === null"), "true");
  EXPECT_EQ(servers_.calls.back(), "Word.Application.1105(0w,1w,0w)") << "quit after the failed open";
  EXPECT_EQ(servers_.alive, 0);
}

TEST_F(OfficeNativesTest, ExcelSheetsGiveTheirOrientationAndPaper) {
  servers_.objects["Excel.Application"] = {{572, Answer::Object("workbooks")}};
  servers_.objects["workbooks"] = {{682, Answer::Object("workbook")}};
  servers_.objects["workbook"] = {{307, Answer::Object("sheet")}};
  servers_.objects["sheet"] = {{998, Answer::Object("setup")}};
  // Excel counts orientation from 1, so 2 is reported as 1, landscape. Its paper code 9 passes
  // through unchanged.
  servers_.objects["setup"] = {{134, Answer::Integer(2)}, {1007, Answer::Integer(9)}};
  SetAutomationServers(&servers_);
  // The upper-case extension also checks that the choice of application ignores case.
  EXPECT_EQ(Evaluate(page_, u"tl.getOfficePrintInfo('C:\\\\docs\\\\wide.XLS').join(',')"), "1,9,0,0");
  EXPECT_EQ(servers_.calls,
            (std::vector<std::string>{"create Excel.Application", "Excel.Application.572",
                                      std::string("workbooks.682('C:\\docs\\wide.XLS',") + kExcelOpenOptions + ")",
                                      "workbook.307", "sheet.998", "setup.134", "setup.1007", "workbook.277(0w,~,~)",
                                      "Excel.Application.302()"}));
  EXPECT_EQ(servers_.alive, 0);
}

TEST_F(OfficeNativesTest, ConvertersReturnTheSavedTextAndTheFolderAddress) {
  UseWord(0, 7, 0, 0);
  CString savedTo;
  // Member 102 is Word's save call. The effect writes the file to the path it is given, which the
  // converter then reads back.
  servers_.objects["document"][102] = Answer::Effect([&](const std::vector<AutomationArg>& args) {
    savedTo = OfficeTextArg(args, 0);
    WriteExportedFile(savedTo, "<p>caf\xC3\xA9</p>");
  });
  EXPECT_EQ(Evaluate(page_, u"var word = tl.wordSaveAsHTML('C:\\\\docs\\\\letter.doc'); word[0]"), "<p>caf\xC3\xA9</p>")
      << "no active page: the text as read";
  EXPECT_NE(savedTo.Find(u"\\OfficeTemp\\"), -1) << Utf8(savedTo);
  EXPECT_EQ(Evaluate(page_, u"/^file:.*OfficeTemp\\/$/.test(word[1])"), "true");
  // The fourth call, after create, documents and open: the path, format 8, and the fifth place
  // switched off to keep the file out of the recent list.
  EXPECT_EQ(servers_.calls[3], "document.102('" + Utf8(savedTo) + "',8,~,~,0w,~,~,~,~,~,~)");
  EXPECT_EQ(servers_.calls.back(), "Word.Application.1105(0w,1w,0w)");
  EXPECT_EQ(servers_.alive, 0);

  servers_.calls.clear();
  servers_.objects["Excel.Application"] = {{572, Answer::Object("workbooks")}};
  servers_.objects["workbooks"] = {{682, Answer::Object("workbook")}};
  servers_.objects["workbook"] = {{307, Answer::Object("sheet")}, {1819, Answer::Object("publishing")}};
  servers_.objects["sheet"] = {{110, Answer::Text(u"Budget")}};
  servers_.objects["publishing"] = {{181, Answer::Object("published")}};
  // Publishing receives no path, so this effect relies on savedTo having been set when the publish
  // object was added.
  servers_.objects["published"] = {{1895, Answer::Effect([&](const std::vector<AutomationArg>&) {
                                      WriteExportedFile(savedTo, "<table></table>");
                                    })}};
  // Added to an answer that still returns "published"; it only notes the path, the second argument
  // of the add call.
  servers_.objects["publishing"][181].effect = [&](const std::vector<AutomationArg>& args) {
    savedTo = OfficeTextArg(args, 1);
  };
  EXPECT_EQ(Evaluate(page_, u"tl.excelSaveAsHTML('C:\\\\docs\\\\budget.xls')[0]"), "<table></table>");
  // The sheet's name is fetched before the publish object is added, and publishing comes before
  // close and quit.
  EXPECT_EQ(servers_.calls,
            (std::vector<std::string>{"create Excel.Application", "Excel.Application.572",
                                      std::string("workbooks.682('C:\\docs\\budget.xls',") + kExcelOpenOptions + ")",
                                      "workbook.307", "sheet.110", "workbook.1819",
                                      "publishing.181(1,'" + Utf8(savedTo) + "','Budget','',0,'','')",
                                      "published.1895(1w)", "workbook.277(0w,~,~)", "Excel.Application.302()"}));
  EXPECT_EQ(servers_.alive, 0);
}

TEST_F(OfficeNativesTest, PagesInAnEncodingWithoutUnicodeTakeTheTextWithReferences) {
  const std::string html = scratch_.Write("site/saved.htm", "<p>caf\xC3\xA9 & co</p>");
  const CString path(pl::FromUtf8(html));
  // Only the accented letter turns into a reference; the tags and the bare ampersand stay as they
  // were.
  EXPECT_EQ(Utf8(ReadExportedHTML(path, 1252)), "<p>caf&eacute; & co</p>");
  // 65001 is UTF-8, which can hold every character, so no references are needed.
  EXPECT_EQ(Utf8(ReadExportedHTML(path, 65001)), "<p>caf\xC3\xA9 & co</p>");
  EXPECT_EQ(Utf8(ReadExportedHTML(path, 0)), "<p>caf\xC3\xA9 & co</p>") << "no page";
}

}  // namespace
