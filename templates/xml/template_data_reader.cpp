/*
 * Parses template data XML straight into a TemplateInstanceData, in one of two forms chosen by the
 * root element. Under templateItems, the elements of IsStandardName describe the data; under
 * another root, each direct child is a region named by its tag. StartTag checks an element's place
 * and sets role_, SetAttribute takes the root's settings, and EndStartTag acts on role_ and clears
 * it; end tags close what is open. Only elements that matter to the form are pushed, so ParentId
 * gives the innermost of those, which need not be the XML parent.
 */
#include "templates/xml/template_data_reader.h"

#include "engine/model/names/tag_ids.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/markup_lexing/entity_encoder.h"
#include "templates/data/template_data_scope.h"
#include "templates/xml/template_data_xml.h"

namespace {

// The standard form's elements are known in their exact spelling only.
bool IsStandardName(std::u16string_view name) {
  return name == u"templateItems" || name == u"item" || name == u"parameter" || name == u"repeat" ||
         name == u"repeatEntry";
}

}  // namespace

XMLDataParser::XMLDataParser(EntityEncoder* encoder, TemplateInstanceData& data, const CString& xmlPath,
                             const CString& docFolderURL, const CString& docRootURL)
    : DataCaptureParser(encoder, true, &data), data_(data) {
  // The XML file's folder and root are kept beside the page's own, and both pairs go along with
  // each parameter value. Without a path the file's pair is not filled in.
  if (!xmlPath.IsEmpty()) MakeFolderFileURLs(xmlPath, urls_.templateFolderURL, urls_.siteRootURL);
  urls_.pageURL = docFolderURL;
  urls_.siteRootForLinks = docRootURL;
}

void XMLDataParser::ReportError(const CString& message, const CString&, int, int, int) {
  if (lastError_.IsEmpty()) lastError_ = message;
}

// Also true before a root has been seen, so StartTag sets rootTagId_ before it asks.
bool XMLDataParser::NamedForm() const { return rootTagId_ != TAG_TEMPLATEITEMS; }

int XMLDataParser::ParentId() const {
  const Element* parent = InnermostElement();
  return parent ? parent->id : 0;
}

bool XMLDataParser::StartTag(std::u16string_view name) {
  SimpleParser::StartTag(name);
  const int id = CurrentElementId();
  if (rootTagId_ == 0) rootTagId_ = id;
  role_ = Role::kOther;
  if (!NamedForm()) return StandardStartTag(name, id);
  // Inside a region an element is plain content: it is not pushed, and its role stays kOther so
  // that EndStartTag passes over it.
  if (itemTagId_ != 0) return true;
  // Nothing open means this is the root. When page encloses title and title encloses the text Hi,
  // page is the root and title a region holding Hi.
  if (ParentId() == 0) {
    data_.isInstance = true;
    role_ = Role::kRoot;
  } else {
    itemTagId_ = id;
    role_ = Role::kRegion;
  }
  PushElement(id, StartTagDisplayName(name), false);
  return true;
}

bool XMLDataParser::StandardStartTag(std::u16string_view name, int id) {
  const int parent = ParentId();
  if (parent == TAG_PARAMETER) {
    ErrorByKey(u"templates/error/bad subtag", CString(u"<parameter>"));
    return false;
  }
  if (parent == TAG_REPEAT && id != TAG_REPEATENTRY) {
    CheckCapitalization(name, u"QVTInstance:RepeatEntry", u"templates/error/bad XML Repeat subtag");
    return false;
  }
  if (id == TAG_REPEATENTRY && parent != TAG_REPEAT) {
    ErrorByKey(u"templates/error/bad XML RepeatEntry context");
    return false;
  }
  // Inside a region other elements are its content; elsewhere they are
  // ignored.
  if (!IsStandardName(name)) return true;
  // Content elements are not pushed, so an item within a table within an item still finds the
  // outer item as its parent and is refused.
  if (parent == TAG_ITEM) {
    ErrorByKey(u"templates/error/tag in editable", StartTagDisplayName(name));
    return false;
  }
  PushElement(id, StartTagDisplayName(name), false);
  role_ = Role::kStandard;
  if (id == TAG_TEMPLATEITEMS) {
    data_.isInstance = true;
  } else if (id == TAG_REPEATENTRY) {
    if (!HasCurrentRepeat()) {
      ErrorByKey(u"templates/error/bad entry context", StartTagDisplayName(name));
      return false;
    }
    return BeginRepeatEntry();
  } else {
    // These elements are declared with a name from their attributes, so they wait for EndStartTag;
    // a repeat entry takes no name and begins at once.
    BeginCapture();
  }
  return true;
}

bool XMLDataParser::SetAttribute(std::u16string_view name, std::u16string_view value, std::u16string_view sourceText,
                                 std::u16string_view rawValue, bool hasValue) {
  if (!DataCaptureParser::SetAttribute(name, value, sourceText, rawValue, hasValue)) return false;
  if (CurrentElementId() != rootTagId_ || name.empty() || !hasValue) return true;
  if (name == u"template") data_.templateRef = value;
  // Only the exact spelling counts, so "True" gives false; a missing attribute leaves the field as
  // it was.
  if (name == u"codeOutsideHTMLIsLocked") data_.codeOutsideHTMLIsLocked = value == u"true";
  return true;
}

bool XMLDataParser::EndStartTag(std::u16string_view trailer, int flags) {
  const int id = CurrentElementId();
  const CString name = CurrentElementName();
  SimpleParser::EndStartTag(trailer, flags);
  EndCapture();
  const bool selfClosed = IsSelfClosingTail(trailer);
  const Role role = role_;
  role_ = Role::kOther;
  switch (role) {
    case Role::kOther: return true;
    case Role::kRoot: return !selfClosed || PopElement(id, StartTagDisplayName(name.View()));
    case Role::kRegion: return NamedEndStartTag(name, id, selfClosed);
    case Role::kStandard:
      // A self-closed element has no end tag to pop it later, so it is popped here and
      // StandardEndStartTag also ends what it begins.
      if (selfClosed && !PopElement(id, StartTagDisplayName(name.View()))) return false;
      return StandardEndStartTag(name, id, selfClosed);
  }
  return true;
}

bool XMLDataParser::NamedEndStartTag(const CString& name, int id, bool selfClosed) {
  CString regionName = name;
  XMLNameToRegionName(regionName);
  if (!BeginEditable(regionName, GetPosition(), false, StartTagDisplayName(name.View()))) return false;
  if (!selfClosed) return true;
  itemTagId_ = 0;
  if (!PopElement(id, StartTagDisplayName(name.View()))) return false;
  // Start and end are the same position, which makes the region empty.
  return EndEditable(u"</" + name + u">", GetPosition());
}

bool XMLDataParser::StandardEndStartTag(const CString& name, int id, bool selfClosed) {
  switch (id) {
    case TAG_ITEM:
      if (!BeginEditable(CapturedName().value, GetPosition(), false, u"<item>")) return false;
      return !selfClosed || EndEditable(u"</item>", GetPosition());
    case TAG_REPEAT:
      if (!DeclareRepeat(StartTagDisplayName(name.View()), CapturedName().value)) return false;
      if (selfClosed) EndRepeat();
      return true;
    case TAG_REPEATENTRY:
      if (selfClosed) EndRepeatEntry();
      return true;
    case TAG_PARAMETER:
      if (selfClosed) {
        const CString empty;
        return DeclareCapturedParameter(StartTagDisplayName(name.View()), &empty, &urls_);
      }
      // One start position is enough, because StandardStartTag refuses an element inside a
      // parameter and so parameters cannot nest.
      paramContentStart_ = GetPosition();
      return true;
    default: return true;
  }
}

bool XMLDataParser::EndEndTag(std::u16string_view trailer, int flags) {
  const int id = CurrentElementId();
  const CString name = CurrentElementName();
  int tagStart = 0;
  int tagEnd = 0;
  EndTagRange(trailer, &tagStart, &tagEnd);
  SimpleParser::EndEndTag(trailer, flags);
  if (!NamedForm()) return StandardEndTag(name, id, tagStart);
  // Inside a region only its own end tag counts; everything else is content.
  if (itemTagId_ != 0) {
    if (id != itemTagId_) return true;
    itemTagId_ = 0;
    if (!PopElement(id, EndTagDisplayName(name.View()))) return false;
    return EndEditable(u"</" + name + u">", tagStart);
  }
  return id != rootTagId_ || PopElement(id, EndTagDisplayName(name.View()));
}

bool XMLDataParser::StandardEndTag(const CString& name, int id, int tagStart) {
  // Nothing is popped yet, so this is the element still open, not the one around it. Directly
  // inside a parameter or repeat, only its own end tag passes.
  const int parent = ParentId();
  if (parent == TAG_PARAMETER && name != u"parameter") {
    ErrorByKey(u"templates/error/bad subtag", CString(u"<parameter>"));
    return false;
  }
  if (parent == TAG_REPEAT && name != u"repeat") {
    ErrorByKey(u"templates/error/bad XML Repeat subtag");
    return false;
  }
  if (!IsStandardName(name.View())) return true;
  if (!PopElement(id, EndTagDisplayName(name.View()))) return false;
  switch (id) {
    case TAG_ITEM: return EndEditable(u"</item>", tagStart);
    case TAG_REPEAT: EndRepeat(); return true;
    case TAG_REPEATENTRY: EndRepeatEntry(); return true;
    case TAG_PARAMETER: {
      const CString value = CaptureText(paramContentStart_, tagStart);
      paramContentStart_ = -1;
      return DeclareCapturedParameter(StartTagDisplayName(name.View()), &value, &urls_);
    }
    default: return true;
  }
}

// The data is filled during the parse, so after a false return it may be partly set and should not
// be used. The encoder is declared first so that it outlives the parser holding its address.
bool ReadTemplateDataXML(const CString& xml, const CString& xmlPath, const CString& docFolderURL,
                         const CString& docRootURL, TemplateInstanceData& data) {
  EntityEncoder encoder(nullptr, 1252);
  XMLDataParser parser(&encoder, data, xmlPath, docFolderURL, docRootURL);
  return parser.Parse(xml, xmlPath);
}
