/*
 * Serves the document natives that must consult the editing view, the head view or the spelling
 * command around a menu command. Those with arguments parse them first, then find their view or
 * page from the call, and end by calling a neighbour slot, sending a frame command or both. A slot
 * they need but find empty is reported by its name, except the head view's, where empty counts as
 * no. The rows at the end bind the script names to the functions, and the two paste queries share
 * one.
 */
#include "script/api/commands/view_command_natives.h"

#include "engine/edit/styles/font_style_writes.h"
#include "script/api/commands/command_call.h"
#include "script/api/commands/command_neighbours.h"
#include "script/api/commands/document_commands.h"
#include "script/api/routines/command_probe.h"
#include "script/api/routines/page_windows.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"

namespace {

constexpr UINT kPasteCommand = 57637;
constexpr UINT kSpellingCommand = 30045;
constexpr UINT kSplitCellsCommand = 32057;
constexpr UINT kDeferredTableUpdateCommand = 20004;
constexpr char kCoversSlot[] = "CommandNeighbours.markupCoversSelection";

// Whether the selection already carries the markup: bold and strong count
// for each other, as do italic and emphasis, asked in the order the role
// prefers.
bool MarkupApplies(bool (*covers)(CView*, const CString&), CView* view, const CString& tag) {
  // The second entry stays empty for tags other than "b" and "i", and the loop skips it. Passing
  // "u" asks once; passing "strong" asks for strong alone.
  CString asked[2] = {tag, CString()};
  const bool logicalFirst = RoleUsesStrongAndEm();
  if (tag.CompareNoCase(u"b") == 0) {
    // When the role prefers strong, "b" asks for strong and then b. Either hit returns true, so
    // the order only decides which query comes first.
    asked[0] = logicalFirst ? u"strong" : u"b";
    asked[1] = logicalFirst ? u"b" : u"strong";
  } else if (tag.CompareNoCase(u"i") == 0) {
    asked[0] = logicalFirst ? u"em" : u"i";
    asked[1] = logicalFirst ? u"i" : u"em";
  }
  for (const CString& each : asked) {
    if (!each.IsEmpty() && covers(view, each)) return true;
  }
  return false;
}

bool ApplyCharacterMarkup(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString tag;
  if (!ParseJSArgs(cx, argc, args.array(), "applyCharacterMarkup", u"%S", &tag)) return false;
  CView* view = CommandEditingView(args);
  if (!view) return false;
  const auto covers = GetCommandNeighbours().markupCoversSelection;
  if (!covers) return ReportEmptySlot(cx, kCoversSlot, "applyCharacterMarkup");
  // The command is a toggle, so a selection already covered is left alone and counts as success;
  // sending it here would take the markup off.
  if (MarkupApplies(covers, view, tag)) {
    args.rval().setUndefined();
    return true;
  }
  JSObject* target = CommandTarget(args);
  args.rval().setUndefined();
  return RunCharacterMarkupCommand(cx, target, "applyCharacterMarkup", tag);
}

// The command toggles the markup: where it does not apply yet, it is put
// on and taken off again.
bool RemoveCharacterMarkup(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString tag;
  if (!ParseJSArgs(cx, argc, args.array(), "removeCharacterMarkup", u"%S", &tag)) return false;
  CView* view = CommandEditingView(args);
  if (!view) return false;
  const auto covers = GetCommandNeighbours().markupCoversSelection;
  if (!covers) return ReportEmptySlot(cx, kCoversSlot, "removeCharacterMarkup");
  JSObject* target = CommandTarget(args);
  args.rval().setUndefined();
  // A covered selection needs one toggle to lose the markup.
  if (MarkupApplies(covers, view, tag)) return RunCharacterMarkupCommand(cx, target, "removeCharacterMarkup", tag);
  // A partly marked selection reads as not covered. The first run is there to extend the markup
  // over all of it and the second to remove it. If the first fails, && keeps the second from being
  // sent.
  return RunCharacterMarkupCommand(cx, target, "removeCharacterMarkup", tag) &&
         RunCharacterMarkupCommand(cx, target, "removeCharacterMarkup", tag);
}

// Text and markup paste alike, except into the head view.
bool CanClipPasteText(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JSObject* target = CommandTarget(args);
  const auto head = GetCommandNeighbours().showsHeadView;
  // The parent frame is looked up only for a page that has an editor frame.
  CFrameWnd* frame = GetDocumentCorvelFrame(target) ? GetDocumentParentFrame(target) : nullptr;
  // Without a frame or an installed slot the page counts as not in the head view, and the answer
  // rests on the paste command alone.
  const bool inHead = frame && head && head(frame);
  args.rval().setBoolean(!inHead && IsDocumentCommandEnabled(kPasteCommand, target));
  return true;
}

// Words are matched exactly, with case; a missing or unknown word gives 0, the interactive mode.
int BatchMode(const CString& mode) {
  if (mode == u"batchFirst") return 1;
  if (mode == u"batchMid") return 2;
  if (mode == u"batchLast") return 3;
  return 0;
}

// Switches the batch mode just for the duration of one spelling command. All three slots are
// checked before the mode is touched, so an empty one cannot leave it switched.
bool CheckSpelling(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString mode;
  if (!ParseJSArgs(cx, argc, args.array(), "checkSpelling", u"%*S", &mode)) return false;
  const CommandNeighbours& n = GetCommandNeighbours();
  if (!n.spellingBatchMode) return ReportEmptySlot(cx, "CommandNeighbours.spellingBatchMode", "checkSpelling");
  if (!n.setSpellingBatchMode) return ReportEmptySlot(cx, "CommandNeighbours.setSpellingBatchMode", "checkSpelling");
  if (!n.spellingReachedEnd) return ReportEmptySlot(cx, "CommandNeighbours.spellingReachedEnd", "checkSpelling");
  bool sent = false;
  {
    // This scope ends with the inner block, before the outcome of the check is read.
    JSDocChangeScope change;
    const int wanted = BatchMode(mode);
    const int old = n.spellingBatchMode();
    n.setSpellingBatchMode(wanted);
    // The result is held instead of returned at once, so that the mode is put back after a failed
    // send too.
    sent = SendCommandAs(cx, args, "checkSpelling", kSpellingCommand);
    // With an old mode of 0 and "batchFirst" wanted, the mode goes 0, 1, 0. Equal modes need no
    // second write.
    if (old != wanted) n.setSpellingBatchMode(old);
  }
  // The script gets the opposite of the slot's answer, which is read after the command has run.
  args.rval().setBoolean(!n.spellingReachedEnd());
  return sent;
}

bool SplitTableCell(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString by;
  int count = 0;
  if (!ParseJSArgs(cx, argc, args.array(), "splitTableCell", u"%*S %*d", &by, &count)) return false;
  // Without a direction, or with a count of 0, the split is left to the menu command.
  if (by.IsEmpty() || count == 0) return SendCommandAs(cx, args, "splitTableCell", kSplitCellsCommand);
  args.rval().setUndefined();
  // With no editing view nothing is split, and the call still succeeds with undefined.
  if (CView* view = CommandEditingView(args)) {
    const auto split = GetCommandNeighbours().splitSelectedCell;
    if (!split) return ReportEmptySlot(cx, "CommandNeighbours.splitSelectedCell", "splitTableCell");
    // The script counts the pieces wanted in all, the slot only the added ones: 3 becomes 2. A
    // direction other than "columns" means rows.
    split(view, count - 1, by.CompareNoCase(u"columns") == 0);
  }
  return true;
}

// Drops the page's cached formats whatever the argument says; only "design", in any case, goes on
// to rebuild the rendered copy and send the deferred table update.
bool RefreshView(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString which;
  if (!ParseJSArgs(cx, argc, args.array(), "refreshView", u"%S", &which)) return false;
  CorvelDoc* page = CommandPage(args);
  const CommandNeighbours& n = GetCommandNeighbours();
  // A slot is required only when there is a page to hand it, and each is checked just before its
  // own use. An empty rebuild slot therefore matters only for "design", after the formats have
  // gone.
  if (page && !n.discardViewFormats) return ReportEmptySlot(cx, "CommandNeighbours.discardViewFormats", "refreshView");
  if (page) n.discardViewFormats(page);
  args.rval().setUndefined();
  if (which.CompareNoCase(u"design") != 0) return true;
  if (page && !n.rebuildRenderedCopy)
    return ReportEmptySlot(cx, "CommandNeighbours.rebuildRenderedCopy", "refreshView");
  if (page) n.rebuildRenderedCopy(page);
  // The name passed along is that of the table update, not of this native.
  return SendCommandAs(cx, args, "doDeferredTableUpdate", kDeferredTableUpdateCommand);
}

// There is no closing null row: the table is handed out as a span, which carries its own length.
constexpr JSFunctionSpec kViewCommandRows[] = {
    JS_GUARDED_FN("applyCharacterMarkup", ApplyCharacterMarkup, 1, 0),
    JS_GUARDED_FN("removeCharacterMarkup", RemoveCharacterMarkup, 1, 0),
    JS_GUARDED_FN("canClipPasteText", CanClipPasteText, 0, 0),
    JS_GUARDED_FN("canClipPasteHTML", CanClipPasteText, 0, 0),
    JS_GUARDED_FN("checkSpelling", CheckSpelling, 1, 0),
    JS_GUARDED_FN("splitTableCell", SplitTableCell, 2, 0),
    JS_GUARDED_FN("refreshView", RefreshView, 1, 0),
};

}  // namespace

// The rows have static storage, so the span stays valid for the life of the program.
std::span<const JSFunctionSpec> ViewCommandDocumentFunctions() { return kViewCommandRows; }
