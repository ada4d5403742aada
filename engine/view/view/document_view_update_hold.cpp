/*
 * Collects the window handles of a document's editing views once, turns their updates off at the
 * first hold and on again at the end, and looks the views up afresh from those handles each time.
 */
#include "engine/view/view/document_view_update_hold.h"

#include "engine/view/view/corvel_view.h"
#include "platform/afx/document.h"
#include "platform/afx/view.h"
#include "platform/afx/wnd.h"

DocumentViewUpdateHold::DocumentViewUpdateHold(CDocument* document) {
  if (document == nullptr) return;
  for (CView* view : document->GetViews())
    if (dynamic_cast<CorvelView*>(view) != nullptr && ::IsWindow(view->m_hWnd)) views_.push_back(view->m_hWnd);
}

DocumentViewUpdateHold::~DocumentViewUpdateHold() { End(); }

std::vector<CorvelView*> DocumentViewUpdateHold::LiveViews() const {
  std::vector<CorvelView*> live;
  // FromHandlePermanent finds only an object already attached to the handle, and the cast passes
  // by any other kind of window.
  for (HWND window : views_)
    if (auto* view = ::IsWindow(window) ? dynamic_cast<CorvelView*>(CWnd::FromHandlePermanent(window)) : nullptr)
      live.push_back(view);
  return live;
}

void DocumentViewUpdateHold::Hold() {
  if (count_++ > 0) return;
  for (CorvelView* view : LiveViews()) view->DeferUpdates(true, false);
}

void DocumentViewUpdateHold::End() {
  if (count_ == 0) return;
  // Cleared before the views are released, so the destructor's End after an explicit one does
  // nothing.
  count_ = 0;
  for (CorvelView* view : LiveViews()) view->DeferUpdates(false, true);
}

void DocumentViewUpdateHold::Abandon() {
  count_ = 0;
  views_.clear();
}
