/*
 * Turns the body of one server reply into the fields of AmbrelResult. Parse runs a Xerces SAX
 * parser with the object itself as document and error handler: startElement pushes the name on
 * elementStack and appends an item for a listed sco or user, characters gathers text, and
 * endElement hands that text to TakeText before popping the stack. Text goes to the item appended
 * last, so sorting waits until the whole body is read. External entities resolve to empty input,
 * and a fatal error makes Parse return false.
 */
#include "media/conferencing/ambrel_result.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/sax/AttributeList.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/util/XMLString.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string_view>

#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"

namespace {

// A listing is a few hundred items; a reply that expands entities past
// this is an attack.
constexpr unsigned int kAmbrelEntityExpansionLimit = 1000;

// Shortcuts of these types get no item; startElement passes over them and their contents.
constexpr std::array<std::string_view, 3> kAmbrelUnlistedShortcuts = {"shared-meeting-templates",
                                                                      "my-meeting-templates", "account-custom"};
// Each word is also the last part of a string table key, such as AmbrelLink/Shortcut
// Name/my-courses, so a type added here needs its text there. Other types show the type word
// itself.
constexpr std::array<std::string_view, 13> kAmbrelNamedShortcuts = {
    "my-courses", "my-events",     "my-meetings",  "my-content", "content",     "courses", "user-content",
    "meetings",   "user-meetings", "user-courses", "events",     "user-events", "seminars"};

std::string AmbrelUtf8(const XMLCh* text) {
  return text ? pl::ToUtf8(std::u16string_view(text, xercesc::XMLString::stringLen(text))) : std::string();
}

CString AmbrelText(const std::string& utf8) { return CString(pl::FromUtf8(utf8)); }

template <size_t N>
bool AmbrelIsOneOf(const std::string& word, const std::array<std::string_view, N>& words) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// Whatever the reply names outside itself reads as nothing.
class AmbrelNothingOutside final : public xercesc::XMLEntityResolver {
 public:
  xercesc::InputSource* resolveEntity(xercesc::XMLResourceIdentifier* resource) override {
    static const XMLByte kEmpty[1] = {0};
    const XMLCh* systemId = resource->getSystemId();
    // The parser deletes the source it is given, so each call makes a new one. The final false
    // keeps the static buffer out of that ownership.
    return new xercesc::MemBufInputSource(kEmpty, 0, systemId ? systemId : u"", false);
  }
};

void InitialiseAmbrelXml() {
  static std::once_flag once;
  // Should Initialize throw, call_once leaves the flag unset and the next Parse tries again.
  std::call_once(once, [] { xercesc::XMLPlatformUtils::Initialize(); });
}

}  // namespace

bool AmbrelResult::Parse(const std::string& body) {
  try {
    InitialiseAmbrelXml();
    // The parser keeps pointers to the security manager and the resolver, so both are declared
    // before it and outlive it.
    xercesc::SecurityManager security;
    security.setEntityExpansionLimit(kAmbrelEntityExpansionLimit);
    AmbrelNothingOutside nothingOutside;
    xercesc::SAXParser parser;
    parser.setSecurityManager(&security);
    parser.setXMLEntityResolver(&nothingOutside);
    parser.setDisableDefaultEntityResolution(true);
    parser.setLoadExternalDTD(false);
    parser.setLoadSchema(false);
    parser.setValidationScheme(xercesc::SAXParser::Val_Never);
    parser.setDoNamespaces(false);
    parser.setExitOnFirstFatalError(true);
    parser.setDocumentHandler(this);
    parser.setErrorHandler(this);
    xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(body.data()), body.size(), "ambrel-reply");
    parser.parse(source);
  } catch (...) {
    // Xerces exceptions do not derive from std::exception, hence the catch-all. Items read before
    // the error stay in the vector, unsorted.
    return false;
  }
  std::sort(items.begin(), items.end(), CompareItems);
  return true;
}

bool AmbrelResult::CompareItems(const AmbrelItem& a, const AmbrelItem& b) {
  if (a.isFolder != b.isFolder) return a.isFolder > b.isFolder;
  // Names that differ only in case count as equal, and std::sort promises no order between equals.
  return a.name.CompareNoCase(b.name) < 0;
}

CString AmbrelResult::FormatDate(const std::string& text) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0, zoneHours = 0, zoneMinutes = 0;
  // In ".000+01:00" one %d stops at the plus and the next reads +01 as 1, so the format needs no
  // separator there. Fields after the first mismatch stay 0.
  std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d.%d%d:%d", &year, &month, &day, &hour, &minute, &second, &millisecond,
              &zoneHours, &zoneMinutes);
  const char* mark = hour >= 12 ? "PM" : "AM";
  if (hour > 12) hour -= 12;
  char formatted[96];
  std::snprintf(formatted, sizeof formatted, "%02d/%02d/%04d %d:%02d %s (GMT%s%d:%02d)", month, day, year, hour, minute,
                mark, zoneHours < 0 ? "" : "+", zoneHours, zoneMinutes);
  return AmbrelText(formatted);
}

xercesc::InputSource* AmbrelResult::resolveEntity(const XMLCh*, const XMLCh* systemId) {
  static const XMLByte kEmpty[1] = {0};
  return new xercesc::MemBufInputSource(kEmpty, 0, systemId ? systemId : u"", false);
}

void AmbrelResult::fatalError(const xercesc::SAXParseException& error) { throw error; }

// Searches the whole stack, because the top is the name or url-path element whose text is being
// taken.
bool AmbrelResult::InsideItem() const {
  return std::any_of(elementStack.begin(), elementStack.end(),
                     [](const std::string& name) { return name == "sco" || name == "user"; });
}

void AmbrelResult::startElement(const XMLCh* rawName, xercesc::AttributeList& attributeList) {
  const std::string name = AmbrelUtf8(rawName);
  // Read before the push; afterwards back() would be this element itself.
  const std::string parent = elementStack.empty() ? std::string() : elementStack.back();
  elementStack.push_back(name);
  // Drops the white space or text that stood before this child in its parent.
  text_.clear();
  std::map<std::string, std::string> attributes;
  for (XMLSize_t i = 0; i < attributeList.getLength(); ++i)
    attributes[AmbrelUtf8(attributeList.getName(i))] = AmbrelUtf8(attributeList.getValue(i));
  if (name == "status") {
    statusCode = attributes["code"];
    if (const auto found = attributes.find("subcode"); found != attributes.end()) subcode = found->second;
    return;
  }
  if (name != "sco" && name != "user") return;
  AmbrelItem item;
  item.scoId = std::atoi(attributes["sco-id"].c_str());
  const std::string type = attributes["type"];
  item.type = AmbrelText(type);
  if (parent == "shortcuts") {
    item.isFolder = 1;
    if (AmbrelIsOneOf(type, kAmbrelUnlistedShortcuts)) {
      // Stays set until the closing sco, so that the texts inside do not overwrite those of the
      // item before it.
      skipping = 1;
      return;
    }
    if (AmbrelIsOneOf(type, kAmbrelNamedShortcuts))
      GetLocalizedString(item.name, (u"AmbrelLink/Shortcut Name/" + pl::FromUtf8(type)).c_str());
    else
      item.name = item.type;
  } else if (parent == "users") {
    const std::string& account = attributes["account-id"];
    if (!account.empty()) std::sscanf(account.c_str(), "%d", &item.accountId);
  } else {
    item.isFolder = type == "folder" ? 1 : 0;
  }
  items.push_back(std::move(item));
}

void AmbrelResult::characters(const XMLCh* chars, XMLSize_t length) {
  if (skipping) return;
  text_ += pl::ToUtf8(std::u16string_view(chars, length));
}

void AmbrelResult::TakeText(const std::string& element, const std::string& text) {
  if (InsideItem()) {
    if (items.empty()) return;
    AmbrelItem& item = items.back();
    if (element == "name")
      item.name = AmbrelText(text);
    else if (element == "url-path")
      item.urlPath = AmbrelText(text);
    else if (element == "description")
      item.description = AmbrelText(text);
    else if (element == "domain-name")
      item.domainName = AmbrelText(text);
    else if (element == "date-begin")
      item.startText = FormatDate(text);
    else if (element == "date-end")
      item.endText = FormatDate(text);
    return;
  }
  if (element != "version" || std::find(elementStack.begin(), elementStack.end(), "common") == elementStack.end())
    return;
  int number = 0, release = 0;
  if (std::sscanf(text.c_str(), "ambrel_%d_r%d", &number, &release) < 1) return;
  // ambrel_410_r115 gives 4, 10 and 115; without the _r part the release is 0.
  serverMajor = number / 100;
  serverMinor = number % 100;
  serverRelease = release;
}

void AmbrelResult::endElement(const XMLCh* rawName) {
  const std::string name = AmbrelUtf8(rawName);
  // Runs before skipping is cleared, so the closing tag of a skipped sco takes no text either.
  if (!skipping && !elementStack.empty()) TakeText(elementStack.back(), text_);
  text_.clear();
  if (name == "sco") skipping = 0;
  if (!elementStack.empty()) elementStack.pop_back();
}
