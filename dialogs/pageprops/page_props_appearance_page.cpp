/*
 * Edits the background image, the colours and the margins of a page's BODY, in a CSS mode and an
 * attribute mode that use different dialog templates. ColorPairs and MarginFields list the
 * controls that belong to the mode along with pointers into the current record, and the handlers
 * look up a control's id there to find the value to change. InitPage fills the controls from the
 * record, the notifications write edits back to it, and DoDataExchange binds the controls once and
 * checks the margins on saving. In CSS mode, image and margin edits pass through ConfirmClear
 * first, and a refusal leaves the record as it was.
 */
#include "dialogs/pageprops/page_props_appearance_page.h"

#include "dialogs/images/image_source_menu.h"
#include "foundation/desktop/css_color.h"
#include "foundation/desktop/html_color.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/ddx.h"
#include "platform/win/system/message_box.h"
#include "script/api/roles/role_settings.h"
#include "script/api/workflow/script_workspace.h"
#include "shell/app/corvel_app.h"
#include "styles-ui/fields/css_units.h"
#include "styles-ui/fields/css_value_fields.h"
#include "styles-ui/fields/css_value_validation.h"

namespace {

// Parallel to buttons_: position i here is the control bound to buttons_[i], which both the
// binding and ButtonOf rely on.
constexpr int kAppearanceColorButtons[5] = {PagePropsAppearance::kBackgroundButton, PagePropsAppearance::kTextButton,
                                            PagePropsAppearance::kLinkButton, PagePropsAppearance::kVisitedButton,
                                            PagePropsAppearance::kActiveButton};

// The CSS reading is tried first and the lenient markup reading only when it fails. An unset
// colour is marked by adding kNoColorFlag to the RGB value, and a button that has no window yet is
// not redrawn.
void AppearanceShowColor(CColorButton& button, const CString& text) {
  // The page's style sheet and its BODY's attributes both read "#333" as
  // "#333333"; only an attribute's lenient forms need the markup reading.
  CString parsed = text;
  HTMLColor colour;
  if (!ParseCSSColor(text, colour)) ParseHTMLColor(parsed, colour);
  button.color = RGB(colour.red, colour.green, colour.blue) | (colour.unset ? kNoColorFlag : 0);
  if (button.m_hWnd) button.Invalidate(TRUE);
}

// A plain number such as "10" is turned down here although it may be a good margin; the caller
// then hands it to DDV_CSSValue. "auto" passes in any letter case.
bool AppearanceMarginIsUnitNumber(const CString& text) {
  return text.CompareNoCase(u"auto") == 0 || (IsNumberWithUnitText(text) && !IsNumericText(text));
}

}  // namespace

// The ranges include both ends and depend on neighbouring ids: 10531 to 10533 takes in the link
// button 10532, and 10527 to 10529 the link edit 10528. Leaving a field covers 10534 to 10537, so
// the frame margins 10536 and 10537 are stored too, while typing covers only 10534 and 10535.
// Renumbering a control can drop it from its range without any error.
BEGIN_MESSAGE_MAP(PagePropsAppearance, PagePropsFontHandlerBase)
ON_CONTROL(BN_CLICKED, PagePropsAppearance::kBrowse, OnBrowse)
ON_CONTROL(EN_CHANGE, PagePropsAppearance::kImage, OnImageChanged)
ON_CONTROL_RANGE(BN_CLICKED, PagePropsAppearance::kVisitedButton, PagePropsAppearance::kActiveButton, OnColorButton)
ON_CONTROL_RANGE(BN_CLICKED, PagePropsAppearance::kBackgroundButton, PagePropsAppearance::kBackgroundButton,
                 OnColorButton)
ON_CONTROL_RANGE(BN_CLICKED, PagePropsAppearance::kTextButton, PagePropsAppearance::kTextButton, OnColorButton)
ON_CONTROL_RANGE(EN_KILLFOCUS, PagePropsAppearance::kVisitedEdit, PagePropsAppearance::kActiveEdit, OnColorEditLeft)
ON_CONTROL_RANGE(EN_KILLFOCUS, PagePropsAppearance::kBackgroundEdit, PagePropsAppearance::kBackgroundEdit,
                 OnColorEditLeft)
ON_CONTROL_RANGE(EN_KILLFOCUS, PagePropsAppearance::kTextEdit, PagePropsAppearance::kTextEdit, OnColorEditLeft)
ON_CONTROL_RANGE(EN_CHANGE, PagePropsAppearance::kLeftMargin, PagePropsAppearance::kTopMargin, OnMarginTyped)
ON_CONTROL_RANGE(EN_CHANGE, PagePropsAppearance::kRightMargin, PagePropsAppearance::kBottomMargin, OnMarginTyped)
ON_CONTROL_RANGE(EN_KILLFOCUS, PagePropsAppearance::kLeftMargin, PagePropsAppearance::kMarginHeight, OnMarginLeft)
ON_CONTROL_RANGE(EN_KILLFOCUS, PagePropsAppearance::kRightMargin, PagePropsAppearance::kBottomMargin, OnMarginLeft)
ON_CONTROL_RANGE(CBN_SELCHANGE, PagePropsAppearance::kFirstMarginUnit, PagePropsAppearance::kFirstMarginUnit + 3,
                 OnMarginUnitChosen)
END_MESSAGE_MAP()

PagePropsAppearance::PagePropsAppearance(CListSheetDialog* sheet, int mode, PagePropsValues* current,
                                         PagePropsValues* original, CorvelDoc* document)
    : PagePropsFontHandlerBase(mode == kPagePropsCSS ? kCSSTemplate : kAttributesTemplate, sheet, mode, current,
                               original, document, LookupNumberedString(4036), true) {}

// Built anew on each call, with pointers straight into current_, so writing through a pair changes
// the record. CSS mode has only the background pair; the text and link colours are added in
// attribute mode.
std::vector<PagePropsAppearance::ColorPair> PagePropsAppearance::ColorPairs() {
  std::vector<ColorPair> pairs = {{kBackgroundButton, kBackgroundEdit, &current_->backgroundColor, u""}};
  if (mode_ == kPagePropsAttributes) {
    pairs.push_back({kTextButton, kTextEdit, &current_->textColor, nullptr});
    pairs.push_back({kLinkButton, kLinkEdit, &current_->linkColor, nullptr});
    pairs.push_back({kVisitedButton, kVisitedEdit, &current_->visitedColor, nullptr});
    pairs.push_back({kActiveButton, kActiveEdit, &current_->activeColor, nullptr});
  }
  return pairs;
}

// In attribute mode unit is 0 and property is null. Code that indexes units_ with unit -
// kFirstMarginUnit must rule that case out first, since 0 - 1036 lies far outside the array.
std::vector<PagePropsAppearance::MarginField> PagePropsAppearance::MarginFields() {
  if (mode_ == kPagePropsAttributes)
    return {{kLeftMargin, 0, &current_->leftMargin, nullptr},
            {kTopMargin, 0, &current_->topMargin, nullptr},
            {kMarginWidth, 0, &current_->marginWidth, nullptr},
            {kMarginHeight, 0, &current_->marginHeight, nullptr}};
  return {{kLeftMargin, kFirstMarginUnit, &current_->leftMargin, u"margin-left"},
          {kTopMargin, kFirstMarginUnit + 1, &current_->topMargin, u"margin-top"},
          {kRightMargin, kFirstMarginUnit + 2, &current_->rightMargin, u"margin-right"},
          {kBottomMargin, kFirstMarginUnit + 3, &current_->bottomMargin, u"margin-bottom"}};
}

// Returns null for an unknown id and also for a button that is not bound, as happens when the
// template lacks it; callers skip such a pair.
CColorButton* PagePropsAppearance::ButtonOf(int id) {
  for (int i = 0; i < 5; ++i)
    if (kAppearanceColorButtons[i] == id) return buttons_[i].m_hWnd ? &buttons_[i] : nullptr;
  return nullptr;
}

void PagePropsAppearance::DoDataExchange(CDataExchange* pDX) {
  PagePropsFontHandlerBase::DoDataExchange(pDX);
  // The exchange runs more than once, but a control can be attached to its member only once. Each
  // colour button is looked up first because not every template has all five.
  if (!appearanceBound_) {
    for (int i = 0; i < 5; ++i)
      if (GetDlgItem(kAppearanceColorButtons[i])) {
        DDX_Control(pDX, kAppearanceColorButtons[i], buttons_[i]);
        if (CorvelApp* app = GetCorvelApp()) buttons_[i].SetCustomColors(app->customColors);
      }
    if (mode_ == kPagePropsCSS)
      for (int i = 0; i < 4; ++i) DDX_Control(pDX, kFirstMarginUnit + i, units_[i]);
    appearanceBound_ = true;
  }
  // Nothing is loaded here; InitPage puts the values into the controls.
  if (!pDX->m_bSaveAndValidate) return;
  for (const MarginField& field : MarginFields()) {
    CString text;
    GetDlgItem(field.edit)->GetWindowText(text);
    text.Trim();
    if (mode_ == kPagePropsAttributes) {
      // Only the first character is looked at: "10" and "10%" pass unasked, while "auto" and "-5"
      // bring up the question. Yes keeps the text as typed.
      if (text.IsEmpty() || (text[0] >= u'0' && text[0] <= u'9')) continue;
      CString question;
      FormatNumberedString(question, kMarginQuestionText, text);
      if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES) continue;
      // The field is named before the exchange fails, so that the focus can return to it.
      pDX->PrepareEditCtrl(field.edit);
      pDX->Fail();
      return;
    }
    // Empty text means no margin and is accepted.
    if (text.IsEmpty() || AppearanceMarginIsUnitNumber(text)) continue;
    pDX->PrepareEditCtrl(field.edit);
    DDV_CSSValue(pDX, text, kCSSFieldNumber, GetDlgItem(field.edit));
  }
}

BOOL PagePropsAppearance::InitPage() {
  const BOOL result = PagePropsFontHandlerBase::InitPage();
  // Setting the text raises EN_CHANGE at once; the flag keeps OnImageChanged from treating the
  // page's own fill as typing.
  updatingImage_ = true;
  GetDlgItem(kImage)->SetWindowText(current_->backgroundImage);
  updatingImage_ = false;
  for (const ColorPair& pair : ColorPairs()) {
    if (CColorButton* button = ButtonOf(pair.button)) AppearanceShowColor(*button, *pair.value);
    GetDlgItem(pair.edit)->SetWindowText(*pair.value);
    if (CWnd* edit = GetDlgItem(pair.edit)) edit->ShowWindow(SW_HIDE);
  }
  for (const MarginField& field : MarginFields()) {
    GetDlgItem(field.edit)->SetWindowText(*field.value);
    if (!field.unit) continue;
    CStylePageCombo& unit = units_[field.unit - kFirstMarginUnit];
    unit.ResetContent();
    // The unit table can hold entries with no menu name or with a repeated one; the first are left
    // out and the others are added once.
    for (const CSSUnitRow& row : kCSSUnitTable)
      if (*row.menuName && unit.FindStringExact(-1, row.menuName) == CB_ERR) unit.AddString(row.menuName);
    // The page's preferred unit is selected, or the first entry when the menu lacks it. This comes
    // before the field is normalised, because that step is given the menu as well.
    const int preferred = unit.FindStringExact(-1, SizeUnit());
    unit.SetCurSel(preferred == CB_ERR ? 0 : preferred);
    NormalizeLengthField(GetDlgItem(field.edit), unit);
    unit.ShowWindow(SW_HIDE);
  }
  // No role settings means no restriction from a role. A role that may not change style colours
  // loses the image and the colours but keeps the margins; those are disabled only when everything
  // is locked.
  const RoleSettings* role = CurrentRoleSettings();
  const bool everything = AllLocked();
  if ((role && !role->styleColorUserCanChange) || everything) {
    for (int id : {kImage, kBrowse}) GetDlgItem(id)->EnableWindow(FALSE);
    for (const ColorPair& pair : ColorPairs())
      for (int id : {pair.button, pair.edit})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(FALSE);
  }
  if (everything)
    for (const MarginField& field : MarginFields()) {
      GetDlgItem(field.edit)->EnableWindow(FALSE);
      if (field.unit) units_[field.unit - kFirstMarginUnit].EnableWindow(FALSE);
    }
  return result;
}

void PagePropsAppearance::OnBrowse() {
  const UINT chosen = ChooseImageSource(this, GetDlgItem(kBrowse), kOnComputer, kOnWebsite);
  CString address;
  if (chosen == kOnComputer) {
    if (!BrowseImageOnComputer(this, document_, address)) return;
  } else if (chosen == kOnWebsite) {
    auto browse = GetWorkflowNeighbours().browseRemoteImage;
    if (!browse || !browse(current_->backgroundImage, address)) return;
  } else {
    return;
  }
  // The address is not stored here: changing the box raises EN_CHANGE, and OnImageChanged writes
  // the record after its own check. Each cancelled choice above returns before this, leaving the
  // box untouched.
  GetDlgItem(kImage)->SetWindowText(address);
}

void PagePropsAppearance::OnImageChanged() {
  if (updatingImage_) return;
  CString text;
  GetDlgItem(kImage)->GetWindowText(text);
  // Set while ConfirmClear holds the box, so that a change made to the text during the question
  // does not enter this handler again.
  updatingImage_ = true;
  // In attribute mode the test stops at the mode, so nothing is asked and the text is stored
  // directly.
  const bool refused =
      mode_ == kPagePropsCSS && ConfirmClear(GetDlgItem(kImage), text, current_->backgroundImage, {CString(u"body")},
                                             u"background-image", CString(), nullptr);
  updatingImage_ = false;
  if (!refused) current_->backgroundImage = text;
}

void PagePropsAppearance::OnColorButton(UINT id) {
  for (const ColorPair& pair : ColorPairs()) {
    CColorButton* button = ButtonOf(pair.button);
    if (pair.button != static_cast<int>(id) || !button) continue;
    // The pointer is tested, not the text: the background's empty string counts as present and
    // passes "body" as the selector, while null passes no selectors.
    if (pair.pseudoClass)
      TakeButtonColor(GetDlgItem(pair.edit), *button, *pair.value, {CString(u"body")}, CString());
    else
      TakeButtonColor(GetDlgItem(pair.edit), *button, *pair.value, {}, CString());
  }
}

void PagePropsAppearance::OnColorEditLeft(UINT id) {
  for (const ColorPair& pair : ColorPairs())
    if (pair.edit == static_cast<int>(id))
      if (CColorButton* button = ButtonOf(pair.button))
        CommitColorField(GetDlgItem(pair.edit), *button, *pair.value, true);
}

void PagePropsAppearance::OnMarginTyped(UINT id) {
  // Attribute mode has no unit menus, and its unit of 0 would index outside units_.
  if (mode_ != kPagePropsCSS) return;
  for (const MarginField& field : MarginFields())
    if (field.edit == static_cast<int>(id))
      UpdateUnitMenuState(GetDlgItem(field.edit), units_[field.unit - kFirstMarginUnit], 1);
}

void PagePropsAppearance::CommitMargin(const MarginField& field) {
  CWnd* edit = GetDlgItem(field.edit);
  CStylePageCombo& unit = units_[field.unit - kFirstMarginUnit];
  NormalizeLengthField(edit, unit);
  CString text;
  edit->GetWindowText(text);
  // True means the clearing was refused. The value stays as it was, and the field is normalised
  // again because its text may have changed during the question.
  if (ConfirmClear(edit, text, *field.value, {CString(u"body")}, field.property, CString(), nullptr)) {
    NormalizeLengthField(edit, unit);
    return;
  }
  // With no unit selected the name stays empty, and the length is composed from the text alone.
  CString unitName;
  if (unit.GetCurSel() != CB_ERR) unit.GetLBText(unit.GetCurSel(), unitName);
  *field.value = ComposeCSSLength(text, unitName);
}

void PagePropsAppearance::OnMarginLeft(UINT id) {
  for (const MarginField& field : MarginFields()) {
    if (field.edit != static_cast<int>(id)) continue;
    if (mode_ == kPagePropsCSS) {
      CommitMargin(field);
    } else {
      // Attribute mode stores the text exactly as typed; the question about odd values waits until
      // the page is saved.
      GetDlgItem(field.edit)->GetWindowText(*field.value);
    }
  }
}

// Choosing another unit commits the margin again even if its number is unchanged. Fields without a
// menu have unit 0 and can't match, as the ids handled here start at 1036.
void PagePropsAppearance::OnMarginUnitChosen(UINT id) {
  for (const MarginField& field : MarginFields())
    if (field.unit == static_cast<int>(id)) CommitMargin(field);
}
