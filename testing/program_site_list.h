// The site list a program run of its own reads at start (see
// program_process.h), written by the test in that run's settings: the
// site password is sealed with the key of the program's user, so the
// list is saved as that user. The user starts on the site's page, not the
// welcome page. The test's own settings come back afterwards.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "SiteFTP/definitions/site_list.h"
#include "platform/reg/profile.h"

inline void SaveProgramSiteList(const std::filesystem::path& scratch, const std::function<void(CSites&)>& addSites) {
  const char* ownConfig = std::getenv("XDG_CONFIG_HOME");
  const std::string keptConfig = ownConfig ? ownConfig : "";
  setenv("XDG_CONFIG_HOME", (scratch / "config").c_str(), 1);
  setenv("QUILLORY_REGISTRY_DIR", (scratch / "registry").c_str(), 1);
  pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory 3");
  CSites& sites = CSites::Get();
  sites.RemoveAll();
  sites.LoadFromRegistry();
  addSites(sites);
  sites.SaveToRegistry(0, false);
  pl::AppProfile().WriteProfileBool(u"Settings", u"ShowCZWelcomePage", false);
  sites.RemoveAll();
  pl::AppProfile().SetRegistryKey(u"", u"");
  unsetenv("QUILLORY_REGISTRY_DIR");
  if (ownConfig)
    setenv("XDG_CONFIG_HOME", keptConfig.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}
