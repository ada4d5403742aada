// The site list: the user's site definitions in index order, owned here,
// and a change number that the site manager's lookups compare against.
#pragma once

#include <memory>
#include <vector>

#include "SiteFTP/definitions/site_info.h"

class CSites {
 public:
  static CSites& Get();

  int GetCount() const { return static_cast<int>(sites_.size()); }
  // Null outside the list.
  CSiteInfo* GetAt(int index) const;
  // Every change raises the change number.
  CSiteInfo* Add(CSiteInfo site);
  void RemoveAll();
  int GetChangeCount() const { return changeCount_; }
  // Runs the export of the site of that name (any case); false for an
  // empty or unknown name. Says nothing of whether a file was written.
  bool ExportSiteDefinitionByName(const CString& name);

  // The firewall FTP sites may connect through ("Firewall Host", "Firewall
  // Port" of the site preferences).
  CString firewallHost;
  int firewallPort = 21;

 private:
  std::vector<std::unique_ptr<CSiteInfo>> sites_;
  int changeCount_ = 1;
};
