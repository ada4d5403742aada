// The stored forms of site credentials. The forms older records and other
// installations hold, and site definition files carry: encryption under the
// start-up password ("1.1$" and the hexadecimal AES-128-CBC ciphertext of
// the UTF-16 text, key the MD5 of the password; "1.0$" for 8-bit text) and
// the light scramble. The forms this program writes to the registry: its
// own seal under the start-up password ("qs1$", authenticated, a salted key
// per value) and the seal for the user ("dp1$"); the older forms are read
// and sealed at the next write.
#pragma once

#include "platform/base/strings/cstring.h"

// The encrypted form; false, text unchanged, when the cipher fails.
bool EncryptCredential(CString& text, const CString& password);
// The plain text of an encrypted form. False for an empty text or password,
// a wrong password or a damaged value; an unknown or a newer method is
// reported to the user, the first of those in a run only.
bool DecryptCredential(CString& text, const CString& password);

// Per character at position i, (code + i) mod 256 as two hexadecimal
// digits. False, text unchanged, for a text holding a code above 255, which
// the form cannot carry.
bool ScrambleCredential(CString& text);
// The reverse; false, text unchanged, for a text that is no scrambled form.
bool UnscrambleCredential(CString& text);

// The program's seal under the start-up password ("qs1$"); false, text
// unchanged, when there is no password or sealing fails.
bool SealWithPassword(CString& text, const CString& password);
// Opens the program's seal and reads the encrypted forms ("1.1$" values an
// earlier build of this program sealed open by their tag first). False,
// text unchanged, when the value does not open.
bool OpenWithPassword(CString& text, const CString& password);

// The value sealed for the user by the platform's data protection under
// the value's name ("dp1$" and hexadecimal digits); empty for an empty
// value or when there is no working protection, so nothing readable is
// ever kept.
CString SealForUser(const CString& plain, const char16_t* name);
bool IsSealedForUser(const CString& text);
// The plain value; empty when the seal does not open.
CString OpenSealed(const CString& stored, const char16_t* name);

// Whether the text is a form under the start-up password ("qs1$", "1.1$"
// or "1.0$" first).
bool IsStartUpPasswordForm(const CString& text);
// The stored form of a site credential, never readable. Under the start-up
// password a site asks for, the password accepted in this run seals what
// was opened with it (unlocked), and a value not opened stays in the form
// it was read in; anything else is sealed for the user.
CString ProtectedCredential(const CString& value, const char16_t* name, bool underStartUpPassword, bool unlocked);
