/*
 * Builds a tree of runs from the callbacks of a Xerces parser and hands it to a host run when the
 * document ends. The callbacks pass their arguments, with most nulls made empty, to methods that
 * create runs and place them through AddRun. That uses root_, the top of the tree being built, and
 * current_, the container now open; pendingText_ is the text run that further characters join. The
 * tree belongs to the handler until EndDocument places it under the host, while errors are
 * gathered separately by the system id they came from.
 */
#include "engine/xml/sax_to_run_handler.h"

#include <xercesc/framework/XMLAttr.hpp>
#include <xercesc/framework/XMLElementDecl.hpp>
#include <xercesc/framework/XMLEntityDecl.hpp>
#include <xercesc/sax/SAXParseException.hpp>

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "foundation/encodings/code_pages.h"

namespace {

// Tags set on the runs made here: the first on directive runs for comments, the second on those
// for the XML declaration and processing instructions, the third on the text run that stands for a
// DOCTYPE.
constexpr int kDirectiveDeclaration = 0;
constexpr int kDirectiveProcessingInstruction = 2;
constexpr int kTextDoctype = 3;
constexpr int kErrorCategory = 3;

// Parts absent from the source can arrive as null, which a string view must not be built from.
const char16_t* OrEmpty(const char16_t* text) { return text ? text : u""; }

// A text shorter than the prefix is compared whole and gives false, since substr stops at the end.
bool StartsWith(std::u16string_view text, std::u16string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

void SetInternal(Run* run, int attrId, const char16_t* value) { run->internalAttrs.SetString(attrId, value); }

}  // namespace

SAXToRunHandler::SAXToRunHandler(ICorvelRunFactory& factory, Run* host, int codePage, bool collectErrors,
                                 xercesc::SAXParser* parser)
    : factory_(factory),
      host_(host),
      charSet_(EncodingCharSet(codePage)),
      parser_(parser),
      collectErrors_(collectErrors) {}

SAXToRunHandler::~SAXToRunHandler() {
  // A tree the parse never placed under the host (it stopped early) is ours.
  if (root_) factory_.Free(root_);
}

// Puts the run under the open container and, if it opens, makes it the container for what follows.
// The first run of all becomes both root and current whatever opens says. On false the run has
// been freed, so the caller must not touch it again.
bool SAXToRunHandler::AddRun(Run* run, bool opens) {
  // A run that is not text ends the text being gathered; otherwise characters after it would be
  // added to the text in front of it.
  if (pendingText_ && !run->IsText()) pendingText_ = nullptr;
  if (!root_) {
    root_ = current_ = run;
    return true;
  }
  if (!current_) {
    // Content after the tree was closed has no place to go.
    factory_.Free(run);
    return false;
  }
  current_->AppendChild(run);
  if (opens) current_ = run;
  return true;
}

// The wrapper lets the XML declaration, comments and the document element stand side by side.
// Without it, the first of them would become the root and take the others as its children. Its two
// omit attributes mark it as having no tags of its own.
void SAXToRunHandler::StartDocument() {
  Run* wrapper = factory_.CreateContainer(RUN_ELEMENT, TAG_CONTENT_ANY, nullptr, nullptr);
  SetInternal(wrapper, ATTR_OMIT_START_TAG, u"1");
  SetInternal(wrapper, ATTR_OMIT_END_TAG, u"1");
  AddRun(wrapper, true);
}

// Rebuilds the declaration's text from the parts that are not empty: version 1.0 and encoding
// UTF-8 with no standalone give xml version="1.0" encoding="UTF-8".
void SAXToRunHandler::XmlDeclaration(const char16_t* version, const char16_t* encoding, const char16_t* standalone,
                                     const char16_t* actualEncoding) {
  if (inEntityReference_) return;
  version_ = OrEmpty(version);
  encoding_ = OrEmpty(encoding);
  standalone_ = OrEmpty(standalone);
  actualEncoding_ = OrEmpty(actualEncoding);
  CString text(u"xml");
  const std::pair<const char16_t*, const CString*> parts[] = {
      {u"version", &version_}, {u"encoding", &encoding_}, {u"standalone", &standalone_}};
  for (const auto& [name, value] : parts) {
    if (value->IsEmpty()) continue;
    text += u" ";
    text += name;
    text += u"=\"";
    text += *value;
    text += u"\"";
  }
  Run* run = factory_.CreateDirective();
  run->tag = kDirectiveProcessingInstruction;
  run->AsDirective()->markup = text;
  AddRun(run, false);
}

// Only the target is kept; docPI drops the instruction's data before calling this.
void SAXToRunHandler::ProcessingInstruction(const char16_t* target) {
  Run* run = factory_.CreateDirective();
  run->tag = kDirectiveProcessingInstruction;
  run->AsDirective()->markup = OrEmpty(target);
  AddRun(run, false);
}

void SAXToRunHandler::Comment(const char16_t* comment) {
  if (inEntityReference_) return;
  Run* run = factory_.CreateDirective();
  run->tag = kDirectiveDeclaration;
  // The markup holds the dashes but not the angle brackets, so a comment "a" is stored as --a--.
  CString text(u"--");
  text += OrEmpty(comment);
  text += u"--";
  run->AsDirective()->markup = text;
  AddRun(run, false);
}

// An empty element gets a run that does not open, so what follows becomes its sibling. The
// attributes are only searched for a schema location and namespaces here; they are not put on the
// run.
void SAXToRunHandler::StartElement(const char16_t* rawName, const std::vector<Attribute>& attributes, bool isEmpty) {
  const int tagId = TagNameToId(rawName, true);
  Run* run = isEmpty ? factory_.CreateEmptyTag(tagId, nullptr, nullptr, false)
                     : factory_.CreateElement(tagId, nullptr, nullptr);
  SetInternal(run, ATTR_ORIG_START_TAG_NAME, rawName);
  for (const auto& [name, value] : attributes) {
    // A schema location counts only on the first element, and only if no DOCTYPE named a grammar,
    // because referenceSeen_ is set after that element at the latest. Taking one also clears
    // ignoreNonFatal_, so that error() records from then on.
    if (!referenceSeen_ && (name == u"xsi:schemaLocation" || name == u"xsi:noNamespaceSchemaLocation")) {
      schemaLocation_ = CString(value);
      referenceSeen_ = true;
      ignoreNonFatal_ = false;
    } else if (StartsWith(name, u"xmlns")) {
      namespaceURIs_.emplace_back(value);
    }
  }
  AddRun(run, !isEmpty);
  referenceSeen_ = true;
}

// Marks from and its ancestors, stopping before last, which stays unmarked.
void SAXToRunHandler::MarkInvalidUpTo(Run* from, Run* last) {
  for (Run* run = from; run && run != last; run = run->parent) SetInternal(run, ATTR_XML_INVALID, u"1");
}

// Closes the current container if the name matches it without regard to case. Otherwise it looks
// outwards for an open element of that tag, and if there is none it falls back to the root.
void SAXToRunHandler::EndElement(const char16_t* name) {
  pendingText_ = nullptr;
  if (!current_) return;
  const CString endName(name);
  const char16_t* openName = TagIdToName(current_->tag);
  if (openName && endName.CompareNoCase(openName) == 0) {
    SetInternal(current_, ATTR_ORIG_END_TAG_NAME, name);
    // Closing the root leaves nothing open, and AddRun then frees and refuses any later run.
    current_ = current_ == root_ ? nullptr : current_->parent;
    return;
  }
  const int tagId = TagNameToId(name, true);
  Run* ancestor = current_->parent;
  while (ancestor && ancestor->tag != tagId && ancestor != root_) ancestor = ancestor->parent;
  if (ancestor && ancestor->tag == tagId) {
    SetInternal(ancestor, ATTR_ORIG_END_TAG_NAME, name);
    if (ancestor->parent) {
      // Passing the ancestor's parent as the limit includes the ancestor itself. For a, b, c open
      // and an end tag for a, all three are marked invalid and what follows goes beside a.
      MarkInvalidUpTo(current_, ancestor->parent);
      current_ = ancestor->parent;
    }
    return;
  }
  // No open element has this name: the stray end name is noted on the current container,
  // everything open below the root is marked invalid, and building goes on directly under the
  // root.
  SetInternal(current_, ATTR_ORIG_END_TAG_NAME, name);
  MarkInvalidUpTo(current_, root_);
  current_ = root_;
}

void SAXToRunHandler::Characters(const char16_t* chars, size_t length, bool cdata) {
  if (inEntityReference_) return;
  const int count = static_cast<int>(length);
  // The parser may deliver one stretch of text in several calls; "ab" followed by "cd" ends up as
  // a single run "abcd". A CDATA section is never joined to it.
  if (pendingText_ && !cdata) {
    pendingText_->InsertText(pendingText_->AsText()->length, chars, count);
    return;
  }
  if (count == 0) return;
  Run* text = factory_.CreateText(charSet_);
  text->InsertText(0, chars, count);
  if (!cdata) {
    // Remembered only if it was placed, since AddRun frees a run it refuses.
    if (AddRun(text, false)) pendingText_ = text;
    return;
  }
  // A CDATA section becomes an element around its text, both marked, so that it can be told from
  // ordinary text. The text is also flagged to be written without entity encoding.
  Run* wrapper = factory_.CreateElement(TagNameToId(u"XMLCDATA", false), nullptr, nullptr);
  SetInternal(wrapper, ATTR_XML_CDATA_TAG, u"1");
  SetInternal(text, ATTR_XML_CDATA_TAG, u"1");
  SetInternal(text, ATTR_EMIT_WITHOUT_ENTITY_ENCODING, u"1");
  wrapper->AppendChild(text);
  AddRun(wrapper, false);
  pendingText_ = nullptr;
}

// The run keeps both the reference as written, such as &name;, and its replacement text. Since the
// replacement is already in the run, inEntityReference_ makes Characters and Comment ignore what
// the parser reports while expanding it.
void SAXToRunHandler::StartEntityReference(const char16_t* name, const char16_t* replacement) {
  Run* run = factory_.CreateText(charSet_);
  run->tag = TEXT_ENTITY;
  CString entityName(u"&");
  entityName += OrEmpty(name);
  entityName += u";";
  SetInternal(run, ATTR_TEXT_ENTITY_NAME, entityName);
  const CString value(OrEmpty(replacement));
  if (!value.IsEmpty()) run->InsertText(0, value, value.GetLength());
  AddRun(run, false);
  // AddRun does not end pending text for a text run such as this one, so it is done here;
  // otherwise later characters would join the text before the reference.
  pendingText_ = nullptr;
  inEntityReference_ = true;
}

// The tree is placed only if every element was closed, which brings current_ back to the wrapper;
// with one still open the whole tree is freed. Clearing the pointers afterwards keeps the
// destructor from freeing a tree the host now holds.
void SAXToRunHandler::EndDocument() {
  if (root_ && current_ == root_) {
    host_->AppendChild(root_);
    EndElement(TagIdToName(root_->tag));
  } else if (root_) {
    factory_.Free(root_);
  }
  root_ = current_ = pendingText_ = nullptr;
}

void SAXToRunHandler::DoctypeDeclaration(const char16_t* publicId, const char16_t* systemId) {
  // A public id that is not empty goes before the system id. Having either sets referenceSeen_, so
  // StartElement takes no schema location.
  const CString reference(publicId && *publicId ? publicId : OrEmpty(systemId));
  if (!reference.IsEmpty()) {
    dtdReference_ = reference;
    referenceSeen_ = true;
  }
  Run* run = factory_.CreateText(charSet_);
  run->tag = kTextDoctype;
  AddRun(run, false);
}

// Throws away what was built. The members are cleared before anything is freed, so the destructor
// finds nothing left to free. With no tree in hand, as after EndDocument, it frees all the host's
// children instead.
void SAXToRunHandler::AbandonParse() {
  Run* current = current_;
  Run* root = root_;
  root_ = current_ = pendingText_ = nullptr;
  // The current container lies inside the root's tree, so freeing the root
  // frees it too; only a detached current container is freed on its own.
  if (root) {
    if (current && current != root && !current->parent) factory_.Free(current);
    factory_.Free(root);
  } else if (host_) {
    factory_.FreeChildren(host_);
  }
}

// Warnings count as well, because AddError files them in the same map as the errors.
bool SAXToRunHandler::HasErrors() const {
  for (const auto& [file, records] : errors_) {
    if (!records.empty()) return true;
  }
  return false;
}

// The DOCTYPE's reference goes before a schema location; false means that neither was found and
// out is empty.
bool SAXToRunHandler::GetGrammarReference(CString& out) const {
  out = !dtdReference_.IsEmpty() ? dtdReference_ : schemaLocation_;
  return !out.IsEmpty();
}

// ---- parser callbacks --------------------------------------------------------

void SAXToRunHandler::docCharacters(const XMLCh* chars, XMLSize_t length, bool cdataSection) {
  Characters(chars, length, cdataSection);
}

// White space that the grammar makes ignorable is kept as text like any other.
void SAXToRunHandler::ignorableWhitespace(const XMLCh* chars, XMLSize_t length, bool cdataSection) {
  Characters(chars, length, cdataSection);
}

void SAXToRunHandler::docComment(const XMLCh* comment) { Comment(comment); }

void SAXToRunHandler::docPI(const XMLCh* target, const XMLCh*) { ProcessingInstruction(target); }

void SAXToRunHandler::startElement(const xercesc::XMLElementDecl& elemDecl, unsigned int, const XMLCh*,
                                   const xercesc::RefVectorOf<xercesc::XMLAttr>& attrList, XMLSize_t attrCount,
                                   bool isEmpty, bool) {
  std::vector<Attribute> attributes;
  attributes.reserve(attrCount);
  for (XMLSize_t i = 0; i < attrCount; ++i) {
    const xercesc::XMLAttr* attr = attrList.elementAt(i);
    attributes.emplace_back(OrEmpty(attr->getQName()), OrEmpty(attr->getValue()));
  }
  StartElement(OrEmpty(elemDecl.getFullName()), attributes, isEmpty);
}

void SAXToRunHandler::endElement(const xercesc::XMLElementDecl& elemDecl, unsigned int, bool, const XMLCh*) {
  EndElement(OrEmpty(elemDecl.getFullName()));
}

void SAXToRunHandler::startEntityReference(const xercesc::XMLEntityDecl& entDecl) {
  StartEntityReference(entDecl.getName(), entDecl.getValue());
}

void SAXToRunHandler::XMLDecl(const XMLCh* version, const XMLCh* encoding, const XMLCh* standalone,
                              const XMLCh* actualEncoding) {
  XmlDeclaration(version, encoding, standalone, actualEncoding);
}

// Records are grouped by the system id of the entity they arose in; one without an id goes under
// the empty key.
void SAXToRunHandler::AddError(ErrorInterface* record, const xercesc::SAXParseException& e) {
  errors_[OrEmpty(e.getSystemId())].emplace_back(record);
}

void SAXToRunHandler::warning(const xercesc::SAXParseException& e) {
  if (!collectErrors_) return;
  AddError(new vWarning(OrEmpty(e.getMessage()), static_cast<int>(e.getLineNumber()), -1, -1, kErrorCategory), e);
}

// Unlike warnings and fatal errors, these are also dropped while ignoreNonFatal_ is set.
void SAXToRunHandler::error(const xercesc::SAXParseException& e) {
  if (!collectErrors_ || ignoreNonFatal_) return;
  AddError(new vError(OrEmpty(e.getMessage()), static_cast<int>(e.getLineNumber()), -1, -1, kErrorCategory), e);
}

void SAXToRunHandler::fatalError(const xercesc::SAXParseException& e) {
  // Set before the test of collectErrors_, so a fatal error is noticed even when no records are
  // wanted.
  fatalErrorSeen_ = true;
  if (!collectErrors_) return;
  AddError(new vError(OrEmpty(e.getMessage()), static_cast<int>(e.getLineNumber()), -1, -1, kErrorCategory), e);
}

void SAXToRunHandler::resetErrors() {
  fatalErrorSeen_ = false;
  errors_.clear();
}
