#include "engine/document/files/page_file_text.h"

#include <algorithm>

#include "foundation/encodings/text_conversion.h"
#include "foundation/encodings/utf8_text.h"
#include "platform/base/strings/utf.h"
#include "platform/text/code_page_converter.h"
#include "platform/text/multibyte.h"

namespace {

// The bytes of one code unit: a file cut inside a unit keeps the cut part.
size_t UnitBytes(int codePage) {
  if (codePage == 1200 || codePage == 1201) return 2;
  if (codePage == 12000 || codePage == 12001) return 4;
  return 1;
}

// The unchanged bytes kept on either side of a change: enough to find it in
// what a save writes.
constexpr size_t kContextBytes = 12;

// The places kept to be named; the others are only counted.
constexpr size_t kNamedByteChanges = 5;

// The line of the byte at offset (every CR, LF and CR LF ending one), the
// bytes from it up to the next ASCII one, four at most, and the bytes around
// them, those before it from contextStart on (an earlier change ends there).
PageByteChange ByteChangeAt(std::string_view bytes, size_t offset, size_t unit, size_t contextStart = 0) {
  PageByteChange change;
  size_t length = std::min<size_t>(4, bytes.size() - offset);
  if (unit == 1) {
    change.line = 1;
    for (size_t i = 0; i < offset; ++i) {
      if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) ++change.line;
    }
    for (size_t i = 1; i < length; ++i) {
      if (static_cast<unsigned char>(bytes[offset + i]) < 0x80) length = i;
    }
  }
  change.offset = offset;
  change.bytes.assign(bytes.substr(offset, length));
  const size_t from = std::max(offset > kContextBytes ? offset - kContextBytes : 0, std::min(contextStart, offset));
  change.before.assign(bytes.substr(from, offset - from));
  change.after.assign(bytes.substr(offset + length, kContextBytes));
  return change;
}

}  // namespace

char* PageBytesBuffer(PageFileText& out, size_t length) {
  const int units = static_cast<int>(length);
  return reinterpret_cast<char*>(out.text.GetBufferSetLength(units)) + length;
}

void DecodePageBytes(int codePage, std::string_view body, PageFileText& out) {
  const size_t cut = body.size() % UnitBytes(codePage);
  out.trailingBytes.assign(body.substr(body.size() - cut));
  body.remove_suffix(cut);
  // Well-formed UTF-8 decodes one way only, to text that writes back as the
  // same bytes, and nothing else does: no need to write it to see.
  if (codePage == static_cast<int>(CP_UTF8) && pl::IsWellFormedUtf8(body)) {
    out.text.ReleaseBufferSetLength(static_cast<int>(WellFormedUTF8ToUTF16(body, out.text.GetBuffer())));
    out.bytesChangeOnSave = false;
    return;
  }
  // Other code pages decode apart from the text's buffer, which goes first.
  const std::string bytes(body);
  out.text = CString();
  DecodeToString(codePage, reinterpret_cast<const BYTE*>(bytes.data()), static_cast<int>(bytes.size()), out.text);
  const size_t changed = FirstChangedByte(codePage, out.text.View(), bytes);
  out.bytesChangeOnSave = changed != std::string_view::npos;
  if (out.bytesChangeOnSave) out.changes = CollectByteChanges(codePage, bytes, changed);
}

PageByteChanges CollectByteChanges(int codePage, std::string_view bytes, size_t firstChanged) {
  PageByteChanges changes;
  const size_t unit = UnitBytes(codePage);
  changes.first.push_back(ByteChangeAt(bytes, firstChanged, unit));
  changes.count = 1;
  if (unit != 1) return changes;
  // Line ends are single ASCII bytes in these code pages, never part of a
  // character: each later line is read and written alone.
  size_t end = bytes.find_first_of("\r\n", firstChanged);
  while (end != std::string_view::npos) {
    const size_t start = end + (bytes.substr(end, 2) == "\r\n" ? 2 : 1);
    end = bytes.find_first_of("\r\n", start);
    const std::string_view line = bytes.substr(start, end == std::string_view::npos ? end : end - start);
    if (std::all_of(line.begin(), line.end(), [](char byte) { return static_cast<unsigned char>(byte) < 0x80; }))
      continue;
    CString text;
    DecodeToString(codePage, reinterpret_cast<const BYTE*>(line.data()), static_cast<int>(line.size()), text);
    const size_t changed = FirstChangedByte(codePage, text.View(), line);
    if (changed == std::string_view::npos) continue;
    if (changes.first.size() < kNamedByteChanges) {
      const PageByteChange& previous = changes.first.back();
      changes.first.push_back(ByteChangeAt(bytes, start + changed, unit, previous.offset + previous.bytes.size()));
    }
    ++changes.count;
  }
  return changes;
}

size_t FirstChangedByte(int codePage, std::u16string_view text, std::string_view bytes) {
  pl::CodePageConverter converter(static_cast<UINT>(codePage));
  if (!converter) return 0;
  char buffer[8192];
  size_t done = 0;
  for (;;) {
    const auto progress = converter.Encode(text, buffer, sizeof buffer, true);
    const std::string_view rest = bytes.substr(done);
    const size_t same = static_cast<size_t>(
        std::mismatch(buffer, buffer + std::min(progress.written, rest.size()), rest.begin()).first - buffer);
    if (same < progress.written) return done + same;
    done += progress.written;
    text.remove_prefix(progress.read);
    if (!progress.full) break;
  }
  return done < bytes.size() ? done : std::string_view::npos;
}
