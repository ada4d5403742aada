// The files a round trip through an outside editor exchanges: response
// files and page copies are made with unguessable names in a folder only the
// user can enter, and a page copy beside the page never takes the name of a
// file that is already there.
#pragma once

#include "platform/base/strings/cstring.h"

// A new empty file "<prefix>XXXXXX<suffix>" in the user's private temporary
// folder; false when none could be made.
bool CreateTempFile(CString& path, const CString& prefix, const CString& suffix = {});
// A new empty file named base + ".TMP", else base + "1.TMP", "2.TMP" ... the
// first that does not exist; false when none could be made.
bool CreateFreshSibling(const CString& base, CString& path);
// The user's private temporary folder (created 0700); empty when it is
// missing, not a folder, or someone else's.
std::string PrivateTempFolder();
