// The print and page setup dialogs over a printer table of the test's own,
// answered with key presses on their widgets.
#include "platform/dlg/print_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "platform/dlg/dialog_manager.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "platform/gdi/ddi/testing/test_driver_options.h"
#include "platform/gdi/display_dc.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/gdi/print/winspool.h"
#include "platform/gdi/printing.h"
#include "platform/reg/registry.h"

namespace {

// Drives the real dialogs with synthetic key events against two printers written to a scratch
// registry. The fixture points the registry at its folder before adding the printers, and Answer
// installs a callback that works on the modal dialog while the call under test is blocked. Answer
// therefore has to come before the call that opens the dialog, and its keys must end with Return
// or Escape to close it. Values seen inside the callback are kept in locals and checked once the
// call has returned.
void Key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  // sendEvent delivers at once, so the event can live on the stack and the widget has reacted when
  // the call returns.
  QApplication::sendEvent(widget, &press);
  // The release is needed too: Qt's buttons click when Space is released, not when it is pressed.
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(widget, &release);
}

void Type(QWidget* widget, const QString& text) {
  // The key code is 0, so the widget takes the character from the event's text.
  for (const QChar c : text) Key(widget, 0, Qt::NoModifier, QString(c));
}

// Replaces a box's text by typed text.
void Retype(QWidget* box, const QString& text) {
  // Ctrl+A selects the old text, so the first typed character replaces it. Without that, typing 5
  // into a box showing 40 would add a digit instead.
  box->setFocus();
  Key(box, Qt::Key_A, Qt::ControlModifier);
  Type(box, text);
}

// Offsets count characters from the start of the block, so the pointer is cast to char16_t before
// adding. The four WORDs of the header fill the first four characters. The text is copied out
// before the block is unlocked.
std::u16string DevNamesPart(HGLOBAL names, WORD DEVNAMES::*offset) {
  const auto* block = static_cast<const DEVNAMES*>(GlobalLock(names));
  std::u16string text(reinterpret_cast<const char16_t*>(block) + block->*offset);
  GlobalUnlock(names);
  return text;
}

// Copies just the fixed DEVMODEW part, not the driver's bytes behind it, so the result stays valid
// after the unlock.
DEVMODEW DevModeOf(HGLOBAL devmode) {
  DEVMODEW dm{};
  std::memcpy(&dm, GlobalLock(devmode), sizeof dm);
  GlobalUnlock(devmode);
  return dm;
}

class PrintDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gdi::EnsureGuiApplication();
    // Must precede AddPrinter, which would otherwise write its keys to another registry.
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    AddPrinter(u"Plain", u"Test Driver", u"nul:", 0);
    // Office carries the default attribute and Plain does not, so tests that name no printer start
    // at Office.
    AddPrinter(u"Office", u"Office Driver", u"LPT1:", PRINTER_ATTRIBUTE_DEFAULT);
  }
  void TearDown() override {
    // The installed callback refers to locals of the finished test, so it must not stay for the
    // next one.
    pl::SetDialogAutomation(nullptr);
    unsetenv("QUILLORY_REGISTRY_DIR");
  }

  static void AddPrinter(const std::u16string& name, const std::u16string& driverName, const std::u16string& port,
                         DWORD extraAttributes) {
    HKEY key = nullptr;
    const std::u16string path = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\" + name;
    // A failed ASSERT leaves only this helper, not the test that needs the printer.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::string driver = pl::BuiltFile(QUILLORY_MINIMAL_DRIVER);
    // Widens byte by byte, which keeps an ASCII path as it is.
    const std::u16string file(driver.begin(), driver.end());
    const auto set = [key](const char16_t* value, const std::u16string& text) {
      // The size is in bytes and includes the terminator: "nul:" gives (4 + 1) * 2 = 10.
      RegSetValueExW(key, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>((text.size() + 1) * 2));
    };
    set(u"Driver File", file);
    set(u"Printer Driver", driverName);
    set(u"Port", port);
    // The test driver's page comes with the printer's settings.
    struct {
      // The order matters: the driver's private bytes follow the public part, whose length is
      // dmSize, and dmDriverExtra gives their length.
      DEVMODEW dm;
      ddi_test::Options options;
    } mode{};
    // copy writes no terminator; the zeroed structure supplies it, so a name must be shorter than
    // dmDeviceName.
    name.copy(mode.dm.dmDeviceName, name.size());
    mode.dm.dmSize = sizeof(DEVMODEW);
    mode.dm.dmDriverExtra = sizeof(ddi_test::Options);
    // Only orientation and paper are marked as set; dmCopies gets a value below without its bit.
    mode.dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE;
    mode.dm.dmOrientation = DMORIENT_PORTRAIT;
    mode.dm.dmPaperSize = DMPAPER_LETTER;
    mode.dm.dmCopies = 1;
    mode.options = {ddi_test::kOptionsSignature, 0, 200, 100, 0, {}};
    RegSetValueExW(key, u"Default DevMode", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&mode), sizeof mode);
    const DWORD attributes = PRINTER_ATTRIBUTE_LOCAL | extraAttributes;
    RegSetValueExW(key, u"Attributes", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&attributes), sizeof attributes);
    RegCloseKey(key);
  }

  // Runs the dialog's answer on the toolkit's dialog once it waits.
  static void Answer(const std::function<void(QDialog&)>& answer) {
    // The function is copied into the callback, but the locals it captures by reference must live
    // until the dialog has closed.
    pl::SetDialogAutomation([answer](HWND) {
      // The callback's window handle is no Qt object, so the dialog is found as the active modal
      // widget.
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      answer(*dialog);
    });
  }

  pl::ScratchFolder scratch_{"print-dialogs"};
};

TEST_F(PrintDialogsTest, DefaultsNameTheDefaultPrinterWithoutADialog) {
  PRINTDLGW pd{};
  pd.lStructSize = sizeof pd;
  pd.Flags = PD_RETURNDEFAULT;
  ASSERT_TRUE(PrintDlgW(&pd));
  EXPECT_EQ(DevNamesPart(pd.hDevNames, &DEVNAMES::wDeviceOffset), u"Office");
  EXPECT_EQ(DevNamesPart(pd.hDevNames, &DEVNAMES::wDriverOffset), u"winspool");
  EXPECT_EQ(DevNamesPart(pd.hDevNames, &DEVNAMES::wOutputOffset), u"LPT1:");
  // wDefault carries the flag because Office is the default printer.
  EXPECT_EQ(static_cast<const DEVNAMES*>(GlobalLock(pd.hDevNames))->wDefault, DN_DEFAULTPRN);
  GlobalUnlock(pd.hDevNames);
  EXPECT_EQ(std::u16string(DevModeOf(pd.hDevMode).dmDeviceName), u"Office");
  // Neither PD_RETURNDC nor PD_RETURNIC was set, so no DC is made.
  EXPECT_EQ(pd.hDC, nullptr);

  // Blocks already given are refused, as is a structure of another size.
  EXPECT_FALSE(PrintDlgW(&pd));
  EXPECT_EQ(CommDlgExtendedError(), PDERR_RETDEFFAILURE);
  // The refused call left the handles in place, and they are still the caller's to free.
  GlobalFree(pd.hDevNames);
  GlobalFree(pd.hDevMode);
  PRINTDLGW wrong{};
  wrong.lStructSize = sizeof wrong - 4;
  EXPECT_FALSE(PrintDlgW(&wrong));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);

  // With an empty table there is no default printer.
  for (const char16_t* name : {u"Plain", u"Office"})
    RegDeleteKeyW(HKEY_LOCAL_MACHINE,
                  (std::u16string(u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\") + name).c_str());
  // A fresh structure without blocks, so the failure comes from the empty table and not from
  // handles already given.
  PRINTDLGW none{};
  none.lStructSize = sizeof none;
  none.Flags = PD_RETURNDEFAULT;
  EXPECT_FALSE(PrintDlgW(&none));
  EXPECT_EQ(CommDlgExtendedError(), PDERR_NODEFAULTPRN);
}

TEST_F(PrintDialogsTest, KeysChooseThePrinterPagesAndCopiesAndTheDialogMakesItsDC) {
  PRINTDLGW pd{};
  pd.lStructSize = sizeof pd;
  pd.Flags = PD_RETURNDC | PD_NOSELECTION;
  pd.nMinPage = 1;
  // nToPage is 0, so the upper page box starts at this maximum.
  pd.nMaxPage = 40;
  pd.nCopies = 1;
  // Both start as true, so the false expected later can only have been read from the dialog.
  bool propertiesEnabled = true, selectionEnabled = true;
  QString shownType;
  Answer([&](QDialog& dialog) {
    propertiesEnabled = dialog.findChild<QPushButton*>("properties")->isEnabled();
    selectionEnabled = dialog.findChild<QRadioButton*>("selection")->isEnabled();
    auto* printer = dialog.findChild<QComboBox*>("printer");
    EXPECT_EQ(printer->currentText(), "Office");
    printer->setFocus();
    // The table lists Plain after Office or before it; a key moves either way.
    Key(printer, printer->currentIndex() == 0 ? Qt::Key_Down : Qt::Key_Up);
    // The label already shows the new printer, because the combo's change handler runs within the
    // key event.
    shownType = dialog.findChild<QLabel*>("printerType")->text();
    Retype(dialog.findChild<QSpinBox*>("fromPage"), "3");
    Retype(dialog.findChild<QSpinBox*>("toPage"), "5");
    QSpinBox* copies = dialog.findChild<QSpinBox*>("copies");
    Retype(copies, "2");
    auto* collate = dialog.findChild<QCheckBox*>("collate");
    collate->setFocus();
    // PD_COLLATE was not given, so the box starts unticked and one Space ticks it.
    Key(collate, Qt::Key_Space);
    // Must be the last key: the spin box lets Return pass up to the dialog, where it presses the
    // default OK button.
    Key(copies, Qt::Key_Return);
  });
  ASSERT_TRUE(PrintDlgW(&pd));
  EXPECT_FALSE(propertiesEnabled) << "the printer's own properties need its interface driver";
  EXPECT_FALSE(selectionEnabled);
  EXPECT_EQ(shownType, "Test Driver");
  EXPECT_EQ(DevNamesPart(pd.hDevNames, &DEVNAMES::wDeviceOffset), u"Plain");
  EXPECT_EQ(std::u16string(DevModeOf(pd.hDevMode).dmDeviceName), u"Plain");
  EXPECT_EQ(pd.Flags & (PD_PAGENUMS | PD_SELECTION), PD_PAGENUMS) << "typing a page chose the range";
  EXPECT_EQ(pd.nFromPage, 3);
  EXPECT_EQ(pd.nToPage, 5);
  EXPECT_EQ(pd.nCopies, 2);
  EXPECT_TRUE(pd.Flags & PD_COLLATE);
  ASSERT_NE(pd.hDC, nullptr);
  EXPECT_EQ(GetDeviceCaps(pd.hDC, TECHNOLOGY), DT_RASPRINTER);
  DeleteDC(pd.hDC);

  // The next dialog starts from the blocks; Escape leaves them as they were.
  HGLOBAL names = pd.hDevNames;
  QString started;
  Answer([&](QDialog& dialog) {
    started = dialog.findChild<QComboBox*>("printer")->currentText();
    Key(dialog.findChild<QSpinBox*>("copies"), Qt::Key_Escape);
  });
  EXPECT_FALSE(PrintDlgW(&pd));
  // Zero tells a cancelled dialog from a failed one, as both return FALSE.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(started, "Plain");
  EXPECT_EQ(pd.hDevNames, names);
  GlobalFree(pd.hDevNames);
  GlobalFree(pd.hDevMode);
}

TEST_F(PrintDialogsTest, CopiesGoToTheDeviceModeWhenTheCallerAsks) {
  PRINTDLGW pd{};
  pd.lStructSize = sizeof pd;
  pd.Flags = PD_USEDEVMODECOPIESANDCOLLATE;
  pd.nCopies = 1;
  Answer([&](QDialog& dialog) {
    QSpinBox* copies = dialog.findChild<QSpinBox*>("copies");
    Retype(copies, "4");
    Key(copies, Qt::Key_Return);
  });
  ASSERT_TRUE(PrintDlgW(&pd));
  // The 4 typed copies go to dmCopies alone; nCopies stays 1 so that they are not counted twice.
  EXPECT_EQ(pd.nCopies, 1);
  EXPECT_EQ(DevModeOf(pd.hDevMode).dmCopies, 4);
  EXPECT_EQ(pd.hDC, nullptr);
  GlobalFree(pd.hDevNames);
  GlobalFree(pd.hDevMode);
}

TEST_F(PrintDialogsTest, PageSetupKeysChoosePaperOrientationAndMargins) {
  PAGESETUPDLGW psd{};
  psd.lStructSize = sizeof psd;
  psd.Flags = PSD_INHUNDREDTHSOFMILLIMETERS;
  QString startPaper;
  double startLeft = 0;
  Answer([&](QDialog& dialog) {
    auto* paper = dialog.findChild<QComboBox*>("paperSize");
    startPaper = paper->currentText();
    // The box shows millimetres, while the structure uses hundredths of them.
    startLeft = dialog.findChild<QDoubleSpinBox*>("leftMargin")->value();
    paper->setFocus();
    while (paper->currentText() != "A4" && paper->currentIndex() + 1 < paper->count()) Key(paper, Qt::Key_Down);
    auto* landscape = dialog.findChild<QRadioButton*>("landscape");
    landscape->setFocus();
    Key(landscape, Qt::Key_Space);
    auto* left = dialog.findChild<QDoubleSpinBox*>("leftMargin");
    Retype(left, "10");
    // A margin that leaves no paper is held back by its opposite.
    auto* top = dialog.findChild<QDoubleSpinBox*>("topMargin");
    // 500 mm is more than the sheet's height, so it cannot be taken as typed.
    Retype(top, "500");
    Key(left, Qt::Key_Return);
  });
  ASSERT_TRUE(PageSetupDlgW(&psd));
  EXPECT_EQ(startPaper, "Letter");
  EXPECT_DOUBLE_EQ(startLeft, 25.0);
  const DEVMODEW dm = DevModeOf(psd.hDevMode);
  EXPECT_EQ(dm.dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(std::u16string(dm.dmFormName), u"A4");
  EXPECT_EQ(dm.dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_TRUE(dm.dmFields & DM_PAPERSIZE);
  // A4 is 210 by 297 mm; landscape swaps the sides, giving 29700 by 21000 hundredths.
  EXPECT_EQ(psd.ptPaperSize.x, 29700);
  EXPECT_EQ(psd.ptPaperSize.y, 21000);
  // The typed 10 mm times 100.
  EXPECT_EQ(psd.rtMargin.left, 1000);
  // The exact top margin is left open; the rule checked is that some height remains between top
  // and bottom.
  EXPECT_LT(psd.rtMargin.top + psd.rtMargin.bottom, psd.ptPaperSize.y);
  EXPECT_EQ(DevNamesPart(psd.hDevNames, &DEVNAMES::wDeviceOffset), u"Office");

  // The paper chosen reaches the print dialog's DC.
  PRINTDLGW pd{};
  pd.lStructSize = sizeof pd;
  // The blocks move on to pd, and only pd's handles are used from here, because the dialog
  // replaces them.
  pd.hDevMode = psd.hDevMode;
  pd.hDevNames = psd.hDevNames;
  pd.Flags = PD_RETURNDC;
  QString printer;
  Answer([&](QDialog& dialog) {
    printer = dialog.findChild<QComboBox*>("printer")->currentText();
    Key(dialog.findChild<QSpinBox*>("copies"), Qt::Key_Return);
  });
  ASSERT_TRUE(PrintDlgW(&pd));
  EXPECT_EQ(printer, "Office");
  // The print dialog was confirmed without touching the paper, so A4 can only come from the block
  // passed in.
  EXPECT_EQ(DevModeOf(pd.hDevMode).dmPaperSize, DMPAPER_A4);
  DeleteDC(pd.hDC);
  GlobalFree(pd.hDevNames);
  GlobalFree(pd.hDevMode);
}

}  // namespace
