/*
 * Compares the reported name with the effective user's password entry, using first a buffer that
 * is too small, then a large one.
 */
#include "platform/sys/user_name.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <string>

#include "platform/base/strings/utf.h"
#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"

namespace {

TEST(UserName, IsTheLoginNameAndReportsTheSizeItNeeds) {
  const passwd* entry = ::getpwuid(::geteuid());
  ASSERT_NE(entry, nullptr);
  const std::u16string expected = pl::FromUtf8(entry->pw_name);

  // One character cannot hold even a one-letter name and its terminator.
  DWORD size = 1;
  char16_t tiny[1];
  EXPECT_FALSE(GetUserNameW(tiny, &size));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(size, expected.size() + 1);

  char16_t name[256];
  // The failed call overwrote size, so the real capacity is set again.
  size = 256;
  ASSERT_TRUE(GetUserNameW(name, &size));
  EXPECT_EQ(std::u16string(name), expected);
  EXPECT_EQ(size, expected.size() + 1);
}

}  // namespace
