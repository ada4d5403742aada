// The print dialog: the printer, the range of pages and the copies.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/dlg/print_dialogs.h"
#include "platform/dlg/print_setup.h"
#include "platform/dlg/printer_properties.h"
#include "platform/dlg/toolkit_dialog.h"
#include "platform/gdi/display_dc.h"
#include "platform/gdi/print/winspool.h"
#include "platform/win/system/message_box.h"

namespace {

// Turns the caller's PRINTDLGW into a modal dialog and writes the answer back into the same
// structure. PrintDlgW first settles the starting printer and device mode, has BuildPrintDialog
// lay out the widgets, then wires them to the printer list, where a combo index doubles as a list
// index. Choices are read from the widgets once the user confirms, then stored as blocks and, on
// request, used to make a DC. With PD_RETURNDEFAULT the widgets are skipped and the same closing
// steps run on the starting printer.
constexpr DWORD kPrintDlgCopiesField = 0x00000100;
// Both masks are added to dmFields when the device mode carries the copies, marking dmCopies and
// dmCollate as set.
constexpr DWORD kPrintDlgCollateField = 0x00008000;
// Fits both the short dmCopies and the WORD nCopies, so the casts in PrintDlgW lose nothing.
constexpr int kPrintDlgCopiesLimit = 9999;
// The page fields of PRINTDLGW are WORDs, so a larger page number could not be returned.
constexpr int kPrintDlgPageLimit = 0xFFFF;

// Borrowed pointers: the dialog owns the widgets, so none of these may be used once it is
// destroyed.
struct PrintDialogWidgets {
  QComboBox* printer;
  QPushButton* properties;
  QLabel* type;
  QLabel* where;
  QLabel* comment;
  QRadioButton* all;
  QRadioButton* pages;
  QRadioButton* selection;
  QSpinBox* from;
  QSpinBox* to;
  QSpinBox* copies;
  QCheckBox* collate;
};

// Clamps the start value, so a zeroed field still shows a usable number: 0 in the range 1 to 40
// becomes 1. minimum must not exceed maximum, as std::clamp requires.
QSpinBox* PrintDlgSpinBox(const char* name, int minimum, int maximum, int value) {
  auto* box = new QSpinBox;
  box->setObjectName(name);
  box->setRange(minimum, maximum);
  box->setValue(std::clamp(value, minimum, maximum));
  return box;
}

QRadioButton* PrintDlgRadio(const QString& text, const char* name) {
  auto* button = new QRadioButton(text);
  button->setObjectName(name);
  return button;
}

// Widgets start without a parent and pass to the dialog as their layouts are attached to it. The
// three radio buttons end up under one group box, which makes them exclude each other.
PrintDialogWidgets BuildPrintDialog(QDialog& dialog, const std::vector<pl::PrinterChoice>& printers,
                                    const PRINTDLGW& pd, int copies, bool collate) {
  PrintDialogWidgets w{};
  auto* layout = new QVBoxLayout(&dialog);

  auto* printerGroup = new QGroupBox(QStringLiteral("Printer"));
  auto* printerForm = new QFormLayout(printerGroup);
  auto* nameRow = new QHBoxLayout;
  w.printer = new QComboBox;
  w.printer->setObjectName("printer");
  // Items keep the order of printers, because PrintDlgW looks up the vector by the combo's index.
  for (const pl::PrinterChoice& p : printers) w.printer->addItem(QString::fromStdU16String(p.name));
  w.properties = new QPushButton(QStringLiteral("P&roperties..."));
  w.properties->setObjectName("properties");
  // Enter prints, whichever box has the focus.
  w.properties->setAutoDefault(false);
  nameRow->addWidget(w.printer, 1);
  nameRow->addWidget(w.properties);
  auto* nameLabel = new QLabel(QStringLiteral("&Name:"));
  nameLabel->setBuddy(w.printer);
  printerForm->addRow(nameLabel, nameRow);
  w.type = new QLabel;
  w.type->setObjectName("printerType");
  w.where = new QLabel;
  w.comment = new QLabel;
  printerForm->addRow(QStringLiteral("Status:"), new QLabel(QStringLiteral("Ready")));
  printerForm->addRow(QStringLiteral("Type:"), w.type);
  printerForm->addRow(QStringLiteral("Where:"), w.where);
  printerForm->addRow(QStringLiteral("Comment:"), w.comment);
  layout->addWidget(printerGroup);

  auto* lower = new QHBoxLayout;
  auto* rangeGroup = new QGroupBox(QStringLiteral("Print range"));
  auto* range = new QVBoxLayout(rangeGroup);
  w.all = PrintDlgRadio(QStringLiteral("&All"), "allPages");
  w.pages = PrintDlgRadio(QStringLiteral("Pa&ges"), "pageRange");
  w.selection = PrintDlgRadio(QStringLiteral("&Selection"), "selection");
  // A zero minimum becomes page 1, and a maximum below the first page counts as no limit: 0 and 0
  // give 1 to 65535, 5 and 3 give 5 to 65535. This keeps the range valid for the clamp.
  const int first = std::max<int>(1, pd.nMinPage);
  const int last = pd.nMaxPage >= first ? pd.nMaxPage : kPrintDlgPageLimit;
  w.from = PrintDlgSpinBox("fromPage", first, last, pd.nFromPage);
  w.to = PrintDlgSpinBox("toPage", first, last, pd.nToPage ? pd.nToPage : last);
  auto* pagesRow = new QHBoxLayout;
  pagesRow->addWidget(w.pages);
  auto* fromLabel = new QLabel(QStringLiteral("&from:"));
  fromLabel->setBuddy(w.from);
  auto* toLabel = new QLabel(QStringLiteral("&to:"));
  toLabel->setBuddy(w.to);
  pagesRow->addWidget(fromLabel);
  pagesRow->addWidget(w.from);
  pagesRow->addWidget(toLabel);
  pagesRow->addWidget(w.to);
  range->addWidget(w.all);
  range->addLayout(pagesRow);
  range->addWidget(w.selection);
  const bool pageNumbers = !(pd.Flags & PD_NOPAGENUMS);
  w.pages->setEnabled(pageNumbers);
  w.from->setEnabled(pageNumbers);
  w.to->setEnabled(pageNumbers);
  w.selection->setEnabled(!(pd.Flags & PD_NOSELECTION));
  // A requested choice counts only if it is enabled. Pages win when both flags are set, and All is
  // the fallback.
  if ((pd.Flags & PD_PAGENUMS) && pageNumbers)
    w.pages->setChecked(true);
  else if ((pd.Flags & PD_SELECTION) && !(pd.Flags & PD_NOSELECTION))
    w.selection->setChecked(true);
  else
    w.all->setChecked(true);
  // Typing a page number chooses the range of pages.
  QObject::connect(w.from, &QSpinBox::valueChanged, w.pages, [pages = w.pages] { pages->setChecked(true); });
  // Connected after the start values are in place, so filling the boxes does not itself choose
  // Pages.
  QObject::connect(w.to, &QSpinBox::valueChanged, w.pages, [pages = w.pages] { pages->setChecked(true); });
  lower->addWidget(rangeGroup);

  auto* copiesGroup = new QGroupBox(QStringLiteral("Copies"));
  auto* copiesForm = new QFormLayout(copiesGroup);
  w.copies = PrintDlgSpinBox("copies", 1, kPrintDlgCopiesLimit, copies);
  auto* copiesLabel = new QLabel(QStringLiteral("Number of &copies:"));
  copiesLabel->setBuddy(w.copies);
  copiesForm->addRow(copiesLabel, w.copies);
  w.collate = new QCheckBox(QStringLiteral("C&ollate"));
  w.collate->setObjectName("collate");
  w.collate->setChecked(collate);
  copiesForm->addRow(w.collate);
  lower->addWidget(copiesGroup);
  layout->addLayout(lower);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  return w;
}

void ShowPrintDlgPrinter(const PrintDialogWidgets& w, const pl::PrinterChoice& printer) {
  w.type->setText(QString::fromStdU16String(printer.driver));
  w.where->setText(QString::fromStdU16String(printer.port));
  w.comment->setText(QString::fromStdU16String(printer.comment));
  // Only a printer with an interface driver has pages to show.
  w.properties->setEnabled(pl::HasInterfaceDriver(printer.name));
}

// The settings the user last gave one printer through its own pages.
struct EditedDevMode {
  // Says whose settings devmode holds; it is compared with the chosen name before they are used,
  // so one printer's block does not reach another.
  std::u16string printer;
  std::vector<BYTE> devmode;
};

// Shows the printer's pages over its settings; they take what the user
// confirmed.
void EditPrinterSettings(HWND owner, const std::u16string& name, std::vector<BYTE>& devmode) {
  std::u16string device = name;
  // Mode 0 only asks how many bytes the settings need, the driver's private part included. Zero or
  // less is a failure and leaves devmode as it was.
  const LONG size = DocumentPropertiesW(owner, nullptr, device.data(), nullptr, nullptr, 0);
  if (size <= 0) return;
  std::vector<BYTE> edited(static_cast<size_t>(size), 0);
  DWORD mode = DM_IN_PROMPT | DM_OUT_BUFFER;
  if (!devmode.empty()) mode |= DM_IN_BUFFER;
  auto* input = devmode.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(devmode.data());
  // The result goes to a separate buffer and replaces devmode only on IDOK, so cancelling the
  // pages keeps the earlier settings.
  if (DocumentPropertiesW(owner, nullptr, device.data(), reinterpret_cast<DEVMODEW*>(edited.data()), input, mode) ==
      IDOK)
    devmode = std::move(edited);
}

}  // namespace

BOOL PrintDlgW(PRINTDLGW* lppd) {
  pl::PrinterChoice printer;
  std::vector<BYTE> devmode;
  // A refused structure or a missing default printer ends here, before any widget is made.
  if (!pl::StartPrintDialog(lppd, PD_RETURNDEFAULT, printer, devmode)) return FALSE;
  PRINTDLGW& pd = *lppd;

  if (!(pd.Flags & PD_RETURNDEFAULT)) {
    const bool inDevMode = (pd.Flags & PD_USEDEVMODECOPIESANDCOLLATE) != 0;
    const DEVMODEW start = pl::DevModeHead(devmode);
    // The same flag decides where the copies are read and, after the dialog, where they are
    // written. A count of 0 from either place is shown as 1 by the spin box.
    const int copies = inDevMode ? start.dmCopies : pd.nCopies;
    const bool collate = inDevMode ? start.dmCollate != 0 : (pd.Flags & PD_COLLATE) != 0;
    // Declared before the dialog so that it outlives it; the handlers below hold references into
    // it.
    const std::vector<pl::PrinterChoice> printers = pl::ListPrinters();
    QDialog dialog;
    const PrintDialogWidgets w = BuildPrintDialog(dialog, printers, pd, copies, collate);
    const auto shown = std::find_if(printers.begin(), printers.end(),
                                    [&](const pl::PrinterChoice& p) { return p.name == printer.name; });
    w.printer->setCurrentIndex(shown == printers.end() ? 0 : static_cast<int>(shown - printers.begin()));
    // The index was set before the handler below is connected, so the first labels must be filled
    // by hand.
    ShowPrintDlgPrinter(w, printer);
    QObject::connect(w.printer, &QComboBox::currentIndexChanged, &dialog, [&w, &printers](int index) {
      if (index >= 0) ShowPrintDlgPrinter(w, printers[static_cast<size_t>(index)]);
    });
    // Captured by reference: the window is known only once the dialog is shown, and a click then
    // reads the value set by then.
    HWND frame = nullptr;
    // Starts with the current settings, so confirming without opening Properties gives them back
    // unchanged.
    EditedDevMode edited{printer.name, devmode};
    QObject::connect(w.properties, &QPushButton::clicked, &dialog, [&] {
      const int index = w.printer->currentIndex();
      if (index < 0) return;
      const pl::PrinterChoice& shown = printers[static_cast<size_t>(index)];
      // Edits are held for one printer at a time; opening the pages of another starts from that
      // printer's own settings.
      if (edited.printer != shown.name) edited = {shown.name, shown.devmode};
      EditPrinterSettings(frame, shown.name, edited.devmode);
    });
    pl::ToolkitDialogSetup setup;
    setup.owner = pd.hwndOwner;
    setup.shown = [&frame](HWND made) { frame = made; };
    setup.title = u"Print";
    setup.items = {
        pl::TextItem(
            kPrintPrinterBox, [&w] { return w.printer->currentText().toStdU16String(); },
            [&w](const std::u16string& name) {
              // MatchFixedString ignores case, and an unknown name leaves the current printer
              // chosen.
              const int index = w.printer->findText(QString::fromStdU16String(name), Qt::MatchFixedString);
              if (index >= 0) w.printer->setCurrentIndex(index);
            }),
        pl::TextItem(
            kPrintCopiesBox, [&w] { return w.copies->text().toStdU16String(); },
            [&w](const std::u16string& text) { w.copies->setValue(QString::fromStdU16String(text).toInt()); }),
    };
    // Cancelling returns before the writes below, so the flags, page numbers and blocks stay as
    // they were.
    if (pl::RunToolkitDialog(dialog, std::move(setup)) != IDOK) return FALSE;

    const int chosen = w.printer->currentIndex();
    if (chosen >= 0 && printers[static_cast<size_t>(chosen)].name != printer.name) {
      // Another printer starts from its own settings.
      printer = printers[static_cast<size_t>(chosen)];
      devmode = printer.devmode;
    }
    // Runs after the switch above, so settings edited for the newly chosen printer override its
    // own.
    if (edited.printer == printer.name) devmode = edited.devmode;
    // Cleared first so that old choices do not linger; all pages is the state with neither range
    // flag set.
    pd.Flags &= ~(PD_PAGENUMS | PD_SELECTION | PD_COLLATE);
    if (w.pages->isChecked()) {
      pd.Flags |= PD_PAGENUMS;
      pd.nFromPage = static_cast<WORD>(w.from->value());
      // An end before the start is raised to it: 7 to 3 is returned as 7 to 7.
      pd.nToPage = static_cast<WORD>(std::max(w.from->value(), w.to->value()));
    } else if (w.selection->isChecked()) {
      pd.Flags |= PD_SELECTION;
    }
    if (inDevMode) {
      DEVMODEW head = pl::DevModeHead(devmode);
      head.dmCopies = static_cast<short>(w.copies->value());
      head.dmCollate = w.collate->isChecked() ? 1 : 0;
      head.dmFields |= kPrintDlgCopiesField | kPrintDlgCollateField;
      pl::SetDevModeHead(devmode, head);
      // The device mode now carries the count, so nCopies stays 1 and the caller does not multiply
      // the copies again.
      pd.nCopies = 1;
    } else {
      pd.nCopies = static_cast<WORD>(w.copies->value());
      if (w.collate->isChecked()) pd.Flags |= PD_COLLATE;
    }
  }

  // Done before the DC is made: if that fails, the call returns FALSE with the new blocks already
  // in pd.
  pl::StorePrinterBlocks(printer, devmode, pd.hDevNames, pd.hDevMode);
  pd.hDC = nullptr;
  // An information context is a printer DC here.
  if (pd.Flags & (PD_RETURNDC | PD_RETURNIC)) {
    pd.hDC = CreateDCW(nullptr, printer.name.c_str(), nullptr, devmode.empty() ? nullptr : devmode.data());
    if (!pd.hDC) {
      pl::SetPrintDialogError(PDERR_CREATEICFAILURE);
      return FALSE;
    }
  }
  return TRUE;
}
