#include "workflow/messaging/message_reader.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLAttr.hpp>
#include <xercesc/framework/XMLElementDecl.hpp>
#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/sax/DTDHandler.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/validators/DTD/DTDElementDecl.hpp>

#include <array>
#include <mutex>

#include "foundation/strings/xml_entities.h"
#include "shell/app/look/look_utilities.h"
#include "workflow/messaging/message_types.h"

namespace {

// A message file is a few lines; nothing honest comes near this.
constexpr unsigned int kEntityExpansionLimit = 100;

// Beyond any header number; a longer run of digits stops growing here
// rather than overflow.
constexpr long long kLargestNumber = 100000000000LL;

// The leading decimal digits after an optional sign; 0 without digits.
long long LeadingNumber(const CString& text) {
  const std::u16string_view view = text.View();
  size_t at = 0;
  bool negative = false;
  if (at < view.size() && (view[at] == u'-' || view[at] == u'+')) negative = view[at++] == u'-';
  long long value = 0;
  for (; at < view.size() && view[at] >= u'0' && view[at] <= u'9'; ++at) {
    if (value > kLargestNumber) break;
    value = value * 10 + (view[at] - u'0');
  }
  return negative ? -value : value;
}

void InitialiseXmlPlatform() {
  static std::once_flag once;
  std::call_once(once, [] { xercesc::XMLPlatformUtils::Initialize(); });
}

// Whatever the file names outside itself reads as empty.
class NothingOutsideResolver final : public xercesc::XMLEntityResolver {
 public:
  xercesc::InputSource* resolveEntity(xercesc::XMLResourceIdentifier* resource) override {
    static const XMLByte kEmpty[1] = {0};
    const XMLCh* systemId = resource->getSystemId();
    return new xercesc::MemBufInputSource(kEmpty, 0, systemId ? systemId : u"", false);
  }
};

class MessageParser final : public xercesc::SAXParser {
 public:
  MessageParser() {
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
  }

  // A DOCTYPE could declare entities; no message file has one. The parser
  // hears of it only while a DTD handler is set.
  void doctypeDecl(const xercesc::DTDElementDecl&, const XMLCh*, const XMLCh*, bool, bool) override {
    throw QVMessageParserException(QVMessageParserException::kBadXml);
  }

 private:
  xercesc::SecurityManager security_;
  NothingOutsideResolver resolver_;
};

constexpr std::array<const char16_t*, 10> kHeaderAttributes = {u"version",   u"mailbox",    u"id",       u"sender",
                                                               u"recipient", u"date_sent",  u"msg_type", u"msg_version",
                                                               u"generator", u"write_count"};
enum HeaderAttribute {
  kVersion,
  kMailbox,
  kId,
  kSender,
  kRecipient,
  kDateSent,
  kType,
  kTypeVersion,
  kGenerator,
  kWriteCount
};

// Hears of DOCTYPE declarations for the parser, which refuses them.
class NoDocumentTypes final : public xercesc::DTDHandler {
 public:
  void notationDecl(const XMLCh*, const XMLCh*, const XMLCh*) override {}
  void unparsedEntityDecl(const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*) override {}
  void resetDocType() override {}
};

class QVMessageFactory final : public xercesc::XMLDocumentHandler, public xercesc::ErrorHandler {
 public:
  std::unique_ptr<QVMessage> TakeMessage() { return std::move(message_); }
  bool SawFatalError() const { return fatal_; }

  void startElement(const xercesc::XMLElementDecl& element, unsigned int uriId, const XMLCh* prefix,
                    const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes, XMLSize_t count, bool isEmpty,
                    bool isRoot) override {
    if (!isRoot) {
      if (!inside_ || !message_) throw QVMessageParserException(QVMessageParserException::kBadHeader);
      message_->startElement(element, uriId, prefix, attributes, count, isEmpty, false);
      return;
    }
    if (inside_) throw QVMessageParserException(QVMessageParserException::kBadHeader);
    if (DecodeXMLEntities(CString(element.getFullName())).CompareNoCase(u"qv_message_header") != 0)
      throw QVMessageParserException(QVMessageParserException::kBadHeader);
    std::array<CString, kHeaderAttributes.size()> values;
    for (XMLSize_t i = 0; i < count; ++i) {
      const xercesc::XMLAttr* attribute = attributes.elementAt(i);
      const CString name = DecodeXMLEntities(CString(attribute->getQName()));
      for (size_t which = 0; which < kHeaderAttributes.size(); ++which) {
        if (name.CompareNoCase(kHeaderAttributes[which]) != 0) continue;
        values[which] = CString(attribute->getValue());
        break;
      }
    }
    values[kVersion] = DecodeXMLEntities(values[kVersion]);
    values[kWriteCount] = DecodeXMLEntities(values[kWriteCount]);
    for (int required : {kVersion, kId, kMailbox, kSender, kDateSent, kType, kTypeVersion})
      if (values[required].IsEmpty()) throw QVMessageParserException(QVMessageParserException::kBadHeader);
    if (LeadingNumber(values[kVersion]) != 1)
      throw QVMessageParserException(QVMessageParserException::kBadHeaderVersion);
    MessageCreator creator = nullptr;
    switch (FindMessageType(values[kType], static_cast<int>(LeadingNumber(values[kTypeVersion])), creator)) {
      case MessageTypeMatch::kUnknownType: throw QVMessageParserException(QVMessageParserException::kUnknownType);
      case MessageTypeMatch::kUnknownVersion: throw QVMessageParserException(QVMessageParserException::kUnknownVersion);
      case MessageTypeMatch::kFound: break;
    }
    message_ = creator();
    message_->version = static_cast<uint32_t>(LeadingNumber(values[kVersion]));
    message_->sender = values[kSender];
    message_->recipient = values[kRecipient];
    message_->id = values[kId];
    message_->mailbox = values[kMailbox];
    message_->dateSent = ParseInternetDate(values[kDateSent]);
    message_->generator = values[kGenerator];
    message_->writeCount = static_cast<int32_t>(LeadingNumber(values[kWriteCount]));
    inside_ = true;
  }

  void endElement(const xercesc::XMLElementDecl& element, unsigned int uriId, bool isRoot,
                  const XMLCh* prefix) override {
    if (!isRoot && Receiving()) message_->endElement(element, uriId, false, prefix);
  }
  void docCharacters(const XMLCh* chars, XMLSize_t length, bool cdata) override {
    if (Receiving()) message_->docCharacters(chars, length, cdata);
  }
  void docComment(const XMLCh* comment) override {
    if (Receiving()) message_->docComment(comment);
  }
  void docPI(const XMLCh* target, const XMLCh* data) override {
    if (Receiving()) message_->docPI(target, data);
  }
  void endDocument() override {
    if (Receiving()) message_->endDocument();
  }
  void endEntityReference(const xercesc::XMLEntityDecl& entity) override {
    if (Receiving()) message_->endEntityReference(entity);
  }
  void ignorableWhitespace(const XMLCh* chars, XMLSize_t length, bool cdata) override {
    if (Receiving()) message_->ignorableWhitespace(chars, length, cdata);
  }
  void startEntityReference(const xercesc::XMLEntityDecl& entity) override {
    if (Receiving()) message_->startEntityReference(entity);
  }
  void resetDocument() override {}
  void startDocument() override {}
  void XMLDecl(const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*) override {}

  void warning(const xercesc::SAXParseException&) override {}
  void error(const xercesc::SAXParseException&) override {}
  // A file that is not well-formed is not half read: the parse stops here
  // and the file counts as unreadable.
  void fatalError(const xercesc::SAXParseException&) override { fatal_ = true; }
  void resetErrors() override {}

 private:
  bool Receiving() const { return inside_ && message_; }

  std::unique_ptr<QVMessage> message_;
  bool inside_ = false;
  bool fatal_ = false;
};

int ParseInto(QVMessageFactory& factory, std::string_view bytes) {
  try {
    MessageParser parser;
    NoDocumentTypes documentTypes;
    parser.setDTDHandler(&documentTypes);
    parser.installAdvDocHandler(&factory);
    parser.setErrorHandler(&factory);
    xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), "????");
    parser.parse(source);
    return factory.SawFatalError() ? QVMessageParserException::kBadXml : 0;
  } catch (const QVMessageParserException& refused) {
    return refused.code();
  } catch (const xercesc::XMLException&) {
    return QVMessageParserException::kBadXml;
  } catch (const xercesc::SAXParseException&) {
    return QVMessageParserException::kBadXml;
  }
}

}  // namespace

std::unique_ptr<QVMessage> ParseMessage(std::string_view bytes) {
  if (bytes.empty()) return nullptr;
  try {
    InitialiseXmlPlatform();
    QVMessageFactory factory;
    if (ParseInto(factory, bytes) != 0) return nullptr;
    return factory.TakeMessage();
  } catch (...) {
    // Whatever else a file provokes, it stays unread.
    return nullptr;
  }
}

void SplitMessagePath(const CString& path, CString& folder, CString& id) {
  const int slash = path.ReverseFind(u'/');
  folder = path.Left(slash + 1);
  id = path.Mid(slash + 1);
}

CString DecodeXMLEntities(const CString& text) {
  CString out;
  UnescapeXMLEntities(text, out);
  return out;
}
