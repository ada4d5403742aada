// The byte and bit streams a movie is walked with. Reading fails by throwing
// SWFDataEnd, so that a structure that runs past its data ends the whole walk
// wherever it is met; the writer grows a buffer whose earlier fields can be
// patched once what follows them is known.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SWFDataEnd {};

class SWFReader {
 public:
  explicit SWFReader(const std::vector<uint8_t>& data) : data_(data) {}

  size_t Position() const { return position_; }
  size_t Size() const { return data_.size(); }
  // Byte-aligned reads drop what is left of a partly read byte.
  void Seek(size_t position);
  uint8_t U8();
  uint16_t U16();
  uint32_t U32();
  // Raw bytes from the current position.
  std::string Bytes(size_t count);
  // The bytes up to a zero byte, which is passed.
  std::string ZeroTerminated();

  void AlignBits() { bitsLeft_ = 0; }
  uint32_t UnsignedBits(int count);
  int32_t SignedBits(int count);

 private:
  const std::vector<uint8_t>& data_;
  size_t position_ = 0;
  uint8_t bitByte_ = 0;
  int bitsLeft_ = 0;
};

class SWFWriter {
 public:
  size_t Size() const { return out_.size(); }
  const std::string& Bytes() const { return out_; }
  void U8(uint8_t value);
  void U16(uint16_t value);
  void U32(uint32_t value);
  void Append(const std::string& bytes) { out_ += bytes; }
  void PatchU16(size_t at, uint16_t value);
  void PatchU32(size_t at, uint32_t value);
  uint16_t ReadU16At(size_t at) const;

  // Pending bits are flushed, zero-padded, before any byte write.
  void UnsignedBits(uint32_t value, int count);
  void SignedBits(int32_t value, int count);
  void FlushBits();

 private:
  std::string out_;
  uint8_t bitByte_ = 0;
  int bitsUsed_ = 0;
};

// The fewest bits that hold value as a signed field.
int SWFSignedBitsFor(int32_t value);
