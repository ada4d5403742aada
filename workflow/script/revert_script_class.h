// The script class CZSiteManager: its global name is bound to a prototype
// carrying two natives over the page of the active window, whether an
// earlier published version of it may be put back now (allowRevert) and
// the revert itself (doRevertDialog), which leads to the site manager's
// revert dialog.
#pragma once

// Registers the class on every new global.
void InstallRevertScriptClass();
