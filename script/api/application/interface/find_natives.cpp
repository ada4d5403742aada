/*
 * Lets scripts set up, run and open finds and replacements. Each run or set-up works out a target
 * number from the area with the focus and passes it to the functions in GetFindOperations, which
 * by default lead to the engine's search commands. Simple set-ups first read the script's
 * parameter object and turn it into query XML, while the complex ones pass on the script's own
 * query. The two dialog functions work through commands instead and treat the browser area apart.
 */
#include "script/api/application/interface/find_natives.h"

#include "engine/document/search/search_context.h"
#include "engine/document/search/search_query.h"
#include "script/api/application/application_commands.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/application/interface/command_target.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_messages.h"
#include "shell/app/frames/focus_area.h"

namespace {

constexpr UINT kFindNextCommand = 30010;
constexpr UINT kFindCommand = 57636;
constexpr UINT kReplaceCommand = 57641;

// These wrappers fit the engine's functions to the shape of FindOperations and fix the arguments a
// script cannot choose.
void EngineSetUp(int target, bool findOnly, const CString& query, const CString& searchWhat) {
  SetUpFindQuery(target, findOnly, query, false, searchWhat);
}
int EngineFindNext(int target, bool flag) { return FindNextCommand(target, flag); }
int EngineReplace(int target) { return ReplaceCommand(target, true); }
int EngineReplaceAll(int target) { return ReplaceAllCommand(target, true, true); }

// Asks the neighbour slot if one is set and the program's own function otherwise; the long form
// can give another name for the same area.
CString FocusArea(bool longForm) {
  CString area;
  const auto focusArea = GetApplicationNeighbours().focusAreaName;
  (focusArea ? focusArea : GetFocusAreaName)(area, longForm);
  return area;
}

bool FindNext(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  // Keeps this value when the script passes no argument.
  bool flag = true;
  if (!ParseJSArgs(cx, argc, args.array(), "findNext", u"%*B", &flag)) return false;
  GetFindOperations().findNext(GetFindTarget(), flag);
  return true;
}

bool Replace(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  // Lives until the function returns, so the whole replacement runs inside it; ReplaceAll does the
  // same.
  JSDocChangeScope change;
  GetFindOperations().replace(GetFindTarget());
  return true;
}

bool ReplaceAll(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  JSDocChangeScope change;
  GetFindOperations().replaceAll(GetFindTarget());
  return true;
}

// The query goes on as the script wrote it, with an empty place to search. FindOnly picks both the
// mode and the name shown in error messages.
template <bool FindOnly>
bool SetUpComplexFind(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CString query;
  const char* name = FindOnly ? "setUpComplexFind" : "setUpComplexFindReplace";
  if (!ParseJSArgs(cx, argc, args.array(), name, u"%S", &query)) return false;
  GetFindOperations().setUp(GetFindTarget(), FindOnly, query, CString());
  return true;
}

// Asks about the command at the application's target. The find target's number plays no part in
// the answer.
template <UINT Command>
bool CanFind(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(IsApplicationCommandEnabled(Command, nullptr));
  return true;
}

// The replace text is required and written into the query only when FindOnly is false; for a plain
// find a null pointer stands for "no replacement".
template <bool FindOnly>
bool SetUpFind(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  const char* name = FindOnly ? "setUpFind" : "setUpFindReplace";
  JS::RootedObject parameters(cx);
  if (!ParseJSArgs(cx, argc, args.array(), name, u"%O", &parameters)) return false;
  SearchParameters read;
  if (!ReadSearchParameters(cx, parameters, !FindOnly, read)) {
    // Reading may fail with an exception pending, as from a throwing getter, or without one, as
    // for a missing property. Clearing it first means the script sees the same argument error in
    // both cases.
    JS_ClearPendingException(cx);
    JSReportErrorFormat(cx, kMsgWrongArgumentType, name, 0);
    return false;
  }
  const CString query =
      BuildSimpleQueryXML(read.searchText, FindOnly ? nullptr : &read.replaceText, read.searchSource, read.matchCase,
                          read.ignoreWhitespace, read.regularExpressions, read.wholeWord);
  GetFindOperations().setUp(GetFindTarget(), FindOnly, query, read.searchWhat);
  if (FindOnly) {
    // Looked up only after the set-up, which may be what creates the context. With no context or
    // no dialog there is nothing to mark, and the call still succeeds.
    SearchContext* context = GetSearchContext();
    if (ISearchDialog* dialog = context ? context->Dialog() : nullptr) dialog->MarkSetUpByScript();
  }
  return true;
}

// Fails for an absent property without raising an exception, so the caller has to report the
// error. The chain stops at the first step that fails, and out is written only by the last.
bool ReadText(JSContext* cx, JS::HandleObject object, const char* name, CString& out) {
  JS::RootedValue value(cx);
  bool found = false;
  return JS_HasProperty(cx, object, name, &found) && found && JS_GetProperty(cx, object, name, &value) &&
         JSValueToCString(cx, value, out);
}

// An optional flag: false when absent or when it does not convert.
bool ReadFlag(JSContext* cx, JS::HandleObject object, const char* name) {
  JS::RootedValue value(cx);
  if (!JS_GetProperty(cx, object, name, &value)) {
    JS_ClearPendingException(cx);
    return false;
  }
  // Follows the script language's idea of truth: 1 and the string "false" both count as true,
  // while 0, null and an empty string count as false.
  return !value.isUndefined() && JS::ToBoolean(value);
}

// In the browser the find goes to the page it shows; elsewhere the
// program's find dialog opens.
template <UINT Command, const char* Name>
bool ShowFindDialog(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  // Both dialog functions run the plain find command here, whatever their Command is, so the
  // browser never gets the replace dialog.
  if (FocusArea(false).CompareNoCase(u"browser") == 0) return RunEditCommand(cx, "find", kFindCommand);
  JSDocChangeScope change;
  return RunApplicationCommand(cx, Name, Command);
}

// A string literal cannot be a template argument, so the names are arrays with static storage.
constexpr char kShowFindDialog[] = "showFindDialog";
constexpr char kShowFindReplaceDialog[] = "showFindReplaceDialog";

// The extra parentheses round the dialog entries keep the comma between template arguments from
// splitting the macro's arguments.
constexpr JSFunctionSpec kFindFunctions[] = {
    JS_GUARDED_FN("showFindDialog", (ShowFindDialog<kFindCommand, kShowFindDialog>), 0, 0),
    JS_GUARDED_FN("showFindReplaceDialog", (ShowFindDialog<kReplaceCommand, kShowFindReplaceDialog>), 0, 0),
    JS_GUARDED_FN("findNext", FindNext, 1, 0),
    JS_GUARDED_FN("replace", Replace, 0, 0),
    JS_GUARDED_FN("replaceAll", ReplaceAll, 0, 0),
    JS_GUARDED_FN("setUpComplexFind", SetUpComplexFind<true>, 1, 0),
    JS_GUARDED_FN("setUpComplexFindReplace", SetUpComplexFind<false>, 1, 0),
    JS_GUARDED_FN("canFindNext", CanFind<kFindNextCommand>, 0, 0),
    JS_GUARDED_FN("canShowFindDialog", CanFind<kFindCommand>, 0, 0),
    JS_GUARDED_FN("setUpFind", SetUpFind<true>, 1, 0),
    JS_GUARDED_FN("setUpFindReplace", SetUpFind<false>, 1, 0),
};

}  // namespace

std::span<const JSFunctionSpec> ApplicationFindFunctions() { return kFindFunctions; }

FindOperations& GetFindOperations() {
  // One object for the whole program, handed out by reference: assigning to a member changes what
  // later script calls run.
  static FindOperations operations{EngineSetUp, EngineFindNext, EngineReplace, EngineReplaceAll};
  return operations;
}

// The long form is asked first because it tells the markup area by the name "html". An area that
// matches none of the names, including an empty one, counts as the document, 4.
int GetFindTarget() {
  if (FocusArea(true) == u"html") return 2;
  const CString area = FocusArea(false);
  if (area == u"site") return 3;
  if (area == u"textView") return 1;
  return 4;
}

// Demands searchString, searchSource and, when wanted, replaceString; the rest is optional. On
// failure out may already be partly filled, so the caller must not use it.
bool ReadSearchParameters(JSContext* cx, JS::HandleObject object, bool wantReplace, SearchParameters& out) {
  if (!ReadText(cx, object, "searchString", out.searchText)) return false;
  if (wantReplace && !ReadText(cx, object, "replaceString", out.replaceText)) return false;
  JS::RootedValue source(cx);
  bool found = false;
  // The property has to exist, but any value will do: null is accepted and read as false.
  if (!JS_HasProperty(cx, object, "searchSource", &found) || !found ||
      !JS_GetProperty(cx, object, "searchSource", &source)) {
    return false;
  }
  out.searchSource = JS::ToBoolean(source);
  JS::RootedValue what(cx);
  // A value that is not a string is ignored and the default place stays. The other branch also
  // clears what a throwing getter left behind, since this property may not make the call fail.
  if (JS_GetProperty(cx, object, "searchWhat", &what) && what.isString()) {
    JSValueToCString(cx, what, out.searchWhat);
  } else {
    JS_ClearPendingException(cx);
  }
  out.matchCase = ReadFlag(cx, object, "matchCase");
  out.ignoreWhitespace = ReadFlag(cx, object, "ignoreWhitespace");
  out.regularExpressions = ReadFlag(cx, object, "useRegularExpressions");
  out.wholeWord = ReadFlag(cx, object, "matchWholeWord");
  return true;
}
