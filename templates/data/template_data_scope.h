// A page's or a template's template data: parameter values, editable
// contents and repeat entries, each entry again a scope of its own. Scripts
// of a compiled template read them through the scope's script object.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/strings/cstring.h"

struct JSContext;
class JSObject;
class TemplateDataScope;
class TemplateRepeatEntryData;
class TemplateInstanceData;
class ScopeScriptBinding;

enum TemplateParamType : int {
  kParamBoolean = 0,
  kParamNumber = 1,
  kParamText = 2,
  kParamColor = 3,
  kParamChoices = 4,
  kParamURL = 5,
};

struct TemplateParam {
  int type = kParamText;
  CString value;
  // Not fixed at this level: a script's read marks its expression to be
  // written out unevaluated.
  bool passthrough = false;
  bool declaredPassthrough = false;
  // Declared passthrough by the template, and no level below gave a value.
  bool passthroughWithoutValue = false;
};

struct EditableContent {
  CString content;
  bool hasTemplateMarkup = false;
};

struct RepeatList {
  std::vector<std::unique_ptr<TemplateRepeatEntryData>> entries;
  TemplateDataScope* owner = nullptr;
};

// Where a scope's links are resolved: the folder URL and the site root URL.
struct ScopeLocation {
  CString folderURL;
  CString siteRootURL;
};

class TemplateDataScope {
 public:
  explicit TemplateDataScope(int encoding);
  virtual ~TemplateDataScope();
  TemplateDataScope(const TemplateDataScope&) = delete;
  TemplateDataScope& operator=(const TemplateDataScope&) = delete;

  virtual bool IsRepeatEntry() const = 0;
  // The scope's script object, made on first use; null when it cannot be.
  JSObject* GetScriptObject(JSContext* cx);

  bool HasParam(const CString& name) const { return FindParam(name) != nullptr; }
  TemplateParam* FindParam(const CString& name);
  const TemplateParam* FindParam(const CString& name) const;
  void SetParameter(const CString& name, int type, const CString& value, bool passthrough, bool declaredPassthrough,
                    bool passthroughWithoutValue);
  void SetParamValue(const CString& name, const CString& value);
  void RemoveParam(const CString& name) { params_.erase(Key(name)); }

  bool HasEditable(const CString& name) const { return editables_.count(Key(name)) > 0; }
  EditableContent* FindEditable(const CString& name);
  void SetEditable(const CString& name, const CString& content, bool hasTemplateMarkup);
  void RemoveEditable(const CString& name) { editables_.erase(Key(name)); }

  bool HasRepeat(const CString& name) const { return repeats_.count(Key(name)) > 0; }
  RepeatList* FindRepeat(const CString& name);
  RepeatList* AddRepeat(const CString& name);
  void RemoveRepeat(const CString& name) { repeats_.erase(Key(name)); }

  int Encoding() const { return encoding_; }
  void SetEncoding(int encoding) { encoding_ = encoding; }

  // The page or template the scope belongs to, following repeat owners.
  TemplateInstanceData& TopLevel();

  const std::unordered_map<std::u16string, TemplateParam>& Params() const { return params_; }
  const std::unordered_map<std::u16string, EditableContent>& Editables() const { return editables_; }
  const std::unordered_map<std::u16string, std::unique_ptr<RepeatList>>& Repeats() const { return repeats_; }

  // A template's redeclaration of the parameter with another type; false
  // with the error text when its value does not convert.
  static bool ConvertParamType(JSContext* cx, TemplateParam& param, int newType, const CString& name,
                               CString* errorText);
  // Takes the template's declarations of the same level: parameters it
  // lacks or holds with another type, and repeats it lacks.
  bool MergeTemplateDefaults(JSContext* cx, TemplateDataScope& templateScope, const ScopeLocation& page,
                             const ScopeLocation& templateLocation, CString* errorText, int* errorCode);
  // On the data of a template made from another: the page's values of the
  // parameters passed through.
  void ApplyPassthroughValues(const TemplateDataScope& source, const ScopeLocation& sourceLocation,
                              const ScopeLocation& location);

 protected:
  static std::u16string Key(const CString& name) { return std::u16string(name.View()); }

 private:
  std::unordered_map<std::u16string, TemplateParam> params_;
  std::unordered_map<std::u16string, EditableContent> editables_;
  std::unordered_map<std::u16string, std::unique_ptr<RepeatList>> repeats_;
  int encoding_;
  std::unique_ptr<ScopeScriptBinding> binding_;
};

class TemplateInstanceData final : public TemplateDataScope {
 public:
  explicit TemplateInstanceData(int encoding = 1252) : TemplateDataScope(encoding) {}
  bool IsRepeatEntry() const override { return false; }

  bool isInstance = false;
  CString templateRef;
  bool codeOutsideHTMLIsLocked = false;
  bool usesOlderMarkup = false;
  bool hasVersionMarker = false;
  bool callsBehaviors = false;
  bool refreshBehaviors = false;
  bool hasXHTMLDoctype = false;
  // Set when a script read a passthrough parameter of this page's data.
  bool passthroughRead = false;
};

class TemplateRepeatEntryData final : public TemplateDataScope {
 public:
  // Appended at the end of the list.
  TemplateRepeatEntryData(RepeatList& list, int encoding)
      : TemplateDataScope(encoding), list_(list), index_(static_cast<int>(list.entries.size())) {}
  bool IsRepeatEntry() const override { return true; }

  RepeatList& List() const { return list_; }
  int Index() const { return index_; }

 private:
  RepeatList& list_;
  int index_;
};

// The text as the script engine converts a string to a number: NaN when it
// reads as none, or without an engine.
double ScriptNumberOfText(JSContext* cx, const CString& text);

// Appends a new entry to the list and returns it.
TemplateRepeatEntryData& AddRepeatEntry(RepeatList& list, int encoding);

// The six name lists by which a page's data differs from its template's.
struct TemplateDataDifferences {
  std::vector<CString> orphanParams;
  std::vector<CString> templateParams;
  std::vector<CString> orphanRegions;
  std::vector<CString> templateRegions;
  std::vector<CString> orphanRepeats;
  std::vector<CString> templateRepeats;
};
TemplateDataDifferences ComputeDifferences(const TemplateDataScope& page, const TemplateDataScope& templateScope);

// The names of the page-level contents before the HTML start tag and after
// its end tag, looked up once.
const CString& BeforeHTMLRegionName();
const CString& AfterHTMLRegionName();
