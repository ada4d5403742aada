/*
 * Writes one style property inside a range edit that is itself inside an undoable edit, and finds
 * the user's selection that can serve as the range. The caller asks for the selection first and
 * falls back to the element when there is none on the page. Both levels of the edit are closed in
 * reverse order.
 */
#include "script/api/objects/inline_style_setter.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/styles/font_style_writes.h"
#include "engine/model/history/edit_descriptor_factories.h"
#include "engine/model/runs/run.h"
#include "engine/model/selection/corvel_selection_manager.h"
#include "engine/view/services/view_services.h"
#include "script/api/routines/run_places.h"

void SetInlineStyleProperty(CorvelDoc& page, const RunRange& range, Run* element, int propertyId, const CString& text,
                            bool positionChange) {
  // If this fails nothing was opened; after it, EndEdit runs on both paths.
  if (page.BeginEdit(range, MakeSetLayerPropertyDescriptor(propertyId, text)) != S_OK) return;
  if (page.BeginRangeEdit(range) == S_OK) {
    SetStylePropertyOnElement(element, propertyId, text, nullptr, &range, positionChange);
    page.SetModifiedFlag(TRUE);
    page.CommitRangeEdit(range, 1, 0);
  }
  page.EndEdit();
}

bool ApplicationSelectionOnPage(CorvelDoc& page, RunRange& range) {
  CorvelSelectionManager* manager = ViewSelectionManager();
  ICorvelSelection* selection = nullptr;
  if (!manager || FAILED(manager->GetSelection(&selection)) || !selection) return false;
  DWORD kind = 0;
  HWND window = nullptr;
  RunRange current;
  if (FAILED(selection->Get(&kind, &current, &window)) || !current.type) return false;
  const Run* root = page.GetRootRun();
  // Both ends must lie under this page's root.
  if (!RunLiesUnder(current.start.run, root) || !RunLiesUnder(current.end.run, root)) return false;
  // Assigned on success alone, so callers can rely on range being unchanged after false.
  range = current;
  return true;
}
