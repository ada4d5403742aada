/*
 * Tries refused and accepted argument texts.
 */
#include "foundation/desktop/mail_arguments.h"

#include <gtest/gtest.h>

namespace {

TEST(MailArgumentsTest, TextsThatCouldCarryHeadersOrOptionsAreRefused) {
  for (const char16_t* text : {u"", u"-oX@x", u"a@x\r\nBcc: b@y", u"a@x\nb", u"--attach=/etc/passwd"})
    EXPECT_FALSE(IsPlainMailArgument(CString(text))) << CString(text).GetLength();
  // A dash counts only at the start, so the one inside "a-b.html" passes.
  for (const char16_t* text : {u"ann@example.com", u"/home/ann/a-b.html", u"Ann <ann@example.com>"})
    EXPECT_TRUE(IsPlainMailArgument(CString(text)));
}

}  // namespace
