#include "engine/document/files/page_text_stream.h"

#include <algorithm>
#include <cstring>

#include "engine/document/files/page_line_ends.h"
#include "foundation/encodings/encoding_detection.h"
#include "foundation/encodings/encoding_table.h"
#include "foundation/encodings/text_conversion.h"
#include "foundation/encodings/utf8_text.h"
#include "foundation/files/tl_file.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file_exception.h"
#include "platform/text/multibyte.h"

namespace {

// The scan reads the file a window at a time.
constexpr size_t kWindowBytes = 1 << 18;
// A piece the tokenizer takes at a time: small enough to stay in the cache
// while it is tokenized.
constexpr size_t kPieceBytes = 1 << 14;
constexpr size_t kLongestSequence = 4;

// Where a sequence starting with this byte ends, counting the byte; 1 for
// bytes that start none (well-formedness is checked apart).
size_t SequenceLength(char byte) {
  const auto b = static_cast<unsigned char>(byte);
  return b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
}

// Code pages that read ASCII bytes as ASCII: a page of nothing else reads
// the same as UTF-8.
bool ReadsAsciiAsAscii(int codePage) {
  return (codePage >= 1250 && codePage <= 1258) || (codePage >= 28591 && codePage <= 28606);
}

bool IsAscii(std::string_view bytes) {
  unsigned char seen = 0;
  for (const char c : bytes) seen |= static_cast<unsigned char>(c);
  return seen < 0x80;
}

// The bytes without an incomplete sequence at their end.
size_t CompletePrefix(std::string_view bytes) {
  for (size_t back = 1; back < kLongestSequence && back <= bytes.size(); ++back) {
    const char byte = bytes[bytes.size() - back];
    if ((static_cast<unsigned char>(byte) & 0xC0) == 0x80) continue;
    return SequenceLength(byte) > back ? bytes.size() - back : bytes.size();
  }
  return bytes.size();
}

void AppendDecoded(std::string_view utf8, std::u16string& out) {
  const size_t start = out.size();
  out.resize(start + utf8.size());
  out.resize(start + WellFormedUTF8ToUTF16(utf8, out.data() + start));
}

}  // namespace

PageFileScan ScanPageFile(TLFile& file) {
  PageFileScan scan;
  const bool detect = file.CodePageState() == TLFile::kNotDetermined;
  const int fixed = file.GetCodePage();
  if (!detect && fixed != static_cast<int>(CP_UTF8) && !ReadsAsciiAsAscii(fixed)) return scan;
  StreamedCodePageDetection detection(GetEncodingTable().GetDefaultEncoding(), true);
  LineEndStyleScan lineEnds;
  const auto window = std::make_unique_for_overwrite<char[]>(kWindowBytes + kLongestSequence);
  size_t carried = 0;
  size_t body = 0;
  bool first = true;
  bool ascii = true;
  file.SeekToBegin();
  for (;;) {
    const size_t got = file.ReadRaw(window.get() + carried, static_cast<UINT>(kWindowBytes));
    if (got == 0) break;
    std::string_view fresh(window.get() + carried, got);
    if (detect) detection.Feed(fresh);
    if (first) {
      first = false;
      scan.markLength = static_cast<size_t>(
          ByteOrderMarkLength(reinterpret_cast<const BYTE*>(fresh.data()), static_cast<int>(fresh.size())));
      fresh.remove_prefix(scan.markLength);
    }
    const std::string_view bytes(fresh.data() - carried, carried + fresh.size());
    const size_t complete = CompletePrefix(bytes);
    // Past the first thing that rules streaming out, the whole bytes are
    // read again by the caller, detection and all.
    if (std::memchr(fresh.data(), 0, fresh.size()) || !pl::IsWellFormedUtf8(bytes.substr(0, complete))) return scan;
    ascii = ascii && IsAscii(fresh);
    lineEnds.Feed(fresh);
    if (lineEnds.Mixed()) return scan;
    if (scan.head.size() < PageTextStream::kPrologBytes)
      scan.head.append(fresh.substr(0, PageTextStream::kPrologBytes - scan.head.size()));
    body += fresh.size();
    carried = bytes.size() - complete;
    std::memmove(window.get(), bytes.data() + complete, carried);
  }
  if (carried) return scan;
  if (detect) {
    int codePage = -1;
    const auto outcome = detection.Finish(codePage);
    if (outcome == StreamedCodePageDetection::Outcome::kNeedsWholeBytes) return scan;
    file.TakeDetectedCodePage(outcome == StreamedCodePageDetection::Outcome::kFound, codePage);
  }
  scan.headIsWhole = scan.head.size() == body;
  const int codePage = file.GetCodePage();
  scan.streams = body > 0 && (codePage == static_cast<int>(CP_UTF8) || (ascii && ReadsAsciiAsAscii(codePage)));
  return scan;
}

std::u16string PageTextStream::DecodeProlog(std::string_view utf8) {
  std::u16string prolog;
  const std::string_view head = utf8.substr(0, std::min(utf8.size(), kPrologBytes));
  AppendDecoded(head.substr(0, CompletePrefix(head)), prolog);
  return prolog;
}

PageTextStream::PageTextStream(std::unique_ptr<TLFile> file, size_t markLength, std::u16string prolog)
    : file_(std::move(file)),
      buffer_(std::make_unique_for_overwrite<char[]>(kPieceBytes + kLongestSequence)),
      prolog_(std::move(prolog)) {
  file_->Seek(static_cast<LONGLONG>(markLength), CFile::begin);
}

PageTextStream::~PageTextStream() = default;

bool PageTextStream::ReadNext(std::u16string& out) {
  if (ended_) return false;
  size_t got = 0;
  try {
    got = file_->ReadRaw(buffer_.get() + carried_, static_cast<UINT>(kPieceBytes));
  } catch (CFileException* e) {
    e->Delete();
    failed_ = true;
  }
  const std::string_view bytes(buffer_.get(), carried_ + got);
  if (got == 0) ended_ = true;
  const size_t complete = ended_ ? bytes.size() : CompletePrefix(bytes);
  const std::string_view piece = bytes.substr(0, complete);
  const size_t before = out.size();
  if (pl::IsWellFormedUtf8(piece)) {
    AppendDecoded(piece, out);
  } else {
    // The file changed after the scan: decoded as well as it can be, and
    // the open fails.
    out += pl::FromUtf8(piece);
    failed_ = true;
  }
  units_ += out.size() - before;
  carried_ = bytes.size() - complete;
  std::memmove(buffer_.get(), bytes.data() + complete, carried_);
  return !piece.empty() || !ended_;
}
