/*
 * Forwards the ruler calls of the editing views to the ruler window found in the slot at that
 * moment. With an empty slot the setters and the cursor tracking do nothing, and the getters
 * answer (0, 0) and 0.
 */
#include "engine/view/frame/ruler_wnd_frame_ruler.h"

#include "platform/afx/view.h"
#include "shell/controls/views/ruler_wnd.h"

void RulerWndFrameRuler::SetOrigin(int x, int y, CView* owner, bool redraw) {
  if (CRulerWnd* ruler = *slot_) ruler->SetViewOrigin(x, y, owner, redraw ? TRUE : FALSE);
}

void RulerWndFrameRuler::SetUnits(int units, bool redraw) {
  if (CRulerWnd* ruler = *slot_) ruler->SetUnits(units, redraw ? TRUE : FALSE);
}

POINT RulerWndFrameRuler::GetOrigin(CView* view) const {
  CRulerWnd* ruler = *slot_;
  return ruler ? ruler->GetViewOrigin(view) : POINT{0, 0};
}

int RulerWndFrameRuler::GetUnits() const {
  const CRulerWnd* ruler = *slot_;
  return ruler ? ruler->units : 0;
}

void RulerWndFrameRuler::TrackCursor() {
  if (CRulerWnd* ruler = *slot_) ruler->TrackCursor();
}
