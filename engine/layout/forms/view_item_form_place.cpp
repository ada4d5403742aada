// Where a form control shows: placed over its item at the first draw, framed
// when selected, and the caret zones at the item's edges.
#include "engine/layout/forms/form_controls.h"
#include "engine/layout/forms/view_item_form.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"
#include "foundation/drawing/dc32.h"
#include "platform/win/input/cursor.h"

// Turns the item's absolute rectangle into window coordinates by taking off the DC origin, then
// positions the control upwards from the bottom edge, corrected by the baselines.
void ViewItemForm::PlaceControl(CDC32* dc) {
  if (!control || !control->m_hWnd) return;
  RECT r;
  GetAbsoluteRect(&r);
  const POINT origin = dc ? dc->GetOrigin() : POINT{0, 0};
  r = RectOffset(r, -origin.x, -origin.y);
  const int* m = GetFormMetrics();
  int left = r.left + marginX;
  int h = contentHeight;
  if ((kind == kFormDropDown || kind == kFormEditableDropDown) && GetFormMetricsKind() == 0) {
    // For this metrics kind the measured height is just the text height, so the window's actual
    // height is used to find the top.
    RECT wr;
    control->GetWindowRect(&wr);
    h = wr.bottom - wr.top;
  }
  int top = r.bottom - marginY - h;
  if (baselineOffset != kNoBaseline) top = top - baselineOffset - baseline;
  label.Empty();
  int w = contentWidth;
  if (kind == kFormRadio || kind == kFormCheckBox) {
    left += m[7];
    w -= m[7];
    top += m[8];
  }
  // Uses windowHeight rather than h, so a drop-down keeps the room for its open list.
  control->SetWindowPos(nullptr, left, top, w, windowHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  if (kind == kFormFile) static_cast<FormItemFile*>(control.get())->Arrange();
  if (IsInScriptForm()) {
    if (kind == kFormDropDown) control->Invalidate();
    // A selection beyond the visible rows is scrolled to the top: with size 3, index 5 becomes the
    // top row while index 2 leaves the list as it is.
    if ((kind == kFormListBox || kind == kFormMultiListBox) && control->GetCurSel() >= 0 &&
        control->GetCurSel() >= FormAttrInt(run, ATTR_SIZE, 0))
      control->SetTopIndex(control->GetCurSel());
  }
  if (!(host_ && host_->IsThumbnailView())) control->ShowWindow(SW_SHOWNA);
}

// Placement happens once per layout; ResetPlaced makes the next draw do it again. In a script
// form, just radio buttons and images are repainted from here.
void ViewItemForm::Draw(CDC32* dc, ViewBlockList*, ViewStyleResolver*) {
  if (!placed) {
    PlaceControl(dc);
    placed = 1;
  }
  if (!control || !control->m_hWnd) return;
  if (IsInScriptForm() && kind != kFormRadio && kind != kFormImage) return;
  control->Invalidate();
}

// The frame inverts what is under it, so drawing it again at the same place removes it.
void ViewItemForm::HighlightAll(CDC32* dc) {
  if (!placed || !control || !control->m_hWnd) return;
  RECT r;
  control->GetWindowRect(&r);
  POINT corner{r.left, r.top};
  ::ScreenToClient(::GetParent(control->m_hWnd), &corner);
  RECT frame{corner.x - 1, corner.y - 1, corner.x + (r.right - r.left) + 1, corner.y + (r.bottom - r.top) + 1};
  CPen pen;
  pen.CreatePen(PS_DOT, 0, RGB(0, 0, 0));
  DrawXorFrame(dc, &frame, &pen);
}

// Points exactly on a zone limit select the element as an object. GetCursor uses the same zones
// and must stay in step.
FormItemHit ViewItemForm::HitTest(POINT p) {
  FormItemHit hit;
  RECT r;
  GetAbsoluteRect(&r);
  hit.rect = r;
  const FormCaretZones zones = FormCaretZonesOf(r.left, r.right, GetFormMetrics()[34]);
  if (p.x < zones.leftEnd) {
    hit.start.Set(run, 0);
    hit.end = hit.start;
  } else if (p.x > zones.rightStart) {
    hit.start.Set(run, kOffsetAfter);
    hit.end = hit.start;
  } else {
    hit.start.Set(run, 0);
    hit.end.Set(run, kOffsetAfter);
    hit.object = 1;
  }
  return hit;
}

LPCWSTR ViewItemForm::GetCursor(POINT p) {
  if (!control || !control->m_hWnd) return IDC_ARROW;
  RECT r;
  GetAbsoluteRect(&r);
  const FormCaretZones zones = FormCaretZonesOf(r.left, r.right, GetFormMetrics()[34]);
  return p.x < zones.leftEnd || p.x > zones.rightStart ? IDC_IBEAM : IDC_ARROW;
}

// The height passed on includes the item's margins, which matches the baseline offset already
// reduced by the bottom margin.
void ViewItemForm::GetAscentDescent(int lineAbove, int lineBelow, int* above, int* below) {
  FormAscentDescent(GetFormMetricsKind(), rect.bottom - rect.top, baselineOffset, lineAbove, lineBelow, above, below);
}

void ViewItemForm::ShowControl(int show) {
  if (control && control->m_hWnd) control->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
}
