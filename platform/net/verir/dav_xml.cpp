/*
 * Reads WebDAV answers into plain values and writes the request bodies. Both readers call Parse,
 * check that the root is the DAV: element they expect, and then walk the tree with Child, Text and
 * Locks. These helpers take a null node and answer null or empty, so an absent element leaves a
 * default value in place. Results are copies, because the DOM tree ends with its Document.
 */
#include "platform/net/verir/dav_xml.h"

#include <time.h>

#include <memory>
#include <mutex>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLString.hpp>

#include "platform/net/verir/file_time_epoch.h"
#include "platform/net/verir/uri.h"

namespace QVVerIR {
namespace {

using namespace xercesc;

// Elements are matched on this namespace and not on a prefix, so D:href and a bare href bound to
// DAV: both count.
constexpr char16_t kDav[] = u"DAV:";

// Has to run before any other Xerces object is made. If Initialize throws, call_once leaves the
// flag open and the next call tries again.
void InitializeXerces() {
  static std::once_flag once;
  std::call_once(once, [] { XMLPlatformUtils::Initialize(); });
}

std::string Utf8(const XMLCh* text) {
  if (!text) return {};
  TranscodeToStr utf8(text, "UTF-8");
  return std::string(reinterpret_cast<const char*>(utf8.str()), utf8.length());
}

bool IsDav(const DOMNode* node, const char16_t* name) {
  return node && node->getNodeType() == DOMNode::ELEMENT_NODE && node->getNamespaceURI() &&
         XMLString::equals(node->getNamespaceURI(), kDav) && XMLString::equals(node->getLocalName(), name);
}

// Looks at direct children only and returns the first match. Null in gives null out, which lets
// calls be nested without a test between them.
const DOMElement* Child(const DOMNode* parent, const char16_t* name) {
  if (!parent) return nullptr;
  for (const DOMNode* child = parent->getFirstChild(); child; child = child->getNextSibling())
    if (IsDav(child, name)) return static_cast<const DOMElement*>(child);
  return nullptr;
}

std::string Text(const DOMNode* node) {
  if (!node) return {};
  std::string text = Utf8(node->getTextContent());
  const size_t first = text.find_first_not_of(" \t\r\n");
  const size_t last = text.find_last_not_of(" \t\r\n");
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// The name of the first element inside node ("exclusive", "write").
std::string FirstElementName(const DOMNode* node) {
  if (!node) return {};
  for (const DOMNode* child = node->getFirstChild(); child; child = child->getNextSibling())
    if (child->getNodeType() == DOMNode::ELEMENT_NODE) return Utf8(child->getLocalName());
  return {};
}

// Takes the parsed fields as UTC and answers 0 when text does not fit the format. strptime leaves
// the rest unread, such as the GMT that closes an HTTP date. For 1970-01-01T00:00:00 timegm gives
// 0, so the result is 11644473600 * 10000000 = 116444736000000000.
int64_t FileTimeOf(const std::string& text, const char* format) {
  std::tm time{};
  const char* end = strptime(text.c_str(), format, &time);
  if (!end) return 0;
  return (static_cast<int64_t>(timegm(&time)) + kSecondsFrom1601To1970) * 10000000LL;
}

std::vector<NetLockInfo> Locks(const DOMNode* discovery) {
  std::vector<NetLockInfo> locks;
  if (!discovery) return locks;
  for (const DOMNode* node = discovery->getFirstChild(); node; node = node->getNextSibling()) {
    if (!IsDav(node, u"activelock")) continue;
    NetLockInfo lock;
    lock.type = FirstElementName(Child(node, u"locktype"));
    lock.scope = FirstElementName(Child(node, u"lockscope"));
    lock.depth = Text(Child(node, u"depth"));
    // The owner may be text or markup; its text is what a caller stored.
    lock.owner = Text(Child(node, u"owner"));
    lock.timeout = Text(Child(node, u"timeout"));
    lock.token = Text(Child(Child(node, u"locktoken"), u"href"));
    locks.push_back(std::move(lock));
  }
  return locks;
}

// The parser owns the tree that root points into and keeps raw pointers to security and errors, so
// they travel together. Moving a Document leaves those heap objects where they are, and the
// pointers stay valid.
struct Document {
  std::unique_ptr<XercesDOMParser> parser;
  std::unique_ptr<SecurityManager> security;
  std::unique_ptr<HandlerBase> errors;
  const DOMElement* root = nullptr;
};

// A null root is the one sign of failure, whether parsing threw, an error was counted or no
// document came out.
Document Parse(const std::string& xml) {
  InitializeXerces();
  Document document;
  document.parser = std::make_unique<XercesDOMParser>();
  document.security = std::make_unique<SecurityManager>();
  document.errors = std::make_unique<HandlerBase>();
  XercesDOMParser& parser = *document.parser;
  parser.setDoNamespaces(true);
  parser.setValidationScheme(XercesDOMParser::Val_Never);
  parser.setLoadExternalDTD(false);
  parser.setDisableDefaultEntityResolution(true);
  parser.setCreateEntityReferenceNodes(false);
  parser.setSecurityManager(document.security.get());
  parser.setErrorHandler(document.errors.get());
  MemBufInputSource source(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), "dav");
  try {
    parser.parse(source);
  } catch (...) {
    return document;
  }
  // HandlerBase throws on fatal errors only and lets ordinary ones pass, so the count has to be
  // checked too.
  if (parser.getErrorCount() == 0 && parser.getDocument()) document.root = parser.getDocument()->getDocumentElement();
  return document;
}

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

// An absolute URL is cut at the first slash after its host; without one the path is "/". Decoding
// comes last, so an escaped %2F cannot be taken for that slash.
std::string HrefPath(const std::string& href) {
  std::string path = href;
  if (const size_t scheme = path.find("://"); scheme != std::string::npos) {
    const size_t slash = path.find('/', scheme + 3);
    path = slash == std::string::npos ? "/" : path.substr(slash);
  }
  return URI::Unescape(path);
}

std::optional<std::vector<DavResource>> ParseMultistatus(const std::string& xml) {
  Document document = Parse(xml);
  if (!IsDav(document.root, u"multistatus")) return std::nullopt;
  std::vector<DavResource> resources;
  for (const DOMNode* node = document.root->getFirstChild(); node; node = node->getNextSibling()) {
    if (!IsDav(node, u"response")) continue;
    DavResource resource;
    resource.path = HrefPath(Text(Child(node, u"href")));
    for (const DOMNode* propstat = node->getFirstChild(); propstat; propstat = propstat->getNextSibling()) {
      if (!IsDav(propstat, u"propstat")) continue;
      // Properties come grouped by status, and only a group like "HTTP/1.1 200 OK" is read. After
      // a 404 group the fields keep their defaults, and the resource is still listed.
      if (Text(Child(propstat, u"status")).find(" 200") == std::string::npos) continue;
      const DOMElement* prop = Child(propstat, u"prop");
      if (Child(Child(prop, u"resourcetype"), u"collection")) resource.collection = true;
      if (const DOMElement* length = Child(prop, u"getcontentlength")) {
        // stoll throws on empty, non-numeric or too large text; size then keeps its initial -1 and
        // reading goes on.
        try {
          resource.size = std::stoll(Text(length));
        } catch (const std::exception&) {
        }
      }
      if (const DOMElement* modified = Child(prop, u"getlastmodified"))
        resource.modified = FileTimeOf(Text(modified), "%a, %d %b %Y %H:%M:%S");
      if (const DOMElement* created = Child(prop, u"creationdate"))
        resource.created = FileTimeOf(Text(created), "%Y-%m-%dT%H:%M:%S");
      if (const DOMElement* discovery = Child(prop, u"lockdiscovery")) resource.locks = Locks(discovery);
    }
    resources.push_back(std::move(resource));
  }
  return resources;
}

std::vector<NetLockInfo> ParseLockDiscovery(const std::string& xml) {
  Document document = Parse(xml);
  if (!IsDav(document.root, u"prop")) return {};
  return Locks(Child(document.root, u"lockdiscovery"));
}

std::string PropfindBody() {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<D:propfind xmlns:D=\"DAV:\"><D:prop><D:resourcetype/><D:getcontentlength/><D:getlastmodified/>"
         "<D:creationdate/></D:prop></D:propfind>";
}

std::string LockDiscoveryBody() {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<D:propfind xmlns:D=\"DAV:\"><D:prop><D:lockdiscovery/><D:resourcetype/></D:prop></D:propfind>";
}

// Any scope but "shared", an empty one included, asks for an exclusive lock, and the type is
// always write. The owner is escaped because it is free text.
std::string LockBody(const NetLockInfo& info) {
  const std::string scope = info.scope == "shared" ? "shared" : "exclusive";
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<D:lockinfo xmlns:D=\"DAV:\"><D:lockscope><D:" + scope +
         "/></D:lockscope><D:locktype><D:write/></D:locktype><D:owner>" + Escaped(info.owner) +
         "</D:owner></D:lockinfo>";
}

}  // namespace QVVerIR
