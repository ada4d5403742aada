// A file list dragged from another program: two child processes on an X
// server of their own (Xvfb), one showing the page's view, the other
// dragging a file onto it with the toolkit's real drag, driven by the
// mouse.
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/view/drop/drop_services_double.h"
#include "engine/view/view/view_test_window.h"
#include "platform/fs/native_path.h"
#include "platform/win/clipboard/clipboard.h"
#include "platform/win/clipboard/drag_drop.h"
#include "platform/win/clipboard/drop_files.h"
#include "platform/win/testing/xvfb_session.h"
#include "platform/win/windows/window_state.h"

namespace {

// The folder the two children and the parent share.
constexpr const char* kExchangeVariable = "QUILLORY_FILE_DROP_EXCHANGE";

// Call this only once the variable is known to be set: a path cannot be built from the null that
// getenv gives otherwise. Both children test it first.
std::filesystem::path Exchange() { return std::getenv(kExchangeVariable); }

// The last argument is the set of buttons held after the event: the left one for a press or a
// dragging move, none for the release. A move names no button of its own.
void PostDragMouse(QWidget* receiver, QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
  const QPoint local = receiver->mapFromGlobal(global);
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  // The event queue takes ownership of the event. It goes to the window handle, so the local
  // position is right only for a receiver that is a top-level widget.
  QCoreApplication::postEvent(receiver->windowHandle(),
                              new QMouseEvent(type, local, local, global, button, buttons, Qt::NoModifier));
}

// Fifty rounds of 20 ms make one second, so 30 seconds are 1500 rounds, plus the time spent
// pumping. Events are handled between the looks.
bool WaitForFile(const std::filesystem::path& path, int seconds) {
  for (int i = 0; i < seconds * 50 && !std::filesystem::exists(path); ++i) {
    PumpUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::filesystem::exists(path);
}

class CrossProcessFileDropTest : public ViewWindowTest {
 protected:
  // Its ownDrag stays false, so the drag is taken as coming from elsewhere. Its dropAt stays
  // unset, so the drop caret copies the selection, which is the caret the test places.
  DropServicesDouble drops_;
};

// The page's view: tells where it is, then waits for the drop.
TEST_F(CrossProcessFileDropTest, TargetChild) {
  if (!std::getenv(kExchangeVariable)) GTEST_SKIP() << "run by AFileListFromAnotherProgramBecomesALink";
  WritePage("drop.html", "<html><head><title>Drop</title></head><body><p>Start here</p></body></html>");
  CorvelView* view = Open("drop.html");
  ASSERT_NE(view, nullptr);
  // The window ends at x 280 and the source's begins at 300, so neither covers the other.
  frame_->MoveWindow(0, 0, 280, 200);
  ASSERT_TRUE(view->PlaceCaret(RunPos{FindText(doc_->GetRootRun(), u"Start"), 5}));
  QWidget* widget = pl::WidgetOf(view->m_hWnd);
  // The position is read once the window is exposed, or after about two seconds of waiting.
  for (int i = 0; i < 100 && !widget->window()->windowHandle()->isExposed(); ++i) {
    PumpUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const QPoint over = widget->mapToGlobal(QPoint(40, 20));
  // The source waits for the name "target" to exist. Writing under another name and renaming keeps
  // it from reading a half-written position.
  std::ofstream(Exchange() / "target.tmp") << over.x() << " " << over.y() << "\n";
  std::filesystem::rename(Exchange() / "target.tmp", Exchange() / "target");
  // Ends at the link, at the source's report, or after 1000 rounds, about 20 seconds.
  for (int i = 0;
       i < 1000 && Body().find("</a>") == std::string::npos && !std::filesystem::exists(Exchange() / "source"); ++i) {
    PumpUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The source may finish its drag before the drop reaches this program on
  // a busy machine: give the drop a moment more.
  for (int i = 0; i < 150 && Body().find("</a>") == std::string::npos; ++i) {
    PumpUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Written even when no link arrived, so the parent can show the page as it was left.
  std::ofstream(Exchange() / "body") << Body();
}

// The other program: drags a file from its window onto the view.
TEST(CrossProcessFileDrop, SourceChild) {
  if (!std::getenv(kExchangeVariable)) GTEST_SKIP() << "run by AFileListFromAnotherProgramBecomesALink";
  gdi::EnsureGuiApplication();
  ASSERT_TRUE(WaitForFile(Exchange() / "target", 30));
  int x = 0, y = 0;
  std::ifstream(Exchange() / "target") >> x >> y;
  const std::string file = (Exchange() / "Archive.zip").string();
  std::ofstream(file) << "zip";
  // One null ends the name and the second ends the list.
  std::u16string names = pl::FromNative(file) + u'\0' + u'\0';
  // The names start right behind the header, hence its size as their offset; the final TRUE says
  // that they are two-byte text.
  DROPFILES header{sizeof(DROPFILES), {0, 0}, FALSE, TRUE};
  std::string block(reinterpret_cast<const char*>(&header), sizeof header);
  block.append(reinterpret_cast<const char*>(names.data()), names.size() * 2);
  DataObject data;
  data.SetBytes(CF_HDROP, block.data(), block.size());

  CWnd source;
  ASSERT_TRUE(source.CreateEx(0, nullptr, u"source", WS_POPUP | WS_VISIBLE, 300, 200, 100, 80, nullptr, nullptr));
  QWidget* widget = pl::WidgetOf(source.m_hWnd);
  for (int i = 0; i < 100 && !widget->windowHandle()->isExposed(); ++i) {
    PumpUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A drag begins with the button held down on the source.
  PostDragMouse(widget, QEvent::MouseButtonPress, QPoint(320, 240), Qt::LeftButton);
  PumpUntilIdle();
  SetCapture(source.m_hWnd);
  const QPoint over(x, y);
  // The other program answers each move by the server: the moves are slow.
  for (int step = 0; step <= 10; ++step) {
    // The path starts inside the source window and is cut into tenths. With the target at (40,
    // 60), step 5 adds half of (-280, -180) and gives (180, 150).
    const QPoint at = QPoint(320, 240) + (over - QPoint(320, 240)) * step / 10;
    // The timers are set beforehand because the drag loop below does not return until the drag
    // ends; they fire inside it, from 300 to 1800 ms.
    QTimer::singleShot(300 + step * 150, [=] { PostDragMouse(widget, QEvent::MouseMove, at, Qt::LeftButton); });
  }
  // A second move at the goal, 700 ms after the last step, and a release a second later leave the
  // target time to answer before the drop.
  QTimer::singleShot(2500, [&] { PostDragMouse(widget, QEvent::MouseMove, over, Qt::LeftButton); });
  QTimer::singleShot(3500, [&] { PostDragMouse(widget, QEvent::MouseButtonRelease, over, Qt::NoButton); });
  const DWORD effect = pl::ToolkitDragLoop(data, DROPEFFECT_COPY);
  // The file carries the effect for the parent, and its mere existence tells the target that the
  // drag is over.
  std::ofstream(Exchange() / "source") << effect << "\n";
  source.DestroyWindow();
  PumpUntilIdle();
  CWnd::DeleteTempMap();
}

// Starts this same program again, narrowed to one test. The exchange variable in the environment
// is what keeps that test from skipping itself.
pid_t SpawnChild(const std::string& test, const std::vector<std::string>& env) {
  return testkit::Spawn({testkit::SelfPath(), "--gtest_filter=" + test}, env);
}

// Polls for about a minute (1200 times 50 ms). A child still running then is killed and waited
// for, so that it leaves no zombie, and counts as failed.
bool Finished(pid_t child) {
  int status = 0;
  pid_t done = 0;
  for (int i = 0; i < 1200 && done == 0; ++i) {
    done = waitpid(child, &status, WNOHANG);
    if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (done == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(CrossProcessFileDrop, AFileListFromAnotherProgramBecomesALink) {
  if (std::getenv(kExchangeVariable)) GTEST_SKIP() << "child";
  if (!testkit::HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps)";
  testkit::XvfbSession server;
  ASSERT_TRUE(server.Started());
  const std::filesystem::path exchange =
      std::filesystem::path(testing::TempDir()) / ("quillory-file-drop-" + std::to_string(getpid()));
  // Leftovers under the same process number must go: an old "target" file would start the source
  // before the view is up.
  std::filesystem::remove_all(exchange);
  std::filesystem::create_directories(exchange);
  std::vector<std::string> env = server.Environment();
  env.push_back(std::string(kExchangeVariable) + "=" + exchange.string());
  env.push_back("QUILLORY_CHILD_QPA_PLATFORM=xcb");
  // Both start at once; the "target" file puts them in order.
  const pid_t target = SpawnChild("CrossProcessFileDropTest.TargetChild", env);
  const pid_t source = SpawnChild("CrossProcessFileDrop.SourceChild", env);
  ASSERT_GT(target, 0);
  ASSERT_GT(source, 0);
  EXPECT_TRUE(Finished(source)) << "the drag did not end";
  EXPECT_TRUE(Finished(target));
  // DROPEFFECT_COPY is 1, the number the source writes.
  EXPECT_EQ(testkit::Slurp(exchange / "source"), "1\n") << "the view took a copy";
  const std::string body = testkit::Slurp(exchange / "body");
  // The link text is the file name cut at its first dot, so Archive.zip reads Archive.
  EXPECT_NE(body.find(">Archive</a>"), std::string::npos) << body;
  std::filesystem::remove_all(exchange);
}

}  // namespace
