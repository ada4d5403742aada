/*
 * Moves text between wide characters and the bytes of a file in a given code page. Read decodes
 * blocks through a stateful converter and keeps unused bytes for the next call, while the line
 * readers let ReadLinePiece find the break in the raw bytes before anything is decoded. Write and
 * WriteText both encode through EncodeText, WriteText after turning breaks into CR LF. All of them
 * share one file position, which Read compares with decodedUpTo_ to notice that it was moved in
 * between.
 */
#include "foundation/files/orvn_file.h"

#include <algorithm>
#include <cstring>

#include "foundation/encodings/text_conversion.h"
#include "platform/text/code_page_converter.h"

IMPLEMENT_DYNAMIC(COrvnFile, CFile)

namespace {

constexpr UINT kLineArea = 4096;

}  // namespace

COrvnFile::COrvnFile(int codePage) : codePage_(codePage) {}

COrvnFile::COrvnFile(LPCTSTR path, UINT openFlags, int codePage) : CFile(path, openFlags), codePage_(codePage) {}

COrvnFile::COrvnFile(const CFile& other, int codePage) : CFile(other.m_hFile), codePage_(codePage) {
  SetFilePath(other.GetFilePath());
}

COrvnFile::~COrvnFile() = default;

void COrvnFile::AssignCodePage(int codePage) {
  codePage_ = codePage;
  // Makes the next Read build a decoder for the new code page and throw away bytes left pending
  // under the old one.
  decoder_.reset();
}

UINT COrvnFile::Read(void* buffer, UINT byteCapacity) {
  auto* text = static_cast<char16_t*>(buffer);
  const UINT capacity = byteCapacity / 2;
  // A byteCapacity of 1 also ends here, since 1 / 2 is 0.
  if (capacity == 0) return 0;
  const ULONGLONG position = GetPosition();
  // decodedUpTo_ is where the last Read stopped. Any other position means a seek, a line read or a
  // write came between, and the pending bytes no longer join up with what follows.
  if (!decoder_ || position != decodedUpTo_) {
    pendingBytes_.clear();
    decodedUpTo_ = position;
    decoder_ = std::make_unique<pl::CodePageConverter>(codePage_ == -1 ? 0u : static_cast<UINT>(codePage_));
  }
  // A read can end inside a shift sequence or a character and give no
  // text yet; reading goes on until it gives some or the file ends.
  pl::CodePageConverter::Progress progress;
  UINT got;
  do {
    const size_t kept = pendingBytes_.size();
    // New bytes are read straight behind the kept ones: with 2 kept and a capacity of 50 the
    // string grows to 52, then is cut to 2 + got.
    pendingBytes_.resize(kept + capacity);
    got = ReadRaw(pendingBytes_.data() + kept, capacity);
    pendingBytes_.resize(kept + got);
    decodedUpTo_ += got;
    if (!*decoder_) {
      // A code page without a converter of its own goes through the
      // service's fallbacks, one read at a time.
      const int count =
          got == 0 ? 0
                   : ConvertToUnicodeSimple(codePage_, reinterpret_cast<const BYTE*>(pendingBytes_.data()),
                                            static_cast<int>(pendingBytes_.size()), text, static_cast<int>(capacity));
      pendingBytes_.clear();
      return static_cast<UINT>(count);
    }
    // A short read is the end of the file: a character still cut there is
    // invalid, not waiting.
    progress = decoder_->Decode(pendingBytes_, text, capacity, got < capacity);
    // Bytes the decoder did not use stay in front for the next round or the next call.
    pendingBytes_.erase(0, progress.read);
  } while (progress.written == 0 && got == capacity);
  if (progress.written < capacity) text[progress.written] = 0;
  return static_cast<UINT>(progress.written);
}

std::string COrvnFile::EncodeText(std::u16string_view text) {
  if (text.empty()) return {};
  const int count = static_cast<int>(text.size());
  // The buffer gets one byte more than EncodedBufferSize asks for and is cut below to the count
  // that was written.
  std::string bytes(static_cast<size_t>(EncodedBufferSize(codePage_, count)) + 1, '\0');
  HRESULT result;
  const int written = ConvertFromUnicode(codePage_, text.data(), count, reinterpret_cast<BYTE*>(bytes.data()),
                                         static_cast<int>(bytes.size()), result, kConvertAllowFallback);
  bytes.resize(static_cast<size_t>(written));
  return bytes;
}

void COrvnFile::Write(const void* text, UINT count) {
  const std::string bytes = EncodeText(std::u16string_view(static_cast<const char16_t*>(text), count));
  if (!bytes.empty()) WriteRaw(bytes.data(), static_cast<UINT>(bytes.size()));
}

void COrvnFile::WriteRawString(const char* text) {
  if (text) WriteRaw(text, static_cast<UINT>(std::strlen(text)));
}

void COrvnFile::WriteText(const char16_t* text, UINT count, BOOL terminate) {
  std::u16string lines;
  if (text && count > 0) {
    lines.reserve(count + count / 32 + 2);
    for (UINT i = 0; i < count; ++i) {
      const char16_t c = text[i];
      if (c != u'\r' && c != u'\n') {
        lines.push_back(c);
        continue;
      }
      const char16_t partner = c == u'\r' ? u'\n' : u'\r';
      // Only the opposite character completes a pair: CR LF LF gives two breaks, and so does CR
      // CR.
      if (i + 1 < count && text[i + 1] == partner) ++i;
      lines += u"\r\n";
    }
    // A closing break must not be doubled. Null or empty text skips this block, so with terminate
    // it comes out as a single CR LF.
    if (terminate && (text[count - 1] == u'\r' || text[count - 1] == u'\n')) terminate = FALSE;
  }
  if (terminate) lines += u"\r\n";
  const std::string bytes = EncodeText(lines);
  if (!bytes.empty()) WriteRaw(bytes.data(), static_cast<UINT>(bytes.size()));
}

void COrvnFile::WriteString(const char16_t* text) {
  WriteText(text, text ? static_cast<UINT>(std::char_traits<char16_t>::length(text)) : 0, TRUE);
}

// 1200 and 1201 are UTF-16 in little and big endian order, 12000 and 12001 the same for UTF-32;
// other code pages are searched byte by byte.
UINT COrvnFile::UnitWidth() const {
  if (codePage_ == 1200 || codePage_ == 1201) return 2;
  if (codePage_ == 12000 || codePage_ == 12001) return 4;
  return 1;
}

// Compares the whole unit, zero bytes included. In little endian UTF-16 the character U+0A0D is
// stored as 0D 0A; its first byte alone would pass for a carriage return.
bool COrvnFile::IsBreakUnit(const char* unit, char16_t which) const {
  const auto* b = reinterpret_cast<const BYTE*>(unit);
  switch (UnitWidth()) {
    case 2: return codePage_ == 1200 ? b[0] == which && b[1] == 0 : b[0] == 0 && b[1] == which;
    case 4:
      return codePage_ == 12000 ? b[0] == which && b[1] == 0 && b[2] == 0 && b[3] == 0
                                : b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] == which;
    default: return b[0] == which;
  }
}

// Reads a block, looks for the first break and seeks back to just behind it, so the next call
// reads the surplus bytes again. Without a break the whole block is the piece and the position
// stays after it.
bool COrvnFile::ReadLinePiece(char* buffer, UINT limit, LinePiece& piece) {
  const UINT unit = UnitWidth();
  // Keeps units whole across pieces: 4095 becomes 4094 for UTF-16 and 4092 for UTF-32. A limit
  // below one unit leaves nothing to read.
  limit -= limit % unit;
  if (limit == 0) return false;
  const ULONGLONG start = GetPosition();
  const UINT got = ReadRaw(buffer, limit);
  if (got == 0) return false;
  for (UINT i = 0; i + unit <= got; i += unit) {
    const bool cr = IsBreakUnit(buffer + i, u'\r');
    if (!cr && !IsBreakUnit(buffer + i, u'\n')) continue;
    const char16_t partner = cr ? u'\n' : u'\r';
    UINT breakLength = unit;
    if (i + 2 * unit <= got) {
      if (IsBreakUnit(buffer + i + unit, partner)) breakLength = 2 * unit;
    } else {
      // The pair may go on past the bytes read.
      char next[4];
      if (ReadRaw(next, unit) == unit && IsBreakUnit(next, partner)) breakLength = 2 * unit;
    }
    // The target is absolute, so it does not matter how far the reads above went: "abc" and CR LF
    // at position 100 give 100 + 3 + 2 = 105.
    Seek(static_cast<LONGLONG>(start + i + breakLength), CFile::begin);
    piece.length = i;
    piece.ended = true;
    return true;
  }
  piece.length = got;
  // A last line that exactly fills the limit is not yet marked as ended; the next call finds no
  // bytes and returns false.
  piece.ended = got < limit;
  return true;
}

BOOL COrvnFile::ReadRawLine(char* buffer, UINT size) {
  if (!buffer || size <= 1) return FALSE;
  LinePiece piece;
  if (!ReadLinePiece(buffer, size - 1, piece)) return FALSE;
  buffer[piece.length] = 0;
  return TRUE;
}

BOOL COrvnFile::ReadRawLine(CStringA& line) {
  line.Empty();
  char area[kLineArea];
  bool any = false;
  LinePiece piece;
  // Stops at the break or at the end of the file. If the file ends exactly with a full piece, the
  // next ReadLinePiece returns false, and any still makes the line count.
  while (!piece.ended && ReadLinePiece(area, kLineArea - 1, piece)) {
    any = true;
    line.Append(area, static_cast<int>(piece.length));
  }
  return any ? TRUE : FALSE;
}

BOOL COrvnFile::ReadLine(char16_t* buffer, UINT capacity) {
  if (!buffer || capacity < 2) return FALSE;
  char area[kLineArea];
  LinePiece piece;
  if (!ReadLinePiece(area, std::min(capacity, kLineArea) - 1, piece)) return FALSE;
  ConvertToUnicodeSimple(codePage_, reinterpret_cast<const BYTE*>(area), static_cast<int>(piece.length), buffer,
                         static_cast<int>(capacity));
  return TRUE;
}

UINT COrvnFile::ReadBlock(char16_t* buffer, UINT capacity, BOOL* atEnd) {
  char raw[kLineArea];
  const UINT limit = std::min(capacity, kLineArea);
  const UINT got = ReadRaw(raw, limit);
  // When the file ends exactly at the limit this is FALSE, and only the next call reports the end.
  if (atEnd) *atEnd = got < limit ? TRUE : FALSE;
  return static_cast<UINT>(ConvertToUnicodeSimple(codePage_, reinterpret_cast<const BYTE*>(raw), static_cast<int>(got),
                                                  buffer, static_cast<int>(capacity)));
}

// Gathers the bytes of the whole line before decoding, so a character split between two pieces is
// decoded in one go.
BOOL COrvnFile::ReadString(CString& line) {
  CStringA bytes;
  if (!ReadRawLine(bytes)) return FALSE;
  DecodeToString(codePage_, reinterpret_cast<const BYTE*>(bytes.GetString()), bytes.GetLength(), line);
  return TRUE;
}

char16_t* COrvnFile::ReadString(char16_t* buffer, UINT capacity) {
  return ReadLine(buffer, capacity) ? buffer : nullptr;
}
