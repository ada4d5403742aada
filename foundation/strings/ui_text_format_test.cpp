/*
 * Each test formats a message and compares the whole result, covering both successful reordering
 * and the fallback to the caller's order.
 */
#include "foundation/strings/ui_text_format.h"

#include <gtest/gtest.h>

namespace {

TEST(UITextFormat, MarkersReorderTheArguments) {
  struct Case {
    const char16_t* format;
    const char16_t* result;
  };
  // Only the first row really swaps. A repeated position, one out of range, an unrecognised %E or
  // a lone conversion each leave the caller's order.
  const Case cases[] = {
      {u"%s^1 before %s^0", u"B before A"}, {u"%s before %s", u"A before B"},     {u"%s^1 before %s^1", u"A before B"},
      {u"%s^0 before %s^1", u"A before B"}, {u"%s^2 before %s^0", u"A before B"}, {u"%s^1 and %E^0", u"A and <?>"},
      {u"100%% %s^0", u"100% A"},           {u"%s^7 alone", u"A alone"},
  };
  for (const Case& c : cases) {
    CString out;
    FormatUIText(out, c.format, u"A", u"B");
    EXPECT_EQ(out, c.result);
  }
}

TEST(UITextFormat, StarsAndWideArgumentsMoveWithTheirConversion) {
  CString out;
  // The star's width 4 travels with its value 7, as both belong to position 1.
  FormatUIText(out, u"[%*d^1] [%-5s^0] [%.2f^2]", u"ab", 4, 7, 3.14159);
  EXPECT_EQ(out, u"[   7] [ab   ] [3.14]");
  FormatUIText(out, u"%I64d^1/%ld^0", 12, 1LL << 40);
  EXPECT_EQ(out, u"1099511627776/12");
  FormatUIText(out, u"%Fs %Ns", u"far", u"near");
  EXPECT_EQ(out, u"far near") << "the pointer sizes F and N are ignored";
  FormatUIText(out, nullptr);
  EXPECT_EQ(out, u"");
}

TEST(UITextFormat, OnlyTheFirstSixteenConversionsAreOrdered) {
  CString out;
  // The swap in the first two markers is ignored, and the seventeenth marker stays as text.
  FormatUIText(out, u"%d^1 %d^0 %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d^9",
               pl::FormatArgs(pl::MakeFormatArgs(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16)));
  EXPECT_EQ(out, u"0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16^9") << "17 conversions: no reordering";
}

}  // namespace
