// The program's print and page setup dialogs on the document printer: the
// print dialog's Properties shows the Layout page and keeps what it gave, and
// the page setup dialog lists the papers the interface driver names.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QSpinBox>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/system/global_memory.h"
#include "platform/dlg/print_dialogs.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/scratch_folder.h"
#include "printer/support/devmode/private_devmode.h"
#include "printer/support/ui/layout_page.h"
#include "printer/support/ui/layout_rules.h"
#include "printer/support/ui/testing/document_printer_table.h"

namespace {

// The unit list marks the Layout page; a sheet showing some other page gives null.
HWND LayoutPageOf(HWND sheet) {
  const HWND page = ui_testing::PageOf(sheet);
  return page && GetDlgItem(page, kUnitList) ? page : nullptr;
}

// Copies no more than the handle holds, so for a shorter block the rest stays zero.
SkellionDevMode BlockOf(HGLOBAL handle) {
  SkellionDevMode block{};
  std::memcpy(&block, GlobalLock(handle), std::min<size_t>(sizeof block, GlobalSize(handle)));
  GlobalUnlock(handle);
  return block;
}

class DocumentPrinterDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    // The preferences go to a scratch folder, so each test starts from the defaults and leaves the
    // user's own alone.
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    ui_testing::RegisterDocumentPrinter(true);
  }
  void TearDown() override {
    // The automation refers to locals of the test that set it, so it must not outlive that test.
    pl::SetDialogAutomation(nullptr);
    unsetenv("QUILLORY_REGISTRY_DIR");
  }

  // Null when no modal window is open or it is not a dialog; the tests check for that before using
  // it.
  static QDialog* ToolkitDialog() { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); }

  pl::ScratchFolder scratch_{"document-printer-dialogs"};
};

TEST_F(DocumentPrinterDialogsTest, PropertiesShowTheLayoutPageAndPrintWithItsPaper) {
  PRINTDLGW pd{};
  pd.lStructSize = sizeof pd;
  pd.nCopies = 1;
  int dialogs = 0;
  bool propertiesOn = false, sheetHadPage = false;
  // Runs once for each dialog that opens. The Properties click opens the sheet inside the first
  // run, so the second run is nested in it, and the print dialog is accepted after the sheet has
  // closed.
  pl::SetDialogAutomation([&](HWND window) {
    if (++dialogs == 1) {
      QDialog* dialog = ToolkitDialog();
      ASSERT_NE(dialog, nullptr);
      auto* properties = dialog->findChild<QPushButton*>("properties");
      propertiesOn = properties->isEnabled();
      properties->click();
      dialog->accept();
      return;
    }
    // The Layout page over the print dialog: a custom page of 120 by 180 mm.
    const HWND page = LayoutPageOf(window);
    sheetHadPage = page != nullptr;
    SendMessageW(GetDlgItem(page, kCustomButton), BM_CLICK, 0, 0);
    SendDlgItemMessageW(page, kUnitList, CB_SETCURSEL, kLayoutMillimetres, 0);
    // Setting the selection by message sends the page no notification, so it is sent by hand. It
    // must come before the sides are typed, because a change of unit rewrites both fields.
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(kUnitList, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, kUnitList)));
    SetDlgItemTextW(page, kCustomWidthEdit, u"120");
    SetDlgItemTextW(page, kCustomHeightEdit, u"180");
    SendMessageW(window, WM_COMMAND, IDOK, 0);
  });
  ASSERT_TRUE(PrintDlgW(&pd));
  EXPECT_TRUE(propertiesOn);
  // The print dialog and one sheet; any other count means that a dialog was missing or came up
  // again.
  EXPECT_EQ(dialogs, 2);
  EXPECT_TRUE(sheetHadPage);
  const SkellionDevMode block = BlockOf(pd.hDevMode);
  // The system's number for a user-defined paper, DMPAPER_USER.
  EXPECT_EQ(block.dm.dmPaperSize, 256);
  EXPECT_EQ(block.extra.signature, kPrivateDevModeSignature);
  EXPECT_EQ(block.extra.pageWidth, 120000u);
  EXPECT_EQ(block.extra.pageHeight, 180000u);
  // Both handles were allocated for the caller, who has to free them.
  GlobalFree(pd.hDevNames);
  GlobalFree(pd.hDevMode);
}

TEST_F(DocumentPrinterDialogsTest, PageSetupListsTheDriversPapers) {
  PAGESETUPDLGW psd{};
  psd.lStructSize = sizeof psd;
  psd.Flags = PSD_INHUNDREDTHSOFMILLIMETERS;
  QStringList papers;
  pl::SetDialogAutomation([&](HWND) {
    QDialog* dialog = ToolkitDialog();
    ASSERT_NE(dialog, nullptr);
    auto* paper = dialog->findChild<QComboBox*>("paperSize");
    for (int i = 0; i < paper->count(); ++i) papers << paper->itemText(i);
    // The driver lists its custom size last, so this picks it.
    paper->setCurrentIndex(paper->count() - 1);
    dialog->accept();
  });
  ASSERT_TRUE(PageSetupDlgW(&psd));
  // Ten named papers and the custom size. They follow the order of the forms, by id 1, 3, 4, 5, 7,
  // 8, 9 and so on, which puts A4, id 9, at index 6.
  ASSERT_EQ(papers.size(), 11);
  EXPECT_EQ(papers.front(), "Letter 8.5 x 11 inch");
  EXPECT_EQ(papers[6], "A4 210 x 297 mm");
  EXPECT_EQ(papers.back(), "User Defined Size 4 x 6 inch");
  // The custom size goes to the driver by its sides.
  const SkellionDevMode block = BlockOf(psd.hDevMode);
  EXPECT_EQ(block.dm.dmPaperSize, 256);
  // Tenths of a millimetre: 4 inches are 101.6 mm, so 1016.
  EXPECT_EQ(block.dm.dmPaperWidth, 1016);
  EXPECT_EQ(block.dm.dmPaperLength, 1524);
  // The same side in hundredths, the unit asked for in the flags.
  EXPECT_EQ(psd.ptPaperSize.x, 10160);
  EXPECT_EQ(psd.ptPaperSize.y, 15240);
  GlobalFree(psd.hDevNames);
  GlobalFree(psd.hDevMode);
}

}  // namespace
