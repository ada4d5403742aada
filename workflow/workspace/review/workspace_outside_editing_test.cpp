// Drafts edited outside the program: the design-note marks, the Office
// programs known by the registry, the editor started on a draft, and the
// test whether another process holds a draft's file.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SiteFTP/transfer/notes_cache.h"
#include "SiteManager/workflow/page_notes.h"
#include "SiteManager/workflow/workflow_test_fixture.h"
#include "platform/base/strings/utf.h"
#include "platform/notes/notes_entry_points.h"
#include "platform/reg/registry.h"
#include "workflow/workspace/workspace_manager.h"
#include "workflow/workspace/workspace_neighbours.h"

// Named: the folder's tests share unity batches.
namespace workspace_outside_editing_test {

namespace fs = std::filesystem;

// A 1x1 GIF, which the program can load.
const std::string kTinyGif(
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff\x21\xf9\x04\x01\x00\x00\x00\x00"
    "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b",
    43);

// The fixture gives each test a site with one page and one loadable image on disk, reached either
// by web address or by local path. The checks run against real files, a registry and a notes
// library, and the editor launch is replaced through the neighbour hooks. Those hooks and the
// notes cache outlive a test, so teardown resets both.
class OutsideEditing : public WorkflowTest {
 protected:
  void SetUp() override {
    // The base fixture comes first because AddSite builds on it, and the notes library is bound
    // before a test reads or writes a design note.
    WorkflowTest::SetUp();
    BindBuiltInNotesLibrary();
    server_ = &AddSite("folder");
    server_->WriteLocal("page.htm", "<html><body>draft</body></html>");
    server_->WriteLocal("logo.gif", kTinyGif);
  }
  void TearDown() override {
    // The hooks are global: a stub left in place would answer for the next test's editor launch.
    GetWorkspaceNeighbours() = WorkspaceNeighbours();
    NotesCacheClear();
    WorkflowTest::TearDown();
  }
  // Names come in the iterator's order, unsorted and without descending into subfolders. Comparing
  // two listings shows a renamed, added or removed file, not changed contents.
  std::vector<std::string> LocalNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(server_->localFolder()))
      names.push_back(entry.path().filename().string());
    return names;
  }

  // Points at the site AddSite returned; the fixture doesn't delete it.
  site_testing::SiteOnServer* server_ = nullptr;
};

TEST_F(OutsideEditing, OnlyTheExactMarkCountsAsEditedOutside) {
  const CString page = server_->Web("page.htm");
  EXPECT_FALSE(WorkspaceManager::IsLaunchInExternalEditor(page)) << "no note";
  // The mark is compared as a whole string: "1" counts, while "1" with a trailing space, "true"
  // and the empty mark do not.
  const std::vector<std::pair<const char16_t*, bool>> cases = {
      {u"1", true}, {u"1 ", false}, {u"true", false}, {u"0", false}, {u"", false}};
  for (const auto& [mark, outside] : cases) {
    ASSERT_TRUE(SetFileDesignNote(page, note_keys::kLaunchInExternalEditor, mark));
    EXPECT_EQ(WorkspaceManager::IsLaunchInExternalEditor(page), outside) << pl::ToUtf8(std::u16string_view(mark));
  }
  WorkspaceManager::SetLaunchInExternalEditor(page, true);
  EXPECT_TRUE(WorkspaceManager::IsLaunchInExternalEditor(page));
  // Switching the mark off writes "0" and keeps the note, so the read below still succeeds.
  WorkspaceManager::SetLaunchInExternalEditor(page, false);
  CString mark;
  EXPECT_TRUE(GetFileDesignNote(page, note_keys::kLaunchInExternalEditor, mark));
  EXPECT_EQ(mark, u"0");

  const CString image = server_->Web("logo.gif");
  EXPECT_FALSE(WorkspaceManager::HasExtEditImageParent(image));
  // The note holds the address of the page the image belongs to, not a "1" like the other marks.
  ASSERT_TRUE(SetFileDesignNote(image, note_keys::kExtEditImageParentDraft, page));
  EXPECT_TRUE(WorkspaceManager::HasExtEditImageParent(image));
}

TEST_F(OutsideEditing, OfficeProgramsAreKnownByTheirRegisteredVersionOnly) {
  EXPECT_FALSE(WorkspaceManager::IsOfficeApplicationInstalled(u".doc")) << "nothing registered";
  HKEY key = nullptr;
  // The key is created without any value, so its mere existence has to be enough for Word to count
  // as installed.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Classes\\Word.Application\\CurVer", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  // Case is ignored but the dot is required: ".DOC" matches and "doc" doesn't. ".xls" stays false
  // because Word's key says nothing about another program.
  const std::vector<std::pair<const char16_t*, bool>> cases = {{u".doc", true},  {u".DOC", true},  {u"doc", false},
                                                               {u".xls", false}, {u".txt", false}, {u"", false}};
  for (const auto& [extension, installed] : cases)
    EXPECT_EQ(WorkspaceManager::IsOfficeApplicationInstalled(extension), installed)
        << pl::ToUtf8(std::u16string_view(extension));
  // Deleting the parent key takes CurVer with it, so later tests don't find Word registered.
  pl::RegDeleteKeyTree(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Classes\\Word.Application");
}

// The lock has to be held by a second process, since POSIX record locks never conflict within the
// process that owns them. A forked child plays the editor, and two pipes keep both sides in step.
TEST_F(OutsideEditing, AFileAnotherProcessHoldsForWritingIsNotFreeAndStaysWhereItIs) {
  const CString page = server_->Web("page.htm");
  const std::string path = server_->localFolder() + "/page.htm";
  const std::vector<std::string> before = LocalNames();
  EXPECT_TRUE(WorkspaceManager::IsFileFree(page));

  // The child reports on the first pipe that it has the lock; the parent tells it on the second to
  // let go.
  int locked[2];
  int release[2];
  ASSERT_EQ(pipe(locked), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The outside editor: it holds the file locked until told to let go.
    const int fd = open(path.c_str(), O_RDWR);
    // Zeroed start and length, with SEEK_SET, make the lock cover the whole file however long it
    // grows.
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // A failed open or lock is reported as 'n' rather than by exiting, so the parent gets an
    // answer and fails on the ready check.
    const char ready = fd >= 0 && fcntl(fd, F_SETLK, &lock) == 0 ? 'y' : 'n';
    if (write(locked[1], &ready, 1) != 1) _exit(1);
    char done = 0;
    // The child blocks here with the lock held. Ending the process releases it, and _exit keeps
    // the child from running the test program's exit handlers.
    if (read(release[0], &done, 1) != 1) _exit(1);
    _exit(0);
  }
  char ready = 0;
  // Waiting for this byte guarantees that the lock is in place before IsFileFree is asked.
  ASSERT_EQ(read(locked[0], &ready, 1), 1);
  ASSERT_EQ(ready, 'y');
  EXPECT_FALSE(WorkspaceManager::IsFileFree(page));
  EXPECT_EQ(LocalNames(), before) << "nothing renamed, copied or left behind";
  const char done = 'x';
  ASSERT_EQ(write(release[1], &done, 1), 1);
  int status = 0;
  // The lock is certain to be gone once the child has ended, so the second check must come after
  // this wait.
  waitpid(child, &status, 0);
  for (int fd : {locked[0], locked[1], release[0], release[1]}) close(fd);

  EXPECT_TRUE(WorkspaceManager::IsFileFree(page));
  EXPECT_EQ(server_->ReadLocal("page.htm"), "<html><body>draft</body></html>");
  EXPECT_EQ(LocalNames(), before);
  // A file that doesn't exist is reported as not free.
  EXPECT_FALSE(WorkspaceManager::IsFileFree(server_->Web("missing.htm")));
}

// Global so that the launch stub, which captures nothing, can record its calls as editor and file
// pairs.
std::vector<std::pair<std::string, std::string>> g_launches;

TEST_F(OutsideEditing, ImagesEditedOutsideAreMarkedAndPagesAreNot) {
  g_launches.clear();
  GetWorkspaceNeighbours().findEditorForFile = [](CString& editor, const CString&) {
    editor = u"/opt/editors/paint";
    return true;
  };
  GetWorkspaceNeighbours().launchExternalEditor = [](const CString& editor, const CString& file) {
    g_launches.emplace_back(pl::ToUtf8(editor.View()), pl::ToUtf8(file.View()));
    // Zero stands for a successful start: LaunchOutsideEditor is expected to return true for it.
    return 0;
  };
  const CString image = server_->Web("logo.gif");
  const CString page = server_->Web("page.htm");
  ASSERT_TRUE(WorkspaceManager::LaunchOutsideEditor(image, false));
  ASSERT_TRUE(WorkspaceManager::LaunchOutsideEditor(page, false));
  ASSERT_EQ(g_launches.size(), 2u);
  EXPECT_EQ(g_launches[0].first, "/opt/editors/paint");
  // The editor is handed the local path, not the web address the launch was asked for.
  EXPECT_EQ(g_launches[0].second, pl::ToUtf8(server_->LocalPath("logo.gif").View()));
  EXPECT_EQ(g_launches[1].second, pl::ToUtf8(server_->LocalPath("page.htm").View()));
  CString mark;
  EXPECT_TRUE(GetFileDesignNote(image, note_keys::kIsExternalEditImage, mark));
  EXPECT_EQ(mark, u"1");
  // A missing note and an empty one both count as unmarked.
  EXPECT_FALSE(GetFileDesignNote(page, note_keys::kIsExternalEditImage, mark) && !mark.IsEmpty());
}

}  // namespace workspace_outside_editing_test
