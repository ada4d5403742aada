// The sent and published items list's file: one "item" line per entry.
#include <xercesc/sax/AttributeList.hpp>

#include <memory>
#include <string>

#include "SiteFTP/definitions/files/whole_file.h"
#include "foundation/config/app_folders.h"
#include "foundation/neighbours/app_neighbours.h"
#include "foundation/strings/xml_entities.h"
#include "platform/base/strings/utf.h"
#include "shell/app/look/look_utilities.h"
#include "workflow/messaging/body_values.h"
#include "workflow/messaging/safe_sax_parser.h"
#include "workflow/messaging/sent_published_list.h"

namespace {

// Save writes this root name and startElement demands it, so changing it makes existing lists
// unreadable.
constexpr char16_t kRoot[] = u"qv_sent_published_list1";

struct StateName {
  SentItemState state;
  const char16_t* text;
};
// These texts are the file format: StateText writes them and StateOfText reads them. A state
// missing from the table is saved as work_in_progress and comes back as that.
constexpr StateName kStateNames[] = {{SentItemState::pending, u"pending"},
                                     {SentItemState::work_in_progress, u"work_in_progress"},
                                     {SentItemState::published_WIP, u"published_WIP"},
                                     {SentItemState::canceled_WIP, u"canceled_WIP"}};

const char16_t* StateText(SentItemState state) {
  for (const StateName& name : kStateNames)
    if (name.state == state) return name.text;
  return u"work_in_progress";
}

SentItemState StateOfText(const CString& text) {
  // Letter case is ignored, so "Pending" gives pending; "sent", which is not in the table, gives
  // work_in_progress.
  for (const StateName& name : kStateNames)
    if (text.CompareNoCase(name.text) == 0) return name.state;
  return SentItemState::work_in_progress;
}

// Escapes the value first, because a raw quote or ampersand in a title would break the XML for the
// whole list. The closing space separates this attribute from the next.
void AppendItemAttribute(CString& out, const char16_t* name, const CString& value) {
  CString escaped;
  EscapeXMLEntities(value, escaped);
  out += name;
  out += u"=\"";
  out += escaped;
  out += u"\" ";
}

// Stops the parse at an element before the root.
class NotAList {};

}  // namespace

// The folder is worked out on each call, and a changed path replaces the list. That destroys the
// old object, so a reference from an earlier call must not be kept.
SentPublishedItemsList& GetSentPublishedItemsList() {
  static std::unique_ptr<SentPublishedItemsList> list;
  CString folder;
  if (!NeighbourIsMultiUserConfiguration() || !NeighbourGetUserDataFolder(folder)) folder = GetAppConfigurationFolder();
  const CString path = folder + u"czSentPublished1.xml";
  // Read before anything is added, so that no save writes over the file.
  if (!list || list->GetPath() != path) {
    list = std::make_unique<SentPublishedItemsList>(path);
    list->Load();
  }
  return *list;
}

// An attribute written here is lost on reading unless startElement has a branch for the same name.
void SentPublishedItemsList::Save() {
  CString text(u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r<");
  text += kRoot;
  text += u">\r";
  for (const SentPublishedItem& item : items_) {
    text += u"\t<item ";
    AppendItemAttribute(text, u"state", CString(StateText(item.state)));
    AppendItemAttribute(text, u"url", item.url);
    AppendItemAttribute(text, u"title", item.title);
    AppendItemAttribute(text, u"wip_meta_address", item.wipMetaAddress);
    AppendItemAttribute(text, u"full_name", item.fullName);
    AppendItemAttribute(text, u"e_mail", item.eMail);
    AppendItemAttribute(text, u"recipient_full_name", item.recipientFullName);
    AppendItemAttribute(text, u"recipient_e_mail", item.recipientEMail);
    AppendItemAttribute(text, u"date", FormatInternetDate(item.date));
    AppendItemAttribute(text, u"was_viewed", BooleanText(item.wasViewed));
    text += u"/>\r";
  }
  text += u"</";
  text += kRoot;
  text += u">";
  WriteWholeFile(path_, pl::ToUtf8(text));
}

void SentPublishedItemsList::Load() {
  // Set once non-empty content has been read, even if parsing failed, so later calls leave items_
  // alone. A missing or empty file does not set it, and the next call reads again.
  if (loaded_) return;
  items_.clear();
  CString text;
  if (!ReadUtf8TextFile(path_, text)) return;
  const std::string bytes = pl::ToUtf8(text);
  if (!bytes.empty()) {
    // A list that cannot be read is kept aside rather than overwritten by
    // the next save.
    if (!Parse(bytes)) WriteWholeFile(path_ + u".bad", bytes);
    loaded_ = true;
  }
  Purge(30);
}

// The list is its own document handler: the parser calls startElement, which adds to items_. An
// exception thrown there ends up in the catch below.
bool SentPublishedItemsList::Parse(const std::string& bytes) {
  failed_ = false;
  rootSeen_ = false;
  try {
    InitialiseXmlPlatform();
    SafeSaxParser parser;
    parser.setDocumentHandler(this);
    parser.ParseBytes(bytes);
    // No error handler is set, so malformed XML shows up only in this count.
    if (parser.getErrorCount() != 0) failed_ = true;
  } catch (...) {
    failed_ = true;
  }
  // Drops a half-read list: if the file breaks at its fourth item, the first three go too.
  if (failed_) items_.clear();
  return !failed_;
}

void SentPublishedItemsList::startElement(const XMLCh* const name, xercesc::AttributeList& attributes) {
  const CString element(name);
  if (element.CompareNoCase(kRoot) == 0) rootSeen_ = true;
  // The first element must be the root. A file starting with an "html" element throws here, Parse
  // returns false and Load writes the ".bad" copy.
  if (!rootSeen_) throw NotAList();
  if (element.CompareNoCase(u"item") != 0) return;
  SentPublishedItem item;
  // Unknown attributes are skipped, and missing ones keep the defaults of SentPublishedItem.
  for (XMLSize_t i = 0; i < attributes.getLength(); ++i) {
    const CString attribute(attributes.getName(i));
    const CString value(attributes.getValue(i));
    if (attribute.CompareNoCase(u"state") == 0)
      item.state = StateOfText(value);
    else if (attribute.CompareNoCase(u"url") == 0)
      item.url = value;
    else if (attribute.CompareNoCase(u"title") == 0)
      item.title = value;
    else if (attribute.CompareNoCase(u"wip_meta_address") == 0)
      item.wipMetaAddress = value;
    else if (attribute.CompareNoCase(u"full_name") == 0)
      item.fullName = value;
    else if (attribute.CompareNoCase(u"e_mail") == 0)
      item.eMail = value;
    else if (attribute.CompareNoCase(u"recipient_full_name") == 0)
      item.recipientFullName = value;
    else if (attribute.CompareNoCase(u"recipient_e_mail") == 0)
      item.recipientEMail = value;
    else if (attribute.CompareNoCase(u"date") == 0)
      item.date = ParseInternetDate(value);
    else if (attribute.CompareNoCase(u"was_viewed") == 0)
      item.wasViewed = IsTrueText(value);
  }
  items_.push_back(item);
}
