// Element callbacks for a walk over an open page's runs that gather the
// attribute values naming the page's dependent files: images and frames,
// and embedded content (applets, objects, movies, scripts, backgrounds).
// Each value is added once, empty ones never; both answer 1 (go on).
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

struct Run;

int CollectImageSources(Run* element, std::vector<CString>& sources);
// An applet's or object's code is joined to its code base and made
// absolute against the document's address.
int CollectEmbeddedSources(Run* element, const CString& documentURL, std::vector<CString>& sources);
