/*
 * Holds one borrowed pointer to the site window's implementation and falls back to a shared
 * neutral object while none is installed.
 */
#include "script/api/sites/site_window_scripting.h"

namespace {

SiteWindowScripting* installed = nullptr;

}  // namespace

SiteWindowScripting& GetSiteWindowScripting() {
  static SiteWindowScripting neutral;
  return installed ? *installed : neutral;
}

SiteWindowScripting* SetSiteWindowScripting(SiteWindowScripting* scripting) {
  SiteWindowScripting* previous = installed;
  installed = scripting;
  return previous;
}
