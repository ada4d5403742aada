#include "platform/net/verir/ftp_listing.h"

#include <gtest/gtest.h>

namespace QVVerIR {
namespace {

TEST(FtpListing, ReadsUnixAndDosLines) {
  std::tm now{};
  now.tm_year = 2024 - 1900;
  now.tm_mon = 2;  // March
  now.tm_mday = 10;
  struct Case {
    const char* line;
    const char* name;
    int kind;
    int64_t size;
    int year, month, day, hour, minute;
    const char* target;
  };
  const Case cases[] = {
      {"-rw-r--r--   1 owner    group         1234 Mar 09 14:05 index.htm", "index.htm", kNetItemFile, 1234, 2024, 2, 9,
       14, 5, ""},
      {"drwxr-xr-x   2 owner    group         4096 Dec 31 23:59 old folder", "old folder", kNetItemFolder, 4096, 2023,
       11, 31, 23, 59, ""},
      {"-rw-r--r--   1 owner    group            7 Jan  5  2019 two  spaces.txt", "two  spaces.txt", kNetItemFile, 7,
       2019, 0, 5, 0, 0, ""},
      {"lrwxrwxrwx   1 owner    group           11 Mar 01 08:00 docs -> ../shared/", "docs", kNetItemLink, 11, 2024, 2,
       1, 8, 0, "../shared/"},
      {"-rw-r--r--   1 ftp          99 Feb 29 10:00 nogroup.htm\r", "nogroup.htm", kNetItemFile, 99, 2024, 1, 29, 10, 0,
       ""},
      {"-rw-r--r--   1 0        0            3 09 Mar 14:05 day first.htm", "day first.htm", kNetItemFile, 3, 2024, 2,
       9, 14, 5, ""},
      {"03-09-24  02:05PM                 1234 index.htm", "index.htm", kNetItemFile, 1234, 2024, 2, 9, 14, 5, ""},
      {"12-31-23  11:59PM       <DIR>          old folder", "old folder", kNetItemFolder, 0, 2023, 11, 31, 23, 59, ""},
      {"01-05-2019  12:00AM                    7 two  spaces.txt", "two  spaces.txt", kNetItemFile, 7, 2019, 0, 5, 0, 0,
       ""},
  };
  for (const Case& c : cases) {
    std::optional<FtpListLine> entry = ParseFtpListLine(c.line, now);
    ASSERT_TRUE(entry) << c.line;
    EXPECT_EQ(entry->name, c.name) << c.line;
    EXPECT_EQ(entry->kind, c.kind) << c.line;
    EXPECT_EQ(entry->size, c.size) << c.line;
    EXPECT_EQ(entry->time.tm_year + 1900, c.year) << c.line;
    EXPECT_EQ(entry->time.tm_mon, c.month) << c.line;
    EXPECT_EQ(entry->time.tm_mday, c.day) << c.line;
    EXPECT_EQ(entry->time.tm_hour, c.hour) << c.line;
    EXPECT_EQ(entry->time.tm_min, c.minute) << c.line;
    EXPECT_EQ(entry->linkTarget, c.target) << c.line;
  }
}

TEST(FtpListing, RefusesNamesThatLeaveTheFolderAndLinesItCannotRead) {
  std::tm now{};
  now.tm_year = 124;
  for (const char* line : {
           "drwxr-xr-x   2 o g 4096 Mar 09 14:05 .",
           "drwxr-xr-x   2 o g 4096 Mar 09 14:05 ..",
           "-rw-r--r--   1 o g    1 Mar 09 14:05 ../../etc/passwd",
           "-rw-r--r--   1 o g    1 Mar 09 14:05 sub/file",
           "-rw-r--r--   1 o g    1 Mar 09 14:05 evil\\name",
           "lrwxrwxrwx   1 o g    1 Mar 09 14:05 .. -> /",
           "03-09-24  02:05PM       <DIR>          ..",
           "03-09-24  02:05PM                 12 C:\\boot.ini",
           "total 12",
           "",
           "-rw-r--r--   1 o g  big Mar 09 14:05 name",
           "13-45-24  02:05PM                 12 name",
       })
    EXPECT_FALSE(ParseFtpListLine(line, now)) << line;
  EXPECT_TRUE(IsSafeListedName("...hidden"));
  EXPECT_FALSE(IsSafeListedName(""));
}

TEST(FtpListing, ReadsTheModeOfAUnixLine) {
  const std::tm now = [] {
    std::tm time{};
    time.tm_year = 124;
    return time;
  }();
  const std::pair<const char*, int> cases[] = {
      {"-rw-------   1 owner    group            5 Jan 05  2019 secret.htm", 0600},
      {"-rwxr-sr-T   1 owner    group            5 Jan 05  2019 marks.htm", 03754},
      {"drwsr-xr-t   1 owner    group            5 Jan 05  2019 sticky", 05755},
      {"01-05-2019  12:00AM                    7 dos.txt", 0},
  };
  for (const auto& [line, mode] : cases) {
    SCOPED_TRACE(line);
    const std::optional<FtpListLine> parsed = ParseFtpListLine(line, now);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->permissions, mode);
  }
}

}  // namespace
}  // namespace QVVerIR
