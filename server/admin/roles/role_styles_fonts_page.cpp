/*
 * Carries one role's style and font settings into dialog controls and back. The first LoadPage
 * fills the combo boxes, sets the ticks and measures the layout; later calls, made when the mode
 * changes, rearrange the controls without reloading the visible ticks, so unsaved choices survive.
 * UpdateEnabling then disables the controls whose parent choice is off. OnApply reads the controls
 * back into the role. The filter file appears in its edit box as a full address but is stored as a
 * site path.
 */
#include "server/admin/roles/role_styles_fonts_page.h"

#include "SiteFTP/definitions/site_info.h"
#include "foundation/strings/string_tables.h"
#include "platform/win/paint/rect.h"
#include "server/admin/records/site_paths.h"
#include "server/admin/roles/role_sheet_neighbours.h"
#include "shell/app/messages/app_message_box.h"

namespace {

// The combo index is used directly as the mode, so this order must match the mode constants.
constexpr const char16_t* kStyleModeKeys[] = {u"czAdminDialog/applyStyles/none", u"czAdminDialog/applyStyles/css",
                                              u"czAdminDialog/applyStyles/html"};
// Runs parallel to kStoredFontUnits: the same index gives the label here and the stored value
// there, so "Percent" is stored as "%".
constexpr const char16_t* kFontUnitKeys[] = {u"czAdminDialog/fontUnits/Pixels", u"czAdminDialog/fontUnits/Points",
                                             u"czAdminDialog/fontUnits/Ems", u"czAdminDialog/fontUnits/Percent"};
constexpr const char16_t* kStoredFontUnits[] = {u"Pixels", u"Points", u"Ems", u"%"};
// Five dialog units between the fonts checkbox and what moves below it.
constexpr int kStylesPageGapUnits = 5;

// Gives the place in the page's client coordinates, as MoveTo needs it.
RECT StylesPageItemPlace(HWND page, int id) {
  RECT place{};
  const HWND item = ::GetDlgItem(page, id);
  ::GetWindowRect(item, &place);
  ::MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&place), 2);
  return place;
}

}  // namespace

QuilloryGroupStylesFontsPage::QuilloryGroupStylesFontsPage(CZAdminSettings* settings, int roleIndex, int siteIndex)
    : CZAdminListPage(kTemplate, settings, roleIndex, siteIndex) {}

BOOL QuilloryGroupStylesFontsPage::InitPage() {
  CZAdminListPage::LoadPage();
  CString caption;
  SetUpPictureButton(chooseButton_, kChooseButton, kChooseImage, kChooseHotImage,
                     GetLocalizedString(caption, u"workspace/choose button"), RECT{3, 0, 0, 0});
  LoadPage();
  // Both paste checks stay hidden, yet LoadPage sets them and OnApply writes them back, so the
  // role's stored values are kept.
  Show(kPasteAsIsCheck, false);
  Show(kPasteTextOnlyCheck, false);
  return TRUE;
}

// Must run before the first MoveTo, while the controls still stand where the template put them.
// With the fonts check ending at 100, a gap of 8 and the decoration check at 130, the offset is
// 100 + 8 - 130 = -22, which puts it at 108. The colour check then follows below the moved
// decoration check in the same way.
void QuilloryGroupStylesFontsPage::MeasurePlaces() {
  decorationAtTemplate_ = StylesPageItemPlace(m_hWnd, kDecorationCheck);
  colourAtTemplate_ = StylesPageItemPlace(m_hWnd, kColourCheck);
  // The gap sits in the bottom field so that MapDialogRect converts it with the vertical dialog
  // units.
  RECT gap{0, 0, 0, kStylesPageGapUnits};
  ::MapDialogRect(m_hWnd, &gap);
  const RECT fonts = StylesPageItemPlace(m_hWnd, kChangeFontsCheck);
  decorationBelowFonts_ = decorationAtTemplate_;
  ::OffsetRect(&decorationBelowFonts_, 0, fonts.bottom + gap.bottom - decorationAtTemplate_.top);
  colourBelowFonts_ = colourAtTemplate_;
  ::OffsetRect(&colourBelowFonts_, 0, decorationBelowFonts_.bottom + gap.bottom - colourAtTemplate_.top);
}

void QuilloryGroupStylesFontsPage::MoveTo(int id, const RECT& place) {
  ::SetWindowPos(::GetDlgItem(m_hWnd, id), nullptr, place.left, place.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// CB_GETCURSEL answers -1 when nothing is selected, which counts as no styling.
int QuilloryGroupStylesFontsPage::SelectedMode() const {
  const int mode = static_cast<int>(::SendDlgItemMessageW(m_hWnd, kModeCombo, CB_GETCURSEL, 0, 0));
  return mode < 0 ? kNoStyling : mode;
}

void QuilloryGroupStylesFontsPage::LoadPage() {
  CZAdminListPage::LoadPage();
  if (!role) return;
  const HWND modes = ::GetDlgItem(m_hWnd, kModeCombo);
  // An empty combo marks the first load. Later calls skip this block, which would otherwise add
  // the entries twice and overwrite unsaved ticks.
  if (::SendMessageW(modes, CB_GETCOUNT, 0, 0) == 0) {
    MeasurePlaces();
    CString text;
    for (const char16_t* key : kStyleModeKeys)
      ::SendMessageW(modes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(GetLocalizedString(text, key).GetString()));
    // If the role has both flags set, style sheets win.
    const int mode = role->font_use_css ? kStyleSheets : role->font_use_font_tag ? kHtmlTags : kNoStyling;
    ::SendMessageW(modes, CB_SETCURSEL, static_cast<WPARAM>(mode), 0);
    Check(kChangeStylesCheck, role->style_user_can_change);
    Check(kStandardHtmlCheck, role->style_use_standard_html);
    Check(kCssClassesCheck, role->style_use_css);
    Check(kChangeFontsCheck, role->font_user_can_change);
    const HWND units = ::GetDlgItem(m_hWnd, kUnitsCombo);
    // Stays at 0, pixels, when the stored unit matches none of the four.
    int unit = 0;
    for (int i = 0; i < 4; ++i) {
      ::SendMessageW(units, CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(GetLocalizedString(text, kFontUnitKeys[i]).GetString()));
      if (role->font_units.CompareNoCase(kStoredFontUnits[i]) == 0) unit = i;
    }
    ::SendMessageW(units, CB_SETCURSEL, static_cast<WPARAM>(unit), 0);
    Check(kDecorationCheck, role->style_decoration_user_can_change);
    Check(kColourCheck, role->style_color_user_can_change);
    Check(kAllClassesRadio, !role->style_use_css_filter_file);
    Check(kFilterFileRadio, role->style_use_css_filter_file);
    // The edit box shows the full address; FilterSitePath takes the base off again.
    if (!role->style_css_filter_file_path.IsEmpty())
      SetDlgItemText(kFilterFileEdit, SiteAddressBase() + role->style_css_filter_file_path);
  }
  const int mode = SelectedMode();
  for (int id : {kChangeStylesCheck, kStandardHtmlCheck, kCssClassesCheck, kAllClassesRadio, kFilterFileRadio,
                 kFilterFileEdit, kChooseButton, kChangeFontsCheck, kDecorationCheck, kColourCheck})
    Show(id, mode != kNoStyling);
  Show(kUnitsLabel, mode == kStyleSheets);
  Show(kUnitsCombo, mode == kStyleSheets);
  // With HTML tags the units row is hidden, so the two checks below it move up under the fonts
  // check. The other modes put them back.
  MoveTo(kDecorationCheck, mode == kHtmlTags ? decorationBelowFonts_ : decorationAtTemplate_);
  MoveTo(kColourCheck, mode == kHtmlTags ? colourBelowFonts_ : colourAtTemplate_);
  Check(kPasteAsIsCheck, role->paste_word_as_is);
  Check(kPasteTextOnlyCheck, role->paste_word_text_only);
  UpdateEnabling();
  Invalidate();
}

// Each level needs the one above: the class choices need styles and CSS classes, the filter file
// also needs its radio button. Ticks of disabled controls are left as they are.
void QuilloryGroupStylesFontsPage::UpdateEnabling() {
  const bool styles = Checked(kChangeStylesCheck);
  Enable(kStandardHtmlCheck, styles);
  Enable(kCssClassesCheck, styles);
  const bool classes = styles && Checked(kCssClassesCheck);
  Enable(kAllClassesRadio, classes);
  Enable(kFilterFileRadio, classes);
  const bool filter = classes && Checked(kFilterFileRadio);
  Enable(kFilterFileEdit, filter);
  Enable(kChooseButton, filter);
  Enable(kUnitsCombo, Checked(kChangeFontsCheck));
}

// Cuts off as many characters as the base has, without comparing them, so it relies on the edit
// text starting with SiteAddressBase().
CString QuilloryGroupStylesFontsPage::FilterSitePath() const {
  return ItemText(kFilterFileEdit).Mid(SiteAddressBase().GetLength());
}

void QuilloryGroupStylesFontsPage::OnApply() {
  if (!role) return;
  const int mode = SelectedMode();
  // No styling clears every style and font permission and the filter path. The font unit is left
  // alone.
  if (mode == kNoStyling) {
    role->font_use_font_tag = role->font_use_css = role->style_user_can_change = role->style_use_standard_html =
        role->style_use_css = role->style_use_css_filter_file = role->font_user_can_change =
            role->style_decoration_user_can_change = role->style_color_user_can_change = false;
    role->style_css_filter_file_path.Empty();
  } else {
    role->font_use_css = mode == kStyleSheets;
    role->font_use_font_tag = mode == kHtmlTags;
    role->style_user_can_change = Checked(kChangeStylesCheck);
    role->style_use_standard_html = Checked(kStandardHtmlCheck);
    role->style_use_css = Checked(kCssClassesCheck);
    role->style_use_css_filter_file = Checked(kFilterFileRadio);
    role->style_css_filter_file_path = FilterSitePath();
    role->font_user_can_change = Checked(kChangeFontsCheck);
    role->style_decoration_user_can_change = Checked(kDecorationCheck);
    role->style_color_user_can_change = Checked(kColourCheck);
    // The units combo is visible only in this mode, so the other modes keep the stored unit.
    // Without a selection the first unit, Pixels, is stored.
    if (mode == kStyleSheets) {
      const int unit = static_cast<int>(::SendDlgItemMessageW(m_hWnd, kUnitsCombo, CB_GETCURSEL, 0, 0));
      role->font_units = kStoredFontUnits[unit >= 0 && unit < 4 ? unit : 0];
    }
    // A filter file was asked for but none is named: the user is told, the focus goes to the
    // choose button and the page is marked invalid.
    if (Checked(kFilterFileRadio) && ItemText(kFilterFileEdit).IsEmpty()) {
      LocalizedMessageBox(u"siteadmin/styles/filternotfound", 0);
      ::SetFocus(::GetDlgItem(m_hWnd, kChooseButton));
      invalid = TRUE;
      if (mode == kStyleSheets) role->style_use_css_filter_file = false;
    }
  }
  role->paste_word_as_is = Checked(kPasteAsIsCheck);
  role->paste_word_text_only = Checked(kPasteTextOnlyCheck);
}

void QuilloryGroupStylesFontsPage::OnChooseFilterFile() {
  const CString path = FilterSitePath();
  // Opens the browser where the present file lies: "/styles/main.css" gives folder "/styles/" and
  // file "main.css". With no slash, as when the edit box is empty, it starts at "/".
  const int slash = path.ReverseFind(u'/');
  RemoteBrowseRequest request;
  request.startFolder = slash >= 0 ? path.Left(slash + 1) : CString(u"/");
  request.fileName = slash >= 0 ? path.Mid(slash + 1) : path;
  request.extensions = {u"css"};
  request.role = role;
  RemoteBrowseResult result;
  const auto browse = GetRoleSheetNeighbours().browseRemote;
  if (!browse || !browse(this, Site(), request, result) || result.fileName.IsEmpty()) return;
  // The folder already ends with a slash, so joining the two gives a whole site path.
  const CString chosen = result.folder + result.fileName;
  const CSiteInfo* site = Site();
  // A sheet outside the site would later be mapped to a local path and copied.
  if (!SitePathStaysInRoot(site ? site->m_RootURL : CString(), chosen)) {
    CString text;
    FormatLocalizedString(text, u"QuilloristAdmin/StrPathOutsideSite", chosen);
    AppMessageBox(this, text, MB_OK | MB_ICONSTOP, 0);
    return;
  }
  // Only the edit box changes here; the role gets the path in OnApply.
  SetDlgItemText(kFilterFileEdit, SiteAddressBase() + chosen);
}

BOOL QuilloryGroupStylesFontsPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == kModeCombo && code == CBN_SELCHANGE) {
    // The combo is filled by now, so this call just lays the page out for the new mode.
    LoadPage();
    return TRUE;
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case kChooseButton: OnChooseFilterFile(); return TRUE;
      // These five decide which other controls are enabled; the remaining checks need no action
      // until OnApply.
      case kChangeStylesCheck:
      case kCssClassesCheck:
      case kChangeFontsCheck:
      case kAllClassesRadio:
      case kFilterFileRadio: UpdateEnabling(); return TRUE;
      default: break;
    }
  }
  return CZAdminListPage::OnCommand(wParam, lParam);
}
