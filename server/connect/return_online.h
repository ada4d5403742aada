// What going back online asks before the program works with its servers
// again: the site login password when the start-up's was refused, and a
// fresh check of every site, which logs in to its server anew.
#pragma once

// False when the program requires a site login password and the user does
// not give it now either.
bool AcceptSiteLoginPassword();

// Every site validated again against its server, as at start-up.
void RetestSites();
