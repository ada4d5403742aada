/*
 * Turns template markup into parameters, repeats, entries and editable contents stored in nested
 * data scopes. A derived parser calls BeginCapture at a tag, SetAttribute gathers the attributes,
 * and a Declare or Begin method checks them and writes to scope_. scope_ and repeat_ move
 * together: a repeat takes the scope away, each entry supplies its own, and EndRepeat goes back to
 * the owner. An editable region is only a start offset and a name until EndEditable cuts its text
 * from the source. A bool result tells whether parsing goes on, not whether something was stored.
 */
#include "templates/parse/data_capture_parser.h"

#include <cmath>
#include <string>

#include "engine/markup/parser/doc_encoding_parse_context.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "script/runtime/js_engine.h"
#include "templates/data/template_data_scope.h"
#include "templates/markup/template_urls.h"
#include "templates/parse/template_text_ops.h"

namespace {

// Template and instance tags are known in their exact spelling only.
int TemplateTagIdOf(std::u16string_view name) {
  const std::u16string text(name);
  const int id = TagNameToId(text.c_str(), false);
  // The range test relies on the template and instance tag ids lying in one unbroken run between
  // these two constants.
  const bool templateTag = id >= TAG_QVTEMPLATE_EDITABLE && id <= TAG_QVTINSTANCE_REPEATENTRY;
  // A template tag found by the first lookup but not by the second becomes id 0, an unknown tag;
  // other tags keep the first result.
  return templateTag && TagNameToId(text.c_str(), true) != id ? 0 : id;
}

}  // namespace

DataCaptureParser::DataCaptureParser(EntityEncoder* encoder, bool stripCData, TemplateDataScope* root)
    : SimpleParser(encoder, &TemplateTagIdOf, stripCData), root_(root), scope_(root) {}

// A plain encoder stands in when the parser has none. Whether the text declared its encoding is
// not passed on.
int DataCaptureParser::DetectCodePage(std::u16string_view text) {
  EntityEncoder plain(nullptr, -1);
  EntityEncoder* encoder = GetEntityEncoder();
  bool declared = false;
  return DocEncodingParseContext(encoder ? encoder : &plain).DetectTextEncoding(text, declared);
}

// Without the clearing, an attribute of an earlier tag would be taken for one of this tag.
void DataCaptureParser::BeginCapture() {
  for (CapturedAttribute* attribute : {&name_, &type_, &value_, &choices_, &passthrough_}) *attribute = {};
  capturing_ = true;
}

bool DataCaptureParser::SetAttribute(std::u16string_view name, std::u16string_view value,
                                     std::u16string_view sourceText, std::u16string_view, bool hasValue) {
  if (!capturing_) return true;
  // A malformed attribute is reported, but when parsing may continue it is still stored below.
  if (name.empty() || HasInnerSpace(sourceText) || (HasQuote(value) && !HasQuote(sourceText))) {
    ErrorByKey(u"templates/error/malformed tag", StartTagDisplayName(CurrentElementName().View()));
    if (!ContinueAfterError()) return false;
  }
  static constexpr std::u16string_view kCapturedNames[] = {u"name", u"type", u"value", u"choices", u"passthrough"};
  // Pairs by index with kCapturedNames, so both lists must keep the same order.
  CapturedAttribute* const captured[] = {&name_, &type_, &value_, &choices_, &passthrough_};
  for (size_t i = 0; i < std::size(kCapturedNames); ++i) {
    if (name != kCapturedNames[i]) continue;
    // An attribute written without a value counts as present, and its value is left as it was.
    captured[i]->present = true;
    if (hasValue) captured[i]->value = value;
  }
  return true;
}

CString DataCaptureParser::CaptureText(int start, int end) const {
  const std::u16string_view source = GetSource();
  // Offsets outside the source give an empty string instead of an out-of-range substr.
  if (start < 0 || end < start || static_cast<size_t>(end) > source.size()) return CString();
  std::u16string text(source.substr(start, end - start));
  if (!StripsCData()) return CString(text);
  for (size_t at = text.find(u"<![CDATA["); at != std::u16string::npos; at = text.find(u"<![CDATA[", at)) {
    const size_t close = text.find(u"]]>", at + 9);
    // An opening marker that is never closed loses only its own 9 units, and the text after it
    // stays.
    if (close == std::u16string::npos) {
      text.erase(at, 9);
      break;
    }
    // The closing marker goes first, because erasing the opening one would shift it. With "a", an
    // opener at 1, "b" at 10 and a closer at 11, erasing 3 units at 11 and then 9 at 1 leaves "b"
    // right after "a".
    text.erase(close, 3);
    text.erase(at, 9);
  }
  return CString(text);
}

// Reports the first broken rule only. An empty name would pass for a number when allowAllDigits is
// false, so callers test for empty names first.
bool DataCaptureParser::ValidateName(const CString& name, bool allowAllDigits) {
  const std::u16string_view text = name.View();
  if (text.starts_with(u"_")) {
    ErrorByKey(u"templates/error/underscore begins name", name);
    return false;
  }
  if (text.find_first_of(u"\"'&<>") != std::u16string_view::npos) {
    ErrorByKey(u"templates/error/bad name character", name);
    return false;
  }
  if (!allowAllDigits && text.find_first_not_of(u"0123456789") == std::u16string_view::npos) {
    ErrorByKey(u"templates/error/name is number", name);
    return false;
  }
  return true;
}

// Shared by the tag and the comment form. The checks run before anything is stored, so a rejected
// parameter leaves the scope untouched.
bool DataCaptureParser::DeclareParameter(const CString& displayName, const TemplateCommentRow& attributes,
                                         const CString* value, const TemplateUrlContext* urls) {
  if (!scope_) {
    ErrorByKey(u"templates/error/bad tag context", displayName);
    return ContinueAfterError();
  }
  const CString& name = attributes[kCommentName];
  const CString& typeName = attributes[kCommentType];
  if (name.IsEmpty() || typeName.IsEmpty()) {
    ErrorByKey(name.IsEmpty() ? u"templates/error/missing name" : u"templates/error/missing type", displayName);
    return ContinueAfterError();
  }
  CString paramValue = value ? *value : attributes[kCommentValue];
  if (!ValidateName(name, false)) return ContinueAfterError();
  const CString& passthrough = attributes[kCommentPassthrough];
  // With "yes" as passthrough the error is reported and, if parsing continues, the parameter is
  // declared as not passing through.
  if (!passthrough.IsEmpty() && passthrough != u"false" && passthrough != u"true") {
    ErrorByKey(u"templates/error/bad passthrough");
    if (!ContinueAfterError()) return false;
  }
  int type = TemplateParamTypeCode(typeName.View());
  if (type < 0) {
    ErrorByKey(u"templates/error/bad type", displayName);
    // An unknown type does not lose the parameter: it is declared as text, so its value escapes
    // the boolean and number checks.
    type = kParamText;
  }
  if ((type == kParamBoolean && paramValue != u"true" && paramValue != u"false") ||
      (type == kParamNumber && std::isnan(ScriptNumberOfText(GetJSContext(), paramValue)))) {
    ErrorByKey(type == kParamBoolean ? u"templates/error/bad boolean value" : u"templates/error/bad number value",
               paramValue, name);
    // A bad value drops this parameter but lets parsing go on without asking ContinueAfterError.
    return true;
  }
  if (type == kParamURL && urls) {
    FixTemplateRelativeURL(paramValue, urls->templateFolderURL, urls->siteRootURL, urls->pageURL,
                           urls->siteRootForLinks, true);
  }
  // Duplicates are looked for in the current scope, and the first declaration stays.
  if (scope_->HasParam(name)) {
    ErrorByKey(u"templates/error/duplicate parameters", name);
    return ContinueAfterError();
  }
  const bool passes = passthrough == u"true";
  scope_->SetParameter(name, type, paramValue, passes, passes, false);
  return true;
}

// Copies the captured attributes into a comment row, so that both forms go through the same
// checks.
bool DataCaptureParser::DeclareCapturedParameter(const CString& displayName, const CString* value,
                                                 const TemplateUrlContext* urls) {
  TemplateCommentRow row;
  row[kCommentName] = name_.value;
  row[kCommentType] = type_.value;
  row[kCommentValue] = value_.value;
  row[kCommentPassthrough] = passthrough_.value;
  return DeclareParameter(displayName, row, value, urls);
}

bool DataCaptureParser::DeclareRepeat(const CString& displayName, const CString& name) {
  if (name.IsEmpty()) {
    ErrorByKey(u"templates/error/missing name", displayName);
    return ContinueAfterError();
  }
  if (!ValidateName(name, false)) return ContinueAfterError();
  if (!scope_) {
    ErrorByKey(u"templates/error/bad tag context", displayName);
    return ContinueAfterError();
  }
  if (scope_->HasRepeat(name)) {
    ErrorByKey(u"templates/error/duplicate repeats", name);
    return ContinueAfterError();
  }
  repeat_ = scope_->AddRepeat(name);
  // The repeat itself holds no declarations; BeginRepeatEntry has to supply the next scope.
  scope_ = nullptr;
  return true;
}

bool DataCaptureParser::BeginRepeatEntry() {
  if (!repeat_) return ContinueAfterError();
  scope_ = &AddRepeatEntry(*repeat_, codePage_ >= 0 ? codePage_ : root_->Encoding());
  return true;
}

void DataCaptureParser::EndRepeat() {
  if (!repeat_) return;
  scope_ = repeat_->owner;
  // For a repeat nested in an entry, the owner is that entry, so the enclosing list becomes
  // current again and can take further entries. At the top level no repeat is left.
  repeat_ = scope_ && scope_->IsRepeatEntry() ? &static_cast<TemplateRepeatEntryData*>(scope_)->List() : nullptr;
}

// Only notes where the region starts. The options are reset here, so they must be set after this
// call. A self-closed region ends at its own start and so has empty content.
bool DataCaptureParser::BeginEditable(const CString& name, int start, bool selfClosed, const CString& displayName) {
  if (name.IsEmpty()) {
    ErrorByKey(u"templates/error/missing name", displayName);
    return ContinueAfterError();
  }
  if (!ValidateName(name, true)) return ContinueAfterError();
  if (IsEditableOpen()) {
    ErrorByKey(u"templates/error/nested editables");
    return ContinueAfterError();
  }
  editableStart_ = start;
  editableName_ = name;
  editableHoldsExpressions_ = editableDropWhenBlank_ = editableStripTitle_ = false;
  return !selfClosed || EndEditable(u"</QVTInstance:Editable>", start);
}

bool DataCaptureParser::EndEditable(const CString& displayName, int end) {
  if (!IsEditableOpen() || !scope_) {
    ErrorByKey(IsEditableOpen() ? u"templates/error/bad tag context" : u"templates/error/unbalanced tag", displayName);
    return ContinueAfterError();
  }
  CString content = CaptureText(editableStart_, end);
  // The region is closed before the checks below, so a blank or duplicate one does not stay open.
  editableStart_ = -1;
  if (editableStripTitle_) StripDocumentTitle(content);
  // The title is already gone here, so a head holding nothing but a title counts as blank. A
  // dropped region never reaches the duplicate check.
  if (editableDropWhenBlank_ && IsBlank(content.View())) return true;
  if (scope_->HasEditable(editableName_)) {
    CString message;
    FormatLocalizedString(message, u"templates/error/duplicate editables", editableName_);
    if (IsOpen(TAG_QVTINSTANCE_REPEATENTRY)) {
      CString note;
      message += GetLocalizedString(note, u"templates/error/repeated editables note");
    }
    Error(message, 0);
    return ContinueAfterError();
  }
  // Content counts as markup when an expression is found in it or when the derived parser marked
  // the region while it was open.
  const bool markup = editableHoldsExpressions_ || content.Find(u"@@(") >= 0;
  scope_->SetEditable(editableName_, content, markup);
  return true;
}
