/*
 * Turns script arguments into a page and a tag filter, walks the page's runs, and returns the
 * results as a JavaScript array of strings. Both natives check the argument count first, then the
 * page, then the tag names, and return false at the first step that fails. Markup is gathered by a
 * walk in this file, while references come from CollectObjectReferences and are numbered once the
 * list is complete. The same two functions serve the application object through a table and the
 * windows through a binding call.
 */
#include "script/api/application/references/object_reference_natives.h"

#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/positions/run_walker.h"
#include "engine/model/runs/run.h"
#include "script/api/application/application_documents.h"
#include "script/api/application/references/object_references.h"
#include "script/api/application/references/object_tag_filter.h"
#include "script/api/frame/window_members.h"
#include "script/api/nodes/element_markup.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_messages.h"

namespace {

// The page an argument names; false, reported with the argument's
// position, when it names none. "document" without a running page is no
// error: the page is then null.
bool ObjectListPageArgument(JSContext* cx, const JS::CallArgs& args, unsigned index, const char16_t* native,
                            CString& text, CorvelDoc*& page) {
  page = nullptr;
  if (!JSValueToCString(cx, args[index], text)) return false;
  bool recognized = false;
  page = ResolveDocumentArgument(text, recognized);
  if (page || text == u"document") return true;
  // The index counts from zero and the message from one, so the page of getObjectRefs, at index 1,
  // is reported as argument 2.
  JSReportErrorFormat(cx, kMsgWrongArgumentType, native, static_cast<int>(index) + 1);
  return false;
}

// Reads the arguments from first onward into the filter. With none left the loop does not run and
// the filter's count stays -1, which switches the tag test off.
bool TagNameArguments(JSContext* cx, const JS::CallArgs& args, unsigned first, const char16_t* native,
                      ObjectTagFilter& filter) {
  for (unsigned i = first; i < args.length(); ++i) {
    CString name;
    if (!JSValueToCString(cx, args[i], name)) {
      // A conversion can fail because the script's own toString threw. That exception is dropped
      // so that the error naming this native and the argument's position takes its place.
      JS_ClearPendingException(cx);
      JSReportErrorFormat(cx, kMsgWrongArgumentType, native, static_cast<int>(i) + 1);
      return false;
    }
    filter.AddTagName(name);
  }
  filter.Finish();
  return true;
}

bool ObjectListStringArray(JSContext* cx, const std::vector<CString>& texts, CorvelDoc* page,
                           JS::MutableHandleValue out) {
  // The array and the value are rooted because making strings and setting elements can both start
  // a garbage collection.
  JS::RootedObject array(cx, JS::NewArrayObject(cx, texts.size()));
  if (!array) return false;
  JS::RootedValue text(cx);
  for (size_t i = 0; i < texts.size(); ++i) {
    JSString* string = JSNewStringForDocument(texts[i], page);
    if (!string) return false;
    text.setString(string);
    if (!JS_SetElement(cx, array, static_cast<uint32_t>(i), text)) return false;
  }
  out.setObject(*array);
  return true;
}

bool ObjectListEmptyArray(JSContext* cx, JS::MutableHandleValue out) {
  // A bare pointer will do here, as nothing allocates between making the array and storing it in
  // the return value.
  JSObject* array = JS::NewArrayObject(cx, 0);
  if (!array) return false;
  out.setObject(*array);
  return true;
}

// The element as markup, its lines ended CR LF and no white space after it.
CString MarkupOfRun(Run* run, CorvelDoc* page) {
  RunRange span;
  span.SetRunSpan(run, run);
  CString written;
  WriteRangeMarkup(page, span, written);
  CString markup;
  markup.Preallocate(written.GetLength());
  for (int i = 0; i < written.GetLength(); ++i) {
    const char16_t c = written[i];
    // Only a bare LF gains a CR: "a\nb\r\nc" becomes "a\r\nb\r\nc". The test for index 0 keeps the
    // look back from reading before the start.
    if (c == u'\n' && (i == 0 || written[i - 1] != u'\r')) markup += u'\r';
    markup += c;
  }
  return markup.TrimRight();
}

// State the walk passes through its untyped user pointer. The filter is held by reference and must
// outlive the walk.
struct TagListing {
  const ObjectTagFilter& filter;
  CorvelDoc* page;
  std::vector<CString> markup;
};

// Adds an element on entry only, so one that is both entered and left is listed once, and an outer
// match comes before the matches inside it.
int CollectObjectTag(RunWalker*, Run* run, int, int leaving, void* user) {
  auto& listing = *static_cast<TagListing*>(user);
  if (!leaving && TagMatchesObjectFilter(listing.filter, run)) listing.markup.push_back(MarkupOfRun(run, listing.page));
  return kWalkContinue;
}

std::vector<CString> CollectObjectTags(CorvelDoc& page, const ObjectTagFilter& filter) {
  TagListing listing{filter, &page, {}};
  Run* root = page.GetRootRun();
  if (!root) return {};
  RunWalker walker;
  walker.callbacks[RUN_EMPTY_TAG] = CollectObjectTag;
  walker.callbacks[RUN_ELEMENT] = CollectObjectTag;
  walker.callbacks[RUN_OBJECT_ELEMENT] = CollectObjectTag;
  walker.WalkRunSpan(root, root, &listing);
  // The explicit move is needed because a member of a local is not moved by a plain return.
  return std::move(listing.markup);
}

// getObjectTags(page, tag names...)
bool GetObjectTags(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (args.length() < 1) {
    JSReportErrorFormat(cx, kMsgWrongArgumentCount, u"getObjectTags");
    return false;
  }
  CString pageText;
  CorvelDoc* page = nullptr;
  if (!ObjectListPageArgument(cx, args, 0, u"getObjectTags", pageText, page)) return false;
  // Reached for "document" when no page is running: the script gets an empty array, and its tag
  // names are not looked at.
  if (!page) return ObjectListEmptyArray(cx, args.rval());
  ObjectTagFilter filter;
  if (!TagNameArguments(cx, args, 1, u"getObjectTags", filter)) return false;
  return ObjectListStringArray(cx, CollectObjectTags(*page, filter), page, args.rval());
}

// getObjectRefs(browser, page, tag names...)
bool GetObjectRefs(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (args.length() < 2) {
    JSReportErrorFormat(cx, kMsgWrongArgumentCount, u"getObjectRefs");
    return false;
  }
  CString browser;
  if (!JSValueToCString(cx, args[0], browser)) {
    JS_ClearPendingException(cx);
    JSReportErrorFormat(cx, kMsgWrongArgumentType, u"getObjectRefs", 1);
    return false;
  }
  CString pageText;
  CorvelDoc* page = nullptr;
  if (!ObjectListPageArgument(cx, args, 1, u"getObjectRefs", pageText, page)) return false;
  if (!page) return ObjectListEmptyArray(cx, args.rval());
  ObjectTagFilter filter;
  if (!TagNameArguments(cx, args, 2, u"getObjectRefs", filter)) return false;
  // The first letter alone decides, in either case: "NS", "nav" and "N" select layers, while "IE"
  // and an empty string select the all collection.
  const BrowserObjectModel model =
      browser.Left(1).CompareNoCase(u"n") == 0 ? BrowserObjectModel::kLayers : BrowserObjectModel::kAllCollection;
  // The prefix comes from the page argument as the script wrote it, not from the page it resolved
  // to.
  std::vector<CString> references = CollectObjectReferences(*page, filter, model, ObjectReferencePrefix(pageText));
  // Numbering needs the whole list, since a reference gets "[0]" only when a later one repeats it.
  NumberDuplicateReferences(references);
  return ObjectListStringArray(cx, references, page, args.rval());
}

// The table has no closing entry; its length travels in the span returned below, which points into
// this static array.
constexpr JSFunctionSpec kObjectReferenceFunctions[] = {
    JS_GUARDED_FN("getObjectTags", GetObjectTags, 2, 0),
    JS_GUARDED_FN("getObjectRefs", GetObjectRefs, 2, 0),
};

}  // namespace

std::span<const JSFunctionSpec> ObjectReferenceApplicationFunctions() { return kObjectReferenceFunctions; }

void BindObjectReferenceWindowNatives() {
  SetWindowFunctionNative("getObjectTags", JSGuardedNative<GetObjectTags>);
  SetWindowFunctionNative("getObjectRefs", JSGuardedNative<GetObjectRefs>);
}
