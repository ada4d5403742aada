// What a typed publishing-server address becomes, which servers are too old
// to be used, and which addresses the pages' links may open.
#pragma once

#include "platform/base/strings/cstring.h"

// The base address (without a trailing "/ckm" or "/") and the address of
// its notification service (the base itself when it names a file, else the
// base + "/events.cfm"). An address shorter than "https://" is refused with
// a message.
bool NormalizeServerURL(const CString& typed, CString& base, CString& notificationAddress);

// The server's version is taken from the key manager at the address; a
// server that reports major version 0 is refused with a message; one that
// reports nothing passes.
bool CheckServerVersion(const CString& keyManagerAddress);
// The major part of a version text: up to the first "." (or, without one,
// the first ","); the whole text when the separator leads it.
CString MajorServerVersion(const CString& version);

// The key manager keeps the site's connection, login and password included:
// it goes to a server without https only after the user agrees to send it
// in the clear.
bool MaySendConnectionTo(const CString& serverAddress);

// An http or https address, in any letter case.
bool IsWebAddress(const CString& address);
// A link's address opened in the outside browser; any other kind of
// address is not opened at all.
void OpenWebAddressOutside(const CString& address);
