#include "shell/program/wiring/script_application_view_styles.h"

#include "engine/css/matching/style_selection.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/style_tables.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "platform/afx/view.h"
#include "script/api/editing/editing_natives.h"

namespace {

// The view draws presentational attributes that no style sheet states: the
// ALIGN of the nearest element around the selection that has one, and the
// COLOR of the nearest FONT.
void MergePresentationalValues(CView* view, StyleValuesSelection& values) {
  auto* page = view ? dynamic_cast<CorvelDoc*>(view->GetDocument()) : nullptr;
  if (!page) return;
  RunRange selection;
  page->GetSelection(&selection);
  if (!selection.type) return;
  bool alignSeen = false;
  bool colorSeen = false;
  for (Run* at = GetStyledElementAt(selection.start); at && !(alignSeen && colorSeen); at = at->GetParent()) {
    if (!alignSeen) {
      if (const char16_t* align = at->GetAttribute(ATTR_ALIGN, nullptr, false)) {
        values.MergeElementValue(STYLE_PROP_TEXT_ALIGN, CString(align));
        alignSeen = true;
      }
    }
    if (!colorSeen && at->tag == TAG_FONT) {
      if (const char16_t* color = at->GetAttribute(ATTR_COLOR, nullptr, false)) {
        values.MergeElementValue(STYLE_PROP_COLOR, CString(color));
        colorSeen = true;
      }
    }
  }
}

}  // namespace

void WireScriptViewStyles() { GetEditingNeighbours().mergeViewElementStyles = MergePresentationalValues; }

void UnwireScriptViewStyles() { GetEditingNeighbours().mergeViewElementStyles = nullptr; }
