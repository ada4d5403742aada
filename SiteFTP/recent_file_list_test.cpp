/*
 * Checks the recent-file list against profile values written with gaps between their numbers.
 */
#include "SiteFTP/recent_file_list.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/fs/scratch_folder.h"
#include "platform/reg/profile.h"

namespace {

TEST(RecentFileList, ReadsNumberedEntriesWithEmptyOnesForMissingValues) {
  pl::ScratchFolder scratch("ql-recent");
  setenv("QUILLORY_REGISTRY_DIR", (scratch / "registry").c_str(), 1);
  pl::AppProfile().SetRegistryKey(u"Orvn", u"Quillory 3");
  pl::AppProfile().WriteProfileString(u"Recent File List", u"File1", u"C:\\site\\a.htm");
  pl::AppProfile().WriteProfileString(u"Recent File List", u"File3", u"C:\\site\\c.htm");
  // File5 lies past the list's four slots, so it must not show up.
  pl::AppProfile().WriteProfileString(u"Recent File List", u"File5", u"C:\\site\\e.htm");
  // Slots 0 to 3 read File1 to File4; File2 and File4 were not written here.
  CRecentFileList list(0, CString(u"Recent File List"), CString(u"File%d"), 4, 30);
  list.ReadList();
  ASSERT_EQ(list.GetSize(), 4);
  EXPECT_EQ(list[0], CString(u"C:\\site\\a.htm"));
  EXPECT_TRUE(list[1].IsEmpty());
  EXPECT_EQ(list[2], CString(u"C:\\site\\c.htm"));
  EXPECT_TRUE(list[3].IsEmpty());
  pl::AppProfile().SetRegistryKey(u"", u"");
  // The variable belongs to the whole process, so later tests must not find it set.
  unsetenv("QUILLORY_REGISTRY_DIR");
}

}  // namespace
