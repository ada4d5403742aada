/*
 * Runs the folder browser with a callback that sets the starting folder, as a calling program
 * would, while an automation callback plays the user. The first callback runs when the window
 * comes up and reaches the fixture's Heard record through lParam. The chosen folder is then
 * checked by turning the returned identifier back into a path.
 */
#include "platform/dlg/folder_browse.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"

namespace {

// What the callback needs and what it notes: the folder to start in and the window it was told
// about.
struct Heard {
  HWND initialized = nullptr;
  std::u16string start;
};

int CALLBACK Callback(HWND hwnd, UINT message, LPARAM, LPARAM data) {
  auto* heard = reinterpret_cast<Heard*>(data);
  if (message == BFFM_INITIALIZED) {
    heard->initialized = hwnd;
    // Sent from inside the notification, so the starting folder is set through the dialog's own
    // message. The string belongs to the fixture and outlives the call.
    SendMessageW(hwnd, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(heard->start.c_str()));
  }
  return 0;
}

class FolderBrowseTest : public testing::Test {
 protected:
  void SetUp() override {
    gdi::EnsureGuiApplication();
    const std::filesystem::path outer = std::filesystem::path(scratch_.path()) / "outer";
    std::filesystem::create_directories(outer / "inner");
    // A name that exists but is no folder, for the refusal.
    std::ofstream(outer / "file.txt") << "f";
    heard_.start = pl::FromNative(outer.string());
  }
  void TearDown() override { pl::SetDialogAutomation(nullptr); }

  static void Press(HWND dialog, int id) { SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

  pl::ScratchFolder scratch_{"folder-browse-test"};
  Heard heard_;
};

TEST_F(FolderBrowseTest, TheCallbackSetsTheStartAndAFolderNamedInTheBoxIsChosen) {
  char16_t name[MAX_PATH] = {};
  BROWSEINFOW info{};
  info.pszDisplayName = name;
  info.lpszTitle = u"Choose a folder";
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_EDITBOX;
  info.lpfn = &Callback;
  info.lParam = reinterpret_cast<LPARAM>(&heard_);
  bool stayedOpen = false;
  std::u16string title;
  pl::SetDialogAutomation([&](HWND dialog) {
    title = dlgtest::TextOf(dialog);
    // Names in the box are taken relative to the current folder, which the callback has set to
    // "outer".
    SetDlgItemTextW(dialog, kFolderBrowseNameBox, u"file.txt");  // no folder: refused
    Press(dialog, IDOK);
    // Must be read before the second OK, which ends the dialog.
    stayedOpen = IsWindow(dialog) != FALSE;
    SetDlgItemTextW(dialog, kFolderBrowseNameBox, u"inner");
    Press(dialog, IDOK);
  });
  LPITEMIDLIST chosen = SHBrowseForFolderW(&info);
  ASSERT_NE(chosen, nullptr);
  char16_t path[MAX_PATH] = {};
  ASSERT_TRUE(SHGetPathFromIDListW(chosen, path));
  // The caller owns the returned identifier, so it is freed once the path has been read.
  ILFree(chosen);
  EXPECT_EQ(std::u16string(path), heard_.start + u"\\inner");
  EXPECT_EQ(std::u16string(name), u"inner");
  EXPECT_NE(heard_.initialized, nullptr);
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(title, u"Choose a folder");
}

// Both runs share one setup, so the callback sets the same starting folder each time.
TEST_F(FolderBrowseTest, CancelChoosesNothingAndOKWithAnEmptyBoxTakesTheCurrentFolder) {
  BROWSEINFOW info{};
  info.lpfn = &Callback;
  info.lParam = reinterpret_cast<LPARAM>(&heard_);
  pl::SetDialogAutomation([](HWND dialog) { Press(dialog, IDCANCEL); });
  EXPECT_EQ(SHBrowseForFolderW(&info), nullptr);

  pl::SetDialogAutomation([](HWND dialog) {
    // Emptied explicitly, since the box might hold a name; the current folder, "outer", is then
    // the answer.
    SetDlgItemTextW(dialog, kFolderBrowseNameBox, u"");
    Press(dialog, IDOK);
  });
  LPITEMIDLIST chosen = SHBrowseForFolderW(&info);
  ASSERT_NE(chosen, nullptr);
  char16_t path[MAX_PATH] = {};
  ASSERT_TRUE(SHGetPathFromIDListW(chosen, path));
  ILFree(chosen);
  EXPECT_EQ(std::u16string(path), heard_.start);
}

}  // namespace
