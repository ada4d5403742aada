/*
 * Lets scripts make and close pages of their own, go between nodes and source offsets on the
 * running page, and read text from the clipboard. Natives that take arguments check them before
 * they touch a page, answer through the call's return slot, and return false to tell the script
 * engine that the call failed. Pages made here go on one shared list, which decides what a script
 * may close and what is still left to close at the end. A table binds the natives to their script
 * names, and ApplicationPageFunctions hands it out.
 */
#include "script/api/application/application_page_natives.h"

#include <algorithm>
#include <vector>

#include <js/Wrapper.h>

#include "engine/document/core/corvel_doc.h"
#include "platform/base/system/global_memory.h"
#include "platform/win/clipboard/clipboard.h"
#include "script/api/application/application_documents.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/routines/selection_queries.h"
#include "script/api/routines/source_offsets.h"
#include "script/nodes/js_document_objects.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_name_fallback.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_host.h"
#include "script/runtime/script_messages.h"

namespace {

// Holds plain pointers to pages that are still open. A page joins when a script makes it and must
// leave before it is closed, or the final clean-up would close it a second time.
std::vector<CorvelDoc*>& ScriptMadeDocuments() {
  static std::vector<CorvelDoc*> documents;
  return documents;
}

bool GetNewDocumentDOM(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = host::NewPageDocument();
  if (!page) return false;
  // The page is recorded before its script object is made, so if that step fails the page is still
  // closed by ReleaseScriptMadeDocuments.
  ScriptMadeDocuments().push_back(page);
  return ReadJSDocumentObject(cx, page, args.rval());
}

bool ReleaseDocument(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // The return slot starts out holding the called function itself, so it has to be set even when
  // there is nothing to answer.
  args.rval().setUndefined();
  if (args.length() < 1) {
    JSReportErrorFormat(cx, kMsgWrongArgumentCount, u"releaseDocument");
    return false;
  }
  // A document of another window arrives inside a cross-compartment wrapper, and a name-fallback
  // object may sit around it as well. Both come off before the type check. A value that is no
  // object becomes null here and gets the same error as an object of the wrong kind.
  JSObject* object = args[0].isObject() ? UnwrapJSNameFallback(js::UncheckedUnwrap(&args[0].toObject())) : nullptr;
  if (!object || !IsJSDocumentObject(object)) {
    JSReportErrorFormat(cx, kMsgWrongArgumentType, u"releaseDocument", 1);
    return false;
  }
  CorvelDoc* page = GetJSObjectDocument(object);
  auto& made = ScriptMadeDocuments();
  const auto found = std::find(made.begin(), made.end(), page);
  // A page that is not on the list, such as one the user has open, stays open and the script gets
  // no error. The entry is erased first, so the list never holds a page that is being closed.
  if (page && found != made.end()) {
    made.erase(found);
    host::CloseDocument(page);
  }
  return true;
}

// The running page, or numbered text 3065 naming the native.
CorvelDoc* RunningPage(JSContext* cx, const char16_t* name) {
  CorvelDoc* page = GetJSCurrentDocument();
  if (!page) JSReportErrorFormat(cx, kMsgNoRunningDocument, name, 2);
  return page;
}

bool SetSelection(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  int start = 0, end = 0;
  if (!ParseJSArgs(cx, argc, args.array(), "setSelection", u"%d %d", &start, &end)) return false;
  // Equal offsets pass: 3 and 3 mark a place between characters, while 5 and 3 are refused with
  // the error on argument 2.
  if (end < start) {
    JSReportErrorFormat(cx, kMsgWrongArgumentType, u"setSelection", 2);
    return false;
  }
  // RunningPage has already reported the error when it gives null, so returning false is enough
  // here.
  CorvelDoc* page = RunningPage(cx, u"setSelection");
  return page && SelectSourceOffsets(page, start, end, false, true);
}

// Answers a two-element array, with the end one past the node's last character: an element ten
// characters long that starts at 19 gives 19 and 29. OffsetsToNode takes the same pair back to the
// node.
bool NodeToOffsets(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  Run* node = nullptr;
  if (!ParseJSArgs(cx, argc, args.array(), "nodeToOffsets", u"%R", &node)) return false;
  CorvelDoc* page = GetJSCurrentDocument();
  int start = -1, end = -1;
  if (!page || !GetRunSourceOffsets(page, node, start, end, false, false)) return false;
  JS::RootedValueArray<2> values(cx);
  values[0].setInt32(start);
  values[1].setInt32(end);
  JSObject* array = JS::NewArrayObject(cx, values);
  if (!array) return false;
  args.rval().setObject(*array);
  return true;
}

bool OffsetsToNode(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  int start = 0, end = 0;
  if (!ParseJSArgs(cx, argc, args.array(), "offsetsToNode", u"%d %d", &start, &end)) return false;
  if (end < start) {
    JSReportErrorFormat(cx, kMsgWrongArgumentType, u"offsetsToNode", 2);
    return false;
  }
  CorvelDoc* page = GetJSCurrentDocument();
  Run* node = page ? LookupNodeAtOffsets(page, start, end, true) : nullptr;
  JSObject* object = node ? GetJSObjectForNode(node, page) : nullptr;
  if (!object) return false;
  args.rval().setObject(*object);
  // The node's object can belong to another compartment than the calling script, and must be
  // wrapped for the caller before it is handed over.
  return JS_WrapValue(cx, args.rval());
}

bool NodeExists(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  Run* node = nullptr;
  if (!ParseJSArgs(cx, argc, args.array(), "nodeExists", u"%N", &node)) return false;
  // A null argument passes the parser as a null node and answers false, so scripts can ask about
  // null without an error.
  args.rval().setBoolean(node != nullptr);
  return true;
}

// A text of the clipboard format, up to its first null character and never
// past the data; false when the format is not there.
bool ReadClipboardText(UINT format, bool wide, CString& out) {
  // The caller must hold the clipboard open. The block stays the clipboard's own, so it is locked
  // and copied from but not freed.
  auto data = static_cast<HGLOBAL>(IsClipboardFormatAvailable(format) ? GetClipboardData(format) : nullptr);
  if (!data) return false;
  const auto* bytes = static_cast<const unsigned char*>(GlobalLock(data));
  const size_t size = GlobalSize(data);
  out.Empty();
  if (bytes && wide) {
    // Halving drops an odd last byte: a block of 7 bytes holds 3 whole units. A block may also be
    // larger than its text, which is why the first null character ends the text.
    const size_t count = size / 2;
    size_t length = 0;
    // Units are put together low byte first, so the bytes 0x41 0x00 make the letter A.
    const auto unit = [bytes](size_t i) { return static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)); };
    while (length < count && unit(length)) ++length;
    for (size_t i = 0; i < length; ++i) out += unit(i);
  } else if (bytes) {
    for (size_t i = 0; i < size && bytes[i]; ++i) out += static_cast<char16_t>(bytes[i]);
  }
  if (bytes) GlobalUnlock(data);
  // Data without any text also counts as read, so an empty formatted copy still keeps the plain
  // text from being tried.
  return true;
}

bool GetClipboardText(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  bool textOnly = false;
  if (!ParseJSArgs(cx, argc, args.array(), "getClipboardText", u"%*B", &textOnly)) return false;
  CString text;
  // When the clipboard cannot be opened, the script gets an empty string and no error.
  if (OpenClipboard(nullptr)) {
    bool read = false;
    if (!textOnly) {
      // Registering a name again gives back the same format number, so the numbers need not be
      // kept. The wide form is tried first and the narrow one when it is absent.
      read = ReadClipboardText(RegisterClipboardFormat(u"TlUH"), true, text) ||
             ReadClipboardText(RegisterClipboardFormat(u"TlHt"), false, text);
    }
    if (!read && !ReadClipboardText(CF_UNICODETEXT, true, text)) ReadClipboardText(CF_TEXT, false, text);
    CloseClipboard();
  }
  JSString* string = JSNewStringFromCString(cx, text);
  if (!string) return false;
  args.rval().setString(string);
  return true;
}

// The program's own formatted copies, known by their registered names.
bool CanPasteFormatted(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setBoolean(IsClipboardFormatAvailable(RegisterClipboardFormat(u"TlUH")) ||
                         IsClipboardFormatAvailable(RegisterClipboardFormat(u"TlHt")));
  return true;
}

bool ReturnFalse(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(false);
  return true;
}

bool CanImportWord(JSContext*, unsigned argc, JS::Value* vp) {
  // An empty slot answers false, and a filled one is asked again on every call.
  const auto check = GetApplicationNeighbours().canImportWord;
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(check && check());
  return true;
}

bool CanImportExcel(JSContext*, unsigned argc, JS::Value* vp) {
  const auto check = GetApplicationNeighbours().canImportExcel;
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(check && check());
  return true;
}

constexpr JSFunctionSpec kPageFunctions[] = {
    JS_GUARDED_FN("getNewDocumentDOM", GetNewDocumentDOM, 0, 0),
    JS_GUARDED_FN("releaseDocument", ReleaseDocument, 1, 0),
    JS_GUARDED_FN("setSelection", SetSelection, 2, 0),
    JS_GUARDED_FN("nodeToOffsets", NodeToOffsets, 1, 0),
    JS_GUARDED_FN("offsetsToNode", OffsetsToNode, 2, 0),
    JS_GUARDED_FN("nodeExists", NodeExists, 1, 0),
    JS_GUARDED_FN("getClipboardText", GetClipboardText, 1, 0),
    JS_GUARDED_FN("canPasteFormatted", CanPasteFormatted, 0, 0),
    JS_GUARDED_FN("generateTemplateTagSyntax", ReturnFalse, 0, 0),
    JS_GUARDED_FN("canImportWord", CanImportWord, 0, 0),
    JS_GUARDED_FN("canImportExcel", CanImportExcel, 0, 0),
};

}  // namespace

std::span<const JSFunctionSpec> ApplicationPageFunctions() { return kPageFunctions; }

void ReleaseScriptMadeDocuments() {
  auto& made = ScriptMadeDocuments();
  // The last page is taken off before it is closed, and the list is looked at afresh each round,
  // so the loop stays valid even if closing a page changes the list.
  while (!made.empty()) {
    CorvelDoc* page = made.back();
    made.pop_back();
    host::CloseDocument(page);
  }
}
