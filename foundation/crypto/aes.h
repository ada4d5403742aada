// The AES block cipher of FIPS-197 (Rijndael with 128-bit blocks) behind a
// context of initialisation, padded encryption and padded decryption, in
// ECB or CBC mode with PKCS #7 padding.
#pragma once

#include "platform/base/system/windef.h"

constexpr int kAESModeECB = 0;
constexpr int kAESModeCBC = 1;
// Accepted by AESInit but by neither padded operation.
constexpr int kAESModeReserved = 2;

constexpr int kAESEncrypt = 0;
constexpr int kAESDecrypt = 1;

// Key-size codes: keys of 16, 24 and 32 bytes.
constexpr int kAESKey128 = 0;
constexpr int kAESKey192 = 1;
constexpr int kAESKey256 = 2;

// Results below 0.
constexpr int kAESBadMode = -1;
constexpr int kAESBadDirection = -2;
constexpr int kAESBadKeySize = -3;
constexpr int kAESNoKey = -4;
constexpr int kAESNotReady = -5;
constexpr int kAESNotDecrypting = -6;
constexpr int kAESBadData = -7;

constexpr int kAESBlockBytes = 16;

struct AESContext {
  DWORD notReady = 1;  // 1 until a successful AESInit
  DWORD mode = 0;
  DWORD direction = 0;
  BYTE iv[16] = {};          // all zero when none is given
  int rounds = 0;            // 10, 12 or 14
  DWORD roundKeys[60] = {};  // inverted for decryption
};

// 0, or one of the errors -1 to -4 (the context is then not ready).
int AESInit(AESContext* context, int mode, int direction, const BYTE* key, int keySizeCode, const BYTE* iv);

// The output length: always a multiple of 16, one block more than the whole
// blocks of the input. 0 for no input; kAESNotReady when the context is not
// ready or not for encryption; kAESBadMode for a mode other than ECB or CBC.
int AESPadEncrypt(const AESContext* context, const BYTE* input, int length, BYTE* output);
// The plaintext length (output needs room for length bytes). 0 for no
// input; kAESNotReady, kAESNotDecrypting, kAESBadMode; kAESBadData when the
// length is not a multiple of 16 or the padding is invalid.
int AESPadDecrypt(const AESContext* context, const BYTE* input, int length, BYTE* output);

// Block level: one 16-byte block with the context's round keys.
void AESExpandKey(AESContext* context, const BYTE* key, int keyBytes);
void AESInvertKey(AESContext* context);
void AESEncryptBlock(const AESContext* context, const BYTE in[16], BYTE out[16]);
void AESDecryptBlock(const AESContext* context, const BYTE in[16], BYTE out[16]);
