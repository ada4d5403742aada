/*
 * Carries out the script calls that change a page at its selection, such as inserting markup or
 * text and setting an attribute, and answers queries about links, selectors and grid spacing. An
 * editing call finds its page from the script's this value, parses its arguments, reads the
 * selection and makes the change between BeginEdit and EndEdit, with a descriptor that holds the
 * opcode. Returning false ends the script's call as a failure, while returning true with undefined
 * lets the script go on even if nothing was changed. Work owned elsewhere is reached through one
 * shared set of slots, which may be empty.
 */
#include "script/api/editing/editing_natives.h"

#include <memory>
#include <vector>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/css/sheets/style_folder.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/doc_edit_scope.h"
#include "engine/edit/contexts/doc_removal.h"
#include "engine/edit/paste/doc_paste.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "foundation/neighbours/empty_slot.h"
#include "foundation/strings/text_utils.h"
#include "script/api/editing/stylesheet_selectors.h"
#include "script/api/roles/paste_role_rules.h"
#include "script/api/routines/grid_spacing.h"
#include "script/api/routines/page_windows.h"
#include "script/api/routines/script_reformat.h"
#include "script/api/routines/script_selection.h"
#include "script/api/routines/selection_queries.h"
#include "script/api/routines/whole_element.h"
#include "script/api/workflow/script_workspace.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_name_fallback.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_messages.h"
#include "script/translators/translators.h"

namespace {

// Opcodes of the edits these natives record.
constexpr int kInsertMarkupOpcode = 43;
// Recorded in place of the opcode above when insertHTML is told not to replace the selection.
constexpr int kInsertMarkupAfterOpcode = 167;
// Covers both halves of insertText: the removal of the selected content and the insertion.
constexpr int kInsertTextOpcode = 122;
constexpr int kSetAttributeOpcode = 236;
constexpr int kReapplyBehaviorsOpcode = 254;

// The this value may be a name-fallback wrapper, so it is unwrapped before its document is looked
// up. A this value that is not an object gives null.
CorvelDoc* EditedPageOf(const JS::CallArgs& args) {
  if (!args.thisv().isObject()) return nullptr;
  return GetJSObjectDocument(UnwrapJSNameFallback(&args.thisv().toObject()));
}

// The page is tested here so that callers can pass the result of EditedPageOf straight in; no page
// and no selection both come back as false.
bool ReadSelection(CorvelDoc* page, RunRange& range) { return page && GetScriptSelectionRange(page, range); }

// After the selection, clear of an embedded object starting there.
RunRange CaretAtEnd(CorvelDoc* page, const RunRange& range) {
  // Both ends are the selection's end. A range type of 0 becomes 2, and any other type is kept.
  RunRange caret(range.end, range.end, range.type ? range.type : 2);
  // Without embedded objects there is none to clear.
  if (const auto adjust = GetEditingNeighbours().adjustForEmbeddedObjects) {
    adjust(page, caret);
  } else {
    NoteEmptySlot("EditingNeighbours.adjustForEmbeddedObjects");
  }
  return caret;
}

// The markup brings in only what the role's user could make by hand.
bool RoleAllowsMarkup(CorvelDoc& page, const CString& markup) {
  // The markup is parsed into a scratch container that is not inserted here, and the container is
  // freed whether or not parsing succeeded. Markup that cannot be parsed counts as not allowed,
  // because the role check is then skipped.
  Run* fragment = page.GetRunFactory().CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  if (!fragment) return false;
  const bool allowed =
      SUCCEEDED(ParseMarkupIntoRun(page, fragment, markup, TAG_BODY)) && PastedContentAllowedForRole(&page, fragment);
  page.GetRunFactory().Free(fragment);
  return allowed;
}

bool InsertMarkupAtSelection(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = EditedPageOf(args);
  CString markup;
  // Stays true when the script leaves out the second argument, so insertHTML replaces the
  // selection by default.
  bool replace = true;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "insertHTML", u"%S%*B", &markup, &replace)) {
    return false;
  }
  // Markup the role may not insert is dropped quietly: the script goes on and gets undefined, as
  // it also does when the insertion itself fails.
  if (!RoleAllowsMarkup(*page, markup)) return true;
  RunRange range;
  if (!ReadSelection(page, range)) return false;
  if (!replace) range = CaretAtEnd(page, range);
  EditDescriptor descriptor(replace ? kInsertMarkupOpcode : kInsertMarkupAfterOpcode);
  descriptor.SetArgumentText(markup);
  page->BeginEdit(range, descriptor);
  // The result is kept and tested after EndEdit, so that a failed insertion still closes the edit
  // that was opened.
  const HRESULT inserted = InsertMarkupAtRange(*page, range, markup, 0, CString());
  page->EndEdit();
  if (FAILED(inserted)) return true;
  RunRange selection;
  page->GetSelection(&selection);
  // The selection is read again because the insertion may have moved it. It is recorded if its
  // type is not 0 and the check accepts it; an empty slot counts as acceptance.
  const auto check = GetEditingNeighbours().checkInsertedRuns;
  if (selection.type && (!check || check(page, selection))) RecordScriptSelection(*page, selection, selection);
  // Runs once the edit is closed, and for translatable markup alone.
  if (IsTranslatableMarkup(markup, markup.GetLength())) page->RunTranslators(TRUE, FALSE, false);
  return true;
}

bool InsertTextAtSelection(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = EditedPageOf(args);
  CString text;
  bool replace = true;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "insertText", u"%S %*B", &text, &replace)) {
    return false;
  }
  RunRange range;
  if (!ReadSelection(page, range)) return false;
  if (!replace) {
    range = CaretAtEnd(page, range);
    // Unlike insertHTML, the caret is also made the page's selection before the edit starts.
    SetScriptSelection(page, range, true, true);
  }
  // The text takes the selection's place, in the same step.
  EditDescriptor descriptor(kInsertTextOpcode);
  descriptor.SetArgumentText(text);
  page->BeginEdit(range, descriptor);
  // A caret has equal ends and nothing to remove. This always holds when replace is false, since
  // the range was collapsed above.
  if (!(range.start == range.end)) RemoveRangeFromDocument(*page, range, kInsertTextOpcode);
  page->InsertText(range, text.GetString(), text.GetLength());
  page->EndEdit();
  return true;
}

// Only a whole element, selected as setSelectedNode selects it, takes the
// attribute.
bool SetSelectedElementAttribute(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = EditedPageOf(args);
  CString name, value;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "setAttribute", u"%S %S", &name, &value)) {
    return false;
  }
  RunRange range;
  if (!ReadSelection(page, range)) return false;
  Run* element = WholeElementSelectedBy(range);
  // The missing element is reported as an error before returning false, so the script learns why
  // the call failed.
  if (!element) {
    JSReportErrorFormat(cx, kMsgNoSingleElementSelected, u"setAttribute");
    return false;
  }
  EditDescriptor descriptor(kSetAttributeOpcode);
  // The edit's text joins both arguments: "align" and "left" give "align, left".
  descriptor.SetArgumentText(name + u", " + value);
  page->BeginEdit(range, descriptor);
  // The range edit is nested in the edit, so it has to be committed before EndEdit.
  page->BeginRangeEdit(range);
  // Case matters in attribute names on XML pages only; elsewhere HREF and href lead to the same
  // attribute.
  const bool caseSensitive = page->GetDocTypeInfo().kind == kDocTypeKindXml;
  const int attrId = AttrNameToId(name, caseSensitive, true);
  // The value goes straight into the element's attributes and not through a call on the page, so
  // the modified flag is set explicitly afterwards.
  element->attrs.SetStringValue(attrId, value);
  page->SetModifiedFlag(TRUE);
  page->CommitRangeEdit(range, 1, 0);
  page->EndEdit();
  return true;
}

bool NewBlock(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = EditedPageOf(args);
  RunRange range;
  // A negative result from the page makes the script call fail. exitBlock below is laxer: it
  // ignores the page's result and succeeds even without a selection.
  return ReadSelection(page, range) && page->NewBlock(range) >= 0;
}

bool ExitBlock(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = EditedPageOf(args);
  RunRange range;
  if (ReadSelection(page, range)) page->ExitBlock(range);
  return true;
}

bool FormatSelection(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = EditedPageOf(args);
  RunRange range;
  if (!ReadSelection(page, range)) return false;
  // The selection serves as both ranges here, whereas formatRange passes the start of the body as
  // the first.
  ReformatScriptRange(*page, range, range);
  return true;
}

bool FormatRange(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = EditedPageOf(args);
  int start = 0, end = 0;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "formatRange", u"%d %d", &start, &end)) return false;
  // Equal offsets are accepted: 5 and 5 pass, while 5 and 4 report the second argument as wrong.
  if (end < start) {
    JSReportErrorFormat(cx, kMsgWrongArgumentType, u"formatRange", 2);
    return false;
  }
  RunRange found;
  if (!page || !page->GetBodyRun() || !SourceOffsetsToRange(page, start, end, true, found)) return false;
  RunRange bodyStart;
  // Both ends are the same point just inside the body's start, which makes this a caret.
  bodyStart.Set(page->GetBodyRun(), kOffsetInsideStart, page->GetBodyRun(), kOffsetInsideStart, 2);
  ReformatScriptRange(*page, bodyStart, found);
  return true;
}

bool ReapplyBehaviors(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = EditedPageOf(args);
  Run* node = nullptr;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "reapplyBehaviors", u"%*N", &node)) return false;
  RunRange selection;
  // Having no selection is not an error here, unlike in the inserting calls.
  if (!ReadSelection(page, selection)) return true;
  Run* run = node ? node : page->GetBodyRun();
  if (!run) return true;
  RunRange range;
  // True only for an element the script passed in. The range then ends just inside that element's
  // start; for a passed node of another kind, or for the body used by default, it runs to after
  // the run.
  const bool withContent = node && run->kind == RUN_ELEMENT;
  range.Set(run, kOffsetBefore, run, withContent ? kOffsetInsideStart : kOffsetAfter, 2);
  DocEditScope scope(page, u"JSObjDocument::reapplyBehaviors", true, false);
  page->BeginEdit(range, EditDescriptor(kReapplyBehaviorsOpcode));
  page->BeginRangeEdit(range);
  // No run is altered between the two range calls; the opcode and the range carry the request. The
  // commit is given the selection read at the start, not the range that was opened.
  page->CommitRangeEdit(selection, 1, 0);
  page->EndEdit();
  return true;
}

// The first A element at or above the selected node with the attribute
// set gives its value.
template <int Attribute>
bool GetLinkAttribute(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = EditedPageOf(args);
  CString value;
  // Climbs from the selected node to the root. With text in a B inside an A, the B is passed over
  // and the A answers. Without a page the loop does not run.
  for (Run* run = page ? GetSelectedNodeRun(page, true) : nullptr; run; run = run->parent) {
    const char16_t* text =
        run->IsTagged() && run->tag == TAG_A ? run->GetAttribute(Attribute, nullptr, false) : nullptr;
    // An empty attribute does not end the search, so an outer A may still answer. If none does,
    // the script gets an empty string and not null.
    if (text && *text) {
      value = text;
      break;
    }
  }
  JSString* string = JSNewStringFromCString(cx, value);
  if (!string) return false;
  args.rval().setString(string);
  return true;
}

bool GetSelectorsDefinedInStylesheet(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = EditedPageOf(args);
  CString kind;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "getSelectorsDefinedInStylesheet", u"%S", &kind)) {
    return false;
  }
  if (!page) return false;
  std::shared_ptr<StyleFolder> root;
  try {
    root = page->GetStyleLookupTable().GetStyleFolder(false);
  } catch (const StyleFolder::Exception&) {
    // The exception is turned into a failed call here, so that it does not travel out through the
    // script engine.
    return false;
  }
  std::vector<CString> names;
  if (!root || !CollectSelectorNames(*root, kind, names)) return false;
  // Creating a string can start a garbage collection, so the strings made so far are held in a
  // rooted vector until the array owns them.
  JS::RootedValueVector values(cx);
  for (const CString& name : names) {
    JSString* string = JSNewStringFromCString(cx, name);
    if (!string || !values.append(JS::StringValue(string))) return false;
  }
  JSObject* array = JS::NewArrayObject(cx, values);
  if (!array) return false;
  args.rval().setObject(*array);
  return true;
}

bool CanSetCZLink(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString kind;
  if (!ParseJSArgsForDocument(cx, EditedPageOf(args), 0, argc, args.array(), "canSetCZLink", u"%S", &kind))
    return false;
  if (kind.IsEmpty()) return false;
  // The cast drops any fraction, so a kind of "1.5" is treated as 1.
  const int number = static_cast<int>(WideToDouble(kind.GetString()));
  IScriptWorkspace* workspace = ActiveScriptWorkspace();
  const bool direct = workspace && IsDirectEditSiteURL(workspace->CurrentPageURL());
  // Kinds 0 and 1 are refused when the workspace's current page belongs to a directly edited site.
  // Kind 2 is allowed there, and without a workspace every number gets true.
  args.rval().setBoolean(!(direct && (number == 0 || number == 1)));
  return true;
}

bool GetGridSpacing(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // toObject() may be called on an object value only, so this test has to come first.
  if (!args.thisv().isObject()) return false;
  CString text;
  FormatGridSpacing(text, GetDocumentCorvelFrame(&args.thisv().toObject()));
  JSString* string = JSNewStringFromCString(cx, text);
  if (!string) return false;
  args.rval().setString(string);
  return true;
}

bool SetGridSpacing(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CString text;
  if (!ParseJSArgsForDocument(cx, EditedPageOf(args), 0, argc, args.array(), "setGridSpacing", u"%S", &text))
    return false;
  if (!args.thisv().isObject()) return false;
  // The frame is looked up from the this value as it stands, without EditedPageOf. The call
  // succeeds with undefined whatever the text held.
  ParseGridSpacing(GetDocumentCorvelFrame(&args.thisv().toObject()), text);
  return true;
}

// The number in an entry is the function's declared argument count, which includes optional ones:
// insertHTML says 2 but accepts 1. The table has no end entry, so a reader must go by the span's
// size.
constexpr JSFunctionSpec kEditingFunctions[] = {
    JS_GUARDED_FN("insertHTML", InsertMarkupAtSelection, 2, 0),
    JS_GUARDED_FN("insertText", InsertTextAtSelection, 2, 0),
    JS_GUARDED_FN("setAttribute", SetSelectedElementAttribute, 2, 0),
    JS_GUARDED_FN("newBlock", NewBlock, 0, 0),
    JS_GUARDED_FN("exitBlock", ExitBlock, 0, 0),
    JS_GUARDED_FN("formatSelection", FormatSelection, 0, 0),
    JS_GUARDED_FN("formatRange", FormatRange, 2, 0),
    JS_GUARDED_FN("reapplyBehaviors", ReapplyBehaviors, 1, 0),
    JS_GUARDED_FN("getLinkHref", GetLinkAttribute<ATTR_HREF>, 0, 0),
    JS_GUARDED_FN("getLinkTarget", GetLinkAttribute<ATTR_TARGET>, 0, 0),
    JS_GUARDED_FN("getSelectorsDefinedInStylesheet", GetSelectorsDefinedInStylesheet, 1, 0),
    JS_GUARDED_FN("canSetCZLink", CanSetCZLink, 1, 0),
    JS_GUARDED_FN("getGridSpacing", GetGridSpacing, 0, 0),
    JS_GUARDED_FN("setGridSpacing", SetGridSpacing, 1, 0),
};

}  // namespace

// The table has static storage, so the span stays valid for the life of the program.
std::span<const JSFunctionSpec> EditingDocumentFunctions() { return kEditingFunctions; }

EditingNeighbours& GetEditingNeighbours() {
  // A single instance, created on first use and returned by reference, so a slot installed by one
  // caller is seen by all the others.
  static EditingNeighbours neighbours;
  return neighbours;
}

bool IsDirectEditSiteURL(const CString& pageURL) {
  // An empty slot means no page counts as directly edited, and canSetCZLink then refuses no kind.
  const auto directEdit = GetEditingNeighbours().siteDirectEdit;
  return directEdit && directEdit(pageURL);
}
