/*
 * Checks file drops from end to end: toolkit drag events sent to a window's widget must come out
 * as WM_DROPFILES with the right paths and point. Drop plays the toolkit's part. FileDropProc
 * plays the program's, reading the block and storing what it finds in file-level variables that
 * the test then compares. The message is posted, so PumpUntilIdle has to run between the drop and
 * the comparison.
 */
#include "platform/win/clipboard/drop_files.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/input/window_input.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/paint/window_styles.h"
#include "platform/win/windows/window_automation.h"

namespace {

std::vector<std::u16string> droppedNames;
POINT droppedAt{-1, -1};
BOOL droppedInClient = FALSE;

LRESULT CALLBACK FileDropProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DROPFILES) {
    auto drop = reinterpret_cast<HDROP>(wParam);
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      // The first call only measures. The second is given room for one more unit, so its
      // terminator lands on the string's own closing zero and no character is cut: for a name of 7
      // units, cch is 8 and all 7 are copied.
      std::u16string name(DragQueryFileW(drop, i, nullptr, 0), u'\0');
      DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size() + 1));
      droppedNames.push_back(name);
    }
    droppedInClient = DragQueryPoint(drop, &droppedAt);
    // The block is the receiver's to free, and only after the last query, as each query reads it
    // again.
    DragFinish(drop);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class DropFilesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Set before the application is made, since Qt picks its platform plugin at that moment;
    // offscreen needs no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
    WNDCLASSW wc{};
    wc.lpfnWndProc = &FileDropProc;
    wc.lpszClassName = u"FileDropTarget";
    RegisterClassW(&wc);
  }
  void SetUp() override {
    droppedNames.clear();
    hwnd_ = CreateWindowExW(0, u"FileDropTarget", u"drop", WS_POPUP | WS_VISIBLE, 0, 0, 200, 150, nullptr, nullptr,
                            nullptr, nullptr);
  }
  void TearDown() override {
    DestroyWindow(hwnd_);
    PumpUntilIdle();
  }
  // What the toolkit delivers when files are dropped at a point.
  static bool Drop(QWidget* widget, const QList<QUrl>& urls, QPoint at) {
    QMimeData mime;
    mime.setUrls(urls);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    // As in a real drag, a refused enter is followed by no drop, so false can come from either
    // event.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &drop);
    return drop.isAccepted();
  }
  HWND hwnd_ = nullptr;
};

TEST_F(DropFilesTest, DroppedFilesArriveAsWmDropFilesWithTheirPaths) {
  pl::ScratchFolder scratch;
  scratch.Write("one.htm", "<p>one</p>");
  scratch.Write("two words.gif", "GIF89a");
  const QList<QUrl> urls = {QUrl::fromLocalFile(QString::fromStdString((scratch / "one.htm"))),
                            QUrl::fromLocalFile(QString::fromStdString((scratch / "two words.gif")))};
  QWidget* widget = pl::WidgetOf(hwnd_);
  ASSERT_NE(widget, nullptr);
  // A window that does not accept files refuses them.
  EXPECT_FALSE(Drop(widget, urls, QPoint(30, 40)));
  DragAcceptFiles(hwnd_, TRUE);
  EXPECT_TRUE(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  ASSERT_TRUE(Drop(widget, urls, QPoint(30, 40)));
  EXPECT_TRUE(droppedNames.empty());  // posted, not sent
  PumpUntilIdle();
  ASSERT_EQ(droppedNames.size(), 2u);
  EXPECT_EQ(droppedNames[0], pl::FromNative((scratch / "one.htm")));
  EXPECT_EQ(droppedNames[1], pl::FromNative((scratch / "two words.gif")));
  EXPECT_EQ(droppedNames[0].find(u'/'), std::u16string::npos);  // the program's own path form
  EXPECT_EQ(droppedAt.x, 30);
  EXPECT_EQ(droppedAt.y, 40);
  EXPECT_TRUE(droppedInClient);
  // Only local files are files.
  droppedNames.clear();
  // The window still accepts files here, so the refusal is due to the web address alone.
  EXPECT_FALSE(Drop(widget, {QUrl(QStringLiteral("https://example.com/a.htm"))}, QPoint(5, 5)));
  DragAcceptFiles(hwnd_, FALSE);
  EXPECT_FALSE(Drop(widget, urls, QPoint(30, 40)));
}

}  // namespace
