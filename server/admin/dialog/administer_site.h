// Administering one site: the site's connection and publishing-server state
// and the user's right are checked, the settings file is locked on the
// server for as long as the administration dialog is open, and released
// however the dialog ends.
#pragma once

// True when the dialog was closed with OK. Every site needs the user's
// right to administer it, and the administrator password when one is set;
// a caller that has just been given the password says so, and it is not
// asked again.
bool AdministerSiteByIndex(int siteIndex, bool passwordGiven = false);
