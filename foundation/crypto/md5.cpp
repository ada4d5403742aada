/*
 * Computes MD5 digests incrementally. MD5Init sets the starting state, MD5Update gathers input
 * into 64-byte blocks and runs Transform on each full one, and MD5Final pads the message and
 * writes out the digest. The context carries the bit count, from which the fill of the partial
 * block is derived, so the calls must come in that order. A context that has been finished needs
 * MD5Init before it takes another message.
 */
#include "foundation/crypto/md5.h"

#include <algorithm>
#include <cstring>

namespace {

// A single 1 bit followed by zeros. The longest padding MD5Final takes is 64 bytes, the whole
// array.
constexpr BYTE kPadding[64] = {0x80};

// n must lie between 1 and 31, since a shift by 32 is undefined; the steps use 4 to 23.
constexpr DWORD RotateLeft(DWORD x, int n) { return (x << n) | (x >> (32 - n)); }
constexpr DWORD F(DWORD x, DWORD y, DWORD z) { return (x & y) | (~x & z); }
constexpr DWORD G(DWORD x, DWORD y, DWORD z) { return (x & z) | (y & ~z); }
constexpr DWORD H(DWORD x, DWORD y, DWORD z) { return x ^ y ^ z; }
constexpr DWORD I(DWORD x, DWORD y, DWORD z) { return y ^ (x | ~z); }

// Changes a alone. The calls in Transform rotate the four variables, so the word just written is
// passed as b to the next step: (a, b, c, d) is followed by (d, a, b, c).
template <DWORD (*Round)(DWORD, DWORD, DWORD)>
void Step(DWORD& a, DWORD b, DWORD c, DWORD d, DWORD x, int s, DWORD t) {
  a = b + RotateLeft(a + Round(b, c, d) + x + t, s);
}

void Transform(DWORD state[4], const BYTE block[64]) {
  DWORD x[16];
  for (int i = 0; i < 16; ++i) {
    // Assembling words byte by byte makes the result independent of the machine's byte order: 61
    // 62 63 80 becomes 0x80636261.
    x[i] = DWORD{block[i * 4]} | (DWORD{block[i * 4 + 1]} << 8) | (DWORD{block[i * 4 + 2]} << 16) |
           (DWORD{block[i * 4 + 3]} << 24);
  }
  DWORD a = state[0], b = state[1], c = state[2], d = state[3];

  // The first round takes the words in order; the later ones step through them modulo 16.
  Step<F>(a, b, c, d, x[0], 7, 0xd76aa478);
  Step<F>(d, a, b, c, x[1], 12, 0xe8c7b756);
  Step<F>(c, d, a, b, x[2], 17, 0x242070db);
  Step<F>(b, c, d, a, x[3], 22, 0xc1bdceee);
  Step<F>(a, b, c, d, x[4], 7, 0xf57c0faf);
  Step<F>(d, a, b, c, x[5], 12, 0x4787c62a);
  Step<F>(c, d, a, b, x[6], 17, 0xa8304613);
  Step<F>(b, c, d, a, x[7], 22, 0xfd469501);
  Step<F>(a, b, c, d, x[8], 7, 0x698098d8);
  Step<F>(d, a, b, c, x[9], 12, 0x8b44f7af);
  Step<F>(c, d, a, b, x[10], 17, 0xffff5bb1);
  Step<F>(b, c, d, a, x[11], 22, 0x895cd7be);
  Step<F>(a, b, c, d, x[12], 7, 0x6b901122);
  Step<F>(d, a, b, c, x[13], 12, 0xfd987193);
  Step<F>(c, d, a, b, x[14], 17, 0xa679438e);
  Step<F>(b, c, d, a, x[15], 22, 0x49b40821);

  // Word indices start at 1 and advance by 5: 1, 6, 11, 0.
  Step<G>(a, b, c, d, x[1], 5, 0xf61e2562);
  Step<G>(d, a, b, c, x[6], 9, 0xc040b340);
  Step<G>(c, d, a, b, x[11], 14, 0x265e5a51);
  Step<G>(b, c, d, a, x[0], 20, 0xe9b6c7aa);
  Step<G>(a, b, c, d, x[5], 5, 0xd62f105d);
  Step<G>(d, a, b, c, x[10], 9, 0x02441453);
  Step<G>(c, d, a, b, x[15], 14, 0xd8a1e681);
  Step<G>(b, c, d, a, x[4], 20, 0xe7d3fbc8);
  Step<G>(a, b, c, d, x[9], 5, 0x21e1cde6);
  Step<G>(d, a, b, c, x[14], 9, 0xc33707d6);
  Step<G>(c, d, a, b, x[3], 14, 0xf4d50d87);
  Step<G>(b, c, d, a, x[8], 20, 0x455a14ed);
  Step<G>(a, b, c, d, x[13], 5, 0xa9e3e905);
  Step<G>(d, a, b, c, x[2], 9, 0xfcefa3f8);
  Step<G>(c, d, a, b, x[7], 14, 0x676f02d9);
  Step<G>(b, c, d, a, x[12], 20, 0x8d2a4c8a);

  // Indices start at 5 and advance by 3: 5, 8, 11, 14, 1.
  Step<H>(a, b, c, d, x[5], 4, 0xfffa3942);
  Step<H>(d, a, b, c, x[8], 11, 0x8771f681);
  Step<H>(c, d, a, b, x[11], 16, 0x6d9d6122);
  Step<H>(b, c, d, a, x[14], 23, 0xfde5380c);
  Step<H>(a, b, c, d, x[1], 4, 0xa4beea44);
  Step<H>(d, a, b, c, x[4], 11, 0x4bdecfa9);
  Step<H>(c, d, a, b, x[7], 16, 0xf6bb4b60);
  Step<H>(b, c, d, a, x[10], 23, 0xbebfbc70);
  Step<H>(a, b, c, d, x[13], 4, 0x289b7ec6);
  Step<H>(d, a, b, c, x[0], 11, 0xeaa127fa);
  Step<H>(c, d, a, b, x[3], 16, 0xd4ef3085);
  Step<H>(b, c, d, a, x[6], 23, 0x04881d05);
  Step<H>(a, b, c, d, x[9], 4, 0xd9d4d039);
  Step<H>(d, a, b, c, x[12], 11, 0xe6db99e5);
  Step<H>(c, d, a, b, x[15], 16, 0x1fa27cf8);
  Step<H>(b, c, d, a, x[2], 23, 0xc4ac5665);

  // Indices start at 0 and advance by 7: 0, 7, 14, 5.
  Step<I>(a, b, c, d, x[0], 6, 0xf4292244);
  Step<I>(d, a, b, c, x[7], 10, 0x432aff97);
  Step<I>(c, d, a, b, x[14], 15, 0xab9423a7);
  Step<I>(b, c, d, a, x[5], 21, 0xfc93a039);
  Step<I>(a, b, c, d, x[12], 6, 0x655b59c3);
  Step<I>(d, a, b, c, x[3], 10, 0x8f0ccc92);
  Step<I>(c, d, a, b, x[10], 15, 0xffeff47d);
  Step<I>(b, c, d, a, x[1], 21, 0x85845dd1);
  Step<I>(a, b, c, d, x[8], 6, 0x6fa87e4f);
  Step<I>(d, a, b, c, x[15], 10, 0xfe2ce6e0);
  Step<I>(c, d, a, b, x[6], 15, 0xa3014314);
  Step<I>(b, c, d, a, x[13], 21, 0x4e0811a1);
  Step<I>(a, b, c, d, x[4], 6, 0xf7537e82);
  Step<I>(d, a, b, c, x[11], 10, 0xbd3af235);
  Step<I>(c, d, a, b, x[2], 15, 0x2ad7d2bb);
  Step<I>(b, c, d, a, x[9], 21, 0xeb86d391);

  // Added to the old state rather than replacing it, which chains each block to those before.
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

// The low byte goes first: 0x67452301 is stored as 01 23 45 67.
void StoreLittleEndian(BYTE* out, const DWORD* words, int count) {
  for (int i = 0; i < count; ++i) {
    for (int b = 0; b < 4; ++b) out[i * 4 + b] = static_cast<BYTE>(words[i] >> (8 * b));
  }
}

}  // namespace

void MD5Init(MD5Context* context) {
  // The buffer needs no clearing, as a zero count marks it empty.
  context->count[0] = context->count[1] = 0;
  context->state[0] = 0x67452301;
  context->state[1] = 0xefcdab89;
  context->state[2] = 0x98badcfe;
  context->state[3] = 0x10325476;
}

void MD5Update(MD5Context* context, const BYTE* bytes, UINT length) {
  length &= 0xFFFF;
  // The count is in bits, so bits 3 to 8 of it give the number of bytes waiting in the buffer, 0
  // to 63.
  UINT index = (context->count[0] >> 3) & 0x3F;
  const DWORD bits = static_cast<DWORD>(length) << 3;
  // A sum smaller than what was added has wrapped, and the carry goes to the high word.
  if ((context->count[0] += bits) < bits) ++context->count[1];

  const UINT room = 64 - index;
  UINT i = 0;
  // With 60 bytes waiting and 70 arriving, 4 complete the buffer, 64 are transformed straight from
  // the input, and the last 2 start the buffer anew.
  if (length >= room) {
    std::memcpy(context->buffer + index, bytes, room);
    Transform(context->state, context->buffer);
    for (i = room; i + 63 < length; i += 64) Transform(context->state, bytes + i);
    index = 0;
  }
  if (length > i) std::memcpy(context->buffer + index, bytes + i, length - i);
}

void MD5Final(MD5Context* context) {
  BYTE bitCount[8];
  // Saved before padding, because the MD5Update calls below add to the count.
  StoreLittleEndian(bitCount, context->count, 2);
  const UINT index = (context->count[0] >> 3) & 0x3F;
  // Brings the fill to 56 modulo 64, leaving 8 bytes for the count. With 3 bytes waiting it adds
  // 53; with 60 it adds 60, which runs into a second block.
  MD5Update(context, kPadding, index < 56 ? 56 - index : 120 - index);
  MD5Update(context, bitCount, 8);
  StoreLittleEndian(context->digest, context->state, 4);
}

void MD5UpdateLong(MD5Context* context, const BYTE* bytes, size_t length) {
  while (length > 0) {
    // 65535 is the largest usable piece, as 65536 masks to zero. 70000 bytes go as 65535 and 4465.
    const UINT piece = static_cast<UINT>(std::min<size_t>(length, 0xFFFF));
    MD5Update(context, bytes, piece);
    bytes += piece;
    length -= piece;
  }
}
