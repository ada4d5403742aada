/*
 * Runs the font controls shared by property pages: family, bold, italic and, where the page has
 * them, size and colour. InitPage attaches and fills the controls and then disables what the role,
 * the template or a linked style sheet forbids. DoDataExchange moves values between the controls
 * and the font spec supplied by GetFontSpec, while the colour and family handlers also write to
 * that spec directly. Clearing a value goes through ConfirmClear, which refuses when a linked
 * sheet defines the property. The free functions at the top choose the size list for the role and
 * convert between percent and ems.
 */
#include "dialogs/pageprops/page_props_font_page.h"

#include <initializer_list>
#include <memory>

#include "dialogs/pageprops/page_props_rules.h"
#include "engine/css/matching/style_lookup_table.h"
#include "engine/css/sheets/style_folder.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/view/commands/frame/frame_command_ids.h"
#include "foundation/desktop/html_color.h"
#include "foundation/strings/string_tables.h"
#include "images/store/stored_url_object.h"
#include "images/store/url_object_store.h"
#include "platform/base/strings/tchar_funcs.h"
#include "platform/dlg/ddx.h"
#include "platform/win/system/message_box.h"
#include "script/api/roles/role_settings.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/dialogs/fonts/font_list_text.h"
#include "styles-ui/fields/css_units.h"
#include "styles-ui/fields/css_value_fields.h"
#include "styles-ui/fields/css_value_validation.h"

namespace {

const std::vector<CString> kPagePropsFontTagSizes = {u"8", u"10", u"12", u"14", u"18", u"24", u"36"};
const std::vector<CString> kPagePropsPixelSizes = {u"8",  u"9",  u"10", u"11", u"12", u"14", u"16", u"18",
                                                   u"20", u"22", u"24", u"26", u"28", u"36", u"48", u"72"};
// Bare numbers; FillSizeBox adds the percent sign when it lists them.
const std::vector<CString> kPagePropsPercentSizes = {u"66",  u"75",  u"83",  u"92",  u"100", u"112",
                                                     u"133", u"150", u"166", u"183", u"200", u"217",
                                                     u"233", u"300", u"400", u"500", u"600"};

// The background colour of the bold and italic pictures, drawn transparent.
constexpr COLORREF kPagePropsStyleButtonKey = RGB(255, 0, 0);
constexpr int kPagePropsStyleButtonMargin = 2;

// Does nothing until the button has a window. The picture references obtained here are released
// once the button has been given them, and a picture that could not be loaded is passed on as
// null.
void PagePropsSetButtonPictures(CButtonBitmapMasked& button, int normal, int pressed) {
  CorvelURLObjectStore* store = GetURLObjectStore();
  if (!store || !button.m_hWnd) return;
  StoredURLObject* normalPicture = store->GetResourceImage(normal, kPagePropsStyleButtonKey);
  StoredURLObject* pressedPicture = store->GetResourceImage(pressed, kPagePropsStyleButtonKey);
  button.SetImages(normalPicture, pressedPicture, nullptr, nullptr);
  for (StoredURLObject* picture : {normalPicture, pressedPicture})
    if (picture) picture->Release();
  button.SetMargins(kPagePropsStyleButtonMargin, kPagePropsStyleButtonMargin, kPagePropsStyleButtonMargin,
                    kPagePropsStyleButtonMargin);
}

// Gives the frame manager's own list, not a copy, so a caller sees later edits to it. Null when
// there is no application or no frame manager yet.
std::vector<CString>* PagePropsFontMenu() {
  CorvelApp* app = GetCorvelApp();
  CorvelFrameManager* manager = app ? app->GetFrameManager() : nullptr;
  return manager ? &manager->FontMenuItems() : nullptr;
}

// Empty text, signs and decimal points all fail, so "-5" and "1.5" are not digits here.
bool PagePropsIsDigits(const CString& text) {
  if (text.IsEmpty()) return false;
  for (int i = 0; i < text.GetLength(); ++i)
    if (text[i] < u'0' || text[i] > u'9') return false;
  return true;
}

}  // namespace

// The font tag setting wins over the units. Without a role, or with a unit not named here, the
// choice is pixels. Ems share the percent list, and the percent flag makes the box show "83%"
// where 0.83 em is meant. The result points into the static tables above, so it stays valid.
PagePropsSizeChoice ChoosePagePropsSizes(const RoleSettings* role) {
  if (role && role->fontUseFontTag) return {&kPagePropsFontTagSizes, u"font", false};
  const CString units = role ? role->fontUnits : CString(u"pixels");
  if (units == u"points") return {&kPagePropsPixelSizes, u"points", false};
  if (units == u"ems") return {&kPagePropsPercentSizes, u"ems", true};
  if (units == u"%") return {&kPagePropsPercentSizes, u"%", true};
  return {&kPagePropsPixelSizes, u"pixels", false};
}

// Integer arithmetic keeps both decimals: "83" gives 0.83, "5" gives 0.05 and "150" gives 1.50.
// Text with a percent sign is refused, unlike in PercentToEmsShort, and ems is left untouched on
// failure.
bool PercentToEmsTwoDecimals(const CString& text, CString& ems) {
  CString number = text;
  number.Trim();
  if (!PagePropsIsDigits(number)) return false;
  const int value = _wtoi(number);
  ems.Format(u"%d.%02d", value / 100, value % 100);
  return true;
}

// Accepts the number with or without a percent sign and gives the shortest form: "150%" becomes
// 1.5, "105" becomes 1.05 and "100" becomes 1.
bool PercentToEmsShort(const CString& text, CString& ems) {
  CString number = text;
  number.Trim();
  if (number.Right(1) == u"%") number = number.Left(number.GetLength() - 1);
  if (!PagePropsIsDigits(number)) return false;
  const int value = _wtoi(number);
  CString fraction;
  fraction.Format(u"%02d", value % 100);
  // Only zeros at the end go: "50" becomes "5" and "05" stays. "00" becomes empty, which also
  // drops the decimal point below.
  fraction.TrimRight(u'0');
  ems.Format(u"%d", value / 100);
  if (!fraction.IsEmpty()) ems += CString(u".") + fraction;
  return true;
}

// Reverse of the two conversions above, for sizes in em only: "1.5em" gives 150.
bool EmsToPercent(const CString& size, CString& percent) {
  CString text = size;
  text.Trim();
  // Three characters is the least that leaves something in front of the unit.
  if (text.GetLength() < 3 || text.Right(2).CompareNoCase(u"em") != 0) return false;
  const CString number = text.Left(text.GetLength() - 2);
  if (!IsNumericText(number)) return false;
  // Adding 0.5 before the cast rounds to the nearest percent, so a product that lands just under
  // 83 still gives 83.
  percent.Format(u"%d", static_cast<int>(_wtof(number) * 100 + 0.5));
  return true;
}

BEGIN_MESSAGE_MAP(PagePropsFontHandlerBase, PagePropsPage)
ON_CONTROL(CBN_SELENDOK, PagePropsFontHandlerBase::kFamily, OnFamilyChosen)
ON_CONTROL(CBN_KILLFOCUS, PagePropsFontHandlerBase::kFamily, OnFamilyLeft)
ON_CONTROL(BN_CLICKED, PagePropsFontHandlerBase::kColorButton, OnColorClicked)
ON_CONTROL(EN_KILLFOCUS, PagePropsFontHandlerBase::kColorEdit, OnColorLeft)
ON_CONTROL(CBN_EDITCHANGE, PagePropsFontHandlerBase::kSize, OnSizeChanged)
ON_CONTROL(CBN_SELCHANGE, PagePropsFontHandlerBase::kSize, OnSizeChanged)
ON_CONTROL(CBN_KILLFOCUS, PagePropsFontHandlerBase::kSize, OnSizeLeft)
END_MESSAGE_MAP()

PagePropsFontHandlerBase::PagePropsFontHandlerBase(UINT templateId, CListSheetDialog* sheet, int mode,
                                                   PagePropsValues* current, PagePropsValues* original,
                                                   CorvelDoc* document, const CString& defaultLabel,
                                                   bool hasSizeAndColor)
    : PagePropsPage(templateId, sheet, mode, current, original, document),
      defaultLabel_(defaultLabel),
      hasSizeAndColor_(hasSizeAndColor),
      sizeChoice_(ChoosePagePropsSizes(CurrentRoleSettings())) {}

// Feeds the three narrower locks below, so a page locked here has its colours, decorations and
// fonts locked as well. A template instance escapes the second condition when its head has an
// editable region.
bool PagePropsFontHandlerBase::AllLocked() const {
  const RoleSettings* role = CurrentRoleSettings();
  return (role && role->editTextOnlyInNonTemplates) ||
         (document_->IsTemplateInstance() && !PageHeadHasEditableRegion(*document_));
}
// A missing role forbids nothing by itself; the template condition in AllLocked can still lock the
// page.
bool PagePropsFontHandlerBase::ColorsLocked() const {
  const RoleSettings* role = CurrentRoleSettings();
  return (role && !role->styleColorUserCanChange) || AllLocked();
}
bool PagePropsFontHandlerBase::DecorationsLocked() const {
  const RoleSettings* role = CurrentRoleSettings();
  return (role && !role->styleDecorationUserCanChange) || AllLocked();
}
bool PagePropsFontHandlerBase::FontsLocked() const {
  const RoleSettings* role = CurrentRoleSettings();
  return (role && !role->fontUserCanChange) || AllLocked();
}

void PagePropsFontHandlerBase::FillSizeBox(CComboBox& sizeBox, CComboBox& unitBox, const CString& text) {
  sizeBox.ResetContent();
  for (const CString& size : *sizeChoice_.sizes) sizeBox.AddString(sizeChoice_.percent ? size + u"%" : size);
  sizeBox.SetWindowText(text);
  sizeBox.SetEditSel(0, -1);
  unitBox.ResetContent();
  // Rows without a menu name are skipped, and a name that occurs in several rows is added once.
  for (const CSSUnitRow& row : kCSSUnitTable)
    if (*row.menuName && unitBox.FindStringExact(-1, row.menuName) == CB_ERR) unitBox.AddString(row.menuName);
  // The value "font" is not a unit of the menu, so points stand in for it. A unit that is not
  // found selects the first entry.
  const int unit = unitBox.FindStringExact(-1, sizeChoice_.unit == u"font" ? CString(u"points") : sizeChoice_.unit);
  unitBox.SetCurSel(unit == CB_ERR ? 0 : unit);
  // The unit box is hidden but still in use: ComposeSize reads its selection to build the stored
  // length.
  unitBox.ShowWindow(SW_HIDE);
}

CString PagePropsFontHandlerBase::ComposeSize(const CString& text, CComboBox& unitBox) const {
  CString unit;
  const int index = unitBox.GetCurSel();
  if (index != CB_ERR) unitBox.GetLBText(index, unit);
  return ComposeCSSLength(text, unit);
}

// Three states are told apart: a named family shows its name, the default shows its label, and
// mixed families show an empty box. DoDataExchange reads the box back by the same convention.
CString PagePropsFontHandlerBase::ShownFamily() {
  const PagePropsFontSpec& spec = GetFontSpec();
  return spec.family.IsEmpty() && !spec.familyMixed ? defaultLabel_ : spec.family;
}

// Font lists come first and the two special entries last, so an index below the number of lists is
// also an index into the list itself; OnFamilyChosen depends on that. The text in the box is kept
// across the refill, so a caller that doesn't want it back must empty the box beforehand.
void PagePropsFontHandlerBase::FillFamilyBox() {
  CString kept;
  family_.GetWindowText(kept);
  family_.ResetContent();
  if (std::vector<CString>* lists = PagePropsFontMenu())
    for (const CString& list : *lists) family_.AddString(list);
  defaultIndex_ = family_.AddString(defaultLabel_);
  editorIndex_ = family_.AddString(LookupNumberedString(kEditFontListText));
  family_.SetWindowText(kept);
}

// Controls missing from the template stay without a window, which is why the other methods test
// m_hWnd before they use one.
void PagePropsFontHandlerBase::BindControls() {
  if (bound_) return;
  // The attribute-mode template carries none of the font controls.
  CDataExchange exchange(this, FALSE);
  const auto bind = [&](int id, CWnd& control) {
    if (GetDlgItem(id)) DDX_Control(&exchange, id, control);
  };
  bind(kColorEdit, colorEdit_);
  bind(kColorButton, colorButton_);
  bind(kFamily, family_);
  bind(kBold, bold_);
  bind(kItalic, italic_);
  if (hasSizeAndColor_) {
    bind(kSize, size_);
    bind(kSizeUnit, sizeUnit_);
  }
  if (CorvelApp* app = GetCorvelApp()) colorButton_.SetCustomColors(app->customColors);
  bound_ = true;
}

void PagePropsFontHandlerBase::ShowStyleButtonPictures() {
  for (CButtonBitmapMasked* button : {&bold_, &italic_}) {
    if (!button->m_hWnd) continue;
    button->DetectDialogParent(this);
    button->SetToggle(TRUE);
  }
  PagePropsSetButtonPictures(bold_, kBoldImage, kBoldPressedImage);
  PagePropsSetButtonPictures(italic_, kItalicImage, kItalicPressedImage);
}

// The controls must be bound before anything else here. The size and family boxes are filled ahead
// of the base InitPage, and the locks are applied after it.
BOOL PagePropsFontHandlerBase::InitPage() {
  BindControls();
  // The colour edit stays hidden and serves as the text side of the colour button, which is the
  // part the user sees.
  if (colorEdit_.m_hWnd) colorEdit_.ShowWindow(SW_HIDE);
  if (mode_ == kPagePropsCSS && family_.m_hWnd) {
    if (hasSizeAndColor_) FillSizeBox(size_, sizeUnit_, GetFontSpec().size);
    ShowStyleButtonPictures();
    FillFamilyBox();
  }
  const BOOL result = PagePropsPage::InitPage();
  if (mode_ == kPagePropsCSS && family_.m_hWnd) {
    std::shared_ptr<StyleFolder> root;
    try {
      root = document_->GetStyleLookupTable().GetStyleFolder(false);
    } catch (const StyleFolder::Exception&) {
      root.reset();
    }
    const PagePropsFontSpec& spec = GetFontSpec();
    // Turning bold off just empties the page's own value, so boldness that comes from a linked
    // sheet would remain. The button is disabled when bold is on and such a sheet defines it;
    // italic follows the same rule.
    if (root && spec.bold && PagePropsLinkedSheetDefining(*root, spec.selectors, CString(), u"font-weight"))
      bold_.EnableWindow(FALSE);
    if (root && spec.italic && PagePropsLinkedSheetDefining(*root, spec.selectors, CString(), u"font-style"))
      italic_.EnableWindow(FALSE);
  }
  const auto disable = [](std::initializer_list<CWnd*> controls) {
    for (CWnd* control : controls)
      if (control->m_hWnd) control->EnableWindow(FALSE);
  };
  if (DecorationsLocked()) disable({&bold_, &italic_});
  if (ColorsLocked()) disable({&colorEdit_, &colorButton_});
  if (FontsLocked()) disable({&family_, &size_, &sizeUnit_});
  return result;
}

void PagePropsFontHandlerBase::DoDataExchange(CDataExchange* pDX) {
  PagePropsPage::DoDataExchange(pDX);
  // Before the controls are bound, or outside CSS mode, the spec must not be overwritten from
  // controls that hold nothing.
  if (!bound_ || mode_ != kPagePropsCSS || !family_.m_hWnd) return;
  PagePropsFontSpec& spec = GetFontSpec();
  if (!pDX->m_bSaveAndValidate) {
    family_.SetWindowText(ShownFamily());
    bold_.SetCheck(spec.bold ? BST_CHECKED : BST_UNCHECKED);
    italic_.SetCheck(spec.italic ? BST_CHECKED : BST_UNCHECKED);
    if (hasSizeAndColor_) {
      size_.SetWindowText(spec.size);
      NormalizeLengthField(&size_, sizeUnit_);
      colorEdit_.SetWindowText(spec.color);
      CommitColorField(&colorEdit_, colorButton_, spec.color, false);
    }
    return;
  }
  if (hasSizeAndColor_) {
    CString size;
    size_.GetWindowText(size);
    // An untouched size is neither validated nor rebuilt, so the stored text survives as it was
    // read. With ems chosen, a typed "83" first becomes "0.83", is then validated, and is joined
    // with the unit last.
    if (size != spec.size) {
      CString ems;
      if (sizeChoice_.unit == u"ems" && PercentToEmsTwoDecimals(size, ems)) size = ems;
      DDV_CSSValue(pDX, size, kCSSFieldKeywordOrNumber, &size_);
      spec.size = ComposeSize(size, sizeUnit_);
    }
  }
  CString family;
  family_.GetWindowText(family);
  // An empty box is ambiguous, so the mixed flag is taken from the original: families that were
  // mixed and never chosen stay mixed. Picking the default label clears the flag, which WriteCSS
  // then sees as a change.
  if (family.IsEmpty()) {
    spec.family.Empty();
    spec.familyMixed = GetOriginalFontSpec().familyMixed;
  } else if (family == defaultLabel_) {
    spec.family.Empty();
    spec.familyMixed = false;
  } else if (PagePropsFontMenu() && family_.FindStringExact(-1, family) != CB_ERR) {
    // An entry of the font menu is split and joined again to get the form stored in the record.
    // Text that is not in the box is stored as typed.
    spec.family = JoinFontList(SplitFontList(family));
  } else {
    spec.family = family;
  }
  spec.bold = bold_.GetCheck() == BST_CHECKED;
  spec.italic = italic_.GetCheck() == BST_CHECKED;
}

bool PagePropsFontHandlerBase::ConfirmClear(CWnd* control, const CString& newText, const CString& currentValue,
                                            const char16_t* property, const CString& pseudoClass,
                                            const char16_t* messageKey) {
  return ConfirmClear(control, newText, currentValue, GetFontSpec().selectors, property, pseudoClass, messageKey);
}

// Returns true when the clearing was refused; the user has then been told which sheet defines the
// property and the control shows the old value again, so the caller must not store the new one. It
// returns false when nothing is being cleared, when there was no value to clear, or when no linked
// sheet can be found that defines it.
bool PagePropsFontHandlerBase::ConfirmClear(CWnd* control, const CString& newText, const CString& currentValue,
                                            const std::vector<CString>& selectors, const char16_t* property,
                                            const CString& pseudoClass, const char16_t* messageKey) {
  // The default label counts as clearing, just like empty text.
  if ((!newText.IsEmpty() && newText != defaultLabel_) || currentValue.IsEmpty()) return false;
  std::shared_ptr<StyleFolder> root;
  try {
    root = document_->GetStyleLookupTable().GetStyleFolder(false);
  } catch (const StyleFolder::Exception&) {
    return false;
  }
  StyleFolder* sheet = root ? PagePropsLinkedSheetDefining(*root, selectors, pseudoClass, property) : nullptr;
  if (!sheet) return false;
  CString message;
  FormatLocalizedString(message, messageKey ? messageKey : u"page props/external css/clear value",
                        sheet->GetDisplayName());
  AfxMessageBox(message, MB_OK | MB_ICONINFORMATION);
  if (control) {
    if (auto* box = dynamic_cast<CComboBox*>(control)) {
      box->SetCurSel(box->FindStringExact(-1, currentValue));
      // A value typed by hand is not in the list, so selecting it fails and its text is put in
      // directly.
      if (box->GetCurSel() == CB_ERR) box->SetWindowText(currentValue);
    } else {
      control->SetWindowText(currentValue);
    }
  }
  return true;
}

void PagePropsFontHandlerBase::CommitColorField(CWnd* edit, CColorButton& button, CString& value, bool strict) {
  // Starts as the stored value, so the validation has an earlier colour at hand besides the one it
  // may change.
  CString lastGood = value;
  ValidateColorField(edit, &button, value, lastGood, strict);
}

// A button without a colour leaves the text empty, which in CSS mode is a request to clear and may
// be refused. The button already shows no colour by then, so CommitColorField is run on the kept
// value to bring edit and button back in line with it.
void PagePropsFontHandlerBase::TakeButtonColor(CWnd* edit, CColorButton& button, CString& value,
                                               const std::vector<CString>& selectors, const CString& pseudoClass) {
  CString text;
  if (!(button.color & kNoColorFlag)) {
    HTMLColor colour;
    colour.red = GetRValue(button.color);
    colour.green = GetGValue(button.color);
    colour.blue = GetBValue(button.color);
    colour.unset = 0;
    FormatHTMLColor(colour, text);
  }
  if (mode_ == kPagePropsCSS && ConfirmClear(edit, text, value, selectors, u"color", pseudoClass, nullptr)) {
    CommitColorField(edit, button, value, true);
    return;
  }
  value = text;
  edit->SetWindowText(text);
}

// Sorts the choice by index: the default entry, the font list editor, or a font list.
void PagePropsFontHandlerBase::OnFamilyChosen() {
  const int index = family_.GetCurSel();
  if (index == CB_ERR) return;
  // The message box and the editor opened below can take the focus from the box; the flag keeps
  // OnFamilyLeft from checking the half-changed text meanwhile.
  choosing_ = true;
  PagePropsFontSpec& spec = GetFontSpec();
  if (index == defaultIndex_) {
    // Emptied first so that FillFamilyBox has no old text to restore. The spec is not changed
    // here; DoDataExchange clears the family when it reads the label.
    family_.SetWindowText(CString());
    FillFamilyBox();
    family_.SetCurSel(defaultIndex_);
  } else if (index == editorIndex_) {
    family_.SetWindowText(CString());
    // SendMessage returns after the command has been handled, so the refill that follows picks up
    // edited lists. The family shown before is then put back.
    if (CWnd* frame = current_->ownerFrame) frame->SendMessage(WM_COMMAND, kEditFontListsCommand, 0);
    FillFamilyBox();
    family_.SetWindowText(ShownFamily());
  } else {
    CString chosen;
    family_.GetLBText(index, chosen);
    // Relies on the lists standing first in the box; the entry is taken from the font menu itself
    // rather than from the box text.
    if (std::vector<CString>* lists = PagePropsFontMenu(); lists && index < static_cast<int>(lists->size()))
      chosen = (*lists)[index];
    if (!ConfirmClear(&family_, chosen, spec.family, u"font-family", CString(),
                      u"page props/external css/default font"))
      spec.family = chosen;
  }
  choosing_ = false;
}

// Only the refusal matters here: an emptied family is put back if a linked sheet defines one.
// Other text is left in the box for DoDataExchange to store.
void PagePropsFontHandlerBase::OnFamilyLeft() {
  if (choosing_) return;
  CString text;
  family_.GetWindowText(text);
  ConfirmClear(&family_, text, GetFontSpec().family, u"font-family", CString(),
               u"page props/external css/default font");
}

void PagePropsFontHandlerBase::OnColorClicked() {
  TakeButtonColor(&colorEdit_, colorButton_, GetFontSpec().color, GetFontSpec().selectors, CString());
}

void PagePropsFontHandlerBase::OnColorLeft() { CommitColorField(&colorEdit_, colorButton_, GetFontSpec().color, true); }

void PagePropsFontHandlerBase::OnSizeChanged() {
  // Pages without size controls never bind the unit box, hence the test.
  if (sizeUnit_.m_hWnd) UpdateUnitMenuState(&size_, sizeUnit_, 1);
}

void PagePropsFontHandlerBase::OnSizeLeft() {
  if (sizeUnit_.m_hWnd) NormalizeLengthField(&size_, sizeUnit_);
}
