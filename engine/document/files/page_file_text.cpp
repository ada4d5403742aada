#include "engine/document/files/page_file_text.h"

#include <cstring>

#include "foundation/encodings/text_conversion.h"
#include "foundation/encodings/utf8_text.h"
#include "platform/base/strings/utf.h"
#include "platform/text/code_page_converter.h"

namespace {

constexpr int kUtf8CodePage = 65001;

// The bytes of one code unit: a file cut inside a unit keeps the cut part.
size_t UnitBytes(int codePage) {
  if (codePage == 1200 || codePage == 1201) return 2;
  if (codePage == 12000 || codePage == 12001) return 4;
  return 1;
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
  if (codePage == kUtf8CodePage && pl::IsWellFormedUtf8(body)) {
    out.text.ReleaseBufferSetLength(static_cast<int>(WellFormedUTF8ToUTF16(body, out.text.GetBuffer())));
    out.bytesChangeOnSave = false;
    return;
  }
  // Other code pages decode apart from the text's buffer, which goes first.
  const std::string bytes(body);
  out.text = CString();
  DecodeToString(codePage, reinterpret_cast<const BYTE*>(bytes.data()), static_cast<int>(bytes.size()), out.text);
  out.bytesChangeOnSave = codePage == kUtf8CodePage || !EncodesBackTo(codePage, out.text.View(), bytes);
}

bool EncodesBackTo(int codePage, std::u16string_view text, std::string_view bytes) {
  pl::CodePageConverter converter(static_cast<UINT>(codePage));
  if (!converter) return false;
  char buffer[8192];
  for (;;) {
    const auto progress = converter.Encode(text, buffer, sizeof buffer, true);
    if (progress.substituted || progress.written > bytes.size() ||
        std::memcmp(buffer, bytes.data(), progress.written) != 0)
      return false;
    bytes.remove_prefix(progress.written);
    text.remove_prefix(progress.read);
    if (!progress.full) break;
  }
  return bytes.empty();
}
