/*
 * Decides whether a menu entry shows. Server model conditions are comma-separated terms checked
 * against the model's name; "true", "false" and empty text are answered directly; anything else is
 * run as script in the document. Script answers are marked dynamic, which tells the caller to ask
 * again.
 */
#include "script/menus/show_if/show_if_conditions.h"

#include "engine/document/core/corvel_doc.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/script_host.h"

namespace {

bool ModelNameContains(const CString& text, const char16_t* part) { return text.Find(part) >= 0; }

// Terms match whole and without regard to case, while the model's name is searched with case. The
// space in "ASP " keeps a name starting with "ASP.NET" from counting as ASP. An unknown or empty
// term holds.
bool ServerModelTermHolds(const CString& term, const CString& model, bool oldStyle) {
  const auto is = [&](const char16_t* name) { return term.CompareNoCase(name) == 0; };
  if (is(u"_SERVERMODEL_ALL") || is(u"_SERVERMODEL_ANY")) return !model.IsEmpty();
  if (is(u"_SERVERMODEL_ASP")) return ModelNameContains(model, u"ASP ");
  if (is(u"_SERVERMODEL_ASPNET")) return ModelNameContains(model, u"ASP.NET");
  if (is(u"_SERVERMODEL_JSP")) return ModelNameContains(model, u"JSP");
  if (is(u"_SERVERMODEL_BQML_VX4")) return ModelNameContains(model, u"Brimstack") && oldStyle;
  if (is(u"_SERVERMODEL_BQML_ZR")) return ModelNameContains(model, u"Brimstack") && !oldStyle;
  if (is(u"_SERVERMODEL_BQML")) return ModelNameContains(model, u"Brimstack");
  if (is(u"_SERVERMODEL_PHP")) return ModelNameContains(model, u"PHP");
  return true;
}

}  // namespace

bool IsServerModelCondition(const CString& condition) { return condition.Find(u"_SERVERMODEL_") >= 0; }

// Every term must hold: with the model "PHP MySQL", "_SERVERMODEL_PHP, !_SERVERMODEL_JSP" is true,
// since PHP is found and JSP is not.
bool ServerModelConditionHolds(const CString& condition, const CString& serverModel, bool oldStyleServerModel) {
  int start = 0;
  while (start <= condition.GetLength()) {
    int comma = condition.Find(u',', start);
    if (comma < 0) comma = condition.GetLength();
    CString term = condition.Mid(start, comma - start);
    term.Trim();
    bool negated = false;
    if (!term.IsEmpty() && term[0] == u'!') {
      negated = true;
      term = term.Mid(1);
    }
    if (ServerModelTermHolds(term, serverModel, oldStyleServerModel) == negated) return false;
    start = comma + 1;
  }
  return true;
}

ShowIfAnswer EvaluateShowIfCondition(const CString& condition, CorvelDoc* document, const CString& serverModel,
                                     bool oldStyleServerModel) {
  if (IsServerModelCondition(condition))
    return {ServerModelConditionHolds(condition, serverModel, oldStyleServerModel)};
  if (condition.CompareNoCase(u"false") == 0) return {false};
  if (condition.IsEmpty() || condition.CompareNoCase(u"true") == 0) return {true};
  // Only the exact result "true" shows the entry. A script that fails leaves it shown, and still
  // dynamic, so it is tried again.
  CString result;
  const int code = JSEvaluateInDocument(host::BodyRun(document), document, condition, CString(), CString(), 0,
                                        u"showIf", &result, 0, false, false, false, false, 0, false);
  // The evaluation has shown the script's error.
  if (code == kJSEvalFailed) return {true, true};
  return {result == u"true", true};
}
