/*
 * Reads and writes a movie's numbers, bytes and bit fields. Bytes of a number go low to high,
 * while bits fill each byte from the top down. Reader and writer each hold one partly used byte
 * beside their data, and the byte-sized reads and writes of numbers first drop or flush it.
 */
#include "media/swf/swf_streams.h"

#include <cstdlib>

void SWFReader::Seek(size_t position) {
  // The position just past the last byte is allowed, as it is where a tag that closes the data
  // ends.
  if (position > data_.size()) throw SWFDataEnd{};
  position_ = position;
  bitsLeft_ = 0;
}

uint8_t SWFReader::U8() {
  bitsLeft_ = 0;
  if (position_ >= data_.size()) throw SWFDataEnd{};
  return data_[position_++];
}

uint16_t SWFReader::U16() {
  // Read in a statement of its own because the order of two reads within one expression is not
  // fixed. Bytes 34 12 give 0x1234.
  const uint16_t low = U8();
  return static_cast<uint16_t>(low | (U8() << 8));
}

uint32_t SWFReader::U32() {
  const uint32_t low = U16();
  return low | (static_cast<uint32_t>(U16()) << 16);
}

std::string SWFReader::Bytes(size_t count) {
  bitsLeft_ = 0;
  // Compared by subtraction, which cannot wrap as position_ stays within the size, whereas
  // position_ + count could.
  if (count > data_.size() - position_) throw SWFDataEnd{};
  std::string bytes(reinterpret_cast<const char*>(data_.data() + position_), count);
  position_ += count;
  return bytes;
}

std::string SWFReader::ZeroTerminated() {
  std::string text;
  for (uint8_t byte = U8(); byte != 0; byte = U8()) text += static_cast<char>(byte);
  return text;
}

// A field may cross byte borders, and the unread bits stay for the next call. Five bits from 0x70
// give 01110, or 14, with three bits left.
uint32_t SWFReader::UnsignedBits(int count) {
  uint32_t value = 0;
  for (int i = 0; i < count; ++i) {
    if (bitsLeft_ == 0) {
      if (position_ >= data_.size()) throw SWFDataEnd{};
      bitByte_ = data_[position_++];
      bitsLeft_ = 8;
    }
    --bitsLeft_;
    value = (value << 1) | ((bitByte_ >> bitsLeft_) & 1u);
  }
  return value;
}

int32_t SWFReader::SignedBits(int count) {
  const uint32_t value = UnsignedBits(count);
  // A width of 0 would make the shift below negative, and a full 32-bit value already carries its
  // sign.
  if (count == 0 || count >= 32) return static_cast<int32_t>(value);
  const uint32_t sign = 1u << (count - 1);
  // Extends the sign: for four bits 1011, 11 ^ 8 is 3 and 3 - 8 is -5.
  return static_cast<int32_t>((value ^ sign) - sign);
}

void SWFWriter::U8(uint8_t value) {
  FlushBits();
  out_ += static_cast<char>(value);
}

void SWFWriter::U16(uint16_t value) {
  U8(static_cast<uint8_t>(value & 0xff));
  U8(static_cast<uint8_t>(value >> 8));
}

void SWFWriter::U32(uint32_t value) {
  U16(static_cast<uint16_t>(value & 0xffff));
  U16(static_cast<uint16_t>(value >> 16));
}

// Overwrites bytes already in the buffer, so at + 1 must lie inside it. Pending bits are left
// alone.
void SWFWriter::PatchU16(size_t at, uint16_t value) {
  out_[at] = static_cast<char>(value & 0xff);
  out_[at + 1] = static_cast<char>(value >> 8);
}

void SWFWriter::PatchU32(size_t at, uint32_t value) {
  PatchU16(at, static_cast<uint16_t>(value & 0xffff));
  PatchU16(at + 2, static_cast<uint16_t>(value >> 16));
}

uint16_t SWFWriter::ReadU16At(size_t at) const {
  return static_cast<uint16_t>(static_cast<uint8_t>(out_[at]) | (static_cast<uint8_t>(out_[at + 1]) << 8));
}

void SWFWriter::UnsignedBits(uint32_t value, int count) {
  for (int i = count - 1; i >= 0; --i) {
    bitByte_ = static_cast<uint8_t>((bitByte_ << 1) | ((value >> i) & 1u));
    if (++bitsUsed_ == 8) {
      out_ += static_cast<char>(bitByte_);
      bitByte_ = 0;
      bitsUsed_ = 0;
    }
  }
}

void SWFWriter::SignedBits(int32_t value, int count) { UnsignedBits(static_cast<uint32_t>(value), count); }

void SWFWriter::FlushBits() {
  if (bitsUsed_ == 0) return;
  // Moves the pending bits to the top of the byte: 101 is written as 10100000.
  out_ += static_cast<char>(bitByte_ << (8 - bitsUsed_));
  bitByte_ = 0;
  bitsUsed_ = 0;
}

int SWFSignedBitsFor(int32_t value) {
  // Counts the magnitude's bits and adds one for the sign: 0 gives 1, 256 gives 10 and -5 gives 4.
  // Negating in 64 bits keeps the lowest 32-bit value from overflowing.
  uint32_t magnitude = static_cast<uint32_t>(value < 0 ? -static_cast<int64_t>(value) : value);
  int bits = 0;
  while (magnitude) {
    ++bits;
    magnitude >>= 1;
  }
  return bits + 1;
}
