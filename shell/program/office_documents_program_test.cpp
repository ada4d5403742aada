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

#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/test_files.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "shell/program/testing/running_program.h"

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

}  // namespace office_documents_program_test
