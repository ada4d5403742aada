// The page-state machines of the running program's document windows: the
// application started as the program starts it, with the program's services,
// on the offscreen platform; pages opened, activated, dropped on and closed
// as the user would.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "SiteManager/states/file_state_manager.h"
#include "SiteManager/states/page_checks.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/base/system/global_memory.h"
#include "platform/base/system/show_window.h"
#include "platform/win/clipboard/clipboard.h"
#include "platform/win/clipboard/drop_files.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/window_automation.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/managers/active_frame.h"
#include "testing/running_program.h"

namespace {

namespace fs = std::filesystem;

// Adds to the running program what these tests share: a small page to open, a hand-built file
// drop, the page's source as text, and idle turns run without the message pump.
class WindowPageStatesTest : public RunningProgramTest {
 protected:
  CZCorvelFrame* Open(const std::string& name) { return OpenPage(name, "<html><body><p>Start here</p></body></html>"); }

  // What the window system hands a window that files are dropped on.
  static HDROP FileDrop(const std::string& path) {
    // A drop list is a run of names, each closed by a null, with one more null to end the list; a
    // single name therefore takes two.
    const std::u16string names = pl::FromNative(path) + u'\0' + u'\0';
    // The first field is the offset of the names, directly behind the header; the last one marks
    // them as UTF-16.
    DROPFILES header{sizeof(DROPFILES), {4, 4}, FALSE, TRUE};
    // Each UTF-16 unit takes two bytes: "/a.png" has 6 units, 8 with the nulls, so 16 bytes follow
    // the header.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof header + names.size() * 2);
    auto* bytes = static_cast<char*>(GlobalLock(block));
    std::memcpy(bytes, &header, sizeof header);
    std::memcpy(bytes + sizeof header, names.data(), names.size() * 2);
    GlobalUnlock(block);
    // The block is not freed here. By the Windows convention the receiver of WM_DROPFILES releases
    // it with DragFinish.
    return reinterpret_cast<HDROP>(block);
  }

  static std::string Source(CorvelView* view) {
    CString text;
    // EXPECT is used because an ASSERT returns without a value and cannot stand in a function that
    // returns a string.
    EXPECT_TRUE(view->GetCorvelDocument()->WriteSource(text));
    return pl::ToUtf8(text.View());
  }

  // The idle turns of the message loop, until no handler has more to do.
  void RunIdleTurns() {
    // The limit of 100 turns keeps a handler that keeps asking for more time from hanging the
    // test.
    for (LONG count = 0; count < 100 && app_->OnIdle(count); ++count) {
    }
  }
};

TEST_F(WindowPageStatesTest, EveryDocumentWindowHasItsOwnMachineAndTheActiveOneAnswers) {
  CZCorvelFrame* first = Open("first.html");
  CZCorvelFrame* second = Open("second.html");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(first->FileStates(), nullptr);
  ASSERT_NE(second->FileStates(), nullptr);
  EXPECT_NE(first->FileStates(), second->FileStates());
  EXPECT_EQ(FileStateManager::FromFrame(first), first->FileStates());
  // The page opened last is the active one, so its machine answers before any frame is activated
  // by hand.
  EXPECT_EQ(FileStateManager::GetActive(), second->FileStates());

  app_->GetFrameManager()->ActivateFrame(first);
  PumpUntilIdle();
  EXPECT_EQ(FileStateManager::GetActive(), first->FileStates());

  // The handle is kept because the frame pointer must not be used once the window is destroyed.
  const HWND window = first->m_hWnd;
  first->DestroyWindow();
  PumpUntilIdle();
  EXPECT_EQ(FileStateManager::FromFrameWindow(window), nullptr) << "gone with its window";
  EXPECT_EQ(FileStateManager::GetActive(), second->FileStates());
}

TEST_F(WindowPageStatesTest, ADroppedPictureWithAnAccentedNameGoesInOnceTheUserAgrees) {
  ASSERT_NE(Open("page.html"), nullptr);
  CorvelView* view = GetActiveCorvelView();
  ASSERT_NE(view, nullptr);
  QImage picture(20, 10, QImage::Format_RGB32);
  picture.fill(QColor(Qt::green));
  const std::string path = PagePath("\u00e9.png");
  ASSERT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
  // The expected text is read from the program's own string table, so rewording the message does
  // not break the test.
  CString warning;
  GetLocalizedString(warning, u"file naming/highascii filename warning");
  const std::string untouched = Source(view);

  pl::ScriptedMessageBoxes boxes;
  // The answer is queued before the drop, because the question may come up while SendMessage is
  // still running.
  boxes.Answer(IDNO);
  view->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(FileDrop(path)), 0);
  PumpUntilIdle();
  ASSERT_EQ(boxes.Shown().size(), 1u) << "the user is asked, not refused unasked";
  EXPECT_EQ(boxes.Shown()[0].text, warning.View());
  // After No the source must equal the copy taken before the drop, so nothing at all was inserted.
  EXPECT_EQ(Source(view), untouched);

  boxes.Answer(IDYES);
  // A second drop needs a block of its own, as the first was handed over with its message.
  view->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(FileDrop(path)), 0);
  PumpUntilIdle();
  ASSERT_EQ(boxes.Shown().size(), 2u);
  const std::string source = Source(view);
  const size_t image = source.find("<img");
  ASSERT_NE(image, std::string::npos) << source;
  // The accented letter is the bytes C3 A9 in UTF-8, so é.png must appear as %C3%A9.png. The
  // search starts at the image tag, so a match earlier in the page does not count.
  EXPECT_NE(source.find("/pages/%C3%A9.png\"", image), std::string::npos) << source;
  // The inserted picture changed the page; clearing the flag keeps the closing from asking whether
  // to save it.
  view->GetCorvelDocument()->SetModifiedFlag(FALSE);
}

TEST_F(WindowPageStatesTest, ABackgroundResultReachesItsWindowInIdleTime) {
  CZCorvelFrame* frame = Open("checked.html");
  ASSERT_NE(frame, nullptr);
  FileStateManager* states = frame->FileStates();
  ASSERT_NE(states, nullptr);
  // The window goes to a site's folder, which the check resolves to its page.
  states->SetURL(u"http://site.test/docs/");
  // Without this the check after the idle turns would prove nothing, as the address could have
  // been resolved from the start.
  ASSERT_FALSE(states->IsResolved());
  const CString index = u"http://site.test/docs/index.htm";
  auto result = std::make_unique<FSMAsyncResult>();
  result->url = QVVerIR::URI(pl::ToUtf8(index.View()));
  result->exists = true;
  result->manager = states;
  // The generation is read after SetURL, so the result belongs to the address the machine holds
  // now.
  result->generation = states->Generation();
  // The test keeps ownership of the result, which stays alive until the test ends, past the idle
  // turns that apply it.
  PostAsyncMessage(MakeAsyncMessage(kAsyncResolved, result.get()));

  RunIdleTurns();
  EXPECT_TRUE(states->IsResolved());
  EXPECT_EQ(states->GetURL(false, true), index);
  // Taking a message must fail now: the idle turns have to remove the result from the queue as
  // well as apply it.
  FSMAsyncMessage left;
  EXPECT_FALSE(TakeAsyncMessage(left)) << "the queue is emptied";
}

}  // namespace
