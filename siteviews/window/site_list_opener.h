// The site list dialog the site window's Edit Sites opens lies above the
// window's library: the program installs what opens it.
#pragma once

class CWnd;

// Opens the site list over parent; true when a site changed.
using SiteListOpener = bool (*)(CWnd* parent);

SiteListOpener GetSiteListOpener();
// Null: Edit Sites changes nothing.
void SetSiteListOpener(SiteListOpener opener);
