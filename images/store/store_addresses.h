// Addresses as the store resolves them.
#pragma once

#include "platform/base/strings/cstring.h"

// src made absolute against the folder of the document's address and the
// site root.
CString AbsoluteAddress(const CString& documentURL, const CString& siteRootURL, const CString& src);
