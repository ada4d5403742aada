// The protected forms of stored site credentials: encryption under the
// start-up password ("1.1$" and hexadecimal digits), and the scrambled form
// older site records hold, read only to move such records to a protected
// form.
#pragma once

#include "platform/base/strings/cstring.h"

// Replaces text by its form encrypted with password; 1, or 0 with the text
// unchanged when there is no password or encryption fails.
int EncryptWithPassword(CString& text, const CString& password);
// Replaces a protected form ("1.1$..." wide text, "1.0$..." 8-bit text) by
// its plain text. False, text unchanged, for an empty text or password, a
// wrong password or a changed value; a newer or unknown method is reported
// to the user once per run.
bool DecryptWithPassword(CString& text, const CString& password);

// The scrambled form of a password: per character the low byte taken as a
// signed number plus its position, "%02X".
int ScramblePassword(CString& text);
// The reverse; false, text unchanged, for text that is no scrambled form.
bool UnscramblePassword(CString& text);

// The value sealed for the user by the platform's data protection under
// the value's name ("dp1$" and hexadecimal digits); empty for an empty
// value or when there is no working protection, so nothing readable is
// ever kept.
CString SealForUser(const CString& plain, const char16_t* name);
bool IsSealedForUser(const CString& text);
// The plain value; empty when the seal does not open.
CString OpenSealed(const CString& stored, const char16_t* name);

// Whether the text is in the start-up password's encrypted form ("1.1$" or
// "1.0$" first).
bool IsStartUpPasswordForm(const CString& text);
// The stored form of a site credential, never readable. Under the start-up
// password a site asks for, the password accepted in this run encrypts
// what was opened with it (unlocked), and a value not opened stays in the
// form it was read in; anything else is sealed for the user.
CString ProtectedCredential(const CString& value, const char16_t* name, bool underStartUpPassword, bool unlocked);
