// What a drop onto the editing view asks of the page's workspace, site and
// role: the workspace only browsing takes no drop, the site decides how a
// dropped image is placed, and a role limited to text in pages without a
// template inserts no dropped images or media.
#pragma once

void InstallDropRules();
void RemoveDropRules();
