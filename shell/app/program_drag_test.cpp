// Drags of page content once the program's services are started: the drag
// runs the toolkit's real drag, driven here by the mouse on an X server of
// its own (Xvfb), and the dragged markup reaches a window registered as a
// drop target.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "engine/document/commands/clipboard_formats.h"
#include "engine/document/commands/doc_copy.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "foundation/config/config_test_fixture.h"
#include "platform/afx/wnd.h"
#include "platform/base/strings/utf.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/clipboard/drag_drop.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/testing/xvfb_session.h"
#include "platform/win/windows/window_automation.h"
#include "platform/win/windows/window_state.h"
#include "shell/app/program_test_fixture.h"

namespace {

// Its presence marks the process as the child that performs the drag; its value is the path of the
// file the child reports to.
constexpr const char* kChildOut = "QUILLORY_DRAG_OUT";

// Takes dragged page markup.
class MarkupDropTarget : public IDropTarget {
 public:
  // The answer is remembered because DragOver is given no data object and must repeat the same
  // effect.
  HRESULT DragEnter(const DataObject* data, DWORD, POINTL, DWORD* effect) override {
    offered = data && data->HasFormat(GetClipboardFormats().markupUnicode);
    *effect = offered ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }
  HRESULT DragOver(DWORD, POINTL, DWORD* effect) override {
    *effect = offered ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }
  HRESULT DragLeave() override { return S_OK; }
  HRESULT Drop(const DataObject* data, DWORD, POINTL, DWORD* effect) override {
    const std::string bytes = data->GetBytes(GetClipboardFormats().markupUnicode);
    // The bytes are UTF-16, two to a character, so an odd last byte is left out.
    std::u16string text(bytes.size() / 2, u'\0');
    if (!text.empty()) std::memcpy(text.data(), bytes.data(), text.size() * 2);
    // Text ends at the first zero character. Without one, find returns npos and substr keeps
    // everything.
    markup = pl::ToUtf8(text.substr(0, text.find(u'\0')));
    *effect = DROPEFFECT_COPY;
    return S_OK;
  }

  bool offered = false;
  std::string markup;
};

// The mouse as the user moves it: pressed over the source, dragged onto
// the target and let go there.
void PostMouse(QWidget* receiver, QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
  // The position is relative to the receiver even when the pointer is over the other window, so it
  // may lie outside the receiver.
  const QPoint local = receiver->mapFromGlobal(global);
  // A move changes no button, so it names none; the button held meanwhile is passed in buttons.
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  // Posted to the native window, so it enters where real input does. The event queue takes
  // ownership of the event.
  QCoreApplication::postEvent(receiver->windowHandle(),
                              new QMouseEvent(type, local, local, global, button, buttons, Qt::NoModifier));
}

// Searches depth first in document order, so a tag nested in a paragraph is found through the
// recursion. A null container gives null.
Run* FirstRunOfTag(Run* container, int tag) {
  for (Run* run = container ? container->FirstChildRaw() : nullptr; run; run = run->NextRaw()) {
    if (run->IsTagged() && run->tag == tag) return run;
    if (Run* below = FirstRunOfTag(run, tag)) return below;
  }
  return nullptr;
}

using ProgramDragTest = ProgramServicesTest;

TEST_F(ProgramDragTest, DragChild) {
  const char* out = std::getenv(kChildOut);
  // In an ordinary run the variable is unset and this half is skipped; the test below starts it in
  // a process of its own.
  if (!out) GTEST_SKIP() << "run by ADragFromAPageReachesADropTarget";
  gdi::EnsureGuiApplication();
  CorvelDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(
      CString(pl::FromUtf8(scratch_.Write("page.html", "<html><body><p>one <b>two</b></p></body></html>")))));
  ::Run* bold = FirstRunOfTag(doc.GetBodyRun(), TAG_B);
  ASSERT_NE(bold, nullptr);
  RunRange range;
  // The range begins and ends at the bold run, so only that element is dragged and the word before
  // it must not appear in the result.
  range.SetRunSpan(bold, bold);

  CWnd source, target;
  ASSERT_TRUE(source.CreateEx(0, nullptr, u"source", WS_POPUP | WS_VISIBLE, 20, 20, 200, 200, nullptr, nullptr));
  ASSERT_TRUE(target.CreateEx(0, nullptr, u"target", WS_POPUP | WS_VISIBLE, 300, 100, 200, 200, nullptr, nullptr));
  MarkupDropTarget drop;
  ASSERT_EQ(RegisterDragDrop(target.m_hWnd, &drop), S_OK);
  QWidget* sourceWidget = pl::WidgetOf(source.m_hWnd);
  QWidget* targetWidget = pl::WidgetOf(target.m_hWnd);
  ASSERT_TRUE(sourceWidget && targetWidget);
  // Mouse events need windows that are really on screen. The wait gives up after 100 rounds of 20
  // ms, about two seconds.
  for (int i = 0; i < 100 && !(sourceWidget->windowHandle()->isExposed() && targetWidget->windowHandle()->isExposed());
       ++i) {
    PumpUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  // The view holds the mouse from the press that begins a drag.
  PostMouse(sourceWidget, QEvent::MouseButtonPress, sourceWidget->mapToGlobal(QPoint(100, 100)), Qt::LeftButton);
  PumpUntilIdle();
  SetCapture(source.m_hWnd);
  const QPoint over = targetWidget->mapToGlobal(QPoint(100, 100));
  // The timers are armed before StartDrag because that call returns only when the drag is over, so
  // they must fire while it runs. The two moves differ by five pixels, which gives the target a
  // movement inside its window before the release at 900 ms.
  QTimer::singleShot(300, [&] { PostMouse(sourceWidget, QEvent::MouseMove, over - QPoint(5, 5), Qt::LeftButton); });
  QTimer::singleShot(600, [&] { PostMouse(sourceWidget, QEvent::MouseMove, over, Qt::LeftButton); });
  QTimer::singleShot(900, [&] { PostMouse(sourceWidget, QEvent::MouseButtonRelease, over, Qt::NoButton); });
  const HRESULT dragged = StartDrag(doc, range, false, false);
  // The first line tells how the drag ended and the second what the target received; the parent
  // compares both.
  std::ofstream(out) << (dragged == S_OK ? "dropped" : "not dropped") << "\n" << drop.markup << "\n";

  // The target object is a local, so its registration is withdrawn while both it and the window
  // still exist.
  RevokeDragDrop(target.m_hWnd);
  source.DestroyWindow();
  target.DestroyWindow();
  PumpUntilIdle();
  CWnd::DeleteTempMap();
  doc.OnCloseDocument();
}

// Starts this same program again under a private X server and judges the drag by the child's exit
// status and report.
TEST_F(ProgramDragTest, ADragFromAPageReachesADropTarget) {
  if (std::getenv(kChildOut)) GTEST_SKIP() << "child";
  if (!testkit::HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps)";
  testkit::XvfbSession server;
  ASSERT_TRUE(server.Started());
  const std::filesystem::path result = std::filesystem::path(testing::TempDir()) / "program-drag";
  // A report left by an earlier run could otherwise pass for this one's.
  std::filesystem::remove(result);
  std::vector<std::string> env = server.Environment();
  // Added to the server's environment, so the child gets both the display to use and the report
  // path.
  env.push_back(std::string(kChildOut) + "=" + result.string());
  const pid_t child = testkit::Spawn({testkit::SelfPath(), "--gtest_filter=ProgramDragTest.DragChild"}, env);
  ASSERT_GT(child, 0);
  int status = 0;
  pid_t done = 0;
  // A drag that never ends would hold the child forever.
  for (int i = 0; i < 1200 && done == 0; ++i) {
    // WNOHANG returns 0 while the child is still running. 1200 rounds of 50 ms allow it about a
    // minute.
    done = waitpid(child, &status, WNOHANG);
    if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (done == 0) {
    kill(child, SIGKILL);
    // The killed child still has to be collected, or it would stay behind as a zombie.
    waitpid(child, &status, 0);
    FAIL() << "the drag did not end";
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // A child that skipped its test would also exit with 0, so it is this text that proves the drop
  // took place.
  EXPECT_EQ(testkit::Slurp(result), "dropped\n<b>two</b>\n");
}

}  // namespace
