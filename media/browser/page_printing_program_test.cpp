// A browsed sample site page printed from the running program to the
// document printer of the shipped printer table: File > Print opens the
// print dialog and OK writes a job folder in the printer's spool folder
// with one page per sheet; Print Preview shows the same sheets; the paper
// chosen in Page Setup, and the page given in the printer's Layout page
// through Properties, reach the next job.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "engine/document/core/cz_corvel_doc.h"
#include "media/browser/page_print.h"
#include "media/browser/print_preview.h"
#include "platform/dlg/control_styles.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/print_dialogs.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/file_url.h"
#include "platform/fs/test_files.h"
#include "platform/reg/registry.h"
#include "platform/win/input/activation.h"
#include "platform/win/input/window_input.h"
#include "platform/win/windows/top_level.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_state.h"
#include "platform/win/windows/window_text.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "testing/workspace_program.h"
#include "workflow/workspace/workspace_manager.h"

// Named: the program tests share unity batches.
namespace page_printing_program_test {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct PrintedPage {
  int width, height;
};
std::vector<PrintedPage> PagesOf(const std::string& media) {
  std::vector<PrintedPage> pages;
  const std::regex page("<page width=\"(\\d+)\"\\s+height=\"(\\d+)\"");
  for (auto it = std::sregex_iterator(media.begin(), media.end(), page); it != std::sregex_iterator(); ++it)
    pages.push_back({std::stoi((*it)[1]), std::stoi((*it)[2])});
  return pages;
}

// The page of a property sheet that holds the control.
HWND PageHolding(HWND sheet, int controlId) {
  struct Search {
    int id;
    HWND page = nullptr;
  } search{controlId};
  EnumChildWindows(
      sheet,
      [](HWND child, LPARAM out) -> BOOL {
        auto* search = reinterpret_cast<Search*>(out);
        if (!GetDlgItem(child, search->id)) return TRUE;
        search->page = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.page;
}

class PagePrintingProgramTest : public WorkspaceRunningProgramTest {
 protected:
  void AdjustConfiguration(const fs::path&) override {
    // The machine's printer table as shipped, its spool folder the test's.
    fs::create_directories(scratch_ / "registry");
    fs::copy_file(fs::path(pl::SourceDir()) / "resources/registry/machine.reg", scratch_ / "registry/machine.reg",
                  fs::copy_options::overwrite_existing);
    setenv("XDG_DATA_HOME", (scratch_ / "data").c_str(), 1);
  }
  void SetUp() override {
    WorkspaceRunningProgramTest::SetUp();
    ForgetPrintSettings();
    // The built drivers stand where the installed program keeps them.
    const fs::path drivers = fs::path(pl::BuiltProgramFile()).parent_path() / "drivers";
    HKEY key = nullptr;
    ASSERT_EQ(
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\Orvanel Skellion", 0,
                      KEY_ALL_ACCESS, &key),
        ERROR_SUCCESS);
    for (const auto& [value, file] : {std::pair{u"Driver File", "skellionprinterdrv2.so"},
                                      std::pair{u"Configuration File", "skellionprinterui2.so"}}) {
      const std::string built = (drivers / file).string();
      const std::u16string path(built.begin(), built.end());
      RegSetValueExW(key, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                     static_cast<DWORD>((path.size() + 1) * 2));
    }
    RegCloseKey(key);
    spool_ = scratch_ / "data/Orvanel/Orvanel Skellion/Spool";
  }
  void TearDown() override {
    ForgetPrintSettings();
    WorkspaceRunningProgramTest::TearDown();
    unsetenv("XDG_DATA_HOME");
  }
  static void ForgetPrintSettings() {
    BrowserPrintSettings& kept = GetBrowserPrintSettings();
    if (kept.devMode) GlobalFree(kept.devMode);
    if (kept.devNames) GlobalFree(kept.devNames);
    kept = BrowserPrintSettings{};
  }

  std::string Evaluate(CorvelDoc* page, const char16_t* script) {
    SetJSCurrentDocument(page);
    CString result;
    EXPECT_EQ(JSEvaluateInDocument(nullptr, page, script, u"print.js", CString(), 1, u"test", &result, 0, true, true,
                                   true, true, 0, false),
              0)
        << pl::ToUtf8(result.View());
    return pl::ToUtf8(result.View());
  }

  // The window browsing a page of the sample site.
  WorkspaceManager* BrowseSamplePage(const char* name) {
    frame_ = OpenPage("start.html", "<html><body><p>start</p></body></html>");
    auto* workspace = frame_ ? dynamic_cast<WorkspaceManager*>(frame_->Workspace()) : nullptr;
    if (!workspace) return nullptr;
    Settle();
    const CString page(pl::PathToFileURL(pl::FromUtf8((fs::path(pl::SourceDir()) / "samples/site" / name).string())));
    workspace->GoToURL(page, kWorkspaceBrowse, 1, 0);
    const bool shown = WaitFor(
        [&] {
          CString url;
          if (workspace->Browser()) workspace->Browser()->GetURL(url);
          return url == page && !workspace->Browser()->IsBusy() && workspace->CurrentState() == kWorkspaceBrowse;
        },
        settling_);
    return shown ? workspace : nullptr;
  }

  void MenuCommand(const char16_t* id) {
    Evaluate(frame_->DocumentViewDocument(), (u"tl.doMenuCommand('" + std::u16string(id) + u"')").c_str());
  }

  CZCorvelFrame* frame_ = nullptr;
  fs::path spool_;
};

TEST_F(PagePrintingProgramTest, TheBrowsedPageIsPrintedPreviewedAndSetUp) {
  WorkspaceManager* workspace = BrowseSamplePage("index.html");
  ASSERT_NE(workspace, nullptr) << messages_;

  // File > Print: the print dialog names the document printer; OK prints.
  std::u16string printer;
  pl::SetDialogAutomation([&](HWND dialog) {
    char16_t name[64] = {};
    GetDlgItemTextW(dialog, kPrintPrinterBox, name, 64);
    printer = name;
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  MenuCommand(u"TLMenu_File_Print");
  EXPECT_EQ(printer, u"Orvanel Skellion");
  const fs::path first = spool_ / "00000001";
  ASSERT_TRUE(fs::exists(first / "media.oskl")) << messages_;
  const std::vector<PrintedPage> letter = PagesOf(ReadFile(first / "media.oskl"));
  ASSERT_GE(letter.size(), 1u);
  for (const PrintedPage& page : letter) {
    EXPECT_EQ(page.width, 2550);
    EXPECT_EQ(page.height, 3300);
  }
  EXPECT_EQ(ReadFile(first / "_status"), std::to_string(letter.size() * 65536 + 3)) << "the job ended with its pages";
  EXPECT_NE(ReadFile(first / "media.oskl").find("Harbour Street Bakery"), std::string::npos) << "named by the page";
  // Drawn on the printer's own DC: text runs with their fonts' outlines, and
  // the page's pictures as pictures rather than one of the whole sheet.
  const std::string media = ReadFile(first / "media.oskl");
  EXPECT_NE(media.find("<textchars>"), std::string::npos);
  int fontFiles = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(first))
    fontFiles += entry.path().extension() == ".oskf" && fs::file_size(entry.path()) > 0;
  EXPECT_GE(fontFiles, 1);
  // The page's repeated bullet picture is one file that several images name.
  const std::regex image("<image src=\"([^\"]+)\"");
  std::set<std::string> pictures;
  size_t images = 0;
  for (auto it = std::sregex_iterator(media.begin(), media.end(), image); it != std::sregex_iterator(); ++it, ++images)
    pictures.insert((*it)[1]);
  EXPECT_GE(pictures.size(), 4u) << "each of the page's pictures, not one of the whole sheet";
  EXPECT_GT(images, pictures.size());
  for (const std::string& picture : pictures) EXPECT_TRUE(fs::exists(first / picture)) << picture;

  // Print Preview shows as many sheets, turned with Page Down.
  pl::SetDialogAutomation(nullptr);
  MenuCommand(u"TLMenu_File_PrintPreview");
  // The preview window takes the keyboard.
  HWND preview = GetFocus();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(PrintPreviewSheetCount(preview), static_cast<int>(letter.size()));
  SendMessageW(preview, WM_KEYDOWN, VK_NEXT, 0);
  EXPECT_EQ(PrintPreviewShownSheet(preview), letter.size() > 1 ? 1 : 0);
  SendMessageW(preview, WM_KEYDOWN, VK_ESCAPE, 0);
  PumpUntilIdle();
  EXPECT_FALSE(IsWindow(preview));

  // Page Setup, among the papers the printer's driver names: A5 across; the
  // next job prints on it, on more sheets.
  pl::SetDialogAutomation([&](HWND dialog) {
    SetDlgItemTextW(dialog, kPageSetupPaperBox, u"A5 148 x 210 mm");
    auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(shown, nullptr);
    shown->findChild<QRadioButton*>("landscape")->click();
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  MenuCommand(u"TLMenu_File_PageSetup");
  pl::SetDialogAutomation([&](HWND dialog) { SendMessageW(dialog, WM_COMMAND, IDOK, 0); });
  MenuCommand(u"TLMenu_File_Print");
  const fs::path second = spool_ / "00000002";
  ASSERT_TRUE(fs::exists(second / "media.oskl"));
  const std::vector<PrintedPage> a5 = PagesOf(ReadFile(second / "media.oskl"));
  EXPECT_GT(a5.size(), letter.size()) << "a shorter sheet holds less of the page";
  for (const PrintedPage& page : a5) {
    EXPECT_NEAR(page.width, 2480, 2);  // 210 mm at 300 dots per inch
    EXPECT_NEAR(page.height, 1748, 2);
  }
  EXPECT_EQ(ReadFile(second / "_status"), std::to_string(a5.size() * 65536 + 3));

  // Properties in the print dialog: the printer's Layout page gives the
  // job a custom page of 100 by 150 mm.
  bool layoutShown = false;
  int dialogs = 0;
  pl::SetDialogAutomation([&](HWND dialog) {
    if (++dialogs == 1) {
      auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(shown, nullptr);
      shown->findChild<QPushButton*>("properties")->click();
      SendMessageW(dialog, WM_COMMAND, IDOK, 0);
      return;
    }
    HWND page = PageHolding(dialog, 152);
    layoutShown = page != nullptr;
    // Custom, upright, in millimetres.
    SendMessageW(GetDlgItem(page, 148), BM_CLICK, 0, 0);
    SendMessageW(GetDlgItem(page, 141), BM_CLICK, 0, 0);
    SendDlgItemMessageW(page, 152, CB_SETCURSEL, 1, 0);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(152, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(page, 152)));
    SetDlgItemTextW(page, 150, u"100");
    SetDlgItemTextW(page, 151, u"150");
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  MenuCommand(u"TLMenu_File_Print");
  EXPECT_TRUE(layoutShown);
  const fs::path third = spool_ / "00000003";
  ASSERT_TRUE(fs::exists(third / "media.oskl"));
  for (const PrintedPage& page : PagesOf(ReadFile(third / "media.oskl"))) {
    EXPECT_NEAR(page.width, 1181, 2);  // 100 mm at 300 dots per inch
    EXPECT_NEAR(page.height, 1772, 2);
  }

  // Cancelling the print dialog prints nothing.
  pl::SetDialogAutomation([&](HWND dialog) { SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
  MenuCommand(u"TLMenu_File_Print");
  EXPECT_FALSE(fs::exists(spool_ / "00000004"));

  // File > Document Printer Properties: the printer's own sheet, its About
  // page naming the driver's version, under the printer's picture.
  std::u16string title, version;
  bool hasIcon = false;
  pl::SetDialogAutomation([&](HWND sheet) {
    title = dlgtest::TextOf(sheet);
    HWND about = PageHolding(sheet, 1046);
    if (about) version = dlgtest::TextOf(GetDlgItem(about, 1046));
    hasIcon = SendMessageW(sheet, WM_GETICON, ICON_BIG, 0) != 0;
    SendMessageW(sheet, WM_COMMAND, IDOK, 0);
  });
  MenuCommand(u"TLMenu_File_DocumentPrinterProperties");
  EXPECT_EQ(title, u"Orvanel Skellion Properties");
  EXPECT_EQ(version, u"Orvanel Skellion 2.01.2300.0");
  EXPECT_TRUE(hasIcon);
}

}  // namespace page_printing_program_test
