/*
 * Works out the code page of a byte buffer by asking in a fixed order: byte order mark, XML
 * declaration, leading @charset rule, the detectors that read byte by byte and, on request, a
 * guess from the content. DetectBufferCodePage does so for a whole buffer.
 * StreamedCodePageDetection takes chunks, keeps only the head for the declarations and runs the
 * detectors as bytes arrive; its Finish says when the head was not enough. Declared names become
 * code pages in CharsetNameToCodePage, which needs the multi-language service.
 */
#include "foundation/encodings/encoding_detection.h"

#include <cstring>
#include <string>
#include <string_view>

#include "foundation/encodings/code_pages.h"
#include "foundation/encodings/encoding_detectors.h"
#include "foundation/encodings/text_conversion.h"
#include "platform/base/strings/blank_chars.h"
#include "platform/text/multi_language.h"

namespace {

// Copies an XML declaration through its "?>" and returns the number of units, or 0 when it is
// missing or not closed within length. Bytes are compared and widened one by one, so UTF-16 text
// handed over as bytes does not match.
template <typename Source, typename Target>
int CopyDeclaration(const Source* source, int length, Target* destination, int capacity) {
  if (!source || !destination || capacity <= 0 || length < 5) return 0;
  auto unit = [source](int i) { return static_cast<char16_t>(static_cast<std::make_unsigned_t<Source>>(source[i])); };
  if (unit(1) != u'?' || unit(2) != u'x' || unit(3) != u'm' || unit(4) != u'l') return 0;
  int end = -1;
  // Starts behind "?xml"; the bound on i + 1 keeps the look at the next unit inside the source.
  for (int i = 5; i + 1 < length; ++i) {
    if (unit(i) == u'?' && unit(i + 1) == u'>') {
      end = i + 2;
      break;
    }
  }
  if (end < 0) return 0;
  // The loop below writes one unit more than count, so count stops at capacity - 1: a declaration
  // of 38 units with capacity 8 returns 7.
  const int count = end < capacity ? end : capacity - 1;
  for (int i = 0; i <= count; ++i) destination[i] = i < length ? static_cast<Target>(unit(i)) : Target(0);
  return count;
}

// Printable ASCII but "<", tab and line breaks: no detector between
// characters changes on them.
bool IsQuietByte(BYTE b) { return (b >= 0x20 && b <= 0x7F && b != '<') || b == '\t' || b == '\n' || b == '\r'; }

bool IsQuote(char16_t c) { return c == u'"' || c == u'\''; }

// The name a declaration text holds, lowered.
std::u16string DeclaredName(std::u16string_view declaration) {
  std::u16string text(declaration);
  for (char16_t& c : text) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  }
  // Each step drops something from the front: encoding="utf-8"?> becomes "utf-8"?> after the
  // equals sign, then utf-8"?> after the quote, and the next quote ends the name. What follows an
  // @charset keyword holds neither word as a rule and relies on the blank and quote steps further
  // down.
  std::u16string_view rest(text);
  if (const size_t at = rest.find(u"charset"); at != std::u16string_view::npos) {
    rest.remove_prefix(at);
    if (const size_t equals = rest.find(u'='); equals != std::u16string_view::npos) rest.remove_prefix(equals + 1);
  } else if (const size_t at2 = rest.find(u"encoding"); at2 != std::u16string_view::npos) {
    rest.remove_prefix(at2);
    if (const size_t equals = rest.find(u'='); equals != std::u16string_view::npos) rest.remove_prefix(equals + 1);
    if (const size_t quote = rest.find_first_of(u"\"'"); quote != std::u16string_view::npos)
      rest.remove_prefix(quote + 1);
  }
  while (!rest.empty() && IsHtmlSpace(rest.front())) rest.remove_prefix(1);
  if (!rest.empty() && IsQuote(rest.front())) rest.remove_prefix(1);
  if (const size_t quote = rest.find_first_of(u"\"'"); quote != std::u16string_view::npos) rest = rest.substr(0, quote);
  while (!rest.empty() && IsHtmlSpace(rest.back())) rest.remove_suffix(1);
  return std::u16string(rest);
}

}  // namespace

int CopyXmlDeclaration(const BYTE* source, int length, BYTE* destination, int capacity) {
  return CopyDeclaration(source, length, destination, capacity);
}

int CopyXmlDeclaration(const char16_t* source, int length, char16_t* destination, int capacity) {
  return CopyDeclaration(source, length, destination, capacity);
}

int CopyXmlDeclaration(const BYTE* source, int length, char16_t* destination, int capacity) {
  return CopyDeclaration(source, length, destination, capacity);
}

int CopyXmlDeclarationAfterBOM(const BYTE* source, int length, BYTE* destination, int capacity) {
  const int mark = ByteOrderMarkLength(source, length);
  return CopyDeclaration(source + mark, length - mark, destination, capacity);
}

int CopyXmlDeclarationAfterBOM(const char16_t* source, int length, char16_t* destination, int capacity) {
  return CopyDeclaration(source, length, destination, capacity);
}

int CopyXmlDeclarationAfterBOM(const BYTE* source, int length, char16_t* destination, int capacity) {
  const int mark = ByteOrderMarkLength(source, length);
  return CopyDeclaration(source + mark, length - mark, destination, capacity);
}

// Writes codePage only on success, so callers can go on to their next source with it. Without the
// service no name is known, not even the alias below.
bool CharsetNameToCodePage(const char16_t* text, int length, int& codePage) {
  IMultiLanguage2* service = GetMultiLanguageService();
  if (!service || !text || length < 0) return false;
  const std::u16string name = DeclaredName(std::u16string_view(text, static_cast<size_t>(length)));
  MIMECSETINFO info{};
  if (SUCCEEDED(service->GetCharsetInfo(name.c_str(), &info))) {
    // For euc-kr the service's number is set aside for 949, the code page that CodePageToCharSet
    // maps to Hangul.
    codePage = name == u"euc-kr" ? 949 : static_cast<int>(info.uiInternetEncoding);
    return true;
  }
  if (name == u"iso-x-sjis") {
    codePage = 932;
    return true;
  }
  return false;
}

bool XmlDeclarationCodePage(const BYTE* bytes, int length, int& codePage) {
  char16_t declaration[512];
  // At most 511 units are kept, so an encoding name beyond them is not seen.
  const int count = CopyXmlDeclarationAfterBOM(bytes, length, declaration, 512);
  return count > 0 && CharsetNameToCodePage(declaration, count, codePage);
}

bool CssCharsetCodePage(const BYTE* bytes, int length, int& codePage) {
  if (!bytes) return false;
  int i = 0;
  while (i < length && bytes[i] < 0x80 && IsHtmlSpace(bytes[i])) ++i;
  constexpr std::string_view kKeyword = "@charset";
  // The keyword must be in lower case, with nothing but blanks before it and at least one byte
  // after it.
  if (length - i <= static_cast<int>(kKeyword.size()) ||
      std::string_view(reinterpret_cast<const char*>(bytes + i), kKeyword.size()) != kKeyword)
    return false;
  i += static_cast<int>(kKeyword.size());
  char16_t rule[64];
  int count = 0;
  // Takes up to 63 bytes after the keyword without looking for the end of the rule; DeclaredName
  // stops at the closing quote.
  while (count < 63 && i + count < length) {
    rule[count] = bytes[i + count];
    ++count;
  }
  return CharsetNameToCodePage(rule, count, codePage);
}

// The Japanese detector takes part only under a Japanese interface. That is read here, so the
// character set must be decided before construction.
EncodingDetectorRun::EncodingDetectorRun(int defaultCodePage, bool japanese)
    : utf8_(defaultCodePage), useJapanese_(japanese && IsUICharSetJapanese()) {}

// Can be called chunk by chunk: the detectors and done_ keep their state between calls, and once
// done_ is set further bytes are ignored.
void EncodingDetectorRun::Feed(const BYTE* bytes, size_t length) {
  const BYTE* const end = bytes + length;
  for (const BYTE* p = bytes; p < end && !done_;) {
    // A detector that is not in use counts as finished, so it never holds up the shortcuts.
    const bool japaneseDone = !useJapanese_ || japanese_.State() == JapaneseDetector::kDecided;
    const bool japaneseIdle = japaneseDone || japanese_.State() == 0;
    const bool utf8Done = utf8_.State() == UTF8Detector::kFailed;
    if (meta_.State() == MetaTagDetector::kAfterHead && utf8Done && japaneseDone) {
      done_ = true;
      break;
    }
    // Bytes that change no detector's state are passed over without
    // feeding: between tags only "<" concerns the meta-tag detector.
    if (meta_.State() == 0 && japaneseDone) {
      const void* found = std::memchr(p, '<', static_cast<size_t>(end - p));
      const BYTE* next = found ? static_cast<const BYTE*>(found) : end;
      // Until it has failed, the UTF-8 detector must still see the bytes that the search for "<"
      // jumps over.
      if (!utf8Done) {
        while (p < next) utf8_.Feed(*p++);
      }
      p = next;
      if (p == end) break;
    } else if (meta_.State() == 0 && utf8_.State() == 0 && japaneseIdle) {
      while (p < end && IsQuietByte(*p)) ++p;
      if (p == end) break;
    }
    const char16_t c = *p++;
    // The meta-tag detector goes first; when it returns false the run ends and the others do not
    // get this byte.
    if (!meta_.Feed(c)) done_ = true;
    if (done_) break;
    utf8_.Feed(c);
    if (useJapanese_) japanese_.Feed(c);
  }
}

// -1 means no finding: a meta tag outranks the UTF-8 detector, and the Japanese detector is asked
// last.
int EncodingDetectorRun::Result() const {
  return meta_.Result() != -1 ? meta_.Result() : utf8_.Result() != -1 ? utf8_.Result() : japanese_.Result();
}

bool RunEncodingDetectors(const BYTE* bytes, int length, int& codePage, int defaultCodePage, bool japanese) {
  if (!bytes || length <= 0) return false;
  EncodingDetectorRun run(defaultCodePage, japanese);
  run.Feed(bytes, static_cast<size_t>(length));
  const int result = run.Result();
  if (result == -1) return false;
  codePage = result;
  return true;
}

// detectFurther does two things: it lets the Japanese detector take part and it allows the steps
// after the detectors.
bool DetectBufferCodePage(const BYTE* bytes, int length, int& codePage, int defaultCodePage, bool detectFurther) {
  if (SniffByteOrderMark(bytes, length, codePage)) return true;
  if (XmlDeclarationCodePage(bytes, length, codePage)) return true;
  if (CssCharsetCodePage(bytes, length, codePage)) return true;
  if (RunEncodingDetectors(bytes, length, codePage, defaultCodePage, detectFurther)) return true;
  if (!detectFurther) return false;
  if (GuessCodePageFromContent(bytes, length, codePage)) return true;
  // A declaration that led to no known encoding, and whose content gave no guess, still marks the
  // text as XML, whose default is UTF-8. Only the count matters, so cutting the copy at 255 bytes
  // does no harm.
  BYTE declaration[256];
  if (CopyXmlDeclarationAfterBOM(bytes, length, declaration, 256) > 0) {
    codePage = 65001;
    return true;
  }
  return false;
}

bool GuessCodePageOfBytes(const BYTE* bytes, int length, int& codePage) {
  return GuessCodePageFromContent(bytes, length, codePage);
}

StreamedCodePageDetection::StreamedCodePageDetection(int defaultCodePage, bool detectFurther)
    : detectors_(defaultCodePage, detectFurther), detectFurther_(detectFurther) {}

void StreamedCodePageDetection::Feed(std::string_view bytes) {
  // Fills the head across chunks of whatever size, up to kHeadBytes; total_ lets Finish see
  // whether bytes were left out of it.
  if (head_.size() < kHeadBytes) head_.append(bytes.substr(0, kHeadBytes - head_.size()));
  total_ += bytes.size();
  detectors_.Feed(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
}

// Call after the last Feed. It follows the order of DetectBufferCodePage, and kNeedsWholeBytes
// means that the head and the detectors could not settle the question.
StreamedCodePageDetection::Outcome StreamedCodePageDetection::Finish(int& codePage) {
  const auto* head = reinterpret_cast<const BYTE*>(head_.data());
  const int length = static_cast<int>(head_.size());
  if (SniffByteOrderMark(head, length, codePage)) return Outcome::kFound;
  if (head_.size() < total_) {
    // What the declarations of the head say is what they say of the whole,
    // unless the XML declaration or the blanks before "@charset" run on.
    BYTE declaration[8];
    // With "?xml" present, a copy of length 0 means that "?>" lies beyond the head. Eight bytes
    // suffice because the copy itself is not used.
    const std::string_view afterMark =
        std::string_view(head_).substr(static_cast<size_t>(ByteOrderMarkLength(head, length)));
    if (afterMark.size() > 4 && afterMark.substr(1, 4) == "?xml" &&
        CopyXmlDeclarationAfterBOM(head, length, declaration, 8) == 0)
      return Outcome::kNeedsWholeBytes;
    if (head_.find_first_not_of(" \t\r\n\f") == std::string::npos) return Outcome::kNeedsWholeBytes;
  }
  if (XmlDeclarationCodePage(head, length, codePage)) return Outcome::kFound;
  if (CssCharsetCodePage(head, length, codePage)) return Outcome::kFound;
  // Agrees with RunEncodingDetectors, which answers nothing for empty input.
  const int detected = total_ > 0 ? detectors_.Result() : -1;
  if (detected != -1) {
    codePage = detected;
    return Outcome::kFound;
  }
  // The content guess needs all the bytes, and only the head was kept.
  return detectFurther_ ? Outcome::kNeedsWholeBytes : Outcome::kNotFound;
}
