// The program's lists behind the dynamic menus' checksums: the preview
// browsers, the recent files, the frame manager's font menu, the titles of
// its page frames and the named anchors of the active page.
#pragma once

void InstallMenuListSource();
void RemoveMenuListSource();
