/*
 * Sets up a Xerces SAX parser that works on a block of memory. The constructor turns off
 * validation and the loading of schemas and external DTDs; doctypeDecl stops a document that has a
 * DOCTYPE.
 */
#include "workflow/messaging/safe_sax_parser.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>

#include <mutex>

#include "workflow/messaging/message_reader.h"

namespace {

// These files are a few lines; nothing honest comes near this.
constexpr unsigned int kEntityExpansionLimit = 100;

}  // namespace

void InitialiseXmlPlatform() {
  static std::once_flag once;
  std::call_once(once, [] { xercesc::XMLPlatformUtils::Initialize(); });
}

xercesc::InputSource* SafeSaxParser::NothingOutsideResolver::resolveEntity(xercesc::XMLResourceIdentifier* resource) {
  static const XMLByte kEmpty[1] = {0};
  const XMLCh* systemId = resource->getSystemId();
  // The parser takes ownership of the source but not of kEmpty, as the last argument is false;
  // kEmpty is static and outlives it.
  return new xercesc::MemBufInputSource(kEmpty, 0, systemId ? systemId : u"", false);
}

SafeSaxParser::SafeSaxParser() {
  security_.setEntityExpansionLimit(kEntityExpansionLimit);
  setSecurityManager(&security_);
  setXMLEntityResolver(&resolver_);
  setDisableDefaultEntityResolution(true);
  setLoadExternalDTD(false);
  setLoadSchema(false);
  setDoSchema(false);
  setValidationScheme(Val_Never);
  setDoNamespaces(true);
  setExitOnFirstFatalError(true);
  // SAXParser listens for DOCTYPE events only once a DTD handler is set; without this line
  // doctypeDecl would not be called.
  setDTDHandler(&documentTypes_);
}

void SafeSaxParser::doctypeDecl(const xercesc::DTDElementDecl&, const XMLCh*, const XMLCh*, bool, bool) {
  throw QVMessageParserException(QVMessageParserException::kBadXml);
}

void SafeSaxParser::ParseBytes(std::string_view bytes) {
  // The source does not copy the bytes, so they must stay valid until parse returns.
  xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), "????");
  parse(source);
}
