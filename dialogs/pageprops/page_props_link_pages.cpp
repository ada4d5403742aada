/*
 * Moves link and heading settings between the dialog's controls and the record in current_, with
 * original_ telling what the page held when it was read. Both pages bind their controls once, fill
 * their lists in InitPage and let DoDataExchange carry the values either way after the base has
 * moved the shared font fields. Colours travel as text in hidden edits: a button click goes
 * through TakeButtonColor, and an edit losing the focus through CommitColorField. Heading sizes
 * are stored in the saving exchange, so leaving a size box just normalises and checks its text.
 */
#include "dialogs/pageprops/page_props_link_pages.h"

#include "foundation/strings/string_tables.h"
#include "platform/dlg/ddx.h"
#include "shell/app/corvel_app.h"
#include "styles-ui/fields/css_units.h"
#include "styles-ui/fields/css_value_fields.h"
#include "styles-ui/fields/css_value_validation.h"

namespace {

// The index of the chosen entry is stored as underlineStyle itself, so the order here has to
// follow the values of the kUnderline constants. The last entry stands for a mixture the other
// four cannot express.
constexpr const char16_t* kPagePropsUnderlineKeys[5] = {
    u"pagePropertiesDialog/underline style/always",        u"pagePropertiesDialog/underline style/never",
    u"pagePropertiesDialog/underline style/only on hover", u"pagePropertiesDialog/underline style/only when not hover",
    u"pagePropertiesDialog/underline style/original",
};

void LinkPagesBindColorButton(CDataExchange* exchange, int id, CColorButton& button) {
  DDX_Control(exchange, id, button);
  if (CorvelApp* app = GetCorvelApp()) button.SetCustomColors(app->customColors);
}

}  // namespace

// ---- links ----

BEGIN_MESSAGE_MAP(PagePropsLinks, PagePropsFontHandlerBase)
ON_CONTROL_RANGE(BN_CLICKED, PagePropsLinks::kVisitedButton, PagePropsLinks::kVisitedButton, OnStateColorClicked)
ON_CONTROL_RANGE(BN_CLICKED, PagePropsLinks::kHoverButton, PagePropsLinks::kHoverButton, OnStateColorClicked)
ON_CONTROL_RANGE(BN_CLICKED, PagePropsLinks::kActiveButton, PagePropsLinks::kActiveButton, OnStateColorClicked)
ON_CONTROL_RANGE(EN_KILLFOCUS, PagePropsLinks::kVisitedEdit, PagePropsLinks::kVisitedEdit, OnStateColorLeft)
ON_CONTROL_RANGE(EN_KILLFOCUS, PagePropsLinks::kHoverEdit, PagePropsLinks::kHoverEdit, OnStateColorLeft)
ON_CONTROL_RANGE(EN_KILLFOCUS, PagePropsLinks::kActiveEdit, PagePropsLinks::kActiveEdit, OnStateColorLeft)
END_MESSAGE_MAP()

PagePropsLinks::PagePropsLinks(CListSheetDialog* sheet, int mode, PagePropsValues* current, PagePropsValues* original,
                               CorvelDoc* document)
    : PagePropsFontHandlerBase(kTemplate, sheet, mode, current, original, document,
                               LookupLocalizedString(u"pagePropertiesDialog/sameAsDefault"), true) {}

// Built anew on each call, with pointers straight into current_. The order must stay that of
// stateButtons_, since ButtonOf and the binding loop pair the two by index. The a:link colour has
// no row, because it travels as linkFont.color through the base.
std::vector<PagePropsLinks::StatePair> PagePropsLinks::StatePairs() {
  return {{kVisitedButton, kVisitedEdit, &current_->visitedColor, u"visited"},
          {kHoverButton, kHoverEdit, &current_->hoverColor, u"hover"},
          {kActiveButton, kActiveEdit, &current_->activeColor, u"active"}};
}

// Answers null for an id outside the table. Callers dereference the result unchecked, so they pass
// ids taken from StatePairs.
CColorButton* PagePropsLinks::ButtonOf(int id) {
  const std::vector<StatePair> pairs = StatePairs();
  for (size_t i = 0; i < pairs.size(); ++i)
    if (pairs[i].button == id) return &stateButtons_[i];
  return nullptr;
}

void PagePropsLinks::DoDataExchange(CDataExchange* pDX) {
  PagePropsFontHandlerBase::DoDataExchange(pDX);
  // Binding waits for the first exchange and is then skipped, as later exchanges run through here
  // again.
  if (!linksBound_) {
    const std::vector<StatePair> pairs = StatePairs();
    for (size_t i = 0; i < pairs.size(); ++i) LinkPagesBindColorButton(pDX, pairs[i].button, stateButtons_[i]);
    DDX_Control(pDX, kUnderline, underline_);
    linksBound_ = true;
  }
  for (const StatePair& pair : StatePairs()) {
    DDX_Text(pDX, pair.edit, *pair.value);
    // On loading, the text also has to reach the button. The check is lenient here because nobody
    // has typed anything yet.
    if (!pDX->m_bSaveAndValidate) CommitColorField(GetDlgItem(pair.edit), *ButtonOf(pair.button), *pair.value, false);
  }
  if (pDX->m_bSaveAndValidate) {
    // With no entry selected the record keeps its style instead of taking CB_ERR as a value.
    if (underline_.GetCurSel() != CB_ERR) current_->underlineStyle = underline_.GetCurSel();
  } else {
    underline_.SetCurSel(current_->underlineStyle);
  }
}

BOOL PagePropsLinks::InitPage() {
  const BOOL result = PagePropsFontHandlerBase::InitPage();
  for (const StatePair& pair : StatePairs()) GetDlgItem(pair.edit)->ShowWindow(SW_HIDE);
  underline_.ResetContent();
  // "original" is offered just when the page was read with a mixed style: five entries then,
  // otherwise four, so a user cannot pick a mixture that was never there.
  const int entries = original_->underlineStyle == kUnderlineUnchanged ? 5 : 4;
  for (int i = 0; i < entries; ++i) underline_.AddString(LookupLocalizedString(kPagePropsUnderlineKeys[i]));
  // A style beyond the entries on offer selects the first one, "always". The selection is made
  // here because ResetContent has dropped any earlier one.
  underline_.SetCurSel(current_->underlineStyle < entries ? current_->underlineStyle : 0);
  if (DecorationsLocked()) underline_.EnableWindow(FALSE);
  if (ColorsLocked())
    for (const StatePair& pair : StatePairs())
      for (int id : {pair.button, pair.edit}) GetDlgItem(id)->EnableWindow(FALSE);
  return result;
}

void PagePropsLinks::OnStateColorClicked(UINT id) {
  // The map names three single-id ranges because these ids do not run in sequence; the row with
  // the clicked button supplies the edit, the value and the pseudo-class used to look for a linked
  // rule such as a:hover.
  for (const StatePair& pair : StatePairs())
    if (pair.button == static_cast<int>(id))
      TakeButtonColor(GetDlgItem(pair.edit), *ButtonOf(pair.button), *pair.value, {CString(u"a")}, pair.pseudoClass);
}

// Text the user typed is checked strictly, unlike in the loading exchange.
void PagePropsLinks::OnStateColorLeft(UINT id) {
  for (const StatePair& pair : StatePairs())
    if (pair.edit == static_cast<int>(id))
      CommitColorField(GetDlgItem(pair.edit), *ButtonOf(pair.button), *pair.value, true);
}

// ---- headings ----

BEGIN_MESSAGE_MAP(PagePropsHeadings, PagePropsFontHandlerBase)
ON_CONTROL_RANGE(BN_CLICKED, PagePropsHeadings::kFirstColorButton, PagePropsHeadings::kFirstColorButton + 5,
                 OnHeadingColorClicked)
ON_CONTROL_RANGE(EN_KILLFOCUS, PagePropsHeadings::kFirstColorEdit, PagePropsHeadings::kFirstColorEdit + 5,
                 OnHeadingColorLeft)
ON_CONTROL_RANGE(CBN_EDITCHANGE, PagePropsHeadings::kFirstSize, PagePropsHeadings::kFirstSize + 5, OnHeadingSizeChanged)
ON_CONTROL_RANGE(CBN_SELCHANGE, PagePropsHeadings::kFirstSize, PagePropsHeadings::kFirstSize + 5, OnHeadingSizeChanged)
ON_CONTROL_RANGE(CBN_KILLFOCUS, PagePropsHeadings::kFirstSize, PagePropsHeadings::kFirstSize + 5, OnHeadingSizeLeft)
END_MESSAGE_MAP()

PagePropsHeadings::PagePropsHeadings(CListSheetDialog* sheet, int mode, PagePropsValues* current,
                                     PagePropsValues* original, CorvelDoc* document)
    : PagePropsFontHandlerBase(kTemplate, sheet, mode, current, original, document,
                               LookupLocalizedString(u"pagePropertiesDialog/sameAsDefault"), false) {}

void PagePropsHeadings::DoDataExchange(CDataExchange* pDX) {
  PagePropsFontHandlerBase::DoDataExchange(pDX);
  // An exchange that arrives before InitPage has bound the boxes handles the base's fields alone.
  if (!headingsBound_) return;
  // In this unit the user sees percentages while the record holds ems: 1.5em is shown as 150, and
  // a typed 150 becomes 1.5 on saving.
  const bool ems = SizeUnit() == u"ems";
  for (int i = 0; i < 6; ++i) {
    PagePropsHeadingSpec& heading = current_->headings[i];
    DDX_Text(pDX, kFirstColorEdit + i, heading.color);
    if (!pDX->m_bSaveAndValidate) {
      CommitColorField(GetDlgItem(kFirstColorEdit + i), colorButtons_[i], heading.color, false);
      CString shown = heading.size;
      CString percent;
      // A size that is not in em, such as 12px, is shown as it is stored.
      if (ems && EmsToPercent(heading.size, percent)) shown = percent;
      sizes_[i].SetWindowText(shown);
      NormalizeLengthField(&sizes_[i], units_[i]);
      continue;
    }
    CString size;
    sizes_[i].GetWindowText(size);
    const CString& before = original_->headings[i].size;
    // Compares with the size as first read, so an untouched field is neither validated nor
    // rewritten.
    if (size == before) continue;
    CString converted;
    if (ems && PercentToEmsShort(size, converted)) size = converted;
    // The second comparison catches sizes that differ just in how they are shown: the text 150
    // never equals a stored 1.5em, but once converted and given its unit it does.
    if (ComposeSize(size, units_[i]) == before) continue;
    // Checks the converted number, before the unit is added and the record changed.
    DDV_CSSValue(pDX, size, kCSSFieldKeywordOrNumber, &sizes_[i]);
    heading.size = ComposeSize(size, units_[i]);
  }
}

BOOL PagePropsHeadings::InitPage() {
  // Bound and filled before the data comes in, which normalises the sizes
  // with their unit boxes.
  if (!headingsBound_) {
    // Serves to bind the controls; no value is moved through it.
    CDataExchange exchange(this, FALSE);
    for (int i = 0; i < 6; ++i) {
      LinkPagesBindColorButton(&exchange, kFirstColorButton + i, colorButtons_[i]);
      DDX_Control(&exchange, kFirstSize + i, sizes_[i]);
      DDX_Control(&exchange, kFirstSizeUnit + i, units_[i]);
    }
    headingsBound_ = true;
  }
  for (int i = 0; i < 6; ++i) FillSizeBox(sizes_[i], units_[i], current_->headings[i].size);
  const BOOL result = PagePropsFontHandlerBase::InitPage();
  // Comes after the base's InitPage. Colours and sizes are locked separately, as a role may forbid
  // one and allow the other.
  for (int i = 0; i < 6; ++i) {
    GetDlgItem(kFirstColorEdit + i)->ShowWindow(SW_HIDE);
    if (ColorsLocked())
      for (int id : {kFirstColorEdit + i, kFirstColorButton + i}) GetDlgItem(id)->EnableWindow(FALSE);
    if (FontsLocked()) {
      sizes_[i].EnableWindow(FALSE);
      units_[i].EnableWindow(FALSE);
    }
  }
  return result;
}

void PagePropsHeadings::OnHeadingColorClicked(UINT id) {
  // The ids of a group run in heading order, so the distance from the first is the index: 11224 -
  // 11222 is 2, the h3 button.
  const int i = static_cast<int>(id) - kFirstColorButton;
  TakeButtonColor(GetDlgItem(kFirstColorEdit + i), colorButtons_[i], current_->headings[i].color,
                  current_->headings[i].selectors, CString());
}

void PagePropsHeadings::OnHeadingColorLeft(UINT id) {
  const int i = static_cast<int>(id) - kFirstColorEdit;
  CommitColorField(GetDlgItem(kFirstColorEdit + i), colorButtons_[i], current_->headings[i].color, true);
}

void PagePropsHeadings::OnHeadingSizeChanged(UINT id) {
  const int i = static_cast<int>(id) - kFirstSize;
  // Serves both CBN_EDITCHANGE and CBN_SELCHANGE, so typed and picked sizes are treated alike.
  UpdateUnitMenuState(&sizes_[i], units_[i], 1);
}

void PagePropsHeadings::OnHeadingSizeLeft(UINT id) {
  const int i = static_cast<int>(id) - kFirstSize;
  NormalizeLengthField(&sizes_[i], units_[i]);
  CString text;
  sizes_[i].GetWindowText(text);
  // A true answer means the clearing was refused and the box shows the old value again, which then
  // has to be normalised once more with its unit box.
  if (ConfirmClear(&sizes_[i], text, current_->headings[i].size, current_->headings[i].selectors, u"font-size",
                   CString(), nullptr))
    NormalizeLengthField(&sizes_[i], units_[i]);
}
