// Classes Text, TxtArea and TreeControl. A Text node stands for a run of
// adjacent text runs; a text area's value is its content; a tree control's
// nodes are its QV:TREENODE elements, selected by their SELECTED attribute.
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "foundation/files/line_ends.h"
#include "platform/afx/frame_wnd.h"
#include "platform/dlg/control_styles.h"
#include "script/api/forms/form_edits.h"
#include "script/api/frame/native_stubs.h"
#include "script/api/nodes/control_natives.h"
#include "script/api/nodes/node_classes.h"
#include "script/api/nodes/node_this.h"
#include "script/nodes/js_node_objects.h"
#include "script/nodes/js_view_lookups.h"
#include "script/runtime/js_classes.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_host.h"
#include "script/runtime/script_messages.h"

namespace {

constexpr JSClass kTextClass = {"Text", JSCLASS_HAS_RESERVED_SLOTS(1), nullptr, nullptr, nullptr, nullptr};
constexpr JSClass kTxtAreaClass = {"TxtArea", JSCLASS_HAS_RESERVED_SLOTS(1), nullptr, nullptr, nullptr, nullptr};
constexpr JSClass kTreeControlClass = {"TreeControl", JSCLASS_HAS_RESERVED_SLOTS(1), nullptr, nullptr, nullptr,
                                       nullptr};

// The content of a text area, or of a Text node, set as one edit.
constexpr int kSetContentOpcode = 10;
// The tree control's message that answers its caret's index.
constexpr UINT kTreeCaretIndexMessage = 1057;

// Line breaks as the program's setting writes them.
CString WithProgramLineBreaks(CString text) {
  // The parameter is a copy and is converted in place, so the caller's text keeps its own breaks.
  ConvertTextLineEndings(text, host::LineBreakCode());
  return text;
}

// The page keeps its line breaks as LF.
CString WithLineFeedBreaks(const CString& text) {
  CString out;
  NormalizeNewlinesToLF(text, out);
  return out;
}

// ---- Text ----

// The adjacent text runs around the run, in order.
std::vector<Run*> TextSpanAround(Run* run) {
  // The object may stand for any run of the span, so the walk first goes back to its start and
  // then collects forward. With the siblings text, text, <b>, text, either of the first two gives
  // the same two runs, and the last gives only itself. The run passed in must be a text run, so
  // that the span holds at least that one; SetTextData takes its front.
  Run* first = run;
  while (Run* before = first->PrevRaw()) {
    if (!before->IsText()) break;
    first = before;
  }
  std::vector<Run*> span;
  for (Run* at = first; at && at->IsText(); at = at->NextRaw()) span.push_back(at);
  return span;
}

bool GetTextData(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject self(cx);
  NodeThis node;
  if (!NodeThisOf(args, &self, node)) return false;
  CString text;
  // One piece of text on the page may be several runs, for instance where an entity such as &amp;
  // split it. The pieces are joined first and the line breaks converted once, over the whole.
  for (Run* part : TextSpanAround(node.run)) {
    CString piece;
    part->GetText(piece);
    text += piece;
  }
  return PageTextResult(WithProgramLineBreaks(text), node.page, args.rval());
}

// The whole span of adjacent texts becomes the one text, in its first run,
// which the object then stands for.
bool SetTextData(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  JS::RootedObject self(cx);
  NodeThis node;
  if (!NodeThisOf(args, &self, node) || !PageMayChange(cx, node.page)) return false;
  CString text;
  // The value is converted before the edit opens, so a value that cannot become a string leaves
  // the page untouched.
  if (!JSValueToCString(cx, args.get(0), text)) return false;
  text = WithLineFeedBreaks(text);
  const std::vector<Run*> span = TextSpanAround(node.run);
  Run* first = span.front();
  RunRange range;
  range.SetRunSpan(first, span.back());
  // When the edit cannot begin, nothing has been changed yet, and the script goes on without an
  // error.
  if (FAILED(node.page->BeginEdit(range, EditDescriptor(kSetContentOpcode)))) return true;
  // The range is handed over while the span is still whole; only after that are runs removed or
  // their text changed.
  node.page->BeginRangeEdit(range);
  RunFactory& factory = node.page->GetRunFactory();
  // Starts at 1 because the first run stays to hold the new text. Each other run is unlinked from
  // its siblings before it is freed.
  for (size_t i = 1; i < span.size(); ++i) {
    span[i]->Detach();
    factory.Free(span[i]);
  }
  // Empties the run completely before inserting. An empty new text leaves the run in place with no
  // characters.
  first->DeleteText(0, first->TextLengthFrom(0));
  first->InsertText(0, text.GetString(), text.GetLength());
  RunRange after;
  // A new range is needed for the commit, since the old one may end in a run that was just freed.
  after.SetRunSpan(first, first);
  node.page->SetModifiedFlag(TRUE);
  node.page->CommitRangeEdit(after, 1, 0);
  node.page->EndEdit();
  // The object may have stood for a later run of the span, which is now gone. Without rebinding it
  // would keep pointing at the freed run; if it already stood for the first, nothing needs doing.
  if (JSGetPrivate(self) != first) BindJSObjectToRun(self, first);
  return true;
}

constexpr JSPropertySpec kTextProperties[] = {
    JS_PSGS("data", JSGuardedNative<GetTextData>, JSGuardedNative<SetTextData>, JSPROP_ENUMERATE),
    JS_PS_END,
};

// ---- the controls' natives ----

// ---- TxtArea ----

bool GetTextAreaValue(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject self(cx);
  NodeThis node;
  return NodeThisOf(args, &self, node) && PageTextResult(ElementText(node.run), node.page, args.rval());
}

// Keeps the order of SetTextData: find the element, ask leave, convert the value, and only then
// edit, so any failure before the edit leaves the area as it was.
bool SetTextAreaValue(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  JS::RootedObject self(cx);
  NodeThis node;
  if (!NodeThisOf(args, &self, node) || !PageMayChange(cx, node.page)) return false;
  CString text;
  if (!JSValueToCString(cx, args.get(0), text)) return false;
  ReplaceElementText(*node.page, node.run, WithLineFeedBreaks(text), kSetContentOpcode);
  return true;
}

constexpr JSPropertySpec kTxtAreaProperties[] = {
    JS_PSGS("value", JSGuardedNative<GetTextAreaValue>, JSGuardedNative<SetTextAreaValue>, JSPROP_ENUMERATE),
    JS_PSG("selection", JSGuardedNative<GetControlSelection>, JSPROP_ENUMERATE),
    JS_PS_END,
};

constexpr JSFunctionSpec kTxtAreaFunctions[] = {
    JS_GUARDED_FN("focus", ControlFocus, 0, 0),
    JS_GUARDED_FN("select", ControlSelect, 0, 0),
    JS_GUARDED_FN("blur", ControlBlur, 0, 0),
    JS_FS_END,
};

// ---- TreeControl ----

bool TreeObjectsResult(JSContext* cx, const std::vector<Run*>& runs, CorvelDoc* page, JS::MutableHandleValue out) {
  // The array is filled in the order of the runs. If one object cannot be made or stored, the
  // whole result is given up and no partial array is returned.
  JS::RootedObject array(cx, JS::NewArrayObject(cx, runs.size()));
  if (!array) return false;
  for (size_t i = 0; i < runs.size(); ++i) {
    JSObject* obj = GetJSObjectForNode(runs[i], page);
    if (!obj) return false;
    // The object goes into a rooted value at once, because storing it in the array can allocate
    // and so start a garbage collection.
    JS::RootedValue element(cx, JS::ObjectValue(*obj));
    if (!JS_SetElement(cx, array, static_cast<uint32_t>(i), element)) return false;
  }
  out.setObject(*array);
  return true;
}

// One body serves treeNodes, treeColumns and selectedNodes: the tag and the filter are fixed at
// compile time, which gives each property a native of its own.
template <int Tag, bool SelectedOnly>
bool GetTreeRuns(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject self(cx);
  NodeThis node;
  if (!NodeThisOf(args, &self, node)) return false;
  std::vector<Run*> runs = ElementsBelow(node.run, {Tag});
  // Being selected depends on the attribute being there, not on its value, so a bare "selected" in
  // the markup counts.
  if (SelectedOnly) std::erase_if(runs, [](Run* r) { return !r->GetAttribute(ATTR_SELECTED, nullptr, false); });
  return TreeObjectsResult(cx, runs, node.page, args.rval());
}

bool GetCaretIndex(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject self(cx);
  NodeThis node;
  if (!NodeThisOf(args, &self, node)) return false;
  // Undefined is the answer when the element has no control window to ask.
  args.rval().setUndefined();
  if (CWnd* control = GetJSFormElementControl(self)) {
    args.rval().setInt32(static_cast<int>(::SendMessageW(control->m_hWnd, kTreeCaretIndexMessage, 0, 0)));
  }
  return true;
}

// Whether the array holds the node object of the run.
bool HoldsNodeOf(JSContext* cx, JS::HandleObject array, const Run* run) {
  // Compares the runs behind the objects, not the objects themselves, and skips entries that are
  // no objects. A length or element that cannot be read counts as not held; the exception this may
  // leave pending is cleared by SetSelectedNodes.
  uint32_t length = 0;
  if (!JS::GetArrayLength(cx, array, &length)) return false;
  JS::RootedValue element(cx);
  for (uint32_t i = 0; i < length; ++i) {
    if (!JS_GetElement(cx, array, i, &element)) return false;
    if (element.isObject() && GetNativeFromJSObject(&element.toObject(), false) == run) return true;
  }
  return false;
}

bool SetSelectedNodes(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  JS::RootedObject self(cx);
  NodeThis node;
  if (!NodeThisOf(args, &self, node)) return false;
  // A value that is no object is ignored without an error and leaves the selection as it is. This
  // comes before the question of leave, so it passes even where the page may not be changed.
  if (!args.get(0).isObject()) return true;
  if (!PageMayChange(cx, node.page)) return false;
  JS::RootedObject chosen(cx, &args.get(0).toObject());
  const bool multiple = node.run->GetAttribute(ATTR_MULTIPLE, nullptr, false) != nullptr;
  // Only nodes of this tree are walked, so entries of the array that belong elsewhere have no
  // effect.
  const std::vector<Run*> treeNodes = ElementsBelow(node.run, {TAG_QV_TREENODE});
  RunAttributeEdit edit(*node.page, node.run);
  // The loop below stops at its first match in a single-choice tree and would leave older marks on
  // the nodes after it, so all marks are taken off first.
  if (!multiple) {
    for (Run* treeNode : treeNodes) edit.Remove(treeNode, ATTR_SELECTED);
  }
  // Goes by document order, not by the order in the array. With nodes 1, 2 and 3 in a
  // single-choice tree and [3, 2] assigned, node 1 is not held, node 2 is marked and the loop
  // ends, so 3 stays unselected. With MULTIPLE the loop runs to the end and sets or removes the
  // mark on each node.
  for (Run* treeNode : treeNodes) {
    if (HoldsNodeOf(cx, chosen, treeNode)) {
      edit.Set(treeNode, ATTR_SELECTED, u"SELECTED");
      if (!multiple) break;
    } else {
      edit.Remove(treeNode, ATTR_SELECTED);
    }
  }
  // Reading the script's array may have failed along the way. Such entries were treated as not
  // chosen, so the pending exception is dropped and the assignment succeeds.
  JS_ClearPendingException(cx);
  return true;
}

// The extra parentheses around GetTreeRuns keep the comma between its template arguments from
// splitting the macro's arguments. Only selectedNodes has a setter; the other properties are
// read-only.
constexpr JSPropertySpec kTreeControlProperties[] = {
    JS_PSGS("selectedNodes", (JSGuardedNative<GetTreeRuns<TAG_QV_TREENODE, true>>), JSGuardedNative<SetSelectedNodes>,
            JSPROP_ENUMERATE),
    JS_PSG("caretIndex", JSGuardedNative<GetCaretIndex>, JSPROP_ENUMERATE),
    JS_PSG("treeNodes", (JSGuardedNative<GetTreeRuns<TAG_QV_TREENODE, false>>), JSPROP_ENUMERATE),
    JS_PSG("treeColumns", (JSGuardedNative<GetTreeRuns<TAG_QV_TREECOLUMN, false>>), JSPROP_ENUMERATE),
    JS_PS_END,
};

constexpr JSFunctionSpec kTreeControlFunctions[] = {
    JS_GUARDED_FN("focus", ControlFocus, 0, 0),
    JS_GUARDED_FN("blur", ControlBlur, 0, 0),
    JS_FS_END,
};

}  // namespace

JSObject* InitTextJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto) {
  return JS_InitClass(cx, window, parentProto, &kTextClass, JSNativeReturnTrue, 0, kTextProperties, nullptr, nullptr,
                      nullptr);
}

// JS_InitClass also defines the constructor's name on the window, which is what lets a script
// write `a instanceof TxtArea`. The properties and functions go on the prototype that all text
// area objects share.
JSObject* InitTxtAreaJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto) {
  return JS_InitClass(cx, window, parentProto, &kTxtAreaClass, JSNativeReturnTrue, 0, kTxtAreaProperties,
                      kTxtAreaFunctions, nullptr, nullptr);
}

JSObject* InitTreeControlJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto) {
  return JS_InitClass(cx, window, parentProto, &kTreeControlClass, JSNativeReturnTrue, 0, kTreeControlProperties,
                      kTreeControlFunctions, nullptr, nullptr);
}
