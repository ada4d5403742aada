// The MD5 message digest of RFC 1321.
#pragma once

#include "platform/base/system/windef.h"

struct MD5Context {
  DWORD count[2];  // message length in bits, low word first
  DWORD state[4];
  BYTE buffer[64];
  BYTE digest[16];  // filled by MD5Final
};

void MD5Init(MD5Context* context);
// Only the low 16 bits of the length count: one call hashes at most 65535
// bytes, and callers split longer input (MD5UpdateLong does).
void MD5Update(MD5Context* context, const BYTE* bytes, UINT length);
// Pads, runs the last transform and writes the digest into the context.
void MD5Final(MD5Context* context);

// Feeds input of any length in pieces MD5Update takes.
void MD5UpdateLong(MD5Context* context, const BYTE* bytes, size_t length);
