// Site administration's answers to the sites and the page workflow: the
// sites read their shared settings through it, and the workflow asks it for
// the user's role (publishing, rollback depth, guard page, templates,
// dependent-file rules). Installing keeps the former services for what
// belongs to others; removing puts them back.
#pragma once

void InstallSiteAdministration();
void RemoveSiteAdministration();
