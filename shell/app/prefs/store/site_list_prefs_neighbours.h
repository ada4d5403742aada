// The preferences model's neighbours in the running program: the site list
// (its sites' spacer pictures and count), the stored site list the one-time
// migration carries over, and the Office preference page.
#pragma once

#include "shell/app/prefs/store/prefs_neighbours.h"

// The site list as stored in the registry; the program's own goes through
// the site definitions' records, tests hand in a double.
class SiteListRegistry {
 public:
  virtual ~SiteListRegistry() = default;
  // Reads the list under the selected (older) product key into the site
  // list, converting the older records (firstVersion: the unnumbered key).
  virtual void LoadConverted(bool firstVersion);
  // Writes the whole site list under the selected product key.
  virtual void Save();
};

// Null restores the program's own.
void SetSiteListRegistry(SiteListRegistry* registry);
SiteListRegistry& GetSiteListRegistry();

class SiteListPrefsNeighbours : public PrefsNeighbours {
 public:
  // A list without sites counts as none: the model then keeps the spacer
  // picture itself, so a choice made before any site exists is not lost.
  bool HasSiteList() override;
  int SiteCount() override;
  // The site whose local root holds the path; empty when none does.
  CString GetSiteSpacerImage(const CString& localPath) override;
  // Marked changed, so that the list's next save writes it.
  void SetSiteSpacerImage(int siteIndex, const CString& path) override;
  void ConvertOlderSiteList(bool unnumberedVersion) override;
  void SaveSiteList() override;
  void ReleaseSiteList() override;
  void PrepareOfficePage() override;
  void ApplyOfficePage() override;

 private:
  int dropOfficeAction_ = -1;
};
