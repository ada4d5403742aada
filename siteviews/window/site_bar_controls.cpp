// The site bar's controls, made left to right when the bar is created: the
// two view buttons, the label, the view combo with the define-site link
// over it, the site combo, the command buttons, the help button and the
// three view toggles.
#include "SiteFTP/definitions/site_list.h"
#include "foundation/drawing/app_colors.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/window_dc.h"
#include "platform/base/strings/numbered_text.h"
#include "platform/image/resource_bitmaps.h"
#include "platform/res/resource_library.h"
#include "shell/controls/buttons/button_store_pictures.h"
#include "siteviews/window/site_bar.h"

namespace {

constexpr int kSiteBarButtonStyle = 6;
// The view toggles' style without the themed look.
constexpr int kSiteBarPlainToggleStyle = 4;
constexpr int kSiteBarButtonState = 1;
constexpr int kSiteBarButtonWidth = 27;
constexpr DWORD kSiteBarButtonWindowStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW;
constexpr DWORD kSiteBarComboStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST;
constexpr int kSiteBarComboWidth = 130;
constexpr int kSiteBarMaxButtonHeight = 30;

// The command buttons after the site combo: the gap before each and its id.
struct SiteBarCommandButton {
  int gap;
  UINT id;
};
// Each entry fills the same place in commandButtons_, which holds ten. The order is relied on:
// OnConnect takes the button at index 1 and CreateControls the expand button at index 8.
constexpr SiteBarCommandButton kSiteBarCommandButtons[] = {
    {8, 20404},
    {2, kSiteBarConnectCommand},
    {0, kSiteBarRefreshCommand},
    {0, 40072},
    {8, 32816},
    {0, 32820},
    {0, 40057},
    {0, 40074},
    {8, kSiteBarExpandCommand},
    {39, kSiteBarContextHelpCommand},
};
// The combo is not sorted, so this order gives its indices: 0 to 2 as in the toggles, 3 the map
// entry that OnViewComboChosen tests for.
constexpr const char16_t* kSiteBarViewNames[] = {u"site/local/localview", u"site/remote/remoteview",
                                                 u"site/appserver/appserverview", u"site/map/mapview"};
constexpr UINT kSiteBarToggleTexts[] = {7311, 7312, 7313};

// Each picture button's bitmaps: normal, pressed and hot (0 for none).
struct SiteBarButtonPictures {
  UINT id;
  int normal;
  int pressed;
  int hot;
};
constexpr SiteBarButtonPictures kSiteBarButtonPictures[] = {
    {40072, 793, 0, 794},
    {kSiteBarContextHelpCommand, 6184, 0, 0},
    {kSiteBarFilesViewCommand, 6189, 0, 0},
    {kSiteBarConnectCommand, 6197, 6198, 18070},
    {kSiteBarRefreshCommand, 18059, 0, 18074},
    {32816, 6192, 0, 18069},
    {32820, 6212, 0, 18072},
    {40074, 6172, 0, 18075},
    {40057, 6173, 0, 18076},
    {kSiteBarExpandCommand, 7032, 0, 0},
    {20404, 7033, 0, 7034},
    {kSiteBarMapViewCommand, 6213, 0, 0},
};
constexpr UINT kSiteComboFirstPicture = 18155;
constexpr int kSiteComboPictureSize = 16;
constexpr COLORREF kSiteComboPictureGround = RGB(255, 255, 255);
constexpr COLORREF kSiteBarHelpTransparent = RGB(255, 0, 0);
constexpr COLORREF kSiteBarTransparent = RGB(192, 192, 192);

void SetSiteBarButtonPictures(CButtonBitmapMasked& button, UINT id) {
  for (const SiteBarButtonPictures& each : kSiteBarButtonPictures) {
    if (each.id != id) continue;
    const COLORREF transparent = id == kSiteBarContextHelpCommand ? kSiteBarHelpTransparent : kSiteBarTransparent;
    SetButtonStorePictures(button, each.normal, each.pressed, each.hot, transparent);
    return;
  }
}

void SetSiteBarFont(CWnd& control, CFont* font) {
  if (font && control.m_hWnd) control.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->m_hObject), TRUE);
}

// Styles and pictures are set only on a button whose window was made. CreateControls goes on after
// a failure here; only a failed combo makes it give up.
bool MakeSiteBarButton(CButtonBitmapMasked& button, UINT id, const CString& caption, const RECT& rect, CWnd* bar) {
  if (!button.Create(caption, kSiteBarButtonWindowStyle, rect, bar, id)) return false;
  button.SetButtonStyle(kSiteBarButtonStyle);
  button.SetStateValue(kSiteBarButtonState);
  SetSiteBarButtonPictures(button, id);
  return true;
}

}  // namespace

int CSiteBar::OnCreate(LPCREATESTRUCT create) {
  if (CWnd::OnCreate(create) == -1) return -1;
  rememberedSiteIndex_ = 0;
  connectBusy_ = false;
  return CreateControls() ? 0 : -1;
}

bool CSiteBar::CreateControls() {
  CClientDC dc(this);
  CFont* font = window_.UIFont();
  // The bar's font is selected first, because the metrics and text widths measured from this
  // context set the sizes of the controls.
  CFont* formerFont = font ? dc.SelectObject(font) : nullptr;
  TEXTMETRICW metrics{};
  dc.GetTextMetrics(&metrics);
  const int textHeight = static_cast<int>(metrics.tmHeight + metrics.tmExternalLeading);
  // Japanese faces need one pixel more below their descenders.
  const int shiftJis = metrics.tmCharSet == SHIFTJIS_CHARSET ? 1 : 0;
  // A text height of 16 gives 28, or 29 with the Shift-JIS pixel; a height of 20 would give 32 and
  // is held at 30.
  const int buttonBottom = std::min(static_cast<int>(metrics.tmHeight) + 12 + shiftJis, kSiteBarMaxButtonHeight);
  const CSites& sites = CSites::Get();

  MakeSiteBarButton(filesButton_, kSiteBarFilesViewCommand, LoadNumberedText(kSiteBarFilesViewCommand),
                    RECT{5, 5, 32, 24}, this);
  filesButton_.SetCheck(sites.m_SiteBarMode == 1);
  // The edge the next control is measured from: the map button spans 34 to 61 and the label starts
  // at 79.
  int right = 32;
  MakeSiteBarButton(mapButton_, kSiteBarMapViewCommand, LoadNumberedText(kSiteBarMapViewCommand),
                    RECT{right + 2, 5, right + 2 + kSiteBarButtonWidth, 24}, this);
  mapButton_.SetScriptMenu(u"TLSiteMapPopup", 0, false);
  mapButton_.SetCheck(sites.m_SiteBarMode == 2);
  right += 2 + kSiteBarButtonWidth;

  const CString labelText = LoadNumberedText(kSiteBarLabelText) + u":";
  const int labelWidth = static_cast<int>(dc.GetTextExtent(labelText, labelText.GetLength()).cx);
  label_.Create(labelText, WS_CHILD | WS_VISIBLE | SS_RIGHT,
                RECT{right + 18, 10, right + 18 + labelWidth, textHeight + 10}, this, kSiteBarLabelId);
  SetSiteBarFont(label_, font);
  right += 18 + labelWidth;
  // The height of a drop-down list combo includes its open list, hence sixteen text lines. The
  // view combo, the link and the site combo are all created in this rectangle.
  const RECT comboRect{right + 4, 6, right + 4 + kSiteBarComboWidth, 16 * textHeight + 6};
  if (!viewCombo_.Create(kSiteBarComboStyle, comboRect, this, kSiteBarViewComboId)) return false;
  CString define = LookupLocalizedString(u"site/local/siteDefine");
  const int stop = define.Find(u'.');
  if (stop >= 0) define = define.Left(stop);
  link_.Create(u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, comboRect, this, kSiteBarLinkId);
  link_.SetLinkText(u"<a>" + define + u"</a>");
  link_.SetNotifyWindow(this);
  SetSiteBarFont(link_, font);
  SetSiteBarFont(viewCombo_, font);
  viewCombo_.ResetContent();
  for (const char16_t* name : kSiteBarViewNames) viewCombo_.AddString(LookupLocalizedString(name));
  viewCombo_.SetCurSel(0);
  if (!siteCombo_.Create(kSiteBarComboStyle, comboRect, this, kSiteBarSiteComboId)) return false;
  SetSiteBarFont(siteCombo_, font);
  // The image list comes before the entries, whose picture numbers index into it.
  // rememberedSiteIndex_ is still 0 from OnCreate when the first fill reads it.
  MakeSiteComboPictures();
  FillSiteCombo(true);
  right = comboRect.right;

  int index = 0;
  for (const SiteBarCommandButton& each : kSiteBarCommandButtons) {
    // Connect and help start one pixel higher than the rest. After a combo ending at 300, the
    // first button spans 308 to 335, the second 337 to 364 and the third 364 to 391.
    const int top = each.id == kSiteBarConnectCommand || each.id == kSiteBarContextHelpCommand ? 5 : 6;
    const RECT rect{right + each.gap, top, right + each.gap + kSiteBarButtonWidth, buttonBottom};
    MakeSiteBarButton(commandButtons_[index++], each.id, LoadNumberedText(each.id), rect, this);
    right = rect.right;
  }
  commandButtons_[8].SetCheck(!window_.IsCollapsed());
  // Puts the link directly behind the site combo in the stacking order; the flags keep place, size
  // and activation, so the zeros are ignored.
  link_.SetWindowPos(&siteCombo_, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  for (int i = 0; i < 3; ++i) {
    // The spaces widen the measured text; a caption measured at 50 gives a toggle 58 wide, four
    // pixels after the control before it.
    const CString caption = u"  " + LoadNumberedText(kSiteBarToggleTexts[i]) + u"  ";
    const int width = static_cast<int>(dc.GetTextExtent(caption, caption.GetLength()).cx);
    const RECT rect{right + 4, 6, right + 4 + width + 8, buttonBottom};
    viewCombo_.SetCurSel(i);
    MakeSiteBarButton(viewToggles_[i], kSiteBarLocalViewCommand + i, caption, rect, this);
    // Has to follow MakeSiteBarButton, which sets the other style.
    if (!IsXPThemeActive()) viewToggles_[i].SetButtonStyle(kSiteBarPlainToggleStyle);
    SetSiteBarFont(viewToggles_[i], font);
    viewToggles_[i].SetCheck(i == 0);
    right = rect.right;
  }
  // The loop leaves the combo on entry 2; entry 0 matches the toggle pressed at the start.
  viewCombo_.SetCurSel(0);
  if (formerFont) dc.SelectObject(formerFont);
  return true;
}

void CSiteBar::MakeSiteComboPictures() {
  const int count = static_cast<int>(std::size(sitePictures_));
  // A failure here is not passed on: the combo is then filled without an image list.
  if (!siteImages_.Create(kSiteComboPictureSize, kSiteComboPictureSize, ILC_COLOR24 | ILC_MASK, count, 1)) return;
  siteImages_.SetBkColor(kSiteComboPictureGround);
  for (int i = 0; i < count; ++i) {
    // Identifiers run from 18155 to 18161, one for each slot, so slot 2 holds 18157.
    sitePictures_[i].Attach(
        ::LoadBitmapW(AfxGetResourceHandle(), pl::MakeIntResource(kSiteComboFirstPicture + static_cast<UINT>(i))));
    // White is the mask colour, so white pixels of a picture become transparent.
    siteImages_.Add(static_cast<HBITMAP>(sitePictures_[i]), kSiteComboPictureGround);
  }
  // The combo does not own the list, which is therefore a member and not a local.
  siteCombo_.SetImageList(&siteImages_);
}
