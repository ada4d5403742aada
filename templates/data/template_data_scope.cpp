/*
 * Stores the template data of a page, a template or a repeat entry, and reconciles it between
 * levels. Parameters, editable contents and repeats sit in maps keyed by name, and each repeat
 * entry is again a scope, so merging recurses through nested repeats. MergeTemplateDefaults brings
 * in a template's declarations, ApplyPassthroughValues settles parameters left open for a lower
 * level, and ComputeDifferences lists names that do not match. URL values are rewritten when they
 * move between locations in these steps where the code calls Rebased.
 */
#include "templates/data/template_data_scope.h"

#include <cmath>

#include "foundation/strings/string_tables.h"
#include "script/runtime/js_api.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/js_strings.h"
#include "templates/data/scope_script_binding.h"
#include "templates/markup/template_urls.h"

namespace {

// Works on a copy because the URL is changed in place, and the declaring scope must keep its own
// value.
CString Rebased(const CString& value, const ScopeLocation& from, const ScopeLocation& to) {
  CString url = value;
  FixTemplateRelativeURL(url, from.folderURL, from.siteRootURL, to.folderURL, to.siteRootURL, false);
  return url;
}

}  // namespace

double ScriptNumberOfText(JSContext* cx, const CString& value) {
  JSObject* global = cx ? GetJSGlobalObject() : nullptr;
  if (!global) return std::nan("");
  // The string and the conversion need a current realm, and callers such as ConvertParamType may
  // run outside any script.
  JSAutoRealm realm(cx, global);
  JSString* string = JSNewStringFromCString(cx, value);
  if (!string) return std::nan("");
  JS::RootedValue text(cx, JS::StringValue(string));
  double number = std::nan("");
  if (!JS::ToNumber(cx, text, &number)) return std::nan("");
  return number;
}

TemplateDataScope::TemplateDataScope(int encoding) : encoding_(encoding) {}

TemplateDataScope::~TemplateDataScope() {
  // Scripts can hold the object longer than the scope lives, so it is cut off before the parameter
  // maps are destroyed.
  if (binding_) binding_->Unbind();
}

JSObject* TemplateDataScope::GetScriptObject(JSContext* cx) {
  if (!binding_) binding_ = std::make_unique<ScopeScriptBinding>(*this);
  return binding_->Object(cx);
}

// The pointer stays good while other parameters are added, since the map does not move its
// elements, but not after this one is removed.
TemplateParam* TemplateDataScope::FindParam(const CString& name) {
  auto found = params_.find(Key(name));
  return found == params_.end() ? nullptr : &found->second;
}

const TemplateParam* TemplateDataScope::FindParam(const CString& name) const {
  auto found = params_.find(Key(name));
  return found == params_.end() ? nullptr : &found->second;
}

void TemplateDataScope::SetParameter(const CString& name, int type, const CString& value, bool passthrough,
                                     bool declaredPassthrough, bool passthroughWithoutValue) {
  // Replaces the whole record, flags included, when the name exists. SetParamValue instead keeps
  // type and flags, and does nothing for an unknown name.
  params_[Key(name)] = TemplateParam{type, value, passthrough, declaredPassthrough, passthroughWithoutValue};
}

void TemplateDataScope::SetParamValue(const CString& name, const CString& value) {
  if (TemplateParam* param = FindParam(name)) param->value = value;
}

EditableContent* TemplateDataScope::FindEditable(const CString& name) {
  auto found = editables_.find(Key(name));
  return found == editables_.end() ? nullptr : &found->second;
}

void TemplateDataScope::SetEditable(const CString& name, const CString& content, bool hasTemplateMarkup) {
  editables_[Key(name)] = EditableContent{content, hasTemplateMarkup};
}

RepeatList* TemplateDataScope::FindRepeat(const CString& name) {
  auto found = repeats_.find(Key(name));
  return found == repeats_.end() ? nullptr : found->second.get();
}

// An existing list of that name is destroyed along with its entries, so pointers to them go bad.
// The owner set here is what TopLevel and the _parent facts follow.
RepeatList* TemplateDataScope::AddRepeat(const CString& name) {
  auto list = std::make_unique<RepeatList>();
  list->owner = this;
  RepeatList* added = list.get();
  repeats_[Key(name)] = std::move(list);
  return added;
}

// Climbs from entry to list owner until it reaches a scope that is no entry: two steps for an
// entry inside an entry of a page. The casts rely on IsRepeatEntry telling the two derived classes
// apart, and each list needs its owner set.
TemplateInstanceData& TemplateDataScope::TopLevel() {
  TemplateDataScope* scope = this;
  while (scope->IsRepeatEntry()) scope = static_cast<TemplateRepeatEntryData*>(scope)->List().owner;
  return *static_cast<TemplateInstanceData*>(scope);
}

TemplateRepeatEntryData& AddRepeatEntry(RepeatList& list, int encoding) {
  // The entry takes its index from the list's size, so it must be constructed before it is pushed:
  // the third entry sees size 2 and gets index 2.
  list.entries.push_back(std::make_unique<TemplateRepeatEntryData>(list, encoding));
  return *list.entries.back();
}

bool TemplateDataScope::ConvertParamType(JSContext* cx, TemplateParam& param, int newType, const CString& name,
                                         CString* errorText) {
  // On failure neither type nor value has changed, since the type is set only at the end. Types
  // other than boolean and number accept any text as it stands.
  if (param.type == newType) return true;
  if (newType == kParamBoolean) {
    // Only these four texts convert; empty text is refused.
    if (param.value == CString(u"true") || param.value == CString(u"1")) {
      param.value = u"true";
    } else if (param.value == CString(u"false") || param.value == CString(u"0")) {
      param.value = u"false";
    } else {
      if (errorText) FormatLocalizedString(*errorText, u"templates/error/convert boolean", param.value, name);
      return false;
    }
  } else if (newType == kParamNumber) {
    // "true" becomes "1" and empty text becomes "0". Other text is only checked and kept as
    // written: "12" stays "12" and "12px" is refused. Without an engine the check gives NaN, so
    // such text is refused too.
    if (param.type == kParamBoolean) {
      param.value = param.value == CString(u"true") ? u"1" : u"0";
    } else if (param.value.IsEmpty()) {
      param.value = u"0";
    } else if (std::isnan(ScriptNumberOfText(cx, param.value))) {
      if (errorText) FormatLocalizedString(*errorText, u"templates/error/convert number", param.value, name);
      return false;
    }
  }
  param.type = newType;
  return true;
}

// Goes over the template's parameters, then its repeats. It stops at the first value that cannot
// be converted, and what was merged before that stays merged.
bool TemplateDataScope::MergeTemplateDefaults(JSContext* cx, TemplateDataScope& templateScope,
                                              const ScopeLocation& page, const ScopeLocation& templateLocation,
                                              CString* errorText, int* errorCode) {
  for (const auto& [key, declared] : templateScope.params_) {
    const CString name(key);
    TemplateParam* own = FindParam(name);
    // With no fixed value at this level, the parameter follows the template's type and value. The
    // flags stay, so a later merge follows the template again.
    if (own && (own->passthrough || own->passthroughWithoutValue)) {
      own->type = declared.type;
      own->value = declared.value;
    } else if (own && own->type != declared.type) {
      if (!ConvertParamType(cx, *own, declared.type, name, errorText)) {
        if (errorCode) *errorCode = -1;
        return false;
      }
    } else if (!own) {
      const CString value =
          declared.type == kParamURL ? Rebased(declared.value, templateLocation, page) : declared.value;
      // A parameter declared passthrough starts here as having no value of its own, which the
      // branch above recognizes on the next merge.
      SetParameter(name, declared.type, value, false, false, declared.declaredPassthrough);
    }
  }
  for (const auto& [key, declared] : templateScope.repeats_) {
    const CString name(key);
    RepeatList* own = FindRepeat(name);
    if (!own) {
      own = AddRepeat(name);
      // A repeat new to the page starts with one blank entry, which the loop below fills from the
      // template.
      AddRepeatEntry(*own, Encoding());
    }
    // The template's first entry is the pattern for each of the page's entries; further template
    // entries are not used. Without one there is nothing to merge.
    if (declared->entries.empty()) continue;
    for (auto& entry : own->entries) {
      if (!entry->MergeTemplateDefaults(cx, *declared->entries.front(), page, templateLocation, errorText, errorCode))
        return false;
    }
  }
  return true;
}

void TemplateDataScope::ApplyPassthroughValues(const TemplateDataScope& source, const ScopeLocation& sourceLocation,
                                               const ScopeLocation& location) {
  for (auto& [key, param] : params_) {
    // Only parameters still open are settled. For a source value "100", the parameter ends with
    // "100" and both flags off.
    if (!param.passthrough) continue;
    const TemplateParam* given = source.FindParam(CString(key));
    if (!given || (given->passthroughWithoutValue && !given->passthrough)) {
      // The source has no value to give, so the parameter keeps its own value and is marked as
      // lacking one from below.
      param.passthrough = false;
      param.passthroughWithoutValue = true;
    } else if (given->passthrough) {
      // The source passes it through as well, so passthrough stays set and the choice is left to a
      // still lower level.
      param.passthroughWithoutValue = false;
    } else {
      param.type = given->type;
      param.value = given->type == kParamURL ? Rebased(given->value, sourceLocation, location) : given->value;
      param.passthrough = false;
      param.passthroughWithoutValue = false;
    }
  }
}

// Compares names at this level only, not inside repeat entries. The lists come in the maps' order,
// which is unspecified, so a caller that shows them should not rely on it.
TemplateDataDifferences ComputeDifferences(const TemplateDataScope& page, const TemplateDataScope& templateScope) {
  TemplateDataDifferences differences;
  for (const auto& [key, param] : page.Params()) {
    // A page parameter the template lacks counts as an orphan only if something would be lost: a
    // value of its own, or a passthrough declaration. An empty ordinary one is left out.
    const bool valued = !param.value.IsEmpty() && !param.passthrough && !param.passthroughWithoutValue;
    if (!templateScope.HasParam(CString(key)) && (valued || param.declaredPassthrough))
      differences.orphanParams.push_back(CString(key));
  }
  for (const auto& entry : templateScope.Params()) differences.templateParams.push_back(CString(entry.first));
  // The contents around the HTML element are no regions a template declares by name, so they are
  // kept out of both region lists.
  const auto isOutsideHTML = [](const CString& name) {
    return name == BeforeHTMLRegionName() || name == AfterHTMLRegionName();
  };
  for (const auto& [key, content] : page.Editables()) {
    const CString name(key);
    if (!content.content.IsEmpty() && !templateScope.HasEditable(name) && !isOutsideHTML(name))
      differences.orphanRegions.push_back(name);
  }
  for (const auto& entry : templateScope.Editables()) {
    if (!isOutsideHTML(CString(entry.first))) differences.templateRegions.push_back(CString(entry.first));
  }
  for (const auto& [key, list] : page.Repeats()) {
    // A repeat without entries holds no data to lose and is not reported.
    if (!list->entries.empty() && !templateScope.HasRepeat(CString(key)))
      differences.orphanRepeats.push_back(CString(key));
  }
  for (const auto& entry : templateScope.Repeats()) differences.templateRepeats.push_back(CString(entry.first));
  return differences;
}

const CString& BeforeHTMLRegionName() {
  // The lambda returns a copy, so the name does not depend on its local text. The reference handed
  // out stays valid between calls.
  static const CString name = [] {
    CString text;
    return GetLocalizedString(text, u"templates/region before HTML");
  }();
  return name;
}

const CString& AfterHTMLRegionName() {
  // Looked up on the first call and then fixed, so comparisons with stored region names stay
  // consistent during the run.
  static const CString name = [] {
    CString text;
    return GetLocalizedString(text, u"templates/region after HTML");
  }();
  return name;
}
