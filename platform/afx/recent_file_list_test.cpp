/*
 * Tests the recent-file list on its own and as the application uses it, against a profile kept in
 * a scratch folder. Each test points the profile at its own folder and key, writes or adds paths,
 * and reads them back through a list or the profile itself. The last two tests drive the list
 * through documents that are given a path and through menu commands. The key and the environment
 * variable outlive a test, so each one clears both at its end.
 */
#include "platform/afx/recent_file_list.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <vector>

#include "platform/afx/document.h"
#include "platform/afx/win_app.h"
#include "platform/fs/scratch_folder.h"
#include "platform/reg/profile.h"

namespace {

TEST(RecentFileList, ReadsNumberedEntriesWithEmptyOnesForMissingValues) {
  pl::ScratchFolder scratch("ql-recent");
  setenv("QUILLORY_REGISTRY_DIR", (scratch / "registry").c_str(), 1);
  pl::AppProfile().SetRegistryKey(u"Orvn", u"Quillory 3");
  pl::AppProfile().WriteProfileString(u"Recent File List", u"File1", u"C:\\site\\a.htm");
  pl::AppProfile().WriteProfileString(u"Recent File List", u"File3", u"C:\\site\\c.htm");
  pl::AppProfile().WriteProfileString(u"Recent File List", u"File5", u"C:\\site\\e.htm");
  // Four places, so File5 is never read, while the missing File2 and File4 come back as empty
  // entries.
  CRecentFileList list(0, CString(u"Recent File List"), CString(u"File%d"), 4, 30);
  list.ReadList();
  ASSERT_EQ(list.GetSize(), 4);
  EXPECT_EQ(list[0], CString(u"C:\\site\\a.htm"));
  EXPECT_TRUE(list[1].IsEmpty());
  EXPECT_EQ(list[2], CString(u"C:\\site\\c.htm"));
  EXPECT_TRUE(list[3].IsEmpty());
  pl::AppProfile().SetRegistryKey(u"", u"");
  unsetenv("QUILLORY_REGISTRY_DIR");
}

// Newest first, a listed path moving up whatever its case, the oldest falling
// off; the profile holds what the list holds.
TEST(RecentFileList, AddsNewestFirstAndKeepsTheProfileInStep) {
  pl::ScratchFolder scratch("ql-recent-add");
  setenv("QUILLORY_REGISTRY_DIR", (scratch / "registry").c_str(), 1);
  pl::AppProfile().SetRegistryKey(u"Orvn", u"Quillory 3");
  CRecentFileList list(0, CString(u"Recent File List"), CString(u"File%d"), 3, 12);
  // With three places the list goes a; b, a; c, b, a. Then A.HTM matches a whatever its case and
  // gives A, c, b, and d pushes b off to leave d, A, c.
  for (const char16_t* path : {u"/s/a.htm", u"/s/b.htm", u"/s/c.htm", u"/S/A.HTM", u"/s/d.htm"}) list.Add(path);
  EXPECT_EQ(list[0], CString(u"/s/d.htm"));
  EXPECT_EQ(list[1], CString(u"/S/A.HTM"));
  EXPECT_EQ(list[2], CString(u"/s/c.htm"));
  // The later entry moves up: d, c and an empty place.
  list.Remove(1);
  EXPECT_TRUE(list[2].IsEmpty());
  list.WriteList();
  CRecentFileList again(0, CString(u"Recent File List"), CString(u"File%d"), 3, 12);
  again.ReadList();
  EXPECT_EQ(again[0], CString(u"/s/d.htm"));
  EXPECT_EQ(again[1], CString(u"/s/c.htm"));
  EXPECT_TRUE(again[2].IsEmpty());
  // The fallback text comes back, so the third value is absent and not stored as an empty string.
  EXPECT_EQ(pl::AppProfile().GetProfileString(u"Recent File List", u"File3", u"none"), CString(u"none"));

  CString shown;
  EXPECT_TRUE(again.GetDisplayName(shown, 0));
  EXPECT_EQ(shown, CString(u"/s/d.htm"));
  EXPECT_FALSE(again.GetDisplayName(shown, 2)) << "an empty entry";
  // This path has 20 characters against a display length of 12, so the file name alone is shown;
  // the 8 characters of /s/d.htm fit.
  again.Add(u"/a/long/folder/e.htm");
  EXPECT_TRUE(again.GetDisplayName(shown, 0));
  EXPECT_EQ(shown, CString(u"e.htm")) << "longer than the display length";
  pl::AppProfile().SetRegistryKey(u"", u"");
  unsetenv("QUILLORY_REGISTRY_DIR");
}

// Opens only the documents it finds; a document given a path joins the list.
class RecentApp : public CWinApp {
 public:
  // Records each request and fails for one path, which plays the file that no longer opens.
  CDocument* OpenDocumentFile(LPCTSTR path) override {
    opened.push_back(path);
    return CString(path) == CString(u"/s/gone.htm") ? nullptr : &document;
  }
  std::vector<CString> opened;
  CDocument document;
};

TEST(RecentFileList, TheApplicationOpensEntriesAndDropsThoseThatNoLongerOpen) {
  pl::ScratchFolder scratch("ql-recent-app");
  setenv("QUILLORY_REGISTRY_DIR", (scratch / "registry").c_str(), 1);
  pl::AppProfile().SetRegistryKey(u"Orvn", u"Quillory 3");
  RecentApp app;
  app.LoadStdProfileSettings(4);
  app.document.SetPathName(u"/s/gone.htm");
  // Set second, so it takes the first place and /s/gone.htm moves to the second.
  app.document.SetPathName(u"/s/here.htm");
  ASSERT_EQ((*app.m_pRecentFileList)[0], CString(u"/s/here.htm"));
  // The command counts as handled even though the document did not open; the failed entry is
  // dropped.
  EXPECT_TRUE(app.OnCmdMsg(ID_FILE_MRU_FILE1 + 1, CN_COMMAND, nullptr, nullptr));
  EXPECT_EQ(app.opened, (std::vector<CString>{u"/s/gone.htm"}));
  EXPECT_TRUE((*app.m_pRecentFileList)[1].IsEmpty()) << "dropped";
  EXPECT_TRUE(app.OnCmdMsg(ID_FILE_MRU_FILE1, CN_COMMAND, nullptr, nullptr));
  EXPECT_FALSE(app.OnCmdMsg(ID_FILE_MRU_FILE1 + 3, CN_COMMAND, nullptr, nullptr)) << "no such entry";
  // A second list reads the profile afresh, which shows that the application stored the changes
  // without a save by the test.
  CRecentFileList stored(0, CString(u"Recent File List"), CString(u"File%d"), 4, 30);
  stored.ReadList();
  EXPECT_EQ(stored[0], CString(u"/s/here.htm"));
  EXPECT_TRUE(stored[1].IsEmpty());
  pl::AppProfile().SetRegistryKey(u"", u"");
  unsetenv("QUILLORY_REGISTRY_DIR");
}

TEST(RecentFileList, FilesOpenedWhileHeldStayOut) {
  pl::ScratchFolder scratch("ql-recent-hold");
  setenv("QUILLORY_REGISTRY_DIR", (scratch / "registry").c_str(), 1);
  pl::AppProfile().SetRegistryKey(u"Orvn", u"Quillory 3");
  RecentApp app;
  app.LoadStdProfileSettings(4);
  app.HoldRecentFiles(true);
  // Held twice, so one release is not enough: own.htm and inner.htm both stay out, and users.htm,
  // set after the second release, goes in.
  app.HoldRecentFiles(true);
  app.document.SetPathName(u"/s/own.htm");
  app.HoldRecentFiles(false);
  app.document.SetPathName(u"/s/inner.htm");
  EXPECT_TRUE((*app.m_pRecentFileList)[0].IsEmpty()) << "holds nest";
  app.HoldRecentFiles(false);
  app.document.SetPathName(u"/s/users.htm");
  EXPECT_EQ((*app.m_pRecentFileList)[0], CString(u"/s/users.htm"));
  EXPECT_TRUE((*app.m_pRecentFileList)[1].IsEmpty());
  pl::AppProfile().SetRegistryKey(u"", u"");
  unsetenv("QUILLORY_REGISTRY_DIR");
}

}  // namespace
