// XML pages: telling XML text from markup, parsing it through the XML
// parser, keeping what the parser said, and the namespace maps that the
// script's searches by qualified tag name read.
#include <memory>
#include <string_view>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/source/xml_prolog.h"
#include "engine/model/documents/document_types.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run_factory.h"
#include "engine/readers/xml_page_parser.h"
#include "engine/readers/xml_parser_context.h"
#include "foundation/encodings/code_pages.h"
#include "platform/base/strings/ascii_case.h"

namespace {

// The longest XML declaration looked at.
constexpr int kMaxDeclarationLength = 255;

// The length is tested first, so a text shorter than the suffix never matches.
bool EndsWithNoCase(const CString& text, const char16_t* suffix) {
  const int length = static_cast<int>(std::char_traits<char16_t>::length(suffix));
  return text.GetLength() >= length && text.Right(length).CompareNoCase(suffix) == 0;
}

}  // namespace

// Gives the DOCTYPE declaration exactly as written, or an empty string. A byte-order mark, white
// space, processing instructions and comments may come before it. Anything else, such as the root
// element, ends the search, as does a construct that is never closed.
CString XmlDocTypeText(std::u16string_view text) {
  size_t at = 0;
  if (!text.empty() && text[0] == u'\xFEFF') at = 1;
  while (at < text.size()) {
    const char16_t ch = text[at];
    if (ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n') {
      ++at;
      continue;
    }
    if (ch != u'<') return CString();
    const std::u16string_view rest = text.substr(at);
    if (rest.starts_with(u"<?")) {
      const size_t end = rest.find(u"?>");
      if (end == std::u16string_view::npos) return CString();
      // The end is relative to rest, so it is added to the position. For "<?a?>" it is 3, and the
      // position moves on by 5.
      at += end + 2;
    } else if (rest.starts_with(u"<!--")) {
      // Searching from 4 keeps the dashes of the opening "<!--" from being taken as part of the
      // closing mark.
      const size_t end = rest.find(u"-->", 4);
      if (end == std::u16string_view::npos) return CString();
      at += end + 3;
    } else if (StartsWithAsciiNoCase(rest, u"<!DOCTYPE")) {
      // A ">" closes the declaration only outside quotes and outside the bracketed subset. In
      // "<!DOCTYPE note [<!ELEMENT note (#PCDATA)>]>" the first ">" is met with subset at 1 and
      // passed over, the "]" brings it back to 0, and the last ">" ends the text.
      char16_t quote = 0;
      int subset = 0;
      // Begins just after the nine characters of "<!DOCTYPE".
      for (size_t i = 9; i < rest.size(); ++i) {
        const char16_t c = rest[i];
        if (quote) {
          if (c == quote) quote = 0;
        } else if (c == u'"' || c == u'\'') {
          quote = c;
        } else if (c == u'[') {
          ++subset;
        } else if (c == u']') {
          // A stray "]" is ignored, so that the depth cannot go below zero and hide the closing
          // ">".
          if (subset > 0) --subset;
        } else if (c == u'>' && subset == 0) {
          return CString(rest.substr(0, i + 1));
        }
      }
      return CString();
    } else {
      return CString();
    }
  }
  return CString();
}

namespace {

// Calls visit for every element below top, in document order, on entering.
template <class Visitor>
void ForEachElement(Run* top, Visitor&& visit) {
  // The visitor runs before the children of its run are looked up, so it must not free or unlink
  // that run.
  Run* run = top->FirstChildRaw();
  while (run) {
    // Runs without a tag are not reported, but the walk still goes down into them.
    if (run->IsTagged()) visit(run);
    if (Run* child = run->FirstChildRaw()) {
      run = child;
      continue;
    }
    while (run != top && !run->NextRaw()) run = run->parent;
    run = run == top ? nullptr : run->NextRaw();
  }
}

}  // namespace

bool CorvelDoc::SniffXMLDoctype(std::u16string_view source, CString& doctypeText) {
  // Emptied first, so that each return of false leaves no text from an earlier call.
  doctypeText.Empty();
  // While a page is loading, its path takes precedence over the path the document already has.
  const CString& fileName = pathBeingLoaded_.IsEmpty() ? GetPathName() : pathBeingLoaded_;
  CString declaration;
  // The comparison starts at the second character. The first is checked further down, where
  // anything but "<" refuses the text whatever the file is called.
  if (source.size() > 4 && source.substr(1, 4) == u"?xml") {
    size_t end = source.find(u"?>");
    end = end == std::u16string_view::npos ? source.size() : end + 2;
    declaration = CString(source.substr(0, std::min<size_t>(end, kMaxDeclarationLength)));
  }
  // Without a declaration the file name alone decides.
  if (declaration.IsEmpty() && !IsXmlFileName(fileName)) return false;
  if (!declaration.IsEmpty()) {
    if (declaration[0] != u'<') return false;
    // Only the declaration is searched, not the page after it. A root element xsl:stylesheet
    // behind a complete declaration therefore does not turn a .xml file away.
    if (EndsWithNoCase(fileName, u".xsl") || declaration.Find(u"xsl:stylesheet") >= 0 ||
        declaration.Find(u"xsl:template") >= 0) {
      return false;
    }
  }
  doctypeText = XmlDocTypeText(source);
  return true;
}

// Returns 1 after appending the parsed runs to root, or 0 with root unchanged. A length of 0 means
// that the text ends at its terminating null.
int CorvelDoc::ParseXMLText(const char16_t* text, int length, const CString&, Run* root, DWORD flags) {
  // RebuildNamespaceMaps takes leftover messages as a sign of a failed parse, so those of an
  // earlier parse have to go first.
  ClearParserMessages();
  if (length == 0) length = static_cast<int>(std::char_traits<char16_t>::length(text));
  const CString& path = pathBeingLoaded_.IsEmpty() ? GetPathName() : pathBeingLoaded_;
  // A program that does not read XML pages with the validating parser leaves
  // them to the markup parser.
  const std::unique_ptr<XmlPageParser> parser = MakeXmlPageParser();
  if (!parser) return 0;
  // The parser frees what it built when it gives up, and with it anything
  // else under its target: it builds into a container of its own.
  Run* parsed = factory_.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  if (!parsed) return 0;
  const bool accepted =
      parser->ParseBuffer(text, length, factory_, codePage_, parsed, CString(), path) && parser->Parse();
  if (accepted) {
    // The XML parser reports neither how the source was written (attribute
    // quoting, entity references, white space, the prolog) nor the
    // attributes' source forms: a second pass over the text puts them in, so
    // that the page is written back as it was read.
    if (Run* top = parsed->FirstChildRaw()) {
      XMLParserContext reconciler(nullptr, &parsingEncoder_, &factory_, nullptr, &docTypeInfo_);
      reconciler.ParseSourceInto(text, length, top, flags);
    }
    while (Run* child = parsed->UnlinkFirstChild()) root->AppendChild(child);
  } else {
    CollectParserMessages(*parser);
  }
  // After a successful parse the children have already moved to root, so only the empty container
  // is freed here.
  factory_.Free(parsed);
  if (!accepted) return 0;
  const int declared = parser->GetDocumentCodePage();
  // A Unicode byte-order mark outranks the declaration.
  const bool markedUnicode = hasBOM_ && IsUnicodeCodePage(codePage_);
  // A declared code page is applied only if it is positive and differs from the one the text was
  // read with.
  if (declared > 0 && declared != codePage_ && !markedUnicode) ApplyEncoding(declared);
  // Set only once the parser has accepted the text, so a refused page is not marked as XML.
  docTypeInfo_.kind = kDocTypeKindXml;
  return 1;
}

// Keeps just the message text; the category, line and positions are dropped. Messages are
// appended, and ParseXMLText does the clearing.
void CorvelDoc::CollectParserMessages(const XmlPageParser& parser) {
  const XmlParserMessages* errors = parser.GetHandlerErrors();
  if (!errors) return;
  for (const auto& [file, records] : *errors) {
    for (const auto& record : records) {
      int category = 0, line = 0, position1 = 0, position2 = 0;
      CString message;
      record->Describe(category, message, line, position1, position2);
      parserMessages_.push_back(message);
    }
  }
}

// The argument is ignored.
int CorvelDoc::RefreshNamespaceMaps(int) { return RebuildNamespaceMaps(); }

// Fills two maps that mirror each other, prefix to URI and URI to prefix, with the default
// namespace under the empty prefix. They cover the whole page without regard to nesting, so a
// later declaration of a prefix replaces an earlier one.
int CorvelDoc::RebuildNamespaceMaps() {
  namespaces_.clear();
  namespacePrefixes_.clear();
  const bool lookupLoad = lookupLoad_[0] || lookupLoad_[1];
  // The maps are already empty here, so after a failed parse lookups find nothing.
  if (!parserMessages_.empty()) {
    if (lookupLoad) namespacesRebuiltInLookup_ = true;
    return 0;
  }
  bool firstWrittenSeen = false;
  std::u16string defaultPrefix;
  ForEachElement(root_, [&](Run* element) {
    const AttrEntry* cursor = element->attrs.entries;
    int id = 0, valueId = 0;
    while (AttrList::NextEntry(cursor, &id, &valueId)) {
      const char16_t* name = AttrIdToName(id);
      if (!name) continue;
      const std::u16string_view attrName(name);
      const std::u16string value(AttrList::GetStringValue(&element->attrs, id, u""));
      const size_t prefixed = attrName.find(u"xmlns:");
      if (prefixed != std::u16string_view::npos) {
        // Six is the length of "xmlns:", so "xmlns:svg" gives "svg".
        const std::u16string prefix(attrName.substr(std::min<size_t>(6, attrName.size())));
        if (!prefix.empty() && !value.empty()) {
          namespaces_[prefix] = value;
          namespacePrefixes_[value] = prefix;
        }
      } else if (attrName.find(u"xmlns") != std::u16string_view::npos && !value.empty()) {
        namespaces_[u""] = value;
        namespacePrefixes_[value] = u"";
      }
    }
    // From here on only the first element whose start tag was really written matters. Implied
    // elements are passed over, though their attributes have been read above.
    if (firstWrittenSeen || element->internalAttrs.GetValue(ATTR_OMIT_START_TAG, nullptr)) return;
    firstWrittenSeen = true;
    const char16_t* registered = TagIdToName(element->tag);
    if (!registered) return;
    const CString written(element->internalAttrs.GetValue(ATTR_ORIG_START_TAG_NAME, registered));
    // A prefix is derived only when the written name differs from the registered one, has no colon
    // of its own, and no default namespace has been met so far.
    if (written.CompareNoCase(registered) == 0 || written.Find(u':') >= 0 || namespaces_.count(u"")) return;
    const std::u16string_view name(registered);
    const size_t colon = name.rfind(u':');
    // A tag registered as "a:b" but written as "b" gives "a".
    if (colon != std::u16string_view::npos) defaultPrefix = std::u16string(name.substr(0, colon));
  });
  // Checked after the walk, because elements further down may still declare the prefix or a
  // default namespace. The prefix itself then stands in for the URI.
  if (firstWrittenSeen && !defaultPrefix.empty() && !namespaces_.count(defaultPrefix) &&
      !namespacePrefixes_.count(defaultPrefix)) {
    namespaces_[u""] = defaultPrefix;
    namespacePrefixes_[defaultPrefix] = u"";
  }
  if (lookupLoad) namespacesRebuiltInLookup_ = true;
  return 1;
}

// An undeclared prefix gives an empty string, not an error.
CString CorvelDoc::LookupNamespaceURI(const CString& prefix) const {
  const auto found = namespaces_.find(std::u16string(prefix.View()));
  return found == namespaces_.end() ? CString() : CString(found->second);
}

// Splits at the last colon and puts the URI in place of the prefix. An undeclared prefix leaves
// just the colon and the local name, so "q:item" becomes ":item". A name without a prefix takes
// the default namespace, or stays as it is when there is none.
void CorvelDoc::QualifyTagName(const CString& name, CString& qualified) const {
  const int colon = name.ReverseFind(u':');
  if (colon >= 0) {
    qualified = LookupNamespaceURI(name.Left(colon)) + u":" + name.Mid(colon + 1);
    return;
  }
  const auto declared = namespaces_.find(u"");
  qualified = declared == namespaces_.end() ? name : CString(declared->second) + u":" + name;
}
