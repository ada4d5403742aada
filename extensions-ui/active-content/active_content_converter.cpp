/*
 * Wraps a converter file as a hidden document whose script functions are called from C++.
 * Construction opens the file and reads once which kinds of element it supports; matching then
 * works on these stored lists without running script. The generating calls run the file's
 * functions anew each time and need a converter that turned out valid. A script failure ends as an
 * empty result, with the pending exception cleared.
 */
#include "extensions-ui/active-content/active_content_converter.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "extensions-ui/js_mfc_doc.h"
#include "foundation/files/file_names.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_call.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_value_helpers.h"

namespace {

// The texts of an array value, each converted to a string; false when the
// value is no array.
bool ReadConverterArray(JSContext* cx, JS::HandleValue value, std::vector<CString>& out) {
  if (!value.isObject()) return false;
  JS::RootedObject array(cx, &value.toObject());
  JSAutoRealm realm(cx, array);
  bool isArray = false;
  JS::RootedValue length(cx);
  // The checks come before the list is cleared, so a value that is no array leaves the caller's
  // list as it was.
  if (!JS::IsArrayObject(cx, array, &isArray) || !isArray || !JS_GetProperty(cx, array, "length", &length)) {
    JS_ClearPendingException(cx);
    return false;
  }
  const double count = length.isNumber() ? length.toNumber() : 0;
  out.clear();
  JS::RootedValue element(cx);
  for (uint32_t i = 0; i < count; ++i) {
    CString text;
    // An entry that cannot be read or converted still gets its place in the list, and its
    // exception is cleared so that the next engine call starts without one.
    if (!JS_GetElement(cx, array, i, &element) || !JSValueToCString(cx, element, text)) JS_ClearPendingException(cx);
    out.push_back(text);
  }
  return true;
}

bool EqualsOneOf(const char16_t* value, const std::vector<CString>& list) {
  // A missing or empty attribute matches nothing, not even an empty entry of the list. Otherwise
  // case is ignored: Application/X-A equals application/x-a.
  if (!value || !*value) return false;
  const CString text(value);
  for (const CString& entry : list)
    if (text.CompareNoCase(entry) == 0) return true;
  return false;
}

}  // namespace

CActiveContentConverter::CActiveContentConverter(const CString& path)
    : path_(path), document_(new JSMfcDoc, &CloseJSMfcDoc) {
  // The scripts stay in the document: its functions are called for every
  // element converted.
  document_->SetStripScripts(false);
  // A failed opening leaves the object usable but not valid, with empty lists, and ReadConverters
  // then drops it.
  if (!document_->Open(path_) || !document_->OpenUIDocument()) return;
  document_->SetModifiedFlag(FALSE);
  ReadSupportedTags();
}

CActiveContentConverter::~CActiveContentConverter() = default;

void CActiveContentConverter::ReadSupportedTags() {
  JSContext* cx = GetJSContext();
  if (!cx) return;
  JS::RootedValue answer(cx);
  const int status = JSCallFunctionInDocument(document_->GetBodyRun(), document_.get(), u"supportedTags", 0, nullptr,
                                              &answer, false, false, false, false, 0, false);
  if (status != 0 || !answer.isObject()) return;
  JS::RootedObject tags(cx, &answer.toObject());
  JSAutoRealm realm(cx, tags);
  JS::RootedValue value(cx);
  // A property that is missing or no boolean leaves APPLET unsupported; it does not make the
  // converter invalid.
  if (JSGetProperty(cx, tags, u"supportsAppletTag", &value) && value.isBoolean()) supportsApplet_ = value.toBoolean();
  if (JSGetProperty(cx, tags, u"supportedObjectTagClassIDs", &value)) ReadConverterArray(cx, value, classIds_);
  if (JSGetProperty(cx, tags, u"supportedMimeTypes", &value)) ReadConverterArray(cx, value, mimeTypes_);
  if (JSGetProperty(cx, tags, u"supportedEmbedTagExtensions", &value)) ReadConverterArray(cx, value, embedExtensions_);
  JS_ClearPendingException(cx);
  // The entries lose their leading dot, .aa becoming aa, because Matches compares them with an
  // extension that has none.
  for (CString& extension : embedExtensions_)
    if (extension.Left(1) == u".") extension = extension.Mid(1);
  // Set last, so each early return above leaves the converter invalid. The lists may still be
  // empty here; such a converter merely matches less.
  valid_ = true;
}

bool CActiveContentConverter::IsDocument(const CorvelDoc* document) const {
  return document && document == static_cast<const CorvelDoc*>(document_.get());
}

bool CActiveContentConverter::Matches(Run* element) const {
  if (!element || !element->IsTagged()) return false;
  switch (element->tag) {
    case TAG_APPLET: return supportsApplet_;
    case TAG_EMBED: {
      if (EqualsOneOf(element->GetAttribute(ATTR_TYPE, nullptr, false), mimeTypes_)) return true;
      const char16_t* source = element->GetAttribute(ATTR_SRC, nullptr, false);
      // Without a SRC the extension is empty and matches nothing. With one.aa it is aa, which the
      // list holds if the file named .aa.
      const CString extension = GetFileExtensionOf(source ? CString(source) : CString());
      return EqualsOneOf(extension, embedExtensions_);
    }
    case TAG_OBJECT:
      // The DATA attribute plays no part: an OBJECT with data='m.aa' but neither a listed class id
      // nor a listed type does not match.
      return EqualsOneOf(element->GetAttribute(ATTR_CLASSID, nullptr, false), classIds_) ||
             EqualsOneOf(element->GetAttribute(ATTR_TYPE, nullptr, false), mimeTypes_);
    default: return false;
  }
}

CString CActiveContentConverter::GenerateScript(CorvelDoc* page, Run* element) const {
  JSContext* cx = GetJSContext();
  // The page needs its script scope before an object for its element can be asked for; the
  // converter's function receives that object as its one argument.
  if (!cx || !valid_ || !page || !page->EnsureScriptScope()) return CString();
  JS::RootedObject node(cx, GetJSObjectForNode(element, page));
  if (!node) return CString();
  JS::RootedValue argument(cx, JS::ObjectValue(*node));
  JS::RootedValue answer(cx);
  CString text;
  if (JSCallFunctionInDocument(document_->GetBodyRun(), document_.get(), u"generateScript", 1, argument.address(),
                               &answer, false, false, false, false, 0, false) != 0 ||
      !JSValueToCString(cx, answer, text)) {
    JS_ClearPendingException(cx);
    return CString();
  }
  return text;
}

CString CActiveContentConverter::GenerateFunctionName() const {
  CString name;
  if (!valid_ || JSCallFunctionWithStrings(document_->GetBodyRun(), document_.get(), u"generateFunctionName", 0,
                                           nullptr, &name, false, false, false, false, 0, 0) != 0)
    return CString();
  return name;
}

// An empty list can mean that the converter needs no files or that the call failed; the caller
// cannot tell which.
std::vector<CString> CActiveContentConverter::GetIncludeFiles() const {
  std::vector<CString> names;
  JSContext* cx = GetJSContext();
  if (!cx || !valid_) return names;
  JS::RootedValue answer(cx);
  if (JSCallFunctionInDocument(document_->GetBodyRun(), document_.get(), u"getIncludeFiles", 0, nullptr, &answer, false,
                               false, false, false, 0, false) == 0)
    ReadConverterArray(cx, answer, names);
  JS_ClearPendingException(cx);
  return names;
}
