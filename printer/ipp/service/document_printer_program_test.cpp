// File > "Document Printer for Other Programs…" in the running program: the
// command switches the document printer to printing directly and starts the
// printer on the user's port, where a print from another program (ipptool
// here) lands in the user's spool folder; the command again ends it. Where
// CUPS is installed (a stand-in lpadmin on the search path here) the printer
// is offered to it as a queue while it runs; without CUPS the user is told.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/document/core/cz_corvel_doc.h"
#include "platform/fs/test_files.h"
#include "platform/gdi/print/winspool.h"
#include "printer/ipp/service/cups_queue.h"
#include "printer/ipp/service/document_printer.h"
#include "printer/ipp/service/system_program.h"
#include "printer/ipp/testing/loopback_printer.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace document_printer_program_test {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class DocumentPrinterProgramTest : public RunningProgramTest {
 protected:
  void AdjustConfiguration(const fs::path&) override {
    // The machine's printer table as shipped, its spool folder the test's.
    fs::create_directories(scratch_ / "registry");
    fs::copy_file(fs::path(pl::SourceDir()) / "resources/registry/machine.reg", scratch_ / "registry/machine.reg",
                  fs::copy_options::overwrite_existing);
    setenv("XDG_DATA_HOME", (scratch_ / "data").c_str(), 1);
  }
  void TearDown() override {
    RunningProgramTest::TearDown();
    unsetenv("XDG_DATA_HOME");
    unsetenv("QUILLORY_IPP_PORT");
    setenv("PATH", path_.c_str(), 1);
  }
  // The printer on a port of the test's, registered with a DNS-SD daemon of
  // its own; its job command and drivers beside the built program, where
  // the installed program keeps them.
  int UseLoopbackPrinter(ipp_testing::PrivateDnsSd& dnsSd) {
    EXPECT_TRUE(dnsSd.Start());
    const int port = ipp_testing::FreePort();
    setenv("QUILLORY_IPP_PORT", std::to_string(port).c_str(), 1);
    skellion_ipp::DocumentPrinter::OfProgram(fs::path(pl::BuiltProgramFile()).parent_path().string());
    return port;
  }

  bool RunMenuCommand() {
    EXPECT_TRUE(OpenPage("start.html", "<html><body>start</body></html>"));
    CorvelDoc* page = GetActiveCorvelView()->GetCorvelDocument();
    SetJSCurrentDocument(page);
    CString result;
    EXPECT_EQ(JSEvaluateInDocument(nullptr, page, u"tl.doMenuCommand('TLMenu_File_DocumentPrinter')", u"menu.js",
                                   CString(), 1, u"test", &result, 0, true, true, true, true, 0, false),
              0)
        << messages_;
    return skellion_ipp::DocumentPrinter::OfProgram().Running();
  }

  static DWORD PrinterAttributes() {
    HANDLE printer = nullptr;
    if (!OpenPrinterW(u"Orvanel Skellion", &printer, nullptr)) return 0;
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    DWORD attributes = 0;
    if (needed >= sizeof(PRINTER_INFO_2W) && GetPrinterW(printer, 2, buffer.data(), needed, &needed))
      attributes = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data())->Attributes;
    ClosePrinter(printer);
    return attributes;
  }

  std::string path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
};

TEST_F(DocumentPrinterProgramTest, CommandServesOtherProgramsPrintsUntilRunAgain) {
  ipp_testing::PrivateDnsSd dnsSd(fs::path(scratch_ / "dns-sd"));
  const int port = UseLoopbackPrinter(dnsSd);
  ASSERT_FALSE(HasFailure());

  ASSERT_TRUE(RunMenuCommand()) << messages_;
  EXPECT_TRUE(skellion_ipp::PrinterAccepts(port));
  EXPECT_TRUE(PrinterAttributes() & PRINTER_ATTRIBUTE_DIRECT);

  const fs::path pdf = scratch_ / "other.pdf";
  std::ofstream(pdf, std::ios::binary)
      << "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n2 0 obj\n<< /Type /Pages /Kids [3 0 R] "
         "/Count 1 >>\nendobj\n3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
         ">>\nendobj\n4 0 obj\n<< /Length 21 >>\nstream\n0 g 72 72 100 50 re f\nendstream\nendobj\ntrailer\n<< "
         "/Root 1 0 R >>\n%%EOF\n";
  EXPECT_EQ(ipp_testing::PrintWithIppTool(port, pdf), "completed");
  const fs::path job = scratch_ / "data/Orvanel/Orvanel Skellion/Spool/00000001";
  EXPECT_EQ(ReadFile(job / "_status"), "65539");
  EXPECT_NE(ReadFile(job / "media.oskl").find("<rect> 300 2792  417 208 </rect>"), std::string::npos);

  EXPECT_FALSE(RunMenuCommand());
  EXPECT_FALSE(skellion_ipp::PrinterAccepts(port));
}

class DocumentPrinterCupsPrintRoadTest : public DocumentPrinterProgramTest {
 protected:
  // A stand-in lpadmin that writes down each call's arguments, a line each.
  void InstallStandInLpadmin() {
    const fs::path bin = scratch_ / "bin";
    fs::create_directories(bin);
    const std::string program = (bin / "lpadmin").string();
    std::ofstream(program) << "#!/bin/sh\necho \"$@\" >> '" << Calls().string() << "'\n";
    chmod(program.c_str(), 0755);
    setenv("PATH", (bin.string() + ":" + path_).c_str(), 1);
  }
  fs::path Calls() const { return scratch_ / "lpadmin-calls.txt"; }
};

TEST_F(DocumentPrinterCupsPrintRoadTest, TheRunningPrinterIsACupsQueueUntilItStops) {
  InstallStandInLpadmin();
  ipp_testing::PrivateDnsSd dnsSd(fs::path(scratch_ / "dns-sd"));
  const int port = UseLoopbackPrinter(dnsSd);
  ASSERT_FALSE(HasFailure());
  messages_.clear();
  ASSERT_TRUE(RunMenuCommand()) << messages_;
  EXPECT_EQ(messages_, "") << "CUPS took the queue";
  const std::string offered =
      "-p Orvanel_Skellion -v ipp://localhost:" + std::to_string(port) + "/ipp/print -m everywhere -E\n";
  EXPECT_EQ(ReadFile(Calls()), offered);

  EXPECT_FALSE(RunMenuCommand());
  EXPECT_EQ(ReadFile(Calls()), offered + "-x Orvanel_Skellion\n") << "the queue goes with the printer";
}

TEST_F(DocumentPrinterCupsPrintRoadTest, WithoutCupsThePrinterRunsAndTheUserIsTold) {
  ipp_testing::PrivateDnsSd dnsSd(fs::path(scratch_ / "dns-sd"));
  const int port = UseLoopbackPrinter(dnsSd);
  ASSERT_FALSE(HasFailure());
  // The program's search path without the folders of the test's tools.
  setenv("PATH", "/usr/bin:/bin", 1);
  if (!skellion_ipp::FindSystemProgram("lpadmin").empty()) GTEST_SKIP() << "CUPS is installed on this machine";
  messages_.clear();
  ASSERT_TRUE(RunMenuCommand()) << messages_;
  EXPECT_NE(messages_.find("CUPS is not installed"), std::string::npos) << messages_;
  EXPECT_NE(messages_.find(skellion_ipp::PrinterUri(port)), std::string::npos) << messages_;
  EXPECT_FALSE(RunMenuCommand());
}

}  // namespace document_printer_program_test
