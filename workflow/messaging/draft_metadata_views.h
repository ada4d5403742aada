// The status panes' views of the drafts the site stores hold: each view
// copied from the draft's metadata message when asked for, so the panes
// never hold a message the next synchronisation may free.
#pragma once

#include <vector>

#include "shell/app/frames/status/draft_metadata.h"

class StoredDraftMetadataSource : public DraftMetadataSource {
 public:
  // Valid until the next call.
  const DraftMetadataView* FindForFile(const CString& pageAddress) override;
  std::vector<const DraftMetadataView*> AllMessages() override;
  CString UserDisplayName(const CString& pageAddress, const CString& userId) override;

 private:
  DraftMetadataView found_;
  std::vector<DraftMetadataView> all_;
};
