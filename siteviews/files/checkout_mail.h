// The mail a click on a checked-out-by link starts: addressed to the user
// holding the lock, about the folder and file. It leaves through the
// desktop's mail opener, started with its arguments and never through a
// shell, because the address comes from a server's lock file.
#pragma once

#include "platform/base/strings/cstring.h"

// "folder/file": the last part of the parent key (without its trailing
// "\"), or the whole key when it has no "\".
CString CheckoutMailFileText(const CString& parentKey, const CString& name);

// "mailto:" with the address and the subject percent-encoded.
CString CheckoutMailUrl(const CString& address, const CString& subject);

// Opens a new message in the user's mail program; false when the address
// is refused (see IsPlainMailArgument) or the opener cannot be started.
bool OpenCheckoutMail(const CString& address, const CString& subject);

// The program that opens mail messages ("xdg-email" unless replaced);
// answers the one replaced.
CString SetCheckoutMailOpener(const CString& program);
