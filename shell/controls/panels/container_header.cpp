// The container's header and tab strip: geometry, hit testing, painting,
// the mouse and the attention blink.
#include <algorithm>

#include "foundation/drawing/dc32.h"
#include "foundation/drawing/offscreen_buffer.h"
#include "images/store/stored_url_object.h"
#include "platform/afx/window_dc.h"
#include "platform/base/threads/msgqueue.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/input/cursor.h"
#include "platform/win/paint/rect.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/floater_frame.h"
#include "shell/controls/panels/floater_tab.h"
#include "shell/controls/panels/header_arrows.h"
#include "shell/controls/panels/header_button.h"
#include "shell/controls/panels/panel_fonts.h"
#include "shell/controls/panels/panel_services.h"
#include "shell/controls/panels/panel_sites.h"
#include "shell/controls/panels/panel_theme.h"
#include "shell/controls/services/theme_drawing.h"

namespace {

// Fires once 400 ms after the start and ends the blink.
constexpr UINT_PTR kBlinkStopTimer = 1;
// Fires each 200 ms and flips the frame between drawn and undrawn.
constexpr UINT_PTR kBlinkPhaseTimer = 2;
// How long a title click waits for the second click of a double click.
constexpr DWORD kDoubleClickWait = 200;

}  // namespace

namespace {

// The erase handler keeps the band out of its own painting; the paint that
// follows on the same device context draws the header there.
void IncludeHeaderBand(CDC* dc, const RECT& band) {
  // One region serves every paint, so that erasing makes no drawing object.
  static CRgn region;
  // Made empty on the first call; later calls only reshape it.
  if (!region.m_hObject) region.CreateRectRgn(0, 0, 0, 0);
  region.SetRectRgn(band.left, band.top, band.right, band.bottom);
  ::ExtSelectClipRgn(dc->m_hDC, static_cast<HRGN>(region.m_hObject), RGN_OR);
}

}  // namespace

// With the category tabs inside the header no separate strip takes up height, so the strip is
// added in the other case only.
int CFloaterContainer::GetBodyTop() {
  if (categoryTabsInHeader_) return kHeaderHeight + 5;
  return kHeaderHeight + 7 + (tabStripShown_ ? tabStripHeight_ : 0);
}

// Leaves 5 pixels at the left, 2 at the right and 7 at the bottom: a client area 200 wide gives
// left 5 and right 198. The top lies below the header and below the tab strip when that has a row
// of its own.
RECT CFloaterContainer::GetPanelRect() {
  RECT c;
  GetClientRect(&c);
  const int y = (hasHeader_ ? kHeaderHeight : 0) + (tabStripShown_ && !categoryTabsInHeader_ ? tabStripHeight_ : 0);
  // A client area too short for the header and margins gives a height of 0 instead of a bottom
  // above the top.
  const int height = std::max(0, static_cast<int>(c.bottom - c.top) - 7 - y);
  return RECT{5, y, 5 + (c.right - c.left) - 7, y + height};
}

// Works in client coordinates from arrowRect_ and titleWidth_, which PaintHeader sets, so the
// title zone is right only after a paint. What is left of the header counts as splitter, whether
// or not the dock has a splitter there; the callers ask the dock.
int CFloaterContainer::HitTest(POINT p) {
  if (!hasHeader_) return kHeaderNone;
  RECT c;
  GetClientRect(&c);
  const int strip = tabStripShown_ && !categoryTabsInHeader_ ? tabStripHeight_ : 0;
  if (p.y < 0 || p.x < 0 || p.x > c.right || p.y > kHeaderHeight + strip) return kHeaderNone;
  if (p.y <= kHeaderHeight || !tabStripShown_ || categoryTabsInHeader_) {
    // PtInRect leaves out the right and bottom edges, so the title zone ends at y = 24 and the
    // header rows below it count as splitter.
    const RECT title{0, 0, arrowRect_.right + titleWidth_ + 5, 25};
    if (::PtInRect(&title, p)) return expanded_ ? kHeaderTitleExpanded : kHeaderTitleCollapsed;
    return kHeaderSplitter;
  }
  // In the strip only the gap right of the last tab counts as splitter, less the last pixels at
  // the edge. With the last tab ending at 120 in a client area 200 wide, x = 121 to 194 qualifies.
  int lastRight = 0;
  for (auto& tab : tabs_) {
    if (!tab->m_hWnd) continue;
    RECT r;
    tab->GetWindowRect(&r);
    // Converts the right and bottom pair as one point; left and top stay in screen coordinates and
    // are not used.
    ScreenToClient(reinterpret_cast<POINT*>(&r.right));
    lastRight = std::max(lastRight, static_cast<int>(r.right));
  }
  return (p.x > lastRight && c.right - p.x > 5) ? kHeaderSplitter : kHeaderNone;
}

// Gives the area to repaint when a part gains or loses the mouse. It returns false for a part
// without a highlight, such as the splitter, and RepaintHeaderPart then invalidates nothing.
bool CFloaterContainer::GetHotRect(int code, RECT* rect) {
  if (!hasHeader_) return false;
  RECT c;
  GetClientRect(&c);
  *rect = RECT{0, 0, c.right, 25};
  switch (code) {
    case kHeaderTitleExpanded:
    case kHeaderTitleCollapsed: rect->right = titleWidth_ + arrowRect_.right + 5; return true;
    case kHeaderDrag: rect->right = arrowRect_.left; return true;
    case kHeaderOptions:
      if (!expanded_ || ::IsRectEmpty(&optionsRect_)) return false;
      rect->left = optionsRect_.left - 5;
      return true;
    default: return false;
  }
}

// Fills the background around the visible panel and the header band, which are clipped out so that
// they do not flicker. The band is put back into the clip region at the end, because the header is
// painted later on the same context; the panel stays excluded.
BOOL CFloaterContainer::OnEraseBkgnd(CDC* dc) {
  RECT c;
  GetClientRect(&c);
  const RECT band{c.left + 8, c.top + 6, c.right - 5, c.top + kHeaderHeight};
  if (expanded_ && activePanel_ && activePanel_->IsWindowVisible()) {
    RECT panel;
    activePanel_->GetWindowRect(&panel);
    ScreenToClient(reinterpret_cast<POINT*>(&panel.left));
    ScreenToClient(reinterpret_cast<POINT*>(&panel.right));
    dc->ExcludeClipRect(&panel);
  }
  if (expanded_ && hasHeader_) dc->ExcludeClipRect(&band);
  CWnd* main = PanelMainFrame();
  // Without a main frame there is no origin to align the themed background to, so the default
  // erase is used, within the same clip.
  if (!main) {
    const BOOL erased = static_cast<BOOL>(Default());
    IncludeHeaderBand(dc, band);
    return erased;
  }
  CBufferDC buffer(SIZE{c.right, c.bottom}, dc);
  // If no buffer could be made, the drawing goes straight to the context; the result is the same
  // but is built up on screen.
  CDC* target = buffer.IsValid() ? static_cast<CDC*>(&buffer) : dc;
  // The group's top-left corner in the main frame's client coordinates, through which the fill
  // knows where in the main window this piece lies.
  POINT origin{0, 0};
  ClientToScreen(&origin);
  main->ScreenToClient(&origin);
  ThemeFillPanelBackground(target, c, origin);
  RECT frame{c.left + 8, c.top + 6, c.right - 5, c.bottom - 7};
  // A collapsed group frames only its header band, not the client area below it.
  if (!expanded_) frame = RECT{band.left, band.top, band.right, band.bottom - 7};
  ThemeDrawGroupFrame(target, frame, kHeaderHeight - 7, 0, !expanded_);
  if (buffer.IsValid()) buffer.BlitTo(dc, c);
  IncludeHeaderBand(dc, band);
  return TRUE;
}

// The order matters: PaintHeader measures the arrow and title, the tab strip may lay out its tabs
// from those measures, and the focus frame is combined by XOR with pixels that must already be
// there.
void CFloaterContainer::OnPaint() {
  PAINTSTRUCT ps;
  CDC* dc = CDC::FromHandle(::BeginPaint(m_hWnd, &ps));
  if (hasHeader_) PaintHeader(dc);
  if (expanded_ && tabStripShown_) PaintTabStrip(dc);
  DrawFocusFrame(dc);
  ::EndPaint(m_hWnd, &ps);
}

// Besides painting, this measures: it sets arrowRect_, titleWidth_ and titleHeight_, which
// HitTest, GetHotRect and LayoutTabs read later. A changed title therefore takes effect in hit
// testing only after the next paint.
void CFloaterContainer::PaintHeader(CDC* dc) {
  RECT c;
  GetClientRect(&c);
  const PanelThemeColors& colors = GetPanelThemeColors();
  RECT band{c.left + 8, c.top + 6, c.right - 5, c.top + kHeaderHeight};
  RECT fill = band;
  if (!expanded_) fill.bottom -= 3;
  ThemeFillGradient(dc, &fill, colors.headerTop, colors.headerBottom, TRUE);
  if (expanded_) {
    dc->FillSolidRect(band.left, band.bottom - 2, band.right - band.left, 1, colors.firstLine);
    dc->FillSolidRect(band.left, band.bottom - 1, band.right - band.left, 1, colors.secondLine);
  }
  // Must come before the text, which starts 2 pixels right of the arrowRect_ set here.
  DrawArrow(dc, band);

  CFont* font = PanelFont(kPanelHeaderFont, 0);
  CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
  const SIZE extent = dc->GetTextExtent(title_.GetString(), title_.GetLength());
  // The title shows "&&" as one ampersand; measure what shows.
  RECT measure{0, 0, 0, 0};
  dc->DrawText(title_.GetString(), title_.GetLength(), &measure, DT_SINGLELINE | DT_CALCRECT);
  titleWidth_ = measure.right - measure.left;
  // Only the height of the plain extent is kept; its width would count both characters of an "&&".
  titleHeight_ = extent.cy;
  // Leaves out the band's last two rows, where the lines of an expanded header lie, so the text is
  // centred above them.
  RECT text{arrowRect_.right + 2, band.top, band.right, band.bottom - 2};
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(GetSysColor(COLOR_BTNTEXT));
  dc->DrawText(title_.GetString(), title_.GetLength(), &text, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
  if (oldFont) dc->SelectObject(oldFont);

  if (titleButton_ && titleButton_->m_hWnd) {
    // The button's focus rectangle surrounds the arrow and the title, so it has to be set anew
    // whenever they are measured. DrawFocusFrame draws it on the container's own surface.
    titleButton_->focusRect =
        RECT{arrowRect_.left, arrowRect_.top - 1, arrowRect_.right + 2 + titleWidth_ + 2, arrowRect_.bottom + 1};
    titleButton_->SetWindowText(title_);
  }
  optionsRect_ = RECT{0, 0, 0, 0};
}

// Picks the arrow by state, lets the part under the mouse override it with the hot picture, and
// records where it went in arrowRect_.
void CFloaterContainer::DrawArrow(CDC* dc, const RECT& band) {
  int arrow = expanded_ ? kArrowExpanded : kArrowCollapsed;
  if (hotPart_ == kHeaderTitleExpanded) arrow = kArrowExpandedHot;
  if (hotPart_ == kHeaderTitleCollapsed) arrow = kArrowCollapsedHot;
  StoredURLObject* picture = GetHeaderArrowPicture(arrow);
  SIZE size{0, 0};
  if (picture) picture->GetSize(&size);
  // Centred in the band less its two line rows: with a band top of 6, 18 rows left and a picture
  // 12 high, the top is 6 + 3 = 9.
  const int top = band.top + ((band.bottom - band.top - 2) - size.cy) / 2;
  // Without a picture the rectangle is empty at the band's left edge, and the title moves over to
  // begin there.
  arrowRect_ = RECT{band.left, picture ? top : band.top, band.left + size.cx, picture ? top + size.cy : band.top};
  if (!picture) return;
  CDC32 pictureDC;
  pictureDC.Attach(dc->m_hDC);
  picture->Draw(&pictureDC, arrowRect_, RECT{0, 0, size.cx, size.cy}, FALSE);
  // The handle was only borrowed; detaching keeps pictureDC from disposing of the context that the
  // paint still uses.
  pictureDC.Detach();
}

// Also makes the tab windows on the first paint that shows the strip, when the header has been
// measured and their places can be worked out.
void CFloaterContainer::PaintTabStrip(CDC* dc) {
  RECT c;
  GetClientRect(&c);
  if (!categoryTabsInHeader_) {
    const int top = hasHeader_ ? kHeaderHeight : 0;
    dc->FillSolidRect(c.left, top, c.right - c.left, tabHeight_ + 2, GetPanelThemeColors().tabStrip);
  }
  if (!tabWindowsMade_) {
    CreateTabWindows();
    LayoutTabs();
  } else if (categoryTabsInHeader_ && !tabs_.empty() && tabs_.front()->m_hWnd) {
    RECT first;
    tabs_.front()->GetWindowRect(&first);
    ScreenToClient(reinterpret_cast<POINT*>(&first.left));
    // A title that has grown since the last layout would run under the first tab, so the tabs are
    // placed again behind it.
    if (first.left < arrowRect_.left + titleWidth_) LayoutTabs();
  }
}

// The windows start as 1 by 1 placeholders; LayoutTabs gives them their real places. Without a
// container window the flag stays unset, so a later paint tries again.
void CFloaterContainer::CreateTabWindows() {
  if (!m_hWnd) return;
  for (auto& tab : tabs_) {
    if (!tab->m_hWnd) tab->CreateTab(this, RECT{0, 0, 1, 1}, true);
  }
  tabWindowsMade_ = true;
  SelectActiveTab();
}

// A tab can show its selection only once it has a window; the active
// panel's tab takes it when the windows are made.
void CFloaterContainer::SelectActiveTab() {
  if (!activePanel_) return;
  CFloaterTab* tab = nullptr;
  // For panel id 1 the remembered label is tried first, as the id alone may not tell which tab is
  // meant; if no tab matches, the search goes by id.
  if (activePanel_->GetPanelId() == 1 && !rememberedTabLabel_.IsEmpty()) tab = FindTab(1, rememberedTabLabel_);
  if (!tab) tab = FindTab(activePanel_->GetPanelId(), CString());
  if (tab && tab->m_hWnd) tab->SetSelected(true);
}

// The title button goes before the menu button, and a button with an empty focusRect gets no
// frame. XOR drawn twice on the same pixels would remove the frame, so this must run once on a
// fresh paint.
void CFloaterContainer::DrawFocusFrame(CDC* dc) {
  CHeaderButton* focused = nullptr;
  if (titleButton_ && titleButton_->focused) {
    focused = titleButton_.get();
  } else if (menuButton_ && menuButton_->focused) {
    focused = menuButton_.get();
  }
  if (!focused || ::IsRectEmpty(&focused->focusRect)) return;
  static CPen dotted(PS_DOT, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  const int oldMix = dc->SetROP2(R2_XORPEN);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  CPen* oldPen = dc->SelectObject(&dotted);
  // The null brush keeps the inside of the rectangle as painted, leaving only the outline.
  CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
  const RECT& r = focused->focusRect;
  dc->Rectangle(r.left, r.top, r.right, r.bottom);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
  dc->SetBkMode(oldMode);
  dc->SetROP2(oldMix);
}

// Needs tab windows and does nothing until the first tab has one. In the header the tabs start
// behind the measured title and stand on its lower edge; otherwise they form a row below it.
void CFloaterContainer::LayoutTabs() {
  if (!tabStripShown_ || tabs_.empty() || !tabs_.front()->m_hWnd) return;
  RECT c;
  GetClientRect(&c);
  int x = 3;
  int y = hasHeader_ ? kHeaderHeight + 2 : 2;
  if (categoryTabsInHeader_) {
    x = arrowRect_.right + titleWidth_ + 20;
    y = kHeaderHeight - tabHeight_;
  }
  const int count = static_cast<int>(tabs_.size());
  std::vector<int> widths(count);
  if (count == 1) {
    // A single tab keeps its full width and is never shrunk.
    widths[0] = tabs_[0]->GetFullSize().cx;
  } else {
    int selected = -1;
    int sum = 0;
    for (int i = 0; i < count; ++i) {
      const bool nextSelected = i + 1 < count && tabs_[i + 1]->IsSelected();
      // A separator goes only between two neighbours that are both unselected. With five tabs and
      // the third selected, the first and the fourth get one.
      tabs_[i]->SetSeparator(!tabs_[i]->IsSelected() && !nextSelected && i + 1 < count);
      widths[i] = tabs_[i]->GetFullSize().cx;
      if (tabs_[i]->IsSelected()) {
        selected = i;
      } else {
        sum += widths[i];
      }
    }
    // Tabs in the header share the row with the arrow, title and options, so the space of those
    // counts as used.
    if (categoryTabsInHeader_) sum += (optionsRect_.right - optionsRect_.left) + titleWidth_ + arrowRect_.right + 20;
    // The selected tab's full width is set aside first, so only the others shrink. Unselected
    // widths 60, 50 and 40 with room for 130 end as 45, 45 and 40. With no room at all the loop
    // does not start and the widths stay as they are.
    const int room = c.right - (selected >= 0 ? widths[selected] : 0) - c.left - 6;
    // Shrink the widest unselected tab a pixel at a time until all fit.
    while (sum > room && room >= 1) {
      int widest = -1;
      for (int i = 0; i < count; ++i) {
        // The strict comparison gives a tie to the leftmost tab, so equally wide tabs take turns
        // and stay within a pixel of each other.
        if (i != selected && (widest < 0 || widths[i] > widths[widest])) widest = i;
      }
      // Ends the loop when there is nothing left to take: no unselected tab, or all of them at
      // width 0.
      if (widest < 0 || widths[widest] <= 0) break;
      --widths[widest];
      --sum;
    }
  }
  for (int i = 0; i < count; ++i) {
    if (!tabs_[i]->m_hWnd) continue;
    tabs_[i]->SetWindowPos(nullptr, x, y, widths[i], tabHeight_, SWP_NOZORDER | SWP_NOACTIVATE);
    x += widths[i];
  }
  const int top = categoryTabsInHeader_ ? kHeaderHeight - tabHeight_ : (hasHeader_ ? kHeaderHeight + 2 : 0);
  RECT strip{c.left, top, c.right, top + tabStripHeight_};
  InvalidateRect(&strip, FALSE);
}

// A collapsed group shows no strip whatever the caller asks, and showing the strip turns the
// header on. Hiding it does not turn the header off again.
void CFloaterContainer::ShowTabs(bool show) {
  tabStripShown_ = show && expanded_;
  if (tabStripShown_) hasHeader_ = true;
  bool made = false;
  for (auto& tab : tabs_) {
    if (!tab->m_hWnd && m_hWnd && tabStripShown_) {
      tab->CreateTab(this, RECT{0, 0, 1, 1}, false);
      made = true;
    }
    if (tab->m_hWnd) tab->ShowWindow(tabStripShown_ ? SW_SHOWNOACTIVATE : SW_HIDE);
  }
  // Only new windows need selection and layout; existing ones reappear where they were.
  if (made) {
    tabWindowsMade_ = true;
    SelectActiveTab();
    LayoutTabs();
  }
  if (m_hWnd) {
    RECT c;
    GetClientRect(&c);
    RECT band{c.left, kHeaderHeight, c.right, kHeaderHeight + tabStripHeight_ + 2};
    InvalidateRect(&band);
  }
}

void CFloaterContainer::RepaintHeaderPart(int code) {
  RECT r;
  if (GetHotRect(code, &r)) InvalidateRect(&r);
}

void CFloaterContainer::ToggleFromTitle() {
  SetExpanded(!expanded_, false);
  // The mouse is still on the title after the click, so the hot part changes to the title code of
  // the new state and the arrow stays highlighted.
  hotPart_ = expanded_ ? kHeaderTitleExpanded : kHeaderTitleCollapsed;
  RepaintHeaderPart(hotPart_);
}

// A press on the title is only remembered: OnLButtonUp may turn it into a toggle and OnMouseMove
// into a drag. A press on the splitter starts the split drag at once and skips the default
// handling.
void CFloaterContainer::OnLButtonDown(UINT flags, CPoint point) {
  clickConsumed_ = false;
  pressOnTitle_ = false;
  const int code = HitTest(point);
  if (code == kHeaderTitleExpanded || code == kHeaderTitleCollapsed) {
    pressPoint_ = point;
    pressOnTitle_ = true;
  } else if (code == kHeaderSplitter && dock_ && dock_->HasSplitterAbove(this)) {
    POINT screen = point;
    ClientToScreen(&screen);
    dock_->BeginSplitDrag(this, screen);
    return;
  }
  CWnd::OnLButtonDown(flags, point);
}

// Waits, then looks for a double click in the queue. If one is there it is left in place for
// OnLButtonDblClk, which does the toggling, so the two clicks toggle once and not twice. The
// release after the double click finds pressOnTitle_ false and toggles nothing.
void CFloaterContainer::OnLButtonUp(UINT flags, CPoint point) {
  const int code = HitTest(point);
  if (pressOnTitle_ && (code == kHeaderTitleExpanded || code == kHeaderTitleCollapsed) && !clickConsumed_) {
    pressOnTitle_ = false;
    ::Sleep(kDoubleClickWait);
    MSG waiting;
    if (::PeekMessage(&waiting, m_hWnd, WM_LBUTTONDBLCLK, WM_LBUTTONDBLCLK, PM_NOREMOVE)) {
      clickConsumed_ = true;
    } else {
      ToggleFromTitle();
    }
  }
  pressOnTitle_ = false;
  // The toggle may have changed what lies under the mouse, so the hot part and the capture are
  // worked out again.
  OnMouseMove(flags, point);
}

void CFloaterContainer::OnLButtonDblClk(UINT, CPoint point) {
  const int code = HitTest(point);
  if (code == kHeaderTitleExpanded || code == kHeaderTitleCollapsed) ToggleFromTitle();
}

void CFloaterContainer::OnRButtonDown(UINT flags, CPoint point) {
  const int strip = tabStripShown_ && !categoryTabsInHeader_ ? tabStripHeight_ : 0;
  // Right clicks on the header and the tab strip stop here; only those below go on to the default
  // handling.
  if (point.y <= kHeaderHeight + strip) return;
  CWnd::OnRButtonDown(flags, point);
}

// Turns a title press into a drag once the mouse is 3 pixels away in x or y, and otherwise tracks
// which part is hot.
void CFloaterContainer::OnMouseMove(UINT flags, CPoint point) {
  if (IsAppInMenuLoop()) return;
  if ((flags & MK_LBUTTON) && pressOnTitle_ &&
      (std::abs(point.x - pressPoint_.x) >= 3 || std::abs(point.y - pressPoint_.y) >= 3)) {
    // Cleared before the drag starts, so that the coming release does not also toggle the group.
    pressOnTitle_ = false;
    const int old = hotPart_;
    hotPart_ = kHeaderSplitter;
    RepaintHeaderPart(old);
    if (dock_ && dock_->HasSplitterAbove(this)) {
      POINT screen = point;
      ClientToScreen(&screen);
      dock_->BeginSplitDrag(this, screen);
    } else if (CanBeDragged()) {
      // With no splitter to move, the title drags the group itself.
      hotPart_ = kHeaderDrag;
      POINT screen = pressPoint_;
      ClientToScreen(&screen);
      DragToOtherGroup(screen);
    }
    return;
  }
  RECT client;
  GetClientRect(&client);
  // While captured, the mouse also reports points outside the client area; those count as no part.
  const int code = ::PtInRect(&client, point) ? HitTest(point) : kHeaderNone;
  if (code != hotPart_) {
    // Both the part left and the part entered are repainted, each with its own rectangle.
    RepaintHeaderPart(hotPart_);
    hotPart_ = code;
    RepaintHeaderPart(hotPart_);
  }
  // No leave notification here: hold the capture while a part is hot, but
  // never for a header gone from the screen (a group closed by its title may
  // take its dock along): the next click elsewhere would come here.
  const bool onScreen = IsWindowVisible() != FALSE;
  if (onScreen && hotPart_ != kHeaderNone && !(flags & MK_LBUTTON) && ::GetCapture() != m_hWnd) {
    SetCapture();
    // Remembers that the capture was taken for hovering, so that the branch below lets go of that
    // one and not of a capture taken for another purpose.
    hoverCapture_ = true;
  } else if ((hotPart_ == kHeaderNone || !onScreen) && hoverCapture_) {
    hoverCapture_ = false;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  }
}

// The sizing cursor shows only where a press would really start a split drag, by the same test as
// in OnLButtonDown. The message carries no position, so the cursor is asked for it.
BOOL CFloaterContainer::OnSetCursor(CWnd*, UINT, UINT) {
  POINT p;
  ::GetCursorPos(&p);
  ScreenToClient(&p);
  if (HitTest(p) == kHeaderSplitter && dock_ && dock_->HasSplitterAbove(this)) {
    ::SetCursor(::LoadCursorW(nullptr, IDC_SIZENS));
  } else {
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
  }
  return TRUE;
}

// Starting again while a blink runs replaces both timers, since they keep their ids. Stopping
// inverts the frame once more if it is drawn, so the screen is left as it was.
void CFloaterContainer::Blink(bool start) {
  if (start) {
    blinkToggle_ = 0;
    SetTimer(kBlinkStopTimer, 400, nullptr);
    SetTimer(kBlinkPhaseTimer, 200, nullptr);
    return;
  }
  if (blinkToggle_) DrawBlinkFrame();
  blinkToggle_ = 0;
  KillTimer(kBlinkStopTimer);
  KillTimer(kBlinkPhaseTimer);
}

void CFloaterContainer::OnTimer(UINT_PTR id) {
  // The frame appears at 200 ms. At 400 ms both timers are due: if the phase comes first it
  // removes the frame and the stop draws nothing; if the stop comes first it removes the frame
  // itself.
  if (id == kBlinkPhaseTimer) {
    blinkToggle_ = !blinkToggle_;
    DrawBlinkFrame();
  } else if (id == kBlinkStopTimer) {
    Blink(false);
  } else {
    CWnd::OnTimer(id);
  }
}

// Inverts the outline of the area below the header and strip directly on the window. Inverting the
// same pixels twice restores them, so no repaint is needed to remove the frame.
void CFloaterContainer::DrawBlinkFrame() {
  CClientDC dc(this);
  RECT c;
  GetClientRect(&c);
  const int top = kHeaderHeight + (tabStripShown_ && !categoryTabsInHeader_ ? tabStripHeight_ : 0);
  const int oldMix = dc.SetROP2(R2_NOT);
  CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
  dc.Rectangle(c.left, top, c.right, c.bottom);
  dc.SelectObject(oldBrush);
  dc.SetROP2(oldMix);
}

LRESULT CFloaterContainer::OnPrintClient(WPARAM dc, LPARAM flags) {
  if (flags & PRF_CLIENT) {
    CDC* target = CDC::FromHandle(reinterpret_cast<HDC>(dc));
    // The header goes first here too, as the tab strip depends on its measures. The focus frame
    // and the blink frame are not part of a print.
    if (hasHeader_) PaintHeader(target);
    if (expanded_ && tabStripShown_) PaintTabStrip(target);
  }
  return Default();
}
