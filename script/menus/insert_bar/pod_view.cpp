/*
 * Turns mouse, idle and menu messages into insertions of the document's buttons. Layout stores a
 * position and label size in the buttons themselves; hit testing, tooltips and painting derive
 * their cells from these, so layout has to run before them. A press moves through mouse down, move
 * and up, which share pressed_ and hot_ and set the paintState and pressedPart that painting
 * reads. Choosing an item from a button's menu joins the same path by replaying a release on its
 * owner. Idle time creates pending buttons and drops looks the pointer has left behind.
 */
#include "script/menus/insert_bar/pod_view.h"

#include "foundation/drawing/app_colors.h"
#include "foundation/drawing/ui_font_table.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/menu.h"
#include "platform/afx/window_dc.h"
#include "platform/commctrl/tooltip.h"
#include "platform/reg/profile.h"
#include "platform/res/resource_library.h"
#include "platform/win/input/activation.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/window_input.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/paint/rect.h"
#include "platform/win/paint/window_paint.h"
#include "script/menus/frames/program_menus.h"
#include "script/menus/insert_bar/insert_bar_conditions.h"
#include "script/menus/insert_bar/insert_bar_services.h"
#include "script/menus/insert_bar/object_calls.h"
#include "script/menus/insert_bar/object_insertion.h"
#include "script/menus/insert_bar/pod_doc.h"
#include "script/menus/insert_bar/pod_drag_source.h"
#include "script/menus/insert_bar/pod_frame.h"
#include "script/menus/js_menu_manager.h"
#include "script/runtime/js_interp.h"
#include "shell/controls/buttons/button_bitmap_masked.h"
#include "shell/controls/menus/image_menu.h"
#include "shell/controls/panels/panel_services.h"
#include "shell/controls/services/control_services.h"
#include "shell/controls/texts/link_markup.h"
#include "shell/controls/texts/static_hyperlink.h"
#include "shell/controls/tips/auto_tooltip_ctrl.h"

namespace {

// The position that marks a button as not placed. Layout writes it and hit testing compares
// against it exactly, so both must use this constant.
constexpr POINT kParked{-1000, -1000};
constexpr UINT kHelpLinkId = 0xffff;
constexpr UINT kPrintMessage = 0x0317;
constexpr LPARAM kPrintClientFlag = 0x02;
constexpr int kLabelFont = 4;
constexpr int kPanelFont = 0;
constexpr int kSwappedButtonsMetric = 23;

// The font table is filled on first use. A null result is allowed: callers then measure with
// whatever font the device context already holds.
HFONT UIFont(int index) {
  UIFontTable& fonts = UIFontTable::Instance();
  if (!fonts.IsInitialized()) fonts.Initialize();
  CFont* font = fonts.GetFont(index, 0);
  return font ? static_cast<HFONT>(font->GetSafeHandle()) : nullptr;
}

// A disabled button still takes a press while its menu is enabled, so that another item can be
// chosen from it. Null and separators are refused, which lets callers pass a hit test result
// straight in.
bool Pressable(const CPod* button) {
  return button && !button->isSeparator && (button->enabled || button->menuEnabled);
}

// The right and bottom edges lie outside, so two cells that touch never both claim a pixel.
bool PointIn(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

BEGIN_MESSAGE_MAP(CPodView, CFloaterView)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_SETCURSOR()
ON_MESSAGE(WM_CONTEXTMENU, OnContextMenu)
ON_MESSAGE(kPrintMessage, OnPrint)
ON_COMMAND_RANGE(kFirstMenuItemCommand, kLastMenuItemCommand, OnMenuItemCommand)
END_MESSAGE_MAP()

CPodView::CPodView(CPodDoc* doc, CPodFrame* frame) : doc_(doc), frame_(frame) {}

// The icon cache holds one reference per button and gives it back here. Null entries stand for
// buttons without an icon.
CPodView::~CPodView() {
  for (auto& [button, icon] : icons_) {
    if (icon) icon->Release();
  }
  RemoveIdleHandler(idle_);
}

BOOL CPodView::CreateView(CWnd* parent, const RECT& rect) {
  return Create(nullptr, u"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect, parent, kPodViewId, nullptr);
}

// Returning -1 makes the window creation fail. The help link and the radio painter are optional:
// the view still opens when either cannot be created.
int CPodView::OnCreate(LPCREATESTRUCT cs) {
  if (CFloaterView::OnCreate(cs) == -1) return -1;
  if (doc_) {
    // Repeated until no more work is reported, so the first layout finds the buttons ready.
    // Buttons that become pending later are created from the idle handler.
    while (doc_->CreateSomeButtons()) {
    }
  }
  AddIdleHandler(this, 0, &idle_);
  const HFONT font = UIFont(kPanelFont);
  CString text;
  GetLocalizedString(text, u"insertPanel/customizeHelp/Win");
  // Measured as it shows: a link's markup takes no room.
  CString shown = text;
  LinkSplit split;
  if (SplitFirstLink(text, split)) shown = split.before + split.text + split.rest;
  SIZE size{0, 0};
  {
    CClientDC dc(this);
    // The old font goes back before the context is released, since the font belongs to the shared
    // table.
    HGDIOBJ old = font ? ::SelectObject(dc.m_hDC, font) : nullptr;
    size = dc.GetTextExtent(shown.GetString(), shown.GetLength());
    if (old) ::SelectObject(dc.m_hDC, old);
  }
  helpLink_ = std::make_unique<CStaticHyperlink>(false, false);
  // The window is exactly as large as the measured text. A text of 200 by 13 gives the rectangle
  // {12, 8, 212, 21}.
  if (helpLink_->Create(u"", WS_CHILD | WS_VISIBLE, RECT{12, 8, 12 + size.cx, 8 + size.cy}, this, kHelpLinkId)) {
    if (font) helpLink_->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    helpLink_->SetLinkText(text);
  } else {
    helpLink_.reset();
  }
  // A child without size or the visible style. It is never seen as a window and only draws the
  // radio buttons into the view's own context.
  radioPainter_ = std::make_unique<CButtonBitmapMasked>();
  if (radioPainter_->Create(u"", 0, RECT{0, 0, 0, 0}, this, 0)) {
    radioPainter_->SetToggle(TRUE);
    radioPainter_->SetLatch(TRUE);
    radioPainter_->SetNoUncheck(TRUE);
    radioPainter_->SetButtonStyle(7);
  }
  return 0;
}

void CPodView::OnDestroy() {
  RemoveIdleHandler(idle_);
  // Cleared so that the destructor does not remove the same registration a second time.
  idle_ = 0;
  // The tip window is created on the view's parent when there is one, so it has to be destroyed
  // here explicitly.
  if (tooltips_ && tooltips_->m_hWnd) tooltips_->DestroyWindow();
  tooltips_.reset();
  CFloaterView::OnDestroy();
}

// Uses the same table font as the layout pass, so a button measured alone gets the size it would
// get there.
SIZE CPodView::MeasureLabel(CPod* button) {
  CClientDC dc(this);
  const HFONT font = UIFont(kLabelFont);
  HGDIOBJ old = font ? ::SelectObject(dc.m_hDC, font) : nullptr;
  MeasureLabel(button, &dc);
  if (old) ::SelectObject(dc.m_hDC, old);
  return button->labelSize;
}

// The trailing space adds a little room after the text. A button without info measures as that
// space alone.
void CPodView::MeasureLabel(CPod* button, CDC* dc) {
  const CString label = (button->info ? button->info->label : CString()) + u" ";
  button->labelSize = dc->GetTextExtent(label.GetString(), label.GetLength());
}

// Computed from the stored position and label size, so a text button must have been measured
// first. A label 40 wide at (1, 2) gives {1, 2, 50, 23}. For a radio button the cell moves down to
// {1, 6, 50, 27}, and the first or last of a group ends at 54 to leave room for a gap at its outer
// side.
RECT CPodView::ButtonRect(CPod* button) {
  const POINT at = button->position;
  SIZE size{27, 27};
  if (button->isSeparator) {
    size = {5, 27};
  } else if (!button->HasIcon()) {
    size = {button->labelSize.cx + 9, 21};
  } else if (button->IsMenuButton()) {
    size = {38, 27};
  }
  RECT r{at.x, at.y, at.x + size.cx, at.y + size.cy};
  if (button->IsRadioButton() && button->info) {
    OffsetRect(&r, 0, 4);
    if (button->info->radioPosition == kRadioFirst || button->info->radioPosition == kRadioLast) r.right += 4;
  }
  return r;
}

void CPodView::LayoutButtons() {
  RECT client;
  GetClientRect(&client);
  LayoutButtons(client);
}

// Changes only the buttons' positions and label sizes; the caller invalidates the view where a
// repaint is needed.
void CPodView::LayoutButtons(const RECT& client) {
  CPodList* category = doc_ ? doc_->ActiveCategory() : nullptr;
  if (!category) return;
  // One measuring context for the whole pass.
  CClientDC dc(this);
  const HFONT font = UIFont(kLabelFont);
  HGDIOBJ old = font ? ::SelectObject(dc.m_hDC, font) : nullptr;
  POINT at{1, 2};
  for (int i = 0; i < category->ButtonCount(); ++i) {
    CPod* button = category->Button(i);
    if (i < skipCount_ || !button->shown) {
      // A parked button keeps its index in the category but takes no room in the row.
      button->position = kParked;
      continue;
    }
    button->position = at;
    MeasureLabel(button, &dc);
    const RECT cell = ButtonRect(button);
    const int width = cell.right - cell.left;
    // With 27 wide buttons and a right edge of 100, the third button starts at 55 and moves x to
    // 82. As 82 + 27 is 109, the fourth goes to x 1, one row step of 29 lower.
    at.x += width;
    // The row ends when one more of this width would not fit.
    if (at.x + width > client.right) {
      at.x = client.left + 1;
      at.y += kButtonRowStep;
    }
  }
  if (old) ::SelectObject(dc.m_hDC, old);
}

// The part is 0 when nothing is hit. Only a button with a current item has an arrow part: in a
// cell from 1 to 39 it begins at x 28, and everything left of that is the main part.
CPod* CPodView::HitTestButtons(POINT point, int* part) {
  CPodList* category = doc_ ? doc_->ActiveCategory() : nullptr;
  if (part) *part = 0;
  if (!category) return nullptr;
  for (int i = 0; i < category->ButtonCount(); ++i) {
    CPod* button = category->Button(i);
    // Drags and idle checks also pass points outside the client area, so a parked cell must not be
    // matched by its coordinates.
    if (button->position.x == kParked.x && button->position.y == kParked.y) continue;
    const RECT cell = ButtonRect(button);
    if (!PointIn(cell, point)) continue;
    if (part) *part = button->HasCurrent() && point.x >= cell.right - kSplitArrowWidth ? kPartArrow : kPartMain;
    return button;
  }
  return nullptr;
}

void CPodView::RepaintButton(CPod* button) {
  if (!button || !m_hWnd) return;
  const RECT cell = ButtonRect(button);
  // No erase is asked for, because painting fills the background itself.
  InvalidateRect(&cell, FALSE);
}

void CPodView::ClearLook(CPod* button) {
  if (!button) return;
  button->paintState = 0;
  button->pressedPart = 0;
  RepaintButton(button);
}

// The looks are cleared before the pointers, as repainting needs the buttons. Capture is released
// only when this window holds it, so another window's capture is left alone. Without a frame,
// leaving the tracking mode counts as allowed.
void CPodView::CancelButtonPress() {
  if (pressed_) {
    ClearLook(pressed_);
    if (hot_ && hot_ != pressed_) ClearLook(hot_);
    pressed_ = nullptr;
    hot_ = nullptr;
  }
  if (m_hWnd && ::GetCapture() == m_hWnd) ::ReleaseCapture();
  if (!frame_ || frame_->MayCancelTracking()) SetTrackingMode(kTrackNone, RECT{0, 0, 0, 0}, nullptr, nullptr);
}

bool CPodView::StepRowsBack() {
  if (rowCounter_ <= 0) return false;
  --rowCounter_;
  return true;
}

bool CPodView::StepRowsForward() {
  ++rowCounter_;
  return true;
}

// Does nothing while the focus is in the text or HTML area, or when the editor frame is missing,
// special or already active.
void CPodView::ActivateEditingFrame() {
  const CString area = FocusAreaName();
  if (area == u"textView" || area == u"html") return;
  bool special = false;
  CWnd* frame = PanelActiveEditorFrame(&special);
  if (!frame || !frame->m_hWnd || special || ::GetActiveWindow() == frame->m_hWnd) return;
  ::SetActiveWindow(frame->m_hWnd);
}

void CPodView::OnLButtonDown(UINT, CPoint point) { OnButtonMouseDown(point); }
// The second of two quick clicks arrives as a double click instead of a button down. Handled as a
// press, it can insert again.
void CPodView::OnLButtonDblClk(UINT, CPoint point) { OnButtonMouseDown(point); }
void CPodView::OnLButtonUp(UINT, CPoint point) { OnButtonMouseUp(point); }
void CPodView::OnMouseMove(UINT flags, CPoint point) { OnButtonMouseMove(flags, point); }

void CPodView::OnButtonMouseDown(POINT point) {
  // Ends an earlier press first, including one that is still held for a running tool.
  CancelButtonPress();
  int part = 0;
  CPod* button = HitTestButtons(point, &part);
  if (!Pressable(button)) return;
  ActivateEditingFrame();
  pressed_ = button;
  // The paint states are 0 for plain, 1 for hover and 2 for pressed.
  button->paintState = 2;
  button->pressedPart = part;
  RepaintButton(button);
  // With capture, the release is delivered here even when the pointer has left the view.
  SetCapture();
  // The menu opens on the press for the arrow, and also for the main part when there is no current
  // item or it is disabled. Otherwise the main part waits for the release.
  if (button->IsMenuButton() && (part == kPartArrow || !button->HasCurrent() || !button->enabled)) OpenItemMenu(button);
}

void CPodView::OpenItemMenu(CPod* button) {
  // Set before the menu opens, because the chosen id is only an index into this button's children.
  menuOwner_ = button;
  CImageMenu menu;
  menu.CreatePopupMenu();
  // The condition state is refreshed once for the whole menu and invalidated after the last item,
  // so later evaluations do not rely on it.
  RefreshConditionState();
  UINT id = kFirstMenuItemCommand;
  int items = 0;
  for (const auto& child : button->children) {
    // The id advances for hidden children too. If the second child is hidden, the third still gets
    // 24002 and is found again as children[2].
    const UINT childId = id++;
    if (!child->info || !EvaluateCondition(child->info->showIf)) continue;
    if (child->info->kind == kPodSeparator) {
      menu.AppendMenu(MF_SEPARATOR, 0, nullptr, CString());
    } else {
      // An empty condition means the item is available.
      const bool grayed = !child->info->enabled.IsEmpty() && !EvaluateCondition(child->info->enabled);
      menu.AppendMenu(MF_STRING | (grayed ? MF_GRAYED : 0), childId, child->GetButtonName().GetString(),
                      child->GetObjectIconPath());
    }
    ++items;
  }
  InvalidateConditionState();
  // The press gives up capture before the menu starts its own mouse loop.
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  UINT chosen = 0;
  if (items) {
    const RECT cell = ButtonRect(button);
    POINT corner{cell.left, cell.bottom};
    ClientToScreen(&corner);
    // The chosen id is returned rather than sent as a command; 0 means the menu was dismissed.
    chosen = menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, corner.x, corner.y, this);
  }
  if (chosen) {
    OnMenuButtonItem(chosen);
  } else if (pressed_ == button) {
    // The press ended in the menu.
    CancelButtonPress();
  }
}

void CPodView::OnMenuItemCommand(UINT id) { OnMenuButtonItem(id); }

// Makes the chosen item the button's current one, then acts as if the button had been clicked. Id
// 24003 is index 3, so ids outside the owner's children are ignored.
void CPodView::OnMenuButtonItem(UINT id) {
  CPod* owner = menuOwner_;
  if (!owner || id < kFirstMenuItemCommand) return;
  const size_t n = id - kFirstMenuItemCommand;
  if (n >= owner->children.size()) return;
  const CPod& item = *owner->children[n];
  if (owner->info && item.info) {
    // Keeps the choice in the profile under the owner's id, when both have info.
    pl::AppProfile().WriteProfileString(kMenuButtonDefaults, owner->info->id.GetString(), item.info->id.GetString());
  }
  owner->TakeMenuItem(item, doc_ ? doc_->ObjectsFolder() : CString());
  // The label may have changed with the item, so the size is taken again before the cell is
  // repainted.
  MeasureLabel(owner);
  owner->paintState = 2;
  owner->pressedPart = kPartMain;
  RepaintButton(owner);
  pressed_ = owner;
  // The position is the cell's top left corner, which lies inside it, so for a placed button the
  // release counts as being over the button.
  OnButtonMouseUp(owner->position);
}

// A release ends in one of three ways: a tool starts and the button stays pressed, the object is
// inserted as a layer, or the press is cleared and the button is activated. The last two act only
// when the pointer is still over the button.
void CPodView::OnButtonMouseUp(POINT point) {
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  CPod* button = pressed_;
  if (!button || !button->CheckObjectLoaded()) {
    if (button) ClearLook(button);
    pressed_ = nullptr;
    hot_ = nullptr;
    return;
  }
  if (Pressable(button)) {
    int part = 0;
    const bool over = HitTestButtons(point, &part) == button;
    // The object's own tool is tried first, and the marquee tool takes over when it does not
    // start.
    if (ObjectDefines(button->objectDoc, u"objectTagMarquee")) {
      // The button stays pressed until the tool ends.
      if (!StartObjectTool(button)) StartMarqueeTool(button);
      return;
    }
    CString layer;
    // The object must have the function and answer TRUE, in upper or lower case; a failed call
    // counts as no.
    const bool asLayer = CallObjectFunction(button->objectDoc, u"objectInsertLayer", layer) == ObjectCall::kDone &&
                         layer.CompareNoCase(u"TRUE") == 0;
    if (!asLayer) {
      // The look is cleared before activation, so the button does not stay pressed while the
      // object's code runs.
      ClearLook(button);
      if (over) {
        BeginJSDeferral();
        ActivateButton(button, nullptr);
        EndJSDeferral();
      }
      pressed_ = nullptr;
      hot_ = nullptr;
      return;
    }
    if (over) InsertObjectAtClick(button);
    return;
  }
  pressed_ = nullptr;
  hot_ = nullptr;
}

void CPodView::OnButtonMouseMove(UINT flags, POINT point) {
  RECT client;
  GetClientRect(&client);
  // Tips are rebuilt on the first move inside the view after they went stale, not on each layout.
  if (PointIn(client, point) && tooltipsStale_) RebuildButtonTooltips();
  // A press without the mouse button down belongs to a running tool, so moving must not change its
  // look.
  if (pressed_ && !(flags & MK_LBUTTON)) return;
  if (StartButtonDrag(flags, point)) return;
  int part = 0;
  CPod* hit = HitTestButtons(point, &part);
  if (pressed_) {
    // Leaving the pressed button draws it plain and coming back presses it again. The part is
    // forgotten on leaving, so on return it is taken from where the pointer re-enters.
    const int state = hit == pressed_ ? 2 : 0;
    if (pressed_->paintState != state) {
      pressed_->paintState = state;
      pressed_->pressedPart = state ? pressed_->pressedPart : 0;
      if (state && !pressed_->pressedPart) pressed_->pressedPart = part;
      RepaintButton(pressed_);
    }
    return;
  }
  // A checked button gets no hover look; moving onto it clears the previous one.
  if (Pressable(hit) && !hit->checked) {
    if (hit == hot_) return;
    if (hot_) ClearLook(hot_);
    hot_ = hit;
    hit->paintState = 1;
    RepaintButton(hit);
    return;
  }
  if (hot_) ClearLook(hot_);
  hot_ = nullptr;
}

bool CPodView::OnButtonViewIdle() {
  bool more = false;
  if (doc_ && doc_->CreateSomeButtons()) {
    LayoutButtons();
    Invalidate(FALSE);
    more = true;
  }
  POINT cursor{0, 0};
  ::GetCursorPos(&cursor);
  RECT window;
  GetWindowRect(&window);
  // While the pointer is outside, the tips are marked stale, so the next entry picks up changed
  // texts and cells.
  if (!PointIn(window, cursor)) tooltipsStale_ = true;
  // Without capture no move arrives once the pointer has left, so a remaining look is dropped from
  // here. During a tracking mode the pressed look has to stay.
  if ((hot_ || pressed_) && TrackingMode() == kTrackNone) {
    POINT local = cursor;
    ScreenToClient(&local);
    RECT client;
    GetClientRect(&client);
    if (!PointIn(client, local)) {
      // The asynchronous key state reports physical buttons, so with swapped buttons the primary
      // one is the right.
      const int primary = ::GetSystemMetrics(kSwappedButtonsMetric) ? VK_RBUTTON : VK_LBUTTON;
      const bool down = (::GetAsyncKeyState(primary) & 0x8000) != 0;
      StartButtonDrag(down ? MK_LBUTTON : 0, local);
      if (pressed_) {
        ClearLook(pressed_);
        if (hot_ == pressed_) hot_ = nullptr;
        // With the button still down the press is kept, and coming back can show it again.
        if (!down) pressed_ = nullptr;
      }
      if (hot_) ClearLook(hot_);
      hot_ = nullptr;
    }
  }
  if (frame_) frame_->UpdateInsertBarConditions();
  return more;
}

// Needs the mouse button down, a draggable pressed button and a pointer that is off that button. A
// menu button must also have a current item, since that is what gets dragged.
bool CPodView::StartButtonDrag(UINT flags, POINT point) {
  CPod* button = pressed_;
  if (!(flags & MK_LBUTTON) || !button || !button->CanDrag() || button->isSeparator) return false;
  if (button->IsMenuButton() && !button->HasCurrent()) return false;
  if (HitTestButtons(point, nullptr) == button || !button->CheckObjectLoaded()) return false;
  const bool codeOnly = button->info && button->info->codeOnly;
  CString layer;
  const bool asLayer = CallObjectFunction(button->objectDoc, u"objectInsertLayer", layer) == ObjectCall::kDone &&
                       layer.CompareNoCase(u"TRUE") == 0;
  DROPEFFECT effect = DROPEFFECT_NONE;
  // A layer object is dragged as finished markup; for other objects the source is given the
  // button.
  if (asLayer) {
    CString markup;
    GetObjectMarkup(button, markup, false, false, false, nullptr, nullptr);
    CPodDragSource source(markup, codeOnly);
    effect = source.DoDragDrop(DROPEFFECT_COPY);
  } else {
    CPodDragSource source(button, codeOnly);
    effect = source.DoDragDrop(DROPEFFECT_COPY);
  }
  // The drag loop consumes the real mouse up, so a drag without a drop posts one to end the press.
  // The window is checked because it may have gone while the drag ran.
  if (effect == DROPEFFECT_NONE && m_hWnd) {
    // The press ends as a release where the pointer is now.
    POINT at{0, 0};
    ::GetCursorPos(&at);
    ScreenToClient(&at);
    PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  }
  return true;
}

// Tools hold fixed rectangles, so the control is rebuilt as a whole. The stale mark is cleared
// first: if creation fails, it is not retried on each move but only after the next mark.
void CPodView::RebuildButtonTooltips() {
  if (tooltips_ && tooltips_->m_hWnd) tooltips_->DestroyWindow();
  tooltips_.reset();
  tooltipsStale_ = false;
  auto tips = std::make_unique<CAutoToolTipCtrl>();
  CWnd* parent = GetParent();
  if (!tips->Create(parent ? parent : this, TTS_ALWAYSTIP)) return;
  tooltips_ = std::move(tips);
  CPodList* category = doc_ ? doc_->ActiveCategory() : nullptr;
  if (!category) return;
  for (int i = skipCount_; i < category->ButtonCount(); ++i) {
    CPod* button = category->Button(i);
    if (button->isSeparator) continue;
    const CString text = button->GetButtonTooltip();
    // The button's index serves as the tool id. A hidden button's rectangle is its parked one,
    // outside the client area.
    tooltips_->AddRectTool(this, text.GetString(), ButtonRect(button), static_cast<UINT_PTR>(i));
  }
}

int CPodView::TooltipCount() const {
  return tooltips_ && tooltips_->m_hWnd ? static_cast<int>(tooltips_->SendMessage(TTM_GETTOOLCOUNT)) : 0;
}

BOOL CPodView::OnSetCursor(CWnd*, UINT, UINT) {
  POINT cursor{0, 0};
  ::GetCursorPos(&cursor);
  ScreenToClient(&cursor);
  RECT client;
  GetClientRect(&client);
  CPod* button = PointIn(client, cursor) ? HitTestButtons(cursor, nullptr) : nullptr;
  HCURSOR cursorShown = ::LoadCursorW(nullptr, IDC_ARROW);
  if (Pressable(button)) {
    // The program's own hand cursor is preferred, with the system hand as the fallback.
    cursorShown = ::LoadCursorW(GetResourceLibraryHandle(), MAKEINTRESOURCEW(kHyperlinkHandCursor));
    if (!cursorShown) cursorShown = ::LoadCursorW(nullptr, IDC_HAND);
  }
  ::SetCursor(cursorShown);
  // TRUE stops the default handling, which could replace the cursor just set.
  return TRUE;
}

LRESULT CPodView::OnContextMenu(WPARAM, LPARAM at) {
  JSMenuManager* menus = ProgramMenuManager();
  HMENU bar = menus ? menus->FindMenu(u"TLInsertBarContext") : nullptr;
  HMENU popup = bar ? ::GetSubMenu(bar, 0) : nullptr;
  if (!popup) return 0;
  // The menu's commands go to the main frame when there is one, otherwise to this view.
  CWnd* owner = PanelMainFrame();
  ::TrackPopupMenu(popup, TPM_LEFTALIGN, GET_X_LPARAM(at), GET_Y_LPARAM(at), 0, owner ? owner->m_hWnd : m_hWnd,
                   nullptr);
  return 0;
}

LRESULT CPodView::OnPrint(WPARAM dc, LPARAM flags) {
  if (flags & kPrintClientFlag) {
    // The context belongs to the sender; it is only wrapped here and not released.
    CDC* target = CDC::FromHandle(reinterpret_cast<HDC>(dc));
    RECT client;
    GetClientRect(&client);
    PushAppPalette(target);
    PaintButtons(target, client);
    PopAppPalette(target);
  }
  return Default();
}

void CPodView::OnSize(UINT type, int cx, int cy) {
  CFloaterView::OnSize(type, cx, cy);
  // A new width changes where rows wrap, so the cells are placed again.
  LayoutButtons();
}

BEGIN_MESSAGE_MAP(PodMainView, CFloaterView)
ON_WM_PAINT()
END_MESSAGE_MAP()

PodMainView::~PodMainView() { RemoveIdleHandler(idle_); }

BOOL PodMainView::CreateView(CWnd* parent, const RECT& rect) {
  if (!Create(nullptr, u"", WS_CHILD | WS_VISIBLE, rect, parent, kPodMainViewId, nullptr)) return FALSE;
  // Registered only once the window exists; the destructor removes it.
  AddIdleHandler(this, 0, &idle_);
  return TRUE;
}
