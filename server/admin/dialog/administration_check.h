// Before a site's administration opens: the site must validate and its
// settings file must be one this program administers; a site without a
// settings file is set up for administration first, and an older file is
// brought up to date after the administrator agrees.
#pragma once

class CWnd;

// Whether the administration may open; every refusal is shown, owned by
// the parent window.
bool CheckSiteForAdministration(CWnd* parent, int siteIndex);
