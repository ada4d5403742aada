// The links of a site's pages follow the files the file browser moved or
// renamed. Each move goes to the link update of the site whose local folder
// holds the file: the current site when there is one, else the file's own
// site, since a move inside a site's folder must not leave that site's
// pages pointing at a name that is gone. Files outside every site change
// no link.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

// Old and new local paths alternate, as a paste records them.
void OfferLinkUpdateOfMoves(const std::vector<CString>& movedPairs);
void OfferLinkUpdateOfRename(const CString& oldPath, const CString& newPath);
