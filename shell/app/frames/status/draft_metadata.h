// What the status panes read of a page's draft: a view of the page's
// draft-metadata message (its versions, each with sender, recipients,
// time, comment and files) and the site's display names of users. The
// messaging installs the source that fills the views; without it the
// program knows no drafts.
#pragma once

#include <ctime>
#include <vector>

#include "platform/base/strings/cstring.h"

inline constexpr int kDraftStateEdit = 1;

struct DraftFileView {
  CString draftAddress;     // filename_wip
  CString deployedAddress;  // file_url_deployed
  CString title;
  bool primary = false;  // file_is_primary
};

struct DraftVersionView {
  CString senderId;
  std::vector<CString> recipientIds;
  std::time_t sent = 0;
  CString comment;
  std::vector<DraftFileView> files;
};

struct DraftMetadataView {
  int state = 0;
  CString recipientId;  // the message header's recipient
  std::vector<DraftVersionView> versions;
};

class DraftMetadataSource {
 public:
  virtual ~DraftMetadataSource() = default;
  // The message of the page; null when it has none.
  virtual const DraftMetadataView* FindForFile(const CString& /*pageAddress*/) { return nullptr; }
  // Every message known, for links to draft files.
  virtual std::vector<const DraftMetadataView*> AllMessages() { return {}; }
  // The display name of a user of the page's site; empty when unknown.
  virtual CString UserDisplayName(const CString& /*pageAddress*/, const CString& /*userId*/) { return CString(); }
  // The document tracking dialog of the page, shown modally.
  virtual void ShowDocumentTracking(const CString& /*pageAddress*/) {}
};

DraftMetadataSource& GetDraftMetadataSource();
// Null restores the source of a program without drafts.
void SetDraftMetadataSource(DraftMetadataSource* source);
