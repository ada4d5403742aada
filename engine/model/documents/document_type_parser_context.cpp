/*
 * Turns parser events into document types. Start tags set flags that say where the parser stands,
 * attributes and text fill values_ according to those flags, and the end tag of a documenttype
 * makes CompleteType build a profile from them. A type whose extensions clash with one already in
 * the list is refused with a message; the others are added in file order. Element and attribute
 * names are compared in lower case.
 */
#include "engine/model/documents/document_type_parser_context.h"

#include "foundation/strings/string_tables.h"
#include "platform/win/system/message_box.h"

namespace {

CString Lowered(std::u16string_view text) {
  CString out(text);
  out.MakeLower();
  return out;
}

// Drops the breaks without putting a space in their place; blanks around them stay.
void AppendWithoutLineBreaks(CString& out, std::u16string_view text) {
  for (char16_t c : text) {
    if (c != u'\r' && c != u'\n') out.AppendChar(c);
  }
}

int InternalTypeFromName(const CString& name) {
  if (name == u"HTML" || name == u"Dynamic") return INTERNAL_TYPE_HTML;
  if (name == u"XML") return INTERNAL_TYPE_XML;
  if (name == u"HTML4") return INTERNAL_TYPE_HTML4;
  if (name == u"TLExtension") return INTERNAL_TYPE_TLEXTENSION;
  if (name == u"TLTemplate") return INTERNAL_TYPE_TLTEMPLATE;
  return INTERNAL_TYPE_OTHER;
}

// These types sort ahead of the rest; XML is not among them, although it has an internal type of
// its own.
bool IsSortFirst(const CString& name) {
  return name == u"HTML" || name == u"HTML4" || name == u"Dynamic" || name == u"TLExtension" || name == u"TLTemplate";
}

}  // namespace

DocumentTypeParserContext::DocumentTypeParserContext(BlankDocumentList& list, const CString& templateFolder)
    : list_(list), templateFolder_(templateFolder) {}

void DocumentTypeParserContext::ClearFlags() { inRoot_ = inType_ = onTypeElement_ = inDescription_ = inTitle_ = false; }

void DocumentTypeParserContext::StartElement(std::u16string_view name) {
  const CString lower = Lowered(name);
  // Attributes count just for the documenttype tag itself, so any further start tag ends that
  // phase.
  onTypeElement_ = false;
  if (lower == u"documenttypes") {
    ClearFlags();
    inRoot_ = true;
  } else if (lower == u"documenttype" && inRoot_) {
    inType_ = onTypeElement_ = true;
  } else if (lower == u"description" && inType_) {
    inDescription_ = true;
  } else if (lower == u"title" && inType_) {
    inTitle_ = true;
    // A title element replaces a title attribute read earlier.
    values_.title.Empty();
  } else if (lower != u"documenttype") {
    // An unexpected element clears the root flag too, so later documenttype tags are ignored until
    // another documenttypes element starts.
    ClearFlags();
  }
}

void DocumentTypeParserContext::Attribute(std::u16string_view rawName, std::u16string_view value) {
  if (!onTypeElement_) return;
  CString name = Lowered(rawName);
  name.Trim();
  Values& v = values_;
  CString* target = nullptr;
  if (name == u"id")
    target = &v.id;
  else if (name == u"title")
    target = &v.title;
  else if (name == u"servermodel")
    target = &v.serverModel;
  else if (name == u"internaltype")
    target = &v.internalType;
  else if (name == u"file")
    target = &v.file;
  else if (name == u"previewfile")
    target = &v.previewFile;
  else if (name == u"winfileextension")
    target = &v.extensions;
  else if (name == u"priorversionservermodel")
    target = &v.priorServerModel;
  else if (name == u"dynamicid")
    target = &v.dynamicId;
  else if (name == u"writebyteordermark")
    target = &v.writeByteOrderMark;
  else if (name == u"newdocumentname")
    target = &v.newDocumentName;
  // Unknown attribute names are skipped, and a repeated one overwrites the earlier value.
  if (target) *target = CString(value);
}

// Appends because a parser may deliver one element's text in several pieces; trimming waits for
// the end tag.
void DocumentTypeParserContext::Characters(std::u16string_view text) {
  if (inDescription_) AppendWithoutLineBreaks(values_.description, text);
  if (inTitle_) AppendWithoutLineBreaks(values_.title, text);
}

void DocumentTypeParserContext::EndElement(std::u16string_view name) {
  const CString lower = Lowered(name);
  if (lower == u"description" && inDescription_) {
    values_.description.Trim();
    inDescription_ = false;
  } else if (lower == u"title" && inTitle_) {
    values_.title.Trim();
    inTitle_ = false;
  } else if (lower == u"documenttype") {
    CompleteType();
    inType_ = onTypeElement_ = false;
  }
}

void DocumentTypeParserContext::SplitExtensions(const CString& value, CString& first, CStringList& further) {
  const int comma = value.Find(u',');
  // Without a comma, or with one in first place, the whole value counts as the first extension.
  if (comma <= 0) {
    first = value;
    return;
  }
  first = value.Left(comma);
  CString rest = value.Mid(comma + 1);
  if (rest.GetLength() <= 1) return;
  // "ASP,asa,INC" leaves "ASP" in first and sends "asa" and then, after the loop, "inc" to
  // further.
  for (int next = rest.Find(u','); next > 0; next = rest.Find(u',')) {
    CString piece = rest.Left(next);
    further.AddTail(piece.MakeLower());
    rest = rest.Mid(next + 1);
  }
  // The last piece is kept just when it is longer than one character.
  if (rest.GetLength() > 1) further.AddTail(rest.MakeLower());
}

bool DocumentTypeParserContext::ExtensionIsFree(const CString& lowerExtension, bool newTypeIsPlain) const {
  for (const BlankDocumentProfile* type : list_) {
    // A plain type may share an extension with no other type; two types that each have a server
    // model or dynamic id may share one.
    if (type->HasExtension(lowerExtension) && (newTypeIsPlain || type->IsPlain())) return false;
  }
  return true;
}

void DocumentTypeParserContext::CompleteType() {
  Values v = std::move(values_);
  // Cleared before the clash test, so a refused type leaves nothing behind for the next one.
  values_ = Values();
  CString first;
  CStringList further;
  SplitExtensions(v.extensions, first, further);
  CString firstLower(first);
  firstLower.MakeLower();
  const bool plain = v.serverModel.IsEmpty() && v.dynamicId.IsEmpty();
  bool free = firstLower.IsEmpty() || ExtensionIsFree(firstLower, plain);
  // Stops at the first extension that is taken; one clash refuses the whole type.
  for (POSITION pos = further.GetHeadPosition(); pos && free;) free = ExtensionIsFree(further.GetNext(pos), plain);
  if (!free) {
    LocalizedMessageBoxFormat(u"documentTypes/cannotLoadDocumentTypeErrMsg", MB_OK, v.title);
    return;
  }
  auto* type = new BlankDocumentProfile();
  type->id = v.id;
  type->title = v.title;
  type->description = v.description;
  type->previewFile = v.previewFile;
  // Plain joining works because the folder ends with a separator.
  type->templatePath = templateFolder_ + v.file;
  // An empty first extension names no file; it is not a key of the type.
  if (!firstLower.IsEmpty()) type->extensions.AddTail(firstLower);
  type->extensions.AddTail(&further);
  // Keeps the spelling of the file: "HTM" gives ".HTM" here while the lookup key is "htm".
  type->defaultExtension = u"." + first;
  type->serverModelName = v.serverModel;
  type->priorServerModelName = v.priorServerModel;
  type->sortFirst = IsSortFirst(v.internalType) ? 1 : 0;
  // Anything but "true", a missing attribute included, gives 0, although a new profile starts with
  // 1.
  type->writeByteOrderMark = v.writeByteOrderMark == u"true" ? 1 : 0;
  type->internalType = InternalTypeFromName(v.internalType);
  type->displayNumber = kDocumentTypeFromFile;
  type->newDocumentName = v.newDocumentName;
  type->dynamicId = v.dynamicId;
  // The list now owns the profile; its Clear deletes it.
  list_.Add(type);
}
