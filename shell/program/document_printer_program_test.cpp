// File > "Document Printer for Other Programs…" in the running program: the
// command switches the document printer to printing directly and starts the
// printer on the user's port, where a print from another program (ipptool
// here) lands in the user's spool folder; the command again ends it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/document/core/cz_corvel_doc.h"
#include "platform/fs/test_files.h"
#include "platform/gdi/print/winspool.h"
#include "printer/ipp/service/document_printer.h"
#include "printer/ipp/testing/loopback_printer.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "shell/program/testing/running_program.h"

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
};

TEST_F(DocumentPrinterProgramTest, CommandServesOtherProgramsPrintsUntilRunAgain) {
  ipp_testing::PrivateDnsSd dnsSd(fs::path(scratch_ / "dns-sd"));
  ASSERT_TRUE(dnsSd.Start());
  const int port = ipp_testing::FreePort();
  setenv("QUILLORY_IPP_PORT", std::to_string(port).c_str(), 1);
  // The job command and the drivers stand where the installed program keeps
  // them: beside the built program.
  skellion_ipp::DocumentPrinter::OfProgram(fs::path(pl::BuiltProgramFile()).parent_path().string());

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

}  // namespace document_printer_program_test
