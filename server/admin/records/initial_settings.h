// The settings a new settings file starts with: the site's name, the
// administrator's address and password, and three roles (administrator,
// writer, publisher). The editing-experience choice of the first-time setup
// decides how their paragraphs and spaces behave.
#pragma once

#include "server/admin/records/admin_settings.h"

enum EditingExperience : int {
  kEditingExperienceClassic = 111,
  kEditingExperienceSimple = 112,
  kEditingExperienceUnchosen = 113,
};

int GetEditingExperience();
// Kept for the run and in the user's "Site Preferences".
void SetEditingExperience(int choice);

// False when no site has the index.
bool MakeInitialAdminSettings(CZAdminSettings& settings, int siteIndex, const unsigned char passwordDigest[16],
                              const CString& salt);
// The administrator's address; false (unchanged) for a character the file
// cannot carry (above 255).
bool SetAdminEmail(CZAdminSettings& settings, const CString& address);
