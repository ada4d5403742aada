// The metadata of one draft in a workflow: its state and the history of
// its sends, each with sender, recipients, comment, time and files. Kept
// in the site's draft-metadata folder and rewritten by each send.
#pragma once

#include <ctime>
#include <set>
#include <vector>

#include "platform/base/strings/cstring.h"
#include "workflow/messaging/message.h"

enum class DraftState : int { in_transit = 0, edit = 1, publish = 2, cancel = 3 };

struct DraftFileEntry {
  CString title;
  // The copy in the site's draft folder.
  CString filenameWip;
  CString fileUrlDeployed;
  bool fileIsPrimary = false;
};

// One send of a draft.
struct DraftVersion {
  CString sender;
  std::set<CString> recipients;
  CString comment;
  std::vector<DraftFileEntry> fileList;
  std::vector<DraftFileEntry> associatedList;
  std::time_t timeSent = 0;
  CString guardFilename;
};

class QVMessageQLWIPMetaData : public QVMessage {
 public:
  QVMessageQLWIPMetaData() = default;
  // The metadata's sender: whoever writes it.
  explicit QVMessageQLWIPMetaData(const CString& sender) : QVMessage(sender, CString()) {}
  QVMessageQLWIPMetaData(const QVMessageQLWIPMetaData&) = default;
  QVMessageQLWIPMetaData& operator=(const QVMessageQLWIPMetaData&) = default;

  CString GetBodyElementName() const override { return CString(u"wipMeta"); }
  CString GetMessageType() const override { return CString(u"Orvanel-QL-WIP Meta Data"); }
  int GetMessageVersion() const override { return 2; }
  bool IsLockable() const override { return true; }
  void WriteBody(CString& out, int level, const CString& lineEnd) const override;

  void startDocument() override { openElements_.clear(); }
  void endDocument() override { openElements_.clear(); }
  void startElement(const xercesc::XMLElementDecl& element, unsigned int uriId, const XMLCh* prefix,
                    const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes, XMLSize_t count, bool isEmpty,
                    bool isRoot) override;
  void endElement(const xercesc::XMLElementDecl& element, unsigned int uriId, bool isRoot,
                  const XMLCh* prefix) override;
  void docCharacters(const XMLCh* chars, XMLSize_t length, bool cdata) override;

  void SetState(DraftState newState) { state = static_cast<int>(newState); }
  static CString StateText(int state);
  // Sets the state to in_transit and appends a copy.
  void AddVersion(const DraftVersion& version);
  // The first primary entry of the version's file list; out emptied and
  // false when there is none.
  static bool FindPrimaryFile(const DraftVersion& version, DraftFileEntry& out);
  // Of the current version's primary file; empty without one.
  CString GetPrimaryFileLocation(bool published) const;
  CString GetPrimaryFileTitle() const;
  CString GetLastSender() const;
  std::time_t GetLastTimeSent() const;
  std::set<CString> GetLastRecipients() const;
  bool IsLastRecipient(const CString& user) const;
  bool HasVersionFrom(const CString& user) const;
  // The last entry of versions; null without versions.
  const DraftVersion* CurrentVersion() const { return versions.empty() ? nullptr : &versions.back(); }

  // A body without a state element reads as in transit.
  int state = static_cast<int>(DraftState::in_transit);
  std::vector<DraftVersion> versions;

 private:
  bool IsInElementStack(const CString& name) const;

  CString text_;
  DraftVersion version_;
  DraftFileEntry file_;
  std::vector<CString> openElements_;
};

// Lets the reader know the kind.
void RegisterDraftMetadataMessageType();
