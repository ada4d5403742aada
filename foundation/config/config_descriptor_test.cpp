/*
 * Takes one file through reading, appending, deletion and re-creation, and checks after the append
 * that the shared file kept its content. The steps build on each other, so their order matters.
 */
#include "foundation/config/config_descriptor.h"

#include <gtest/gtest.h>

#include "foundation/config/config_test_fixture.h"
#include "foundation/config/deleted_config_list.h"
#include "platform/fs/crt_io.h"

namespace {

using ConfigDescriptor = ConfigurationTest;

std::string ReadAll(int fd) {
  std::string text;
  char buffer[64];
  // _read gives 0 at the end and -1 on failure; either ends the loop.
  for (int got; (got = _read(fd, buffer, sizeof(buffer))) > 0;) text.append(buffer, static_cast<size_t>(got));
  return text;
}

TEST_F(ConfigDescriptor, FollowsTheOverlayRules) {
  WriteShared("Data/a.dat", "shared");
  int fd = OpenConfigurationDescriptor(Shared(u"Data\\a.dat"), _O_RDONLY, true);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(ReadAll(fd), "shared");
  _close(fd);

  // Appending first copies "shared" to the user's folder, so the "+" lands behind it there.
  fd = OpenConfigurationDescriptor(Shared(u"Data\\a.dat"), _O_WRONLY | _O_APPEND, false);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(_write(fd, "+", 1), 1);
  _close(fd);
  EXPECT_EQ(Read(Native("user/Data/a.dat")), "shared+");
  EXPECT_EQ(Read(Native("program/Data/a.dat")), "shared");

  fd = OpenConfigurationDescriptor(Shared(u"Data\\new\\b.dat"), _O_CREAT | _O_TRUNC | _O_RDWR, false);
  ASSERT_GE(fd, 0);
  _close(fd);
  EXPECT_EQ(Read(Native("user/Data/new/b.dat")), "");

  MarkConfigurationFileDeleted(u"Data\\a.dat");
  // The user's copy from the append is still on disk, yet the deleted mark wins.
  EXPECT_EQ(OpenConfigurationDescriptor(Shared(u"Data\\a.dat"), _O_RDONLY, false), -1);
  fd = OpenConfigurationDescriptor(Shared(u"Data\\a.dat"), _O_CREAT | _O_RDWR, false);
  ASSERT_GE(fd, 0);
  _close(fd);
  EXPECT_FALSE(IsDeletedConfigurationFile(u"Data\\a.dat"));
}

}  // namespace
