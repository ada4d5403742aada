// The Document rows that read and change character formatting (font
// markup, its CSS form, style classes) and table structure at the selection
// of a page's editing view; each change is one undoable edit.
#pragma once

#include <span>

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

class CView;
class CorvelDoc;
struct Run;

std::span<const JSFunctionSpec> FormattingDocumentFunctions();

// What the styles panel and the view's table item, not built yet, do for
// these rows; each owner installs its slot.
struct FormattingNeighbours {
  // The styles panel applies the class through the attribute (by id) to
  // the node, or to the page's selection when the node is null (nothing).
  void (*applyStyle)(CorvelDoc* page, Run* node, const CString& className, int attrId, bool flag) = nullptr;
  // The view's selected table item, shown from source or translated,
  // converts its heights to pixels or to percent (nothing).
  void (*convertSelectedTableHeights)(CView* view, bool toPixels) = nullptr;
};
FormattingNeighbours& GetFormattingNeighbours();
