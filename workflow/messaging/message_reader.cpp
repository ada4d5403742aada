/*
 * Parses a message file with Xerces and builds the message object that its header asks for.
 * ParseMessage hands the bytes to a parser whose events go to a factory: the root element is
 * checked and selects the kind, and what follows inside it is passed to the new message, which
 * reads its own body. A refusal leaves the handlers as an exception and is turned into a code and
 * a null result. The remaining functions split message paths, judge file names and decode
 * entities.
 */
#include "workflow/messaging/message_reader.h"

#include <xercesc/framework/XMLAttr.hpp>
#include <xercesc/framework/XMLElementDecl.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/XMLException.hpp>

#include <array>

#include "foundation/strings/xml_entities.h"
#include "shell/app/look/look_utilities.h"
#include "workflow/messaging/body_values.h"
#include "workflow/messaging/message_types.h"
#include "workflow/messaging/safe_sax_parser.h"

namespace {

// The order must match HeaderAttribute below, whose values index both this table and the values
// collected from the root element.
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

// Serves one parse: resetDocument does not clear the state, so a second document would be refused
// at its root. It owns the message until TakeMessage hands it over.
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
    // The root's name is compared in any letter case, as are the attribute names below.
    if (DecodeXMLEntities(CString(element.getFullName())).CompareNoCase(u"qv_message_header") != 0)
      throw QVMessageParserException(QVMessageParserException::kBadHeader);
    std::array<CString, kHeaderAttributes.size()> values;
    // Unknown attributes are skipped. XML takes "id" and "ID" as two attributes, but both land in
    // the same slot here, and the later one stands.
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
    // Recipient, generator and write count may be missing; an empty value counts the same as a
    // missing one.
    for (int required : {kVersion, kId, kMailbox, kSender, kDateSent, kType, kTypeVersion})
      if (values[required].IsEmpty()) throw QVMessageParserException(QVMessageParserException::kBadHeader);
    if (LeadingDecimal(values[kVersion]) != 1)
      throw QVMessageParserException(QVMessageParserException::kBadHeaderVersion);
    MessageCreator creator = nullptr;
    // Type and type version together choose the creator. A known type in an unknown version gets a
    // code of its own, so a caller can tell the two apart.
    switch (FindMessageType(values[kType], static_cast<int>(LeadingDecimal(values[kTypeVersion])), creator)) {
      case MessageTypeMatch::kUnknownType: throw QVMessageParserException(QVMessageParserException::kUnknownType);
      case MessageTypeMatch::kUnknownVersion: throw QVMessageParserException(QVMessageParserException::kUnknownVersion);
      case MessageTypeMatch::kFound: break;
    }
    // Created only after every header check has passed, so a refused header leaves no message
    // behind.
    message_ = creator();
    message_->version = static_cast<uint32_t>(LeadingDecimal(values[kVersion]));
    message_->sender = values[kSender];
    message_->recipient = values[kRecipient];
    message_->id = values[kId];
    message_->mailbox = values[kMailbox];
    message_->dateSent = ParseInternetDate(values[kDateSent]);
    message_->generator = values[kGenerator];
    message_->writeCount = static_cast<int32_t>(LeadingDecimal(values[kWriteCount]));
    inside_ = true;
  }

  void endElement(const xercesc::XMLElementDecl& element, unsigned int uriId, bool isRoot,
                  const XMLCh* prefix) override {
    // The root's end is held back, just as its start was not passed on: the message sees only the
    // elements of its body.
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

  // Warnings and plain errors do not refuse a file; only a fatal error does.
  void warning(const xercesc::SAXParseException&) override {}
  void error(const xercesc::SAXParseException&) override {}
  // A file that is not well-formed is not half read: the parse stops here
  // and the file counts as unreadable.
  void fatalError(const xercesc::SAXParseException&) override { fatal_ = true; }
  void resetErrors() override {}

 private:
  // False until the root has been accepted, so comments or processing instructions ahead of it
  // reach no message.
  bool Receiving() const { return inside_ && message_; }

  std::unique_ptr<QVMessage> message_;
  bool inside_ = false;
  bool fatal_ = false;
};

// The factory must outlive the parser, which keeps plain pointers to it; the parser is local here
// and the factory is the caller's.
int ParseInto(QVMessageFactory& factory, std::string_view bytes) {
  try {
    SafeSaxParser parser;
    parser.installAdvDocHandler(&factory);
    parser.setErrorHandler(&factory);
    parser.ParseBytes(bytes);
    // fatalError does not throw, so a file that is not well-formed can end the parse normally. The
    // flag is what reports it.
    return factory.SawFatalError() ? QVMessageParserException::kBadXml : 0;
  } catch (const QVMessageParserException& refused) {
    // A refusal thrown inside a handler comes out through the parser's call, and its own code is
    // kept.
    return refused.code();
  } catch (const xercesc::XMLException&) {
    return QVMessageParserException::kBadXml;
  } catch (const xercesc::SAXParseException&) {
    return QVMessageParserException::kBadXml;
  }
}

}  // namespace

// A null result with refusal 0 means the bytes were empty; every other null comes with a code. On
// refusal a partly filled message is destroyed with the factory.
std::unique_ptr<QVMessage> ParseMessage(std::string_view bytes, int* refusal) {
  if (refusal) *refusal = 0;
  if (bytes.empty()) return nullptr;
  try {
    // Xerces must be initialised before a parser is made.
    InitialiseXmlPlatform();
    QVMessageFactory factory;
    const int code = ParseInto(factory, bytes);
    if (refusal) *refusal = code;
    if (code != 0) return nullptr;
    return factory.TakeMessage();
  } catch (...) {
    // Whatever else a file provokes, it stays unread.
    if (refusal) *refusal = QVMessageParserException::kBadXml;
    return nullptr;
  }
}

void SplitMessagePath(const CString& path, CString& folder, CString& id) {
  // For "a/b/c.qsi" the slash is at 3, giving "a/b/" and "c.qsi". Without a slash the result is
  // -1, so Left(0) is empty and Mid(0) takes the whole path.
  const int slash = path.ReverseFind(u'/');
  folder = path.Left(slash + 1);
  id = path.Mid(slash + 1);
}

// "note.ab1.qsi" passes. "x/a.qsi" fails for its slash, ".qsi" for its leading dot and "a..qsi"
// for its double dot.
bool IsMessageFileName(const CString& name) {
  return name.Right(4).CompareNoCase(u".qsi") == 0 && name.FindOneOf(u"/\\") < 0 && name.Left(1) != u"." &&
         name.Find(u"..") < 0;
}

CString DecodeXMLEntities(const CString& text) {
  CString out;
  UnescapeXMLEntities(text, out);
  return out;
}
