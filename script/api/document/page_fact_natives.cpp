/*
 * Answers script questions about a page and carries out page-level actions for scripts. Natives
 * that need a page take it from the call with NativeDocumentPage; when there is none, some fail by
 * returning false while a few yes-or-no questions simply answer false. The rows are gathered in
 * one table that PageFactDocumentFunctions hands out. Server-model texts and active content are
 * reached through function slots in a single shared PageFactNeighbours object, and a native that
 * needs an empty slot reports it by name.
 */
#include "script/api/document/page_fact_natives.h"

#include "engine/document/commands/page_title.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/markup/parser/parse_flags.h"
#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/documents/document_types.h"
#include "engine/model/runs/locked_region_set.h"
#include "engine/model/runs/run.h"
#include "foundation/neighbours/active_content_guard.h"
#include "foundation/strings/string_tables.h"
#include "platform/fs/file_info.h"
#include "platform/fs/file_ops.h"
#include "platform/win/system/message_box.h"
#include "script/api/commands/command_call.h"
#include "script/api/roles/role_settings.h"
#include "script/api/routines/native_results.h"
#include "script/api/routines/selection_queries.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_name_fallback.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_messages.h"
#include "script/translators/translation_scope.h"
#include "script/translators/translators.h"

namespace {

// Parse flags of a file kind.
constexpr DWORD kParseXml = 0x2;
constexpr DWORD kParseText = 0x8;
constexpr DWORD kParseCss = 0x20;
// The flags the active-content converters take for the next conversion.
constexpr DWORD kConvertNextFlags = 7;

// Shows the usual shape of these natives: find the page, return false if there is none, which
// tells the engine the call failed, then write the answer to args.rval().
bool GetCharSet(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = NativeDocumentPage(args);
  if (!page) return false;
  CString name;
  page->GetMetaCharset(name);
  return SetStringResult(cx, name, args.rval());
}

// Accepts a bare name or a full "charset=" text. 'UTF-8' becomes "charset=utf-8", while
// 'charset=Shift_JIS' is only lowered to "charset=shift_jis".
bool SetCharSet(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // The result slot is separate from the argument slots, so it can be set before the arguments are
  // parsed; every later successful return then gives undefined.
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  CString text;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "setCharSet", u"%S", &text)) return false;
  if (!page) return false;
  // Lowered before the search, since Find compares case and "CHARSET=" would otherwise get a
  // second prefix.
  text.MakeLower();
  if (text.Find(u"charset=") < 0) text = CString(u"charset=") + text;
  // Stays -1 when no code page is found for the text; the page's encoding is then not changed and
  // the script still sees success.
  int codePage = -1;
  page->SetEncodingFromContentType(text, &codePage);
  if (codePage != -1) page->ChangeEncoding(codePage, TRUE, TRUE);
  return true;
}

// The answer is the text the page uses for a non-breaking space, which can be several characters
// such as "&nbsp;".
bool GetNBSPChar(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = NativeDocumentPage(args);
  return page && SetStringResult(cx, page->GetNonBreakingSpaceText(), args.rval());
}

bool GetTitle(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = NativeDocumentPage(args);
  if (!page) return false;
  return SetStringResult(cx, GetPageTitleText(*page), args.rval());
}

bool SetTitle(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  CString text;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "setTitle", u"%S", &text)) return false;
  if (!page) return false;
  // A page without a TITLE is left alone; only a failed text is an error.
  return !page->GetTitleRun() || SetPageTitleText(*page, text);
}

// Works from the page's default extension, not from its content. The parse flags and the document
// type are both looked up, because a type can be XML inside even when the XML flag is not set for
// its extension.
bool GetParseMode(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = NativeDocumentPage(args);
  if (!page) return false;
  CString extension;
  page->GetDefaultExtension(extension);
  DWORD flags = 0;
  GetParseFlagsForFile(flags, extension);
  // Can be null, in which case the flags alone decide.
  const BlankDocumentProfile* type = DocumentTypeForFileName(extension, page);
  const char16_t* mode = u"html";
  // The order settles overlaps: text wins over XML, and XML over CSS. Flags of 0x22 give "xml",
  // 0x20 alone gives "css" unless the type is XML, and no match leaves "html".
  if (flags & kParseText) {
    mode = u"text";
  } else if ((flags & kParseXml) || (type && type->internalType == INTERNAL_TYPE_XML)) {
    mode = u"xml";
  } else if (flags & kParseCss) {
    mode = u"css";
  }
  return SetStringResult(cx, mode, args.rval());
}

// With no page the answer is false and the call succeeds, and the role's setting is not asked for.
bool GetUseCSS(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setBoolean(NativeDocumentPage(args) && GetUseCSSForCurrentRole());
  return true;
}

bool GetIsTemplateDocument(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = NativeDocumentPage(args);
  args.rval().setBoolean(page && page->IsTemplate());
  return true;
}

bool GetIsXHTMLDocument(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = NativeDocumentPage(args);
  args.rval().setBoolean(page && page->IsXHTML());
  return true;
}

// Unlike GetIsTemplateDocument, a missing page makes this call fail instead of answering false.
bool IsTemplateInstance(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = NativeDocumentPage(args);
  if (!page) return false;
  args.rval().setBoolean(page->IsTemplateInstance());
  return true;
}

bool GetAttachedTemplate(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = NativeDocumentPage(args);
  if (!page) return false;
  CString path;
  // A page with no template root keeps the empty path, so the script gets an empty string and no
  // error.
  if (Run* root = page->GetTemplateRootRun()) root->GetTemplatePath(path);
  return SetStringResult(cx, path, args.rval());
}

// The page's editable regions in document order, nested ones included;
// withTemplateRegions adds the regions a template defines.
void CollectEditableRegions(CorvelDoc& page, Run* container, bool withTemplateRegions, JS::RootedValueVector& out,
                            bool& ok) {
  // Walks siblings and goes down into containers, sharing out and ok across all levels. Once ok
  // turns false, each level's loop ends at its next test, so a failure deep in the page stops the
  // whole walk.
  for (Run* child = container->GetFirstChild(); child && ok; child = child->NextRaw()) {
    if (page.IsEditableRegionRun(child) || (withTemplateRegions && page.IsTemplateEditableRegionRun(child))) {
      // The bare object pointer is put into the rooted vector straight away, so that the garbage
      // collector knows of it before the next node's object is made.
      JSObject* object = GetJSObjectForNode(child, &page);
      ok = object && out.append(JS::ObjectValue(*object));
    }
    // Done for matching regions too, which places a nested region right after the one that holds
    // it.
    if (child->IsContainer()) CollectEditableRegions(page, child, withTemplateRegions, out, ok);
  }
}

bool GetEditableRegionList(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = NativeDocumentPage(args);
  // The argument may be left out, and this default then stands: only editable regions are listed,
  // without those a template defines.
  bool withTemplateRegions = false;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "getEditableRegionList", u"%*B", &withTemplateRegions)) {
    return false;
  }
  if (!page) return false;
  JS::RootedValueVector regions(cx);
  bool ok = true;
  // A page without a root run gives an empty array, not an error.
  if (Run* root = page->GetRootRun()) CollectEditableRegions(*page, root, withTemplateRegions, regions, ok);
  // A list cut short by a failure is dropped, so a script never takes a partial list for the full
  // one.
  if (!ok) return false;
  JSObject* array = JS::NewArrayObject(cx, regions);
  if (!array) return false;
  args.rval().setObject(*array);
  return JS_WrapValue(cx, args.rval());
}

// Any page counts as updated; only a call without a page fails.
bool IsDesignViewUpdated(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (!NativeDocumentPage(args)) return false;
  args.rval().setBoolean(true);
  return true;
}

// The page's file attributes; false for an untitled page or a missing
// file.
bool PageFileAttributes(CorvelDoc* page, DWORD& attributes) {
  const CString& path = page->GetPathName();
  if (path.IsEmpty()) return false;
  attributes = GetFileAttributes(path);
  // On failure attributes holds the invalid value, which has all its bits set and would look
  // read-only. Callers must therefore test this result before they test a bit, as both do with &&.
  return attributes != INVALID_FILE_ATTRIBUTES;
}

// True only for a page that has a path, whose file exists and is read-only. An untitled page or a
// writable file gives false.
bool CanMakeEditable(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = NativeDocumentPage(args);
  DWORD attributes = 0;
  args.rval().setBoolean(page && PageFileAttributes(page, attributes) && (attributes & FILE_ATTRIBUTE_READONLY));
  return true;
}

bool MakeEditable(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  if (!page) return false;
  DWORD attributes = 0;
  if (PageFileAttributes(page, attributes) && (attributes & FILE_ATTRIBUTE_READONLY)) {
    // Clears just the read-only bit and keeps the others: 0x21, read-only and archive, becomes
    // 0x20.
    SetFileAttributes(page->GetPathName(), attributes & ~FILE_ATTRIBUTE_READONLY);
  }
  return true;
}

// The copy is made from the file on disk, not from the page in memory. A failure is shown to the
// user in a message box, and the script still gets undefined from a call that succeeded.
bool SaveCopyAs(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  CString target;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "saveCopyAs", u"%S", &target)) return false;
  if (!page) return false;
  // Must come before the copy, or edits not yet saved would be absent from it.
  page->SaveNow(0);
  // The path is read after the save, as saving may have given the page one; if it is still empty
  // there is nothing to copy. FALSE lets the copy replace an existing target.
  if (page->GetPathName().IsEmpty() || !CopyFile(page->GetPathName(), target, FALSE)) {
    LocalizedMessageBox(u"sitemanager/errorcode/550", MB_OK | MB_ICONEXCLAMATION);
  }
  return true;
}

// One body serves three rows. Which picks the text to return: 0 the folder name, 1 the server
// name, 2 the server language. The slot fills all three on each call, so texts and kNames must
// keep this same order.
template <int Which>
bool ServerModelText(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = NativeDocumentPage(args);
  if (!page) return false;
  CString texts[3];
  BlankDocumentProfile* type = page->GetDocTypeInfo().documentType;
  ServerModel* model = type ? type->GetServerModel() : nullptr;
  const auto read = GetPageFactNeighbours().serverModelTexts;
  // An empty slot matters only when the page has a server model. Without a model the texts stay
  // empty and the script gets an empty string.
  if (model && !read) {
    constexpr const char* kNames[] = {"getServerModelFolderNameFromDoc", "getServerNameFromDoc",
                                      "getServerLanguageFromDoc"};
    return ReportEmptySlot(cx, "PageFactNeighbours.serverModelTexts", kNames[Which]);
  }
  if (model) read(model, texts[0], texts[1], texts[2]);
  return SetStringResult(cx, texts[Which], args.rval());
}

bool RunTranslator(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  CString name;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "runTranslator", u"%S", &name)) return false;
  if (!page) return false;
  // The deferral and the rebuild lock are opened here and closed in reverse order after the run. A
  // return added between them would leave the page locked and updates deferred.
  BeginJSDeferredUpdates();
  page->LockRebuild();
  RunTranslatorByTitle(page, name, true, false);
  page->UnlockRebuild();
  EndJSDeferredUpdates();
  return true;
}

// Offsets are positions in the page's source. A reversed range is reported as a wrong second
// argument; a range that cannot be mapped, or a page with no locked region set, returns false with
// no message of its own.
bool RangeContainsLockedRegion(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = NativeDocumentPage(args);
  int start = 0, end = 0;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "rangeContainsLockedRegion", u"%d %d", &start, &end)) {
    return false;
  }
  // Tested before the page, on the values as given: (5, 3) is an error, while (4, 4) passes as an
  // empty range.
  if (end < start) {
    JSReportErrorFormat(cx, kMsgWrongArgumentType, u"rangeContainsLockedRegion", 2);
    return false;
  }
  if (!page) return false;
  RunRange range;
  // A negative start is taken as 0, but end is passed on unchanged. The region set is checked here
  // so that RangeMeetsLockedRegion runs only on a page that has one.
  if (!SourceOffsetsToRange(page, start < 0 ? 0 : start, end, true, range) || !page->GetLockedRegionSet()) {
    return false;
  }
  args.rval().setBoolean(page->RangeMeetsLockedRegion(range));
  return true;
}

// Takes no page: the flags are set on the program's converter list, not on a document. An empty
// slot is an error, but a null list is not, and then nothing is set.
bool ConvertNextActiveContent(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  const auto converters = GetPageFactNeighbours().activeContentConverters;
  if (!converters) {
    return ReportEmptySlot(cx, "PageFactNeighbours.activeContentConverters", "convertNextActiveContent");
  }
  if (CActiveContentConverterList* list = converters()) list->SetFlags(kConvertNextFlags, 0);
  return true;
}

bool FixUpActiveContent(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  const auto fixUp = GetPageFactNeighbours().fixUpActiveContent;
  if (!fixUp) return ReportEmptySlot(cx, "PageFactNeighbours.fixUpActiveContent", "fixUpActiveContent");
  fixUp();
  return true;
}

// The page is checked first, so a call without one fails before the slot is looked at.
bool HasUnconvertedActiveContent(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = NativeDocumentPage(args);
  if (!page) return false;
  const auto find = GetPageFactNeighbours().hasUnconvertedActiveContent;
  if (!find)
    return ReportEmptySlot(cx, "PageFactNeighbours.hasUnconvertedActiveContent", "hasUnconvertedActiveContent");
  args.rval().setBoolean(find(page));
  return true;
}

// The number after each native is the argument count scripts see as the function's length; the
// parse formats in the natives decide what is really required. A new native can be called by
// scripts only once it has a row here.
constexpr JSFunctionSpec kPageFactFunctions[] = {
    JS_GUARDED_FN("getCharSet", GetCharSet, 0, 0),
    JS_GUARDED_FN("setCharSet", SetCharSet, 1, 0),
    JS_GUARDED_FN("getNBSPChar", GetNBSPChar, 0, 0),
    JS_GUARDED_FN("getTitle", GetTitle, 0, 0),
    JS_GUARDED_FN("setTitle", SetTitle, 1, 0),
    JS_GUARDED_FN("getParseMode", GetParseMode, 0, 0),
    JS_GUARDED_FN("getUseCSS", GetUseCSS, 0, 0),
    JS_GUARDED_FN("getIsTemplateDocument", GetIsTemplateDocument, 0, 0),
    JS_GUARDED_FN("getIsXHTMLDocument", GetIsXHTMLDocument, 0, 0),
    JS_GUARDED_FN("isTemplateInstance", IsTemplateInstance, 0, 0),
    JS_GUARDED_FN("getAttachedTemplate", GetAttachedTemplate, 0, 0),
    JS_GUARDED_FN("getEditableRegionList", GetEditableRegionList, 1, 0),
    JS_GUARDED_FN("isDesignViewUpdated", IsDesignViewUpdated, 0, 0),
    JS_GUARDED_FN("canMakeEditable", CanMakeEditable, 0, 0),
    JS_GUARDED_FN("makeEditable", MakeEditable, 0, 0),
    JS_GUARDED_FN("saveCopyAs", SaveCopyAs, 1, 0),
    JS_GUARDED_FN("getServerModelFolderNameFromDoc", ServerModelText<0>, 0, 0),
    JS_GUARDED_FN("getServerNameFromDoc", ServerModelText<1>, 0, 0),
    JS_GUARDED_FN("getServerLanguageFromDoc", ServerModelText<2>, 0, 0),
    JS_GUARDED_FN("runTranslator", RunTranslator, 1, 0),
    JS_GUARDED_FN("rangeContainsLockedRegion", RangeContainsLockedRegion, 2, 0),
    JS_GUARDED_FN("convertNextActiveContent", ConvertNextActiveContent, 0, 0),
    JS_GUARDED_FN("fixUpActiveContent", FixUpActiveContent, 0, 0),
    JS_GUARDED_FN("hasUnconvertedActiveContent", HasUnconvertedActiveContent, 0, 0),
};

}  // namespace

// The span points into the constant table above, so it stays valid for the whole run and callers
// need not copy it.
std::span<const JSFunctionSpec> PageFactDocumentFunctions() { return kPageFactFunctions; }

// Returns the one shared object by reference, made on first use with every slot null. The natives
// read their slot at call time, so an owner may install it after the rows were handed out.
PageFactNeighbours& GetPageFactNeighbours() {
  static PageFactNeighbours neighbours;
  return neighbours;
}
