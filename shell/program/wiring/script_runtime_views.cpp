/*
 * Gives the script layer its access to editing views and their items through a table of function
 * pointers. Views come in as plain CView pointers and are cast here, with false or null for one
 * that is not of the kind asked for. The small item lambdas use their item directly and need a
 * non-null one.
 */
#include "shell/program/wiring/script_runtime_views.h"

#include "engine/layout/forms/form_controls.h"
#include "engine/layout/forms/view_item_form.h"
#include "engine/layout/items/view_item.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/model/runs/run.h"
#include "engine/view/head/corvel_header_view.h"
#include "engine/view/view/corvel_view.h"
#include "script/nodes/js_view_lookups.h"
#include "shell/app/corvel_app.h"

namespace {

bool IsHeaderView(CView* view) { return dynamic_cast<CorvelHeaderView*>(view) != nullptr; }

// The layout the view still does in idle time.
bool HasPendingIdleWork(CView* view) {
  CorvelView* editing = CorvelView::CastToCorvelView(view);
  // Being registered for idle is not enough: there must also be a block list that is not yet
  // complete, so a registration for other reasons does not count as pending layout.
  return editing && editing->IsRegisteredForIdle() && editing->GetBlockList() && !editing->GetBlockList()->complete;
}

bool RunIdleStep(CView* view) {
  CorvelView* editing = CorvelView::CastToCorvelView(view);
  return editing && editing->OnIdle(0);
}

void ShowWaitCursor(bool show) {
  // DoWaitCursor counts, 1 up and -1 down, so each show needs a matching hide before the normal
  // cursor comes back.
  if (CorvelApp* app = GetCorvelApp()) app->DoWaitCursor(show ? 1 : -1);
}

// The engine's nested-tree walk is what the view items take for source
// mode.
ViewItem* SelectRunAsObject(CView* view, Run* run) {
  CorvelView* editing = CorvelView::CastToCorvelView(view);
  if (!editing || !run) return nullptr;
  RunRange whole;
  whole.Set(run, 0, run, kOffsetAfter, 2);
  // The item is found by changing the view's own selection, not by a search, so a successful call
  // leaves the run selected. A result other than kSelected gives null.
  if (editing->SelectRangeInNestedWalkMode(false, 0, whole, false, false) != CorvelView::kSelected) return nullptr;
  return editing->GetViewSelection()->GetSelectedObjectItem();
}

CWnd* ItemControl(ViewItem* item) {
  auto* form = dynamic_cast<ViewItemForm*>(item);
  // Null both for an item that is no form control and for a form item that has no control yet.
  return form ? form->GetControl() : nullptr;
}

}  // namespace

void WireScriptRuntimeViews() {
  ScriptViewServices& views = GetScriptViewServices();
  views.isHeaderView = IsHeaderView;
  views.hasPendingIdleWork = HasPendingIdleWork;
  views.runIdleStep = RunIdleStep;
  views.showWaitCursor = ShowWaitCursor;
  views.selectRunAsObject = SelectRunAsObject;
  views.itemKind = [](ViewItem* item) { return item->type; };
  views.isUntranslatedRun = [](ViewItem* item) { return item->IsTranslated() != 0; };
  views.itemSourceRun = [](ViewItem* item) { return item->GetSourceRun(); };
  views.itemControl = ItemControl;
  views.sourceMode = [] { return NestedWalkMode != 0; };
}

void UnwireScriptRuntimeViews() {
  ScriptViewServices& views = GetScriptViewServices();
  views.isHeaderView = nullptr;
  views.hasPendingIdleWork = nullptr;
  views.runIdleStep = nullptr;
  views.showWaitCursor = nullptr;
  views.selectRunAsObject = nullptr;
  views.itemKind = nullptr;
  views.isUntranslatedRun = nullptr;
  views.itemSourceRun = nullptr;
  views.itemControl = nullptr;
  views.sourceMode = nullptr;
}
