/*
 * Edits one table's attributes in a property page. The constructor reads them from the run into
 * values_, DoDataExchange moves values_ to and from the controls, and OnApply hands the result to
 * ApplyTableProperties. In between, typing in the number fields is checked against shown_, the
 * last accepted texts, which must be filled before a refusal can restore anything. The colours
 * bypass values_ until Apply: they live in the two colour buttons.
 */
#include "dialogs/fields/number_text.h"
#include "dialogs/tables/table_prop_pages.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"
#include "engine/view/view/corvel_view.h"
#include "extensions-ui/forms/style_lists/style_dialog_lists.h"
#include "foundation/desktop/html_color.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/ddx.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/messages/app_message_box.h"

namespace {

constexpr UINT kTableNotANumberText = 4061;
constexpr const char16_t* kTableAlignKeys[] = {u"tablePropDialog/browserDefault", u"tablePropDialog/left",
                                               u"tablePropDialog/center", u"tablePropDialog/right"};
constexpr const char16_t* kTableAlignValues[] = {u"", u"left", u"center", u"right"};
// The picture of each row of the alignment list; no row shows the first.
constexpr int kTableAlignPictures[] = {1088, 1089, 998, 1090};
// The position here is the slot in shown_, so this order must match the one OnInitDialog fills:
// width 0, padding 1, spacing 2, border 3.
constexpr int kTableNumberFields[] = {TableCZPropDialog::kWidth, TableCZPropDialog::kPadding,
                                      TableCZPropDialog::kSpacing, TableCZPropDialog::kBorder};

CString TableAttribute(const Run* table, int attr) {
  CString value;
  table->GetAttributeInto(attr, u"", value, false);
  return value;
}

// An absent, mixed, unparsable or unset colour comes back as kNoColor, which TableColorText turns
// into an empty string on Apply.
DWORD TableColorOf(const Run* table, int attr) {
  CString text = TableAttribute(table, attr);
  HTMLColor color;
  if (text.IsEmpty() || text == u"NOT MATCHING" || !ParseHTMLColor(text, color) || color.unset) return kNoColor;
  return RGB(color.red, color.green, color.blue);
}

CString TableColorText(DWORD color) {
  if (color & kNoColorFlag) return CString();
  CString text;
  FormatHTMLColor(HTMLColor{GetRValue(color), GetGValue(color), GetBValue(color), 0}, text);
  return text;
}

// The message map's id range also takes in kWidthUnit, which lies between kWidth and kPadding. It
// is no number field, so it gets -1 and the handlers ignore it.
int TableNumberSlot(UINT id) {
  for (int i = 0; i < 4; ++i)
    if (kTableNumberFields[i] == static_cast<int>(id)) return i;
  return -1;
}

}  // namespace

BEGIN_MESSAGE_MAP(TableCZPropDialog, CPropertyPage)
ON_CONTROL_RANGE(EN_CHANGE, TableCZPropDialog::kWidth, TableCZPropDialog::kBorder, OnNumberChanged)
ON_CONTROL_RANGE(EN_KILLFOCUS, TableCZPropDialog::kWidth, TableCZPropDialog::kBorder, OnNumberLeft)
ON_CONTROL(CBN_SELCHANGE, TableCZPropDialog::kAlign, OnAlignChanged)
ON_CONTROL(CBN_SELCHANGE, TableCZPropDialog::kWidthUnit, OnChanged)
ON_COMMAND(TableCZPropDialog::kBackground, OnChanged)
ON_COMMAND(TableCZPropDialog::kBorderColor, OnChanged)
END_MESSAGE_MAP()

TableCZPropDialog::TableCZPropDialog(CorvelView* view, Run* table)
    : CPropertyPage(kTemplate), view_(view), table_(table) {
  CString align = TableAttribute(table, ATTR_ALIGN);
  // An absent ALIGN picks row 0, and a value the list lacks, such as "justify", leaves -1, no row.
  // The loop starts at 1 because row 0 stands for the empty value; "CENTER" gives 2, as case is
  // ignored.
  values_.alignIndex = align.IsEmpty() ? 0 : -1;
  for (int i = 1; i < 4; ++i)
    if (align.CompareNoCase(kTableAlignValues[i]) == 0) values_.alignIndex = i;
  values_.width = TableAttribute(table, ATTR_WIDTH);
  // The unit must be read before the sign is removed: "50%" becomes unit 1 and width "50", while
  // "200" stays unit 0.
  widthUnit_ = values_.width.Find(u'%') >= 0 ? 1 : 0;
  values_.width.Remove(u'%');
  values_.padding = TableAttribute(table, ATTR_CELLPADDING);
  values_.spacing = TableAttribute(table, ATTR_CELLSPACING);
  // A BORDER written without a value reads as its own name.
  values_.border = TableAttribute(table, ATTR_BORDER);
  // The null default tells a missing BORDER from an empty one, so only a BORDER that is present
  // without a value becomes "1".
  const char16_t* border = table->GetAttribute(ATTR_BORDER, nullptr, false);
  if ((border && !*border) || values_.border.CompareNoCase(u"border") == 0) values_.border = u"1";
  background_.color = TableColorOf(table, ATTR_BGCOLOR);
  borderColor_.color = TableColorOf(table, ATTR_BORDERCOLOR);
}

BOOL TableCZPropDialog::OnInitDialog() {
  // The lists are filled before the base call because that call runs the data exchange, and
  // DDX_CBIndex can select only rows that exist. The row order must match kTableAlignValues and
  // the unit numbers 0 and 1.
  for (const char16_t* key : kTableAlignKeys)
    SendDlgItemMessage(kAlign, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LookupLocalizedString(key)));
  for (const char16_t* key : {u"tablePropDialog/pixels", u"tablePropDialog/percent"})
    SendDlgItemMessage(kWidthUnit, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LookupLocalizedString(key)));
  CPropertyPage::OnInitDialog();
  InitColorButtonDefaults(&background_);
  InitColorButtonDefaults(&borderColor_);
  shown_[0] = values_.width;
  shown_[1] = values_.padding;
  shown_[2] = values_.spacing;
  shown_[3] = values_.border;
  picture_.Attach(*this, kAlignPicture);
  ShowAlignPicture();
  return TRUE;
}

void TableCZPropDialog::ShowAlignPicture() {
  // With no row selected CB_GETCURSEL gives -1, which would index before the array; the first
  // picture is used instead.
  const int row = static_cast<int>(SendDlgItemMessage(kAlign, CB_GETCURSEL, 0, 0));
  picture_.Show(kTableAlignPictures[row >= 0 && row < 4 ? row : 0]);
}

void TableCZPropDialog::OnAlignChanged() {
  ShowAlignPicture();
  SetModified(TRUE);
}

void TableCZPropDialog::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, kBackground, background_);
  DDX_Control(pDX, kBorderColor, borderColor_);
  DDX_CBIndex(pDX, kAlign, values_.alignIndex);
  DDX_Text(pDX, kWidth, values_.width);
  DDX_CBIndex(pDX, kWidthUnit, widthUnit_);
  DDX_Text(pDX, kPadding, values_.padding);
  DDX_Text(pDX, kSpacing, values_.spacing);
  DDX_Text(pDX, kBorder, values_.border);
}

void TableCZPropDialog::OnChanged() { SetModified(TRUE); }

void TableCZPropDialog::OnNumberChanged(UINT id) {
  const int slot = TableNumberSlot(id);
  if (slot < 0) return;
  CString typed;
  GetDlgItemText(id, typed);
  // Restoring the text below raises EN_CHANGE again, and this comparison ends that second call.
  // With "1" accepted and "12a" typed, the message appears once and "1" returns.
  if (typed == shown_[slot]) return;
  if (IsDigitText(typed)) {
    shown_[slot] = typed;
    SetModified(TRUE);
    return;
  }
  CString message;
  FormatNumberedString(message, kTableNotANumberText, static_cast<const char16_t*>(typed));
  AppMessageBox(this, message, MB_OK | MB_ICONEXCLAMATION, 0);
  SetDlgItemText(id, shown_[slot]);
}

void TableCZPropDialog::OnNumberLeft(UINT id) {
  const int slot = TableNumberSlot(id);
  if (slot < 0) return;
  // Zeros are trimmed only on leaving the field, so typing is not disturbed. "007" becomes "7",
  // and setting it raises EN_CHANGE, through which OnNumberChanged records the new text.
  const CString trimmed = WithoutLeadingZeros(shown_[slot]);
  if (trimmed != shown_[slot]) SetDlgItemText(id, trimmed);
}

BOOL TableCZPropDialog::OnApply() {
  // A failed exchange returns FALSE before anything is written to the table.
  if (!UpdateData(TRUE)) return FALSE;
  // Puts back as a flag the percent sign the constructor took off the width.
  values_.widthPercent = widthUnit_ == 1;
  values_.backgroundColor = TableColorText(background_.color);
  values_.borderColor = TableColorText(borderColor_.color);
  if (CorvelDoc* doc = view_ ? view_->GetCorvelDocument() : nullptr) {
    ApplyTableProperties(*doc, table_, values_);
    if (CorvelApp* app = GetCorvelApp(); app && app->GetFrameManager()) app->GetFrameManager()->RefreshAllViews(FALSE);
    view_->FlushPendingLayout();
  }
  return CPropertyPage::OnApply();
}
