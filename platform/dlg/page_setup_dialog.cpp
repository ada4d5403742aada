// The page setup dialog: the paper among those the printer's interface
// driver names (else the printer table's forms), its orientation and the
// margins.
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/dlg/print_dialogs.h"
#include "platform/dlg/print_setup.h"
#include "platform/dlg/toolkit_dialog.h"
#include "platform/gdi/print/winddiui.h"
#include "platform/gdi/print/winspool.h"
#include "platform/win/system/message_box.h"

namespace {

constexpr DWORD kPageSetupFormNameField = 0x00010000;
constexpr short kPageSetupCustomPaper = 256;

// The system's paper ids of the forms the printer table offers.
struct PageSetupPaperId {
  const char16_t* form;
  short id;
};
// A form's name must match an entry exactly to be offered.
constexpr PageSetupPaperId kPageSetupPaperIds[] = {
    {u"Letter", 1}, {u"Tabloid", 3}, {u"Legal", 5},     {u"Executive", 7},     {u"A3", 8},
    {u"A4", 9},     {u"A5", 11},     {u"B5 (JIS)", 13}, {u"Envelope #10", 20}, {u"Envelope DL", 27},
};

struct PageSetupForm {
  std::u16string name;
  short id;
  LONG width, height;  // thousandths of a millimetre, portrait
};

// Lists the printer's forms that have an entry in the table above. An unknown printer or a failed
// enumeration gives an empty list, which the dialog reports as an error.
std::vector<PageSetupForm> PageSetupPrinterForms(const std::u16string& printer) {
  std::vector<PageSetupForm> forms;
  HANDLE handle = nullptr;
  if (!OpenPrinterW(printer.c_str(), &handle, nullptr)) return forms;
  DWORD needed = 0, count = 0;
  // The first call is expected to fail and just tells how many bytes are needed.
  EnumFormsW(handle, 1, nullptr, 0, &needed, &count);
  std::vector<BYTE> buffer(std::max<DWORD>(needed, 1));
  if (EnumFormsW(handle, 1, buffer.data(), needed, &needed, &count)) {
    const auto* infos = reinterpret_cast<const FORM_INFO_1W*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
      short id = 0;
      for (const PageSetupPaperId& known : kPageSetupPaperIds)
        if (std::u16string(known.form) == infos[i].pName) id = known.id;
      // A form without a known id is left out, as the result names the paper by id. The name is
      // copied because the structures point into the local buffer.
      if (id) forms.push_back({infos[i].pName, id, infos[i].Size.cx, infos[i].Size.cy});
    }
  }
  ClosePrinter(handle);
  return forms;
}

// The papers the printer's interface driver names, in its order: ids,
// names and portrait sizes (tenths of a millimetre); none without a driver.
std::vector<PageSetupForm> PageSetupDriverPapers(const std::u16string& printer, const std::vector<BYTE>& devmode) {
  const auto* dm = devmode.empty() ? nullptr : reinterpret_cast<const DEVMODEW*>(devmode.data());
  // With no output buffer the call returns the count alone; zero or less means there is nothing to
  // offer.
  const int count = DeviceCapabilitiesW(printer.c_str(), nullptr, DC_PAPERS, nullptr, dm);
  if (count <= 0) return {};
  const auto n = static_cast<size_t>(count);
  std::vector<WORD> ids(n);
  std::vector<char16_t> names(n * kPaperNameChars, u'\0');
  std::vector<POINT> sizes(n);
  // The three arrays are matched by position, so each call must report the same count as before.
  // Otherwise the list is dropped and the caller turns to the printer's forms.
  if (DeviceCapabilitiesW(printer.c_str(), nullptr, DC_PAPERS, reinterpret_cast<LPWSTR>(ids.data()), dm) != count ||
      DeviceCapabilitiesW(printer.c_str(), nullptr, DC_PAPERNAMES, names.data(), dm) != count ||
      DeviceCapabilitiesW(printer.c_str(), nullptr, DC_PAPERSIZE, reinterpret_cast<LPWSTR>(sizes.data()), dm) != count)
    return {};
  std::vector<PageSetupForm> papers;
  for (size_t i = 0; i < n; ++i) {
    // Names sit in slots of kPaperNameChars characters, and each is read up to its terminating
    // zero.
    const char16_t* name = &names[i * kPaperNameChars];
    // Tenths of a millimetre times 100 give micrometres: 2100 becomes 210000.
    papers.push_back({std::u16string(name, std::char_traits<char16_t>::length(name)), static_cast<short>(ids[i]),
                      sizes[i].x * 100, sizes[i].y * 100});
  }
  return papers;
}

// Margins and paper sizes in the caller's units: thousandths of an inch or
// hundredths of a millimetre.
struct PageSetupUnits {
  bool metric;
  LONG FromMicrometres(LONG value) const {
    // 210000 micrometres are 21000 in hundredths of a millimetre, or 8268 in thousandths of an
    // inch after rounding.
    return metric ? static_cast<LONG>(std::lround(value / 10.0)) : static_cast<LONG>(std::lround(value / 25.4));
  }
  double Shown(LONG value) const { return metric ? value / 100.0 : value / 1000.0; }
  // Undoes Shown; rounding matters because a decimal such as 0.29 times 1000 may fall just short
  // of the whole number.
  LONG Stored(double shown) const { return static_cast<LONG>(std::lround(shown * (metric ? 100.0 : 1000.0))); }
  // 25 millimetres or one inch.
  LONG DefaultMargin() const { return metric ? 2500 : 1000; }
};

// Pointers to widgets that belong to the dialog, valid as long as it exists.
struct PageSetupWidgets {
  QComboBox* paper;
  QRadioButton* portrait;
  QRadioButton* landscape;
  QDoubleSpinBox* left;
  QDoubleSpinBox* right;
  QDoubleSpinBox* top;
  QDoubleSpinBox* bottom;
};

// Makes one margin field. A value below the minimum is raised to it, and the wide upper bound
// stands until LimitPageSetupMargins sets one from the paper.
QDoubleSpinBox* PageSetupMarginBox(const char* name, const PageSetupUnits& units, LONG minimum, LONG value) {
  auto* box = new QDoubleSpinBox;
  box->setObjectName(name);
  // Set before the range and the value, since the box rounds both to its number of decimals.
  box->setDecimals(units.metric ? 1 : 2);
  box->setSingleStep(units.metric ? 1.0 : 0.1);
  box->setSuffix(units.metric ? QStringLiteral(" mm") : QStringLiteral("\""));
  box->setRange(units.Shown(minimum), 1000.0);
  box->setValue(units.Shown(std::max(minimum, value)));
  return box;
}

// Builds the dialog's widgets and returns the ones whose values are read later. The selected paper
// and orientation are left for the caller to set, so the limits cannot be worked out yet.
PageSetupWidgets BuildPageSetupDialog(QDialog& dialog, const std::vector<PageSetupForm>& forms,
                                      const PAGESETUPDLGW& psd, const PageSetupUnits& units, const RECT& margins) {
  PageSetupWidgets w{};
  auto* layout = new QVBoxLayout(&dialog);
  auto* paperGroup = new QGroupBox(QStringLiteral("Paper"));
  auto* paperForm = new QFormLayout(paperGroup);
  w.paper = new QComboBox;
  w.paper->setObjectName("paperSize");
  // Added in the order of forms, so the box's index is also the index into forms.
  for (const PageSetupForm& form : forms) w.paper->addItem(QString::fromStdU16String(form.name));
  w.paper->setEnabled(!(psd.Flags & PSD_DISABLEPAPER));
  paperForm->addRow(QStringLiteral("Si&ze:"), w.paper);
  layout->addWidget(paperGroup);

  auto* lower = new QHBoxLayout;
  auto* orientationGroup = new QGroupBox(QStringLiteral("Orientation"));
  auto* orientation = new QVBoxLayout(orientationGroup);
  w.portrait = new QRadioButton(QStringLiteral("P&ortrait"));
  w.portrait->setObjectName("portrait");
  w.landscape = new QRadioButton(QStringLiteral("L&andscape"));
  w.landscape->setObjectName("landscape");
  orientation->addWidget(w.portrait);
  orientation->addWidget(w.landscape);
  orientationGroup->setEnabled(!(psd.Flags & PSD_DISABLEORIENTATION));
  lower->addWidget(orientationGroup);

  // The caller's minimum margins count when PSD_MINMARGINS is set; otherwise margins may go down
  // to zero.
  const RECT least = (psd.Flags & PSD_MINMARGINS) ? psd.rtMinMargin : RECT{0, 0, 0, 0};
  auto* marginGroup =
      new QGroupBox(units.metric ? QStringLiteral("Margins (millimeters)") : QStringLiteral("Margins (inches)"));
  auto* marginForm = new QFormLayout(marginGroup);
  w.left = PageSetupMarginBox("leftMargin", units, least.left, margins.left);
  w.right = PageSetupMarginBox("rightMargin", units, least.right, margins.right);
  w.top = PageSetupMarginBox("topMargin", units, least.top, margins.top);
  w.bottom = PageSetupMarginBox("bottomMargin", units, least.bottom, margins.bottom);
  marginForm->addRow(QStringLiteral("&Left:"), w.left);
  marginForm->addRow(QStringLiteral("&Right:"), w.right);
  marginForm->addRow(QStringLiteral("&Top:"), w.top);
  marginForm->addRow(QStringLiteral("&Bottom:"), w.bottom);
  // Disabled fields still hold their values, so the margins passed in come back, apart from
  // rounding and limits.
  marginGroup->setEnabled(!(psd.Flags & PSD_DISABLEMARGINS));
  lower->addWidget(marginGroup);
  layout->addLayout(lower);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  return w;
}

// Opposite margins leave some of the paper between them.
void LimitPageSetupMargins(const PageSetupWidgets& w, const PageSetupForm& form, const PageSetupUnits& units) {
  const bool landscape = w.landscape->isChecked();
  // Forms are stored in portrait, so landscape swaps the sides.
  const double width = units.Shown(units.FromMicrometres(landscape ? form.height : form.width));
  const double height = units.Shown(units.FromMicrometres(landscape ? form.width : form.height));
  const double step = units.metric ? 1.0 : 0.01;
  // For a paper 8.5 inches wide with a right margin of 1.00, the left one may reach 7.49. The
  // outer max keeps the upper bound from falling below the minimum on a small paper. Lowering a
  // maximum can lower that margin too, and the next line then uses the new value.
  w.left->setMaximum(std::max(w.left->minimum(), width - w.right->value() - step));
  w.right->setMaximum(std::max(w.right->minimum(), width - w.left->value() - step));
  w.top->setMaximum(std::max(w.top->minimum(), height - w.bottom->value() - step));
  w.bottom->setMaximum(std::max(w.bottom->minimum(), height - w.top->value() - step));
}

// The id decides first and the name second; if neither matches, the first paper is used. The
// caller has to make sure that forms is not empty before it uses the index.
int PageSetupFormIndexOf(const std::vector<PageSetupForm>& forms, const DEVMODEW& dm) {
  for (size_t i = 0; i < forms.size(); ++i)
    if (forms[i].id == dm.dmPaperSize) return static_cast<int>(i);
  for (size_t i = 0; i < forms.size(); ++i)
    if (forms[i].name == dm.dmFormName) return static_cast<int>(i);
  return 0;
}

}  // namespace

// Finds the printer and its papers, settles the units, runs the dialog unless defaults are asked
// for, and writes the choice back to the device mode blocks and the caller's structure. Cancelling
// returns FALSE before paper, margins or blocks are stored.
BOOL PageSetupDlgW(PAGESETUPDLGW* lppsd) {
  pl::PrinterChoice printer;
  std::vector<BYTE> devmode;
  if (!pl::StartPrintDialog(lppsd, PSD_RETURNDEFAULT, printer, devmode)) return FALSE;
  PAGESETUPDLGW& psd = *lppsd;
  std::vector<PageSetupForm> forms = PageSetupDriverPapers(printer.name, devmode);
  // The driver's papers come first; the printer's forms stand in when it names none.
  if (forms.empty()) forms = PageSetupPrinterForms(printer.name);
  if (forms.empty()) {
    pl::SetPrintDialogError(PDERR_PRINTERNOTFOUND);
    return FALSE;
  }
  const PageSetupUnits units{(psd.Flags & PSD_INHUNDREDTHSOFMILLIMETERS) != 0};
  // Exactly one unit flag is left set, so the caller can tell how to read the sizes and margins
  // returned. Inches apply unless hundredths of a millimetre were asked for.
  psd.Flags = (psd.Flags & ~(PSD_INTHOUSANDTHSOFINCHES | PSD_INHUNDREDTHSOFMILLIMETERS)) |
              (units.metric ? PSD_INHUNDREDTHSOFMILLIMETERS : PSD_INTHOUSANDTHSOFINCHES);
  const LONG margin = units.DefaultMargin();
  // The caller's margins are used when PSD_MARGINS marks them as filled in.
  RECT margins = (psd.Flags & PSD_MARGINS) ? psd.rtMargin : RECT{margin, margin, margin, margin};
  DEVMODEW dm = pl::DevModeHead(devmode);
  int formIndex = PageSetupFormIndexOf(forms, dm);
  bool landscape = dm.dmOrientation == DMORIENT_LANDSCAPE;

  if (!(psd.Flags & PSD_RETURNDEFAULT)) {
    QDialog dialog;
    const PageSetupWidgets w = BuildPageSetupDialog(dialog, forms, psd, units, margins);
    w.paper->setCurrentIndex(formIndex);
    (landscape ? w.landscape : w.portrait)->setChecked(true);
    // The references stay good because all three objects outlive the running dialog. The max turns
    // the combo box's -1 for no selection into the first paper.
    const auto limit = [&w, &forms, &units] {
      LimitPageSetupMargins(w, forms[static_cast<size_t>(std::max(0, w.paper->currentIndex()))], units);
    };
    // Run once by hand, after paper and orientation are set and before the signals are connected,
    // so building the dialog does not set it off repeatedly.
    limit();
    QObject::connect(w.paper, &QComboBox::currentIndexChanged, &dialog, limit);
    // One button is enough: the two exclude each other, so choosing either toggles this one.
    QObject::connect(w.landscape, &QRadioButton::toggled, &dialog, limit);
    for (QDoubleSpinBox* box : {w.left, w.right, w.top, w.bottom})
      QObject::connect(box, &QDoubleSpinBox::valueChanged, &dialog, limit);
    pl::ToolkitDialogSetup setup;
    setup.owner = psd.hwndOwner;
    setup.title = u"Page Setup";
    setup.items = {pl::TextItem(
        kPageSetupPaperBox, [&w] { return w.paper->currentText().toStdU16String(); },
        [&w](const std::u16string& name) {
          // The whole name must match, ignoring case; a name not in the list leaves the selection
          // as it was.
          const int index = w.paper->findText(QString::fromStdU16String(name), Qt::MatchFixedString);
          if (index >= 0) w.paper->setCurrentIndex(index);
        })};
    if (pl::RunToolkitDialog(dialog, std::move(setup)) != IDOK) return FALSE;
    formIndex = std::max(0, w.paper->currentIndex());
    landscape = w.landscape->isChecked();
    // RECT takes left, top, right, bottom, which is not the order of the fields in
    // PageSetupWidgets.
    margins = RECT{units.Stored(w.left->value()), units.Stored(w.top->value()), units.Stored(w.right->value()),
                   units.Stored(w.bottom->value())};
  }

  const PageSetupForm& form = forms[static_cast<size_t>(formIndex)];
  dm.dmPaperSize = form.id;
  // Clearing the whole field first supplies the terminating zero, because copy adds none; the
  // limit of 31 keeps the last of its 32 characters free.
  std::fill(std::begin(dm.dmFormName), std::end(dm.dmFormName), u'\0');
  form.name.copy(dm.dmFormName, std::min<size_t>(form.name.size(), 31));
  dm.dmOrientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  // Length and width are unmarked because sizes left from an earlier paper would compete with the
  // new id; a custom paper marks them again below.
  dm.dmFields =
      (dm.dmFields & ~(DM_PAPERLENGTH | DM_PAPERWIDTH)) | DM_PAPERSIZE | DM_ORIENTATION | kPageSetupFormNameField;
  // A driver's own size is given by its sides, in tenths of a millimetre.
  if (form.id == kPageSetupCustomPaper) {
    // Micrometres divided by 100 are tenths of a millimetre: 210000 gives 2100.
    dm.dmPaperWidth = static_cast<short>(form.width / 100);
    dm.dmPaperLength = static_cast<short>(form.height / 100);
    dm.dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
  }
  // The edited head must be back in devmode before the blocks are stored from it.
  pl::SetDevModeHead(devmode, dm);
  pl::StorePrinterBlocks(printer, devmode, psd.hDevNames, psd.hDevMode);
  const LONG width = units.FromMicrometres(form.width), height = units.FromMicrometres(form.height);
  // The size is reported as the page lies: a paper of 8500 by 11000 comes back as 11000 by 8500 in
  // landscape.
  psd.ptPaperSize = landscape ? POINT{height, width} : POINT{width, height};
  psd.rtMargin = margins;
  // Marks the margins as filled in, so passing the same structure again starts from them.
  psd.Flags |= PSD_MARGINS;
  return TRUE;
}
