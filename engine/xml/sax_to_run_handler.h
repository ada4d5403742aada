// Builds a run tree from the XML parser's events under a host run, so that
// the code that walks pages also walks XML, and collects what the parser
// says about the document: its declaration, its DTD or schema reference, its
// namespaces and, per source file, its warnings and errors.
#pragma once

#include <xercesc/framework/XMLDocumentHandler.hpp>
#include <xercesc/sax/DTDHandler.hpp>
#include <xercesc/sax/ErrorHandler.hpp>

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/strings/parser_messages.h"
#include "platform/base/strings/cstring.h"

struct Run;
class ICorvelRunFactory;
XERCES_CPP_NAMESPACE_BEGIN
class SAXParser;
XERCES_CPP_NAMESPACE_END

class SAXToRunHandler : public xercesc::XMLDocumentHandler, public xercesc::ErrorHandler, public xercesc::DTDHandler {
 public:
  using ErrorMap = std::map<std::u16string, ParserMessageList>;
  using Attribute = std::pair<std::u16string_view, std::u16string_view>;

  SAXToRunHandler(ICorvelRunFactory& factory, Run* host, int codePage, bool collectErrors, xercesc::SAXParser* parser);
  ~SAXToRunHandler() override;
  SAXToRunHandler(const SAXToRunHandler&) = delete;
  SAXToRunHandler& operator=(const SAXToRunHandler&) = delete;

  // The events in the program's own terms; the parser callbacks below
  // translate into these.
  void StartDocument();
  void XmlDeclaration(const char16_t* version, const char16_t* encoding, const char16_t* standalone,
                      const char16_t* actualEncoding);
  void ProcessingInstruction(const char16_t* target);
  void Comment(const char16_t* comment);
  void StartElement(const char16_t* rawName, const std::vector<Attribute>& attributes, bool isEmpty);
  void EndElement(const char16_t* name);
  void Characters(const char16_t* chars, size_t length, bool cdata);
  void StartEntityReference(const char16_t* name, const char16_t* replacement);
  void EndEntityReference() { inEntityReference_ = false; }
  void EndDocument();
  void DoctypeDeclaration(const char16_t* publicId, const char16_t* systemId);

  // xercesc::XMLDocumentHandler
  void docCharacters(const XMLCh* chars, XMLSize_t length, bool cdataSection) override;
  void docComment(const XMLCh* comment) override;
  void docPI(const XMLCh* target, const XMLCh* data) override;
  void endDocument() override { EndDocument(); }
  void endElement(const xercesc::XMLElementDecl& elemDecl, unsigned int uriId, bool isRoot,
                  const XMLCh* prefixName) override;
  void endEntityReference(const xercesc::XMLEntityDecl&) override { EndEntityReference(); }
  void ignorableWhitespace(const XMLCh* chars, XMLSize_t length, bool cdataSection) override;
  void resetDocument() override { errors_.clear(); }
  void startDocument() override { StartDocument(); }
  void startElement(const xercesc::XMLElementDecl& elemDecl, unsigned int uriId, const XMLCh* prefixName,
                    const xercesc::RefVectorOf<xercesc::XMLAttr>& attrList, XMLSize_t attrCount, bool isEmpty,
                    bool isRoot) override;
  void startEntityReference(const xercesc::XMLEntityDecl& entDecl) override;
  void XMLDecl(const XMLCh* version, const XMLCh* encoding, const XMLCh* standalone,
               const XMLCh* actualEncoding) override;

  // xercesc::ErrorHandler
  void warning(const xercesc::SAXParseException& e) override;
  void error(const xercesc::SAXParseException& e) override;
  void fatalError(const xercesc::SAXParseException& e) override;
  void resetErrors() override;

  // xercesc::DTDHandler: installing it is what makes the parser report the
  // DOCTYPE declaration; its own callbacks carry nothing the tree needs.
  void notationDecl(const XMLCh*, const XMLCh*, const XMLCh*) override {}
  void unparsedEntityDecl(const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*) override {}
  void resetDocType() override {}

  // Null unless collecting.
  const ErrorMap* GetErrors() const { return collectErrors_ ? &errors_ : nullptr; }
  bool HasErrors() const;
  // The DTD reference, else the schema location; false when neither exists.
  bool GetGrammarReference(CString& out) const;
  const std::vector<CString>& GetNamespaceURIs() const { return namespaceURIs_; }
  const CString& GetEncoding() const { return encoding_; }
  bool FatalErrorSeen() const { return fatalErrorSeen_; }

  // Frees every run this parse built and left in its own tree.
  void AbandonParse();

  void SetStopAtFirstFatalError(bool stop) { stopAtFirstFatal_ = stop; }
  void SetIgnoreNonFatalErrors(bool ignore) { ignoreNonFatal_ = ignore; }
  // Kept for the manager.
  CString managerText;
  bool managerFlag = false;

 private:
  // False when the run had no place and was freed.
  bool AddRun(Run* run, bool opens);
  void AddError(ErrorInterface* record, const xercesc::SAXParseException& e);
  void MarkInvalidUpTo(Run* from, Run* last);

  ICorvelRunFactory& factory_;
  Run* host_;
  Run* root_ = nullptr;
  Run* current_ = nullptr;
  Run* pendingText_ = nullptr;
  int charSet_;
  xercesc::SAXParser* parser_;

  CString version_, encoding_, standalone_, actualEncoding_;
  CString dtdReference_;
  CString schemaLocation_;
  std::vector<CString> namespaceURIs_;
  ErrorMap errors_;

  bool fatalErrorSeen_ = false;
  bool stopAtFirstFatal_ = false;
  bool collectErrors_;
  bool ignoreNonFatal_ = false;
  bool inEntityReference_ = false;
  bool referenceSeen_ = false;
};
