/*
 * Shows text with links in an owner-drawn static control. Laying out a non-empty text, after it is
 * set or the control is resized, fills items_, the runs that painting, hit testing, hover and
 * Space all read. Painting arrives as a reflected WM_DRAWITEM or as WM_PRINTCLIENT, and both end
 * in Paint. Mouse moves start a timer and set hoverLink_, which affects colour and underline; the
 * timer notices when the cursor has left. Clicks and Space send a link's target to the notify
 * window, or to the parent if none is set.
 */
#include "shell/controls/texts/static_hyperlink.h"

#include <algorithm>

#include "foundation/drawing/ui_font_table.h"
#include "platform/afx/window_dc.h"
#include "platform/dlg/control_styles.h"
#include "platform/gdi/wingdi.h"
#include "platform/res/resource_library.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/window_input.h"
#include "platform/win/windows/window_pos.h"

namespace {

constexpr COLORREF kDefaultLinkColor = RGB(0, 0, 255);

HCURSOR HandCursor() {
  if (HCURSOR own = ::LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(kHyperlinkHandCursor))) return own;
  return ::LoadCursorW(nullptr, IDC_HAND);
}

// A font that cannot be described, a null one included, comes back unchanged.
HFONT UnderlinedVersion(HFONT font) {
  LOGFONTW face{};
  if (!::GetObjectW(font, sizeof(face), &face)) return font;
  face.lfUnderline = TRUE;
  return UIFontTable::Instance().GetCachedFontOrDefault(face);
}

}  // namespace

BEGIN_MESSAGE_MAP(CStaticHyperlink, CStatic)
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_KEYDOWN()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_SIZE()
ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
ON_WM_TIMER()
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CStaticHyperlink::CStaticHyperlink(bool breakAtSlash, bool keepWindowText)
    : breakAtSlash_(breakAtSlash), keepWindowText_(keepWindowText) {}

CStaticHyperlink::~CStaticHyperlink() {
  if (hoverTimerRunning_ && m_hWnd) KillTimer(kHyperlinkHoverTimer);
}

void CStaticHyperlink::SetLinkText(const CString& text) {
  markup_ = text;
  // Cleared before laying out: for an empty markup ShownMarkup falls back to the window text,
  // which would otherwise bring the old caption back.
  if (!keepWindowText_) SetWindowText(u"");
  LayOut();
  Redraw(true);
  toggleFocusMarks_ = false;
}

// Until this is called, plain text keeps the context's colour, links are blue and hovering changes
// no colour.
void CStaticHyperlink::SetLinkColors(COLORREF text, COLORREF link, COLORREF hoverLink, COLORREF) {
  textColor_ = text;
  linkColor_ = link;
  hoverLinkColor_ = hoverLink;
  customColors_ = true;
}

void CStaticHyperlink::SetUnderlineMode(int mode) {
  underlineMode_ = mode;
  Redraw(false);
}

// Taken from the last item, not the last link: text after a link gives -1, and no items give 0.
int CStaticHyperlink::GetLastLinkNumber() const { return items_.empty() ? 0 : items_.back().linkNumber; }

void CStaticHyperlink::GetItemTexts(std::vector<CString>& texts) const {
  texts.clear();
  for (const LinkTextItem& item : items_) texts.push_back(item.text);
}

void CStaticHyperlink::Redraw(bool erase) { Invalidate(erase ? TRUE : FALSE); }

CString CStaticHyperlink::ShownMarkup() {
  CString text = markup_;
  if (text.IsEmpty()) GetWindowText(text);
  return text;
}

std::vector<LinkTextItem> CStaticHyperlink::LayOutAt(const CString& text, int width) {
  CClientDC dc(this);
  // Measured in the font Paint selects, so that the rectangles match the drawn text. Without a
  // window font the null selection fails and the context's own font stays.
  const HGDIOBJ oldFont = ::SelectObject(dc.m_hDC, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
  std::vector<LinkTextItem> items = LayOutLinkText(text, width, breakAtSlash_, [&dc](const CString& piece) {
    return dc.GetTextExtent(piece.GetString(), piece.GetLength());
  });
  ::SelectObject(dc.m_hDC, oldFont);
  return items;
}

void CStaticHyperlink::LayOut() {
  // Without SS_NOTIFY a static control is transparent to hit testing and would get no mouse
  // messages.
  if (!(GetStyle() & SS_NOTIFY)) ModifyStyle(0, SS_NOTIFY);
  const CString text = ShownMarkup();
  if (text.IsEmpty()) return;
  RECT window{};
  GetWindowRect(&window);
  items_ = LayOutAt(text, window.right - window.left);
}

int CStaticHyperlink::TextHeight(int width) {
  const CString text = ShownMarkup();
  int bottom = 0;
  if (!text.IsEmpty())
    for (const LinkTextItem& item : LayOutAt(text, width))
      bottom = std::max(bottom, static_cast<int>(item.rect.bottom));
  return bottom;
}

// Meaningful for links only: a plain item's -1 equals hoverLink_ while nothing is hovered.
bool CStaticHyperlink::IsUnderlined(const LinkTextItem& item) const {
  const bool hovered = item.linkNumber == hoverLink_;
  if (underlineMode_ == 1) return !hovered;
  if (underlineMode_ == 2) return hovered;
  return true;
}

void CStaticHyperlink::Paint(CDC& dc) {
  const HGDIOBJ oldFont = ::SelectObject(dc.m_hDC, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
  // Without a font of its own the window draws in the context's.
  const auto font = static_cast<HFONT>(::GetCurrentObject(dc.m_hDC, OBJ_FONT));
  const int oldMode = dc.SetBkMode(TRANSPARENT);
  const COLORREF oldText = dc.GetTextColor();
  const COLORREF plain = customColors_ ? textColor_ : oldText;
  dc.SetTextColor(plain);
  const COLORREF link = customColors_ ? linkColor_ : kDefaultLinkColor;

  RECT view{};
  GetWindowRect(&view);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&view), 2);
  int shift = 0;
  if (!items_.empty()) {
    // A text 60 high in a control 20 high gives a shift of 40, so a last line at 50 to 60 is drawn
    // at 10 to 20.
    const int height = items_.back().rect.bottom - items_.front().rect.top;
    // The end of a text taller than the control stays in sight.
    if (height > view.bottom) shift = height - view.bottom;
  }
  const UINT format = DT_WORDBREAK | ((GetStyle() & SS_NOPREFIX) ? DT_NOPREFIX : 0);
  for (const LinkTextItem& item : items_) {
    RECT shown = item.rect;
    ::OffsetRect(&shown, 0, -shift);
    RECT common{};
    const bool visible = ::IntersectRect(&common, &shown, &view) != FALSE;
    if (item.isLink) {
      dc.SetTextColor(item.linkNumber == hoverLink_ && customColors_ ? hoverLinkColor_ : link);
      if (IsUnderlined(item)) ::SelectObject(dc.m_hDC, UnderlinedVersion(font));
    }
    if (visible) {
      RECT text = shown;
      ++text.right;
      dc.DrawText(item.text.GetString(), item.text.GetLength(), &text, format);
    }
    if (!item.isLink) continue;
    dc.SetTextColor(plain);
    ::SelectObject(dc.m_hDC, font);
    // DrawFocusRect inverts pixels, so drawing the same frame again when focus goes removes the
    // one drawn when it came; the flag therefore marks a change of focus, not its state.
    if (toggleFocusMarks_ && visible) {
      ::InflateRect(&shown, 1, 1);
      dc.DrawFocusRect(&shown);
    }
  }
  toggleFocusMarks_ = false;
  ::SelectObject(dc.m_hDC, oldFont);
  dc.SetBkMode(oldMode);
  dc.SetTextColor(oldText);
}

BOOL CStaticHyperlink::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  // The type bits give way to owner draw whatever the caller passed, so that the parent gets
  // WM_DRAWITEM and reflects it to OnChildNotify.
  return CStatic::Create(text, (style & ~SS_TYPEMASK) | SS_OWNERDRAW, rect, parent, id);
}

BOOL CStaticHyperlink::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message != WM_DRAWITEM) return CStatic::OnChildNotify(message, wParam, lParam, result);
  Paint(*CDC::FromHandle(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hDC));
  if (result) *result = TRUE;
  return TRUE;
}

LRESULT CStaticHyperlink::OnPrintClient(WPARAM dc, LPARAM) {
  Paint(*CDC::FromHandle(reinterpret_cast<HDC>(dc)));
  return 0;
}

const LinkTextItem* CStaticHyperlink::LinkAt(CPoint point) const {
  for (const LinkTextItem& item : items_)
    if (item.isLink && ::PtInRect(&item.rect, point)) return &item;
  return nullptr;
}

void CStaticHyperlink::InvalidateLink(int linkNumber) {
  CWnd* parent = GetParent();
  for (const LinkTextItem& item : items_) {
    // The loop goes on after a match: a link wrapped over several lines has several items with its
    // number.
    if (!item.isLink || item.linkNumber != linkNumber) continue;
    InvalidateRect(&item.rect, TRUE);
    if (!parent) continue;
    // A transparent text shows the parent through: its pixels change too.
    RECT under = item.rect;
    ::MapWindowPoints(m_hWnd, parent->m_hWnd, reinterpret_cast<POINT*>(&under), 2);
    ::InflateRect(&under, 1, 1);
    parent->InvalidateRect(&under, TRUE);
  }
}

void CStaticHyperlink::OnHover(CPoint point) {
  const LinkTextItem* link = LinkAt(point);
  ::SetCursor(link ? HandCursor() : ::LoadCursorW(nullptr, IDC_ARROW));
  const int now = link ? link->linkNumber : -1;
  if (now == hoverLink_) return;
  const int old = hoverLink_;
  hoverLink_ = now;
  if (old >= 0) InvalidateLink(old);
  if (now >= 0) InvalidateLink(now);
  // The parent paints first, because its pixels show through the text; the control then draws over
  // them.
  if (CWnd* parent = GetParent()) parent->UpdateWindow();
  UpdateWindow();
}

void CStaticHyperlink::OnMouseMove(UINT, CPoint point) {
  // Moves stop arriving once the cursor is outside, so the first one starts a timer that watches
  // for that; the flag keeps later moves from starting it again.
  if (!hoverTimerRunning_) {
    SetTimer(kHyperlinkHoverTimer, kHyperlinkHoverMs, nullptr);
    hoverTimerRunning_ = true;
  }
  OnHover(point);
}

void CStaticHyperlink::OnTimer(UINT_PTR id) {
  if (id != kHyperlinkHoverTimer) {
    CStatic::OnTimer(id);
    return;
  }
  POINT cursor{};
  ::GetCursorPos(&cursor);
  ScreenToClient(&cursor);
  RECT client{};
  GetClientRect(&client);
  // Still inside: the timer keeps running and looks again after the next 50 ms.
  if (::PtInRect(&client, cursor)) return;
  KillTimer(kHyperlinkHoverTimer);
  OnHover(cursor);
  hoverTimerRunning_ = false;
}

BOOL CStaticHyperlink::OnSetCursor(CWnd*, UINT, UINT) {
  POINT cursor{};
  ::GetCursorPos(&cursor);
  ScreenToClient(&cursor);
  ::SetCursor(LinkAt(cursor) ? HandCursor() : ::LoadCursorW(nullptr, IDC_ARROW));
  // TRUE ends the message here; default handling could set the window class's cursor over this
  // one.
  return TRUE;
}

// The message is sent synchronously and lParam points into the target's buffer, so a receiver that
// needs the text later must copy it.
void CStaticHyperlink::NotifyLink(const CString& target) {
  CWnd* receiver = notifyWindow_ ? notifyWindow_ : GetParent();
  if (receiver) receiver->SendMessage(kHyperlinkClickedMessage, 0, reinterpret_cast<LPARAM>(target.GetString()));
}

void CStaticHyperlink::OnLButtonUp(UINT, CPoint point) {
  const LinkTextItem* link = LinkAt(point);
  if (!link) return;
  // Copied because setting the focus runs other handlers, and one that lays the text out again
  // would leave link pointing into replaced items.
  const CString target = link->target;
  SetFocus();
  NotifyLink(target);
}

void CStaticHyperlink::OnKeyDown(UINT key, UINT, UINT) {
  if (key != VK_SPACE) {
    Default();
    return;
  }
  // Receivers read lParam as a target: the first link's, or an empty one.
  for (const LinkTextItem& item : items_) {
    if (item.isLink) {
      NotifyLink(item.target);
      return;
    }
  }
  NotifyLink(CString());
}

void CStaticHyperlink::OnSetFocus(CWnd*) {
  Default();
  toggleFocusMarks_ = true;
  // Redrawn without erasing, since the inverting focus frame works on the pixels already there.
  Redraw(false);
}

void CStaticHyperlink::OnKillFocus(CWnd*) {
  Default();
  toggleFocusMarks_ = true;
  Redraw(false);
}

void CStaticHyperlink::OnSize(UINT, int, int) {
  LayOut();
  Default();
}
