// What the preferences model takes from the site definitions: whether there
// is a site list, the spacer picture kept per site, and the site list of an
// older version carried over by the one-time migration; and from the
// preference pages, the Office page carried over with it. The answers of
// this base class are those of a program without a site list; the running
// program's come from the site list (SiteListPrefsNeighbours), and tests
// hand the model a double.
#pragma once

#include "platform/base/strings/cstring.h"

class PrefsNeighbours {
 public:
  virtual ~PrefsNeighbours() = default;

  virtual bool HasSiteList() { return false; }
  virtual int SiteCount() { return 0; }
  // The spacer picture of the site whose local folder holds the path.
  virtual CString GetSiteSpacerImage(const CString& /*localPath*/) { return CString(); }
  virtual void SetSiteSpacerImage(int /*siteIndex*/, const CString& /*path*/) {}

  // With the older version's key selected: reads its site list and converts
  // its definitions (unnumberedVersion: the key was the first version's).
  virtual void ConvertOlderSiteList(bool /*unnumberedVersion*/) {}
  // Writes the site list under the current key.
  virtual void SaveSiteList() {}
  // Empties the list read for the migration, so the next reader starts from
  // what was saved.
  virtual void ReleaseSiteList() {}
  // The Office preference page: read under the older key, written under the
  // current one.
  virtual void PrepareOfficePage() {}
  virtual void ApplyOfficePage() {}
};

// The running program's.
PrefsNeighbours& DefaultPrefsNeighbours();
