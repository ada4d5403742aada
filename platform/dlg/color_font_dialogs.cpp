/*
 * Shows Qt's colour and font dialogs modally and translates between them and the Win32-style
 * records m_cc and m_cf. Each DoModal fills a local toolkit dialog from its record, describes the
 * addressable boxes as pairs of read and write functions on that dialog, and hands both to
 * RunToolkitDialog. The record is written back after IDOK alone, so any other result leaves the
 * caller's values as they were. Custom colours take a second path, through an array shared by the
 * whole program.
 */
#include "platform/dlg/color_font_dialogs.h"

#include <QColorDialog>
#include <QFontDialog>
#include <string>

#include "platform/dlg/toolkit_dialog.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/system/system_info.h"

IMPLEMENT_DYNAMIC(CColorDialog, CDialog)
IMPLEMENT_DYNAMIC(CFontDialog, CDialog)

namespace {

// Decimal digits are ASCII, so widening them one by one gives valid UTF-16.
std::u16string Digits(int value) {
  const std::string text = std::to_string(value);
  return std::u16string(text.begin(), text.end());
}

// Accepts nothing but the digits 0 to 9: "12" gives 12, while an empty text, "-5" or "12a" gives
// the fallback.
int Number(const std::u16string& text, int fallback) {
  int value = 0;
  bool any = false;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return fallback;
    value = value * 10 + (c - u'0');
    any = true;
  }
  return any ? value : fallback;
}

QColor ToColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF FromColor(const QColor& c) {
  return RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue()));
}

// A colour box: one component of the dialog's current colour.
pl::ToolkitDialogItem ComponentItem(int id, QColorDialog& dialog, int component) {
  // Both functions hold the dialog by reference and read it afresh on use, so they follow changes
  // made elsewhere in the dialog. The item must not be used after the dialog is gone.
  return pl::TextItem(
      id,
      [&dialog, component] {
        const QColor c = dialog.currentColor();
        return Digits(component == 0 ? c.red() : component == 1 ? c.green() : c.blue());
      },
      [&dialog, component](const std::u16string& text) {
        QColor c = dialog.currentColor();
        // A text of "300" is capped at 255, and an empty or non-numeric one counts as 0. The other
        // two components keep their current values.
        const int value = std::min(255, Number(text, 0));
        if (component == 0) c.setRed(value);
        if (component == 1) c.setGreen(value);
        if (component == 2) c.setBlue(value);
        dialog.setCurrentColor(c);
      });
}

}  // namespace

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd) {
  m_pParentWnd = pParentWnd;
  m_cc.lStructSize = sizeof(m_cc);
  m_cc.rgbResult = clrInit;
  // Black is 0, so it does not set CC_RGBINIT; DoModal opens on black without the flag, which
  // comes to the same colour.
  m_cc.Flags = dwFlags | (clrInit ? CC_RGBINIT : 0);
  m_cc.lpCustColors = GetSavedCustomColors();
}

// The array is static, so the pointer stays valid for the life of the program and each colour
// dialog starts with the same array. It begins all white and changes when a dialog using it ends
// with IDOK.
COLORREF* CColorDialog::GetSavedCustomColors() {
  static COLORREF colors[16] = {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};
  return colors;
}

SIZE CColorDialog::GetDialogSize() {
  // Qt needs its application object before the first widget is built, and this static function may
  // be called before any dialog exists. The dialog is measured without being shown, with the same
  // non-native option as in DoModal so that the sizes agree.
  gdi::EnsureGuiApplication();
  QColorDialog dialog;
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  const QSize size = dialog.sizeHint();
  return SIZE{size.width(), size.height()};
}

INT_PTR CColorDialog::DoModal() {
  QColorDialog dialog;
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  if (m_cc.lpCustColors) {
    // Qt keeps its custom colours per application and not per dialog, so they are loaded anew from
    // this record before each run. The array must have 16 entries.
    for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, ToColor(m_cc.lpCustColors[i]));
  }
  dialog.setCurrentColor(ToColor((m_cc.Flags & CC_RGBINIT) ? m_cc.rgbResult : RGB(0, 0, 0)));
  pl::ToolkitDialogSetup setup;
  setup.owner = AfxDialogOwner(m_pParentWnd);
  setup.title = u"Color";
  setup.topLeft = topLeft_;
  setup.items = {ComponentItem(kColorRedBox, dialog, 0), ComponentItem(kColorGreenBox, dialog, 1),
                 ComponentItem(kColorBlueBox, dialog, 2)};
  const INT_PTR result = pl::RunToolkitDialog(dialog, std::move(setup));
  if (result == IDOK) {
    m_cc.rgbResult = FromColor(dialog.currentColor());
    if (m_cc.lpCustColors) {
      for (int i = 0; i < 16; ++i) m_cc.lpCustColors[i] = FromColor(QColorDialog::customColor(i));
    }
  }
  return result;
}

// The initial font is copied into m_lf, so the caller's structure need not outlive the
// constructor. m_cf.lpLogFont points to that copy unless the caller redirects it before DoModal.
CFontDialog::CFontDialog(const LOGFONTW* lplfInitial, DWORD dwFlags, HDC hdcPrinter, CWnd* pParentWnd) {
  m_pParentWnd = pParentWnd;
  m_cf.lStructSize = sizeof(m_cf);
  m_cf.Flags = dwFlags | (lplfInitial ? CF_INITTOLOGFONTSTRUCT : 0);
  m_cf.hDC = hdcPrinter;
  m_cf.lpLogFont = &m_lf;
  if (lplfInitial) m_lf = *lplfInitial;
}

INT_PTR CFontDialog::DoModal() {
  QFont initial;
  if ((m_cf.Flags & CF_INITTOLOGFONTSTRUCT) && m_cf.lpLogFont) {
    const LOGFONTW& lf = *m_cf.lpLogFont;
    initial.setFamily(QString::fromUtf16(lf.lfFaceName));
    // The sign tells character height from cell height; here just the size counts. At 96 pixels
    // per inch, 16 pixels give 16 * 72 / 96 = 12 points. A height of 0 asks for a default, so Qt's
    // own size is kept.
    const int height = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
    if (height > 0) initial.setPointSize(std::max(1, MulDiv(height, 72, 96)));
    if (lf.lfWeight > 0) initial.setWeight(static_cast<QFont::Weight>(lf.lfWeight));  // both on the 100-900 scale
    initial.setItalic(lf.lfItalic != 0);
    initial.setUnderline(lf.lfUnderline != 0);
    initial.setStrikeOut(lf.lfStrikeOut != 0);
  }
  QFontDialog dialog(initial);
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  pl::ToolkitDialogSetup setup;
  setup.owner = AfxDialogOwner(m_pParentWnd);
  setup.title = u"Font";
  setup.items = {
      pl::TextItem(
          kFontFaceBox, [&dialog] { return dialog.currentFont().family().toStdU16String(); },
          [&dialog](const std::u16string& face) {
            QFont font = dialog.currentFont();
            font.setFamily(QString::fromStdU16String(face));
            dialog.setCurrentFont(font);
          }),
      pl::TextItem(
          kFontSizeBox, [&dialog] { return Digits(dialog.currentFont().pointSize()); },
          [&dialog](const std::u16string& size) {
            QFont font = dialog.currentFont();
            // Qt rejects point sizes of 0 or less, so "0" becomes 1. Text that is not a number
            // keeps the present size.
            font.setPointSize(std::max(1, Number(size, font.pointSize())));
            dialog.setCurrentFont(font);
          }),
  };
  const INT_PTR result = pl::RunToolkitDialog(dialog, std::move(setup));
  if (result != IDOK) return result;
  const QFont font = dialog.currentFont();
  // Starting from the existing record preserves fields that the dialog does not offer, such as the
  // character set.
  LOGFONTW lf = m_cf.lpLogFont ? *m_cf.lpLogFont : LOGFONTW{};
  const std::u16string face = font.family().toStdU16String();
  // Clearing the whole array and copying at most 31 of its 32 characters leaves a terminating zero
  // even after a long face name.
  std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), u'\0');
  std::copy_n(face.begin(), std::min<size_t>(face.size(), LF_FACESIZE - 1), lf.lfFaceName);
  // The reverse of the conversion above: 12 points give -16, negative because it means character
  // height. The width of 0 lets the system choose one that suits the height.
  lf.lfHeight = -MulDiv(font.pointSize(), 96, 72);
  lf.lfWidth = 0;
  lf.lfWeight = font.weight();
  lf.lfItalic = font.italic() ? 1 : 0;
  lf.lfUnderline = font.underline() ? 1 : 0;
  lf.lfStrikeOut = font.strikeOut() ? 1 : 0;
  m_lf = lf;
  // The getters read m_lf, so it is updated in either case; a structure the caller supplied
  // through m_cf receives the same result.
  if (m_cf.lpLogFont && m_cf.lpLogFont != &m_lf) *m_cf.lpLogFont = lf;
  m_cf.iPointSize = font.pointSize() * 10;
  return result;
}
