// The program's uses of MD5 and AES: digests of texts, buffers enciphered
// in CBC mode with a zero initialisation vector, and the key the program
// makes for its own stored data.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

// The MD5 digest of the text's UTF-8 form, however long the text.
void MD5OfStringUTF8(const CString& text, BYTE digest[16]);

// The initialisation vector of every buffer cipher: all zero, as the
// connection keys and stored values peers exchange are made with.
inline constexpr BYTE kBufferCipherIV[16] = {};

// Key lengths of 16, 24 or 32 bytes; any other gives kAESBadKeySize. The
// result is the output length or an error of aes.h; the output holds
// exactly the result's bytes (nothing on failure).
int AESEncryptBuffer(const BYTE* key, int keyBytes, const BYTE* data, int length, std::vector<BYTE>& output);
int AESDecryptBuffer(const BYTE* key, int keyBytes, const BYTE* data, int length, std::vector<BYTE>& output);

// The text the key of the program's own stored data is made from: the
// preference "Data Key Text" of "Security Preferences", by default the text
// the program has always used, on which stored files depend.
extern const char16_t kDefaultDataKeyText[];
CString GetDataKeyText();
// The 128-bit key: the MD5 digest of that text.
void MakeDataKey(BYTE key[16]);
