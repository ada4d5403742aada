// Links in pages resolved against the document's folder and the site root,
// and written back relative to them.
#pragma once

#include "platform/base/strings/cstring.h"

// Link kinds.
constexpr int kLinkEmpty = 0;
constexpr int kLinkAbsolute = 1;  // a ":" after the first character
constexpr int kLinkRootRelative = 2;
constexpr int kLinkDocumentRelative = 3;

int ClassifyURL(const CString& link);

// Results of MakeAbsoluteURL.
constexpr int kResolved = 0;
constexpr int kLinkKept = 1;  // empty link, or no base or root to resolve against
constexpr int kAbsoluteOtherScheme = 2;
constexpr int kFragmentLink = 3;

// Resolves a link against the URL of the document's folder (base) and the
// site root; either may be null. The result never ends with "/".
int MakeAbsoluteURL(const char16_t* base, const char16_t* root, const char16_t* link, CString& out);

// Writes a root-relative or document-relative link again relative to the
// site root or the document (siteRoot as the relative-link routine takes
// it); other links are left alone. A link that ended with "/" keeps it.
// Returns the link's kind.
int MakeRelativeURL(const char16_t* base, const char16_t* root, const CString& document, const CString& siteRoot,
                    const CString& link, CString& out);
