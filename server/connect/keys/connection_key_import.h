// Reading a site key into a site of the list: the protected body decrypted
// under the key's password and read back as the site's connection, and the
// silent import of the administration launch. Only the connection a peer
// may set is read from a key (CSiteInfo::ReadSiteDefinition's peer form).
#pragma once

#include "platform/base/strings/cstring.h"

// Answers of DecryptConnectionKey.
inline constexpr int kKeyDecrypted = 0;
// The file cannot be read, or its body does not open under the password.
inline constexpr int kKeyUnreadable = 1;
inline constexpr int kKeyNotDecrypted = 3;

// The key file's text with its protected body (collected into the site at
// siteIndex when the file was read) replaced by the plain body.
int DecryptConnectionKey(const CString& path, CString& text, const CString& password, int siteIndex);
// Reads the decrypted text into the site at siteIndex, keeping its name.
void ApplyConnectionKey(const CString& text, int siteIndex);
// A new site from the key in a fresh local folder, connected once; its
// index, or -1 (and no site added) when the key cannot be read or opened
// or the site does not connect. save writes the site list.
int ImportConnectionKeySilently(const CString& path, const CString& password, bool save);
