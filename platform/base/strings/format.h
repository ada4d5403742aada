// Printf-style formatting over a typed argument list. Each argument is captured
// with its type (pl::FormatArg), then one engine interprets the format, so a
// mismatched or missing argument is a visible error in the output instead of
// undefined behaviour, and a caller can hand over the arguments in any order.
//
// Grammar: %[flags][width][.precision][size]type
//   flags      - + space # 0
//   width      digits or * (an int argument; negative means left-aligned)
//   precision  digits or * (an int argument; negative means none)
//   size       h (16-bit), l (32-bit, as LONG), ll / I64 (64-bit), I32,
//              I (pointer-sized), w (wide, for c/s), L (ignored)
//   type       d i u x X o c C s S p e E f g G %%
// Integers are taken at the size the format declares (truncated like a
// 32-bit Windows program reading its arguments), pointers are accepted where
// an integer is expected. %s is text of the output's own width and %S of the
// other width; either width is accepted and converted. %c is a code unit
// (%C of the other width). Floating-point output matches the long-standing
// Windows runtime: three-digit exponents ("1.000000e+003"), at most 17
// significant digits and halves rounded away from zero; infinities and NaNs
// print as "inf" / "nan" ("INF" / "NAN" for %E %G).
//
// Errors write kFormatErrorMarker in place of the conversion: an argument of
// the wrong kind, a missing argument, an unknown conversion, %n (refused), a
// width or precision beyond kMaxFormatField. Surplus arguments are ignored.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

class CString;
class CStringA;

namespace pl {

inline constexpr std::u16string_view kFormatErrorMarker = u"<?>";
inline constexpr int kMaxFormatField = 1 << 20;

// One captured argument. It refers to text it was given, so it must not
// outlive the full expression that made it.
class FormatArg {
 public:
  enum class Kind : std::uint8_t { kSigned, kUnsigned, kFloat, kPointer, kText16, kText8 };

  template <std::integral T>
  FormatArg(T value) {  // implicit, as arguments are passed
    if constexpr (std::is_signed_v<T>) {
      kind_ = Kind::kSigned;
      signed_ = value;
    } else {
      kind_ = Kind::kUnsigned;
      unsigned_ = value;
    }
  }
  template <typename T>
  requires std::is_enum_v<T> FormatArg(T value) : FormatArg(static_cast<std::underlying_type_t<T>>(value)) {}
  template <std::floating_point T>
  FormatArg(T value) : kind_(Kind::kFloat), float_(static_cast<double>(value)) {}

  FormatArg(const char16_t* text)
      : kind_(Kind::kText16), text_{text, text ? std::char_traits<char16_t>::length(text) : 0} {}
  FormatArg(std::u16string_view text) : kind_(Kind::kText16), text_{text.data(), text.size()} {}
  FormatArg(const std::u16string& text) : FormatArg(std::u16string_view(text)) {}
  FormatArg(const char* text) : kind_(Kind::kText8), text_{text, text ? std::char_traits<char>::length(text) : 0} {}
  FormatArg(std::string_view text) : kind_(Kind::kText8), text_{text.data(), text.size()} {}
  FormatArg(const std::string& text) : FormatArg(std::string_view(text)) {}
  FormatArg(const CString& text);   // defined in cstring.h
  FormatArg(const CStringA& text);  // defined in cstring.h

  template <typename T>
  requires(!std::is_same_v<std::remove_cv_t<T>, char> && !std::is_same_v<std::remove_cv_t<T>, char16_t>)
      FormatArg(T* pointer)
      : kind_(Kind::kPointer), pointer_(pointer) {}
  FormatArg(std::nullptr_t) : kind_(Kind::kPointer), pointer_(nullptr) {}

  Kind kind() const { return kind_; }
  std::int64_t signed_value() const { return signed_; }
  std::uint64_t unsigned_value() const { return unsigned_; }
  double float_value() const { return float_; }
  const void* pointer_value() const { return pointer_; }
  // Null for a null text pointer, which prints as "(null)".
  const char16_t* text16() const { return static_cast<const char16_t*>(text_.data); }
  const char* text8() const { return static_cast<const char*>(text_.data); }
  std::size_t text_length() const { return text_.length; }

 private:
  struct Text {
    const void* data;
    std::size_t length;
  };
  Kind kind_;
  union {
    std::int64_t signed_;
    std::uint64_t unsigned_;
    double float_;
    const void* pointer_;
    Text text_;
  };
};

using FormatArgs = std::span<const FormatArg>;

template <typename... Args>
std::array<FormatArg, sizeof...(Args)> MakeFormatArgs(const Args&... args) {
  return {FormatArg(args)...};
}

// Appends the formatted text to out. The UTF-16 form treats %s as UTF-16 and
// %S as 8-bit (UTF-8) text; the 8-bit form the other way round.
void FormatTo(std::u16string& out, std::u16string_view format, FormatArgs args);
void FormatTo(std::string& out, std::string_view format, FormatArgs args);

// Message-style inserts: %1..%99 name arguments by position, optionally with a
// printf conversion ("%1!d!", "%2!*.*s!"; default !s!). %0 ends the text, %n is
// a line break ("\r\n"), and %%, "% ", "%." and "%!" stand for the character.
void FormatMessageTo(std::u16string& out, std::u16string_view format, FormatArgs args);
void FormatMessageTo(std::string& out, std::string_view format, FormatArgs args);

}  // namespace pl
