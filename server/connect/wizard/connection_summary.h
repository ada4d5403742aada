// The lines that describe a site's connection on the wizard's final page:
// the access kind, the server or folder, the remote root and the login.
#pragma once

#include "platform/base/strings/cstring.h"

class CSiteInfo;

// Empty for an unknown access kind. The login line appears only when both
// login and password are set; the password, as stars, only with
// showPassword; loginLeftOut puts the not-included text in their place.
CString FormatConnectionSummary(const CSiteInfo& site, bool showPassword, bool loginLeftOut);

class ITextMeasure;

// The text of key formatted with the address, made to fit width: a text
// too wide keeps the address's scheme and host up to the first "/" after
// "://" and shortens the rest from its start, "..." before its end.
CString FitAddressLine(const ITextMeasure& measure, const char16_t* key, const CString& address, int width);

// The address made to fit width: a too wide address keeps its scheme and
// host up to the first "/" after "://" and loses the middle of the rest
// to "...".
CString FitAddressInMiddle(const ITextMeasure& measure, const CString& address, int width);

// The hash of the key an SFTP site's server showed on the site's
// connection; empty for any other kind or when the connection cannot tell.
CString GetHostKeyHash(CSiteInfo& site);
