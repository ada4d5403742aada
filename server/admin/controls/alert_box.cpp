/*
 * Builds the notice box from a placeholder control: it takes the text and rectangle, destroys the
 * control, and creates a larger window with a text and an icon inside. A text set before creation
 * is stored and wins over the placeholder's; one set later goes to the child window. The brush
 * that paints the rounded face also answers the children's colour request, so their background
 * matches the box.
 */
#include "server/admin/controls/alert_box.h"

#include "foundation/drawing/ui_font_table.h"
#include "platform/afx/window_dc.h"
#include "platform/dlg/control_styles.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/resource_icon.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/wingdi.h"
#include "platform/win/messages/control_messages.h"
#include "platform/win/windows/window_pos.h"
#include "server/admin/controls/static_height_fit.h"
#include "shell/controls/services/window_text_safe.h"

namespace {

constexpr COLORREF kAlertFace = RGB(255, 255, 204);
constexpr COLORREF kAlertEdge = RGB(183, 183, 0);
// Room for the icon on the left and a margin all round.
constexpr int kAlertIconRoom = 48;
constexpr int kAlertMargin = 8;
constexpr int kAlertIconSize = 32;
constexpr int kAlertCorner = 16;

}  // namespace

BEGIN_MESSAGE_MAP(AlertBox, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

AlertBox::AlertBox(int kind) : kind_(kind) {}

AlertBox::~AlertBox() {
  // A static control does not free an icon set on it, so the box does.
  if (iconHandle_) ::DestroyIcon(iconHandle_);
}

void AlertBox::CreateFromPlaceholder(CWnd* parent, int controlId) {
  if (const HWND placeholder = parent ? ::GetDlgItem(parent->m_hWnd, controlId) : nullptr) {
    if (text_.IsEmpty()) GetWindowTextSafe(placeholder, text_);
    // Read before the placeholder is destroyed, and turned from screen into parent coordinates, in
    // which the box is created.
    RECT place{};
    ::GetWindowRect(placeholder, &place);
    ::MapWindowPoints(nullptr, parent->m_hWnd, reinterpret_cast<POINT*>(&place), 2);
    ::DestroyWindow(placeholder);
    const int height = place.bottom - place.top;
    // A low text still leaves the icon its height, the difference split
    // above and below.
    const int missing = height < kAlertIconSize + 1 ? (kAlertIconSize - height) / 2 : 0;
    // For a text 24 high at top 40, missing is (32 - 24) / 2 = 4. The box then runs from 40 - 4 -
    // 8 = 28 to 64 + 4 + 8 = 76, which is 48: the icon and two margins.
    const RECT box{place.left - kAlertIconRoom, place.top - missing - kAlertMargin, place.right + kAlertMargin,
                   place.bottom + missing + kAlertMargin};
    if (Create(nullptr, u"", WS_CHILD | WS_VISIBLE, box, parent, static_cast<UINT>(-1))) {
      // The same place seen from inside the box: 48 from its left, and 8 plus missing from its
      // top.
      textPlace_ = RECT{place.left - box.left, place.top - box.top, place.right - box.left, place.bottom - box.top};
      CreateChildren(controlId);
    }
  }
  // Made even when no box was created, and only once: a repeated call keeps the handles it finds.
  if (!brush_.m_hObject) brush_.CreateSolidBrush(kAlertFace);
  if (!pen_.m_hObject) pen_.CreatePen(PS_SOLID, 1, kAlertEdge);
}

void AlertBox::CreateChildren(int controlId) {
  textWnd_.Create(text_, WS_CHILD | WS_VISIBLE | SS_LEFT, textPlace_, this, static_cast<UINT>(controlId));
  if (CFont* font = UIFontTable::Instance().GetFont(0, 0))
    textWnd_.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->m_hObject), FALSE);
  const RECT iconPlace{kAlertMargin, kAlertMargin, kAlertMargin + kAlertIconSize, kAlertMargin + kAlertIconSize};
  // Its background is the box's: the box answers its colour question.
  icon_.Create(u"ALERTICON", WS_CHILD | WS_VISIBLE | SS_ICON | SS_CENTERIMAGE, iconPlace, this);
  // With 0 nothing is loaded, though the icon child is there all the same.
  const UINT iconId = kind_ == kWarningKind ? kWarningIcon : kind_ == kInformationKind ? kInformationIcon : 0;
  if (iconId != 0) iconHandle_ = LoadResourceIcon(iconId);
  if (iconHandle_) icon_.SetIcon(iconHandle_);
  // Follows the font, since the height the text needs depends on it.
  FitStaticHeightToText(&textWnd_);
}

void AlertBox::SetText(const CString& text) {
  text_ = text;
  if (!textWnd_.m_hWnd) return;
  // The child may have been fitted to an earlier, shorter text, so it gets the whole place back.
  // It is not fitted again here.
  textWnd_.SetWindowText(text_);
  ::SetWindowPos(textWnd_.m_hWnd, nullptr, textPlace_.left, textPlace_.top, textPlace_.right - textPlace_.left,
                 textPlace_.bottom - textPlace_.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void AlertBox::OnPaint() {
  CPaintDC dc(this);
  RECT client{};
  GetClientRect(&client);
  CPen* formerPen = dc.SelectObject(&pen_);
  CBrush* formerBrush = dc.SelectObject(&brush_);
  ::RoundRect(dc.m_hDC, client.left, client.top, client.right, client.bottom, kAlertCorner, kAlertCorner);
  // The former objects go back in before the DC is released, so the box's own pen and brush are
  // not left selected in it.
  dc.SelectObject(formerBrush);
  dc.SelectObject(formerPen);
}

LRESULT AlertBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Static children ask their parent for colours with this message, their DC in wParam. They paint
  // their background with the returned brush, which stays the box's property.
  if (message == WM_CTLCOLORSTATIC) {
    const HDC dc = reinterpret_cast<HDC>(wParam);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetBkColor(dc, kAlertFace);
    return reinterpret_cast<LRESULT>(static_cast<HBRUSH>(brush_));
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
