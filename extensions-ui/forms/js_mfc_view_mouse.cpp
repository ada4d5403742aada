// The mouse over the form's own pictures and links: presses, releases and
// double clicks run their handlers, a picture under the mouse gets onMouseOver
// and onMouseOut as the mouse comes and goes, and a link shows the hand.
#include "engine/layout/forms/form_controls.h"
#include "engine/layout/forms/form_item_kind.h"
#include "engine/layout/items/view_item.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/view/view/paint/view_links.h"
#include "extensions-ui/forms/js_mfc_view.h"
#include "platform/dlg/afx_controls.h"
#include "platform/res/resource_library.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/window_input.h"
#include "script/runtime/js_interp.h"

namespace {

constexpr int kFormHandCursor = 9903;

// Answers the run itself when it is a tagged A, else its nearest A ancestor. An anchor without
// HREF gives null, as does a null run, so a bare target anchor gets neither link events nor the
// hand.
Run* EnclosingLink(Run* run) {
  Run* anchor = run && run->IsTagged() && run->tag == TAG_A ? run : run ? run->FindAncestorWithTag(TAG_A) : nullptr;
  return anchor && anchor->GetAttribute(ATTR_HREF, nullptr, false) ? anchor : nullptr;
}

// The program's own cursor resource comes first; the system hand steps in when that resource
// cannot be loaded.
HCURSOR FormHandCursor() {
  if (HCURSOR own = ::LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(kFormHandCursor))) return own;
  return ::LoadCursorW(nullptr, IDC_HAND);
}

}  // namespace

// Only text and graphic items count; for any other item the answer is null. Callers may use the
// run without a null check once image is true, because it is set only just before a non-null run
// is returned.
Run* JSMfcView::FormRunAt(CPoint point, bool& image) {
  image = false;
  ViewItem* item = nullptr;
  Run* run = RunAtClientPoint(*this, point, &item);
  if (!item || !run) return nullptr;
  if (item->IsType(kItemText)) return run;
  if (!item->IsType(kItemGraphic)) return nullptr;
  const POINT scroll = GetScrollPosition();
  RECT bounds{};
  item->GetAbsoluteRect(&bounds);
  // Item rectangles are in page coordinates, so the scroll offset is added before comparing: with
  // the view scrolled down 300, client point (10, 20) tests as (10, 320). The right and bottom
  // edges lie outside, so a picture from 0 to 50 holds 49 but not 50.
  const POINT page{point.x + scroll.x, point.y + scroll.y};
  if (page.x < bounds.left || page.x >= bounds.right || page.y < bounds.top || page.y >= bounds.bottom) return nullptr;
  image = true;
  return run;
}

void JSMfcView::FireMouseEvent(Run* element, const char16_t* eventName) {
  // The null test matters because FireEvent takes a null element for the BODY: a press on nothing
  // would otherwise run the BODY's handler.
  if (element && GetJSCurrentDocument()) FireEvent(element, eventName, nullptr);
}

// A click on a label's text as a click on its control: a button, check box
// or radio button is clicked, any other control takes the focus.
void JSMfcView::ClickControl(HWND control) {
  auto* form = dynamic_cast<FormControl*>(CWnd::FromHandlePermanent(control));
  if (form && (form->kind == kFormButton || form->kind == kFormCheckBox || form->kind == kFormRadio))
    ::SendMessageW(control, BM_CLICK, 0, 0);
  else
    FocusControl(control);
}

void JSMfcView::OnLButtonDown(UINT, CPoint point) {
  // Kept before anything else runs, because OnFieldNotice finds a colour button from this point
  // when its notice brings no window.
  lastMousePoint_ = point;
  bool image = false;
  Run* run = FormRunAt(point, image);
  if (image) {
    FireMouseEvent(run, u"onMouseDown");
    return;
  }
  Run* label = run && run->IsTagged() && run->tag == TAG_LABEL ? run
               : run                                           ? run->FindAncestorWithTag(TAG_LABEL)
                                                               : nullptr;
  // A linked control may have been destroyed since, hence the IsWindow test. The click can run
  // scripts, so the loop is left at once instead of walking on through the list.
  for (const auto& [linked, control] : labelLinks_) {
    if (!label || linked != label || !::IsWindow(control)) continue;
    ClickControl(control);
    return;
  }
  FireMouseEvent(EnclosingLink(run), u"onMouseDown");
}

void JSMfcView::OnLButtonUp(UINT, CPoint point) {
  bool image = false;
  Run* run = FormRunAt(point, image);
  const int onMouseUp = AttrNameToId(u"onMouseUp", false, false);
  // Unlike a press, a release goes to the picture only when the picture has its own onMouseUp;
  // otherwise the link around it gets the event.
  if (image && onMouseUp && run->GetAttribute(onMouseUp, nullptr, false))
    FireMouseEvent(run, u"onMouseUp");
  else
    FireMouseEvent(EnclosingLink(run), u"onMouseUp");
}

void JSMfcView::OnLButtonDblClk(UINT flags, CPoint point) {
  bool image = false;
  Run* run = FormRunAt(point, image);
  if (image) {
    FireMouseEvent(run, u"onDblClick");
    return;
  }
  HWND parent = ::GetParent(m_hWnd);
  if (!forwardDoubleClicks_ || !parent) return;
  // The parent expects its own client coordinates, so the point goes by way of the screen: with
  // the view's client area at (8, 40) in the parent, (10, 5) arrives as (18, 45).
  POINT at = point;
  ::ClientToScreen(m_hWnd, &at);
  ::ScreenToClient(parent, &at);
  ::SendMessageW(parent, WM_LBUTTONDBLCLK, flags, MAKELPARAM(at.x, at.y));
}

BOOL JSMfcView::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
  // TRUE ends the cursor handling here, so neither the base class nor Windows sets another cursor.
  // OnMouseMove makes the same test before its own SetCursor.
  if (ScriptHoldCount() > 0) return TRUE;
  return CZCorvelView::OnSetCursor(window, hitTest, message);
}

void JSMfcView::OnMouseMove(UINT, CPoint point) {
  bool image = false;
  Run* run = FormRunAt(point, image);
  if (ScriptHoldCount() <= 0)
    ::SetCursor(run && EnclosingLink(run) ? FormHandCursor() : ::LoadCursorW(nullptr, IDC_ARROW));
  POINT screen = point;
  ::ClientToScreen(m_hWnd, &screen);
  // While the view has the capture, moves also arrive from outside it or from over other windows,
  // so the window really under the mouse decides whether a picture is hovered.
  const bool overView = ::WindowFromPoint(screen) == m_hWnd;
  Run* picture = overView && image ? run : nullptr;
  if (picture == hover_) return;
  // The picture left hears onMouseOut before the new one hears onMouseOver. The capture taken
  // below lets the view see the mouse leave even when it goes straight out of the window.
  if (hover_) FireMouseEvent(hover_, u"onMouseOut");
  hover_ = picture;
  if (hover_) {
    FireMouseEvent(hover_, u"onMouseOver");
    SetCapture();
  } else if (::GetCapture() == m_hWnd) {
    ::ReleaseCapture();
  }
}
