#include "platform/base/strings/format.h"

#include <cmath>

#include "platform/base/strings/format_number.h"
#include "platform/base/strings/utf.h"

namespace pl {
namespace {

constexpr std::u16string_view kNullText = u"(null)";

// Holds one parsed conversion. A bad field sets a flag instead of stopping the parse, so the rest
// of the conversion is still consumed and not printed as literal text.
struct Spec {
  bool left = false;
  bool plus = false;
  bool space = false;
  bool alt = false;
  bool zero = false;
  bool bad = false;  // a width or precision that cannot be honoured
  int width = 0;
  // Negative means no precision was given, which differs from 0.
  int precision = -1;
  int bits = 32;       // integer size
  int char_width = 0;  // 8 for h, 16 for l or w, 0 when not given
  char type = 0;
};

bool IsInteger(const FormatArg& arg) {
  return arg.kind() == FormatArg::Kind::kSigned || arg.kind() == FormatArg::Kind::kUnsigned ||
         arg.kind() == FormatArg::Kind::kPointer;
}

// Call this only after IsInteger, or an equivalent check of the kind: the default branch reads the
// unsigned union member. Signed values arrive sign-extended, so an int of -1 gives 64 one bits.
std::uint64_t RawBits(const FormatArg& arg) {
  switch (arg.kind()) {
    case FormatArg::Kind::kSigned: return static_cast<std::uint64_t>(arg.signed_value());
    case FormatArg::Kind::kPointer: return reinterpret_cast<std::uintptr_t>(arg.pointer_value());
    default: return arg.unsigned_value();
  }
}

// Keeps the low bits only: 70000 at 16 bits becomes 4464.
std::uint64_t Truncate(std::uint64_t value, int bits) {
  return bits == 16 ? static_cast<std::uint16_t>(value) : bits == 32 ? static_cast<std::uint32_t>(value) : value;
}

// Reads the low bits as two's complement: 40000 at 16 bits becomes -25536.
std::int64_t TruncateSigned(std::uint64_t value, int bits) {
  return bits == 16   ? static_cast<std::int16_t>(value)
         : bits == 32 ? static_cast<std::int32_t>(value)
                      : static_cast<std::int64_t>(value);
}

template <typename C>
void AppendMarker(std::basic_string<C>& out) {
  for (const char16_t c : kFormatErrorMarker) out += static_cast<C>(c);
}

// Format characters outside ASCII never match a grammar character.
template <typename C>
char Ascii(C c) {
  // A plain cast could fake a grammar character: U+0164 would narrow to 0x64, which is 'd'. The
  // substitute 0x7f matches no case in the switches below. The test for c >= 0 covers platforms
  // where char is signed.
  return c >= 0 && c < 0x80 ? static_cast<char>(c) : '\x7f';
}

// Output of either width: the engine is written once over the code unit.
template <typename C>
class Formatter {
 public:
  using View = std::basic_string_view<C>;

  // out is kept by reference and grows while the format and arguments are being read, so neither
  // may point into it: an append can reallocate its storage.
  Formatter(std::basic_string<C>& out, FormatArgs args) : out_(out), args_(args) {}

  void Run(View format) {
    size_t i = 0;
    while (i < format.size()) {
      const size_t percent = format.find(C('%'), i);
      if (percent == View::npos) {
        out_.append(format.substr(i));
        return;
      }
      out_.append(format.substr(i, percent - i));
      i = percent + 1;
      // Only a doubled percent with nothing between is the escape; "%5%" goes through ParseSpec
      // and ends as an unknown type.
      if (i < format.size() && format[i] == C('%')) {
        out_ += C('%');
        ++i;
        continue;
      }
      Spec spec;
      i = ParseSpec(format, i, spec);
      Convert(spec);
    }
  }

 private:
  // Width, precision and value share this cursor, so "%*.*f" takes three arguments in that order.
  // Once they run out it keeps returning null.
  const FormatArg* NextArg() { return next_ < args_.size() ? &args_[next_++] : nullptr; }

  // Reads a decimal field, or * from the arguments; false when unusable.
  bool ReadField(View format, size_t& i, int& value) {
    if (i < format.size() && format[i] == C('*')) {
      ++i;
      const FormatArg* arg = NextArg();
      if (!arg || !IsInteger(*arg)) return false;
      // A * argument is read as a 32-bit int whatever its captured type, and may be negative; the
      // caller decides what that means.
      const std::int64_t v = TruncateSigned(RawBits(*arg), 32);
      if (v > kMaxFormatField || v < -kMaxFormatField) return false;
      value = static_cast<int>(v);
      return true;
    }
    std::int64_t v = 0;
    while (i < format.size() && format[i] >= C('0') && format[i] <= C('9')) {
      // Growth stops once the limit is passed, so a long run of digits cannot overflow, but the
      // digits are still consumed so that parsing reaches the type letter. With no digits the
      // value is 0, which makes "%.f" mean precision 0.
      if (v <= kMaxFormatField) v = v * 10 + (format[i] - C('0'));
      ++i;
    }
    value = static_cast<int>(std::min<std::int64_t>(v, kMaxFormatField + 1));
    return v <= kMaxFormatField;
  }

  // Returns the index just past the type letter. Flags may come in any order and repeat; since 0
  // is taken as a flag first, "%05d" gives zero fill and width 5.
  size_t ParseSpec(View format, size_t i, Spec& spec) {
    for (; i < format.size(); ++i) {
      const C c = format[i];
      if (c == C('-')) {
        spec.left = true;
      } else if (c == C('+')) {
        spec.plus = true;
      } else if (c == C(' ')) {
        spec.space = true;
      } else if (c == C('#')) {
        spec.alt = true;
      } else if (c == C('0')) {
        spec.zero = true;
      } else {
        break;
      }
    }
    int width = 0;
    if (!ReadField(format, i, width)) spec.bad = true;
    // Only a * argument can be negative here, and ReadField has limited its size, so the negation
    // cannot overflow.
    if (width < 0) {
      spec.left = true;
      width = -width;
    }
    spec.width = width;
    if (i < format.size() && format[i] == C('.')) {
      ++i;
      int precision = 0;
      if (!ReadField(format, i, precision)) spec.bad = true;
      spec.precision = precision < 0 ? -1 : precision;
    }
    i = ParseSize(format, i, spec);
    // If the format ends early the type stays 0, which Convert answers with the marker: "100%"
    // prints "100<?>".
    if (i < format.size()) spec.type = Ascii(format[i]);
    return i < format.size() ? i + 1 : i;
  }

  static bool Follows(View format, size_t i, const char* text) {
    for (; *text; ++text, ++i) {
      if (i >= format.size() || format[i] != C(*text)) return false;
    }
    return true;
  }

  // The type letter is not known yet, so h records both an integer size and a character width, and
  // the conversion later uses the one that applies. At most one size prefix is consumed.
  static size_t ParseSize(View format, size_t i, Spec& spec) {
    if (i >= format.size()) return i;
    switch (Ascii(format[i])) {
      case 'h':
        spec.bits = 16;
        spec.char_width = 8;
        return i + 1;
      case 'l':
        if (Follows(format, i, "ll")) {
          spec.bits = 64;
          return i + 2;
        }
        spec.char_width = 16;
        return i + 1;
      case 'w': spec.char_width = 16; return i + 1;
      case 'L': return i + 1;
      case 'I':
        if (Follows(format, i, "I64")) {
          spec.bits = 64;
          return i + 3;
        }
        if (Follows(format, i, "I32")) return i + 3;
        spec.bits = 8 * sizeof(void*);
        return i + 1;
      default: return i;
    }
  }

  void Convert(const Spec& spec) {
    switch (spec.type) {
      case 'd':
      case 'i':
      case 'u':
      case 'x':
      case 'X':
      case 'o':
      case 'p': return ConvertInteger(spec);
      case 'c':
      case 'C': return ConvertChar(spec);
      case 's':
      case 'S': return ConvertText(spec);
      case 'e':
      case 'E':
      case 'f':
      case 'g':
      case 'G': return ConvertFloat(spec);
      case 'n':
        // Writing through a pointer argument is never allowed.
        NextArg();
        // The pointer has been consumed even so, which keeps later conversions matched to their
        // own arguments.
        return Marker();
      default: return Marker();
    }
  }

  void Marker() { AppendMarker(out_); }

  void Pad(size_t count, char fill) { out_.append(count, static_cast<C>(fill)); }
  void AppendAscii(std::string_view text) {
    for (const char c : text) out_ += static_cast<C>(c);
  }

  // Zero padding goes between the sign or prefix and the digits.
  void EmitNumber(const Spec& spec, std::string_view prefix, std::string_view body, bool zero_allowed) {
    const size_t length = prefix.size() + body.size();
    // Comparing first avoids an unsigned wrap when the number is wider than the field. For -42
    // under "%06d" the length is 3 and the padding 3, giving "-00042".
    const size_t padding = static_cast<size_t>(spec.width) > length ? spec.width - length : 0;
    // Left alignment is tested first and so overrides the 0 flag; zeros after the digits would
    // change the number.
    if (spec.left) {
      AppendAscii(prefix);
      AppendAscii(body);
      Pad(padding, ' ');
    } else if (spec.zero && zero_allowed) {
      AppendAscii(prefix);
      Pad(padding, '0');
      AppendAscii(body);
    } else {
      Pad(padding, ' ');
      AppendAscii(prefix);
      AppendAscii(body);
    }
  }

  // Text is padded with zeros under the 0 flag too, as the Windows runtime does.
  void EmitText(const Spec& spec, View text) {
    // Width is counted in output code units, so in 8-bit text an accented letter can fill two
    // columns of it.
    const size_t padding = static_cast<size_t>(spec.width) > text.size() ? spec.width - text.size() : 0;
    if (!spec.left) Pad(padding, spec.zero ? '0' : ' ');
    out_.append(text);
    if (spec.left) Pad(padding, ' ');
  }

  void ConvertInteger(const Spec& spec) {
    const FormatArg* arg = NextArg();
    if (spec.bad || !arg || !IsInteger(*arg)) return Marker();
    const std::uint64_t raw = RawBits(*arg);
    std::string prefix;
    std::string body;
    // The size prefix plays no part for %p, which works on the full raw value and is padded with
    // spaces even under the 0 flag.
    if (spec.type == 'p') {
      AppendInteger(body, raw, 16, true, 2 * sizeof(void*));
      return EmitNumber(spec, prefix, body, false);
    }
    std::uint64_t magnitude = Truncate(raw, spec.bits);
    if (spec.type == 'd' || spec.type == 'i') {
      const std::int64_t value = TruncateSigned(raw, spec.bits);
      if (value < 0) {
        prefix = "-";
        // Negating in unsigned arithmetic also works for the smallest 64-bit value, whose positive
        // form does not fit in int64. With "%hd" and 40000 the value is -25536, so the prefix is
        // "-" and the magnitude 25536.
        magnitude = 0 - static_cast<std::uint64_t>(value);
      } else if (spec.plus) {
        prefix = "+";
      } else if (spec.space) {
        prefix = " ";
      }
    }
    const int base = spec.type == 'o' ? 8 : (spec.type == 'x' || spec.type == 'X') ? 16 : 10;
    AppendInteger(body, magnitude, base, spec.type == 'X', spec.precision < 0 ? 1 : spec.precision);
    // Overwriting prefix loses nothing, as a sign is set only for d and i. Zero gets no 0x.
    if (spec.alt && base == 16 && magnitude != 0) prefix = spec.type == 'X' ? "0X" : "0x";
    if (spec.alt && base == 8 && (body.empty() || body[0] != '0')) body.insert(body.begin(), '0');
    // A given precision turns zero fill off: 5 under "%08.3d" is "005" after five spaces.
    EmitNumber(spec, prefix, body, spec.precision < 0);
  }

  // %c names the output's own width and %C the other one; h and l/w override.
  bool WantsWideChar(const Spec& spec) const {
    if (spec.char_width != 0) return spec.char_width == 16;
    const bool own = spec.type == 'c';
    return std::is_same_v<C, char16_t> ? own : !own;
  }

  void ConvertChar(const Spec& spec) {
    const FormatArg* arg = NextArg();
    // Pointers pass as integers elsewhere but are refused here.
    if (spec.bad || !arg || !(arg->kind() == FormatArg::Kind::kSigned || arg->kind() == FormatArg::Kind::kUnsigned)) {
      return Marker();
    }
    const std::uint64_t raw = RawBits(*arg);
    std::basic_string<C> unit;
    if (WantsWideChar(spec)) {
      const auto ch = static_cast<char16_t>(raw);
      if constexpr (std::is_same_v<C, char16_t>) {
        unit = ch;
      } else {
        // One character may need several bytes, for example two for U+00E9, which is why unit is a
        // string and not a single C.
        AppendUtf8(unit, ch);
      }
    } else {
      // A lone byte has no encoding of its own; it stands for the same code point.
      unit = static_cast<C>(static_cast<unsigned char>(raw));
    }
    EmitText(spec, unit);
  }

  void ConvertText(const Spec& spec) {
    const FormatArg* arg = NextArg();
    if (spec.bad || !arg) return Marker();
    // SIZE_MAX stands for no limit. The "(null)" text obeys the precision like other text, so
    // "%.3s" of a null pointer prints "(nu".
    const size_t limit = spec.precision < 0 ? SIZE_MAX : static_cast<size_t>(spec.precision);
    if (arg->kind() == FormatArg::Kind::kText16) {
      const std::u16string_view text =
          arg->text16() ? std::u16string_view(arg->text16(), arg->text_length()) : kNullText;
      EmitConverted(spec, text, limit);
    } else if (arg->kind() == FormatArg::Kind::kText8) {
      const std::string_view text =
          arg->text8() ? std::string_view(arg->text8(), arg->text_length()) : std::string_view("(null)");
      EmitConverted(spec, text, limit);
    } else {
      Marker();
    }
  }

  // Precision counts code units of the output. Text of the output's own width
  // is cut exactly there; converted text is cut before a whole code point.
  template <typename S>
  void EmitConverted(const Spec& spec, std::basic_string_view<S> text, size_t limit) {
    if constexpr (std::is_same_v<S, C>) {
      EmitText(spec, text.substr(0, limit));
    } else if (limit == SIZE_MAX) {
      EmitText(spec, Convert(text));
    } else {
      std::basic_string<C> converted;
      // Each code point is appended first and taken back if it passes the limit. With limit 3 and
      // two U+00E9 going to UTF-8, the second would make 4 bytes, so the result stays at 2.
      for (const char32_t cp : ToUtf32(Widen(text))) {
        const size_t before = converted.size();
        if constexpr (std::is_same_v<C, char16_t>) {
          AppendUtf16(converted, cp);
        } else {
          AppendUtf8(converted, cp);
        }
        if (converted.size() > limit) {
          converted.resize(before);
          break;
        }
      }
      EmitText(spec, converted);
    }
  }

  static std::u16string Convert(std::string_view text) { return FromUtf8(text); }
  static std::string Convert(std::u16string_view text) { return ToUtf8(text); }
  // Brings both widths to UTF-16 so that one loop can decode them; text that is already UTF-16
  // passes through as a view without a copy.
  static std::u16string Widen(std::string_view text) { return FromUtf8(text); }
  static std::u16string_view Widen(std::u16string_view text) { return text; }

  void ConvertFloat(const Spec& spec) {
    const FormatArg* arg = NextArg();
    if (spec.bad || !arg || arg->kind() != FormatArg::Kind::kFloat) return Marker();
    const double value = arg->float_value();
    const bool upper = spec.type == 'E' || spec.type == 'G';
    std::string prefix;
    // signbit also catches -0.0, which a test for value < 0 would miss. A NaN never shows a minus,
    // though the + and space flags still apply to it.
    if (std::signbit(value) && !std::isnan(value)) {
      prefix = "-";
    } else if (spec.plus) {
      prefix = "+";
    } else if (spec.space) {
      prefix = " ";
    }
    std::string body;
    if (std::isnan(value)) {
      body = upper ? "NAN" : "nan";
    } else if (std::isinf(value)) {
      body = upper ? "INF" : "inf";
    } else {
      // The sign is already in prefix, so only the absolute value is formatted.
      AppendFloat(body, std::fabs(value), spec.type, spec.precision, spec.alt);
      return EmitNumber(spec, prefix, body, true);
    }
    // Infinities and NaNs are not zero-filled: "%05f" of infinity gives two spaces and "inf".
    EmitNumber(spec, prefix, body, false);
  }

  std::basic_string<C>& out_;
  FormatArgs args_;
  size_t next_ = 0;
};

template <typename C>
void AppendLiteral(std::basic_string<C>& out, std::string_view ascii) {
  for (const char c : ascii) out += static_cast<C>(c);
}

template <typename C>
void RunMessage(std::basic_string<C>& out, std::basic_string_view<C> format, FormatArgs args) {
  size_t i = 0;
  while (i < format.size()) {
    const size_t percent = format.find(C('%'), i);
    if (percent == std::basic_string_view<C>::npos) {
      out.append(format.substr(i));
      return;
    }
    out.append(format.substr(i, percent - i));
    i = percent + 1;
    // A lone % at the end has nothing to name.
    if (i >= format.size()) {
      AppendMarker(out);
      return;
    }
    const C c = format[i];
    if (c == C('0')) return;
    if (c >= C('1') && c <= C('9')) {
      size_t number = static_cast<size_t>(c - C('0'));
      ++i;
      // At most two digits are taken, so "%123" is insert 12 followed by a literal 3. %0 has
      // returned above, so number is at least 1 and number - 1 below cannot wrap.
      if (i < format.size() && format[i] >= C('0') && format[i] <= C('9')) {
        number = number * 10 + static_cast<size_t>(format[i] - C('0'));
        ++i;
      }
      std::basic_string<C> conversion(1, C('%'));
      if (i < format.size() && format[i] == C('!')) {
        const size_t close = format.find(C('!'), i + 1);
        // Without a closing ! the end of the insert is unknown, so the output stops after the
        // marker.
        if (close == std::basic_string_view<C>::npos) {
          AppendMarker(out);
          return;
        }
        // The text between the marks is copied as it stands, turning "%1!d!" into "%d".
        conversion.append(format.substr(i + 1, close - i - 1));
        i = close + 1;
      } else {
        conversion += C('s');
      }
      if (number > args.size()) {
        AppendMarker(out);
      } else {
        // The span starts at the named argument, so * fields read on from there: "%2!*.*s!" takes
        // its width from argument 2, the precision from 3 and the text from 4.
        Formatter<C>(out, args.subspan(number - 1)).Run(conversion);
      }
      continue;
    }
    ++i;
    if (c == C('n')) {
      AppendLiteral(out, "\r\n");
    } else if (c == C('%') || c == C(' ') || c == C('.') || c == C('!')) {
      out += c;
    } else {
      // An unknown escape is kept as written, percent sign included.
      out += C('%');
      out += c;
    }
  }
}

}  // namespace

// Appends to out and does not clear it first, so existing text stays in front.
void FormatTo(std::u16string& out, std::u16string_view format, FormatArgs args) {
  Formatter<char16_t>(out, args).Run(format);
}

void FormatTo(std::string& out, std::string_view format, FormatArgs args) { Formatter<char>(out, args).Run(format); }

void FormatMessageTo(std::u16string& out, std::u16string_view format, FormatArgs args) {
  RunMessage(out, format, args);
}

void FormatMessageTo(std::string& out, std::string_view format, FormatArgs args) { RunMessage(out, format, args); }

}  // namespace pl
