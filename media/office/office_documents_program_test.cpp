// Word and Excel documents in the running program: a script's conversion of
// a document to HTML goes through the office suite's headless run when the
// suite is installed (a stand-in "soffice" on the search path here), and the
// editing view then takes such documents as content; without the suite the
// user is told what is missing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/runs/run.h"
#include "engine/view/view/corvel_view.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/test_files.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace office_documents_program_test {

namespace fs = std::filesystem;

class OfficeDocumentsProgramTest : public RunningProgramTest {
 protected:
  void TearDown() override {
    setenv("PATH", path_.c_str(), 1);
    RunningProgramTest::TearDown();
  }

  std::string Evaluate(const std::u16string& script) {
    CorvelDoc* page = GetActiveCorvelView()->GetCorvelDocument();
    SetJSCurrentDocument(page);
    CString result;
    JSEvaluateInDocument(nullptr, page, script.c_str(), u"menu.js", CString(), 1, u"test", &result, 0, true, true, true,
                         true, 0, false);
    PumpUntilIdle();
    return pl::ToUtf8(result.View());
  }
  // The document's path as a script literal.
  static std::u16string Literal(const std::string& path) {
    std::u16string text = u"'";
    for (char16_t c : std::u16string(CString(pl::FromNative(path)).View()))
      text += c == u'\\' ? u"\\\\" : std::u16string(1, c);
    return text + u"'";
  }
  // A stand-in suite: it writes down its arguments and converts the
  // document into a page naming it.
  void InstallStandInSuite() {
    const fs::path bin = scratch_ / "bin";
    fs::create_directories(bin);
    const std::string program = (bin / "soffice").string();
    std::ofstream(program) << "#!/bin/sh\necho \"$@\" > '" << (scratch_ / "suite-arguments.txt")
                           << "'\nout=\"$5\"\nname=$(basename \"$6\")\n"
                              "printf '<html><body><p>converted %s</p></body></html>' \"$name\" > "
                              "\"$out/${name%.*}.html\"\n";
    chmod(program.c_str(), 0755);
    setenv("PATH", (bin.string() + ":" + path_).c_str(), 1);
  }

  std::string path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
};

TEST_F(OfficeDocumentsProgramTest, WithoutTheOfficeSuiteTheUserIsToldWhatIsMissing) {
  ASSERT_NE(OpenPage("page.html", "<html><body><p>page</p></body></html>"), nullptr);
  const std::string letter = PagePath("letter.doc");
  std::ofstream(letter) << "not really a document";
  messages_.clear();
  EXPECT_EQ(Evaluate(u"tl.wordSaveAsHTML(" + Literal(letter) + u")[0]"), "");
  EXPECT_NE(messages_.find("LibreOffice, which is not installed"), std::string::npos) << messages_;
  EXPECT_EQ(Evaluate(u"tl.isOfficeDocument(" + Literal(letter) + u", true)"), "false") << "not as content";
  EXPECT_EQ(Evaluate(u"tl.isOfficeDocument(" + Literal(letter) + u", false)"), "true") << "as a link it goes in";
}

TEST_F(OfficeDocumentsProgramTest, TheInstalledSuiteConvertsTheDocumentAndTheViewTakesItAsContent) {
  InstallStandInSuite();
  ASSERT_NE(OpenPage("page.html", "<html><body><p>page</p></body></html>"), nullptr);
  for (const char* name : {"letter.doc", "sums.xls"}) {
    SCOPED_TRACE(name);
    const std::string document = PagePath(name);
    std::ofstream(document) << "not really a document";
    messages_.clear();
    const std::u16string native = std::string(name).ends_with(".doc") ? u"wordSaveAsHTML" : u"excelSaveAsHTML";
    const std::string html = Evaluate(u"tl." + native + u"(" + Literal(document) + u")[0]");
    EXPECT_NE(html.find(std::string("converted ") + name), std::string::npos) << html << messages_;
    const std::string arguments = pl::ReadFileBytes(scratch_ / "suite-arguments.txt");
    EXPECT_TRUE(arguments.starts_with("--headless --convert-to html --outdir ")) << arguments;
    EXPECT_TRUE(arguments.ends_with(" " + document + "\n")) << arguments;
    EXPECT_EQ(Evaluate(u"tl.isOfficeDocument(" + Literal(document) + u", true)"), "true");
  }
}

// A script's link to a document goes in at the selection as a dropped
// document's does, and the script is given the link's address; a folder is
// refused with the user told why.
TEST_F(OfficeDocumentsProgramTest, AScriptsLinkToADocumentGoesInAtTheSelection) {
  struct Case {
    const char* name;
    const char* text;  // the link's text; null: refused
  };
  for (const Case& c : {Case{"letter.doc", "letter"}, Case{"sums.2025.xls", "sums"}, Case{"folder", nullptr}}) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(OpenPage("page.html", "<html><body><p>page</p></body></html>"), nullptr);
    CorvelView* view = GetActiveCorvelView();
    ASSERT_NE(view, nullptr);
    ::Run* text = view->GetCorvelDocument()->GetBodyRun()->FirstChildRaw()->FirstChildRaw();
    ASSERT_TRUE(text && text->IsText());
    ASSERT_TRUE(view->PlaceCaret(RunPos{text, 4}));
    const std::string document = PagePath(c.name);
    if (c.text) {
      std::ofstream(document) << "not really a document";
    } else {
      fs::create_directories(document);
    }
    messages_.clear();
    const std::string given = Evaluate(u"String(tl.insertLinkToDocument(" + Literal(document) + u"))");
    CorvelDoc* page = view->GetCorvelDocument();
    ASSERT_TRUE(page->OnSaveDocument(CString(pl::FromNative(PagePath("saved.html")))));
    const std::string saved = pl::ReadFileBytes(PagePath("saved.html"));
    if (!c.text) {
      EXPECT_EQ(given, "null");
      EXPECT_NE(messages_.find("folder"), std::string::npos) << messages_;
      EXPECT_EQ(saved.find("<a "), std::string::npos) << saved;
    } else {
      const std::string address = "file://" + document;
      EXPECT_EQ(given, address) << messages_;
      EXPECT_NE(saved.find("<p>page<a href=\"" + address + "\">" + c.text + "</a></p>"), std::string::npos) << saved;
    }
    page->SetModifiedFlag(FALSE);
    page->OnCloseDocument();
    PumpUntilIdle();
  }
}

}  // namespace office_documents_program_test
