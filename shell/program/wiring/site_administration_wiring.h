// Site administration's part of the program: the sites read their shared
// settings through it, and every part of the program that follows the
// user's role (the foundation's image rules, the script natives, the
// workflow natives) asks it for the current role.
#pragma once

class AdministrationServices;

void WireSiteAdministration();
void UnwireSiteAdministration();
// The launch-and-administer mode's reading of shared settings and its
// administration of the site.
AdministrationServices& LaunchedSiteAdministration();
