/*
 * Finds a document's views and the live control behind a form element, reaching the view layer
 * only through service slots. For a form-element object the path runs from the object to its run,
 * on to the first view of its document, and then to the item that selecting the run yields. That
 * item is checked before its control is given out. An empty slot counts as its neutral answer, so
 * the lookups also work before services are installed.
 */
#include "script/nodes/js_view_lookups.h"

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/runs/run.h"
#include "platform/base/strings/cstring.h"
#include "script/nodes/js_node_objects.h"

namespace {

const ScriptViewServices& Services() { return GetScriptViewServices(); }

std::vector<CView*> ViewsOf(CorvelDoc* document) {
  auto call = Services().documentViews;
  return call && document ? call(document) : std::vector<CView*>();
}

CView* FirstViewWhere(CorvelDoc* document, bool (*test)(CView*)) {
  if (!test) return nullptr;
  for (CView* view : ViewsOf(document)) {
    if (test(view)) return view;
  }
  return nullptr;
}

}  // namespace

ScriptViewServices& GetScriptViewServices() {
  // One table serves the whole program. Callers get it by reference, so installing or resetting a
  // slot takes effect at the next lookup.
  static ScriptViewServices services;
  return services;
}

CView* FindFirstDocOfKind(CorvelDoc* document, bool wait) {
  CView* view = FirstViewWhere(document, Services().isCorvelView);
  const ScriptViewServices& s = Services();
  if (view && wait && s.hasPendingIdleWork && s.runIdleStep && s.hasPendingIdleWork(view)) {
    if (s.showWaitCursor) s.showWaitCursor(true);
    // The step runs in the condition and answers whether more is left, so the body stays empty and
    // the loop lasts until a step answers false.
    while (s.runIdleStep(view)) {
    }
    if (s.showWaitCursor) s.showWaitCursor(false);
  }
  return view;
}

CView* GetDocumentHeaderView(CorvelDoc* document) { return FirstViewWhere(document, Services().isHeaderView); }

CView* GetDocumentFramesetView(CorvelDoc* document) { return FirstViewWhere(document, Services().isFramesetView); }

ViewItem* GetFormElementItem(CView* view, Run* run) {
  if (!view || !run) return nullptr;
  const char16_t* type = AttrList::GetStringValue(&run->attrs, ATTR_TYPE, nullptr);
  // This comes before the selection, so a hidden field leaves the view's selection untouched.
  if (type && CString(type).CompareNoCase(u"hidden") == 0) return nullptr;
  auto select = Services().selectRunAsObject;
  return select ? select(view, run) : nullptr;
}

bool IsFormControlItem(ViewItem* item) {
  const ScriptViewServices& s = Services();
  if (!item || !s.itemKind || s.itemKind(item) != kFormControlItemKind) return false;
  // Source mode accepts the control before the markup test is reached.
  if (s.sourceMode && s.sourceMode()) return true;
  return !(s.isUntranslatedRun && s.isUntranslatedRun(item));
}

CWnd* GetFormElementControl(CView* view, Run* run) {
  ViewItem* item = GetFormElementItem(view, run);
  const ScriptViewServices& s = Services();
  // Selecting a run can end on an item of another run; without the source comparison the caller
  // would get a different element's control.
  if (!IsFormControlItem(item) || !s.itemSourceRun || s.itemSourceRun(item) != run) return nullptr;
  return s.itemControl ? s.itemControl(item) : nullptr;
}

CWnd* GetJSFormElementControl(JSObject* object) {
  Run* run = object ? GetNativeFromJSObject(object, false) : nullptr;
  if (!run) return nullptr;
  const std::vector<CView*> views = ViewsOf(GetJSObjectDocument(object));
  return views.empty() ? nullptr : GetFormElementControl(views.front(), run);
}
