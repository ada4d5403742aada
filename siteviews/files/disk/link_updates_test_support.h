// For tests: the site services, installed for one test, that note each
// link update the file browser's moves asked for instead of running it.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/transfer/site_file_services.h"

class RecordedLinkUpdates : public SiteFileServices {
 public:
  struct Update {
    CString site;
    // Old and new local path in turn.
    std::vector<CString> moves;
  };

  RecordedLinkUpdates() = default;
  RecordedLinkUpdates(const RecordedLinkUpdates&) = delete;
  RecordedLinkUpdates& operator=(const RecordedLinkUpdates&) = delete;

  bool IsCloakedFolder(const CString&, CSiteInfo*) override { return false; }
  bool IsCloakedFile(const CString&, CSiteInfo*) override { return false; }
  void UpdateLinksForMovedFiles(SiteLinkOwner* owner, MovedSiteFiles& moved) override {
    const auto* site = dynamic_cast<SiteOfMovedFiles*>(owner);
    const auto* paths = dynamic_cast<MovedSitePaths*>(&moved);
    ASSERT_TRUE(site && site->site && paths);
    Update update{site->site->m_SiteName, {}};
    for (INT_PTR i = 0; i < paths->oldPaths.GetSize() && i < paths->newPaths.GetSize(); ++i) {
      update.moves.push_back(paths->oldPaths[i]);
      update.moves.push_back(paths->newPaths[i]);
    }
    updates.push_back(update);
  }
  int FixImageLink(const CString&, const CString&, const CString&, const CString&) override { return 0; }

  std::vector<Update> updates;

 private:
  ScopedClient<SiteFileServices> install_{this};
};
