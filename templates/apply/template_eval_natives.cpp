/*
 * Turns the calls of a running template program into page text and answers its questions about the
 * page's data. A native fetches the current context, parses its arguments, does its work and sets
 * a result; returning false stops the script. Scope methods also find their data through the
 * script's "this" object. The expression map and the two stacks of open regions live in the
 * context and carry state between calls, so regions must be closed in the reverse order of their
 * opening.
 */
#include "templates/apply/template_eval_natives.h"

#include <js/Wrapper.h>

#include "foundation/strings/string_tables.h"
#include "foundation/urls/url_escape.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_strings.h"
#include "templates/apply/template_eval_context.h"
#include "templates/data/scope_script_binding.h"
#include "templates/data/template_data_scope.h"
#include "templates/markup/template_comment_writers.h"
#include "templates/parse/template_text_ops.h"

namespace {

// The namespace the template markup of a page that is itself a template is
// declared in.
constexpr char16_t kTemplateNamespaceURI[] = u"http://www.quillory.com/ns/template/3";

// Reports a script error when no context is current, so callers need only return false on null.
TemplateEvalContext* EvalContextOrFail(JSContext* cx) {
  TemplateEvalContext* context = CurrentTemplateEvalContext();
  if (!context) JSReportErrorText(cx, CString(u"templates/error/no evaluation context"));
  return context;
}

void EvalWrite(TemplateEvalContext& context, const CString& text) { context.output.Write(text); }

bool TplOutput(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  TemplateEvalContext* context = EvalContextOrFail(cx);
  if (!context) return false;
  CString text;
  // By SpiderMonkey's calling convention vp[0] holds the callee and later the result and vp[1]
  // holds "this", so the arguments start at vp + 2.
  if (!ParseJSArgs(cx, argc, vp + 2, "_Output", u"%S", &text)) return false;
  EvalWrite(*context, text);
  args.rval().setNull();
  return true;
}

bool TplOutputBoilerplate(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  TemplateEvalContext* context = EvalContextOrFail(cx);
  if (!context) return false;
  int number = 0;
  if (!ParseJSArgs(cx, argc, vp + 2, "_OutputBoilerplate", u"%d", &number)) return false;
  // A number outside the list writes nothing and the script goes on: with three pieces, 0 to 2
  // write text while -1 and 3 do not.
  if (context->boilerplate && number >= 0 && number < static_cast<int>(context->boilerplate->size()))
    EvalWrite(*context, (*context->boilerplate)[number]);
  args.rval().setNull();
  return true;
}

bool TplOutputRelativeURL(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  TemplateEvalContext* context = EvalContextOrFail(cx);
  if (!context) return false;
  int number = 0;
  if (!ParseJSArgs(cx, argc, vp + 2, "_OutputRelativeURL", u"%d", &number)) return false;
  if (context->boilerplate && number >= 0 && number < static_cast<int>(context->boilerplate->size())) {
    // Replacing in a copy leaves the shared piece with its keys, ready for the next call with
    // other values.
    CString text = (*context->boilerplate)[number];
    // Replacements run in the map's sorted key order, each on the text left by the one before:
    // with a mapped to b and b to c, the text "a" ends as "c". They come before the rebasing,
    // which therefore sees the finished URL.
    for (const auto& [key, value] : context->expressionMap) text.Replace(key, value);
    EvalWrite(*context, RebaseTemplateURL(*context, text));
  }
  args.rval().setNull();
  return true;
}

// The older form has no place for the locked state that the current begin comment is given, so
// locked code outside the HTML rules it out. Otherwise data marked as older gets it, and so does a
// new instance without template markup, unless there is a server model. The data pointer must be
// set before the call.
bool WritesOlderInstanceMarkup(const TemplateEvalContext& context) {
  const TemplateInstanceData& data = *context.data;
  return !data.codeOutsideHTMLIsLocked &&
         (data.usesOlderMarkup || (context.newInstance && context.noTemplateMarkup && !context.serverModel));
}

bool TplOutputInstanceStart(JSContext* cx, unsigned, JS::Value* vp) {
  TemplateEvalContext* context = EvalContextOrFail(cx);
  // Here a context without data returns false with no error reported, which SpiderMonkey treats as
  // a stop that the script cannot catch.
  if (!context || !context->data) return false;
  WriteTemplateInstanceStart(*context);
  vp->setNull();
  return true;
}

bool TplOutputInstanceEnd(JSContext* cx, unsigned, JS::Value* vp) {
  TemplateEvalContext* context = EvalContextOrFail(cx);
  if (!context || !context->data) return false;
  WriteTemplateInstanceEnd(*context);
  vp->setNull();
  return true;
}

bool TplOutputTemplateNamespaceDecl(JSContext* cx, unsigned, JS::Value* vp) {
  TemplateEvalContext* context = EvalContextOrFail(cx);
  if (!context) return false;
  // The space at each end keeps the declaration apart from neighbouring attributes. A page that is
  // not a template gets no text, yet the call still succeeds.
  if (context->pageIsTemplate) EvalWrite(*context, CString(u" xmlns:QVTemplate=\"") + kTemplateNamespaceURI + u"\" ");
  vp->setNull();
  return true;
}

bool TplGetDocumentObj(JSContext* cx, unsigned, JS::Value* vp) {
  TemplateEvalContext* context = EvalContextOrFail(cx);
  if (!context || !context->data) return false;
  JS::RootedObject object(cx, context->data->GetScriptObject(cx));
  // The object may belong to another compartment than the calling script, which may touch it only
  // through a wrapper.
  if (!object || !JS_WrapObject(cx, &object)) return false;
  vp->setObject(*object);
  return true;
}

// Starts a stretch of script that _PassthroughFlag later reports on: without this reset, a flag
// set by an earlier expression would still read as true.
bool TplResetPassthroughFlag(JSContext* cx, unsigned, JS::Value* vp) {
  TemplateEvalContext* context = EvalContextOrFail(cx);
  if (!context || !context->data) return false;
  context->data->passthroughRead = false;
  vp->setUndefined();
  return true;
}

bool TplPassthroughFlag(JSContext* cx, unsigned, JS::Value* vp) {
  TemplateEvalContext* context = EvalContextOrFail(cx);
  if (!context || !context->data) return false;
  vp->setBoolean(context->data->passthroughRead);
  return true;
}

bool TplClearExpressionMap(JSContext* cx, unsigned, JS::Value* vp) {
  TemplateEvalContext* context = EvalContextOrFail(cx);
  if (!context) return false;
  context->expressionMap.clear();
  vp->setNull();
  return true;
}

// Entries last until _ClearExpressionMap, so they apply to the _OutputRelativeURL calls in
// between. Mapping a key again replaces its value.
bool TplMapExpression(JSContext* cx, unsigned argc, JS::Value* vp) {
  TemplateEvalContext* context = EvalContextOrFail(cx);
  if (!context) return false;
  CString key;
  CString value;
  if (!ParseJSArgs(cx, argc, vp + 2, "_MapExpression", u"%S %S", &key, &value)) return false;
  context->expressionMap[key] = value;
  vp->setNull();
  return true;
}

// Looks through a cross-compartment wrapper to reach the object behind "this". The result is null
// when "this" is a primitive or the unwrapping is refused, and the calling natives then return
// false.
TemplateDataScope* ThisScope(const JS::CallArgs& args) {
  if (!args.thisv().isObject()) return nullptr;
  JSObject* object = js::CheckedUnwrapStatic(&args.thisv().toObject());
  return object ? ScopeOfScriptObject(object) : nullptr;
}

// The older "#BeginEditable" form stands unless the page asks for the
// current markup.
bool WritesCurrentEditableMarkup(const TemplateEvalContext& context, bool oldStyle) {
  // With oldStyle true an ordinary page gets the older form, but a page that is itself a template,
  // or has a server model, gets the current one whatever the flag says.
  return context.pageIsTemplate || context.serverModel || (!oldStyle && !context.data->usesOlderMarkup);
}

// Opens a region and writes the stored content for its name. The script receives true when the
// scope has no such content, so only the markers were written, and false when the content went out
// too.
bool TplOutputEditable(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  TemplateEvalContext* context = EvalContextOrFail(cx);
  if (!context || !context->data) return false;
  TemplateDataScope* scope = ThisScope(args);
  if (!scope) return false;
  CString name;
  bool oldStyle = false;
  bool outsideRepeat = false;
  if (!ParseJSArgs(cx, argc, vp + 2, "_OutputEditable", u"%S %B %B", &name, &oldStyle, &outsideRepeat)) return false;
  const EditableContent* content = scope->FindEditable(name);
  // Template markers join the instance markers only when nested editables are on and the script
  // passes outsideRepeat as true. Content that carries template markup of its own prevents them,
  // while missing content does not.
  bool templateMarker = context->nestedEditables && (!content || !content->hasTemplateMarkup) && outsideRepeat;
  // Kind 1 is the region before the HTML, 2 the one after it and 0 an ordinary region. Kinds 1 and
  // 2 are written without markers.
  const int kind = name == BeforeHTMLRegionName() ? 1 : name == AfterHTMLRegionName() ? 2 : 0;
  if (kind == 0) {
    CString marker;
    if (WritesCurrentEditableMarkup(*context, oldStyle)) {
      WriteInstanceBeginEditableComment(marker, EscapeMarkupText(name.View()));
    } else {
      CString escaped;
      // The name is escaped as UTF-8 (code page 65001), then its spaces are put back, so "main
      // area" does not appear as "main%20area".
      EscapeURL(name, escaped, false, 65001);
      escaped.Replace(u"%20", u" ");
      marker = CString(u"<!-- #BeginEditable \"") + escaped + u"\" -->";
    }
    if (templateMarker) {
      CString templateComment;
      WriteTemplateBeginEditableComment(templateComment, EscapeMarkupText(name.View()));
      marker += templateComment;
    }
    EvalWrite(*context, marker);
  } else {
    templateMarker = false;
  }
  // Both stacks grow for every opened region, even one without markers or content, so that they
  // stay equally long and _TerminateEditable pops the entry that belongs to its region. This has
  // to precede the early return below.
  context->markers.push_back(templateMarker);
  context->kinds.push_back(kind);
  if (!content) {
    args.rval().setBoolean(true);
    return true;
  }
  EvalWrite(*context, kind == 1 ? ReplacePrologue(content->content.View(), context->doctype.View(),
                                                  context->xmlDeclaration.View(), false)
                                : content->content);
  args.rval().setBoolean(false);
  return true;
}

// The begin or end form is chosen from the oldStyle argument of each call and is not remembered,
// so the script must pass the same value here as it did to _OutputEditable for the two comments to
// match.
bool TplTerminateEditable(JSContext* cx, unsigned argc, JS::Value* vp) {
  TemplateEvalContext* context = EvalContextOrFail(cx);
  // An end without an open region fails here, because reading the back of an empty vector is
  // undefined.
  if (!context || !context->data || context->kinds.empty()) return false;
  bool oldStyle = false;
  if (!ParseJSArgs(cx, argc, vp + 2, "_TerminateEditable", u"%B", &oldStyle)) return false;
  const int kind = context->kinds.back();
  const bool templateMarker = context->markers.back();
  context->kinds.pop_back();
  context->markers.pop_back();
  CString marker;
  // The writers fill their text afresh.
  if (templateMarker) WriteTemplateEndEditableComment(marker);
  // The template end comes before the instance end, the reverse of the opening order, so the pairs
  // nest. For kinds 1 and 2 no template marker was recorded, and the text stays empty.
  if (kind == 0) {
    CString instanceEnd(u"<!-- #EndEditable -->");
    if (WritesCurrentEditableMarkup(*context, oldStyle)) WriteInstanceEndEditableComment(instanceEnd);
    marker += instanceEnd;
  }
  EvalWrite(*context, marker);
  vp->setNull();
  return true;
}

// Writes one parameter comment. A value held by the scope wins over the one the script passes; the
// passed value serves only when the scope lacks the name, and is then rebased if its type is
// "URL".
bool TplOutputParam(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  TemplateEvalContext* context = EvalContextOrFail(cx);
  if (!context || !context->data) return false;
  TemplateDataScope* scope = ThisScope(args);
  if (!scope) return false;
  CString name;
  CString type;
  CString value;
  if (!ParseJSArgs(cx, argc, vp + 2, "_OutputParam", u"%S %S %S", &name, &type, &value)) return false;
  CString output = value;
  bool passthrough = false;
  if (const TemplateParam* param = scope->FindParam(name)) {
    const int code = TemplateParamTypeCode(type.View());
    // A negative code means an unknown type name. It is an error only for a parameter that the
    // scope holds, since no conversion is needed otherwise.
    if (code < 0) {
      CString text;
      GetLocalizedString(text, u"templates/error/bad type name");
      JSReportErrorText(cx, text.IsEmpty() ? CString(u"templates/error/bad type name") : text);
      return false;
    }
    output = param->value;
    if (code != param->type) {
      // Conversion works on a copy, so the scope's parameter keeps its own type and value for
      // later calls.
      TemplateParam converted = *param;
      CString error;
      if (!TemplateDataScope::ConvertParamType(cx, converted, code, name, &error)) {
        JSReportErrorText(cx, error);
        return false;
      }
      output = converted.value;
    }
    passthrough = param->declaredPassthrough;
  } else if (type == u"URL") {
    output = RebaseTemplateURL(*context, value);
  }
  CString comment;
  WriteInstanceParamComment(comment, EscapeMarkupText(name.View()), EscapeMarkupText(type.View()),
                            EscapeMarkupText(output.View()), passthrough);
  EvalWrite(*context, comment);
  args.rval().setNull();
  return true;
}

bool TplFetchRepeatEntry(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (!EvalContextOrFail(cx)) return false;
  TemplateDataScope* scope = ThisScope(args);
  if (!scope) return false;
  CString name;
  int index = 0;
  if (!ParseJSArgs(cx, argc, vp + 2, "_Fetch_Repeat_Entry", u"%S %d", &name, &index)) return false;
  RepeatList* list = scope->FindRepeat(name);
  // An index out of range gives null instead of an error, so a script can loop until null: with
  // two entries, 0 and 1 give objects and 2 gives null.
  if (!list || index < 0 || index >= static_cast<int>(list->entries.size())) {
    args.rval().setNull();
    return true;
  }
  JS::RootedObject entry(cx, list->entries[index]->GetScriptObject(cx));
  if (!entry || !JS_WrapObject(cx, &entry)) return false;
  args.rval().setObject(*entry);
  return true;
}

bool TplGet(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (!EvalContextOrFail(cx)) return false;
  if (!args.thisv().isObject()) return false;
  CString name;
  if (!ParseJSArgs(cx, argc, vp + 2, "_Get", u"%S", &name)) return false;
  // Rooted because the lookup can run a getter, which may collect garbage. "This" can be any
  // object here, not just a scope.
  JS::RootedObject self(cx, &args.thisv().toObject());
  return JS_GetUCProperty(cx, self, reinterpret_cast<const char16_t*>(name.GetString()), name.GetLength(), args.rval());
}

// The number after each native sets the function's length property; it does not make the engine
// check how many arguments are passed.
constexpr JSFunctionSpec kTemplateGlobalFunctions[] = {
    JS_FN("_Output", TplOutput, 1, 0),
    JS_FN("_OutputBoilerplate", TplOutputBoilerplate, 1, 0),
    JS_FN("_OutputRelativeURL", TplOutputRelativeURL, 1, 0),
    JS_FN("_OutputInstanceStart", TplOutputInstanceStart, 1, 0),
    JS_FN("_OutputInstanceEnd", TplOutputInstanceEnd, 1, 0),
    JS_FN("_OutputTemplateNamespaceDecl", TplOutputTemplateNamespaceDecl, 0, 0),
    JS_FN("_GetDocumentObj", TplGetDocumentObj, 0, 0),
    JS_FN("_ResetPassthroughFlag", TplResetPassthroughFlag, 0, 0),
    JS_FN("_PassthroughFlag", TplPassthroughFlag, 0, 0),
    JS_FN("_ClearExpressionMap", TplClearExpressionMap, 0, 0),
    JS_FN("_MapExpression", TplMapExpression, 2, 0),
    JS_FS_END,
};

constexpr JSFunctionSpec kTemplateScopeMethods[] = {
    JS_FN("_OutputEditable", TplOutputEditable, 3, 0),
    JS_FN("_TerminateEditable", TplTerminateEditable, 1, 0),
    JS_FN("_OutputParam", TplOutputParam, 3, 0),
    JS_FN("_Fetch_Repeat_Entry", TplFetchRepeatEntry, 2, 0),
    JS_FN("_Get", TplGet, 1, 0),
    JS_FS_END,
};

}  // namespace

// Writes to the context it is given, not the current one, so no scope needs to be active. The data
// must be set, which the native checks beforehand.
void WriteTemplateInstanceStart(TemplateEvalContext& context) {
  CString text;
  if (WritesOlderInstanceMarkup(context)) {
    text = CString(u"<!-- #BeginTemplate \"") + context.data->templateRef + u"\" --><!-- TL6 -->";
  } else {
    WriteInstanceBeginComment(text, context.data->templateRef, context.data->codeOutsideHTMLIsLocked);
  }
  EvalWrite(context, text);
}

// Repeats the test made at the start, so the fields it reads must not change in between, or the
// two markers would differ in form.
void WriteTemplateInstanceEnd(TemplateEvalContext& context) {
  CString text;
  if (WritesOlderInstanceMarkup(context)) {
    text = u"<!-- #EndTemplate -->";
  } else {
    WriteInstanceEndComment(text);
  }
  EvalWrite(context, text);
}

bool DefineTemplateExpressionFunctions(JSContext* cx, JS::HandleObject global) {
  return InitTemplateInstanceJSClasses(cx, global, kTemplateScopeMethods) &&
         JS_DefineFunctions(cx, global, kTemplateGlobalFunctions);
}
