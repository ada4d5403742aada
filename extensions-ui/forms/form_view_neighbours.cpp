/*
 * Gives the script API two lookups that turn a CView into the timers and HTTP requests of the form
 * behind it. Any view that is not a JSMfcView yields null, and removal sets both lookups back to
 * null.
 */
#include "extensions-ui/forms/form_view_neighbours.h"

#include "extensions-ui/forms/js_mfc_view.h"
#include "script/api/frame/api_neighbours.h"

void InstallFormViewNeighbours() {
  ScriptApiNeighbours& neighbours = GetScriptApiNeighbours();
  neighbours.formViewTimers = [](CView* view) -> ScriptTimers* {
    auto* form = dynamic_cast<JSMfcView*>(view);
    return form ? &form->Timers() : nullptr;
  };
  neighbours.formViewRequests = [](CView* view) -> HttpRequestView* {
    auto* form = dynamic_cast<JSMfcView*>(view);
    return form ? &form->Requests() : nullptr;
  };
}

void RemoveFormViewNeighbours() {
  ScriptApiNeighbours& neighbours = GetScriptApiNeighbours();
  neighbours.formViewTimers = nullptr;
  neighbours.formViewRequests = nullptr;
}
