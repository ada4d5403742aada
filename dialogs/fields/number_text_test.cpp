/*
 * Pins the edge cases of the number fields: empty text, zeros alone, leading zeros, a letter and a
 * sign.
 */
#include "dialogs/fields/number_text.h"

#include <gtest/gtest.h>

#include <utility>

#include "platform/base/strings/utf.h"

namespace {

TEST(NumberText, OnlyDigitsAreTakenAndLeadingZerosGo) {
  // Naming std::pair once fixes the element type for the bare braces after it.
  for (const auto& [typed, digits] : {std::pair{u"", true}, {u"0012", true}, {u"12a", false}, {u"-3", false}})
    EXPECT_EQ(IsDigitText(typed), digits) << pl::ToUtf8(typed);
  for (const auto& [typed, trimmed] : {std::pair{u"007", u"7"}, {u"0", u"0"}, {u"000", u"0"}, {u"", u""}})
    EXPECT_EQ(WithoutLeadingZeros(typed), CString(trimmed)) << pl::ToUtf8(typed);
}

}  // namespace
