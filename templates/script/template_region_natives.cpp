/*
 * Lets page scripts work on a template's own markup through functions of the Document object. Each
 * native finds its page through the call, and the ones that take arguments parse them against that
 * page before acting. Source offsets from a script are turned into a RunRange first, because the
 * selection and the template markup routines work on runs. The table of script names goes out
 * through TemplateRegionDocumentFunctions. ContainsTemplateMarkup and SetPageLocking are ordinary
 * functions that C++ code can call without a script.
 */
#include "templates/script/template_region_natives.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/paste/doc_insert_elements.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/locked_region_set.h"
#include "engine/model/runs/run.h"
#include "engine/tables/outlines/passthrough_editable_maintainer.h"
#include "script/api/routines/native_results.h"
#include "script/api/routines/script_selection.h"
#include "script/api/routines/selection_queries.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_report.h"
#include "script/runtime/script_messages.h"
#include "templates/apply/apply_template.h"
#include "templates/files/template_documents.h"
#include "templates/files/template_head_regions.h"

// The order of the tests matters: equal offsets answer false before the document is touched, and
// the range is looked at only once the conversion has filled it. Offsets that cannot be converted
// therefore answer false too, with no error.
bool ContainsTemplateMarkup(int sourceStart, int sourceEnd, CorvelDoc& doc) {
  RunRange range;
  return sourceStart != sourceEnd && SourceOffsetsToRange(&doc, sourceStart, sourceEnd, true, range) &&
         RangeHoldsTemplateMarkup(doc, range, false);
}

namespace {

// The region tag a kind names (case as written); 0 for none.
int TemplateRegionTag(const CString& kind) {
  // The comparison is exact, so "Editable" falls through to 0, which createTemplateRegion reports
  // as a wrong third argument.
  if (kind == u"editable") return kTemplateEditableTag;
  if (kind == u"conditional") return kTemplateIfTag;
  if (kind == u"repeating") return kTemplateRepeatTag;
  return 0;
}

// Nothing on the page changes until every check has passed. The kind is checked before the
// offsets, so a call with both wrong is reported for argument 3.
bool CreateTemplateRegion(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  int start = 0, end = 0;
  CString kind, name;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "createTemplateRegion", u"%d %d %S %S", &start, &end,
                              &kind, &name)) {
    return false;
  }
  const int tag = TemplateRegionTag(kind);
  if (!tag) {
    JSReportErrorFormat(cx, kMsgWrongArgumentType, u"createTemplateRegion", 3);
    return false;
  }
  RunRange range;
  if (!page || !SourceOffsetsToRange(page, start, end, true, range) || !range.start.run || !range.end.run) {
    JSReportErrorFormat(cx, kMsgWrongArgumentType, u"createTemplateRegion", 1);
    return false;
  }
  // The third argument says whether the offsets named a point or a stretch: 40, 40 gives true and
  // 40, 44 gives false.
  InsertTemplateRegion(*page, range, start == end, name, tag);
  return true;
}

bool RangeContainsTemplateMarkup(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = NativeDocumentPage(args);
  int start = 0, end = 0;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "rangeContainsTemplateMarkup", u"%d %d", &start, &end)) {
    return false;
  }
  // A missing page answers false here, where createTemplateRegion raises an error.
  args.rval().setBoolean(page && ContainsTemplateMarkup(start, end, *page));
  return true;
}

bool MoveSelToNearestEditableRegion(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  int start = 0, end = 0;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "moveSelToNearestEditableRegion", u"%d %d", &start,
                              &end)) {
    return false;
  }
  RunRange range;
  if (!page || !SourceOffsetsToRange(page, start, end, true, range)) {
    JSReportErrorFormat(cx, kMsgWrongArgumentType, u"moveSelToNearestEditableRegion", 2);
    return false;
  }
  LockedRegionQueries* regions = page->GetLockedRegionSet();
  // Mode 2 is tried only when mode 1 does not answer 1, and its own answer is not looked at: the
  // range is selected as that call leaves it. With no region set, or while DocumentNoClipState
  // holds the page, the range is selected just as the offsets gave it.
  if (regions && !DocumentNoClipState::Holds(page) && regions->ClipRangeToEditable(&range, 1, 0, 0, 0) != 1) {
    regions->ClipRangeToEditable(&range, 2, 0, 0, 0);
  }
  RecordScriptSelection(*page, range, range);
  return true;
}

bool EditIsPassthrough(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  Run* run = nullptr;
  if (!ParseJSArgsForDocument(cx, NativeDocumentPage(args), 0, argc, args.array(), "editIsPassthrough", u"%R", &run)) {
    return false;
  }
  const char16_t* marker = run ? run->GetAttribute(ATTR_EDITABLE_NONPASSTHROUGH, nullptr, false) : nullptr;
  // Passthrough is the default: no run, no marker, or a marker such as "0" answers true, and only
  // a value starting with "1" answers false.
  args.rval().setBoolean(!(marker && marker[0] == u'1'));
  return true;
}

bool ConvertTemplateTags(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (CorvelDoc* page = NativeDocumentPage(args)) ConvertTemplateTagsToComments(page);
  args.rval().setNull();
  return true;
}

// Scripts that rework a page's locked markup turn the locking off around
// their edits.
bool DisableLocking(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (CorvelDoc* page = NativeDocumentPage(args)) SetPageLocking(*page, false);
  args.rval().setUndefined();
  return true;
}

// Nothing here turns locking back on by itself, so a script has to match its disableLocking calls
// with this one.
bool EnableLocking(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (CorvelDoc* page = NativeDocumentPage(args)) SetPageLocking(*page, true);
  args.rval().setUndefined();
  return true;
}

bool CheckTemplateSyntax(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = NativeDocumentPage(args);
  CString text;
  if (!page || !GetDocumentSourceText(*page, text)) return false;
  args.rval().setBoolean(CheckTemplateTextRuns(text, page->GetPathName(), page->GetEncoding()));
  return true;
}

constexpr JSFunctionSpec kTemplateRegionFunctions[] = {
    JS_GUARDED_FN("createTemplateRegion", CreateTemplateRegion, 4, 0),
    JS_GUARDED_FN("rangeContainsTemplateMarkup", RangeContainsTemplateMarkup, 2, 0),
    JS_GUARDED_FN("moveSelToNearestEditableRegion", MoveSelToNearestEditableRegion, 0, 0),
    JS_GUARDED_FN("editIsPassthrough", EditIsPassthrough, 1, 0),
    JS_GUARDED_FN("convertTemplateTagsToComments", ConvertTemplateTags, 0, 0),
    JS_GUARDED_FN("checkTemplateSyntax", CheckTemplateSyntax, 0, 0),
    JS_GUARDED_FN("disableLocking", DisableLocking, 0, 0),
    JS_GUARDED_FN("enableLocking", EnableLocking, 0, 0),
};

}  // namespace

// Edit checks and selection clipping are switched as a pair. With only one suspended, a script
// could edit locked markup but not select it, or the reverse.
void SetPageLocking(CorvelDoc& page, bool on) {
  if (on) {
    page.ResumeEditCheck();
    page.ResumeClipping();
  } else {
    page.SuspendEditCheck();
    page.SuspendClipping();
  }
}

// The table has static storage, so the span stays valid after the return.
std::span<const JSFunctionSpec> TemplateRegionDocumentFunctions() { return kTemplateRegionFunctions; }
