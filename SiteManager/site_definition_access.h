// The site manager as site definitions reach it: installed while the
// object lives, the one before it put back when it goes.
#pragma once

#include "SiteFTP/definitions/neighbours/site_manager_access.h"

class SiteDefinitionAccess final : public SiteManagerAccess {
 public:
  SiteDefinitionAccess();
  ~SiteDefinitionAccess() override;
  SiteDefinitionAccess(const SiteDefinitionAccess&) = delete;
  SiteDefinitionAccess& operator=(const SiteDefinitionAccess&) = delete;

  std::unique_ptr<void, void (*)(void*)> OpenLocationCacheScope() override;
  bool FindFileByPrefix(const CString& folder, const CString& prefix, const CString& suffix, CString& name,
                        int location) override;
  bool ItemExists(const CString& address, int location) override;
  CSiteInfo* GetSiteForURL(const CString& address) override;
  std::vector<CString> ListSiteDrafts(CSiteInfo& site) override;
  void MoveDraft(const CString& source, const CString& target, int location) override;
  CString GetSiteLocalAssetsFolderURL(const CString& rootURL) override;

 private:
  SiteManagerAccess* former_;
};
