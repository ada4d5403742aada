// The reader's walk over a parsed settings file. Every element comes to one
// handler, which knows the role opened last; an error stops the walk and
// leaves its status in the settings.
#pragma once

#include "engine/model/positions/run_walker.h"
#include "server/admin/records/admin_settings.h"

struct Run;

class CZAdminSettings::XMLSettingsScanner : public RunWalker {
 public:
  explicit XMLSettingsScanner(CZAdminSettings* target);
  // False stops the walk.
  bool OnElement(Run* run, bool leaving, CZAdminSettings* target);

  CZAdminSettings* settings;

 private:
  void Handle(const Run* run, bool leaving, CZAdminSettings& target);
  CZGroupSettings& Role() const;

  CZGroupSettings* current_ = nullptr;
};
