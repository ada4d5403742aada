// The user's own list of the drafts he sent for review and of the drafts
// that were published or cancelled, kept in memory and written to a file
// of the user's data after every change. User-interface thread only.
#pragma once

#include <xercesc/sax/DocumentHandler.hpp>

#include <ctime>
#include <memory>
#include <set>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "platform/base/strings/cstring.h"
#include "workflow/messaging/notify_messages.h"

enum class SentItemState : int { pending = 0, work_in_progress = 1, published_WIP = 2, canceled_WIP = 3 };

struct SentPublishedItem {
  SentItemState state = SentItemState::work_in_progress;
  // The page's published location.
  CString url;
  CString title;
  // Empty for an entry tied to no draft.
  CString wipMetaAddress;
  // Who sent, published or cancelled.
  CString fullName;
  CString eMail;
  // The draft's first recipient; empty for published and cancelled entries.
  CString recipientFullName;
  CString recipientEMail;
  std::time_t date = 0;
  bool wasViewed = false;
};

class SentPublishedItemsList : public xercesc::DocumentHandler {
 public:
  // The list of the file at path (the system's form of a configuration
  // path).
  explicit SentPublishedItemsList(const CString& path) : path_(path) {}

  // Reads the file unless read already, then drops what is a month old.
  void Load();
  void Save();
  const std::vector<SentPublishedItem>& GetList(bool sort);
  void AddSentItem(const CString& address, const CString& title, bool save);
  void AddPublishedItem(const QVMessageQLNotifyPublish& notice);
  // Tells everybody involved in the draft at the address; true when every
  // notice was sent.
  bool NotifyPublished(const CString& address, bool isCancel);
  // Brings the list in line with the site's mailbox keys.
  // Entries whose metadata is missing from the store are dropped only when
  // the store has just been confirmed by the server.
  void Synchronise(CSiteInfo& site, const std::set<CString>& messageKeys, bool serverConfirmed);
  // The metadata addresses of the site's open entries.
  void CollectDraftAddresses(const CString& siteAddress, std::set<CString>& out);
  void Purge(int days);
  // The open entry of a draft; null for none.
  SentPublishedItem* FindItem(const CString& metaAddress, const CString& pageAddress);
  bool IsLoaded() const { return loaded_; }
  const CString& GetPath() const { return path_; }

  // The parser's events; only an element's start does anything.
  void characters(const XMLCh* const, const XMLSize_t) override {}
  void endDocument() override {}
  void endElement(const XMLCh* const) override {}
  void ignorableWhitespace(const XMLCh* const, const XMLSize_t) override {}
  void processingInstruction(const XMLCh* const, const XMLCh* const) override {}
  void resetDocument() override {}
  void setDocumentLocator(const xercesc::Locator* const) override {}
  void startDocument() override {}
  void startElement(const XMLCh* const name, xercesc::AttributeList& attributes) override;

 private:
  // False when the bytes are no list; the entries then hold what was read.
  bool Parse(const std::string& bytes);
  void RemoveItem(const SentPublishedItem* item);
  // The entry's url lies on the site.
  static bool BelongsToSite(const SentPublishedItem& item, const CSiteInfo* site);

  CString path_;
  std::vector<SentPublishedItem> items_;
  bool loaded_ = false;
  bool failed_ = false;
  bool rootSeen_ = false;
};

// The program's one list, loaded: "czSentPublished1.xml" in the user's
// data folder, or the configuration folder without per-user
// configuration.
SentPublishedItemsList& GetSentPublishedItemsList();
