/*
 * Classifies UTF-16 units and maps or folds their case through ICU, behind Win32 and C runtime
 * names. The case-mapping functions all end in one loop, MapInPlace, reached through
 * pl::UpperInPlace and pl::LowerInPlace, so single characters, counted buffers and terminated
 * strings follow the same surrogate rules. CompareNoCase and FoldCase use full folding instead,
 * which can change the length and therefore never writes into the caller's text. No state is kept
 * between calls.
 */
#include "platform/base/strings/chartype.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include "platform/base/strings/utf.h"

namespace {

// Map is a template argument, so upper and lower case share this loop. An unpaired surrogate
// passes through unchanged.
template <UChar32 (*Map)(UChar32)>
void MapInPlace(char16_t* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    const char16_t c = text[i];
    // The bound is tested before the next unit is read, so a counted buffer that ends inside a
    // pair is not read past its end. The lone lead then matches neither branch and stays as it is.
    if (pl::IsHighSurrogate(c) && i + 1 < length && pl::IsLowSurrogate(text[i + 1])) {
      const UChar32 mapped = Map(U16_GET_SUPPLEMENTARY(c, text[i + 1]));
      // Simple mappings of supplementary letters stay supplementary; a pair
      // is rewritten only when that holds, so the length never changes.
      if (U_IS_SUPPLEMENTARY(mapped)) {
        text[i] = U16_LEAD(mapped);
        text[i + 1] = U16_TRAIL(mapped);
      }
      // The trail was handled together with its lead.
      ++i;
    } else if (!U16_IS_SURROGATE(c)) {
      const UChar32 mapped = Map(c);
      // A mapping that would need two units cannot fit in this one, so the character is kept.
      if (!U_IS_SUPPLEMENTARY(mapped)) text[i] = static_cast<char16_t>(mapped);
    }
  }
}

// Null passes this test too: it is mapped as character 0 and comes back as null, so its length is
// never taken.
bool IsSingleCharacter(LPWSTR text) { return reinterpret_cast<ULONG_PTR>(text) <= 0xFFFF; }

LPWSTR CharMapW(LPWSTR text, void (*map)(char16_t*, std::size_t)) {
  if (IsSingleCharacter(text)) {
    auto ch = static_cast<char16_t>(reinterpret_cast<ULONG_PTR>(text));
    map(&ch, 1);
    // The mapped unit travels back as the pointer's value: 'q' comes in as 0x71 and leaves as
    // 0x51.
    return reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(ch));
  }
  map(text, std::char_traits<char16_t>::length(text));
  return text;
}

}  // namespace

BOOL IsCharAlphaW(WCHAR ch) { return u_isalpha(ch) ? TRUE : FALSE; }
BOOL IsCharAlphaNumericW(WCHAR ch) { return u_isalnum(ch) ? TRUE : FALSE; }
BOOL IsCharUpperW(WCHAR ch) { return u_isupper(ch) ? TRUE : FALSE; }
BOOL IsCharLowerW(WCHAR ch) { return u_islower(ch) ? TRUE : FALSE; }

LPWSTR CharUpperW(LPWSTR text) { return CharMapW(text, pl::UpperInPlace); }
LPWSTR CharLowerW(LPWSTR text) { return CharMapW(text, pl::LowerInPlace); }

// Exactly length units are mapped, embedded NULs included, so the text needs no terminator.
DWORD CharUpperBuffW(LPWSTR text, DWORD length) {
  if (!text) return 0;
  pl::UpperInPlace(text, length);
  return length;
}

DWORD CharLowerBuffW(LPWSTR text, DWORD length) {
  if (!text) return 0;
  pl::LowerInPlace(text, length);
  return length;
}

int _istdigit(char16_t ch) { return ch >= u'0' && ch <= u'9'; }
int _istxdigit(char16_t ch) { return _istdigit(ch) || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F'); }
int _istspace(char16_t ch) { return u_isspace(ch); }
int _istalpha(char16_t ch) { return u_isalpha(ch); }
int _istalnum(char16_t ch) { return u_isalnum(ch); }
int _istupper(char16_t ch) { return u_isupper(ch); }
int _istlower(char16_t ch) { return u_islower(ch); }
int _istpunct(char16_t ch) { return u_ispunct(ch); }
int _istprint(char16_t ch) { return u_isprint(ch); }
int _istgraph(char16_t ch) { return u_isgraph(ch); }
int _istcntrl(char16_t ch) { return u_iscntrl(ch); }

// The parameter is a copy that serves as a buffer of one unit; half of a surrogate pair comes back
// unchanged.
char16_t _totupper(char16_t ch) {
  pl::UpperInPlace(&ch, 1);
  return ch;
}

char16_t _totlower(char16_t ch) {
  pl::LowerInPlace(&ch, 1);
  return ch;
}

namespace pl {

void UpperInPlace(char16_t* text, std::size_t length) { MapInPlace<u_toupper>(text, length); }
void LowerInPlace(char16_t* text, std::size_t length) { MapInPlace<u_tolower>(text, length); }

int CompareNoCase(std::u16string_view a, std::u16string_view b) {
  // Over a common head of plain ASCII letters folding is lowering, and a
  // difference there decides; keys and paths are mostly such text, and a
  // search compares each row against its key.
  auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c; };
  std::size_t head = 0;
  // Stops at the end of the shorter text or at the first unit outside ASCII on either side. For
  // "ab" against "A" the head is 1, and ICU compares "b" with an empty rest.
  for (; head < a.size() && head < b.size() && a[head] < 0x80 && b[head] < 0x80; ++head) {
    const char16_t x = fold(a[head]), y = fold(b[head]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (head == a.size() && head == b.size()) return 0;
  a.remove_prefix(head);
  b.remove_prefix(head);
  // ICU refuses a null pointer even with a zero length; an empty view may
  // carry one.
  static constexpr char16_t kEmpty[] = u"";
  UErrorCode status = U_ZERO_ERROR;
  const int result =
      u_strCaseCompare(a.empty() ? kEmpty : a.data(), static_cast<int32_t>(a.size()), b.empty() ? kEmpty : b.data(),
                       static_cast<int32_t>(b.size()), U_FOLD_CASE_DEFAULT, &status);
  // ICU promises only the sign of the result, so it is reduced to -1, 0 or 1.
  return (result > 0) - (result < 0);
}

std::u16string FoldCase(std::u16string_view text) {
  static constexpr char16_t kEmpty[] = u"";
  const char16_t* source = text.empty() ? kEmpty : text.data();
  // Folding may lengthen a text (a sharp s becomes two letters): measure
  // first when the first try does not fit.
  std::u16string folded(text.size() + 8, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = u_strFoldCase(folded.data(), static_cast<int32_t>(folded.size()), source,
                                 static_cast<int32_t>(text.size()), U_FOLD_CASE_DEFAULT, &status);
  // On overflow ICU returns the length it needs: nine sharp s get room for 17 units and need 18.
  // The status must be reset, since ICU functions return at once when handed a failure.
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    folded.assign(static_cast<size_t>(length), u'\0');
    status = U_ZERO_ERROR;
    length =
        u_strFoldCase(folded.data(), length, source, static_cast<int32_t>(text.size()), U_FOLD_CASE_DEFAULT, &status);
  }
  // A text that fills the buffer exactly draws only a warning about the missing terminator, which
  // the string supplies itself. A real failure gives an empty text.
  folded.resize(U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING ? 0 : static_cast<size_t>(length));
  return folded;
}

}  // namespace pl
