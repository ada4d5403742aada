/*
 * Shows the properties that a set of table cells has in common and applies the edited ones to all
 * of them. The constructor collects the common values, with kNotMatching where the cells differ,
 * and OnInitDialog turns them into control states. The handlers then mostly set change flags in
 * values_, and OnApply reads the controls into the same structure before handing it to
 * ApplyCellProperties. The title key decides whether the page works on a row, a column, both or
 * single cells, and so which controls show and which sizes may be applied.
 */
#include <utility>

#include "dialogs/fields/number_text.h"
#include "dialogs/tables/table_prop_pages.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/edit/tables/table_cell_attributes.h"
#include "engine/view/view/corvel_view.h"
#include "extensions-ui/forms/style_lists/style_dialog_lists.h"
#include "foundation/desktop/html_color.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/ddx.h"
#include "shell/app/messages/app_message_box.h"

namespace {

constexpr UINT kCellNotANumberText = 4061;
// Label of the extra first row that an alignment list gets when the cells differ. The row is later
// recognized by this text, not by its index.
constexpr char16_t kKeepCurrentKey[] = u"tableczCellPropDialog/keepCurrent";
// Each list's rows: the label key and the attribute value.
constexpr std::pair<const char16_t*, const char16_t*> kVerticalRows[] = {
    {u"tableczCellPropDialog/defaultString", u"default"},
    {u"tableczCellPropDialog/top", u"top"},
    {u"tableczCellPropDialog/middle", u"middle"},
    {u"tableczCellPropDialog/bottom", u"bottom"}};
// Both tables need exactly four rows with the default first: the loops count to 4, an empty
// attribute selects row 0, and the row numbers index kCellAlignPictures.
constexpr std::pair<const char16_t*, const char16_t*> kHorizontalRows[] = {
    {u"tableczCellPropDialog/defaultString", u"default"},
    {u"tableczCellPropDialog/left", u"left"},
    {u"tableczCellPropDialog/center", u"center"},
    {u"tableczCellPropDialog/right", u"right"}};

const std::pair<const char16_t*, const char16_t*>* CellRowsOf(int id) {
  return id == TableCZCellDialog::kVAlign ? kVerticalRows : kHorizontalRows;
}

// Gives kNoColor for an empty, differing, unreadable or unset color. RGB puts red in the lowest
// byte, so red 255, green 128, blue 0 becomes 0x0080FF.
DWORD CellColorOf(const CString& value) {
  CString text = value;
  HTMLColor color;
  if (text.IsEmpty() || text == kNotMatching || !ParseHTMLColor(text, color) || color.unset) return kNoColor;
  return RGB(color.red, color.green, color.blue);
}

// The picture of the cells' alignment by the rows the lists show (-1: a
// value the lists do not name), vertical by horizontal.
constexpr int kKeptAlignPicture = 995;
// The default rows repeat the pictures of top and left. Middle (row 2) with right (row 3) gives
// 991.
constexpr int kCellAlignPictures[4][4] = {
    {986, 986, 987, 988}, {986, 986, 987, 988}, {989, 989, 990, 991}, {992, 992, 993, 994}};
// Stands in for the text of a list without a selected row; it is meant to match no label, so that
// RowOfShown returns -1.
constexpr char16_t kSpecialAlign[] = u"special";

int CellAlignPicture(int verticalRow, int horizontalRow) {
  if (verticalRow < 0 || horizontalRow < 0) return kKeptAlignPicture;
  return kCellAlignPictures[verticalRow][horizontalRow];
}

int CellBoxState(CWnd* page, int id) {
  const UINT state = ::IsDlgButtonChecked(page->m_hWnd, id);
  return state == BST_INDETERMINATE ? kCellBoxMixed : state == BST_CHECKED ? kCellBoxChecked : kCellBoxUnchecked;
}

}  // namespace

BEGIN_MESSAGE_MAP(TableCZCellDialog, CPropertyPage)
ON_CONTROL_RANGE(CBN_SELCHANGE, TableCZCellDialog::kVAlign, TableCZCellDialog::kAlign, OnAlignPicked)
ON_CONTROL_RANGE(CBN_EDITCHANGE, TableCZCellDialog::kVAlign, TableCZCellDialog::kAlign, OnAlignTyped)
ON_COMMAND(TableCZCellDialog::kWrap, OnWrapClicked)
ON_COMMAND(TableCZCellDialog::kHeader, OnHeaderClicked)
ON_CONTROL_RANGE(BN_CLICKED, TableCZCellDialog::kHasWidth, TableCZCellDialog::kNoWidth, OnWidthRadio)
ON_CONTROL_RANGE(BN_CLICKED, TableCZCellDialog::kNoHeight, TableCZCellDialog::kHasHeight, OnHeightRadio)
ON_CONTROL(EN_CHANGE, TableCZCellDialog::kWidth, OnWidthChanged)
ON_CONTROL(EN_KILLFOCUS, TableCZCellDialog::kWidth, OnWidthLeft)
ON_CONTROL(CBN_SELCHANGE, TableCZCellDialog::kWidthUnit, OnWidthChanged)
ON_CONTROL(EN_CHANGE, TableCZCellDialog::kHeight, OnHeightChanged)
ON_COMMAND(TableCZCellDialog::kBackground, OnColorChanged)
END_MESSAGE_MAP()

TableCZCellDialog::TableCZCellDialog(CorvelView* view, std::vector<Run*> cells, const char16_t* titleKey,
                                     bool wholeColumn)
    : CPropertyPage(kTemplate), view_(view), cells_(std::move(cells)), titleKey_(titleKey), wholeColumn_(wholeColumn) {
  // The page keeps bare pointers to the cells, and OnApply uses them again, so they must stay
  // valid as long as the page can apply.
  common_ = CollectCommonCellValues(cells_);
  background_.color = CellColorOf(common_.bgcolor);
}

BOOL TableCZCellDialog::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  InitColorButtonDefaults(&background_);
  for (int id : {kVAlign, kAlign}) {
    const CString& value = id == kVAlign ? common_.valign : common_.align;
    const auto* rows = CellRowsOf(id);
    for (int i = 0; i < 4; ++i)
      SendDlgItemMessage(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LookupLocalizedString(rows[i].first)));
    // The extra row goes in at index 0 and moves the others down by one: middle, row 2 of the
    // table, is then entry 3 of the list. Code that reads the list back therefore compares texts.
    if (value == kNotMatching) {
      SendDlgItemMessage(id, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(LookupLocalizedString(kKeepCurrentKey)));
      SendDlgItemMessage(id, CB_SETCURSEL, 0, 0);
      continue;
    }
    // An empty attribute is the default, row 0. A value the table lacks, such as "baseline",
    // leaves -1: nothing is selected and the value is shown as text.
    int row = value.IsEmpty() ? 0 : -1;
    for (int i = 1; i < 4; ++i)
      if (value.CompareNoCase(rows[i].second) == 0) row = i;
    SendDlgItemMessage(id, CB_SETCURSEL, row, 0);
    if (row < 0) SetDlgItemText(id, value);
  }
  // The order matters: entry 0 is pixels and entry 1 percent, both when the unit is selected below
  // and when OnApply reads it.
  for (const char16_t* key : {u"tableczCellPropDialog/pixels", u"tableczCellPropDialog/percent"})
    SendDlgItemMessage(kWidthUnit, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LookupLocalizedString(key)));

  wrapWasMixed_ = common_.nowrap == kNotMatching;
  // The box means wrapping, the opposite of the attribute: "nowrap" clears it, and an empty
  // attribute checks it.
  CheckDlgButton(kWrap, wrapWasMixed_                                  ? BST_INDETERMINATE
                        : common_.nowrap.CompareNoCase(u"nowrap") == 0 ? BST_UNCHECKED
                                                                       : BST_CHECKED);
  headerWasMixed_ = common_.mixedTags;
  CheckDlgButton(kHeader, common_.mixedTags ? BST_INDETERMINATE : common_.header ? BST_CHECKED : BST_UNCHECKED);

  const bool widthMatches = common_.width != kNotMatching;
  // Only a whole column with one common width gets its number shown; "50%" becomes 50 with the
  // percent unit. acceptedWidth_ is set before the text, because the write raises OnWidthChanged,
  // which compares with it.
  if (widthMatches && wholeColumn_) {
    CString width = common_.width;
    width.Remove(u'%');
    acceptedWidth_ = width;
    SetDlgItemText(kWidth, width);
  }
  SendDlgItemMessage(kWidthUnit, CB_SETCURSEL, common_.width.Find(u'%') >= 0 ? 1 : 0, 0);
  const bool hasWidth = !common_.width.IsEmpty();
  ChooseWidthRadio(hasWidth);
  SetDlgItemText(kHeight, common_.height == kNotMatching ? CString() : common_.height);
  const bool hasHeight = !common_.height.IsEmpty();
  CheckRadioButton(kNoHeight, kHasHeight, hasHeight ? kHasHeight : kNoHeight);
  ShowHeightChoice(hasHeight);
  // Filling the edits above raised their change handlers and set flags in values_. They are
  // dropped here, and SetModified(FALSE) below clears the Apply button, so that only the user's
  // changes count.
  values_ = CellPropertyValues{};
  picture_.Attach(*this, kAlignPicture);
  ShowAlignPicture();
  Lay();
  SetModified(FALSE);
  return TRUE;
}

void TableCZCellDialog::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, kBackground, background_);
}

// A row has no width controls, a column no height controls, and single cells have neither, nor a
// header box. Hidden controls are still filled and read; OnApply marks separately what may be
// used.
void TableCZCellDialog::Lay() {
  const bool rows = titleKey_ == kRowTitleKey;
  const bool columns = titleKey_ == kColumnTitleKey;
  const bool cells = titleKey_ == kCellTitleKey;
  for (int id : {kNoWidth, kHasWidth, kWidth, kWidthUnit})
    GetDlgItem(id)->ShowWindow(rows || cells ? SW_HIDE : SW_SHOW);
  for (int id : {kNoHeight, kHasHeight, kHeight}) GetDlgItem(id)->ShowWindow(columns || cells ? SW_HIDE : SW_SHOW);
  if (cells) GetDlgItem(kHeader)->ShowWindow(SW_HIDE);
  if (columns) SetDlgItemText(kHeader, LookupLocalizedString(u"tableczCellPropDialog/HeaderColumn"));
}

// The two width radios lie far apart among the ids: each is set alone.
void TableCZCellDialog::ChooseWidthRadio(bool hasWidth) {
  CheckDlgButton(kHasWidth, hasWidth ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kNoWidth, hasWidth ? BST_UNCHECKED : BST_CHECKED);
  ShowWidthChoice(hasWidth);
}

void TableCZCellDialog::ShowWidthChoice(bool hasWidth) {
  GetDlgItem(kWidth)->EnableWindow(hasWidth);
  GetDlgItem(kWidthUnit)->EnableWindow(hasWidth);
}

void TableCZCellDialog::ShowHeightChoice(bool hasHeight) { GetDlgItem(kHeight)->EnableWindow(hasHeight); }

void TableCZCellDialog::OnAlignPicked(UINT id) {
  (id == kVAlign ? values_.valignChanged : values_.alignChanged) = true;
  ShowAlignPicture();
  SetModified(TRUE);
}

void TableCZCellDialog::OnAlignTyped(UINT id) {
  (id == kVAlign ? values_.valignChanged : values_.alignChanged) = true;
  SetModified(TRUE);
}

// Draws the alignment the two lists name together. If either list keeps the current value or holds
// a typed one without a selected row, no single picture fits and kKeptAlignPicture is shown.
void TableCZCellDialog::ShowAlignPicture() {
  const auto shown = [this](int id) {
    if (SendDlgItemMessage(id, CB_GETCURSEL, 0, 0) < 0) return CString(kSpecialAlign);
    CString text;
    GetDlgItemText(id, text);
    return text;
  };
  const CString vertical = shown(kVAlign);
  const CString horizontal = shown(kAlign);
  const CString keep = LookupLocalizedString(kKeepCurrentKey);
  picture_.Show(vertical == keep || horizontal == keep
                    ? kKeptAlignPicture
                    : CellAlignPicture(RowOfShown(kVAlign, vertical), RowOfShown(kAlign, horizontal)));
}

// Returns the row in the table, not the list index, which is one higher when the keep-current row
// is present.
int TableCZCellDialog::RowOfShown(int id, const CString& text) const {
  const auto* rows = CellRowsOf(id);
  for (int i = 0; i < 4; ++i)
    if (text == LookupLocalizedString(rows[i].first)) return i;
  return -1;
}

void TableCZCellDialog::OnWrapClicked() {
  // A three-state box passes through the mixed state on each round of clicks. If the cells agreed
  // at the start there is no mixed value to keep, so that state is skipped to unchecked, and the
  // test below must see the corrected state.
  if (CellBoxState(this, kWrap) == kCellBoxMixed && !wrapWasMixed_) CheckDlgButton(kWrap, BST_UNCHECKED);
  if (CellBoxState(this, kWrap) == kCellBoxUnchecked) {
    ChooseWidthRadio(false);
    // CheckDlgButton sends no click notification, so OnWidthRadio does not run and the flag has to
    // be set here.
    values_.widthChanged = true;
  }
  SetModified(TRUE);
}

void TableCZCellDialog::OnHeaderClicked() {
  if (CellBoxState(this, kHeader) == kCellBoxMixed && !headerWasMixed_) CheckDlgButton(kHeader, BST_UNCHECKED);
  SetModified(TRUE);
}

void TableCZCellDialog::OnWidthRadio(UINT id) {
  // The range in the message map also covers the ids between the two radios; clicks on those
  // controls are ignored.
  if (id != kHasWidth && id != kNoWidth) return;
  ShowWidthChoice(id == kHasWidth);
  values_.widthChanged = true;
  // Choosing a width while wrapping is off only brings a warning; the choice stands.
  if (id == kHasWidth && CellBoxState(this, kWrap) == kCellBoxUnchecked)
    AppMessageBox(this, LookupLocalizedString(u"tableczCellPropDialog/wrapTextWarning"), MB_OK | MB_ICONINFORMATION, 0);
  SetModified(TRUE);
}

void TableCZCellDialog::OnHeightRadio(UINT id) {
  if (id != kHasHeight && id != kNoHeight) return;
  ShowHeightChoice(id == kHasHeight);
  values_.heightChanged = true;
  SetModified(TRUE);
}

void TableCZCellDialog::OnWidthChanged() {
  CString typed;
  GetDlgItemText(kWidth, typed);
  // Text that is not a number is reported and replaced by the last accepted one, so "12x" goes
  // back to "12". That write raises EN_CHANGE again and comes through here with the accepted text.
  if (!IsDigitText(typed)) {
    CString message;
    FormatNumberedString(message, kCellNotANumberText, static_cast<const char16_t*>(typed));
    AppMessageBox(this, message, MB_OK | MB_ICONEXCLAMATION, 0);
    SetDlgItemText(kWidth, acceptedWidth_);
    return;
  }
  // The unit list also reports here, with the number unchanged, so equal text alone is no reason
  // to return: the first change of unit must still set widthChanged.
  if (typed == acceptedWidth_ && values_.widthChanged) return;
  acceptedWidth_ = typed;
  values_.widthChanged = true;
  SetModified(TRUE);
}

// Leading zeros go only when the edit loses the focus, so the text is not rewritten while the user
// types. The write raises OnWidthChanged, which brings acceptedWidth_ up to date.
void TableCZCellDialog::OnWidthLeft() {
  const CString trimmed = WithoutLeadingZeros(acceptedWidth_);
  if (trimmed != acceptedWidth_) SetDlgItemText(kWidth, trimmed);
}

// Unlike the width, the height is not checked here and has no unit list; its text goes on as
// typed.
void TableCZCellDialog::OnHeightChanged() {
  values_.heightChanged = true;
  SetModified(TRUE);
}

void TableCZCellDialog::OnColorChanged() {
  values_.colorChanged = true;
  SetModified(TRUE);
}

// Turns the shown label back into an attribute value, so the translated text never reaches the
// document for a listed row. The keep-current label is tested first, and text that matches no
// label is returned as typed.
CString TableCZCellDialog::AlignValueShown(int id) const {
  CString shown;
  GetDlgItemText(id, shown);
  if (shown == LookupLocalizedString(kKeepCurrentKey)) return kKeepCurrentAlign;
  const auto* rows = CellRowsOf(id);
  for (int i = 0; i < 4; ++i)
    if (shown == LookupLocalizedString(rows[i].first)) return rows[i].second;
  return shown;
}

BOOL TableCZCellDialog::OnApply() {
  values_.valign = AlignValueShown(kVAlign);
  values_.align = AlignValueShown(kAlign);
  values_.wrap = CellBoxState(this, kWrap);
  // The header box is hidden for single cells, so the mixed state is passed instead of whatever
  // the box holds.
  values_.header = titleKey_ == kCellTitleKey ? kCellBoxMixed : CellBoxState(this, kHeader);
  // These two permissions follow the controls that Lay shows: width for columns, height for rows,
  // and both when the page serves columns and rows together.
  values_.widthAllowed = titleKey_ == kColumnTitleKey || titleKey_ == kColumnAndRowTitleKey;
  values_.hasWidth = IsDlgButtonChecked(kHasWidth) == BST_CHECKED;
  GetDlgItemText(kWidth, values_.width);
  values_.widthPercent = SendDlgItemMessage(kWidthUnit, CB_GETCURSEL, 0, 0) == 1;
  values_.heightAllowed = titleKey_ == kRowTitleKey || titleKey_ == kColumnAndRowTitleKey;
  values_.hasHeight = IsDlgButtonChecked(kHasHeight) == BST_CHECKED;
  GetDlgItemText(kHeight, values_.height);
  // The button shows no color both for cells without one and for cells that differ, so an empty
  // string alone does not tell a choice from an untouched page; colorChanged carries that.
  if (background_.color & kNoColorFlag) {
    values_.backgroundColor.Empty();
  } else {
    const DWORD c = background_.color;
    FormatHTMLColor(HTMLColor{GetRValue(c), GetGValue(c), GetBValue(c), 0}, values_.backgroundColor);
  }
  // Without a view or document no cell is changed, but the base class still completes the Apply.
  if (CorvelDoc* doc = view_ ? view_->GetCorvelDocument() : nullptr) {
    ApplyCellProperties(*doc, cells_, values_);
    view_->FlushPendingLayout();
  }
  return CPropertyPage::OnApply();
}
