// The bit-packed structures the rewritten tags pass through, each read per
// the file format and written again with the narrowest fields that hold it.
#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "media/swf/swf_walk.h"

namespace {

// 1.0 as a 16.16 fixed-point number, the scale that leaves a side unchanged.
constexpr int32_t kSwfFixedOne = 0x10000;

// Fields that share one width need room for the widest value: 0, 8000, 0 and 2000 give 14, because
// 8000 takes 13 bits and the sign one more.
int SwfFieldWidth(std::initializer_list<int32_t> values) {
  int bits = 0;
  for (int32_t value : values) bits = std::max(bits, SWFSignedBitsFor(value));
  return bits;
}

}  // namespace

// The width is worked out afresh instead of copied, so the written rectangle may take fewer or
// more bytes than the one read. Bounds of 0, 8000, 0 and 2000 take 5 + 4 * 14 = 61 bits, which the
// flush pads to 8 bytes.
void SWFWalk::Rect() {
  in_.AlignBits();
  const int bits = static_cast<int>(in_.UnsignedBits(5));
  const int32_t xMin = in_.SignedBits(bits);
  const int32_t xMax = in_.SignedBits(bits);
  const int32_t yMin = in_.SignedBits(bits);
  const int32_t yMax = in_.SignedBits(bits);
  const int width = SwfFieldWidth({xMin, xMax, yMin, yMax});
  out_.UnsignedBits(static_cast<uint32_t>(width), 5);
  for (int32_t value : {xMin, xMax, yMin, yMax}) out_.SignedBits(value, width);
  out_.FlushBits();
}

// Scale and skew are optional, each behind a flag bit, while the translation's width field is
// present in every matrix. Parts missing from the input keep the identity values set here.
void SWFWalk::Matrix() {
  in_.AlignBits();
  int32_t scaleX = kSwfFixedOne;
  int32_t scaleY = kSwfFixedOne;
  if (in_.UnsignedBits(1)) {
    const int bits = static_cast<int>(in_.UnsignedBits(5));
    scaleX = in_.SignedBits(bits);
    scaleY = in_.SignedBits(bits);
  }
  int32_t skew0 = 0;
  int32_t skew1 = 0;
  if (in_.UnsignedBits(1)) {
    const int bits = static_cast<int>(in_.UnsignedBits(5));
    skew0 = in_.SignedBits(bits);
    skew1 = in_.SignedBits(bits);
  }
  const int translateBits = static_cast<int>(in_.UnsignedBits(5));
  const int32_t translateX = in_.SignedBits(translateBits);
  const int32_t translateY = in_.SignedBits(translateBits);

  // A scale that is present but equal to 1.0 on both axes is dropped, as is a skew of 0 further
  // down; the matrix means the same without them.
  const bool scaled = scaleX != kSwfFixedOne || scaleY != kSwfFixedOne;
  out_.UnsignedBits(scaled ? 1 : 0, 1);
  if (scaled) {
    const int bits = SwfFieldWidth({scaleX, scaleY});
    out_.UnsignedBits(static_cast<uint32_t>(bits), 5);
    out_.SignedBits(scaleX, bits);
    out_.SignedBits(scaleY, bits);
  }
  const bool rotated = skew0 != 0 || skew1 != 0;
  out_.UnsignedBits(rotated ? 1 : 0, 1);
  if (rotated) {
    const int bits = SwfFieldWidth({skew0, skew1});
    out_.UnsignedBits(static_cast<uint32_t>(bits), 5);
    out_.SignedBits(skew0, bits);
    out_.SignedBits(skew1, bits);
  }
  // SwfFieldWidth would give 1 for two zeros, so the case is set apart: a width of 0 makes the two
  // writes below add no bits.
  const int bits = translateX == 0 && translateY == 0 ? 0 : SwfFieldWidth({translateX, translateY});
  out_.UnsignedBits(static_cast<uint32_t>(bits), 5);
  out_.SignedBits(translateX, bits);
  out_.SignedBits(translateY, bits);
  out_.FlushBits();
}

// The add flag is stored before the multiply flag, but the multiply terms come before the add
// terms. Reading and writing both keep that order.
void SWFWalk::ColorTransformWithAlpha() {
  in_.AlignBits();
  const bool add = in_.UnsignedBits(1) != 0;
  const bool multiply = in_.UnsignedBits(1) != 0;
  const int bits = static_cast<int>(in_.UnsignedBits(4));
  // 256 stands for 1.0 in 8.8 fixed point. These defaults are not written, since terms go out only
  // under their flag.
  int32_t multiplyTerms[4] = {256, 256, 256, 256};
  int32_t addTerms[4] = {0, 0, 0, 0};
  if (multiply)
    for (int32_t& term : multiplyTerms) term = in_.SignedBits(bits);
  if (add)
    for (int32_t& term : addTerms) term = in_.SignedBits(bits);
  // Both groups share one width, so only the groups present count towards it. A multiply term of
  // 256 needs 10 bits: nine for the value and one for the sign.
  int width = 0;
  for (int i = 0; i < 4; ++i) {
    if (multiply) width = std::max(width, SWFSignedBitsFor(multiplyTerms[i]));
    if (add) width = std::max(width, SWFSignedBitsFor(addTerms[i]));
  }
  out_.UnsignedBits(add ? 1 : 0, 1);
  out_.UnsignedBits(multiply ? 1 : 0, 1);
  out_.UnsignedBits(static_cast<uint32_t>(width), 4);
  if (multiply)
    for (int32_t term : multiplyTerms) out_.SignedBits(term, width);
  if (add)
    for (int32_t term : addTerms) out_.SignedBits(term, width);
  out_.FlushBits();
}
