// Sites registered in the site list on real servers, with the site
// manager's texts loaded: what the page workflow's tests start from.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_test_fixture.h"
#include "SiteManager/site_texts_test_fixture.h"
#include "engine/model/documents/document_types.h"

class WorkflowTest : public SiteTextsTest {
 protected:
  void SetUp() override {
    SiteTextsTest::SetUp();
    // The type goes into a list that outlives the test, so TearDown must empty it or the next
    // SetUp would add a second one.
    auto* html = new BlankDocumentProfile();
    html->id = u"HTML";
    html->extensions.AddTail(CString(u"htm"));
    GetDocumentTypes().Add(html);
  }
  void TearDown() override {
    CSites::Get().RemoveAll();
    GetDocumentTypes().Clear();
    SiteTextsTest::TearDown();
  }

  site_testing::SiteOnServer& AddSite(const std::string& kind, bool automatic = false,
                                      const std::string& root = "http://www.example.test/site/",
                                      QVVerIR::testing::DavTestServer::Faults davFaults = {}) {
    // Held by pointer, so the reference returned for one site stays good when a further AddSite
    // makes the vector grow.
    servers_.push_back(std::make_unique<site_testing::SiteOnServer>(kind, root, std::move(davFaults)));
    site_testing::SiteOnServer& server = *servers_.back();
    server.site.hasSharedSettings = true;
    server.site.m_IsTemporary = automatic;
    server.site.m_UserAlias = CString(u"Ann");
    server.site.editableFolders = {CString(u"/")};
    // All settings must be made before this move. From here on the site in the list is the one
    // that counts, so later changes go through SiteAt.
    sites_.push_back(CSites::Get().Add(std::move(server.site)));
    // Gets the list's own object, because server.site has been moved from.
    server.ServeSite(sites_.back());
    return server;
  }
  // Counts in the order the sites were added, from 0; the index is not checked.
  CSiteInfo* SiteAt(size_t i) { return sites_[i]; }

  CZSiteManager& manager_ = CZSiteManager::GetInstance();
  std::vector<std::unique_ptr<site_testing::SiteOnServer>> servers_;
  std::vector<CSiteInfo*> sites_;
};
