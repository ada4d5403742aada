// The type, background, block, list and extensions pages.
#include <vector>

#include "engine/css/rules/style_set.h"
#include "engine/css/rules/style_value.h"
#include "engine/css/sheets/style_document.h"
#include "engine/css/sheets/style_folder.h"
#include "engine/model/history/style_tables.h"
#include "engine/view/commands/frame/frame_command_ids.h"
#include "foundation/desktop/html_color.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/strings/string_tables.h"
#include "foundation/strings/text_utils.h"
#include "foundation/urls/url_escape.h"
#include "platform/afx/win_app.h"
#include "platform/dlg/afx_controls.h"
#include "platform/dlg/ddx.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/controls/buttons/color_button.h"
#include "shell/controls/choosers/browse_for_file_url.h"
#include "shell/controls/services/window_text_safe.h"
#include "styles-ui/fields/css_units.h"
#include "styles-ui/fields/css_value_validation.h"
#include "styles-ui/sheet/style_prop_pages.h"

namespace {

// Names the string that FillFamilies adds after the font menu items. Picking that entry opens the
// font list editor instead of choosing a family.
constexpr int kStyleTextPageEditFontListText = 4033;
// The order is a contract: index i here matches decorations_[i], the check box ids in
// StylePropPageType::DoDataExchange and the keyword ids in its LoadFromStyleSet. Reorder one and
// the others must follow, or a box would save the wrong word.
constexpr const char16_t* kStyleTextPageDecorations[5] = {u"underline", u"overline", u"line-through", u"blink",
                                                          u"none"};

// Builds the image part of a shorthand value. Empty text and "none" go back unchanged, because
// "none" is a keyword and must not be wrapped; other text is escaped as UTF-8 (code page 65001)
// and wrapped, so "bg.gif" becomes "url(bg.gif)".
CString StyleTextPageURLPart(const CString& image) {
  if (image.IsEmpty() || image == u"none") return image;
  CString escaped;
  EscapeURL(image, escaped, false, 65001);
  return u"url(" + escaped + u")";
}

// Browses for an image for the field; true when one was chosen.
bool StyleTextPageBrowse(CWnd& page, StyleFolder& folder, CString& value) {
  // Both URLs stay empty when the folder has no page document, or when the document has no path or
  // no site root; the browse call then runs without that context.
  CString documentURL;
  CString siteRootURL;
  if (IStyleDocument* document = folder.GetPageDocument()) {
    const CString path = document->GetDocumentPath();
    if (!path.IsEmpty()) PathToFileURL(path.GetString(), documentURL);
    const CString root = document->GetSiteRootFolder();
    if (!root.IsEmpty()) PathToFileURL(root.GetString(), siteRootURL);
  }
  // Browsing works on a copy, so a cancelled dialog leaves the caller's value as it was. Only a
  // result of 1 counts as a choice.
  CString chosen = value;
  if (BrowseForFileURL(&page, 0, documentURL, siteRootURL, CString(), chosen, 0, 0, 0, nullptr, FALSE, FALSE, FALSE, 0,
                       FALSE) != 1)
    return false;
  value = chosen;
  return true;
}

}  // namespace

// ---- type ----

StylePropPageType::StylePropPageType(StyleFolder& folder) : StylePropPage(kTemplate, folder) {
  // Text decoration has no entry in this map, because it is held as five check boxes rather than
  // one text field. LoadFromStyleSet and SaveToStyleSet below convert it by hand.
  propertyMap_.Add(STYLE_PROP_FONT_FAMILY, family_, 0);
  propertyMap_.AddWithUnit(STYLE_PROP_FONT_SIZE, size_, sizeUnit_, u"pixels", 0);
  propertyMap_.Add(STYLE_PROP_FONT_STYLE, style_, 0);
  propertyMap_.AddWithUnit(STYLE_PROP_LINE_HEIGHT, lineHeight_, lineHeightUnit_, u"pixels",
                           kStyleMapPercent | kStyleMapMultiple);
  propertyMap_.Add(STYLE_PROP_FONT_WEIGHT, weight_, 0);
  propertyMap_.Add(STYLE_PROP_FONT_VARIANT, variant_, 0);
  propertyMap_.Add(STYLE_PROP_TEXT_TRANSFORM, case_, 0);
  propertyMap_.Add(STYLE_PROP_COLOR, color_, 0);
  unitsMap_.Add(kSize, kSizeUnit);
  unitsMap_.Add(kLineHeight, kLineHeightUnit);
  // These starting units match the defaults given to AddWithUnit above; keep the two in step.
  sizeUnit_ = lineHeightUnit_ = u"pixels";
  RouteValueControls(kSize, kFamily);
}

// The menus are filled before the base InitPage runs, and the swatch is coloured after it.
// colorButton_ is bound to its control in DoDataExchange, so it must not be painted earlier than
// that.
BOOL StylePropPageType::InitPage() {
  FillKeywords(kSize, {u"9", u"10", u"12", u"14", u"16", u"18", u"24", u"36", u"xx-small", u"x-small", u"small",
                       u"medium", u"large", u"x-large", u"xx-large", u"smaller", u"larger"});
  FillKeywords(kStyle, {u"normal", u"italic", u"oblique"});
  FillKeywords(kLineHeight, {u"normal"});
  FillKeywords(kWeight, {u"normal", u"bold", u"bolder", u"lighter", u"100", u"200", u"300", u"400", u"500", u"600",
                         u"700", u"800", u"900"});
  FillKeywords(kVariant, {u"normal", u"small-caps"});
  FillKeywords(kCase, {u"capitalize", u"uppercase", u"lowercase", u"none"});
  FillUnitMenus();
  // "multiple" makes sense for line height but not for font size, so it is added to this one menu
  // after the shared fill. The exact search, from -1 over the whole list, prevents a second copy
  // if the entry is already there.
  WithCombo(kLineHeightUnit, [](CComboBox& menu) {
    if (menu.FindStringExact(-1, u"multiple") == CB_ERR) menu.AddString(u"multiple");
  });
  FillFamilies();
  const BOOL result = StylePropPage::InitPage();
  ShowSwatchColor(colorButton_, color_);
  return result;
}

// Rebuilds the family list from the frame manager's font menu. It runs at start-up and again after
// the font list editor has been used, so it must cope with a list that is already filled. With no
// app or no frame manager, the list holds just the editor entry.
void StylePropPageType::FillFamilies() {
  WithCombo(kFamily, [&](CComboBox& list) {
    list.ResetContent();
    CorvelApp* app = GetCorvelApp();
    if (CorvelFrameManager* manager = app ? app->GetFrameManager() : nullptr)
      for (const CString& families : manager->FontMenuItems()) list.AddString(families);
    // AddString returns the position where the entry landed, or a negative value on failure.
    // OnValueSelected compares the current selection with this number, so it has to be taken anew
    // on each refill.
    editorEntry_ = list.AddString(LookupNumberedString(kStyleTextPageEditFontListText));
    // ResetContent also empties the combo's edit part, so the current family is put back here.
    list.SetWindowText(family_);
  });
}

void StylePropPageType::DoDataExchange(CDataExchange* pDX) {
  StylePropPage::DoDataExchange(pDX);
  ExchangeRows(pDX, {{kFamily, &family_, -1},
                     {kSize, &size_, kCSSFieldKeywordOrNumber},
                     {kStyle, &style_, kCSSFieldKeyword},
                     {kLineHeight, &lineHeight_, kCSSFieldKeywordOrNumber},
                     {kWeight, &weight_, kCSSFieldKeyword},
                     {kVariant, &variant_, kCSSFieldKeyword},
                     {kCase, &case_, kCSSFieldKeyword},
                     {kColor, &color_, kCSSFieldAnyValue}});
  ExchangeUnits(pDX, {{kSizeUnit, &sizeUnit_}, {kLineHeightUnit, &lineHeightUnit_}});
  BindColorButton(pDX, kColorButton, colorButton_);
  // The ids are listed in the order of kStyleTextPageDecorations, so box i fills decorations_[i].
  const int boxes[5] = {kUnderline, kOverline, kLineThrough, kBlink, kNone};
  for (int i = 0; i < 5; ++i) DDX_Check(pDX, boxes[i], decorations_[static_cast<std::size_t>(i)]);
}

BOOL StylePropPageType::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // The range test relies on the decoration boxes being numbered from kLineThrough up to
  // kOverline, with kNone tested apart. A new box with an id outside that range would not reach
  // this branch.
  if (code == BN_CLICKED && (id == kNone || (id >= kLineThrough && id <= kOverline))) {
    // "none" excludes the other four. With underline and blink ticked, ticking none clears both;
    // ticking underline again then clears none. CheckDlgButton sends no click notification, so
    // these changes do not come back through OnCommand.
    if (id == kNone && IsDlgButtonChecked(kNone))
      for (int box : {kBlink, kLineThrough, kOverline, kUnderline}) CheckDlgButton(box, BST_UNCHECKED);
    if (id != kNone && IsDlgButtonChecked(id)) CheckDlgButton(kNone, BST_UNCHECKED);
    OnValueChanged(id);
    return TRUE;
  }
  if (code == BN_CLICKED && id == kColorButton) {
    const CString picked = PickedColor(colorButton_);
    // An empty result means no colour was picked. The fields stay as they are, but the click still
    // counts as handled.
    if (!picked.IsEmpty()) {
      color_ = lastGoodColor_ = picked;
      // Setting the text makes the edit control send EN_CHANGE at once, which re-enters this
      // method at the branch below before OnValueChanged runs. color_ is therefore updated first.
      SetDlgItemText(kColor, picked);
      OnValueChanged(kColor);
    }
    return TRUE;
  }
  // The colour is refreshed when focus leaves the field, not at each keystroke, so a half-typed
  // value is left alone while the user is typing.
  if (id == kColor && code == EN_KILLFOCUS) {
    RefreshColorField(kColor, colorButton_, color_, lastGoodColor_);
    return TRUE;
  }
  if (id == kColor && code == EN_CHANGE) {
    // Changes made while the page is quiet are not reported as edits, yet the message is still
    // consumed here and does not reach the base class.
    if (!Quiet()) OnValueEdited(kColor);
    return TRUE;
  }
  return StylePropPage::OnCommand(wParam, lParam);
}

void StylePropPageType::OnValueSelected(int id) {
  // The test for a negative entry matters: GetCurSel gives -1 when nothing is selected, which
  // would otherwise equal an editorEntry_ of -1 and open the editor.
  if (id == kFamily && editorEntry_ >= 0) {
    int selected = -1;
    WithCombo(kFamily, [&](CComboBox& list) { selected = list.GetCurSel(); });
    if (selected == editorEntry_) {
      // SendMessage waits until the command has been handled, so the refill that follows sees the
      // edited lists. The refill also replaces the editor entry's caption in the field with
      // family_.
      if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, kEditFontListsCommand, 0);
      FillFamilies();
    }
  }
  StylePropPage::OnValueSelected(id);
}

// The base class loads the mapped properties first; the decoration boxes and the last good colour
// are then derived here. A null set, or one that gives nothing, stops after the base load and
// leaves those two untouched.
void StylePropPageType::LoadFromStyleSet(StyleSet* set) {
  StylePropPage::LoadFromStyleSet(set);
  if (!set || set->GivesNothing()) return;
  // Blink has 0 in place of a keyword id, so it is looked up in the property's text instead. For
  // "underline blink" the search finds it at position 10, and the boxes become 1, 0, 0, 1, 0.
  const int keywords[5] = {STYLE_KW_UNDERLINE, STYLE_KW_OVERLINE, STYLE_KW_LINE_THROUGH, 0, STYLE_KW_NONE};
  CString decoration;
  set->GetPropertyText(STYLE_PROP_TEXT_DECORATION, decoration);
  for (int i = 0; i < 5; ++i) {
    const bool has = keywords[i] ? set->HasKeyword(STYLE_PROP_TEXT_DECORATION, keywords[i])
                                 : decoration.Find(kStyleTextPageDecorations[i]) >= 0;
    decorations_[static_cast<std::size_t>(i)] = has ? 1 : 0;
  }
  lastGoodColor_ = color_;
}

bool StylePropPageType::SaveToStyleSet(StyleSet* set, StyleFolder& folder) {
  // Returning false means nothing was written. dirty_ is cleared at the end, so a second save
  // without new edits does nothing.
  if (!set || !dirty_) return false;
  NormalizeFontFamilyList(family_, false);
  // The CSS font shorthand is valid only with both a size and a family, so without either one the
  // separate properties are written whatever the user's preference.
  if (!size_.IsEmpty() && !family_.IsEmpty() && ShouldUseShorthand(kUseFontShorthand, set->GetFontShorthandState())) {
    set->WriteFontShorthand(style_, weight_, variant_, ComposeCSSLength(size_, sizeUnit_),
                            ComposeCSSLength(lineHeight_, lineHeightUnit_), family_, folder);
    // Text transform and colour are not part of the font shorthand, so this branch writes them
    // itself. In the other branch they belong to the mapped properties handed to the base class.
    set->SetDeclaration(STYLE_PROP_TEXT_TRANSFORM, case_, folder);
    set->SetDeclaration(STYLE_PROP_COLOR, color_, folder);
  } else {
    // The shorthand is given an empty value before the separate properties are written. In CSS a
    // font shorthand resets its longhands, so the two forms should not stand side by side.
    set->SetDeclaration(STYLE_PROP_FONT, CString(), folder);
    StylePropPage::SaveToStyleSet(set, folder);
  }
  CString decoration;
  // Joins the ticked words with single spaces: boxes 1, 0, 1, 0, 0 give "underline line-through".
  // With no box ticked the value stays empty and is still passed on.
  for (int i = 0; i < 5; ++i) {
    if (!decorations_[static_cast<std::size_t>(i)]) continue;
    if (!decoration.IsEmpty()) decoration += u" ";
    decoration += kStyleTextPageDecorations[i];
  }
  set->SetDeclaration(STYLE_PROP_TEXT_DECORATION, decoration, folder);
  dirty_ = false;
  return true;
}

// ---- background ----

StylePropPageBackground::StylePropPageBackground(StyleFolder& folder) : StylePropPage(kTemplate, folder) {
  // Background position is missing from the map because one property feeds two fields, each with
  // its own unit. The load and save methods below split it and join it again.
  propertyMap_.Add(STYLE_PROP_BACKGROUND_ATTACHMENT, attachment_, 0);
  propertyMap_.Add(STYLE_PROP_BACKGROUND_COLOR, color_, 0);
  propertyMap_.Add(STYLE_PROP_BACKGROUND_IMAGE, image_, kStyleMapURL);
  propertyMap_.Add(STYLE_PROP_BACKGROUND_REPEAT, repeat_, 0);
  unitsMap_.Add(kHorizontal, kHorizontalUnit);
  unitsMap_.Add(kVertical, kVerticalUnit);
  horizontalUnit_ = verticalUnit_ = u"pixels";
  RouteValueControls(kAttachment, kVerticalUnit);
}

BOOL StylePropPageBackground::InitPage() {
  FillKeywords(kAttachment, {u"fixed", u"scroll"});
  FillKeywords(kImage, {u"none"});
  FillKeywords(kRepeat, {u"no-repeat", u"repeat", u"repeat-x", u"repeat-y"});
  FillKeywords(kHorizontal, {u"left", u"center", u"right"});
  FillKeywords(kVertical, {u"top", u"center", u"bottom"});
  const BOOL result = StylePropPage::InitPage();
  ShowSwatchColor(colorButton_, color_);
  return result;
}

void StylePropPageBackground::DoDataExchange(CDataExchange* pDX) {
  StylePropPage::DoDataExchange(pDX);
  ExchangeRows(pDX, {{kAttachment, &attachment_, kCSSFieldKeyword},
                     {kColor, &color_, kCSSFieldAnyValue},
                     {kImage, &image_, kCSSFieldURL},
                     {kRepeat, &repeat_, kCSSFieldKeyword},
                     {kHorizontal, &horizontal_, kCSSFieldKeywordOrNumber},
                     {kVertical, &vertical_, kCSSFieldKeywordOrNumber}});
  ExchangeUnits(pDX, {{kHorizontalUnit, &horizontalUnit_}, {kVerticalUnit, &verticalUnit_}});
  BindColorButton(pDX, kColorButton, colorButton_);
}

BOOL StylePropPageBackground::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == BN_CLICKED && id == kBrowse) {
    // Reads what is typed in the field, so that browsing starts from the current text and not from
    // an older image_.
    GetDlgItemText(kImage, image_);
    if (StyleTextPageBrowse(*this, folder_, image_)) {
      SetDlgItemText(kImage, image_);
      OnValueEdited(kImage);
    }
    return TRUE;
  }
  // Colour handling follows the type page: a pick updates color_ and lastGoodColor_ together,
  // typing reports an edit unless the page is quiet, and leaving the field refreshes the swatch.
  if (code == BN_CLICKED && id == kColorButton) {
    const CString picked = PickedColor(colorButton_);
    if (!picked.IsEmpty()) {
      color_ = lastGoodColor_ = picked;
      SetDlgItemText(kColor, picked);
      OnValueChanged(kColor);
    }
    return TRUE;
  }
  if (id == kColor && code == EN_KILLFOCUS) {
    RefreshColorField(kColor, colorButton_, color_, lastGoodColor_);
    return TRUE;
  }
  if (id == kColor && code == EN_CHANGE) {
    if (!Quiet()) OnValueEdited(kColor);
    return TRUE;
  }
  return StylePropPage::OnCommand(wParam, lParam);
}

void StylePropPageBackground::LoadFromStyleSet(StyleSet* set) {
  StylePropPage::LoadFromStyleSet(set);
  if (!set || set->GivesNothing()) return;
  StyleValueIterator values;
  const int found = set->GetPropertyValues(STYLE_PROP_BACKGROUND_POSITION, values);
  // At most two values are kept, one for each axis; further ones are ignored.
  std::vector<StyleValueRef> parts;
  if (found)
    for (StyleValueRef value = values.Current(); value && parts.size() < 2; value = values.Next())
      parts.push_back(value);
  if (parts.size() >= 2) {
    CString first;
    parts[0].Print(first);
    // CSS lets a keyword pair come in either order. "top right" is swapped, so horizontal gets
    // "right" and vertical gets "top"; "center top" is already in horizontal, vertical order and
    // stays so. Looking at the first value is enough to tell.
    const bool swapped = first.CompareNoCase(u"top") == 0 || first.CompareNoCase(u"bottom") == 0;
    ValueToText(parts[swapped ? 1 : 0], horizontal_, &horizontalUnit_, u"pixels", kStyleMapPercent);
    ValueToText(parts[swapped ? 0 : 1], vertical_, &verticalUnit_, u"pixels", kStyleMapPercent);
  } else if (parts.size() == 1) {
    ValueToText(parts[0], horizontal_, &horizontalUnit_, u"pixels", kStyleMapPercent);
    verticalUnit_ = u"pixels";
  } else {
    horizontalUnit_ = verticalUnit_ = u"pixels";
  }
  lastGoodColor_ = color_;
}

bool StylePropPageBackground::SaveToStyleSet(StyleSet* set, StyleFolder& folder) {
  if (!set || !dirty_) return false;
  CString position;
  // Horizontal comes before vertical, the order CSS expects for lengths. Empty parts are skipped
  // without a stray space, so "left" and "top" give "left top", while "left" alone gives "left".
  for (const CString& part :
       {ComposeCSSLength(horizontal_, horizontalUnit_), ComposeCSSLength(vertical_, verticalUnit_)}) {
    if (part.IsEmpty()) continue;
    if (!position.IsEmpty()) position += u" ";
    position += part;
  }
  // The shorthand carries colour, image, repeat, attachment and position in one declaration.
  // Otherwise it is emptied first, the base class saves the mapped properties, and position is
  // written by hand because the map does not hold it.
  if (ShouldUseShorthand(kUseBackgroundShorthand, set->GetBackgroundShorthandState())) {
    set->WriteBackgroundShorthand(color_, StyleTextPageURLPart(image_), repeat_, attachment_, position, folder);
  } else {
    set->SetDeclaration(STYLE_PROP_BACKGROUND, CString(), folder);
    StylePropPage::SaveToStyleSet(set, folder);
    set->SetDeclaration(STYLE_PROP_BACKGROUND_POSITION, position, folder);
  }
  dirty_ = false;
  return true;
}

// ---- block ----

StylePropPageBlock::StylePropPageBlock(StyleFolder& folder) : StylePropPage(kTemplate, folder) {
  // The seven properties here match one text field each, four of them with a unit, so this page
  // leaves loading and saving to the base class.
  propertyMap_.AddWithUnit(STYLE_PROP_LETTER_SPACING, letterSpacing_, letterSpacingUnit_, u"ems", 0);
  propertyMap_.Add(STYLE_PROP_TEXT_ALIGN, textAlign_, 0);
  propertyMap_.AddWithUnit(STYLE_PROP_TEXT_INDENT, textIndent_, textIndentUnit_, u"pixels", kStyleMapPercent);
  propertyMap_.AddWithUnit(STYLE_PROP_VERTICAL_ALIGN, verticalAlign_, verticalAlignUnit_, u"%", kStyleMapPercent);
  propertyMap_.AddWithUnit(STYLE_PROP_WORD_SPACING, wordSpacing_, wordSpacingUnit_, u"ems", 0);
  propertyMap_.Add(STYLE_PROP_WHITE_SPACE, whiteSpace_, 0);
  propertyMap_.Add(STYLE_PROP_DISPLAY, display_, 0);
  // Pairs a value control with its unit menu, whose id is one higher: letter spacing, vertical
  // align, word spacing, then text indent.
  unitsMap_.Add(10367, 10368);
  unitsMap_.Add(10372, 10373);
  unitsMap_.Add(10375, 10376);
  unitsMap_.Add(10370, 10371);
  letterSpacingUnit_ = wordSpacingUnit_ = u"ems";
  textIndentUnit_ = u"pixels";
  verticalAlignUnit_ = u"%";
  // The two ids are the lowest and highest used on this page; a control added outside them needs
  // this call changed.
  RouteValueControls(10367, 10377);
}

BOOL StylePropPageBlock::InitPage() {
  // Text indent, control 10370, gets no keyword list, since it takes a length or a percentage.
  FillKeywords(10367, {u"normal"});
  FillKeywords(10369, {u"left", u"right", u"center", u"justify"});
  FillKeywords(10372, {u"baseline", u"sub", u"super", u"top", u"text-top", u"middle", u"bottom", u"text-bottom"});
  FillKeywords(10375, {u"normal"});
  FillKeywords(10374, {u"normal", u"pre", u"nowrap"});
  FillKeywords(10377, {u"inline", u"block", u"list-item", u"run-in", u"inline-block", u"table", u"inline-table",
                       u"table-row-group", u"table-header-group", u"table-footer-group", u"table-row",
                       u"table-column-group", u"table-column", u"table-cell", u"table-caption", u"none"});
  return StylePropPage::InitPage();
}

void StylePropPageBlock::DoDataExchange(CDataExchange* pDX) {
  StylePropPage::DoDataExchange(pDX);
  ExchangeRows(pDX, {{10367, &letterSpacing_, kCSSFieldKeywordOrNumber},
                     {10369, &textAlign_, kCSSFieldKeyword},
                     {10370, &textIndent_, kCSSFieldAnyValue},
                     {10372, &verticalAlign_, kCSSFieldKeywordOrNumber},
                     {10375, &wordSpacing_, kCSSFieldKeywordOrNumber},
                     {10374, &whiteSpace_, kCSSFieldKeyword},
                     {10377, &display_, kCSSFieldKeyword}});
  ExchangeUnits(pDX, {{10368, &letterSpacingUnit_},
                      {10371, &textIndentUnit_},
                      {10373, &verticalAlignUnit_},
                      {10376, &wordSpacingUnit_}});
}

// ---- list ----

StylePropPageList::StylePropPageList(StyleFolder& folder) : StylePropPage(kTemplate, folder) {
  propertyMap_.Add(STYLE_PROP_LIST_STYLE_POSITION, position_, 0);
  propertyMap_.Add(STYLE_PROP_LIST_STYLE_IMAGE, image_, kStyleMapURL);
  propertyMap_.Add(STYLE_PROP_LIST_STYLE_TYPE, type_, 0);
  // The page has no unit menus, so unitsMap_ stays untouched here.
  RouteValueControls(kImage, kType);
}

BOOL StylePropPageList::InitPage() {
  FillKeywords(kPosition, {u"inside", u"outside"});
  FillKeywords(kImage, {u"none"});
  FillKeywords(kType, {u"disc", u"circle", u"square", u"decimal", u"lower-roman", u"upper-roman", u"lower-alpha",
                       u"upper-alpha", u"none"});
  return StylePropPage::InitPage();
}

void StylePropPageList::DoDataExchange(CDataExchange* pDX) {
  StylePropPage::DoDataExchange(pDX);
  ExchangeRows(
      pDX,
      {{kPosition, &position_, kCSSFieldKeyword}, {kImage, &image_, kCSSFieldURL}, {kType, &type_, kCSSFieldKeyword}});
}

BOOL StylePropPageList::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kBrowse) {
    // As on the background page, the typed text is the starting point, and the field is rewritten
    // and reported as edited only if an image was chosen.
    GetDlgItemText(kImage, image_);
    if (StyleTextPageBrowse(*this, folder_, image_)) {
      SetDlgItemText(kImage, image_);
      OnValueEdited(kImage);
    }
    return TRUE;
  }
  return StylePropPage::OnCommand(wParam, lParam);
}

bool StylePropPageList::SaveToStyleSet(StyleSet* set, StyleFolder& folder) {
  if (!set || !dirty_) return false;
  // The list-style shorthand covers the same three properties as the map, so neither branch needs
  // an extra declaration afterwards. The separate form empties the shorthand first, as on the
  // other pages.
  if (ShouldUseShorthand(kUseListStyleShorthand, set->GetListStyleShorthandState())) {
    set->WriteListStyleShorthand(type_, StyleTextPageURLPart(image_), position_, folder);
  } else {
    set->SetDeclaration(STYLE_PROP_LIST_STYLE, CString(), folder);
    StylePropPage::SaveToStyleSet(set, folder);
  }
  dirty_ = false;
  return true;
}

// ---- extensions ----

StylePropPageExtensions::StylePropPageExtensions(StyleFolder& folder) : StylePropPage(kTemplate, folder) {
  // These four properties are plain text without units, so the map alone describes them and the
  // base class loads and saves them.
  propertyMap_.Add(STYLE_PROP_CURSOR, cursor_, 0);
  propertyMap_.Add(STYLE_PROP_FILTER, filter_, 0);
  propertyMap_.Add(STYLE_PROP_PAGE_BREAK_BEFORE, breakBefore_, 0);
  propertyMap_.Add(STYLE_PROP_PAGE_BREAK_AFTER, breakAfter_, 0);
  RouteValueControls(10553, 10557);
}

BOOL StylePropPageExtensions::InitPage() {
  FillKeywords(10553, {u"auto", u"crosshair", u"default", u"pointer", u"move", u"e-resize", u"ne-resize", u"nw-resize",
                       u"n-resize", u"se-resize", u"sw-resize", u"s-resize", u"w-resize", u"text", u"wait", u"help"});
  // Filters that take arguments are listed with sample values, such as opacity=50, so the entry is
  // complete as picked. The field is exchanged as kCSSFieldAnyValue, not as a fixed keyword.
  FillKeywords(10554, {u"alpha(opacity=50)", u"blur(strength=5)", u"fliph", u"flipv", u"gray", u"invert",
                       u"shadow(color=#000000)", u"xray"});
  // Page break before and after take the same words, so one list fills both controls.
  for (int id : {10556, 10557}) FillKeywords(id, {u"auto", u"always", u"left", u"right"});
  return StylePropPage::InitPage();
}

void StylePropPageExtensions::DoDataExchange(CDataExchange* pDX) {
  StylePropPage::DoDataExchange(pDX);
  ExchangeRows(pDX, {{10553, &cursor_, -1},
                     {10554, &filter_, kCSSFieldAnyValue},
                     {10556, &breakBefore_, -1},
                     {10557, &breakAfter_, -1}});
}
