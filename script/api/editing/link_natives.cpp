/*
 * Lets scripts ask about, make, change and remove links, through natives that
 * LinkDocumentFunctions hands out as a table. Those that work on the selection turn it into a
 * range and pass it to a SelectionCommand, which reads or writes the link's attributes. Where the
 * choice is left to the user, the work goes to a dialog slot in GetEditingNeighbours or to a
 * numbered command. An empty dialog slot is reported through ReportEmptySlot.
 */
#include "script/api/editing/link_natives.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/commands/selection_command.h"
#include "engine/model/names/attr_ids.h"
#include "foundation/strings/string_tables.h"
#include "script/api/application/application_commands.h"
#include "script/api/commands/command_call.h"
#include "script/api/commands/document_commands.h"
#include "script/api/editing/editing_natives.h"
#include "script/api/roles/role_permissions.h"
#include "script/api/routines/native_results.h"
#include "script/api/routines/script_selection.h"
#include "script/api/routines/selection_queries.h"
#include "script/api/routines/whole_element.h"
#include "script/nodes/js_view_lookups.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_name_fallback.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_strings.h"

namespace {

// The frame's target menu: its last entry asks for a target, its first
// takes the target off.
constexpr UINT kIdTargetAsk = 21899;
constexpr UINT kIdTargetNone = 21800;

// A selection that is text, not one object selected whole.
bool ReadTextSelection(CorvelDoc* page, RunRange& range) {
  return page && GetScriptSelectionRange(page, range) && !WholeElementSelectedBy(range);
}

// Answers false, not an error, when there is no page, no text selection or no link. A link whose
// href reads back empty does not count as one.
bool IsLinkSelected(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = NativeDocumentPage(args);
  RunRange range;
  CString href;
  bool inLink = false;
  const bool linked = ReadTextSelection(page, range) &&
                      SelectionCommand(*page).GetLinkAttribute(range, ATTR_HREF, href, &inLink) && !href.IsEmpty();
  args.rval().setBoolean(linked);
  return true;
}

// Acts in the same cases where isLinkSelected answers true, by writing an empty href over the
// link's own. Otherwise it returns without a change or an error.
bool RemoveLink(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  RunRange range;
  CString href;
  bool inLink = false;
  if (!ReadTextSelection(page, range)) return true;
  SelectionCommand command(*page);
  if (command.GetLinkAttribute(range, ATTR_HREF, href, &inLink) && !href.IsEmpty()) {
    bool otherAttributesLeft = false;
    command.SetLinkAttribute(range, ATTR_HREF, CString(), &otherAttributesLeft);
  }
  return true;
}

bool SetLinkHref(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  CString href, target;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "setLinkHref", u"%*S%*S", &href, &target)) {
    return false;
  }
  if (!page) return false;
  // A role kept to text makes no links.
  if (!RoleAllowsChange(RoleChange::kElements, page)) return true;
  // Empty covers both setLinkHref() and setLinkHref(''). The dialog gets the page alone, so a
  // target passed with an empty href is not used.
  if (href.IsEmpty()) {
    const auto dialog = GetEditingNeighbours().insertLinkDialog;
    if (!dialog) return ReportEmptySlot(cx, "EditingNeighbours.insertLinkDialog", "setLinkHref");
    JSDocChangeScope change;
    dialog(page);
    return true;
  }
  RunRange range;
  // Unlike RemoveLink, this does not turn away an object selected whole. At a caret nothing
  // happens and the call still succeeds.
  if (GetScriptSelectionRange(page, range) && !range.IsCollapsed()) {
    SelectionCommand(*page).ApplyLinkToRange(CString(), range, href, target);
  }
  return true;
}

// setLinkTarget() runs the command that asks for a target, setLinkTarget('') the one that takes it
// off, and other text is written to the link directly.
bool SetLinkTarget(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  CString target;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "setLinkTarget", u"%*S", &target)) return false;
  if (!args.thisv().isObject()) return false;
  JSObject* self = UnwrapJSNameFallback(&args.thisv().toObject());
  // Tested on argc, since the string is empty both when it is missing and when the script passes
  // ''.
  if (argc == 0) return RunDocumentCommand(cx, self, "setLinkTarget", kIdTargetAsk);
  if (target.IsEmpty()) return RunDocumentCommand(cx, self, "setLinkTarget", kIdTargetNone);
  RunRange range;
  if (!page || !GetSelectedNodeRun(page, true) || !GetScriptSelectionRange(page, range)) return true;
  // Only a link takes a target: text outside one is not made a link.
  SelectionCommand command(*page);
  CString href;
  bool inLink = false;
  command.GetLinkAttribute(range, ATTR_HREF, href, &inLink);
  bool otherAttributesLeft = false;
  // Outside a link the write is skipped and the native returns false, as it does when the write
  // gives 0.
  return inLink && command.SetLinkAttribute(range, ATTR_TARGET, target, &otherAttributesLeft) != 0;
}

bool DefineTextProperty(JSContext* cx, JS::HandleObject object, const char* name, const CString& text) {
  // Rooted because defining the property can run the garbage collector. If the string cannot be
  // made, the result is false and the property is not defined.
  JS::RootedString string(cx, JSNewStringFromCString(cx, text));
  return string && JS_DefineProperty(cx, object, name, string, JSPROP_ENUMERATE);
}

// A chosen address goes into the link quoted, as the page's markup takes
// it.
bool GetAmbrelLink(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString title, address, target;
  GetLocalizedString(title, u"AmbrelLink/Info/Dialog Title");
  const auto choose = GetEditingNeighbours().chooseWebItem;
  if (!choose) return ReportEmptySlot(cx, "EditingNeighbours.chooseWebItem", "getAmbrelLink");
  const bool chosen = choose(ActiveFrameTarget(), title, address, target);
  JS::RootedObject link(cx, JS_NewPlainObject(cx));
  if (!link) return false;
  // Choosing a.htm gives an href of "a.htm" with the quotes inside the string, while the target
  // stays bare. When nothing is chosen the script still gets an object, with both strings empty.
  const CString href = chosen ? CString(u"\"") + address + u"\"" : CString();
  if (!DefineTextProperty(cx, link, "href", href) ||
      !DefineTextProperty(cx, link, "target", chosen ? target : CString()))
    return false;
  args.rval().setObject(*link);
  return true;
}

// The editing view's command that follows the selected link.
constexpr UINT kFollowSelectedLinkCommand = 32149;

bool OpenLinkedPage(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  return RunEditCommand(cx, "openLinkedPage", kFollowSelectedLinkCommand);
}

constexpr JSFunctionSpec kLinkFunctions[] = {
    JS_GUARDED_FN("isLinkSelected", IsLinkSelected, 0, 0), JS_GUARDED_FN("removeLink", RemoveLink, 0, 0),
    JS_GUARDED_FN("setLinkHref", SetLinkHref, 2, 0),       JS_GUARDED_FN("setLinkTarget", SetLinkTarget, 1, 0),
    JS_GUARDED_FN("getAmbrelLink", GetAmbrelLink, 0, 0),   JS_GUARDED_FN("openLinkedPage", OpenLinkedPage, 0, 0),
};

}  // namespace

// The table has static storage, so the span stays valid while the program runs.
std::span<const JSFunctionSpec> LinkDocumentFunctions() { return kLinkFunctions; }
