/*
 * Carries out the requests a toolbar window makes of one item's control, whatever kind of control
 * that is. The control comes from the virtual GetWnd, and a null one makes placing, showing and
 * disabling do nothing, so an item without a control needs no special handling. Rectangles are in
 * the toolbar's client coordinates. Commands go through RunCommand, which borrows the document,
 * the error setting and the browser from the toolbar, so the toolbar must outlive its item
 * windows.
 */
#include "script/menus/toolbars/js_toolbar_item_wnd.h"

#include "foundation/drawing/ui_font_table.h"
#include "foundation/urls/url_object.h"
#include "platform/afx/wnd.h"
#include "platform/win/input/window_input.h"
#include "script/menus/toolbars/item_texts.h"
#include "script/menus/toolbars/js_toolbar_wnd.h"
#include "shell/controls/buttons/button_bitmap_masked.h"

namespace {
constexpr DWORD kItemTransparentExStyle = 0x00000020;  // WS_EX_TRANSPARENT
}  // namespace

JSToolbarItemWnd::JSToolbarItemWnd(JSToolbarItem* item, JSToolbarWnd* toolbar, UINT controlId, bool transparent,
                                   bool showLabel)
    : toolbar_(toolbar), item_(item), controlId_(controlId), showLabel_(showLabel), transparent_(transparent) {}

JSToolbarItemWnd::~JSToolbarItemWnd() = default;

void JSToolbarItemWnd::Update(CorvelDoc* document, bool showErrors) {
  // The answer is stored without touching the control; the toolbar compares it with IsVisible to
  // see whether a new layout is due.
  shown_ = item_->EvaluateShowIf(document, showErrors);
}

void JSToolbarItemWnd::GetWindowRect(RECT* rect) {
  CWnd* wnd = GetWnd();
  *rect = RECT{0, 0, 0, 0};
  if (!wnd || !wnd->m_hWnd) return;
  ::GetWindowRect(wnd->m_hWnd, rect);
  // ScreenToClient converts one point at a time. With the toolbar's client origin at screen (100,
  // 50), a control at (110, 54)-(134, 76) becomes (10, 4)-(34, 26).
  POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
  ::ScreenToClient(toolbar_->m_hWnd, &corners[0]);
  ::ScreenToClient(toolbar_->m_hWnd, &corners[1]);
  *rect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void JSToolbarItemWnd::MoveWindow(const RECT& rect) {
  if (CWnd* wnd = GetWnd()) {
    wnd->SetWindowPos(nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                      SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

bool JSToolbarItemWnd::IsVisible() {
  CWnd* wnd = GetWnd();
  // Reads the control's own style bit, not IsWindowVisible, which would also be false whenever the
  // toolbar itself is hidden.
  return wnd && wnd->m_hWnd && (wnd->GetStyle() & WS_VISIBLE) != 0;
}

void JSToolbarItemWnd::Show(bool show) {
  if (CWnd* wnd = GetWnd()) wnd->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void JSToolbarItemWnd::Disable() {
  if (CWnd* wnd = GetWnd()) wnd->EnableWindow(FALSE);
}

void JSToolbarItemWnd::Activate(bool) { Execute(); }

bool JSToolbarItemWnd::RunCommand(const CString* argument) {
  // The scope lasts until Run has returned, so the script sees this toolbar's browser and the
  // previous one is then put back.
  ToolbarBrowserScope browser(toolbar_->Browser());
  return item_->Run(toolbar_->Document(), toolbar_->ShowErrors(), argument);
}

void JSToolbarItemWnd::FocusDocumentUnlessMouseDown() {
  if (!PrimaryMouseButtonDown()) toolbar_->ReturnFocusToDocument();
}

void JSToolbarItemWnd::ApplyTransparent() {
  CWnd* wnd = GetWnd();
  if (transparent_ && wnd && wnd->m_hWnd) wnd->ModifyStyleEx(0, kItemTransparentExStyle);
}

HFONT JSToolbarItemWnd::ItemFont() const {
  UIFontTable& fonts = UIFontTable::Instance();
  if (!fonts.IsInitialized()) fonts.Initialize();
  CFont* font = fonts.GetFont(0, item_->boldLabel ? kFontBold : 0);
  return font ? static_cast<HFONT>(font->GetSafeHandle()) : nullptr;
}

bool JSToolbarItemWnd::MainImageSize(SIZE& size) const {
  CorvelURLObject* image = item_->GetImage();
  if (!image) return false;
  size = image->GetSize();
  return true;
}

BOOL JSToolbarItemWnd::CreatePictureButton(CButtonBitmapMasked& button, CWnd* parent, int style, bool& picture) {
  SIZE size = kNoPictureSize;
  picture = MainImageSize(size);
  if (!picture) size = kNoPictureSize;
  // The button starts at the client origin; its real place comes later through MoveWindow.
  const RECT rect{0, 0, size.cx, size.cy};
  if (!button.Create(u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, rect, parent, ControlId())) return FALSE;
  button.SetTransparent(Transparent());
  JSToolbarItem& item = Item();
  if (picture) button.SetImages(item.GetImage(), nullptr, item.GetDisabledImage(), item.GetOverImage());
  button.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(ItemFont()), FALSE);
  button.SetCaption(ShowLabel() ? item.label.GetString() : u"", 0);
  button.SetButtonStyle(style);
  button.SetStateValue(kButtonFaceBackground);
  return TRUE;
}
