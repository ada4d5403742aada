// Action lists: GetURL actions take their replacement links, and the Jump
// and If actions whose branches span a changed GetURL are corrected by the
// sum of the changes between the branch and its target.
#include <cstdint>
#include <string>
#include <vector>

#include "media/swf/swf_walk.h"

namespace {

constexpr uint8_t kSwfActionGetURL = 0x83;
constexpr uint8_t kSwfActionJump = 0x99;
constexpr uint8_t kSwfActionIf = 0x9D;

}  // namespace

// Copies actions one by one up to the zero code. New links change lengths, so branch offsets are
// corrected too: backward ones at once in Branch, forward ones after the loop. A recordEnd of
// SIZE_MAX means that no record limits the list.
void SWFWalk::ActionList(size_t recordEnd) {
  std::vector<PendingBranch> pending;
  for (;;) {
    const size_t actionStart = in_.Position();
    const uint8_t code = in_.U8();
    if (code == 0) {
      out_.U8(0);
      break;
    }
    // Codes below 0x80 are a single byte, without length or data.
    if (code < 0x80) {
      out_.U8(code);
      continue;
    }
    const uint16_t length = in_.U16();
    const size_t dataStart = in_.Position();
    if (recordEnd != SIZE_MAX && dataStart + length > recordEnd) {
      // Past the record's end: copied as far as the record goes, and the
      // list closed there.
      if (dataStart > recordEnd) throw SWFDataEnd{};
      out_.U8(code);
      out_.U16(length);
      out_.Append(in_.Bytes(recordEnd - dataStart));
      out_.U8(0);
      break;
    }
    const size_t dataEnd = dataStart + length;
    if (dataEnd > in_.Size()) throw SWFDataEnd{};
    if (code == kSwfActionGetURL) {
      GetURL(actionStart, dataEnd);
    } else if (code == kSwfActionJump || code == kSwfActionIf) {
      Branch(code, length, dataEnd, pending);
    } else {
      out_.U8(code);
      out_.U16(length);
      out_.Append(in_.Bytes(length));
    }
    in_.Seek(dataEnd);
  }
  for (const PendingBranch& branch : pending) {
    // A jump ending at 20 with offset 30 has target 50; a GetURL at 25 that grew by 4 makes the
    // offset 34.
    const int corrected = branch.offset + ChangesBetween(branch.branchEnd, branch.target);
    out_.PatchU16(branch.patchAt, static_cast<uint16_t>(static_cast<int16_t>(corrected)));
  }
}

void SWFWalk::GetURL(size_t actionStart, size_t dataEnd) {
  const std::string url = in_.ZeroTerminated();
  const std::string target = in_.ZeroTerminated();
  if (in_.Position() > dataEnd) throw SWFDataEnd{};
  const std::string written = Link(url);
  // Both strings end in a zero byte, hence 2; the sum must fit the 16-bit length field.
  const size_t length = written.size() + target.size() + 2;
  if (length > 0xffff) throw SWFDataEnd{};
  out_.U8(kSwfActionGetURL);
  out_.U16(static_cast<uint16_t>(length));
  out_.Append(written);
  out_.U8(0);
  out_.Append(target);
  out_.U8(0);
  // The code byte and the two length bytes are not data: an action from 10 to 33 has 20.
  const size_t oldLength = dataEnd - actionStart - 3;
  if (length != oldLength) changes_.push_back({actionStart, static_cast<int>(length) - static_cast<int>(oldLength)});
}

void SWFWalk::Branch(uint8_t code, uint16_t length, size_t dataEnd, std::vector<PendingBranch>& pending) {
  if (length < 2) throw SWFDataEnd{};
  const int16_t offset = static_cast<int16_t>(in_.U16());
  const std::string rest = in_.Bytes(length - 2);
  out_.U8(code);
  out_.U16(length);
  const size_t offsetAt = out_.Size();
  const int64_t target = static_cast<int64_t>(dataEnd) + offset;
  if (offset >= 0) {
    out_.U16(static_cast<uint16_t>(offset));
    // Links before the target may still be unread, so the old offset is written for now and its
    // place kept for ActionList to patch.
    pending.push_back({offsetAt, offset, dataEnd, static_cast<size_t>(target)});
  } else {
    // The changes back to the target are known by now. An offset of -30 over a link that grew by 4
    // becomes -34.
    const int corrected = offset - ChangesBetween(target < 0 ? 0 : static_cast<size_t>(target), SIZE_MAX);
    out_.U16(static_cast<uint16_t>(static_cast<int16_t>(corrected)));
  }
  out_.Append(rest);
}

// Positions are those of the input, before any change. A GetURL starting at from counts, one
// starting at to does not.
int SWFWalk::ChangesBetween(size_t from, size_t to) const {
  int sum = 0;
  for (const SizeChange& change : changes_)
    if (change.at >= from && change.at < to) sum += change.change;
  return sum;
}
