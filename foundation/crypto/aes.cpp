/*
 * Encrypts and decrypts with AES, using an S-box and round tables that are computed at compile
 * time from field arithmetic. AESInit must come first: it checks its arguments, expands the key
 * into the context and, for decryption, turns the round keys round. The padded operations then
 * split the data into 16-byte blocks, chain them in CBC mode and call the block functions. They
 * take the context as const, so each call starts again from the same IV, and one context serves
 * one direction only.
 */
#include "foundation/crypto/aes.h"

#include <array>
#include <cstring>

namespace {

constexpr BYTE Rotl8(BYTE x, int n) { return static_cast<BYTE>((x << n) | (x >> (8 - n))); }

// Multiplies by 2 in GF(2^8). A bit shifted out at the top is folded back with 0x1B, so 0x80 gives
// 0x1B and 0x57 gives 0xAE.
constexpr BYTE XTime(BYTE x) { return static_cast<BYTE>((x << 1) ^ ((x & 0x80) ? 0x1B : 0)); }

// Shift-and-add multiplication where adding is XOR: Multiply(0x57, 3) is 0x57 ^ 0xAE = 0xF9.
constexpr BYTE Multiply(BYTE a, BYTE b) {
  BYTE product = 0;
  for (; b; b >>= 1, a = XTime(a)) {
    if (b & 1) product ^= a;
  }
  return product;
}

// The S-box: the multiplicative inverse in GF(2^8) followed by the affine
// map, walked through the field by powers of the generator 3.
constexpr std::array<BYTE, 256> MakeSBox() {
  std::array<BYTE, 256> box{};
  BYTE p = 1;
  BYTE q = 1;
  do {
    // p is multiplied by 3 and q divided by 3, so q stays the inverse of p. After the first step p
    // is 0x03, q is 0xF6 and box[3] becomes 0x7B.
    p = static_cast<BYTE>(p ^ XTime(p));
    q = static_cast<BYTE>(q ^ (q << 1));
    q = static_cast<BYTE>(q ^ (q << 2));
    q = static_cast<BYTE>(q ^ (q << 4));
    if (q & 0x80) q ^= 0x09;
    box[p] = static_cast<BYTE>(q ^ Rotl8(q, 1) ^ Rotl8(q, 2) ^ Rotl8(q, 3) ^ Rotl8(q, 4) ^ 0x63);
  } while (p != 1);
  // Zero has no inverse and the walk never reaches it, so its entry is set by hand.
  box[0] = 0x63;
  return box;
}

constexpr std::array<BYTE, 256> MakeInverse(const std::array<BYTE, 256>& box) {
  std::array<BYTE, 256> inverse{};
  for (int i = 0; i < 256; ++i) inverse[box[i]] = static_cast<BYTE>(i);
  return inverse;
}

// The first byte goes to the top of the word. LoadWord, StoreWord and B keep the same order,
// whatever the byte order of the machine.
constexpr DWORD Word(BYTE a, BYTE b, BYTE c, BYTE d) {
  return (DWORD{a} << 24) | (DWORD{b} << 16) | (DWORD{c} << 8) | DWORD{d};
}

// Zero is handled apart because shifting a 32-bit value by 32 is undefined.
constexpr DWORD RotateRight(DWORD x, int n) { return n == 0 ? x : (x >> n) | (x << (32 - n)); }

constexpr std::array<BYTE, 256> kSBox = MakeSBox();
constexpr std::array<BYTE, 256> kInvSBox = MakeInverse(kSBox);
static_assert(kSBox[0] == 0x63 && kSBox[1] == 0x7C && kSBox[2] == 0x77 && kSBox[3] == 0x7B);

// The round tables: SubBytes and MixColumns of one byte in each row.
struct RoundTables {
  DWORD enc[4][256];
  DWORD dec[4][256];
};

constexpr RoundTables MakeRoundTables() {
  RoundTables t{};
  for (int i = 0; i < 256; ++i) {
    const BYTE s = kSBox[i];
    const BYTE v = kInvSBox[i];
    // One column of MixColumns for this byte. For i = 0, s is 0x63 and e is 0xC66363A5.
    const DWORD e = Word(Multiply(s, 2), s, s, Multiply(s, 3));
    const DWORD d = Word(Multiply(v, 14), Multiply(v, 9), Multiply(v, 13), Multiply(v, 11));
    for (int r = 0; r < 4; ++r) {
      // Row r needs the same column moved down by r bytes: enc[1][0] is 0xA5C66363.
      t.enc[r][i] = RotateRight(e, 8 * r);
      t.dec[r][i] = RotateRight(d, 8 * r);
    }
  }
  return t;
}

constexpr RoundTables kTables = MakeRoundTables();

DWORD LoadWord(const BYTE* p) { return Word(p[0], p[1], p[2], p[3]); }

void StoreWord(BYTE* p, DWORD w) {
  p[0] = static_cast<BYTE>(w >> 24);
  p[1] = static_cast<BYTE>(w >> 16);
  p[2] = static_cast<BYTE>(w >> 8);
  p[3] = static_cast<BYTE>(w);
}

BYTE B(DWORD w, int byte) { return static_cast<BYTE>(w >> (24 - 8 * byte)); }

DWORD SubWord(DWORD w) { return Word(kSBox[B(w, 0)], kSBox[B(w, 1)], kSBox[B(w, 2)], kSBox[B(w, 3)]); }

void XorBlock(BYTE* target, const BYTE* with) {
  for (int i = 0; i < kAESBlockBytes; ++i) target[i] ^= with[i];
}

}  // namespace

// keyBytes must be 16, 24 or 32 and is not checked here. These give 10, 12 or 14 rounds and 44, 52
// or 60 words, the last filling roundKeys exactly.
void AESExpandKey(AESContext* context, const BYTE* key, int keyBytes) {
  const int nk = keyBytes / 4;
  context->rounds = nk + 6;
  DWORD* w = context->roundKeys;
  const int total = 4 * (context->rounds + 1);
  for (int i = 0; i < nk; ++i) w[i] = LoadWord(key + 4 * i);
  BYTE rcon = 1;
  for (int i = nk; i < total; ++i) {
    DWORD temp = w[i - 1];
    if (i % nk == 0) {
      // The first word of each key-length group is rotated by one byte, substituted and mixed with
      // the round constant, which doubles each time in the field.
      temp = SubWord((temp << 8) | (temp >> 24)) ^ (DWORD{rcon} << 24);
      rcon = XTime(rcon);
    } else if (nk > 6 && i % nk == 4) {
      temp = SubWord(temp);
    }
    w[i] = w[i - nk] ^ temp;
  }
}

// Must run once, straight after AESExpandKey. First the groups of four words change places: with
// 10 rounds, words 0-3 swap with 40-43, and the middle group 20-23 stays.
void AESInvertKey(AESContext* context) {
  DWORD* w = context->roundKeys;
  const int rounds = context->rounds;
  for (int i = 0, j = 4 * rounds; i < j; i += 4, j -= 4) {
    for (int k = 0; k < 4; ++k) {
      const DWORD t = w[i + k];
      w[i + k] = w[j + k];
      w[j + k] = t;
    }
  }
  // The equivalent inverse cipher takes InvMixColumns of the inner keys.
  for (int i = 4; i < 4 * rounds; ++i) {
    const DWORD k = w[i];
    // The dec tables include the inverse S-box, so passing each byte through kSBox first cancels
    // it and leaves only InvMixColumns. The first and last keys are skipped because no
    // InvMixColumns step stands between them and the data.
    w[i] = kTables.dec[0][kSBox[B(k, 0)]] ^ kTables.dec[1][kSBox[B(k, 1)]] ^ kTables.dec[2][kSBox[B(k, 2)]] ^
           kTables.dec[3][kSBox[B(k, 3)]];
  }
}

void AESEncryptBlock(const AESContext* context, const BYTE in[16], BYTE out[16]) {
  const DWORD* rk = context->roundKeys;
  const auto& T = kTables.enc;
  // The whole input is loaded before anything is stored, so in and out may be the same block.
  DWORD s0 = LoadWord(in) ^ rk[0], s1 = LoadWord(in + 4) ^ rk[1];
  DWORD s2 = LoadWord(in + 8) ^ rk[2], s3 = LoadWord(in + 12) ^ rk[3];
  for (int r = 1; r < context->rounds; ++r) {
    rk += 4;
    // Each table index takes its byte from the next column, which is ShiftRows. All four results
    // are needed before s0 to s3 change, as each uses the whole old state.
    const DWORD t0 = T[0][B(s0, 0)] ^ T[1][B(s1, 1)] ^ T[2][B(s2, 2)] ^ T[3][B(s3, 3)] ^ rk[0];
    const DWORD t1 = T[0][B(s1, 0)] ^ T[1][B(s2, 1)] ^ T[2][B(s3, 2)] ^ T[3][B(s0, 3)] ^ rk[1];
    const DWORD t2 = T[0][B(s2, 0)] ^ T[1][B(s3, 1)] ^ T[2][B(s0, 2)] ^ T[3][B(s1, 3)] ^ rk[2];
    const DWORD t3 = T[0][B(s3, 0)] ^ T[1][B(s0, 1)] ^ T[2][B(s1, 2)] ^ T[3][B(s2, 3)] ^ rk[3];
    s0 = t0, s1 = t1, s2 = t2, s3 = t3;
  }
  rk += 4;
  const auto& S = kSBox;
  // The last round has no MixColumns, so it uses the plain S-box and not the tables.
  StoreWord(out, Word(S[B(s0, 0)], S[B(s1, 1)], S[B(s2, 2)], S[B(s3, 3)]) ^ rk[0]);
  StoreWord(out + 4, Word(S[B(s1, 0)], S[B(s2, 1)], S[B(s3, 2)], S[B(s0, 3)]) ^ rk[1]);
  StoreWord(out + 8, Word(S[B(s2, 0)], S[B(s3, 1)], S[B(s0, 2)], S[B(s1, 3)]) ^ rk[2]);
  StoreWord(out + 12, Word(S[B(s3, 0)], S[B(s0, 1)], S[B(s1, 2)], S[B(s2, 3)]) ^ rk[3]);
}

void AESDecryptBlock(const AESContext* context, const BYTE in[16], BYTE out[16]) {
  const DWORD* rk = context->roundKeys;
  const auto& T = kTables.dec;
  DWORD s0 = LoadWord(in) ^ rk[0], s1 = LoadWord(in + 4) ^ rk[1];
  DWORD s2 = LoadWord(in + 8) ^ rk[2], s3 = LoadWord(in + 12) ^ rk[3];
  for (int r = 1; r < context->rounds; ++r) {
    rk += 4;
    // The columns run the other way from encryption (s0, s3, s2, s1), which undoes ShiftRows. The
    // round keys must already be inverted.
    const DWORD t0 = T[0][B(s0, 0)] ^ T[1][B(s3, 1)] ^ T[2][B(s2, 2)] ^ T[3][B(s1, 3)] ^ rk[0];
    const DWORD t1 = T[0][B(s1, 0)] ^ T[1][B(s0, 1)] ^ T[2][B(s3, 2)] ^ T[3][B(s2, 3)] ^ rk[1];
    const DWORD t2 = T[0][B(s2, 0)] ^ T[1][B(s1, 1)] ^ T[2][B(s0, 2)] ^ T[3][B(s3, 3)] ^ rk[2];
    const DWORD t3 = T[0][B(s3, 0)] ^ T[1][B(s2, 1)] ^ T[2][B(s1, 2)] ^ T[3][B(s0, 3)] ^ rk[3];
    s0 = t0, s1 = t1, s2 = t2, s3 = t3;
  }
  rk += 4;
  const auto& S = kInvSBox;
  StoreWord(out, Word(S[B(s0, 0)], S[B(s3, 1)], S[B(s2, 2)], S[B(s1, 3)]) ^ rk[0]);
  StoreWord(out + 4, Word(S[B(s1, 0)], S[B(s0, 1)], S[B(s3, 2)], S[B(s2, 3)]) ^ rk[1]);
  StoreWord(out + 8, Word(S[B(s2, 0)], S[B(s1, 1)], S[B(s0, 2)], S[B(s3, 3)]) ^ rk[2]);
  StoreWord(out + 12, Word(S[B(s3, 0)], S[B(s2, 1)], S[B(s1, 2)], S[B(s0, 3)]) ^ rk[3]);
}

int AESInit(AESContext* context, int mode, int direction, const BYTE* key, int keySizeCode, const BYTE* iv) {
  // Set first, so that every early return leaves the context unusable, even one that was ready
  // before.
  context->notReady = 1;
  if (mode < kAESModeECB || mode > kAESModeReserved) return kAESBadMode;
  if (direction != kAESEncrypt && direction != kAESDecrypt) return kAESBadDirection;
  if (keySizeCode < kAESKey128 || keySizeCode > kAESKey256) return kAESBadKeySize;
  if (!key) return kAESNoKey;
  context->mode = static_cast<DWORD>(mode);
  context->direction = static_cast<DWORD>(direction);
  if (iv) {
    std::memcpy(context->iv, iv, sizeof context->iv);
  } else {
    std::memset(context->iv, 0, sizeof context->iv);
  }
  // Codes 0, 1 and 2 become 16, 24 and 32 bytes, all of which are read from key.
  AESExpandKey(context, key, 16 + 8 * keySizeCode);
  if (direction == kAESDecrypt) AESInvertKey(context);
  context->notReady = 0;
  return 0;
}

int AESPadEncrypt(const AESContext* context, const BYTE* input, int length, BYTE* output) {
  if (context->notReady || context->direction != kAESEncrypt) return kAESNotReady;
  if (!input || length <= 0) return 0;
  if (context->mode != kAESModeECB && context->mode != kAESModeCBC) return kAESBadMode;
  const bool chained = context->mode == kAESModeCBC;
  const BYTE* previous = context->iv;
  BYTE block[kAESBlockBytes];
  const int wholeBlocks = length / kAESBlockBytes;
  for (int i = 0; i < wholeBlocks; ++i, input += kAESBlockBytes, output += kAESBlockBytes) {
    std::memcpy(block, input, kAESBlockBytes);
    if (chained) XorBlock(block, previous);
    AESEncryptBlock(context, block, output);
    // Points into the output, so the last cipher block must stay unchanged until the next one has
    // been chained.
    previous = output;
  }
  const int rest = length - wholeBlocks * kAESBlockBytes;
  std::memcpy(block, input, static_cast<size_t>(rest));
  // Each padding byte holds the padding length. 20 bytes leave a rest of 4 and get twelve bytes of
  // 12, 32 in all; 16 bytes get a whole extra block of 16s. The output needs room for this.
  std::memset(block + rest, kAESBlockBytes - rest, static_cast<size_t>(kAESBlockBytes - rest));
  if (chained) XorBlock(block, previous);
  AESEncryptBlock(context, block, output);
  return (wholeBlocks + 1) * kAESBlockBytes;
}

int AESPadDecrypt(const AESContext* context, const BYTE* input, int length, BYTE* output) {
  if (context->notReady) return kAESNotReady;
  if (context->direction != kAESDecrypt) return kAESNotDecrypting;
  if (!input || length <= 0) return 0;
  if (length % kAESBlockBytes != 0) return kAESBadData;
  if (context->mode != kAESModeECB && context->mode != kAESModeCBC) return kAESBadMode;
  const bool chained = context->mode == kAESModeCBC;
  BYTE previous[kAESBlockBytes];
  std::memcpy(previous, context->iv, kAESBlockBytes);
  BYTE cipher[kAESBlockBytes];
  for (int done = 0; done < length; done += kAESBlockBytes) {
    // Copied first, so that the output may be the input.
    std::memcpy(cipher, input + done, kAESBlockBytes);
    AESDecryptBlock(context, cipher, output + done);
    if (chained) {
      XorBlock(output + done, previous);
      std::memcpy(previous, cipher, kAESBlockBytes);
    }
  }
  // length is at least 16 here, so the last byte exists. The output is already written when the
  // padding is checked, and a failure leaves it there.
  const int pad = output[length - 1];
  if (pad < 1 || pad > kAESBlockBytes) return kAESBadData;
  for (int i = length - pad; i < length; ++i) {
    if (output[i] != pad) return kAESBadData;
  }
  // 32 bytes that end in twelve bytes of 12 give 20. A single block of nothing but padding gives
  // 0.
  return length - pad;
}
