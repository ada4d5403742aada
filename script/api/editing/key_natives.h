// The Document rows that do what the editing keys do in a page's editing
// view: caret moves by character, line, word, paragraph, page, line end and
// document end, with or without extending the selection, and deletion
// forward and backward.
#pragma once

#include <span>

#include "platform/base/system/windef.h"
#include "script/runtime/js_api.h"

class CView;

std::span<const JSFunctionSpec> KeyDocumentFunctions();

// The editing view selection's key motions, which the view's selection
// offers (nothing moves until they are installed). extend keeps the anchor
// and moves the other end (the shift key's role); control moves by word or
// paragraph and sends the home and end keys to the document's ends (the
// control key's role).
struct KeyMoveNeighbours {
  // The arrow keys (0x25 to 0x28).
  void (*arrowKey)(CView* view, UINT key, UINT repeat, bool extend, bool control) = nullptr;
  // Page up (0x21) and page down (0x22).
  void (*pageKey)(CView* view, UINT key, UINT repeat, bool extend, bool control) = nullptr;
  void (*homeKey)(CView* view, bool extend, bool control) = nullptr;
  void (*endKey)(CView* view, bool extend, bool control) = nullptr;
};
KeyMoveNeighbours& GetKeyMoveNeighbours();
