/*
 * Turns the XML text of a SOAP answer into a typed result or a fault. ReadCkmReply walks from the
 * envelope past an optional header to the first element of the body, and hands it to ReplyReader
 * when it is the awaited response, or to ReadFault when it is a fault. ReplyReader first indexes
 * the elements behind the response by id, since values may be mere references to them, then reads
 * the kind of value the caller asks for. Problems deep inside a value are thrown as ReadError and
 * leave ReadCkmReply as a return code.
 */
#include <charconv>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "server/ckm/ckm_messages.h"
#include "server/notification/notification_messages.h"
#include "server/notification/soap_document.h"

namespace {

using namespace xercesc;
using namespace server;

// References lead to references this many times at most.
constexpr int kReferenceHops = 8;
// Larger announced arrays are read item by item, as they come.
constexpr long kLargestCountedArray = 100000;

// Carries a result code out of nested readers in one jump; ReadCkmReply catches it and returns the
// code.
struct ReadError {
  int code;
};

// Takes the SOAP 1.1 namespace and any dated W3C one, so the 2003/05 namespace of SOAP 1.2 passes
// without being listed.
bool IsEnvelopeNamespace(const std::string& ns) {
  return ns == kSoapEnvelopeNamespace || (ns.starts_with("http://www.w3.org/") && ns.ends_with("/soap-envelope"));
}

// The year is left open, so type and nil marks from older schema drafts count like those of 2001.
bool IsInstanceNamespace(const std::string& ns) {
  return ns.starts_with("http://www.w3.org/") && ns.ends_with("/XMLSchema-instance");
}

// An attribute by local name in any namespace the test accepts.
std::optional<std::string> AttributeIn(const DOMElement* element, const char16_t* local,
                                       bool (*accepts)(const std::string&)) {
  const DOMNamedNodeMap* attributes = element->getAttributes();
  for (XMLSize_t i = 0; attributes && i < attributes->getLength(); ++i) {
    const DOMNode* attribute = attributes->item(i);
    // Xerces gives a null local name for nodes made without namespace support, so that is tested
    // before the view is built from it.
    if (attribute->getLocalName() && std::u16string_view(attribute->getLocalName()) == local &&
        accepts(SoapText(attribute->getNamespaceURI())))
      return SoapText(attribute->getNodeValue());
  }
  return std::nullopt;
}

bool IsEncodingNamespace(const std::string& ns) { return ns == kSoapEncodingNamespace; }

// A QName's namespace and local part, resolved at the element; an
// undeclared prefix stays in the namespace as written.
std::pair<std::string, std::string> QualifiedName(const DOMElement* element, const std::string& value) {
  const std::string text = TrimmedSoapText(value);
  const size_t colon = text.find(':');
  // A name without a prefix takes the default namespace in force at the element.
  if (colon == std::string::npos) return {SoapText(element->lookupNamespaceURI(nullptr)), text};
  const std::string prefix = text.substr(0, colon);
  const XMLCh* ns = element->lookupNamespaceURI(SoapName(prefix).c_str());
  // With xsd undeclared, "xsd:boolean" becomes {"xsd:", "boolean"}. The colon keeps a leftover
  // prefix apart from a real namespace, and Boolean compares against exactly this form.
  return {ns ? SoapText(ns) : prefix + ":", text.substr(colon + 1)};
}

// Nullopt means that the sender declared no type, which Boolean lets pass.
std::optional<std::pair<std::string, std::string>> TypeOf(const DOMElement* element) {
  const auto type = AttributeIn(element, u"type", IsInstanceNamespace);
  if (!type) return std::nullopt;
  return QualifiedName(element, *type);
}

bool IsNil(const DOMElement* element) {
  const auto nil = AttributeIn(element, u"nil", IsInstanceNamespace);
  return nil && (TrimmedSoapText(*nil) == "true" || TrimmedSoapText(*nil) == "1");
}

// A bracketed index ("[7]"); nullopt when the text holds none.
std::optional<long> Bracketed(const std::string& text) {
  // Searching from the end makes the last pair of brackets count, so "t:Site[][3]" yields 3.
  const size_t open = text.rfind('[');
  const size_t close = text.rfind(']');
  if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
  long value = 0;
  const char* first = text.data() + open + 1;
  const char* last = text.data() + close;
  const auto [end, error] = std::from_chars(first, last, value);
  // The number must fill the brackets: "[]", "[ 7]" and "[2,3]" give nullopt, not a partly read
  // value.
  if (error != std::errc() || end != last) return std::nullopt;
  return value;
}

// Text, Boolean, Complex and Array open alike: they follow references with Target and only then
// test for nil, because the nil mark may sit on the referred element. The reader holds bare
// pointers into the document, so the document must outlive it.
class ReplyReader {
 public:
  // The elements after the response are what references may stand for.
  ReplyReader(const DOMElement* response, std::string entityNamespace) : entityNamespace_(std::move(entityNamespace)) {
    for (const DOMElement* e = NextSiblingElement(response); e; e = NextSiblingElement(e)) {
      const std::string id = SoapText(e->getAttribute(u"id"));
      // When two elements share an id, emplace keeps the first and ignores the later one.
      if (!id.empty()) targets_.emplace(id, e);
    }
  }

  // Each member of the result is assigned after its value has been read to the end, so a ReadError
  // leaves the result as it was. A nil or empty response also changes nothing and still counts as
  // success.
  void Read(const DOMElement* response, CkmResultKind kind, CkmResult& result) {
    if (kind == CkmResultKind::kNone || IsNil(response)) return;
    // The value is whatever child comes first; its name is not compared, and children after it are
    // ignored.
    const DOMElement* value = FirstChildElement(response);
    if (!value) return;
    switch (kind) {
      case CkmResultKind::kNone: break;
      case CkmResultKind::kText: result.text = Text(value); break;
      case CkmResultKind::kBoolean: result.flag = Boolean(value); break;
      case CkmResultKind::kLoginSession: result.session = LoginSession(value); break;
      case CkmResultKind::kUserSearch: result.search = UserSearch(value); break;
      case CkmResultKind::kUsers: result.users = Array<tns2__User>(value, "User", &ReplyReader::User); break;
      case CkmResultKind::kSiteUsers:
        result.siteUsers = Array<tns2__SiteUser>(value, "SiteUser", &ReplyReader::SiteUser);
        break;
      case CkmResultKind::kSites: result.sites = Array<tns2__Site>(value, "Site", &ReplyReader::Site); break;
    }
  }

 private:
  using Fields = std::vector<std::pair<const char*, std::function<void(const DOMElement*)>>>;

  // The element a reference stands for; the element itself when it is none.
  const DOMElement* Target(const DOMElement* element, bool* referred = nullptr) const {
    // Hops 0 to 7 follow a reference; an element that still has an href at hop 8 is an error. This
    // bound is what ends a circle of references.
    for (int hop = 0;; ++hop) {
      const std::string href = SoapText(element->getAttribute(u"href"));
      if (href.empty()) return element;
      // Array needs to know this, since it checks the announced item type for referred arrays and
      // not for those in place.
      if (referred) *referred = true;
      // Only references within the document, such as "#id0", can be resolved; an href without the
      // leading # fails like an unknown id.
      const auto found = href[0] == '#' ? targets_.find(href.substr(1)) : targets_.end();
      if (found == targets_.end() || hop == kReferenceHops) throw ReadError{kCkmMissingId};
      element = found->second;
    }
  }

  std::optional<std::string> Text(const DOMElement* element) const {
    element = Target(element);
    if (IsNil(element)) return std::nullopt;
    // The text is not trimmed here, unlike that of booleans, and it includes the text of nested
    // elements.
    return SoapText(element->getTextContent());
  }

  std::optional<bool> Boolean(const DOMElement* element) const {
    element = Target(element);
    if (IsNil(element)) return std::nullopt;
    const auto type = TypeOf(element);
    // A missing type is accepted, but a declared one must be the schema boolean. The bare "xsd:"
    // is what QualifiedName returns when the sender used the prefix without declaring it.
    if (type &&
        !(type->second == "boolean" && (type->first == "http://www.w3.org/2001/XMLSchema" || type->first == "xsd:")))
      throw ReadError{kCkmTypeMismatch};
    const std::string text = TrimmedSoapText(SoapText(element->getTextContent()));
    if (text == "true") return true;
    if (text == "false") return false;
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one number: "1" and "2" mean true and "0" false, while "yes", "1x"
    // and empty text are type mismatches.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) throw ReadError{kCkmTypeMismatch};
    return value != 0;
  }

  // Each child fills the first field of its name not yet filled; the rest
  // is skipped.
  void ReadFields(const DOMElement* element, const Fields& fields) const {
    // The marks belong to one element, so that a repeated child cannot overwrite a value already
    // read: of two url children the first one stays.
    std::vector<bool> filled(fields.size(), false);
    for (const DOMElement* child = FirstChildElement(element); child; child = NextSiblingElement(child)) {
      // Children are matched by local name alone, whatever their namespace.
      const std::string name = SoapText(child->getLocalName());
      for (size_t i = 0; i < fields.size(); ++i) {
        if (filled[i] || name != fields[i].first) continue;
        filled[i] = true;
        fields[i].second(child);
        break;
      }
    }
  }

  // Builds an empty Value, asks the callback for setters bound to it, and lets ReadFields run them
  // for the children found. Fields without a child keep their defaults. A declared type is not
  // compared, so a differing one does not stop the reading.
  template <typename Value>
  std::optional<Value> Complex(const DOMElement* element, const std::function<Fields(Value&)>& fields) const {
    element = Target(element);
    if (IsNil(element)) return std::nullopt;
    Value value;
    ReadFields(element, fields(value));
    return value;
  }

  std::optional<tns2__LoginSession> LoginSession(const DOMElement* element) const {
    // The setters hold v by reference and are valid just as long as the Value inside Complex, so
    // they must not be stored beyond that call.
    return Complex<tns2__LoginSession>(element, [this](tns2__LoginSession& v) {
      return Fields{{"sessionId", [&](auto* e) { v.sessionId = Text(e); }},
                    {"email", [&](auto* e) { v.email = Text(e); }},
                    {"name", [&](auto* e) { v.name = Text(e); }},
                    {"isAdmin", [&](auto* e) { v.isAdmin = Boolean(e); }},
                    {"needKeyDigest", [&](auto* e) { v.needKeyDigest = Boolean(e); }}};
    });
  }

  // A nil item becomes an empty user instead of being dropped, which keeps the items after it at
  // their index.
  tns2__User User(const DOMElement* element) const {
    return Complex<tns2__User>(element,
                               [this](tns2__User& v) {
                                 return Fields{{"isUser", [&](auto* e) { v.isUser = Boolean(e); }},
                                               {"name", [&](auto* e) { v.name = Text(e); }},
                                               {"email", [&](auto* e) { v.email = Text(e); }}};
                               })
        .value_or(tns2__User{});
  }

  tns2__SiteUser SiteUser(const DOMElement* element) const {
    return Complex<tns2__SiteUser>(element,
                                   [this](tns2__SiteUser& v) {
                                     return Fields{{"isUser", [&](auto* e) { v.isUser = Boolean(e); }},
                                                   {"email", [&](auto* e) { v.email = Text(e); }},
                                                   {"role", [&](auto* e) { v.role = Text(e); }},
                                                   {"name", [&](auto* e) { v.name = Text(e); }}};
                                   })
        .value_or(tns2__SiteUser{});
  }

  tns2__Site Site(const DOMElement* element) const {
    return Complex<tns2__Site>(element,
                               [this](tns2__Site& v) {
                                 return Fields{{"connectionKeyXml", [&](auto* e) { v.connectionKeyXml = Text(e); }},
                                               {"siteId", [&](auto* e) { v.siteId = Text(e); }},
                                               {"url", [&](auto* e) { v.url = Text(e); }}};
                               })
        .value_or(tns2__Site{});
  }

  std::optional<tns2__UserSearchResult> UserSearch(const DOMElement* element) const {
    return Complex<tns2__UserSearchResult>(element, [this](tns2__UserSearchResult& v) {
      return Fields{{"userList", [&](auto* e) { v.userList = Array<tns2__User>(e, "User", &ReplyReader::User); }},
                    {"incompleteSearch", [&](auto* e) { v.incompleteSearch = Boolean(e); }}};
    });
  }

  // An item type named by a referred array's arrayType must be the one
  // expected, or one that stands for any.
  void CheckItemType(const DOMElement* element, const std::string& arrayType, const char* itemType) const {
    const std::string named = arrayType.substr(0, arrayType.find('['));
    // An arrayType that gives dimensions but no name has nothing to compare and passes.
    if (TrimmedSoapText(named).empty()) return;
    const auto [ns, local] = QualifiedName(element, named);
    const bool anyType = ns.starts_with("http://www.w3.org/") && (local == "anyType" || local == "ur-type");
    if (!anyType && !(ns == entityNamespace_ && local == itemType)) throw ReadError{kCkmTypeMismatch};
  }

  // Works in two ways. With a usable count the items are created up front and filled by index or
  // announced position; otherwise children are appended in the order they come, and positions are
  // ignored.
  template <typename Item>
  std::optional<SoapArray<Item>> Array(const DOMElement* element, const char* itemType,
                                       Item (ReplyReader::*readItem)(const DOMElement*) const) const {
    bool referred = false;
    element = Target(element, &referred);
    if (IsNil(element)) return std::nullopt;
    const auto arrayType = AttributeIn(element, u"arrayType", IsEncodingNamespace);
    if (referred && arrayType) CheckItemType(element, *arrayType, itemType);
    const auto offsetText = AttributeIn(element, u"offset", IsEncodingNamespace);
    // An offset that is present but unreadable becomes -1, which fails the test below and leads to
    // reading item by item.
    const long offset = offsetText ? Bracketed(*offsetText).value_or(-1) : 0;
    const std::optional<long> size = arrayType ? Bracketed(*arrayType) : std::nullopt;
    SoapArray<Item> array;
    if (size && *size >= 0 && offset >= 0 && *size <= kLargestCountedArray && offset <= *size) {
      array.offset = static_cast<int>(offset);
      // The count includes the skipped front: "t:Site[3]" with offset "[1]" makes 3 - 1 = 2 items,
      // index 0 standing for position 1. Items that do not arrive stay empty.
      array.items.resize(static_cast<size_t>(*size - offset));
      long index = 0;
      for (const DOMElement* item = FirstChildElement(element); item; item = NextSiblingElement(item)) {
        const auto position = AttributeIn(item, u"position", IsEncodingNamespace);
        if (position) {
          const std::optional<long> at = Bracketed(*position);
          // Positions count from the start of the full array, so the offset is taken off first.
          // With offset 1 and two items, "[1]" and "[2]" are valid, while "[0]" and "[3]" are out
          // of bounds.
          if (!at || *at - offset < 0 || *at - offset >= static_cast<long>(array.items.size()))
            throw ReadError{kCkmArrayBounds};
          // Items without a position carry on from here, because the index moves on after each
          // item stored.
          index = *at - offset;
        }
        // Surplus items are passed over, but the loop goes on, since a later item may carry a
        // position that leads back inside.
        if (index >= static_cast<long>(array.items.size())) continue;
        array.items[static_cast<size_t>(index++)] = (this->*readItem)(item);
      }
    } else {
      for (const DOMElement* item = FirstChildElement(element); item; item = NextSiblingElement(item))
        array.items.push_back((this->*readItem)(item));
    }
    return array;
  }

  // The namespace in which CheckItemType expects item types such as Site or User.
  std::string entityNamespace_;
  // Maps ids, without the #, to elements owned by the parsed document.
  std::map<std::string, const DOMElement*> targets_;
};

// Compares local names alone, which lets one search serve the unqualified parts of SOAP 1.1 and
// the qualified ones of SOAP 1.2.
const DOMElement* FaultPart(const DOMElement* fault, const char* name) {
  for (const DOMElement* child = FirstChildElement(fault); child; child = NextSiblingElement(child))
    if (SoapText(child->getLocalName()) == name) return child;
  return nullptr;
}

// SOAP 1.1 names its parts faultcode, faultstring and detail; SOAP 1.2
// Code/Value, Reason/Text and Detail.
int ReadFault(const DOMElement* element, CkmFault& fault) {
  const DOMElement* code = FaultPart(element, "faultcode");
  if (!code) code = FaultPart(FaultPart(element, "Code"), "Value");
  const DOMElement* text = FaultPart(element, "faultstring");
  if (!text) text = FaultPart(FaultPart(element, "Reason"), "Text");
  const DOMElement* detail = FaultPart(element, "detail");
  if (!detail) detail = FaultPart(element, "Detail");
  fault.code = code ? TrimmedSoapText(SoapText(code->getTextContent())) : std::string();
  if (text) fault.string = SoapText(text->getTextContent());
  if (detail) fault.detail = TrimmedSoapText(SoapText(detail->getTextContent()));
  if (!code) return kCkmOtherFault;
  // Resolved at the code element itself, as the prefix may be declared right there.
  const auto [ns, local] = QualifiedName(code, fault.code);
  if (!IsEnvelopeNamespace(ns)) return kCkmOtherFault;
  // Both SOAP versions' names lead to one result. The whole local part is compared, so
  // "Server.userException" ends as kCkmOtherFault.
  if (local == "Client" || local == "Sender") return kCkmClientFault;
  if (local == "Server" || local == "Receiver") return kCkmServerFault;
  if (local == "MustUnderstand") return kCkmMustUnderstand;
  if (local == "VersionMismatch") return kCkmVersionMismatch;
  return kCkmOtherFault;
}

}  // namespace

// Checks run from the outside in, and the first one that fails decides the code. The result is
// filled on kCkmOk, the fault when the server sent one.
int ReadCkmReply(const std::string& body, const std::string& operation, CkmResultKind kind,
                 const std::string& entityNamespace, CkmResult& result, CkmFault& fault) {
  // A blank body is told apart from broken XML: nothing came back at all.
  if (TrimmedSoapText(body).empty()) return kCkmConnectionEnded;
  SoapDocument document(body);
  const DOMElement* envelope = document.root();
  if (!envelope) return kCkmSyntaxError;
  const std::string envelopeNamespace = SoapText(envelope->getNamespaceURI());
  if (SoapText(envelope->getLocalName()) != "Envelope" || !IsEnvelopeNamespace(envelopeNamespace))
    return kCkmVersionMismatch;
  const DOMElement* part = FirstChildElement(envelope);
  // The header is optional. When present it must be judged before the body, because an entry that
  // demands understanding forbids using the rest.
  if (IsSoapElement(part, envelopeNamespace, "Header")) {
    if (SoapHeaderDemandsUnderstanding(part, envelopeNamespace)) return kCkmMustUnderstand;
    part = NextSiblingElement(part);
  }
  if (!IsSoapElement(part, envelopeNamespace, "Body")) return kCkmTagMismatch;
  const DOMElement* answer = FirstChildElement(part);
  // The response must be named after the operation asked for: "login" expects "loginResponse" in
  // the service namespace.
  if (!IsSoapElement(answer, kCkmServiceNamespace, (operation + "Response").c_str())) {
    if (answer && SoapText(answer->getLocalName()) == "Fault" &&
        IsEnvelopeNamespace(SoapText(answer->getNamespaceURI())))
      return ReadFault(answer, fault);
    return kCkmTagMismatch;
  }
  try {
    // The temporary reader lives to the end of this statement, well within the life of the
    // document it points into.
    ReplyReader(answer, entityNamespace).Read(answer, kind, result);
  } catch (const ReadError& error) {
    return error.code;
  }
  return kCkmOk;
}
