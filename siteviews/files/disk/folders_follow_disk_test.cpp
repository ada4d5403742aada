// A test-made file browser over a scratch folder mapped as drive Q: under
// the computer root: watched folders listed again after another process
// changed them, copies of files and folders shown at once, the network
// root's mounts.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/site_status.h"
#include "SiteFTP/transfer/glue/new_page_files.h"
#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/documents/document_types.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/frame_wnd.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/change_notification.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/res/resource_library.h"
#include "platform/shell/network_mounts.h"
#include "platform/win/input/input_state.h"
#include "platform/win/input/window_input.h"
#include "platform/win/paint/scroll_bar.h"
#include "platform/win/system/message_box.h"
#include "shell/app/prefs/store/new_document_type.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/controls/edits/edit_inline_tree.h"
#include "siteviews/files/disk/copy_buffer.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"
#include "siteviews/files/site_window_link.h"

namespace {

namespace fs = std::filesystem;

// The progress a copy reports, and a cancel once it has seen enough steps.
class RecordingStatus : public SiteStatusReporter {
 public:
  void BeginOperation(UINT delay, CWnd*, const char16_t*) override { delays.push_back(delay); }
  void EndOperation(bool) override { ++ended; }
  // With cancelAfter at 1, the first question gives 1 > 1, no, and the second 2 > 1, yes. A
  // negative value does not cancel, and those questions are not counted.
  bool IsCancelled() override { return cancelAfter >= 0 && ++asked > cancelAfter; }
  void SetFileName(const CString& text) override { lines.push_back(text.GetString()); }
  void SetProgress(int64_t done, int64_t) override { progress.push_back(done); }
  void ShowIfDue() override {}
  bool HasWindow() const override { return false; }
  CString GetCaption() const override { return {}; }
  void SetCaption(const CString&) override {}
  CString GetFileName() const override { return {}; }
  void ShowMessage(const CString&, const CString&) override {}
  void RestoreMessage() override {}

  int cancelAfter = -1;
  int asked = 0;
  int ended = 0;
  // One entry for each operation begun, so an empty list proves that no status was asked for.
  std::vector<UINT> delays;
  std::vector<int64_t> progress;
  std::vector<std::u16string> lines;
};

// A site window whose stop request and bar mode are set by a case, and whose refresh and repaint
// requests are counted for it. Its other answers are fixed.
class StoppingSiteWindow : public SiteWindowLink {
 public:
  bool SetOperationInProgress(bool) override { return true; }
  void SetStatusText(const CString&) override {}
  bool IsCollapsed() const override { return false; }
  bool CellTipsEnabled() const override { return false; }
  bool IsStopRequested() const override { return stop; }
  int SiteBarMode() const override { return mode; }
  void RequestRefresh() override { ++refreshRequests; }
  void RepaintFilesPanel() override { ++repaints; }
  bool stop = false;
  // The bar mode decides how a rename is announced: at 1 the cases expect a refresh request, at 2,
  // with the site map shown, a repaint.
  int mode = 1;
  int refreshRequests = 0;
  int repaints = 0;
};

// The file browser with the drag's point and window set by the test.
class DragFileView : public CFileView {
 public:
  // Until a case sets a drag, the view's own state is reported, so the other cases run with the
  // real one.
  void GetDragState(TreeKitDragInfo& out) override {
    if (dragSet)
      out = drag;
    else
      CFileView::GetDragState(out);
  }
  // Drags over the middle of a row of this tree.
  void DragOver(int row) {
    RECT rect{};
    Tree()->SendMessage(kTreeKitGetRowRect, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
    // A point 40 pixels into the row at half its height: a row from 20 to 36 is hit at 28.
    POINT at{rect.left + 40, (rect.top + rect.bottom) / 2};
    // TrackDragOver turns the point back with ScreenToClient, so it has to be handed over in
    // screen coordinates.
    Tree()->ClientToScreen(&at);
    // Naming the tree's own window keeps TrackDragOver from passing the drag on to its base class.
    drag = TreeKitDragInfo{at, Tree()->m_hWnd};
    dragSet = true;
    TrackDragOver();
  }
  bool dragSet = false;
  TreeKitDragInfo drag{};
};

// Each case gets a frame with a live file browser over two scratch drives. Afterwards "open" is
// expanded, "listed" was listed and closed again, and "never" has not been listed, which are the
// three states a refresh tells apart.
class FoldersFollowDiskTest : public testing::Test {
 protected:
  void SetUp() override {
    // The value is copied into a string at once, since the setenv call that follows may invalidate
    // the pointer getenv returned.
    if (const char* former = std::getenv("QUILLORY_REGISTRY_DIR")) formerRegistry_ = former;
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    for (const char* folder : {"drive/open/inner", "drive/listed", "drive/never"})
      fs::create_directories(scratch_ / folder);
    Write("open/a.txt", "a");
    Write("listed/b.txt", "b");
    Write("never/c.txt", "c");
    pl::MapDrive(u'Q', scratch_ / "drive");
    // A second drive, so that drops and copies between drives can be told from those within one.
    fs::create_directories(scratch_ / "rdrive/far");
    pl::MapDrive(u'R', scratch_ / "rdrive");
    pl::InstallStringResourceLoader();
    formerResources_ = AfxGetResourceHandle();
    // The texts the cases compare with, and the cursors AnswerDrag loads, come from this resource
    // handle, so it is set before a window is made.
    AfxSetResourceHandle(pl::LoadResourceLibrary(pl::FromNative(pl::SourceDir() + "/resources").c_str()));
    gdi::EnsureGuiApplication();
    // The recorder and the test's site window are installed before the view is created; the former
    // ones are kept for TearDown.
    formerStatus_ = SetSiteStatusDialog(&status_);
    formerWindow_ = SetSiteWindowLink(&window_);
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, u"site", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 600, 400}));
    view_ = new DragFileView;
    ASSERT_TRUE(view_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 600, 380}, frame_, 1));
    // Starts with no remembered folders, so the rows opened below are the only expanded ones.
    view_->SetExpandedKeys({});
    view_->FillTree(1);
    // Opened from the top down, since Toggle needs the row of its key and a child's row appears
    // only when its parent is listed.
    Toggle(FileBrowserRootKey(kComputerMarker));
    Toggle(u"::FB::Q:");
    Toggle(u"::FB::Q:\\open");
    // Toggled twice: the first call lists the folder, the second closes it with its rows still in
    // the tree.
    Toggle(u"::FB::Q:\\listed");
    Toggle(u"::FB::Q:\\listed");
    // Only what the test does is looked at, not the listings above.
    status_ = RecordingStatus();
  }
  // The window goes first, while the test's recorder and site window are still installed, and only
  // then are the former ones put back. The frame is not deleted here, as a CFrameWnd deletes
  // itself once its window is destroyed.
  void TearDown() override {
    frame_->DestroyWindow();
    SetSiteWindowLink(formerWindow_);
    SetSiteStatusDialog(formerStatus_);
    AfxSetResourceHandle(formerResources_);
    pl::MapDrive(u'Q', "");
    pl::MapDrive(u'R', "");
    CSites::Get().RemoveAll();
    // The page types a case loads are the process's; later tests start without them.
    ClearDocumentTypes();
    // A case that pressed the Control key does not release it, and a later drag would then be
    // answered as a copy.
    pl::NoteKey(VK_CONTROL, false);
    // Unset, a registry key an earlier test left would send later tests'
    // settings to the user's own registry.
    if (formerRegistry_)
      setenv("QUILLORY_REGISTRY_DIR", formerRegistry_->c_str(), 1);
    else
      unsetenv("QUILLORY_REGISTRY_DIR");
  }

  // Names are relative to drive Q:, with forward slashes. An existing file is replaced by the new
  // content.
  void Write(const std::string& name, const std::string& content) {
    std::ofstream(scratch_ / ("drive/" + name), std::ios::binary) << content;
  }
  // The assertion leaves only this helper when the row is missing; the calling test records the
  // failure and goes on.
  void Toggle(const CString& key) {
    const int row = view_->FindItemByKey(0, key);
    ASSERT_GE(row, 0) << std::string(key.GetString(), key.GetString() + key.GetLength());
    view_->ToggleExpand(row, 0, 0);
  }
  // Rows move whenever something above them opens or closes, so cases look a row up by key again;
  // -1 means there is none.
  int Row(const CString& key) { return view_->FindItemByKey(0, key); }
  // The texts of a row's children, placeholders included.
  std::vector<std::u16string> Children(const CString& key) {
    std::vector<std::u16string> names;
    const int row = Row(key);
    CSftTree* tree = view_->Tree();
    // The dependent count covers the whole subtree, so deeper rows are filtered out by their
    // level.
    for (int i = row + 1; i <= row + tree->GetDependentCount(row, TRUE); ++i) {
      if (tree->GetLevel(i) != tree->GetLevel(row) + 1) continue;
      const SiteTreeItem* record = view_->ItemOf(i);
      // A row without a record is the placeholder of a folder not listed yet; it appears under the
      // placeholder's text.
      names.push_back(record ? std::u16string(record->name.GetString()) : std::u16string(kTreePlaceholder));
    }
    return names;
  }
  // Gives the drive form, "open/a.txt" as "Q:\open\a.txt", which is the row's key without the
  // browser prefix.
  CString Path(const std::string& name) { return CString(pl::FromNative(scratch_ / ("drive/" + name)).c_str()); }
  // A file that does not exist reads as an empty string, so a case that expects an empty file has
  // to check its existence separately.
  std::string Read(const std::string& name) {
    std::ifstream in(scratch_ / ("drive/" + name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  pl::ScratchFolder scratch_{"ql-follow-disk"};
  std::optional<std::string> formerRegistry_;
  RecordingStatus status_;
  StoppingSiteWindow window_;
  SiteStatusReporter* formerStatus_ = nullptr;
  SiteWindowLink* formerWindow_ = nullptr;
  HINSTANCE formerResources_ = nullptr;
  CFrameWnd* frame_ = nullptr;
  DragFileView* view_ = nullptr;
};

TEST_F(FoldersFollowDiskTest, AFileWrittenByAnotherProcessShowsAfterTheCheckMessage) {
  // The order is part of the expectation: the folder comes before the file.
  ASSERT_EQ(Children(u"::FB::Q:\\open"), (std::vector<std::u16string>{u"inner", u"a.txt"}));
  view_->ArmFolderWatches();
  std::vector<std::u16string> watched;
  // Keys are compared instead of rows, as the check looks its rows up by these keys.
  for (const WatchRecord& watch : view_->Watches()) watched.push_back(watch.Key().GetString());
  EXPECT_EQ(watched, (std::vector<std::u16string>{u"::FB::Q:", u"::FB::Q:\\open"}))
      << "the remembered, shown disk folders only: no roots, no collapsed folder";
  const std::string folder = scratch_ / "drive/open";
  // The file is written through a shell, so the change truly comes from another process.
  ASSERT_EQ(std::system(("echo new > '" + folder + "/new.txt'").c_str()), 0);
  ::SendMessageW(view_->m_hWnd, kCheckWatchedFoldersMessage, 0, 0);
  EXPECT_EQ(Children(u"::FB::Q:\\open"), (std::vector<std::u16string>{u"inner", u"a.txt", u"new.txt"}));
  // The check takes the list with it, so the browser has to be armed again before another change
  // is noticed.
  EXPECT_TRUE(view_->Watches().empty());
  EXPECT_EQ(pl::ChangeNotificationInstances(), 1) << "every watch is served by one instance";

  // The folder now holds four entries on disk, while the tree still shows three.
  Write("open/later.txt", "");
  ::SendMessageW(view_->m_hWnd, kCheckWatchedFoldersMessage, 0, 0);
  EXPECT_EQ(Children(u"::FB::Q:\\open").size(), 3u) << "a check without arming in between does nothing";
}

TEST_F(FoldersFollowDiskTest, AListedCollapsedFolderGetsItsPlaceholderBackANeverListedOneIsLeftAlone) {
  ASSERT_EQ(Children(u"::FB::Q:\\listed"), std::vector<std::u16string>{u"b.txt"});
  Write("listed/d.txt", "");
  Write("never/e.txt", "");
  // The count is 1 because only the prefixed key has a row; the lookup by plain path finds none.
  EXPECT_EQ(view_->RefreshLocalFolder(Path("listed")), 1);
  EXPECT_EQ(Children(u"::FB::Q:\\listed"), std::vector<std::u16string>{kTreePlaceholder});
  EXPECT_FALSE(view_->Tree()->IsExpanded(Row(u"::FB::Q:\\listed")));
  const int neverRow = Row(u"::FB::Q:\\never");
  const int rowsBefore = view_->Tree()->GetCount();
  // Also 1 although nothing changes: a folder row is counted before the test for one that was
  // never listed.
  EXPECT_EQ(view_->RefreshLocalFolder(Path("never")), 1);
  EXPECT_EQ(Children(u"::FB::Q:\\never"), std::vector<std::u16string>{kTreePlaceholder});
  EXPECT_EQ(Row(u"::FB::Q:\\never"), neverRow);
  // Equal row counts, together with the unchanged row number above, show that the refresh neither
  // added nor removed rows.
  EXPECT_EQ(view_->Tree()->GetCount(), rowsBefore);
  // Opened again, the collapsed folder is listed as it now is.
  Toggle(u"::FB::Q:\\listed");
  EXPECT_EQ(Children(u"::FB::Q:\\listed"), (std::vector<std::u16string>{u"b.txt", u"d.txt"}));
  // An empty path is answered before any lookup.
  EXPECT_EQ(view_->RefreshLocalFolder(CString()), 0);
  EXPECT_EQ(view_->RefreshLocalFolder(Path("open/a.txt")), 0) << "a file row is no folder";
}

TEST_F(FoldersFollowDiskTest, FilesCopyInHalfBufferReadsAndShowAtOnce) {
  Write("listed/empty.txt", "");
  // 100 * 1024 is 102400 bytes, chosen so that the last read is a partial one.
  Write("listed/big.bin", std::string(100 * 1024, 'q'));
  EXPECT_EQ(view_->CopyLocalFile(Path("listed/empty.txt"), Path("open/empty.txt"), 0, 0), 0);
  // An empty file reports its start and nothing more.
  EXPECT_EQ(status_.progress, std::vector<int64_t>{0});
  status_.progress.clear();
  EXPECT_EQ(view_->CopyLocalFile(Path("listed/big.bin"), Path("open/big.bin"), 100 * 1024, 0), 0);
  // Reads of 32768 bytes: three of them reach 98304, and the remaining 4096 bring the total to
  // 102400.
  EXPECT_EQ(status_.progress, (std::vector<int64_t>{0, 32768, 65536, 98304, 102400}));
  // Only the progress list was cleared between the copies, so the delays and the ended count cover
  // both.
  EXPECT_EQ(status_.delays, (std::vector<UINT>{1, 1}));
  EXPECT_EQ(status_.ended, 2);
  EXPECT_EQ(Read("open/big.bin"), std::string(100 * 1024, 'q'));
  CString last;
  // The last status line carries the name, the bytes done and the total, the latter two equal at
  // the end.
  EXPECT_EQ(status_.lines.back(),
            FormatNumberedString(last, 7234, CString(u"big.bin"), CString(u"102400"), CString(u"102400")).GetString());
  // The new rows come last in the order they were copied; they are not sorted in among the others.
  EXPECT_EQ(Children(u"::FB::Q:\\open"), (std::vector<std::u16string>{u"inner", u"a.txt", u"empty.txt", u"big.bin"}))
      << "the copies' rows are added under the listed folder";
  EXPECT_EQ(view_->CopyLocalFile(Path("listed/big.bin"), Path("never/big.bin"), 100 * 1024, 0), 0);
  EXPECT_EQ(Children(u"::FB::Q:\\never"), std::vector<std::u16string>{kTreePlaceholder})
      << "a folder never listed is left for its listing";
}

// The two ways out of the box are told apart by the result: -2 after OK, which skips this file,
// and -1 after Cancel.
TEST_F(FoldersFollowDiskTest, AnExistingTargetIsAskedAboutAndNeverOverwritten) {
  Write("open/a.txt", "kept");
  struct Case {
    int button;
    int result;
  };
  for (const Case c : {Case{IDOK, -2}, Case{IDCANCEL, -1}}) {
    // The script is made anew for each case, so exactly one box can be expected every time.
    pl::ScriptedMessageBoxes boxes;
    boxes.Answer(c.button);
    EXPECT_EQ(view_->CopyLocalFile(Path("listed/b.txt"), Path("open/a.txt"), 1, 0), c.result);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    CString text;
    EXPECT_EQ(boxes.Shown()[0].text, FormatNumberedString(text, 7013, CString(u"a.txt")).GetString());
    EXPECT_EQ(boxes.Shown()[0].type & MB_ICONERROR, MB_ICONERROR);
    EXPECT_EQ(Read("open/a.txt"), "kept");
  }
  pl::ScriptedMessageBoxes boxes;
  boxes.Answer(IDOK);
  // A folder copied onto one that already exists is refused with the same -2 as a file.
  EXPECT_EQ(view_->CopyLocalFolder(Path("listed"), Path("open")), -2);
}

TEST_F(FoldersFollowDiskTest, ACancelledCopyLeavesNoPartialFile) {
  Write("listed/big.bin", std::string(100 * 1024, 'q'));
  // The first question lets the copy go on and the second stops it, so the cancel comes after the
  // copy has started.
  status_.cancelAfter = 1;
  EXPECT_EQ(view_->CopyLocalFile(Path("listed/big.bin"), Path("open/big.bin"), 100 * 1024, 0), -1);
  EXPECT_FALSE(fs::exists(scratch_ / "drive/open/big.bin"));
  // A cancelled copy must still end the operation it began, or the status would stay open.
  EXPECT_EQ(status_.ended, 1);
  EXPECT_EQ(Row(u"::FB::Q:\\open\\big.bin"), -1);
}

TEST_F(FoldersFollowDiskTest, AFolderCopiesWithItsLinksAsLinksAndNeverIntoItself) {
  // The link's target lies outside drive Q:, so following the link would bring in files from
  // beyond the copied folder.
  fs::create_directories(scratch_ / "outside");
  std::ofstream(scratch_ / "outside/far.txt") << "far";
  fs::create_directory_symlink(scratch_ / "outside", scratch_ / "drive/listed/away");
  fs::create_directories(scratch_ / "drive/listed/sub");
  Write("listed/sub/deep.txt", "deep");
  EXPECT_EQ(view_->CopyLocalFolder(Path("listed"), Path("open/copy")), 0);
  EXPECT_EQ(Read("open/copy/b.txt"), "b");
  EXPECT_EQ(Read("open/copy/sub/deep.txt"), "deep");
  EXPECT_TRUE(fs::is_symlink(scratch_ / "drive/open/copy/away"));
  // The copied link points at the same target as the source's link; far.txt itself is not copied.
  EXPECT_EQ(fs::read_symlink(scratch_ / "drive/open/copy/away"), scratch_ / "outside");
  EXPECT_GE(Row(u"::FB::Q:\\open\\copy"), 0) << "the copy's row shows without a refresh";

  pl::ScriptedMessageBoxes boxes;
  boxes.Answer(IDOK);
  // The target lies two levels inside the source. A copy that went on would meet its own output,
  // so it is refused with -3 and a box before anything is made.
  EXPECT_EQ(view_->CopyLocalFolder(Path("listed"), Path("listed/sub/again")), -3);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  CString text;
  EXPECT_EQ(boxes.Shown()[0].text, FormatNumberedString(text, 7123, CString(u"again")).GetString());
  EXPECT_FALSE(fs::exists(scratch_ / "drive/listed/sub/again"));
  // Reached through a link, the target is still inside the source.
  fs::create_directory_symlink(scratch_ / "drive/listed", scratch_ / "drive/alias");
  // The same script is used again, so the second refusal needs an answer of its own.
  boxes.Answer(IDOK);
  EXPECT_EQ(view_->CopyLocalFolder(Path("listed"), Path("alias/again")), -3);
  // "alias/again" would be made as "listed/again" on disk, and that is the place to look.
  EXPECT_FALSE(fs::exists(scratch_ / "drive/listed/again"));
}

// The stop request comes from the site window, not from the status recorder, whose cancel is left
// switched off here.
TEST_F(FoldersFollowDiskTest, AFolderCopyStopsBetweenEntriesOnTheStopRequest) {
  window_.stop = true;
  EXPECT_EQ(view_->CopyLocalFolder(Path("listed"), Path("open/stopped")), -1);
  // The target folder is made before the request is looked at, and the request is seen before the
  // first entry is copied. The result is an existing, empty folder.
  EXPECT_TRUE(fs::is_directory(scratch_ / "drive/open/stopped"));
  EXPECT_TRUE(fs::is_empty(scratch_ / "drive/open/stopped"));
}

// Renames the row of the key in place to the name typed; the boxes shown.
std::vector<std::u16string> RenameRow(CFileView* view, const CString& key, const CString& typed, int answer = IDOK) {
  const int row = view->FindItemByKey(0, key);
  // An EXPECT is used because a fatal assertion may only stand in a function returning void; the
  // null check below ends the helper instead.
  EXPECT_GE(row, 0);
  view->BeginInPlaceEdit(row, view->ColumnIndexes().name);
  EXPECT_NE(view->Editor(), nullptr);
  if (!view->Editor()) return {};
  view->Editor()->SetWindowText(typed.GetString());
  // The script begins after the editor is open, so it records the boxes of the rename alone.
  pl::ScriptedMessageBoxes boxes;
  boxes.Answer(answer);
  view->RenameItem();
  std::vector<std::u16string> texts;
  for (const pl::MessageBoxRequest& box : boxes.Shown()) texts.push_back(box.text);
  return texts;
}

TEST_F(FoldersFollowDiskTest, ARefusedNameKeepsTheEditorOpenAndTheFileAsItWas) {
  Write("open/taken.txt", "taken");
  // 260 characters is MAX_PATH, so the name is too long even before its folder is put in front.
  CString tooLong(u'n', 260);
  CString formatted;
  struct Case {
    const char16_t* typed;
    std::u16string box;
  };
  // The formatted buffer can be shared between the entries, because each text is copied into the
  // case's own string before the next one is formatted.
  const Case cases[] = {
      {u"", LookupNumberedString(7133)},
      {u"a:b.txt", LookupNumberedString(7004)},
      {tooLong.GetString(), FormatNumberedString(formatted, 7180, tooLong).GetString()},
      {u"taken.txt", FormatNumberedString(formatted, 7024, CString(u"taken.txt")).GetString()},
  };
  for (const Case& c : cases) {
    // Cut to 20 characters, so the overlong name does not fill the failure output.
    SCOPED_TRACE(std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed)).substr(0, 20));
    EXPECT_EQ(RenameRow(view_, u"::FB::Q:\\open\\a.txt", c.typed), std::vector<std::u16string>{c.box});
    EXPECT_NE(view_->Editor(), nullptr) << "the user corrects the name";
    EXPECT_GE(Row(u"::FB::Q:\\open\\a.txt"), 0);
    EXPECT_EQ(Read("open/a.txt"), "a");
    EXPECT_EQ(Read("open/taken.txt"), "taken") << "nothing is overwritten";
    // Escape gives up the rename.
    MSG escape{view_->Editor()->m_hWnd, WM_KEYDOWN, static_cast<WPARAM>(VK_ESCAPE), 0, 0, {}};
    // A true result means the view took the key itself and it is not dispatched any further.
    EXPECT_TRUE(view_->PreTranslateMessage(&escape));
    EXPECT_EQ(view_->Editor(), nullptr);
    EXPECT_EQ(std::u16string(view_->ItemOf(Row(u"::FB::Q:\\open\\a.txt"))->name.GetString()), u"a.txt");
  }
}

TEST_F(FoldersFollowDiskTest, AFileRenamedInPlaceTakesItsLockAndNoteAlongAndStaysReadOnly) {
  // The lock lies beside the file and the note in "_notes" under the file's full name, so both
  // names must change with the page.
  Write("open/a.txt.LCK", "me||me@host");
  fs::create_directories(scratch_ / "drive/open/_notes");
  Write("open/_notes/a.txt.qno", "<info/>");
  ::chmod((scratch_ / "drive/open/a.txt").c_str(), 0444);
  CString question;
  // The file was made read-only above, so the rename asks first; OK goes on with it.
  EXPECT_EQ(RenameRow(view_, u"::FB::Q:\\open\\a.txt", u"page.txt", IDOK),
            std::vector<std::u16string>{FormatNumberedString(question, 7149, CString(u"a.txt")).GetString()});
  EXPECT_EQ(view_->Editor(), nullptr);
  // The content proves that the file was moved, not made anew.
  EXPECT_EQ(Read("open/page.txt"), "a");
  EXPECT_FALSE(fs::exists(scratch_ / "drive/open/a.txt"));
  EXPECT_TRUE(GetFileAttributesW(Path("open/page.txt").GetString()) & FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(fs::exists(scratch_ / "drive/open/page.txt.LCK"));
  EXPECT_TRUE(fs::exists(scratch_ / "drive/open/_notes/page.txt.qno"));
  EXPECT_FALSE(fs::exists(scratch_ / "drive/open/_notes/a.txt.qno"));
  const int row = Row(u"::FB::Q:\\open\\page.txt");
  ASSERT_GE(row, 0) << "the row is re-keyed without a new listing";
  EXPECT_EQ(std::u16string(view_->ItemOf(row)->name.GetString()), u"page.txt");
  EXPECT_EQ(window_.refreshRequests, 1) << "the site window refreshes on its next activation";

  // Only the case changes: still a rename.
  EXPECT_TRUE(RenameRow(view_, u"::FB::Q:\\open\\page.txt", u"PAGE.txt", IDOK).size() == 1u);
  // Both spellings are looked for, as on a disk that tells upper from lower case they are two
  // different files. The rename asked again because the file is still read-only.
  EXPECT_TRUE(fs::exists(scratch_ / "drive/open/PAGE.txt"));
  EXPECT_FALSE(fs::exists(scratch_ / "drive/open/page.txt"));
  EXPECT_GE(Row(u"::FB::Q:\\open\\PAGE.txt"), 0);
  // With the site map shown its pane is repainted instead.
  window_.mode = 2;
  RenameRow(view_, u"::FB::Q:\\open\\PAGE.txt", u"page.html", IDOK);
  EXPECT_EQ(window_.repaints, 1);
  // The two earlier renames asked for one refresh each; this one adds none, as the repaint takes
  // its place.
  EXPECT_EQ(window_.refreshRequests, 2);
}

TEST_F(FoldersFollowDiskTest, ARenamedExpandedFolderKeepsItsOpenedSubFoldersUnderNewKeys) {
  Write("open/inner/x.txt", "x");
  // "inner" is opened too, so the rename has to carry a remembered folder below the renamed one.
  Toggle(u"::FB::Q:\\open\\inner");
  ASSERT_GE(Row(u"::FB::Q:\\open\\inner\\x.txt"), 0);
  // Enter in the editor ends the edit.
  view_->BeginInPlaceEdit(Row(u"::FB::Q:\\open"), view_->ColumnIndexes().name);
  ASSERT_NE(view_->Editor(), nullptr);
  view_->Editor()->SetWindowText(u"opened");
  MSG enter{view_->Editor()->m_hWnd, WM_KEYDOWN, static_cast<WPARAM>(VK_RETURN), 0, 0, {}};
  EXPECT_TRUE(view_->PreTranslateMessage(&enter));
  EXPECT_EQ(view_->Editor(), nullptr);
  EXPECT_TRUE(fs::is_directory(scratch_ / "drive/opened/inner"));
  EXPECT_GE(Row(u"::FB::Q:\\opened\\inner\\x.txt"), 0);
  // The old keys must be gone from the tree, or the folder would show under both names.
  EXPECT_EQ(Row(u"::FB::Q:\\open\\inner"), -1);
  std::vector<CString> keys;
  view_->GetExpandedKeys(keys);
  // The remembered keys are rewritten along with the rows; otherwise the next refresh would look
  // for "open\inner" and leave the folder closed.
  EXPECT_NE(std::find(keys.begin(), keys.end(), CString(u"::FB::Q:\\opened\\inner")), keys.end());
  EXPECT_EQ(std::find(keys.begin(), keys.end(), CString(u"::FB::Q:\\open")), keys.end());
  const SiteTreeItem* inner = view_->ItemOf(Row(u"::FB::Q:\\opened\\inner"));
  ASSERT_NE(inner, nullptr);
  // The parent key ends in a backslash, since the folder watches build a path as parent key plus
  // name.
  EXPECT_EQ(std::u16string(inner->parentKey.GetString()), u"::FB::Q:\\opened\\");
}

TEST_F(FoldersFollowDiskTest, NewFoldersTakeTheBaseNameThenNumberedOnesAndOpenTheirNaming) {
  const CString base = LookupNumberedString(7251);
  std::vector<CString> made;
  for (int i = 0; i < 3; ++i) {
    // Row -1 with FALSE clears the selection, so the new folder is made for the one row selected
    // next.
    view_->SelectItem(-1, FALSE);
    view_->SelectItem(Row(u"::FB::Q:\\open"), TRUE);
    view_->NewFolder();
    ASSERT_NE(view_->Editor(), nullptr) << "the new folder is named in place";
    EXPECT_TRUE(IsNamingNewItem());
    // The text is left as offered, so ending the edit accepts the proposed name.
    view_->RenameItem();
    EXPECT_FALSE(IsNamingNewItem());
    EXPECT_EQ(view_->Editor(), nullptr);
  }
  // Folder numbers start at 0: the second folder is the base name with "0", the third with "1".
  for (const CString& name : {base, base + u"0", base + u"1"}) {
    EXPECT_TRUE(fs::is_directory(scratch_ /
                                 ("drive/open/" + std::string(name.GetString(), name.GetString() + name.GetLength()))));
    const int row = Row(CString(u"::FB::Q:\\open\\") + name);
    EXPECT_GE(row, 0) << "shown without a refresh";
    EXPECT_TRUE(view_->IsExpandedKey(row)) << "opened at once, so watched like any opened folder";
    EXPECT_EQ(view_->Tree()->GetDependentCount(row, TRUE), 0) << "an empty folder shows no expand button";
  }
  // With a file selected the folder goes beside it.
  view_->SelectItem(-1, FALSE);
  view_->SelectItem(Row(u"::FB::Q:\\listed\\b.txt"), TRUE);
  // SetUp left "listed" closed, so it is opened here and the file is selected once more
  // afterwards.
  Toggle(u"::FB::Q:\\listed");
  view_->SelectItem(Row(u"::FB::Q:\\listed\\b.txt"), TRUE);
  view_->NewFolder();
  ASSERT_NE(view_->Editor(), nullptr);
  EXPECT_GE(Row(CString(u"::FB::Q:\\listed\\") + base), 0);
  view_->Editor()->SetWindowText(u"named");
  // No answer is scripted, as naming a new folder is not expected to ask anything.
  pl::ScriptedMessageBoxes boxes;
  view_->RenameItem();
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_TRUE(fs::is_directory(scratch_ / "drive/listed/named"));
  EXPECT_GE(Row(u"::FB::Q:\\listed\\named"), 0);
  EXPECT_EQ(window_.refreshRequests, 0) << "naming a new item marks no refresh";
}

TEST_F(FoldersFollowDiskTest, ANewFolderThatCannotBeMadeForAnotherReasonThanItsNameIsTold) {
  // The folder went from the disk while its row is still shown.
  fs::remove_all(scratch_ / "drive/never");
  view_->SelectItem(-1, FALSE);
  view_->SelectItem(Row(u"::FB::Q:\\never"), TRUE);
  pl::ScriptedMessageBoxes boxes;
  view_->NewFolder();
  const CString base = LookupNumberedString(7251);
  CString told;
  // A taken name leads to the next number, but a missing parent would fail for each of them, so
  // the first failure ends the attempt.
  ASSERT_EQ(boxes.Shown().size(), 1u) << "no further name is tried";
  EXPECT_EQ(boxes.Shown()[0].text, FormatNumberedString(told, 7123, base).GetString());
  EXPECT_EQ(view_->Editor(), nullptr);
  // The parent is not made again just to hold the new folder.
  EXPECT_FALSE(fs::exists(scratch_ / "drive/never"));
}

TEST_F(FoldersFollowDiskTest, ADropCopiesAcrossDrivesOrSitesAndMovesWithinOne) {
  CSiteInfo site;
  site.m_SiteName = u"Shop";
  site.m_LocalDirectory = u"Q:\\open\\";
  // The site covers "Q:\open" alone, so "listed", "never" and the whole of drive R: lie outside
  // it.
  CSites::Get().Add(std::move(site));
  // Drive R: has to be opened, or its folder "far" would have no row to drag over.
  Toggle(u"::FB::R:");
  struct Case {
    const char16_t* dragged;
    const char16_t* over;
    int copies;
  };
  // The last two cases differ only in the drive and both move: drives are compared only when the
  // dragged files are of one site.
  const Case cases[] = {
      {u"::FB::Q:\\open\\a.txt", u"::FB::Q:\\open\\inner", 0},  // same site, same drive
      {u"::FB::Q:\\open\\a.txt", u"::FB::R:\\far", 1},          // another drive
      {u"::FB::Q:\\open\\a.txt", u"::FB::Q:\\listed", 1},       // out of the site
      {u"::FB::Q:\\listed\\b.txt", u"::FB::Q:\\never", 0},      // outside every site
      {u"::FB::Q:\\listed\\b.txt", u"::FB::R:\\far", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pl::ToUtf8(std::u16string(c.dragged) + u" over " + c.over));
    view_->SelectItem(-1, FALSE);
    ASSERT_GE(Row(c.dragged), 0);
    ASSERT_GE(Row(c.over), 0);
    view_->SelectItem(Row(c.dragged), TRUE);
    view_->DragOver(Row(c.over));
    EXPECT_EQ(view_->dropCopies, c.copies);
    EXPECT_TRUE(view_->dragAnswer.allowed);
    // The cursor repeats the answer for the user: 32603 for a copy and 32601 for a move.
    EXPECT_EQ(view_->dragAnswer.cursor, c.copies ? 32603u : 32601u);
  }
  // The control key makes every allowed drop a copy.
  pl::NoteKey(VK_CONTROL, true);
  // The selection is still b.txt from the last case, and over "never" it moved before, so the copy
  // here is due to the key alone.
  view_->DragOver(Row(u"::FB::Q:\\never"));
  EXPECT_EQ(view_->dropCopies, 1);
  EXPECT_EQ(view_->dragAnswer.cursor, 32603u);
}

TEST_F(FoldersFollowDiskTest, AnUndraggableRowOrATargetWithoutNewChildrenRefusesTheDrop) {
  view_->SelectItem(-1, FALSE);
  view_->SelectItem(Row(FileBrowserRootKey(kComputerMarker)), TRUE);
  // The selected root cannot be copied, so the drag is refused whatever lies under the mouse, even
  // a folder that would take the drop.
  view_->DragOver(Row(u"::FB::Q:\\never"));
  EXPECT_FALSE(view_->dragAnswer.allowed);
  EXPECT_EQ(view_->dragAnswer.cursor, 32600u);
  view_->SelectItem(-1, FALSE);
  view_->SelectItem(Row(u"::FB::Q:\\listed\\b.txt"), TRUE);
  // Now the file may be dragged and the refusal comes from the target.
  view_->DragOver(Row(FileBrowserRootKey(kComputerMarker)));
  EXPECT_FALSE(view_->dragAnswer.allowed) << "the computer root takes no new children";
  EXPECT_EQ(view_->dragAnswer.cursor, 32600u);
}

TEST_F(FoldersFollowDiskTest, RestingOnAClosedFolderOpensItWithoutAStatusDialog) {
  view_->SelectItem(-1, FALSE);
  view_->SelectItem(Row(u"::FB::Q:\\open\\a.txt"), TRUE);
  const int never = Row(u"::FB::Q:\\never");
  // The first pass only starts the rest on the row; the folder opens on a later pass over the same
  // row.
  view_->DragOver(never);
  EXPECT_FALSE(view_->Tree()->IsExpanded(never));
  // The wait has to outlast the resting time a folder needs before it opens; a shorter one would
  // leave the folder closed.
  std::this_thread::sleep_for(std::chrono::milliseconds(520));
  view_->DragOver(never);
  EXPECT_TRUE(view_->Tree()->IsExpanded(never));
  EXPECT_EQ(Children(u"::FB::Q:\\never"), std::vector<std::u16string>{u"c.txt"});
  // SetUp reset the recorder after its own listings, so an entry here could only come from the
  // hover.
  EXPECT_TRUE(status_.delays.empty()) << "the scan of a folder opened by a drag shows no status dialog";
  EXPECT_EQ(view_->AutoOpened(), std::vector<int>{never});
}

// Automatic closing must hit the folder the drag opened, even after its row number changed, and
// must leave folders the user opened.
TEST_F(FoldersFollowDiskTest, AFolderOpenedByHoveringClosesByItsKeyAfterAFolderAboveItOpened) {
  view_->SelectItem(-1, FALSE);
  view_->SelectItem(Row(u"::FB::Q:\\open\\a.txt"), TRUE);
  view_->DragOver(Row(u"::FB::Q:\\never"));
  std::this_thread::sleep_for(std::chrono::milliseconds(520));
  view_->DragOver(Row(u"::FB::Q:\\never"));
  ASSERT_TRUE(view_->Tree()->IsExpanded(Row(u"::FB::Q:\\never")));
  // "listed" lies above: opening it moves the hovered folder's row down.
  Toggle(u"::FB::Q:\\listed");
  // The row reported follows the folder to its new place; a remembered row number would now point
  // at another row.
  EXPECT_EQ(view_->AutoOpened(), std::vector<int>{Row(u"::FB::Q:\\never")});
  view_->CloseAutoOpened();
  EXPECT_FALSE(view_->Tree()->IsExpanded(Row(u"::FB::Q:\\never")));
  EXPECT_TRUE(view_->Tree()->IsExpanded(Row(u"::FB::Q:\\listed"))) << "the user's own opening stays";
}

TEST_F(FoldersFollowDiskTest, TheDropHighlightGoesWhenTheDragLeavesTheRowsOrEnds) {
  view_->SelectItem(-1, FALSE);
  view_->SelectItem(Row(u"::FB::Q:\\open\\a.txt"), TRUE);
  const auto highlighted = [&] {
    // Sent with -1 for both values, the message serves here as a question for the highlighted row.
    return static_cast<int>(view_->Tree()->SendMessage(kTreeKitDropHighlight, static_cast<WPARAM>(-1), -1));
  };
  view_->DragOver(Row(u"::FB::Q:\\never"));
  EXPECT_EQ(highlighted(), Row(u"::FB::Q:\\never"));
  // Left of the rows no row is under the mouse.
  POINT beside{-4, 20};
  // The drag is set by hand, as DragOver can only aim at a row. The window is still the tree's, so
  // the tree answers although no row is hit.
  view_->Tree()->ClientToScreen(&beside);
  view_->drag = TreeKitDragInfo{beside, view_->Tree()->m_hWnd};
  view_->TrackDragOver();
  EXPECT_EQ(highlighted(), -1);
  view_->DragOver(Row(u"::FB::Q:\\listed"));
  EXPECT_EQ(highlighted(), Row(u"::FB::Q:\\listed"));
  // The second way to lose the highlight: no mouse movement is involved, as when a drag ends.
  view_->ClearDropHighlight();
  EXPECT_EQ(highlighted(), -1);
}

TEST_F(FoldersFollowDiskTest, NewPagesTakeTheDefaultTypesNameThenNumberedOnes) {
  LoadDocumentTypes();
  CString typeId;
  CString extension;
  int kind = -1;
  GetDefaultNewDocumentType(typeId, extension, kind);
  const BlankDocumentProfile* type = FindDocumentType(typeId);
  ASSERT_NE(type, nullptr);
  // A type without a name of its own for new documents falls back to the text 7251, which new
  // folders use as well.
  const CString base = type->newDocumentName.IsEmpty() ? CString(LookupNumberedString(7251)) : type->newDocumentName;
  for (int i = 0; i < 3; ++i) {
    view_->SelectItem(-1, FALSE);
    view_->SelectItem(Row(u"::FB::Q:\\open"), TRUE);
    view_->NewFile();
    ASSERT_NE(view_->Editor(), nullptr);
    view_->RenameItem();
  }
  // Page numbers start at 1 where folder numbers start at 0, so the second page has "1" and the
  // third "2" before the extension.
  for (const CString& name : {base + extension, base + u"1" + extension, base + u"2" + extension}) {
    const std::string file = "open/" + pl::ToUtf8(name.GetString());
    EXPECT_FALSE(Read(file).empty()) << file << " holds the new page";
    EXPECT_GE(Row(CString(u"::FB::Q:\\open\\") + name), 0) << file;
  }
}

// A server model stands for whatever the registry answers; only its
// identity matters here.
int scriptedModelTag = 0;
// The address of the tag serves as the model's identity and is only compared, so the cast pointer
// must not be read through. Any other name gives no model.
ServerModel* LookupScriptedModel(const CString& name) {
  return name == u"PHP MySQL" ? reinterpret_cast<ServerModel*>(&scriptedModelTag) : nullptr;
}

// The program's document writer stood for by one that writes the type's id.
class TypeNamingDocuments : public TransferDocuments {
 public:
  // Installs itself for its lifetime and keeps the former writer, which the destructor puts back
  // even when the test ends early.
  TypeNamingDocuments() : former_(SetTransferDocuments(this)) {}
  ~TypeNamingDocuments() override { SetTransferDocuments(former_); }
  // Not copyable, since a copy's destructor would put the former writer back while this one is
  // still in use.
  TypeNamingDocuments(const TypeNamingDocuments&) = delete;
  TypeNamingDocuments& operator=(const TypeNamingDocuments&) = delete;
  bool WriteNewDocument(const CString& path, const CString& documentType) override {
    std::string native;
    // The file does not exist yet, hence the lookup for creating; a path that cannot be turned
    // into a native one is reported as a failed write.
    if (pl::ToNative(path.View(), pl::PathLookup::kCreate, native) != 0) return false;
    std::ofstream(native, std::ios::binary) << pl::ToUtf8(documentType.GetString());
    return true;
  }
  bool IsOpenWithChanges(const CString&) override { return false; }

 private:
  TransferDocuments* former_;
};

TEST_F(FoldersFollowDiskTest, NewPagesInASiteWithAServerModelAreOfItsFirstType) {
  TypeNamingDocuments writer;
  const ServerModelLookup formerLookup = GetServerModelLookup();
  SetServerModelLookup(&LookupScriptedModel);
  // Types already loaded have looked their models up without the registry.
  ClearDocumentTypes();
  LoadDocumentTypes();
  CSiteInfo site;
  site.m_SiteName = u"Scripted";
  site.m_LocalDirectory = u"Q:\\open\\";
  // The same pointer the lookup gives out, as a site's model is matched to document types by
  // identity.
  site.m_ServerModelObject = LookupScriptedModel(u"PHP MySQL");
  CSites::Get().Add(std::move(site));
  // Taken while the scripted lookup is still installed, since the types are reloaded without it
  // below.
  const BlankDocumentProfile* type = FindDocumentTypeForServerModel(LookupScriptedModel(u"PHP MySQL"));
  ASSERT_NE(type, nullptr);
  const CString base = type->newDocumentName.IsEmpty() ? CString(LookupNumberedString(7251)) : type->newDocumentName;
  for (int i = 0; i < 2; ++i) {
    view_->SelectItem(-1, FALSE);
    view_->SelectItem(Row(u"::FB::Q:\\open"), TRUE);
    view_->NewFile();
    ASSERT_NE(view_->Editor(), nullptr);
    view_->RenameItem();
  }
  // Outside the site the program's default type is made.
  view_->SelectItem(-1, FALSE);
  view_->SelectItem(Row(u"::FB::Q:\\never"), TRUE);
  view_->NewFile();
  ASSERT_NE(view_->Editor(), nullptr);
  view_->RenameItem();
  // The lookup is put back and the types are loaded again, so the default type read further down
  // is the one without the scripted model.
  SetServerModelLookup(formerLookup);
  ClearDocumentTypes();
  LoadDocumentTypes();
  for (const CString& name : {base + u".php", base + u"1.php"}) {
    const std::string file = "open/" + pl::ToUtf8(name.GetString());
    // The writer puts the type's id into the file, so the content tells which type was chosen.
    EXPECT_EQ(Read(file), "PHP_MySQL") << file;
    EXPECT_GE(Row(CString(u"::FB::Q:\\open\\") + name), 0) << file;
  }
  CString typeId;
  CString extension;
  int kind = -1;
  GetDefaultNewDocumentType(typeId, extension, kind);
  std::vector<std::string> outside;
  // "never" also holds c.txt from SetUp, so only files with the default extension are gathered.
  for (const auto& entry : fs::directory_iterator(scratch_ / "drive/never"))
    if (entry.path().extension() == pl::ToUtf8(extension.GetString()))
      outside.push_back(Read("never/" + entry.path().filename().string()));
  // Exactly one page was made outside the site, and its content is the id of the default type.
  EXPECT_EQ(outside, std::vector<std::string>{pl::ToUtf8(typeId.GetString())});
}

TEST_F(FoldersFollowDiskTest, ANewPageIsMadeXhtmlWhenTheNewDocumentPreferenceAsks) {
  LoadDocumentTypes();
  CString typeId;
  CString extension;
  int kind = -1;
  GetDefaultNewDocumentType(typeId, extension, kind);
  // A precondition of the case: the default type must be one of the two HTML kinds for the
  // preference to show in the page.
  ASSERT_TRUE(kind == INTERNAL_TYPE_HTML || kind == INTERNAL_TYPE_HTML4);
  const BlankDocumentProfile* type = FindDocumentType(typeId);
  ASSERT_NE(type, nullptr);
  const CString base = type->newDocumentName.IsEmpty() ? CString(LookupNumberedString(7251)) : type->newDocumentName;
  const std::string plain = "open/" + pl::ToUtf8((base + extension).GetString());
  const std::string xhtml = "open/" + pl::ToUtf8((base + u"1" + extension).GetString());
  // A reference into the shared preferences, so setting it takes effect for the next page and the
  // former value has to be put back.
  bool& preference = GetPrefsModel().newDocument.defaultXHTML;
  const bool former = preference;
  // The first pass, with the preference off, takes the base name; the second, with it on, finds
  // that name taken and gets number 1.
  for (const bool on : {false, true}) {
    preference = on;
    view_->SelectItem(-1, FALSE);
    view_->SelectItem(Row(u"::FB::Q:\\open"), TRUE);
    view_->NewFile();
    ASSERT_NE(view_->Editor(), nullptr);
    view_->RenameItem();
  }
  // Put back before the pages are examined, so a failed assertion below does not leave it changed
  // for later tests.
  preference = former;
  const auto isXhtml = [](std::string text) {
    // The lambda takes unsigned char, because tolower is undefined for negative values, which a
    // plain char may hold beyond ASCII.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text.find("xhtml") != std::string::npos;
  };
  ASSERT_FALSE(Read(plain).empty());
  EXPECT_FALSE(isXhtml(Read(plain)));
  EXPECT_TRUE(isXhtml(Read(xhtml))) << Read(xhtml);
}

TEST_F(FoldersFollowDiskTest, PastTheLastNumberedNameNothingIsMadeAndTheUserIsTold) {
  LoadDocumentTypes();
  CString typeId;
  CString extension;
  int kind = -1;
  GetDefaultNewDocumentType(typeId, extension, kind);
  const BlankDocumentProfile* type = FindDocumentType(typeId);
  ASSERT_NE(type, nullptr);
  const std::string folderBase = pl::ToUtf8(LookupNumberedString(7251));
  const std::string fileBase =
      pl::ToUtf8(type->newDocumentName.IsEmpty() ? CString(LookupNumberedString(7251)) : type->newDocumentName);
  const std::string dotted = pl::ToUtf8(extension);
  fs::create_directories(scratch_ / ("drive/never/" + folderBase));
  Write("never/" + fileBase + dotted, "");
  // Occupies folder numbers 0 to 100 and page numbers 1 to 101, following the two ways of
  // counting; the bare names are taken just above.
  for (int i = 0; i <= 100; ++i) {
    fs::create_directories(scratch_ / ("drive/never/" + folderBase + std::to_string(i)));
    Write("never/" + fileBase + std::to_string(i + 1) + dotted, "");
  }
  const auto entries = [this] {
    return std::distance(fs::directory_iterator(scratch_ / "drive/never"), fs::directory_iterator());
  };
  // Counted before the attempts, so an entry left behind by either of them would show.
  const auto before = entries();
  for (const bool folder : {true, false}) {
    view_->SelectItem(-1, FALSE);
    view_->SelectItem(Row(u"::FB::Q:\\never"), TRUE);
    pl::ScriptedMessageBoxes boxes;
    if (folder)
      view_->NewFolder();
    else
      view_->NewFile();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    // Folders and pages have texts of their own, 7066 and 7065.
    EXPECT_EQ(boxes.Shown()[0].text, std::u16string(LookupNumberedString(folder ? 7066 : 7065)));
    EXPECT_EQ(view_->Editor(), nullptr);
    EXPECT_EQ(entries(), before);
  }
}

TEST(CopyBufferTest, HalvesUntilItGetsOneDownTo128Bytes) {
  // Static, so the lambda can read it without a capture; a lambda with a capture could not be
  // passed as a plain function pointer.
  static size_t largestGiven = 0;
  largestGiven = 4096;
  const auto upTo = [](size_t size) -> char* { return size <= largestGiven ? new char[size] : nullptr; };
  CopyBuffer buffer = AllocateCopyBuffer(upTo);
  EXPECT_EQ(buffer.size, 4096u);
  // A read takes half of the buffer, here 2048 of 4096 bytes.
  EXPECT_EQ(buffer.ChunkSize(), 2048u);
  largestGiven = 64;
  // 64 bytes is below the smallest size tried, so the search ends with no buffer.
  EXPECT_FALSE(AllocateCopyBuffer(upTo).bytes);
  // With the real allocator a chunk is 32768 bytes, from a buffer twice that size; the copy test
  // above sees the same step in its progress.
  EXPECT_EQ(AllocateCopyBuffer(&AllocateCopyBytes).ChunkSize(), 32768u);
}

TEST_F(FoldersFollowDiskTest, TheNetworkRootListsTheMountedRemoteFileSystems) {
  const int networkRow = Row(FileBrowserRootKey(kNetworkMarker));
  ASSERT_GE(networkRow, 0);
  // The machine's real mounts decide this: with at least one there is a single placeholder,
  // however many there are.
  EXPECT_EQ(Children(FileBrowserRootKey(kNetworkMarker)).size(), pl::ListNetworkMounts().empty() ? 0u : 1u)
      << "without a mount the network root has no expand button";
  // A mounted sshfs folder is the disk row of its mount point.
  const std::vector<pl::NetworkMount> mounts = {{"me@host:", scratch_ / "drive/never", "fuse.sshfs"},
                                                {"host:/gone", scratch_ / "drive/gone", "nfs4"}};
  // The rows go directly below the network root, as they would when it is opened.
  const int at = networkRow + 1;
  // The result is the row after the last one added, so a caller can go on from there.
  const int end = view_->AddNetworkMountRows(mounts, kFileBrowserPrefix, at, 2);
  EXPECT_EQ(end, at + 2) << "the folder row and its placeholder; an unreachable mount adds nothing";
  const SiteTreeItem* record = view_->ItemOf(at);
  ASSERT_NE(record, nullptr);
  // The key is built from the mount point in its drive form, not from the server's name, so the
  // row is handled like any folder on disk.
  EXPECT_EQ(std::u16string(record->Key().GetString()), u"::FB::Q:\\never");
  EXPECT_EQ(view_->Tree()->GetLevel(at), 2);
  // The placeholder lies one level below the folder and gives it its expand button.
  EXPECT_EQ(view_->Tree()->GetLevel(at + 1), 3);
}

}  // namespace

// A refresh rebuilds the tree and opens every remembered folder again, one
// inside another after its parent, each over its own entries, and a second
// refresh gives the same rows.
TEST_F(FoldersFollowDiskTest, ARefreshOpensEveryRememberedFolderAgainOverItsOwnEntries) {
  constexpr int kFolders = 40;
  // Builds the key of a numbered folder: 3 with "\inner" gives "::FB::Q:\many\d3\inner".
  auto key = [](int i, const char16_t* below) {
    CString folder;
    folder.Format(u"::FB::Q:\\many\\d%d%s", i, below);
    return folder;
  };
  for (int i = 0; i < kFolders; ++i) {
    const std::string folder = "many/d" + std::to_string(i);
    fs::create_directories(scratch_ / ("drive/" + folder + "/inner"));
    // Each folder holds a file with its own number, so entries listed under the wrong folder would
    // be noticed.
    Write(folder + "/f" + std::to_string(i) + ".txt", "f");
    Write(folder + "/inner/g.txt", "g");
  }
  // Inner folders first: the remembered list puts parents before them.
  for (int i = 0; i < kFolders; ++i) view_->AddExpandedKey(key(i, u"\\inner"));
  for (int i = 0; i < kFolders; ++i) view_->AddExpandedKey(key(i, u""));
  view_->AddExpandedKey(u"::FB::Q:\\many");
  // Nothing under "many" has been opened by hand; the update has to open these folders from the
  // remembered keys alone.
  view_->OnUpdate(nullptr, 0, nullptr);
  CSftTree* tree = view_->Tree();
  // Taken after the first update, as the number of rows a further update must arrive at again.
  const int rows = tree->GetCount();
  for (int refresh = 0; refresh < 2; ++refresh) {
    for (int i = 0; i < kFolders; ++i) {
      std::vector<std::u16string> names = Children(key(i, u""));
      // Sorted so that the comparison does not depend on the listing order; the file's "f" then
      // comes before "inner".
      std::sort(names.begin(), names.end());
      EXPECT_EQ(names, (std::vector<std::u16string>{u"f" + pl::FromUtf8(std::to_string(i)) + u".txt", u"inner"})) << i;
      EXPECT_EQ(Children(key(i, u"\\inner")), (std::vector<std::u16string>{u"g.txt"})) << i;
      const int inner = Row(key(i, u"\\inner"));
      // The row after "inner" is its file g.txt. It is shown only if "inner" and the folders above
      // it are expanded, which the names alone would not prove.
      EXPECT_TRUE(tree->IsShown(inner + 1)) << i;
    }
    view_->OnUpdate(nullptr, 0, nullptr);
    // More rows than before would mean a folder was listed twice, fewer that one was not opened
    // again.
    EXPECT_EQ(tree->GetCount(), rows);
  }
}

// Rows that outgrow the tree bring its vertical bar as soon as they are
// listed, and the last column then fits the narrower client: no sideways
// scrolling comes with it.
TEST_F(FoldersFollowDiskTest, RowsThatOutgrowTheTreeNarrowTheLastColumnToTheClient) {
  // With 60 more files the open folder has more rows than fit into a view 380 pixels high.
  for (int i = 0; i < 60; ++i) Write("open/n" + std::to_string(i) + ".txt", "n");
  CSftTree* tree = view_->Tree();
  RECT before{};
  tree->GetClientRect(&before);
  view_->OnUpdate(nullptr, 0, nullptr);
  RECT client{};
  tree->GetClientRect(&client);
  // The vertical bar takes its width from the client area, so a narrower client shows that the bar
  // has come.
  EXPECT_LT(client.right, before.right);
  int widths = 0;
  for (int width : view_->ColumnWidths()) widths += width;
  // The columns together fill the client exactly, neither leaving a gap nor reaching under the
  // bar.
  EXPECT_EQ(widths, client.right);
  SCROLLINFO sideways{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(tree->m_hWnd, SB_HORZ, &sideways));
  // nMax is the last position, so the range holds nMax + 1 of them: a range of 0 to 499 fits a
  // page of 500 and leaves nothing to scroll.
  EXPECT_LE(sideways.nMax + 1, static_cast<int>(sideways.nPage));
}
