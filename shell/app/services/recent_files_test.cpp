// The recent-file entries in the running program: a page replaces the one
// in the active window (which asks about its changes first), a page shown
// already brings its window forward, and an entry that fails to open
// leaves the list.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/view/frame/corvel_frame.h"
#include "platform/afx/win_app.h"
#include "platform/base/strings/utf.h"
#include "platform/win/system/message_box.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/launch/program_run_fixture.h"
#include "shell/app/prefs/store/prefs_model.h"

namespace {

class RecentFilesTest : public ProgramRunTest {
 protected:
  CorvelDoc* OpenPage(const std::string& path) {
    auto* page = dynamic_cast<CorvelDoc*>(app_->OpenDocumentFile(CString(pl::FromUtf8(path)).GetString()));
    PumpUntilIdle();
    return page;
  }
  // The entry that names the path; -1 when none does.
  int EntryOf(const std::string& path) const {
    CString entry;
    for (int index = 0; app_->GetRecentFile(index, entry) || !entry.IsEmpty(); ++index) {
      if (entry.CompareNoCase(CString(pl::FromUtf8(path))) == 0) return index;
    }
    return -1;
  }
  BOOL OpenEntry(int index) {
    const BOOL handled = app_->OnCmdMsg(ID_FILE_MRU_FILE1 + static_cast<UINT>(index), CN_COMMAND, nullptr, nullptr);
    PumpUntilIdle();
    return handled;
  }
  CString ShownPath() const {
    CorvelFrame* frame = app_->GetFrameManager()->GetActiveFrame();
    CDocument* page = frame ? frame->DocumentViewDocument() : nullptr;
    return page ? page->GetPathName() : CString();
  }
};

TEST_F(RecentFilesTest, AnEntryReplacesThePageOfTheActiveWindowAndAGoneFileLeavesTheList) {
  GetPrefsModel().general.openFilesInNewWindow = false;
  const std::string first = Write("first.html");
  const std::string second = Write("second.html");
  ASSERT_NE(OpenPage(first), nullptr);
  CorvelDoc* shown = OpenPage(second);
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(FrameCount(), 1U) << "the second page took the first one's window";
  const int firstEntry = EntryOf(first);
  ASSERT_GE(firstEntry, 0);

  // The shown page was changed: the window asks first (No: it goes unsaved).
  shown->SetModifiedFlag(TRUE);
  {
    pl::ScriptedMessageBoxes boxes;
    boxes.Answer(IDNO);
    EXPECT_TRUE(OpenEntry(firstEntry));
    EXPECT_EQ(boxes.Shown().size(), 1U) << "asked about the changed page";
  }
  EXPECT_EQ(FrameCount(), 1U);
  EXPECT_EQ(ShownPath().CompareNoCase(CString(pl::FromUtf8(first))), 0) << pl::ToUtf8(ShownPath().View());

  // The second page's file is gone: its entry fails and leaves the list.
  std::filesystem::remove(second);
  const int secondEntry = EntryOf(second);
  ASSERT_GE(secondEntry, 0);
  {
    pl::ScriptedMessageBoxes boxes;
    EXPECT_TRUE(OpenEntry(secondEntry));
  }
  EXPECT_EQ(EntryOf(second), -1);
  EXPECT_EQ(FrameCount(), 1U);
  EXPECT_GE(EntryOf(first), 0);
}

}  // namespace
