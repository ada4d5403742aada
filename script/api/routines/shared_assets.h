// The shared assets of a site as the asset natives and dialogs use them.
#pragma once

#include "platform/base/strings/cstring.h"

// "library" 1, "image" 2, "vyrel" 3 in any case; any other word 0.
int AssetTypeCode(const CString& word);

// Brings the asset at the URL into the local copy of the site that serves
// it, answering the copy's result with the local path; 1 with the path
// empty when no site serves it.
int CopySharedAssetToSite(const CString& assetURL, CString& localPath);
