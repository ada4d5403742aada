/*
 * Backs the Document's editing-key calls with native functions, handed out as one table by
 * KeyDocumentFunctions. The moves parse their arguments, find the page's view, get its selection
 * laid out and call through the slots in GetKeyMoveNeighbours, so they do nothing until those are
 * filled. The deletions work on the document instead: they read the view's selection into a range
 * and pass that same range from step to step. Both kinds return false when the arguments do not
 * parse or no view is found.
 */
#include "script/api/editing/key_natives.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/contexts/doc_removal.h"
#include "engine/edit/keys/doc_key_removals.h"
#include "engine/model/selection/selection_manager.h"
#include "engine/view/view/corvel_view.h"
#include "script/api/routines/native_results.h"
#include "script/api/routines/page_windows.h"
#include "script/api/routines/view_selection_range.h"
#include "script/nodes/js_node_objects.h"
#include "script/nodes/js_view_lookups.h"
#include "script/runtime/js_name_fallback.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"

namespace {

constexpr UINT kPageUpKey = 0x21;
constexpr UINT kPageDownKey = 0x22;
constexpr UINT kLeftKey = 0x25;
constexpr UINT kUpKey = 0x26;
constexpr UINT kRightKey = 0x27;
constexpr UINT kDownKey = 0x28;
// What a forward delete over a range records.
constexpr int kDeleteRangeOpcode = 253;

// A placed selection is what the moves start from: a view that has not
// mapped its selection lays out what is pending first.
void FlushUnplacedSelection(CView* view) {
  // A view of another kind, or one with no selection object, is left as it is.
  CorvelView* editing = CorvelView::CastToCorvelView(view);
  if (editing && editing->GetViewSelection() && !editing->GetViewSelection()->IsValid()) {
    editing->FlushPendingLayout();
  }
}

enum class Motion { kArrow, kPage, kHome, kEnd };

// Key and Control are fixed for each script name, while count and extend come from the script. The
// home and end moves do not use Key and pass 0 for it.
template <Motion Kind, UINT Key, bool Control>
bool MoveNative(JSContext* cx, unsigned argc, JS::Value* vp, const char* name) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  int count = 1;
  bool extend = false;
  // Home and End take no count, so extend is their first argument: startOfLine(true), but
  // arrowRight(3, true).
  constexpr bool kRepeats = Kind == Motion::kArrow || Kind == Motion::kPage;
  const bool parsed = kRepeats
                          ? ParseJSArgsForDocument(cx, page, 0, argc, args.array(), name, u"%*d %*B", &count, &extend)
                          : ParseJSArgsForDocument(cx, page, 0, argc, args.array(), name, u"%*B", &extend);
  if (!parsed) return false;
  CView* view = page ? FindFirstDocOfKind(page, false) : nullptr;
  // No error is reported here, so the script stops without a message from this function.
  if (!view) return false;
  ReportPendingSelectionChanges();
  FlushUnplacedSelection(view);
  const KeyMoveNeighbours& moves = GetKeyMoveNeighbours();
  if constexpr (!kRepeats) count = 1;
  // Each step is a call of its own with a repeat of 1: a count of 3 makes three calls, while 0 or
  // -2 makes none and still succeeds.
  for (int i = 0; i < count; ++i) {
    if constexpr (Kind == Motion::kArrow) {
      if (moves.arrowKey) moves.arrowKey(view, Key, 1, extend, Control);
    } else if constexpr (Kind == Motion::kPage) {
      if (moves.pageKey) moves.pageKey(view, Key, 1, extend, Control);
    } else if constexpr (Kind == Motion::kHome) {
      if (moves.homeKey) moves.homeKey(view, extend, Control);
    } else {
      if (moves.endKey) moves.endKey(view, extend, Control);
    }
  }
  return true;
}

// Gives each instantiation the plain native signature that the table needs, since MoveNative takes
// an extra name. That name goes to the argument parser.
#define QV_MOVE_NATIVE(Function, Kind, Key, Control, Name)             \
  bool Function(JSContext* cx, unsigned argc, JS::Value* vp) {         \
    return MoveNative<Motion::Kind, Key, Control>(cx, argc, vp, Name); \
  }

// Words and paragraphs are arrow keys with control: previousWord is the left key, nextParagraph
// the down key.
QV_MOVE_NATIVE(ArrowLeft, kArrow, kLeftKey, false, "arrowLeft")
QV_MOVE_NATIVE(ArrowRight, kArrow, kRightKey, false, "arrowRight")
QV_MOVE_NATIVE(ArrowUp, kArrow, kUpKey, false, "arrowUp")
QV_MOVE_NATIVE(ArrowDown, kArrow, kDownKey, false, "arrowDown")
QV_MOVE_NATIVE(PreviousWord, kArrow, kLeftKey, true, "previousWord")
QV_MOVE_NATIVE(NextWord, kArrow, kRightKey, true, "nextWord")
QV_MOVE_NATIVE(PreviousParagraph, kArrow, kUpKey, true, "previousParagraph")
QV_MOVE_NATIVE(NextParagraph, kArrow, kDownKey, true, "nextParagraph")
QV_MOVE_NATIVE(PageUp, kPage, kPageUpKey, false, "pageUp")
QV_MOVE_NATIVE(PageDown, kPage, kPageDownKey, false, "pageDown")
QV_MOVE_NATIVE(StartOfLine, kHome, 0, false, "startOfLine")
QV_MOVE_NATIVE(StartOfDocument, kHome, 0, true, "startOfDocument")
QV_MOVE_NATIVE(EndOfLine, kEnd, 0, false, "endOfLine")
QV_MOVE_NATIVE(EndOfDocument, kEnd, 0, true, "endOfDocument")

#undef QV_MOVE_NATIVE

// Forward: a range goes whole, at a caret the character after it.
HRESULT DeleteForward(CorvelDoc& page, RunRange& range) {
  if (range.IsNonEmpty()) return RemoveRangeFromDocument(page, range, kDeleteRangeOpcode);
  return DeleteStepAtCaret(page, range, RunRange(), false);
}

template <bool Forward>
bool DeleteNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  int count = 1;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), Forward ? "deleteKey" : "backspaceKey", u"%*d",
                              &count)) {
    return false;
  }
  CView* view = page ? FindFirstDocOfKind(page, false) : nullptr;
  if (!view) return false;
  RunRange range;
  bool complete = false;
  // A selection not yet placed in the view's layout is not the one the
  // user sees: nothing is deleted.
  if (count <= 0 || !GetViewSelectionRange(view, range, complete) || !complete) return true;
  // The document's Backspace needs the edit library's removals, which a
  // page may not have had installed by a view yet.
  if constexpr (!Forward) InstallDocumentKeyEdits();
  // Each step leaves range at the caret after it, where the next begins.
  for (int i = 0; i < count; ++i) {
    if constexpr (Forward) {
      // With a word selected and a count of 2, the first step removes the word and the second the
      // character after the caret.
      DeleteForward(*page, range);
    } else {
      page->BackspaceKey(range, 0);
    }
  }
  return true;
}

// The number after each function is its declared argument count. There is no end entry, so readers
// must go by the span's size.
constexpr JSFunctionSpec kKeyFunctions[] = {
    JS_GUARDED_FN("arrowLeft", ArrowLeft, 2, 0),
    JS_GUARDED_FN("arrowRight", ArrowRight, 2, 0),
    JS_GUARDED_FN("arrowUp", ArrowUp, 2, 0),
    JS_GUARDED_FN("arrowDown", ArrowDown, 2, 0),
    JS_GUARDED_FN("previousWord", PreviousWord, 2, 0),
    JS_GUARDED_FN("nextWord", NextWord, 2, 0),
    JS_GUARDED_FN("previousParagraph", PreviousParagraph, 2, 0),
    JS_GUARDED_FN("nextParagraph", NextParagraph, 2, 0),
    JS_GUARDED_FN("pageUp", PageUp, 2, 0),
    JS_GUARDED_FN("pageDown", PageDown, 2, 0),
    JS_GUARDED_FN("startOfLine", StartOfLine, 1, 0),
    JS_GUARDED_FN("startOfDocument", StartOfDocument, 1, 0),
    JS_GUARDED_FN("endOfLine", EndOfLine, 1, 0),
    JS_GUARDED_FN("endOfDocument", EndOfDocument, 1, 0),
    JS_GUARDED_FN("deleteKey", DeleteNative<true>, 1, 0),
    JS_GUARDED_FN("backspaceKey", DeleteNative<false>, 1, 0),
};

}  // namespace

std::span<const JSFunctionSpec> KeyDocumentFunctions() { return kKeyFunctions; }

// One set for the whole program, made on the first call with its slots null. Callers get a
// writable reference, and MoveNative looks at the slots again on each call, so a later assignment
// takes effect at the next move.
KeyMoveNeighbours& GetKeyMoveNeighbours() {
  static KeyMoveNeighbours neighbours;
  return neighbours;
}
