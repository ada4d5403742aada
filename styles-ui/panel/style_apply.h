// Applying a class or an id (and the CSS form of bold and italic) to the
// selection of a page, as the CSS styles panel and the class menus do: on
// the element the selection names when there is one, else through SPAN
// elements over the selected text. Each apply is one undoable edit (108).
#pragma once

#include <vector>

#include "engine/model/positions/run_pos.h"
#include "platform/base/strings/cstring.h"

class CorvelDoc;
struct Run;

// The block elements a class may go on: BLOCKQUOTE, CAPTION, DIV, headings,
// lists and list items, P, PRE, table cells and layers.
bool IsClassBlockTag(int tag);
// The white-space separated names of a class attribute's value.
std::vector<CString> ClassTokens(const CString& value);

struct StyleApplyRequest {
  int attributeId = 0;
  CString value;
  // The element to change; null lets the selection choose.
  Run* element = nullptr;
  // Shift was held: always wrap the selection in a new SPAN.
  bool newSpan = false;
};

// Applies the request to the range (the document's selection when null);
// false when nothing could be done.
bool ApplyStyleToSelection(CorvelDoc& doc, const StyleApplyRequest& request, const RunRange* range = nullptr);

// Records the page's selection as an undo step of its own before a new
// style changes the sheets, so that undoing returns to that selection.
void RecordSelectionBeforeNewStyle(CorvelDoc& doc);

// Ends standing just inside a list container step into its items, so that
// spans go around the items' text instead of around whole lists.
void TrimRangeEnds(RunRange& range);

// The CLASS value shared by every element around the range, empty when
// none or when they differ.
CString CommonClassOfRange(const RunRange& range);
