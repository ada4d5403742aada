// The remote file browser's entry points in the slots of the dialogs and
// scripts that choose on a site's server (link, image and page-properties
// dialogs, tl.browseForImage and kin, the dependent-file rule's folder, the
// role settings pages),
// and the publishing server's notice of folders it makes and removes.
#pragma once

void WireRemoteBrowser();
void UnwireRemoteBrowser();
