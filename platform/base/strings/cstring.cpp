/*
 * Implements the members shared by the UTF-16 and the 8-bit string once, as a template over a
 * standard string, and instantiates it for both at the end. Where the two differ, in trimming,
 * case, collation, conversion and reversal, the members call helpers overloaded on the character
 * type. Terminated turns a null argument into an empty view, and Clamp turns signed positions and
 * counts into usable sizes. Loading text by id goes through one process-wide loader pointer, which
 * has to be installed first.
 */
#include "platform/base/strings/cstring.h"

#include <algorithm>
#include <atomic>

#include "platform/base/strings/chartype.h"
#include "platform/base/strings/collate.h"
#include "platform/base/strings/utf.h"

namespace pl {
namespace {

// Atomic, because one thread may replace the loader while another loads a string.
std::atomic<StringResourceLoader> g_string_loader{nullptr};

// What differs between the UTF-16 and the 8-bit string, by overload.
bool IsTrimSpace(char16_t c) { return _istspace(c) != 0; }
// Spaces and the controls from tab to carriage return only. Bytes from 0x80 up never match, so
// trimming cannot cut into a UTF-8 sequence.
bool IsTrimSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

void MapUpper(std::u16string& s) { UpperInPlace(s.data(), s.size()); }
void MapLower(std::u16string& s) { LowerInPlace(s.data(), s.size()); }
void MapUpper(std::string& s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}
void MapLower(std::string& s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}

int CompareFolded(std::u16string_view a, std::u16string_view b) { return CompareNoCase(a, b); }
int CompareFolded(std::string_view a, std::string_view b) {
  // Goes through unsigned char so that bytes from 0x80 up sort after ASCII even where char is
  // signed.
  const auto fold = [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u;
  };
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const int d = fold(a[i]) - fold(b[i]);
    if (d != 0) return d < 0 ? -1 : 1;
  }
  // Equal over the common length, so the shorter text sorts first.
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

int CollateText(std::u16string_view a, std::u16string_view b, bool ignore_case) { return Collate(a, b, ignore_case); }
int CollateText(std::string_view a, std::string_view b, bool ignore_case) { return CollateUtf8(a, b, ignore_case); }

std::u16string Convert(std::string_view utf8) { return FromUtf8(utf8); }
std::string Convert(std::u16string_view text) { return ToUtf8(text); }

void Reverse(std::string& s) { std::reverse(s.begin(), s.end()); }
// Reversing by unit turns each pair around as well, so a second pass puts the pairs right: 'a',
// lead, trail becomes trail, lead, 'a' and then lead, trail, 'a'.
void Reverse(std::u16string& s) {
  std::reverse(s.begin(), s.end());
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    if (IsLowSurrogate(s[i]) && IsHighSurrogate(s[i + 1])) {
      std::swap(s[i], s[i + 1]);
      // Steps past the finished pair; otherwise its trail could be swapped again with a stray lead
      // behind it.
      ++i;
    }
  }
}

// Null is left out because it stands for "no text", not for id 0.
bool IsResourceId(const void* text) { return text != nullptr && reinterpret_cast<ULONG_PTR>(text) <= 0xFFFF; }

// Negative values are caught before the cast, which would turn -1 into a huge size. With limit 5,
// -3 gives 0 and 9 gives 5.
size_t Clamp(int value, size_t limit) { return value <= 0 ? 0 : std::min(static_cast<size_t>(value), limit); }

}  // namespace

// Swapping in one atomic step means that two concurrent callers cannot both receive the same old
// loader.
StringResourceLoader SetStringResourceLoader(StringResourceLoader loader) { return g_string_loader.exchange(loader); }

// Ids are recognised here and not in assignment, SetString or Append, which read the argument as a
// real pointer. If the load fails, the new string is simply empty.
template <typename D, typename C>
StringBase<D, C>::StringBase(PCXSTR text) {
  if (IsResourceId(text)) {
    LoadString(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(text)));
  } else if (text) {
    str_ = text;
  }
}

template <typename D, typename C>
StringBase<D, C>::StringBase(PCXSTR text, int length) {
  SetString(text, length);
}

template <typename D, typename C>
StringBase<D, C>::StringBase(PCYSTR text) {
  if (text) str_ = Convert(std::basic_string_view<YCHAR>(text));
}

// The length counts units of the source encoding, and the converted text may be longer or shorter.
// Null, zero or a negative length gives an empty string.
template <typename D, typename C>
StringBase<D, C>::StringBase(PCYSTR text, int length) {
  if (text && length > 0) str_ = Convert(std::basic_string_view<YCHAR>(text, static_cast<size_t>(length)));
}

// A zero or negative repeat gives an empty string; with this limit Clamp cuts only at the low end.
template <typename D, typename C>
StringBase<D, C>::StringBase(XCHAR ch, int repeat) : str_(Clamp(repeat, SIZE_MAX), ch) {}

template <typename D, typename C>
D& StringBase<D, C>::operator=(PCXSTR text) {
  SetString(text);
  return self();
}

template <typename D, typename C>
D& StringBase<D, C>::operator=(PCYSTR text) {
  str_ = text ? Convert(std::basic_string_view<YCHAR>(text)) : StringType();
  return self();
}

template <typename D, typename C>
D& StringBase<D, C>::operator=(XCHAR ch) {
  str_.assign(1, ch);
  return self();
}

template <typename D, typename C>
D& StringBase<D, C>::operator=(ViewType text) {
  str_.assign(text);
  return self();
}

template <typename D, typename C>
D& StringBase<D, C>::operator=(const StringType& text) {
  str_ = text;
  return self();
}

template <typename D, typename C>
D& StringBase<D, C>::operator=(StringType&& text) {
  str_ = std::move(text);
  return self();
}

template <typename D, typename C>
void StringBase<D, C>::SetString(PCXSTR text) {
  str_.assign(Terminated(text));
}

template <typename D, typename C>
void StringBase<D, C>::SetString(PCXSTR text, int length) {
  if (text && length > 0) {
    str_.assign(text, static_cast<size_t>(length));
  } else {
    str_.clear();
  }
}

template <typename D, typename C>
void StringBase<D, C>::Append(PCXSTR text) {
  str_.append(Terminated(text));
}

template <typename D, typename C>
void StringBase<D, C>::Append(PCXSTR text, int length) {
  if (text && length > 0) str_.append(text, static_cast<size_t>(length));
}

// Reserving the sum first means the two appends need no further allocation.
template <typename D, typename C>
D StringBase<D, C>::Concat(ViewType a, ViewType b) {
  StringType result;
  result.reserve(a.size() + b.size());
  result.append(a).append(b);
  return D(std::move(result));
}

template <typename D, typename C>
int StringBase<D, C>::Compare(PCXSTR text) const {
  const int result = View().compare(Terminated(text));
  return (result > 0) - (result < 0);
}

template <typename D, typename C>
int StringBase<D, C>::CompareNoCase(PCXSTR text) const {
  return CompareFolded(View(), Terminated(text));
}

template <typename D, typename C>
int StringBase<D, C>::Collate(PCXSTR text) const {
  return CollateText(View(), Terminated(text), false);
}

template <typename D, typename C>
int StringBase<D, C>::CollateNoCase(PCXSTR text) const {
  return CollateText(View(), Terminated(text), true);
}

// A start equal to the length fails here, as there is no unit left to match.
template <typename D, typename C>
int StringBase<D, C>::Find(XCHAR ch, int start) const {
  if (start < 0 || start >= GetLength()) return -1;
  const size_t pos = str_.find(ch, static_cast<size_t>(start));
  return pos == StringType::npos ? -1 : static_cast<int>(pos);
}

// Unlike the search for a character, start may equal the length, so an empty sub is found there:
// in "abc" from 3 the answer is 3.
template <typename D, typename C>
int StringBase<D, C>::Find(PCXSTR sub, int start) const {
  if (!sub || start < 0 || start > GetLength()) return -1;
  const size_t pos = str_.find(sub, static_cast<size_t>(start));
  return pos == StringType::npos ? -1 : static_cast<int>(pos);
}

template <typename D, typename C>
int StringBase<D, C>::ReverseFind(XCHAR ch) const {
  const size_t pos = str_.rfind(ch);
  return pos == StringType::npos ? -1 : static_cast<int>(pos);
}

template <typename D, typename C>
int StringBase<D, C>::FindOneOf(PCXSTR chars) const {
  const ViewType set = Terminated(chars);
  if (set.empty()) return -1;
  const size_t pos = str_.find_first_of(set);
  return pos == StringType::npos ? -1 : static_cast<int>(pos);
}

// A negative first counts as 0. Testing it before the subtraction keeps GetLength() - first from
// overflowing when first is very negative.
template <typename D, typename C>
D StringBase<D, C>::Mid(int first) const {
  return Mid(first, first < 0 ? GetLength() : GetLength() - first);
}

template <typename D, typename C>
D StringBase<D, C>::Mid(int first, int count) const {
  // The start is limited first, so the subtraction below cannot wrap. For "abcde", Mid(3, 10)
  // gives begin 3 and length min(5, 2) = 2, hence "de"; a start past the end gives an empty
  // result.
  const size_t begin = Clamp(first, str_.size());
  const size_t length = std::min(Clamp(count, str_.size()), str_.size() - begin);
  if (begin == 0 && length == str_.size()) return static_cast<const D&>(*this);
  return D(str_.substr(begin, length));
}

template <typename D, typename C>
D StringBase<D, C>::Left(int count) const {
  return Mid(0, count);
}

// Cutting the count to the size first keeps the start from going negative: Right(2) of "abcde"
// becomes Mid(3, 2), and Right(9) the whole text.
template <typename D, typename C>
D StringBase<D, C>::Right(int count) const {
  const size_t length = Clamp(count, str_.size());
  return Mid(static_cast<int>(str_.size() - length), static_cast<int>(length));
}

template <typename D, typename C>
D StringBase<D, C>::SpanIncluding(PCXSTR chars) const {
  const ViewType set = Terminated(chars);
  if (set.empty()) return D();
  // When every unit belongs to the set the search gives npos, which substr takes as "up to the
  // end".
  return D(ViewType(str_).substr(0, str_.find_first_not_of(set)));
}

template <typename D, typename C>
D StringBase<D, C>::SpanExcluding(PCXSTR chars) const {
  // With no match, or with a null or empty set, the whole text is returned.
  return D(ViewType(str_).substr(0, str_.find_first_of(Terminated(chars))));
}

// With ",a,,b" and ",", start goes from 0 to 3 with "a", to 6 with "b", then to -1 with an empty
// result. The end shows only on the call after the last token, so a loop should test start for -1
// after each call and use the token only when it is not.
template <typename D, typename C>
D StringBase<D, C>::Tokenize(PCXSTR delimiters, int& start) const {
  const ViewType set = Terminated(delimiters);
  if (start >= 0 && start < GetLength()) {
    // Without delimiters the rest is one token; start then moves past it so
    // that a loop over the tokens ends.
    const size_t from =
        set.empty() ? static_cast<size_t>(start) : str_.find_first_not_of(set, static_cast<size_t>(start));
    if (from != StringType::npos) {
      size_t until = set.empty() ? StringType::npos : str_.find_first_of(set, from);
      if (until == StringType::npos) until = str_.size();
      // Steps over the delimiter that ended the token. After a last token it lies beyond the
      // length, which makes the next call fail the range test.
      start = static_cast<int>(until) + 1;
      return D(str_.substr(from, until - from));
    }
  }
  start = -1;
  return D();
}

template <typename D, typename C>
int StringBase<D, C>::Replace(XCHAR old_ch, XCHAR new_ch) {
  if (old_ch == new_ch) return 0;
  int count = 0;
  for (XCHAR& c : str_) {
    if (c == old_ch) {
      c = new_ch;
      ++count;
    }
  }
  return count;
}

// Works from left to right and does not search the inserted text again: replacing "a" by "aa" in
// "aba" gives "aabaa" and 2. The result is built apart, so both arguments may point into this
// string; their views stay valid until the swap.
template <typename D, typename C>
int StringBase<D, C>::Replace(PCXSTR old_text, PCXSTR new_text) {
  const ViewType from = Terminated(old_text);
  // An empty search text would match at every position without moving the search forward.
  if (from.empty()) return 0;
  size_t pos = str_.find(from);
  if (pos == StringType::npos) return 0;
  const ViewType to = Terminated(new_text);
  StringType result;
  result.reserve(str_.size());
  size_t done = 0;
  int count = 0;
  while (pos != StringType::npos) {
    result.append(str_, done, pos - done).append(to);
    done = pos + from.size();
    ++count;
    pos = str_.find(from, done);
  }
  // Copies what follows the last match.
  result.append(str_, done);
  str_.swap(result);
  return count;
}

template <typename D, typename C>
int StringBase<D, C>::Remove(XCHAR ch) {
  const auto removed = std::remove(str_.begin(), str_.end(), ch);
  // The count has to be taken before the erase, which invalidates both iterators.
  const int count = static_cast<int>(str_.end() - removed);
  str_.erase(removed, str_.end());
  return count;
}

// A negative index inserts at the front and one past the end appends; the new length is returned.
template <typename D, typename C>
int StringBase<D, C>::Insert(int index, XCHAR ch) {
  str_.insert(Clamp(index, str_.size()), 1, ch);
  return GetLength();
}

// Null inserts nothing, but the length is still returned.
template <typename D, typename C>
int StringBase<D, C>::Insert(int index, PCXSTR text) {
  const size_t pos = Clamp(index, str_.size());
  if (text) str_.insert(pos, text);
  return GetLength();
}

template <typename D, typename C>
int StringBase<D, C>::Delete(int index, int count) {
  const size_t pos = Clamp(index, str_.size());
  // The count is limited to what follows pos: Delete(3, 9) on "abcde" removes two units and
  // returns 3.
  str_.erase(pos, Clamp(count, str_.size() - pos));
  return GetLength();
}

template <typename D, typename C>
D& StringBase<D, C>::MakeUpper() {
  MapUpper(str_);
  return self();
}

template <typename D, typename C>
D& StringBase<D, C>::MakeLower() {
  MapLower(str_);
  return self();
}

template <typename D, typename C>
D& StringBase<D, C>::MakeReverse() {
  Reverse(str_);
  return self();
}

// Cutting the right end first leaves fewer units for TrimLeft to move forward.
template <typename D, typename C>
D& StringBase<D, C>::Trim() {
  TrimRight();
  return TrimLeft();
}

template <typename D, typename C>
D& StringBase<D, C>::Trim(XCHAR ch) {
  TrimRight(ch);
  return TrimLeft(ch);
}

template <typename D, typename C>
D& StringBase<D, C>::Trim(PCXSTR chars) {
  TrimRight(chars);
  return TrimLeft(chars);
}

template <typename D, typename C>
D& StringBase<D, C>::TrimLeft() {
  const auto first = std::find_if_not(str_.begin(), str_.end(), [](XCHAR c) { return IsTrimSpace(c); });
  str_.erase(str_.begin(), first);
  return self();
}

template <typename D, typename C>
D& StringBase<D, C>::TrimLeft(XCHAR ch) {
  // If the text holds nothing but ch, the search gives npos, and the minimum turns that into the
  // full size.
  str_.erase(0, std::min(str_.find_first_not_of(ch), str_.size()));
  return self();
}

template <typename D, typename C>
D& StringBase<D, C>::TrimLeft(PCXSTR chars) {
  const ViewType set = Terminated(chars);
  // An empty set trims nothing.
  if (!set.empty()) str_.erase(0, std::min(str_.find_first_not_of(set), str_.size()));
  return self();
}

template <typename D, typename C>
D& StringBase<D, C>::TrimRight() {
  const auto last = std::find_if_not(str_.rbegin(), str_.rend(), [](XCHAR c) { return IsTrimSpace(c); });
  // base() lies one past the last unit to keep: for "ab" with two trailing spaces it is index 2.
  // In an all-blank text it is the beginning, so everything goes.
  str_.erase(last.base(), str_.end());
  return self();
}

template <typename D, typename C>
D& StringBase<D, C>::TrimRight(XCHAR ch) {
  const size_t last = str_.find_last_not_of(ch);
  str_.erase(last == StringType::npos ? 0 : last + 1);
  return self();
}

template <typename D, typename C>
D& StringBase<D, C>::TrimRight(PCXSTR chars) {
  const ViewType set = Terminated(chars);
  if (set.empty()) return self();
  const size_t last = str_.find_last_not_of(set);
  str_.erase(last == StringType::npos ? 0 : last + 1);
  return self();
}

// Gives room for the present length only; a caller that needs more must ask with a minimum.
template <typename D, typename C>
typename StringBase<D, C>::PXSTR StringBase<D, C>::GetBuffer() {
  return str_.data();
}

// Grows but never shrinks. Added units are NUL, so a writer that fills only part of them still
// leaves an end for ReleaseBuffer() to find. Until that call GetLength reports the enlarged size.
template <typename D, typename C>
typename StringBase<D, C>::PXSTR StringBase<D, C>::GetBuffer(int min_length) {
  const size_t wanted = Clamp(min_length, SIZE_MAX);
  if (wanted > str_.size()) str_.resize(wanted);
  return str_.data();
}

// Sets the length exactly, so existing text beyond it is cut off.
template <typename D, typename C>
typename StringBase<D, C>::PXSTR StringBase<D, C>::GetBufferSetLength(int length) {
  str_.resize(Clamp(length, SIZE_MAX));
  return str_.data();
}

template <typename D, typename C>
void StringBase<D, C>::ReleaseBuffer(int new_length) {
  if (new_length < 0) {
    // The scan always ends, since c_str() has a terminator after the last unit even if the caller
    // wrote none.
    str_.resize(std::char_traits<XCHAR>::length(str_.c_str()));
  } else {
    // Can only shorten: a length beyond the current size is cut to it, so the buffer must be
    // requested large enough beforehand.
    str_.resize(Clamp(new_length, str_.size()));
  }
}

// A negative length empties the string here, where ReleaseBuffer would look for the first NUL.
template <typename D, typename C>
void StringBase<D, C>::ReleaseBufferSetLength(int new_length) {
  str_.resize(Clamp(new_length, str_.size()));
}

template <typename D, typename C>
void StringBase<D, C>::Preallocate(int length) {
  str_.reserve(Clamp(length, SIZE_MAX));
}

template <typename D, typename C>
void StringBase<D, C>::FreeExtra() {
  str_.shrink_to_fit();
}

template <typename D, typename C>
int StringBase<D, C>::GetAllocLength() const {
  // Counts units of text, without room for the terminator.
  return static_cast<int>(str_.capacity());
}

// The arguments may refer to this string, so the result is built apart.
template <typename D, typename C>
void StringBase<D, C>::FormatV(PCXSTR format, FormatArgs args) {
  StringType result;
  FormatTo(result, Terminated(format), args);
  str_ = std::move(result);
}

// Formatting straight into str_ could move the text that an argument still refers to, so it is
// appended only when complete.
template <typename D, typename C>
void StringBase<D, C>::AppendFormatV(PCXSTR format, FormatArgs args) {
  StringType result;
  FormatTo(result, Terminated(format), args);
  str_ += result;
}

template <typename D, typename C>
void StringBase<D, C>::FormatMessageV(PCXSTR format, FormatArgs args) {
  StringType result;
  FormatMessageTo(result, Terminated(format), args);
  str_ = std::move(result);
}

template <typename D, typename C>
BOOL StringBase<D, C>::LoadString(UINT id) {
  return LoadString(nullptr, id);
}

template <typename D, typename C>
BOOL StringBase<D, C>::LoadString(HINSTANCE module, UINT id) {
  // The pointer is read once, so a loader removed between the test and the call cannot turn this
  // into a call through null.
  const StringResourceLoader loader = g_string_loader.load();
  std::u16string text;
  // The loader fills a local text, so whatever it leaves behind on failure does not reach str_.
  if (!loader || !loader(module, id, text)) return FALSE;
  // Decided at compile time, because moving a UTF-16 text into the 8-bit string would not compile.
  if constexpr (std::is_same_v<C, char16_t>) {
    str_ = std::move(text);
  } else {
    str_ = ToUtf8(text);
  }
  return TRUE;
}

// The member bodies are visible only here, and the header declares both instantiations extern, so
// these two lines supply the code other sources link against. A further character type would need
// its own line as well as its own helper overloads.
template class StringBase<CString, char16_t>;
template class StringBase<CStringA, char>;

CString ToUtf16(const CStringA& utf8) { return CString(FromUtf8(utf8.View())); }

}  // namespace pl
