/*
 * Finds the page names that a template lacks, scope by scope, and settles where their content
 * goes. ResolveOrphanScope compares one page scope with its template counterpart, asks through the
 * script command if stored answers do not cover the orphans, then follows each filled repeat into
 * its destination and recurses on a merged placeholder. The answers map is shared by the whole
 * recursion and by later calls, and its keys are chains of page repeat names. The page and
 * template data supply the comparison, while the decisions are collected in the map for the
 * caller.
 */
#include "dialogs/templates/orphaned_content.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "dialogs/templates/orphan_script_values.h"
#include "engine/document/files/temp_corvel_doc.h"
#include "script/commands/run_js_command.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_strings.h"
#include "templates/data/template_data_scope.h"

namespace {

constexpr char16_t kOrphanedContentCommand[] = u"OrphanedContent";

using OrphanTextMap = std::map<CString, std::optional<CString>>;

// True for an empty list, so a scope with orphaned regions alone is not held back by its missing
// parameters or repeats. A name counts as answered even if its answer was to discard it.
bool OrphansCovered(const std::vector<CString>& orphans, const std::map<CString, CString>& answered) {
  return std::all_of(orphans.begin(), orphans.end(), [&](const CString& name) { return answered.count(name) > 0; });
}

bool OrphanScopeAnswered(const RegionNameDecisions& answers, const CString& key,
                         const TemplateDataDifferences& orphans) {
  const auto found = answers.find(key);
  return found != answers.end() && OrphansCovered(orphans.orphanParams, found->second.params) &&
         OrphansCovered(orphans.orphanRegions, found->second.regions) &&
         OrphansCovered(orphans.orphanRepeats, found->second.repeats);
}

// Translates stored decisions into the command's vocabulary, where a discarded name reads as
// kOrphanNowhereDestination. Names without a decision are absent here and reach the script as null
// through JSSetStringMapProperty.
OrphanTextMap OrphanShownAnswers(const std::map<CString, CString>& answered) {
  OrphanTextMap shown;
  for (const auto& [name, destination] : answered)
    shown[name] = destination == kDiscardedName ? CString(kOrphanNowhereDestination) : destination;
  return shown;
}

// Reverse of OrphanShownAnswers, with a wider net: null, nowhere and a destination still left at
// choose all become kDiscardedName. Each name read therefore ends up with a decision, which is
// what lets OrphanScopeAnswered skip the question next time.
void OrphanStoreAnswers(const OrphanTextMap& read, std::map<CString, CString>& answered) {
  for (const auto& [name, destination] : read) {
    const bool nowhere =
        !destination || *destination == kOrphanNowhereDestination || *destination == kOrphanChooseDestination;
    answered[name] = nowhere ? CString(kDiscardedName) : *destination;
  }
}

// Runs the command over the scope's orphans; false unless it answered 1.
bool AskWhereOrphansGo(const TemplateDataDifferences& orphans, ScopeNameDecisions& answer, const CString& repeatPath,
                       const CString& pagePath) {
  JSContext* cx = GetJSContext();
  JSObject* global = GetJSGlobalObject();
  if (!cx || !global) return false;
  // The realm has to be entered before the script objects below are created in it.
  JSAutoRealm realm(cx, global);
  JS::RootedObject info(cx, JS_NewPlainObject(cx));
  JSString* scope = JSNewStringFromCString(cx, repeatPath);
  JSString* path = JSNewStringFromCString(cx, pagePath);
  // The && chain stops at the first failure, including a failed allocation of info or of the two
  // strings, so one check after it covers them all.
  bool built =
      info && scope && path &&
      JSSetStringMapProperty(orphans.orphanParams, OrphanShownAnswers(answer.params), cx, info, u"params") &&
      JSSetStringMapProperty(orphans.orphanRegions, OrphanShownAnswers(answer.regions), cx, info, u"editable") &&
      JSSetStringMapProperty(orphans.orphanRepeats, OrphanShownAnswers(answer.repeats), cx, info, u"repeats") &&
      JSSetStringArrayProperty(u"destParams", orphans.templateParams, cx, info) &&
      JSSetStringArrayProperty(u"destEditable", orphans.templateRegions, cx, info) &&
      JSSetStringArrayProperty(u"destRepeats", orphans.templateRepeats, cx, info);
  if (built) {
    JS::RootedValue scopeValue(cx, JS::StringValue(scope));
    JS::RootedValue pathValue(cx, JS::StringValue(path));
    // The command must replace this -1 with 1 to confirm. A command closed without touching it, or
    // one that never ran, is thus read as a cancel.
    JS::RootedValue pending(cx, JS::Int32Value(-1));
    built = JSSetPropertyW(cx, info, u"repeatScope", scopeValue) &&
            JSSetPropertyW(cx, info, u"docFilePath", pathValue) && JSSetPropertyW(cx, info, u"returnValue", pending);
  }
  if (!built) {
    // A failed script call may leave an exception on the context, which would disturb whatever
    // script runs next.
    JS_ClearPendingException(cx);
    return false;
  }
  JS::RootedValueVector args(cx);
  if (!args.append(JS::ObjectValue(*info))) return false;
  // The outcome is not taken from this call: the script receives info itself and writes its
  // answers into it, and they are read back from there.
  RunJSCommandByName(kOrphanedContentCommand, 1, args.begin());
  JS::RootedValue result(cx);
  double number = 0;
  // The value must be of number type, so true or the text "1" does not confirm.
  const bool confirmed = JS_GetProperty(cx, info, "returnValue", &result) && result.isNumber() &&
                         JS::ToNumber(cx, result, &number) && number == 1;
  OrphanTextMap params, regions, repeats;
  const bool read = confirmed && JSReadStringMapProperty(orphans.orphanParams, info, cx, u"params", params) &&
                    JSReadStringMapProperty(orphans.orphanRegions, info, cx, u"editable", regions) &&
                    JSReadStringMapProperty(orphans.orphanRepeats, info, cx, u"repeats", repeats);
  JS_ClearPendingException(cx);
  if (!read) return false;
  // Stored only after all three maps were read, so a failure halfway leaves the answer as it was
  // passed in.
  OrphanStoreAnswers(params, answer.params);
  OrphanStoreAnswers(regions, answer.regions);
  OrphanStoreAnswers(repeats, answer.repeats);
  return true;
}

// One placeholder scope standing for all the entries: each name once, a
// parameter with a plain value as the text "x", a region with content as
// "s", nested repeats alike.
void BuildRepeatPlaceholderData(const std::vector<const TemplateDataScope*>& entries, TemplateDataScope& placeholder) {
  // Entries of same-named repeats are gathered across all the given entries before recursing. Two
  // rows holding one "items" entry each give nested["items"] two entries, which merge into a
  // single placeholder entry, so the inner scope is asked about once and not per row.
  std::map<CString, std::vector<const TemplateDataScope*>> nested;
  for (const TemplateDataScope* entry : entries) {
    // Passthrough and empty parameters are left out and so cannot turn up as orphans of the
    // placeholder.
    for (const auto& [name, param] : entry->Params())
      if (!param.passthrough && !param.value.IsEmpty() && !placeholder.HasParam(CString(name)))
        placeholder.SetParameter(CString(name), kParamText, u"x", false, false, false);
    for (const auto& [name, content] : entry->Editables())
      if (!content.content.IsEmpty() && !placeholder.HasEditable(CString(name)))
        placeholder.SetEditable(CString(name), u"s", false);
    for (const auto& [name, list] : entry->Repeats())
      for (const auto& nestedEntry : list->entries) nested[CString(name)].push_back(nestedEntry.get());
  }
  for (const auto& [name, nestedEntries] : nested) {
    RepeatList* list = placeholder.AddRepeat(name);
    BuildRepeatPlaceholderData(nestedEntries, AddRepeatEntry(*list, placeholder.Encoding()));
  }
}

bool ResolveOrphanScope(TemplateDataScope& page, TemplateDataScope& templateScope, const CString& repeatPath,
                        const CString& key, RegionNameDecisions& answers, const CString& pagePath) {
  const TemplateDataDifferences orphans = ComputeDifferences(page, templateScope);
  const bool any = !orphans.orphanParams.empty() || !orphans.orphanRegions.empty() || !orphans.orphanRepeats.empty();
  // An answered scope is skipped without a question. If even one orphan is new, the whole scope is
  // asked again, starting from the stored answers so that earlier choices are shown.
  if (any && !OrphanScopeAnswered(answers, key, orphans)) {
    const auto stored = answers.find(key);
    ScopeNameDecisions answer = stored == answers.end() ? ScopeNameDecisions() : stored->second;
    // Cancelling ends the whole walk through the false return. Answers already stored for outer
    // scopes remain in the map.
    if (!AskWhereOrphansGo(orphans, answer, repeatPath, pagePath)) return false;
    answers[key] = answer;
  }
  std::vector<CString> names;
  for (const auto& [name, list] : page.Repeats())
    if (!list->entries.empty()) names.emplace_back(name);
  // Sorting makes the order of the questions depend on the names alone.
  std::sort(names.begin(), names.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
  for (const CString& name : names) {
    // A repeat that is no orphan has no decision and keeps its own name. In the example of page
    // repeat "rows" sent to "lines", the walk goes on in the template's "lines".
    CString destination = name;
    if (const auto own = answers.find(key); own != answers.end()) {
      const auto decided = own->second.repeats.find(name);
      if (decided != own->second.repeats.end()) destination = decided->second;
    }
    if (destination == kDiscardedName) continue;
    RepeatList* target = templateScope.FindRepeat(destination);
    // Without a template entry there is nothing to compare the inner names with, so the nested
    // scope is left alone.
    if (!target || target->entries.empty()) continue;
    std::vector<const TemplateDataScope*> entries;
    for (const auto& entry : page.FindRepeat(name)->entries) entries.push_back(entry.get());
    TemplateInstanceData placeholder(page.Encoding());
    BuildRepeatPlaceholderData(entries, placeholder);
    // The first template entry represents its repeat. The path joins names with "/" for the
    // command to show, the key joins them with ">" for the answers: "items" inside "rows" gives
    // "rows/items" and "rows>items". Both use the page's names, not the destinations.
    if (!ResolveOrphanScope(placeholder, *target->entries.front(),
                            repeatPath.IsEmpty() ? name : repeatPath + u"/" + name,
                            key.IsEmpty() ? name : key + u">" + name, answers, pagePath))
      return false;
  }
  return true;
}

}  // namespace

bool ResolveOrphanedContent(TemplateInstanceData& page, TemplateInstanceData& templateData,
                            RegionNameDecisions& answers, const CString& pagePath, int encoding) {
  std::unique_ptr<TempCorvelDoc> temporary;
  // A document that is already current is used as it is; encoding matters only for the temporary
  // one.
  if (!GetJSCurrentDocument()) {
    temporary = std::make_unique<TempCorvelDoc>();
    temporary->ChangeEncoding(encoding, FALSE, FALSE);
    CString errors;
    EnsureDocumentJSScope(temporary.get(), errors);
    SetJSCurrentDocument(temporary.get());
  }
  const bool resolved = ResolveOrphanScope(page, templateData, CString(), CString(), answers, pagePath);
  if (temporary) {
    // The current document is reset before the temporary one is released and destroyed, so no
    // pointer to it stays behind.
    SetJSCurrentDocument(nullptr);
    ReleaseDocumentJSObjects(temporary.get());
  }
  return resolved;
}
