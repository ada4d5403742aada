// Files dragged out of the file tree with the mouse, as the tree hears it:
// over a window of the program that takes drops, the tree's own drag gives
// way to a drag of the program's that carries the files and says which
// site file it is.
#include <gtest/gtest.h>

#include <string>

#include "engine/edit/paste/doc_drop.h"
#include "foundation/files/file_url_paths.h"
#include "platform/afx/ole_drop_target.h"
#include "platform/commctrl/tree_kit.h"
#include "platform/win/clipboard/clipboard.h"
#include "platform/win/windows/window_state.h"
#include "shell/app/drag/corvel_drag_source.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/paste/paste_test_support.h"

namespace {

using namespace paste_testing;

// What the program's drag carried when it started.
struct StartedDrag {
  int count = 0;
  CString fileURL;
  CString siteRootURL;
  int kind = 0;
  bool templateFile = false;
  bool libraryItemFile = false;
  std::string files;
  HWND capture = nullptr;
};
// Global because the drag loop is a plain function that cannot reach the fixture; SetUp resets it
// for each test.
StartedDrag g_started;

// Stands in for the program's drag loop: it notes what the drag carries at its start and returns
// at once, as if the drop had been taken as a copy.
DWORD RecordDrag(const DataObject& data, DWORD) {
  ++g_started.count;
  // The drag source can be reached only while the drag runs, so its fields are copied here and not
  // read by the test afterwards.
  if (const CorvelDragSource* source = GetCurrentDragSource()) {
    g_started.fileURL = source->fileURL;
    g_started.siteRootURL = source->siteRootURL;
    g_started.kind = source->kind;
    g_started.templateFile = source->templateFile;
    g_started.libraryItemFile = source->libraryItemFile;
  }
  g_started.files = data.GetBytes(CF_HDROP);
  // Taken at the moment the drag starts, to show that the tree had released the mouse by then.
  g_started.capture = ::GetCapture();
  return DROPEFFECT_COPY;
}

// Sets a second window that takes drops beside the tree, at 800 to 1000 across and 0 to 200 down
// on the screen. The tests send mouse messages to the tree alone and see whether its own drag goes
// on or the program's drag starts.
class DragOutTest : public PasteAndDropTest {
 protected:
  void SetUp() override {
    PasteAndDropTest::SetUp();
    g_started = StartedDrag();
    SetDragLoop(&RecordDrag);
    ASSERT_TRUE(page_.CreateEx(0, nullptr, u"page", WS_POPUP | WS_VISIBLE, 800, 0, 200, 200, nullptr, nullptr));
    ASSERT_TRUE(pageTarget_.Register(&page_));
  }
  void TearDown() override {
    // The drop target is revoked while its window still exists.
    pageTarget_.Revoke();
    page_.DestroyWindow();
    SetDragLoop(nullptr);
    PasteAndDropTest::TearDown();
  }
  // The tree's mouse message at a screen point.
  void Mouse(UINT message, WPARAM keys, POINT screen) {
    // Messages go to the tree even for points outside it, as they would while it holds the mouse
    // capture; the client coordinates may then lie beyond its edges.
    HWND tree = view_->Tree()->m_hWnd;
    ::ScreenToClient(tree, &screen);
    ::SendMessageW(tree, message, keys, MAKELPARAM(static_cast<short>(screen.x), static_cast<short>(screen.y)));
  }
  // Presses on the row, moves past the drag distance, then to the point.
  void DragRowTo(int row, POINT screen) {
    HWND tree = view_->Tree()->m_hWnd;
    RECT rect{};
    ::SendMessageW(tree, kTreeKitGetRowRect, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
    // A point 30 pixels into the row and halfway down it, in the tree's coordinates until the next
    // call.
    POINT press{rect.left + 30, (rect.top + rect.bottom) / 2};
    ::ClientToScreen(tree, &press);
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, press);
    // The first move, 20 pixels each way, only starts the tree's drag; the second one takes it to
    // the target.
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, POINT{press.x + 20, press.y + 20});
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, screen);
  }

  CWnd page_;
  COleDropTarget pageTarget_;
};

TEST_F(DragOutTest, ATemplateDraggedOntoAWindowThatTakesDropsIsCarriedAsAFileOfItsSite) {
  PasteWriteFile(local_.path() + "/site/Templates/main.dwt", "<html></html>");
  auto owned = std::make_unique<CSiteInfo>();
  owned->m_SiteName = u"Bakery";
  // The site's directory ends in a backslash, and the root URL expected below is made from that
  // same form.
  owned->m_LocalDirectory = PasteLocal(local_.path() + "/site") + u"\\";
  CSiteInfo* site = CSites::Get().AddSite(std::move(owned));
  const CString folder = ShowLocalFolder(local_.path() + "/site");
  Expand(folder + u"\\Templates");
  const CString key = folder + u"\\Templates\\main.dwt";
  SelectOnly({key});
  const int row = RowOf(key);
  ASSERT_GE(row, 0);

  // This point lies left of and below the page window, so no drop target is under it.
  DragRowTo(row, POINT{650, 400});
  EXPECT_EQ(g_started.count, 0) << "within the tree's own window the tree's drag goes on";
  // The point 850, 50 is inside the page window, which is registered for drops.
  Mouse(WM_MOUSEMOVE, MK_LBUTTON, POINT{850, 50});
  ASSERT_EQ(g_started.count, 1) << "over the page the program's drag took over";
  CString path = key;
  StripFileBrowserPrefix(path);
  CString url, root;
  PathToFileURL(path.GetString(), url);
  PathToFileURL(site->m_LocalDirectory.GetString(), root);
  EXPECT_EQ(g_started.fileURL, url);
  EXPECT_EQ(g_started.siteRootURL, root);
  EXPECT_EQ(g_started.kind, kDraggedSiteFileKind);
  EXPECT_TRUE(g_started.templateFile);
  EXPECT_FALSE(g_started.libraryItemFile);
  EXPECT_EQ(g_started.capture, nullptr) << "the tree let go of the mouse";
  ASSERT_GT(g_started.files.size(), sizeof(DROPFILES));
  // After the DROPFILES header come the paths in UTF-16, each ended by a null. The byte count is
  // halved to get characters, and the first null ends the first path.
  const std::u16string names(reinterpret_cast<const char16_t*>(g_started.files.data() + sizeof(DROPFILES)),
                             (g_started.files.size() - sizeof(DROPFILES)) / 2);
  EXPECT_EQ(names.substr(0, names.find(u'\0')), std::u16string(path.View()));
  EXPECT_EQ(GetCurrentDragSource(), nullptr) << "the drag state lasts as long as the drag";

  // The button coming up after the drag drops nothing into the tree.
  Mouse(WM_LBUTTONUP, 0, POINT{850, 50});
  // The release after the program's drag must not be taken as a drop in the tree, which could move
  // the file; the count also shows that no second drag starts.
  EXPECT_TRUE(fs::exists(local_.path() + "/site/Templates/main.dwt"));
  EXPECT_EQ(g_started.count, 1);
}

// No site holds the loose folder, so the URLs and the kind keep their empty defaults, but the file
// list is carried all the same.
TEST_F(DragOutTest, AFileOutsideEverySiteIsCarriedAsAPlainFile) {
  PasteWriteFile(local_.path() + "/loose/picture.gif", "GIF89a");
  const CString folder = ShowLocalFolder(local_.path() + "/loose");
  const CString key = folder + u"\\picture.gif";
  SelectOnly({key});
  DragRowTo(RowOf(key), POINT{850, 50});
  ASSERT_EQ(g_started.count, 1);
  EXPECT_TRUE(g_started.fileURL.IsEmpty());
  EXPECT_EQ(g_started.kind, 0) << "no site file: the page links or places the file";
  EXPECT_GT(g_started.files.size(), sizeof(DROPFILES));
}

}  // namespace
