// The tags whose action lists sit behind records of their own: buttons and
// their condition records, and placed objects with their clip actions.
#include <cstdint>

#include "media/swf/swf_walk.h"

namespace {

constexpr uint8_t kSwfPlaceHasCharacter = 0x02;
constexpr uint8_t kSwfPlaceHasMatrix = 0x04;
constexpr uint8_t kSwfPlaceHasColorTransform = 0x08;
constexpr uint8_t kSwfPlaceHasRatio = 0x10;
constexpr uint8_t kSwfPlaceHasName = 0x20;
constexpr uint8_t kSwfPlaceHasClipDepth = 0x40;
constexpr uint8_t kSwfPlaceHasClipActions = 0x80;
constexpr uint32_t kSwfClipEventKeyPress = 0x20000;

}  // namespace

void SWFWalk::DefineButton() {
  // The id is followed by character records that end at a zero flags byte, and then by one action
  // list. No size is stored for that list, so it gets SIZE_MAX as its end.
  out_.U16(in_.U16());  // button id
  for (uint8_t flags = in_.U8(); flags != 0; flags = in_.U8()) {
    out_.U8(flags);
    out_.U16(in_.U16());  // character id
    out_.U16(in_.U16());  // depth
    Matrix();
  }
  out_.U8(0);
  ActionList(SIZE_MAX);
}

void SWFWalk::DefineButton2() {
  out_.U16(in_.U16());  // button id
  out_.U8(in_.U8());    // flags
  const uint16_t actionOffset = in_.U16();
  // The offset counts from its own field, so the position is kept and a 0 holds the place until
  // the character records are written. With no such records the result is 2 + 1 = 3: the field and
  // the closing 0.
  const size_t offsetAt = out_.Size();
  out_.U16(0);
  for (uint8_t flags = in_.U8(); flags != 0; flags = in_.U8()) {
    out_.U8(flags);
    out_.U16(in_.U16());  // character id
    out_.U16(in_.U16());  // depth
    Matrix();
    ColorTransformWithAlpha();
  }
  out_.U8(0);
  if (actionOffset == 0) return;
  out_.PatchU16(offsetAt, static_cast<uint16_t>(out_.Size() - offsetAt));
  for (;;) {
    const size_t sizeAt = out_.Size();
    // The size read decides only whether another record follows, 0 marking the last. Its value is
    // not copied: the distance to the next record is measured again once the actions are written.
    const uint16_t size = in_.U16();
    out_.U16(0);
    out_.U16(in_.U16());  // conditions
    ActionList(SIZE_MAX);
    if (size == 0) break;
    out_.PatchU16(sizeAt, static_cast<uint16_t>(out_.Size() - sizeAt));
  }
}

void SWFWalk::PlaceObject2() {
  const uint8_t flags = in_.U8();
  out_.U8(flags);
  out_.U16(in_.U16());  // depth
  if (flags & kSwfPlaceHasCharacter) out_.U16(in_.U16());
  if (flags & kSwfPlaceHasMatrix) Matrix();
  if (flags & kSwfPlaceHasColorTransform) ColorTransformWithAlpha();
  if (flags & kSwfPlaceHasRatio) out_.U16(in_.U16());
  if (flags & kSwfPlaceHasName) {
    out_.Append(in_.ZeroTerminated());
    out_.U8(0);
  }
  if (flags & kSwfPlaceHasClipDepth) out_.U16(in_.U16());
  if (!(flags & kSwfPlaceHasClipActions)) return;
  out_.U16(in_.U16());  // reserved
  // The event flags are 32 bits wide from version 6 on and 16 bits before, and the 0 that closes
  // the records has the same width.
  const bool wide = version_ >= 6;
  const auto eventFlags = [this, wide] { return wide ? in_.U32() : in_.U16(); };
  const auto writeFlags = [this, wide](uint32_t value) {
    if (wide)
      out_.U32(value);
    else
      out_.U16(static_cast<uint16_t>(value));
  };
  writeFlags(eventFlags());  // all events
  for (uint32_t events = eventFlags(); events != 0; events = eventFlags()) {
    writeFlags(events);
    const uint32_t size = in_.U32();
    const size_t sizeAt = out_.Size();
    out_.U32(size);
    const size_t recordEnd = in_.Position() + size;
    // Earlier action lists may have left entries in changes_, so only those added from here on
    // count toward this record. A size of 20 whose links changed by +3 and -1 is written as 22.
    const size_t changesBefore = changes_.size();
    // The key code is counted in the record's size, so it is read after recordEnd is fixed.
    if (events & kSwfClipEventKeyPress) out_.U8(in_.U8());
    ActionList(recordEnd);
    // A record whose size left out its closing 0 goes on at its end.
    if (in_.Position() == recordEnd + 1) in_.Seek(recordEnd);
    int grown = 0;
    for (size_t i = changesBefore; i < changes_.size(); ++i) grown += changes_[i].change;
    out_.PatchU32(sizeAt, static_cast<uint32_t>(static_cast<int64_t>(size) + grown));
  }
  writeFlags(0);
}
