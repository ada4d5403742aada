/*
 * Checks the folder/file text, the encoded mailto: URL and the real start of an opener, for which
 * a small shell script stands in and records its arguments.
 */
#include "siteviews/files/checkout_mail.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/fs/scratch_folder.h"

namespace {

TEST(CheckoutMailTest, FileTextIsTheFolderAndFileName) {
  EXPECT_EQ(CheckoutMailFileText(CString(u"site\\docs\\"), CString(u"a.html")), CString(u"docs/a.html"));
  EXPECT_EQ(CheckoutMailFileText(CString(u"docs"), CString(u"a.html")), CString(u"docs/a.html"));
}

TEST(CheckoutMailTest, TheAddressAndSubjectArePercentEncoded) {
  EXPECT_EQ(CheckoutMailUrl(CString(u"a&b@x"), CString(u"docs/a b.html")),
            CString(u"mailto:a%26b%40x?subject=docs%2Fa%20b.html"));
}

TEST(CheckoutMailTest, TheMailOpenerGetsTheUrlAsItsOneArgument) {
  pl::ScratchFolder folder;
  const std::string out = folder / "argv.txt";
  // The script writes the argument count and then the arguments, each followed by "|". It writes
  // to a ".part" file and renames it, so the wait below cannot find a half-written file.
  const std::string opener = folder.Write("mailer", "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"" + out +
                                                        ".part\" && mv \"" + out + ".part\" \"" + out + "\"\n");
  // The script needs its execute bit to be started as a program.
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  const CString former = SetCheckoutMailOpener(CString(std::u16string(opener.begin(), opener.end()).c_str()));
  // Addresses from a server's lock file that could pass for options or headers.
  for (const char16_t* refused : {u"-x@y", u"a@b\r\nBcc: c@d", u"a@b\nx", u""})
    EXPECT_FALSE(OpenCheckoutMail(CString(refused), CString(u"t"))) << CString(refused).GetLength();
  ASSERT_TRUE(OpenCheckoutMail(CString(u"ann@example.com"), CString(u"docs/a.html; rm -rf x")));
  // The opener runs detached, so its output may come later; the wait lasts about 20 seconds at
  // most (1000 times 20 ms).
  for (int i = 0; i < 1000 && !std::filesystem::exists(out); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  SetCheckoutMailOpener(former);
  EXPECT_EQ(pl::ScratchFolder::Read(out), "1|mailto:ann%40example.com?subject=docs%2Fa.html%3B%20rm%20-rf%20x|");
}

}  // namespace
