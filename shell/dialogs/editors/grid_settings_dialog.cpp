/*
 * Edits the grid preferences through a working copy. The constructor reads them from the service
 * slot, and DoDataExchange moves them between settings_, the text members and the controls.
 * Spacing and colour are checked on leaving their edits and again in Collect, where a refused
 * entry is replaced by the last accepted text. Apply and OK both run Collect and then Commit,
 * which hands the copy to the application.
 */
#include "shell/dialogs/editors/grid_settings_dialog.h"

#include <cstdlib>

#include "foundation/desktop/html_color.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/color_font_dialogs.h"
#include "platform/dlg/ddx.h"
#include "platform/gdi/sys_colors.h"
#include "platform/gdi/wingdi.h"
#include "platform/win/system/message_box.h"

namespace {

constexpr UINT kSpacingRefusedText = 10091;
constexpr UINT kColorRefusedText = 11227;
// The order of the list, which differs from the stored numbers; the units are therefore matched by
// name and not by position.
constexpr const char16_t* kUnitNames[] = {u"Inches", u"Centimeters", u"Pixels"};

int UnitsOfText(const CString& text) {
  if (text == u"Inches") return 1;
  if (text == u"Centimeters") return 2;
  return 0;
}

const char16_t* TextOfUnits(int units) {
  return units == 1 ? kUnitNames[0] : units == 2 ? kUnitNames[1] : kUnitNames[2];
}

// The decimal number of the whole text; false for anything else.
bool ParseSpacing(const CString& text, double& value) {
  const std::string digits = pl::ToUtf8(text.View());
  if (digits.empty()) return false;
  char* end = nullptr;
  // end stops at the first character that is not part of the number, so "12px" leaves it on the
  // "p" and is refused.
  value = std::strtod(digits.c_str(), &end);
  return end && *end == '\0';
}

CString SpacingText(double spacing) {
  CString text;
  // %g drops trailing zeros: 12.0 is shown as "12" and 2.5 as "2.5".
  text.Format(u"%g", spacing);
  return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CorvelDialogGridSettings, CorvelHelpedDialog)
ON_COMMAND(kApply, OnApply)
ON_COMMAND(kColorButton, OnPickColor)
ON_CONTROL(EN_KILLFOCUS, kSpacing, OnSpacingLeft)
ON_CONTROL(EN_KILLFOCUS, kColorText, OnColorLeft)
ON_MESSAGE(WM_DRAWITEM, OnDrawItem)
END_MESSAGE_MAP()

CorvelDialogGridSettings::CorvelDialogGridSettings(CWnd* parent) : CorvelHelpedDialog(kTemplate, parent, 131526) {
  // With no slot installed, the defaults of GridDialogValues stay.
  if (auto read = GetEditorDialogServices().readGrids) read(settings_);
  unitsText_ = TextOfUnits(settings_.units);
  spacingText_ = SpacingText(settings_.spacing);
  colorText_ = settings_.colorText;
}

BOOL CorvelDialogGridSettings::OnInitDialog() {
  CorvelHelpedDialog::OnInitDialog();
  // The names have to be in the list before UpdateData can select the current one.
  for (const char16_t* name : kUnitNames) SendDlgItemMessage(kUnits, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  UpdateData(FALSE);
  return TRUE;
}

void CorvelDialogGridSettings::DoDataExchange(CDataExchange* pDX) {
  CorvelHelpedDialog::DoDataExchange(pDX);
  // DDX_Check works on ints, so the two bools pass through locals and are copied back after either
  // direction.
  int visible = settings_.visible, snap = settings_.snap;
  DDX_CBString(pDX, kUnits, unitsText_);
  DDX_Check(pDX, kVisible, visible);
  DDX_Radio(pDX, kDrawType, settings_.drawType);
  DDX_Text(pDX, kSpacing, spacingText_);
  DDX_Check(pDX, kSnap, snap);
  DDX_Text(pDX, kColorText, colorText_);
  settings_.visible = visible != 0;
  settings_.snap = snap != 0;
}

bool CorvelDialogGridSettings::CheckSpacing() {
  CString typed;
  GetDlgItemText(kSpacing, typed);
  double value = 0;
  if (ParseSpacing(typed, value) && value > 0) {
    spacingText_ = typed;
    return true;
  }
  // The old text goes back before the box appears. If the box takes the focus from the edit and
  // the check runs again, it finds the last accepted text and not the refused one.
  SetDlgItemText(kSpacing, spacingText_);
  CString message;
  message.LoadString(kSpacingRefusedText);
  AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
  return false;
}

bool CorvelDialogGridSettings::CheckColor() {
  CString typed;
  GetDlgItemText(kColorText, typed);
  HTMLColor color;
  // Parsing works on a copy, so typed still holds the user's own wording for the edit and the
  // message.
  CString parsed = typed;
  // An empty entry is accepted as it stands.
  if (typed.IsEmpty() || ParseHTMLColor(parsed, color)) {
    colorText_ = typed;
    if (CWnd* button = GetDlgItem(kColorButton)) button->Invalidate();
    return true;
  }
  SetDlgItemText(kColorText, colorText_);
  CString message;
  FormatNumberedString(message, kColorRefusedText, typed);
  AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
  return false;
}

void CorvelDialogGridSettings::OnSpacingLeft() { CheckSpacing(); }
void CorvelDialogGridSettings::OnColorLeft() { CheckColor(); }

void CorvelDialogGridSettings::OnPickColor() {
  HTMLColor current;
  CString text = colorText_;
  ParseHTMLColor(text, current);
  CColorDialog picker(RGB(current.red, current.green, current.blue), CC_FULLOPEN, this);
  if (picker.DoModal() != IDOK) return;
  const COLORREF picked = picker.GetColor();
  HTMLColor color{GetRValue(picked), GetGValue(picked), GetBValue(picked), 0};
  FormatHTMLColor(color, colorText_);
  SetDlgItemText(kColorText, colorText_);
  if (CWnd* button = GetDlgItem(kColorButton)) button->Invalidate();
}

// The colour button shows the colour of the edit.
LRESULT CorvelDialogGridSettings::OnDrawItem(WPARAM id, LPARAM lParam) {
  auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
  if (id != kColorButton || !item) return FALSE;
  HTMLColor color;
  // Takes the last accepted colour, so a half-typed entry does not change the button until it has
  // been checked.
  CString text = colorText_;
  ParseHTMLColor(text, color);
  // A colour that is still unset after parsing is drawn in the ordinary button colour.
  const COLORREF fill = color.unset ? ::GetSysColor(COLOR_BTNFACE) : RGB(color.red, color.green, color.blue);
  const HBRUSH brush = ::CreateSolidBrush(fill);
  ::FillRect(item->hDC, &item->rcItem, brush);
  ::DeleteObject(brush);
  ::FrameRect(item->hDC, &item->rcItem, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
  return TRUE;
}

bool CorvelDialogGridSettings::Collect() {
  // Stops at the first refusal, so one attempt brings up at most one of the two boxes, and
  // settings_ is untouched if either check fails.
  if (!CheckSpacing() || !CheckColor() || !UpdateData(TRUE)) return false;
  settings_.units = UnitsOfText(unitsText_);
  // Cannot fail here, since CheckSpacing has just accepted the same text.
  ParseSpacing(spacingText_, settings_.spacing);
  settings_.colorText = colorText_;
  return true;
}

void CorvelDialogGridSettings::Commit() {
  if (auto assign = GetEditorDialogServices().assignGrids) assign(settings_);
}

void CorvelDialogGridSettings::OnApply() {
  if (Collect()) Commit();
}

void CorvelDialogGridSettings::OnOK() {
  // The dialog ends first; the values then go to the preferences and the frame.
  if (!Collect()) return;
  // Ends only the window's modal run; settings_ belongs to the object and is still there for
  // Commit.
  EndDialog(IDOK);
  Commit();
}
