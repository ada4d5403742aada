// The XML parser for files that come from other people: it reads nothing
// but the bytes given (no DOCTYPE, no outside entity, DTD or schema) and
// bounds entity expansion.
#pragma once

#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/sax/DTDHandler.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>

#include <string_view>

// Once per process, before any parser is made.
void InitialiseXmlPlatform();

class SafeSaxParser final : public xercesc::SAXParser {
 public:
  SafeSaxParser();

  // A DOCTYPE could declare entities; none of these files has one. Raises
  // the message reader's refusal (bad XML).
  void doctypeDecl(const xercesc::DTDElementDecl&, const XMLCh*, const XMLCh*, bool, bool) override;
  // Parses the bytes as one document.
  void ParseBytes(std::string_view bytes);

 private:
  // Whatever the file names outside itself reads as empty.
  class NothingOutsideResolver final : public xercesc::XMLEntityResolver {
   public:
    xercesc::InputSource* resolveEntity(xercesc::XMLResourceIdentifier* resource) override;
  };
  // Lets the parser hear of DOCTYPE declarations.
  class NoDocumentTypes final : public xercesc::DTDHandler {
   public:
    void notationDecl(const XMLCh*, const XMLCh*, const XMLCh*) override {}
    void unparsedEntityDecl(const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*) override {}
    void resetDocType() override {}
  };

  xercesc::SecurityManager security_;
  NothingOutsideResolver resolver_;
  NoDocumentTypes documentTypes_;
};
