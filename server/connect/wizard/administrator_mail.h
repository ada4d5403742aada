// The e-mail link to a site's administrator, whose address comes from the
// site's shared settings file: only a plain address is linked, and every
// part is percent-encoded, so nothing in the file adds recipients or
// fields to the message.
#pragma once

#include "platform/base/strings/cstring.h"

bool IsPlainEmailAddress(const CString& address);
// Empty when the address is not a plain one.
CString AdministratorMailto(const CString& address, const CString& subject, const CString& body);
