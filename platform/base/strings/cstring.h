// CString (UTF-16) and CStringA (8-bit bytes, UTF-8 where text) with the
// framework string's member functions and semantics: positions and lengths in
// code units, clamping instead of failing, -1 for "not found".
//
// Narrow text given to CString is read as UTF-8 and CString text given to
// CStringA is written as UTF-8. Case mapping in CString is ICU's simple
// (length-preserving) mapping, so positions found in an upper-cased copy stay
// valid in the original; CompareNoCase uses full case folding ("STRASSE"
// equals "Straße"). CStringA maps and compares case in ASCII only, so bytes of
// any encoding pass through unchanged.
#pragma once

#include <compare>
#include <concepts>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/base/strings/format.h"
#include "platform/base/strings/utf.h"
#include "platform/base/system/windef.h"

namespace pl {

// The code shared by CString and CStringA; Derived is the concrete class, so
// that substrings and operators return it.
template <typename Derived, typename CharT>
class StringBase {
 public:
  using XCHAR = CharT;
  using YCHAR = std::conditional_t<std::is_same_v<CharT, char16_t>, char, char16_t>;
  using PXSTR = XCHAR*;
  using PCXSTR = const XCHAR*;
  using PCYSTR = const YCHAR*;
  using StringType = std::basic_string<XCHAR>;
  using ViewType = std::basic_string_view<XCHAR>;

  StringBase() = default;
  // A "pointer" below 0x10000 is a string resource id, as MAKEINTRESOURCE
  // makes; the text is loaded through LoadString.
  StringBase(PCXSTR text);
  StringBase(PCXSTR text, int length);
  StringBase(PCYSTR text);
  StringBase(PCYSTR text, int length);
  explicit StringBase(XCHAR ch, int repeat = 1);
  StringBase(ViewType text) : str_(text) {}
  StringBase(const StringType& text) : str_(text) {}
  StringBase(StringType&& text) : str_(std::move(text)) {}

  Derived& operator=(PCXSTR text);
  Derived& operator=(PCYSTR text);
  Derived& operator=(XCHAR ch);
  Derived& operator=(ViewType text);
  Derived& operator=(const StringType& text);
  Derived& operator=(StringType&& text);

  // Always terminated; valid until the string next changes.
  operator PCXSTR() const { return str_.c_str(); }
  PCXSTR GetString() const { return str_.c_str(); }
  ViewType View() const { return str_; }

  int GetLength() const { return static_cast<int>(str_.size()); }
  bool IsEmpty() const { return str_.empty(); }
  void Empty() { str_.clear(); }
  // An index outside the string reads as NUL (the terminator's value) and
  // writes nowhere, instead of touching memory outside the text.
  XCHAR GetAt(int index) const { return static_cast<size_t>(index) < str_.size() ? str_[index] : XCHAR(); }
  XCHAR operator[](int index) const { return GetAt(index); }
  void SetAt(int index, XCHAR ch) {
    if (static_cast<size_t>(index) < str_.size()) str_[index] = ch;
  }
  void SetString(PCXSTR text);
  void SetString(PCXSTR text, int length);
  void Append(PCXSTR text);
  void Append(PCXSTR text, int length);
  void Append(const StringBase& other) { str_ += other.str_; }
  void AppendChar(XCHAR ch) { str_.push_back(ch); }

  Derived& operator+=(const StringBase& other) {
    str_ += other.str_;
    return self();
  }
  Derived& operator+=(PCXSTR text) {
    Append(text);
    return self();
  }
  Derived& operator+=(XCHAR ch) {
    str_.push_back(ch);
    return self();
  }
  Derived& operator+=(ViewType text) {
    str_ += text;
    return self();
  }

  // Ordinal comparisons return -1, 0 or 1.
  int Compare(PCXSTR text) const;
  int CompareNoCase(PCXSTR text) const;
  // Linguistic order of the user's locale.
  int Collate(PCXSTR text) const;
  int CollateNoCase(PCXSTR text) const;

  int Find(XCHAR ch, int start = 0) const;
  int Find(PCXSTR sub, int start = 0) const;
  int ReverseFind(XCHAR ch) const;
  int FindOneOf(PCXSTR chars) const;

  Derived Mid(int first) const;
  Derived Mid(int first, int count) const;
  Derived Left(int count) const;
  Derived Right(int count) const;
  Derived SpanIncluding(PCXSTR chars) const;
  Derived SpanExcluding(PCXSTR chars) const;
  // The next token after start, skipping leading delimiters; start moves past
  // it, or becomes -1 (with an empty result) when no token is left.
  Derived Tokenize(PCXSTR delimiters, int& start) const;

  int Replace(XCHAR old_ch, XCHAR new_ch);
  int Replace(PCXSTR old_text, PCXSTR new_text);
  int Remove(XCHAR ch);
  int Insert(int index, XCHAR ch);
  int Insert(int index, PCXSTR text);
  int Delete(int index, int count = 1);

  Derived& MakeUpper();
  Derived& MakeLower();
  // Surrogate pairs stay in order.
  Derived& MakeReverse();

  Derived& Trim();
  Derived& Trim(XCHAR ch);
  Derived& Trim(PCXSTR chars);
  Derived& TrimLeft();
  Derived& TrimLeft(XCHAR ch);
  Derived& TrimLeft(PCXSTR chars);
  Derived& TrimRight();
  Derived& TrimRight(XCHAR ch);
  Derived& TrimRight(PCXSTR chars);

  // GetBuffer(n) gives room for at least n units plus the terminator;
  // ReleaseBuffer(-1) takes the length up to the first NUL.
  PXSTR GetBuffer();
  PXSTR GetBuffer(int min_length);
  PXSTR GetBufferSetLength(int length);
  void ReleaseBuffer(int new_length = -1);
  void ReleaseBufferSetLength(int new_length);
  void Preallocate(int length);
  void FreeExtra();
  int GetAllocLength() const;

  template <typename... Args>
  void Format(PCXSTR format, const Args&... args) {
    FormatV(format, MakeFormatArgs(args...));
  }
  template <typename... Args>
  void AppendFormat(PCXSTR format, const Args&... args) {
    AppendFormatV(format, MakeFormatArgs(args...));
  }
  void FormatV(PCXSTR format, FormatArgs args);
  void AppendFormatV(PCXSTR format, FormatArgs args);
  template <typename... Args>
  void FormatMessage(PCXSTR format, const Args&... args) {
    FormatMessageV(format, MakeFormatArgs(args...));
  }
  void FormatMessageV(PCXSTR format, FormatArgs args);

  // Through the installed string resource loader; FALSE (and the string
  // unchanged) when none is installed or the id is unknown.
  BOOL LoadString(UINT id);
  BOOL LoadString(HINSTANCE module, UINT id);

  friend Derived operator+(const Derived& a, const Derived& b) { return Concat(a.View(), b.View()); }
  friend Derived operator+(Derived&& a, const Derived& b) { return std::move(a += b); }
  friend Derived operator+(const Derived& a, PCXSTR b) { return Concat(a.View(), Terminated(b)); }
  friend Derived operator+(Derived&& a, PCXSTR b) { return std::move(a += b); }
  friend Derived operator+(PCXSTR a, const Derived& b) { return Concat(Terminated(a), b.View()); }
  friend Derived operator+(const Derived& a, XCHAR b) { return Concat(a.View(), ViewType(&b, 1)); }
  friend Derived operator+(Derived&& a, XCHAR b) { return std::move(a += b); }
  friend Derived operator+(XCHAR a, const Derived& b) { return Concat(ViewType(&a, 1), b.View()); }

  friend bool operator==(const Derived& a, const Derived& b) { return a.str_ == b.str_; }
  friend bool operator==(const Derived& a, PCXSTR b) { return a.View() == Terminated(b); }
  friend std::strong_ordering operator<=>(const Derived& a, const Derived& b) { return a.View() <=> b.View(); }
  friend std::strong_ordering operator<=>(const Derived& a, PCXSTR b) { return a.View() <=> Terminated(b); }

 private:
  Derived& self() { return static_cast<Derived&>(*this); }
  static ViewType Terminated(PCXSTR text) { return text ? ViewType(text) : ViewType(); }
  static Derived Concat(ViewType a, ViewType b);

  StringType str_;
};

}  // namespace pl

class CString final : public pl::StringBase<CString, char16_t> {
 public:
  using StringBase::StringBase;
  using StringBase::operator=;
  CString() = default;
};

class CStringA final : public pl::StringBase<CStringA, char> {
 public:
  using StringBase::StringBase;
  using StringBase::operator=;
  CStringA() = default;
};

using CStringW = CString;

namespace pl {

extern template class StringBase<CString, char16_t>;
extern template class StringBase<CStringA, char>;

// Installed by the resource layer: fills text with string id of module (null
// for the program's own resources) and answers whether it exists. Returns the
// loader it replaces so that a temporary one can be undone.
using StringResourceLoader = bool (*)(HINSTANCE module, UINT id, std::u16string& text);
StringResourceLoader SetStringResourceLoader(StringResourceLoader loader);

template <typename... Args>
CString Format(const char16_t* format, const Args&... args) {
  CString result;
  result.FormatV(format, MakeFormatArgs(args...));
  return result;
}

// A template, so that a std::u16string argument still picks the
// string_view overload in utf.h instead of converting to CString.
template <std::same_as<CString> T>
std::string ToUtf8(const T& text) {
  return ToUtf8(text.View());
}
CString ToUtf16(const CStringA& utf8);

inline FormatArg::FormatArg(const CString& text) : FormatArg(text.View()) {}
inline FormatArg::FormatArg(const CStringA& text) : FormatArg(text.View()) {}

}  // namespace pl

template <>
struct std::hash<CString> {
  size_t operator()(const CString& s) const noexcept { return std::hash<std::u16string_view>()(s.View()); }
};
template <>
struct std::hash<CStringA> {
  size_t operator()(const CStringA& s) const noexcept { return std::hash<std::string_view>()(s.View()); }
};
