// The notice panel of the server tree: texts, two pictures and two links
// laid out once over the tree's empty area, drawn over what the view paints
// and never moved again.
#include <initializer_list>

#include "SiteFTP/definitions/site_list.h"
#include "foundation/drawing/ui_font_table.h"
#include "foundation/strings/string_tables.h"
#include "images/store/url_object_store.h"
#include "platform/afx/window_dc.h"
#include "platform/gdi/afxgdi.h"
#include "platform/win/messages/control_messages.h"
#include "siteviews/remote/rem_file_view.h"
#include "siteviews/shared/entry/site_window_entry.h"

namespace {

constexpr int kNoticeText = 12634;
constexpr int kNoticeDetailText = 12635;
constexpr int kSiteLinkText = 12638;
constexpr int kSiteLink2Text = 12645;
constexpr char16_t kAppServerKey[] = u"site/appserver/appserverconnect";
constexpr char16_t kAppServerKey2[] = u"site/appserver/appserverconnect1";
constexpr char16_t kAppServerTailKey[] = u"site/appserver/appserverconnect2";

constexpr UINT kNoticeLabelId = 201;
constexpr UINT kNoticeIconId = 202;
constexpr UINT kNoticeDetailId = 203;
// Both links are created with this id, so 204 alone does not tell them apart.
constexpr UINT kSiteLinkId = 204;
constexpr UINT kAppServerLabelId = 205;
constexpr UINT kAppServerLabel2Id = 206;
constexpr UINT kAppServerIconId = 207;
constexpr UINT kAppServerTailId = 208;

constexpr int kNoticePicture = 6197;
constexpr COLORREF kNoticePictureTransparent = RGB(192, 192, 192);
// The first box for measuring runs from (10, 30) to (width - 60, 45). In a view 300 wide its right
// edge is 240. The bottom is only a starting value that measuring replaces.
constexpr int kNoticeLeft = 10;
constexpr int kNoticeTop = 30;
constexpr int kNoticeRightMargin = 60;
constexpr int kNoticeBottom = 45;
constexpr int kNoticeIconWidth = 20;
constexpr int kNoticeDetailHeight = 55;
constexpr int kNoticeTailGap = 5;
// These two match the Win32 values CTLCOLOR_BTN and CTLCOLOR_STATIC, which OnCtlColor receives as
// its type.
constexpr UINT kCtlColorButton = 3;
constexpr UINT kCtlColorStatic = 6;

// Lets the picture store fill a static bitmap control. It holds only a reference and lives on the
// stack around one SetControlImage call, so the picture has to arrive within that call.
class NoticeIconTarget final : public PictureTarget {
 public:
  explicit NoticeIconTarget(CFloaterStaticBitmap& icon) : icon_(icon) {}
  int SetImage(CorvelURLObject* picture) override {
    icon_.SetImage(picture);
    return 1;
  }

 private:
  CFloaterStaticBitmap& icon_;
};

// The rectangle's bottom, and its right when the text is narrower, follow
// the wrapped text.
RECT MeasureNoticeText(CDC& dc, const CString& text, RECT box, UINT format) {
  dc.DrawText(text.GetString(), text.GetLength(), &box, format);
  return box;
}

}  // namespace

int CRemFileView::OnCreate(LPCREATESTRUCT create) {
  // The base class goes first, because the panel's controls become children of Tree().
  const int result = CSiteFileView::OnCreate(create);
  MakeNoticePanel(create->cx);
  return result;
}

// All boxes are measured before the texts and pictures are created, since each group is chained: a
// box starts where the measured one before it ends. The notice, the server text and both links
// each start from the same box r0.
void CRemFileView::MakeNoticePanel(int width) {
  const CString a = LookupNumberedString(kNoticeText);
  const CString b = LookupNumberedString(kNoticeDetailText);
  CString c, d, e;
  GetLocalizedString(c, kAppServerKey);
  GetLocalizedString(d, kAppServerKey2);
  GetLocalizedString(e, kAppServerTailKey);
  const CString f = LookupNumberedString(kSiteLinkText);
  const CString g = LookupNumberedString(kSiteLink2Text);

  CClientDC dc(this);
  CFont* font = UIFontTable::Instance().GetFont(0, 0);
  // The font is selected before any measuring so that the boxes fit the text as drawn. Without a
  // font the DC keeps its own, former stays null and nothing is restored at the end.
  CFont* former = font ? dc.SelectObject(font) : nullptr;
  const RECT r0{kNoticeLeft, kNoticeTop, width - kNoticeRightMargin, kNoticeBottom};
  // With DT_CALCRECT, DrawText draws nothing and only adjusts the box.
  const UINT wrapped = DT_CALCRECT | DT_WORDBREAK;
  const RECT ra = MeasureNoticeText(dc, a, r0, wrapped);
  const RECT rc = MeasureNoticeText(dc, c, r0, wrapped);
  const RECT rd =
      MeasureNoticeText(dc, d, RECT{rc.left, rc.bottom, rc.right, rc.bottom + (rc.bottom - rc.top)}, wrapped);
  // Pictures stand directly to the right of their measured text: if rd.right is 200, this one
  // spans 200 to 220 and the tail text starts at 225.
  const RECT r207{rd.right, rd.top, rd.right + kNoticeIconWidth, rd.bottom};
  const RECT r202{ra.right, ra.top, ra.right + kNoticeIconWidth, ra.bottom};
  const RECT r203 = MeasureNoticeText(
      dc, b, RECT{ra.left, ra.bottom, ra.right + kNoticeIconWidth, ra.bottom + kNoticeDetailHeight}, wrapped);
  // Without DT_WORDBREAK the box grows to the right from zero width, so the right margin does not
  // limit this text.
  const RECT r208 = MeasureNoticeText(
      dc, e, RECT{r207.right + kNoticeTailGap, rd.top, r207.right + kNoticeTailGap, rd.top}, DT_CALCRECT);

  CWnd* tree = Tree();
  constexpr DWORD style = WS_CHILD | WS_VISIBLE;
  CFont* current = dc.GetCurrentFont();
  // The controls get the font the boxes were measured in. With a null handle, WM_SETFONT makes a
  // control use the system font.
  const auto shown = reinterpret_cast<WPARAM>(current ? static_cast<HFONT>(*current) : nullptr);
  auto text = [&](CStatic& control, const CString& words, const RECT& box, UINT id) {
    if (control.Create(words.GetString(), style, box, tree, id)) control.SendMessage(WM_SETFONT, shown, TRUE);
  };
  auto picture = [&](CFloaterStaticBitmap& control, const RECT& box, UINT id) {
    if (!control.Create(u"", style, box, tree, id)) return;
    if (CorvelURLObjectStore* store = GetURLObjectStore()) {
      NoticeIconTarget target(control);
      store->SetControlImage(&target, kNoticePicture, kNoticePictureTransparent);
    }
  };
  auto link = [&](CStaticHyperlink& control, const CString& markup) {
    // The box is measured on the same string that SetLinkText receives, markup included.
    const RECT box = MeasureNoticeText(dc, markup, r0, wrapped);
    if (!control.Create(markup.GetString(), style, box, tree, kSiteLinkId)) return;
    control.SendMessage(WM_SETFONT, shown, TRUE);
    control.SetLinkText(markup);
    // Clicks go to this view and not to the tree, which is the control's parent. The message map
    // then passes them to OnSiteLink.
    control.SetNotifyWindow(this);
  };
  text(noticeLabel, a, ra, kNoticeLabelId);
  picture(noticeIcon, r202, kNoticeIconId);
  text(noticeDetailLabel, b, r203, kNoticeDetailId);
  text(appServerLabel, c, rc, kAppServerLabelId);
  text(appServerLabel2, d, rd, kAppServerLabel2Id);
  picture(appServerIcon, r207, kAppServerIconId);
  text(appServerTailLabel, e, r208, kAppServerTailId);
  link(siteLink, f);
  link(siteLink2, g);
  // The former font goes back before dc is destroyed at the end of the scope, so the table's font
  // is not left selected in it.
  if (former) dc.SelectObject(former);
}

void CRemFileView::OnPaint() { RedrawPanel(); }

void CRemFileView::RedrawPanel() {
  CSiteFileView::OnPaint();
  // The panel stays on top of what the view has just painted.
  for (CWnd* control :
       std::initializer_list<CWnd*>{&noticeLabel, &noticeIcon, &noticeDetailLabel, &appServerLabel, &appServerLabel2,
                                    &appServerIcon, &appServerTailLabel, &siteLink, &siteLink2}) {
    // A control whose creation failed has no window and is passed over here.
    if (!control->m_hWnd || !control->IsWindowVisible()) continue;
    control->Invalidate(TRUE);
    // Paints at once instead of waiting for the next paint message, so the control is drawn after
    // the view.
    control->UpdateWindow();
  }
}

HBRUSH CRemFileView::OnCtlColor(CDC* dc, CWnd*, UINT type) {
  if (type != kCtlColorStatic && type != kCtlColorButton) return reinterpret_cast<HBRUSH>(Default());
  // Transparent text mode and the null brush work together: neither the text nor the control's
  // background covers what the tree has painted. The brush is a stock object and must not be
  // deleted by the receiver.
  dc->SetBkMode(TRANSPARENT);
  return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

LRESULT CRemFileView::OnSiteLink(WPARAM, LPARAM) {
  // The link's own target is not used: it always opens the current site,
  // in the definition dialog of the site window the view sits in.
  if (SiteWindowEntryTarget* window = GetSiteWindowEntryTarget())
    window->EditSites(false, true, 1, -1, CSites::Get().m_CurrentSite, false);
  return 0;
}
