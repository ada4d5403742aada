/*
 * Checks printf-style and message-style formatting by comparing whole output strings. Wide and
 * Narrow pack their arguments with MakeFormatArgs and run FormatTo into a UTF-16 or an 8-bit
 * string; the message test does the same with FormatMessageTo through a local lambda. Most tests
 * build a table of actual and expected text and hand it to Check.
 */
#include "platform/base/strings/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/base/strings/cstring.h"

namespace {

// Arguments are taken by reference, so string literals reach MakeFormatArgs as arrays, and
// temporaries from the call live until the formatted string has been returned.
template <typename... Args>
std::u16string Wide(std::u16string_view format, const Args&... args) {
  std::u16string out;
  pl::FormatTo(out, format, pl::MakeFormatArgs(args...));
  return out;
}

template <typename... Args>
std::string Narrow(std::string_view format, const Args&... args) {
  std::string out;
  pl::FormatTo(out, format, pl::MakeFormatArgs(args...));
  return out;
}

// actual is computed while the table is being built, so every row has been formatted before Check
// compares the first.
struct Case {
  std::u16string actual;
  std::u16string expected;
};

// Both sides are converted to UTF-8 so that a mismatch prints as text. The index in the message is
// the row's position, counted from 0.
void Check(const std::vector<Case>& cases) {
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(pl::ToUtf8(cases[i].actual), pl::ToUtf8(cases[i].expected)) << "case " << i;
  }
}

TEST(Format, Text) {
  const CString name(u"Gr\u00fc\u00dfe \U0001F600");
  const std::string utf8 = "caf\xC3\xA9";
  // The argument's own character width decides how text is read, so %s and %S each accept both
  // kinds. Precision counts units of the output: four bytes of UTF-8 holding two accented letters
  // are only two UTF-16 units, so %.4S prints both. The emoji needs two units and is dropped whole
  // at %.1S.
  Check({
      {Wide(u"[%s]", name), u"[Gr\u00fc\u00dfe \U0001F600]"},
      {Wide(u"[%s]", u"lit"), u"[lit]"},
      {Wide(u"[%S]", "narrow"), u"[narrow]"},
      {Wide(u"[%S]", utf8), u"[caf\u00e9]"},
      {Wide(u"[%S]", CStringA("a")), u"[a]"},
      {Wide(u"[%s|%S]", "8-bit to %s", u"wide to %S"), u"[8-bit to %s|wide to %S]"},
      {Wide(u"[%6s]", u"ab"), u"[    ab]"},
      {Wide(u"[%-6s]", u"ab"), u"[ab    ]"},
      {Wide(u"[%06s]", u"ab"), u"[0000ab]"},
      {Wide(u"[%.2s]", u"abcdef"), u"[ab]"},
      {Wide(u"[%*.*s]", 5, 1, u"xyz"), u"[    x]"},
      {Wide(u"[%.4S]", "\xC3\xA9\xC3\xA9"), u"[\u00e9\u00e9]"},
      {Wide(u"[%.1S]", "\xF0\x9F\x98\x80!"), u"[]"},  // a converted pair is never cut
      {Wide(u"[%s]", static_cast<const char16_t*>(nullptr)), u"[(null)]"},
      {Wide(u"[%ls|%hs|%ws]", u"l", "h", u"w"), u"[l|h|w]"},
  });
}

TEST(Format, Integers) {
  const std::int64_t big = 5000000000LL;
  // Size prefixes cut the value before printing: 5000000000 - 4294967296 = 705032704 at 32 bits,
  // and 70000 - 65536 = 4464 at 16 bits. A negative '*' width means left alignment. Width includes
  // the "0x" prefix, so %#08x leaves six places for digits, and zero gets no prefix at all.
  Check({
      {Wide(u"%d|%i|%u", 42, -7, 3u), u"42|-7|3"},
      {Wide(u"[%-8d]", 42), u"[42      ]"},
      {Wide(u"[%8d]", -42), u"[     -42]"},
      {Wide(u"[%08d]", -42), u"[-0000042]"},
      {Wide(u"[%+d|% d|%+d]", 5, 5, -5), u"[+5| 5|-5]"},
      {Wide(u"[%.3d|%.0d|%5.3d]", 7, 0, 7), u"[007||  007]"},
      {Wide(u"[%08.3d]", 7), u"[     007]"},  // precision turns the 0 flag off
      {Wide(u"%I64d|%lld|%I64u", big, -big, std::uint64_t{18446744073709551615ull}),
       u"5000000000|-5000000000|18446744073709551615"},
      {Wide(u"%d", big), u"705032704"},  // taken at 32 bits, as declared
      {Wide(u"%ld|%lu", -1, -1), u"-1|4294967295"},
      {Wide(u"%hd|%hu", 70000, -1), u"4464|65535"},
      {Wide(u"%u", -1), u"4294967295"},
      {Wide(u"[%*d|%-*d]", 5, 1, 3, 2), u"[    1|2  ]"},
      {Wide(u"[%*d]", -4, 1), u"[1   ]"},
      {Wide(u"%x|%X|%08X|%02X", 255, 255, 0xBEEFu, 7), u"ff|FF|0000BEEF|07"},
      {Wide(u"%#x|%#X|%#x|%#o|%o", 255, 255, 0, 8, 8), u"0xff|0XFF|0|010|10"},
      {Wide(u"[%#08x]", 255), u"[0x0000ff]"},
      {Wide(u"%x", -1), u"ffffffff"},
      {Wide(u"%I64X", std::uint64_t{0x123456789ABCDEFull}), u"123456789ABCDEF"},
      {Wide(u"%d|%d", true, u'A'), u"1|65"},
      {Wide(u"%%|100%%"), u"%|100%"},
  });
  enum Color { kRed = 3 };
  EXPECT_EQ(Wide(u"%d", kRed), u"3");
  int local = 0;
  const std::u16string pointer = Wide(u"%p", &local);
  // Pointers print as two upper-case digits per byte with leading zeros and no "0x", so the length
  // depends on the platform's pointer size.
  EXPECT_EQ(pointer.size(), 2 * sizeof(void*));
  EXPECT_EQ(pointer.find_first_not_of(u"0123456789ABCDEF"), std::u16string::npos);
  EXPECT_EQ(Wide(u"%p", nullptr), std::u16string(2 * sizeof(void*), u'0'));
}

TEST(Format, Characters) {
  // An integer is accepted as a character code, so 0x42 gives 'B', while a string under %c gives
  // the marker.
  Check({
      {Wide(u"[%c]", u'\u00e9'), u"[\u00e9]"},
      {Wide(u"[%c%c]", 'a', 0x42), u"[aB]"},
      {Wide(u"[%3c|%-3c]", u'x', u'y'), u"[  x|y  ]"},
      {Wide(u"[%C]", 'z'), u"[z]"},
      {Wide(u"[%c]", u"text"), u"[<?>]"},
  });
  EXPECT_EQ(Narrow("[%c|%C]", 'a', u'\u00e9'), "[a|\xC3\xA9]");
}

TEST(Format, FloatingPointMatchesTheWindowsRuntime) {
  // 2.675 is stored slightly below its written value, as 2.6749999999999998 at 17 digits, so it
  // rounds down to 2.67, whereas 0.125 is an exact half and goes up. %g keeps fixed form down to
  // exponent -4 and changes at -5. %.0g counts as one digit, which makes 25 into 3e+001.
  // Infinities and NaN take their letter case from the conversion.
  Check({
      {Wide(u"%f", 1.5), u"1.500000"},
      {Wide(u"[%5.2f]", 3.14159), u"[ 3.14]"},
      {Wide(u"[%-8.1f]", -2.25), u"[-2.3    ]"},  // halves round away from zero
      {Wide(u"[%08.2f]", -1.5), u"[-0001.50]"},
      {Wide(u"%.0f|%.0f|%.2f|%.2f", 0.5, 2.5, 0.125, 2.675), u"1|3|0.13|2.67"},
      {Wide(u"%.3f|%.3f", 0.0006, 0.0004), u"0.001|0.000"},
      {Wide(u"%.1f", 9.96), u"10.0"},
      {Wide(u"%.20f", 0.1), u"0.10000000000000001000"},  // 17 significant digits
      {Wide(u"%#.0f|%.0f", 3.0, 3.0), u"3.|3"},
      {Wide(u"%e", 1000.0), u"1.000000e+003"},
      {Wide(u"%E", -0.00012345), u"-1.234500E-004"},
      {Wide(u"%.2e|%.0e|%#.0e", 9.999, 5.0, 5.0), u"1.00e+001|5e+000|5.e+000"},
      {Wide(u"%e", 1e300), u"1.000000e+300"},
      {Wide(u"%g|%g|%g|%g", 0.0001, 0.00001, 123456.0, 1234567.0), u"0.0001|1e-005|123456|1.23457e+006"},
      {Wide(u"%g|%g|%G", 100.0, 1e20, 1e-10), u"100|1e+020|1E-010"},
      {Wide(u"%1.3g|%1.3g|%1.3g", 0.5, 1234.5, 2.0), u"0.5|1.23e+003|2"},
      {Wide(u"%#g|%g|%.0g", 1.0, 0.0, 25.0), u"1.00000|0|3e+001"},
      {Wide(u"%+.1f|% .1f", 1.0, 1.0), u"+1.0| 1.0"},
      {Wide(u"%f|%e", 0.0, -0.0), u"0.000000|-0.000000e+000"},
      {Wide(u"%f|%f|%E|[%5f]", HUGE_VAL, -HUGE_VAL, std::nan(""), HUGE_VAL), u"inf|-inf|NAN|[  inf]"},
      {Wide(u"%.2f", 2.5f), u"2.50"},
  });
}

TEST(Format, MistakesShowAMarkerInsteadOfMisbehaving) {
  // A wrongly typed argument is still used up, and %n uses one up too, but an unknown conversion
  // such as %q takes none, so the following %d reads the 1. Surplus arguments are ignored. The low
  // byte of U+0168 is 'h', so code that narrowed format characters would mistake it for a size
  // prefix.
  Check({
      {Wide(u"a%db", u"text"), u"a<?>b"},
      {Wide(u"%s", 5), u"<?>"},
      {Wide(u"%f", 5), u"<?>"},
      {Wide(u"%d", 1.5), u"<?>"},
      {Wide(u"%d %d", 1), u"1 <?>"},
      {Wide(u"%s"), u"<?>"},
      {Wide(u"%d|%s|%d", 1.0, u"ok", 3), u"<?>|ok|3"},  // later arguments keep their places
      {Wide(u"%n|%d", nullptr, 2), u"<?>|2"},
      {Wide(u"%q|%d", 1), u"<?>|1"},
      {Wide(u"tail%"), u"tail<?>"},
      {Wide(u"%*d", u"w", 1), u"<?>"},
      {Wide(u"%99999999999d", 1), u"<?>"},
      {Wide(u"%d", 1, 2, 3), u"1"},
      {Wide(u"%\u0168d", 1), u"<?>d"},
  });
}

TEST(Format, NarrowOutputTakesEightBitTextForPercentS) {
  EXPECT_EQ(Narrow("%s|%S|%5.1f|%-3d|", "abc", u"\u00e9", 2.25, 7), "abc|\xC3\xA9|  2.3|7  |");
  // The accented letter is two bytes here. Cutting at one byte splits it under %s, while %S, which
  // converts, leaves it out.
  EXPECT_EQ(Narrow("%.1s", "\xC3\xA9"), "\xC3") << "own width cuts exactly";
  EXPECT_EQ(Narrow("%.1S", u"\u00e9x"), "") << "converted text keeps whole code points";
  EXPECT_EQ(Narrow("%d", "x"), "<?>");
}

TEST(Format, ArgumentsCanBeReorderedByTheCaller) {
  const CString first(u"first");
  const auto args = pl::MakeFormatArgs(first, 2);
  // FormatTo takes a plain array of arguments as well, and matches them by position in that array.
  // The named CString stays alive until the formatting is done.
  const pl::FormatArg reordered[] = {args[1], args[0]};
  std::u16string out;
  pl::FormatTo(out, u"%d %s", reordered);
  EXPECT_EQ(out, u"2 first");
}

TEST(FormatMessage, InsertsByPosition) {
  // Arguments are taken by value, so literals arrive as pointers rather than arrays.
  const auto message = [](std::u16string_view format, auto... args) {
    std::u16string out;
    pl::FormatMessageTo(out, format, pl::MakeFormatArgs(args...));
    return out;
  };
  // A '*' takes its width from the numbered argument and the value from the next one, so %1!*d!
  // with 4 and 7 pads 7 to four places. %0 ends the output, %n writes a line break, and %10 is
  // read as ten, not as one followed by '0'. Unlike in FormatTo, an unknown letter after '%' is
  // copied as it stands.
  Check({
      {message(u"%2 %1 %2", u"a", u"b"), u"b a b"},
      {message(u"%1!d! files, %2!5.1f!", 3, 2.25), u"3 files,   2.3"},
      {message(u"%1!*d!", 4, 7), u"   7"},
      {message(u"%1%n%2", u"x", u"y"), u"x\r\ny"},
      {message(u"100%% %. %! % done%0 hidden"), u"100% . !  done"},
      {message(u"%3", u"a"), u"<?>"},
      {message(u"%1!d", 1), u"<?>"},
      {message(u"%10", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"ten"), u"ten"},
      {message(u"%1!d!", u"x"), u"<?>"},
      {message(u"%q"), u"%q"},
  });
  std::string narrow;
  pl::FormatMessageTo(narrow, "%1 %2!S!", pl::MakeFormatArgs("a", u"\u00e9"));
  EXPECT_EQ(narrow, "a \xC3\xA9");
}

}  // namespace
