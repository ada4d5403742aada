/*
 * Implements the Document calls that change or read the selection: setting an attribute, deleting,
 * changing a tag and reading the style. The natives take their page from the call and then work
 * with the script's selection range, the editing view's range, or both. Attribute changes pass
 * through SetSelectionAttribute, which is also open to other callers and treats the empty width of
 * a wholly selected image as a case of its own. Requests that cannot apply are turned away before
 * an edit is opened, so they leave no undo step behind.
 */
#include "script/api/editing/selection_edit_natives.h"

#include "engine/css/matching/style_selection.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/edit/commands/doc_attribute_edits.h"
#include "engine/edit/commands/selection_command.h"
#include "engine/edit/paste/selection_clipboard.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "engine/model/tag_rules/tag_format.h"
#include "foundation/neighbours/neighbour_services.h"
#include "script/api/editing/editing_natives.h"
#include "script/api/objects/page_objects.h"
#include "script/api/routines/native_results.h"
#include "script/api/routines/script_selection.h"
#include "script/api/routines/selection_queries.h"
#include "script/api/routines/view_selection_range.h"
#include "script/api/routines/whole_element.h"
#include "script/nodes/js_view_lookups.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_report.h"
#include "script/runtime/script_messages.h"

namespace {

constexpr UINT kMsgAttributeRefused = 3146;  // (attribute name)
// The edits these rows record: an empty width given to an image (which
// repeats as the same call), a tag changed (no script form).
constexpr int kEmptyWidthOpcode = 217;
constexpr int kChangeTagOpcode = 110;

// The element the editing view has selected whole, or null.
Run* ViewSelectedElement(CView* view) {
  RunRange range;
  bool complete = false;
  // The tests run left to right: a null view is never asked for its range, and the range is
  // examined only once it has been filled.
  return view && GetViewSelectionRange(view, range, complete) ? WholeElementSelectedBy(range) : nullptr;
}

// The writing rules decide, through the tag's empty flag. setTag relies on this to turn away a tag
// such as br.
bool CanTagHoldContent(int tag) { return (WritingTagRules().GetTagFormat(tag).flags & kTagFormatEmpty) == 0; }

CString DecimalText(int number) {
  CString text;
  text.Format(u"%d", number);
  return text;
}

// Both sizes of the image from its picture, one edit. A picture whose size
// is not known has both taken off, which shows it at its own size as well.
bool GiveImageNaturalSize(CorvelDoc& page, Run* image) {
  // Negative means not known. Without a src the lookup is skipped and both stay at -1.
  int width = -1, height = -1;
  const char16_t* src = image->GetAttribute(ATTR_SRC, nullptr, false);
  if (src && *src) ServiceGetImageDimensions(&page, CString(src), width, height);
  // One missing number makes both texts empty, so the image never gets one natural size beside one
  // old one. A picture of 160 by 48 gives "160" and "48".
  const bool known = width >= 0 && height >= 0;
  const CString widthText = known ? DecimalText(width) : CString();
  const CString heightText = known ? DecimalText(height) : CString();
  RunRange whole;
  whole.SetRunSpan(image, image);
  // Both attributes lie in this one edit, so a single undo brings the old pair back. Once it has
  // begun, EndEdit must run even if an attribute fails, which is why the outcome is kept in a
  // variable and returned last.
  if (FAILED(page.BeginEdit(whole, EditDescriptor(kEmptyWidthOpcode)))) return false;
  const bool set = SUCCEEDED(SetAttribute(page, whole, image, ATTR_WIDTH, widthText)) &&
                   SUCCEEDED(SetAttribute(page, whole, image, ATTR_HEIGHT, heightText));
  page.EndEdit();
  return set;
}

// An attribute that already holds the value counts as set: the request
// made no edit because there was none to make.
bool HoldsValue(Run* run, int attrId, const CString& value) {
  if (!run) return false;
  const char16_t* present = run->GetAttribute(attrId, nullptr, false);
  // An empty value asks for no attribute at all, so one that is present but empty does not match
  // it. Other values must agree exactly, case included.
  return value.IsEmpty() ? !present : present && value == present;
}

bool SetAttributeWithErrorChecking(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  CString name, value;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "setAttributeWithErrorChecking", u"%S %S", &name,
                              &value)) {
    return false;
  }
  // A refusal has already been reported by SetSelectionAttribute, so returning false passes that
  // error on to the script.
  return page && SetSelectionAttribute(cx, page, AttrNameToId(name, false, true), value);
}

bool DeleteViewSelection(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  CView* view = page ? FindFirstDocOfKind(page, false) : nullptr;
  // A page without an editing view makes the call fail, whereas a caret or a missing selection
  // below counts as success with nothing done.
  if (!view) return false;
  RunRange scriptRange, viewRange;
  bool complete = false;
  // Two ranges are at work: the script's range decides whether there is anything to delete, the
  // view's range is what gets deleted.
  if (!GetScriptSelectionRange(page, scriptRange) || scriptRange.IsCollapsed()) return true;
  if (!GetViewSelectionRange(view, viewRange, complete)) return true;
  SelectionClipboard(*page).DeleteSelection(viewRange, WholeElementSelectedBy(viewRange) != nullptr, false);
  return true;
}

// The element keeps its attributes and content under the new tag. A tag
// that takes no content would drop the content, so it is not given.
bool SetSelectedElementTag(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  CString tagName;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "setTag", u"%S", &tagName)) return false;
  RunRange selection;
  if (!page || !GetScriptSelectionRange(page, selection)) return true;
  Run* element = GetSelectedNodeRun(page, true);
  tagName.Trim();
  if (!element || element->kind != RUN_ELEMENT || tagName.IsEmpty()) return true;
  const int tag = TagNameToId(tagName.GetString(), false);
  // These tests come before BeginEdit, so an unusable tag, or the tag the element already has,
  // adds nothing to the undo history.
  if (tag <= 0 || tag == element->tag || !CanTagHoldContent(tag)) return true;
  RunRange whole;
  whole.SetRunSpan(element, element);
  // The steps nest: the undoable edit is opened first and closed last, and the range edit inside
  // it surrounds the retagging. Code that changes the element further belongs between
  // BeginRangeEdit and CommitRangeEdit.
  if (FAILED(page->BeginEdit(whole, EditDescriptor(kChangeTagOpcode)))) return true;
  page->BeginRangeEdit(whole);
  element->Retag(tag);
  // The source's spelling of the old tag no longer applies.
  element->internalAttrs.Erase(ATTR_ORIG_START_TAG_NAME);
  element->internalAttrs.Erase(ATTR_ORIG_END_TAG_NAME);
  element->internalAttrs.Erase(ATTR_OMIT_END_TAG);
  page->SetModifiedFlag(TRUE);
  page->CommitRangeEdit(selection, 1, 0);
  page->EndEdit();
  return true;
}

bool GetCSSStyleProperties(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = NativeDocumentPage(args);
  bool cascade = false;
  // The argument is optional; without it cascade keeps its false.
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "getCSSStyleProperties", u"%*B", &cascade)) {
    return false;
  }
  RunRange selection;
  // The check that this is an object protects the toObject call further down.
  if (!page || !args.thisv().isObject() || !GetScriptSelectionRange(page, selection)) return false;
  StylePropertyRecordSelection values;
  values.Fill(page->GetStyleLookupTable(), selection, cascade ? 11 : 3);
  // The hook may be unset and the page may have no view; the values from Fill then stand alone. It
  // runs after Fill because it works on the values already gathered.
  const auto mergeView = GetEditingNeighbours().mergeViewElementStyles;
  if (CView* view = FindFirstDocOfKind(page, false); view && mergeView) mergeView(view, values);
  JS::RootedObject self(cx, &args.thisv().toObject());
  // Rooted because filling the object can allocate, and a garbage collection could otherwise take
  // or move it.
  JS::RootedObject props(cx, NewCSSStylePropsJSObject(cx, self));
  if (!props || !FillCSSStylePropsJSObject(cx, props, values)) return false;
  args.rval().setObject(*props);
  return true;
}

// There is no end marker in this table, so users must go by the size of the span that hands it
// out.
constexpr JSFunctionSpec kSelectionEditFunctions[] = {
    JS_GUARDED_FN("setAttributeWithErrorChecking", SetAttributeWithErrorChecking, 2, 0),
    JS_GUARDED_FN("deleteSelection", DeleteViewSelection, 0, 0),
    JS_GUARDED_FN("setTag", SetSelectedElementTag, 1, 0),
    JS_GUARDED_FN("getCSSStyleProperties", GetCSSStyleProperties, 1, 0),
};

}  // namespace

std::span<const JSFunctionSpec> SelectionEditDocumentFunctions() { return kSelectionEditFunctions; }

bool SetSelectionAttribute(JSContext* cx, CorvelDoc* page, int attrId, const CString& value) {
  CView* view = FindFirstDocOfKind(page, false);
  Run* selected = ViewSelectedElement(view);
  bool set = false;
  // All the conditions are needed: an empty height, or an empty width on another element, is an
  // ordinary attribute change and goes to the branch below.
  if (selected && selected->tag == TAG_IMG && attrId == ATTR_WIDTH && value.IsEmpty()) {
    set = GiveImageNaturalSize(*page, selected);
  } else if (RunRange range; view && GetScriptSelectionRange(page, range)) {
    // A zero answer can mean a refusal or that nothing needed changing. HoldsValue tells them
    // apart, but only when the range selects a whole element; for other ranges a zero counts as a
    // refusal.
    set = SelectionCommand(*page).SetAttributeChecked(range, attrId, value, 0, false) != 0 ||
          HoldsValue(WholeElementSelectedBy(range), attrId, value);
  }
  if (set) return true;
  const char16_t* name = AttrIdToName(attrId);
  // An id without a name still gives a valid message, with an empty name in it.
  JSReportErrorFormat(cx, static_cast<ScriptMessageId>(kMsgAttributeRefused), u"setAttribute", name ? name : u"");
  return false;
}
