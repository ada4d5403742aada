// A link button dragged over the running program's editing view: the view
// answers with its page's address, and held near the view's edge the
// button scrolls it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/view/view/corvel_view.h"
#include "platform/base/time/clock.h"
#include "platform/win/input/cursor.h"
#include "shell/controls/buttons/link_button.h"
#include "shell/controls/testing/button_window.h"
#include "testing/running_program.h"

namespace {

using controls_test::Mouse;

// The window the button sits on, as a site window holds one.
class ButtonOwner : public CWnd {
 public:
  ButtonOwner() { CreateEx(0, nullptr, u"owner", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, nullptr, nullptr); }
  ~ButtonOwner() override { DestroyWindow(); }
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    if (LOWORD(wParam) == 7092) ++notices;
    return TRUE;
  }
  int notices = 0;
};

class LinkButtonProgramTest : public RunningProgramTest {
 protected:
  void Press() { controls_test::SendMouse(button_->m_hWnd, Mouse::kPress, {5, 5}); }
  void At(Mouse kind, POINT screen) {
    POINT client = screen;
    button_->ScreenToClient(&client);
    ::SetCursorPos(screen.x, screen.y);
    controls_test::SendMouse(button_->m_hWnd, kind, {client.x, client.y});
  }
  static void Wait(int ms) {
    pl::VirtualClock::AdvanceTime(ms);
    PumpUntilIdle();
  }
  // Near the view's left edge: the docked sidebar pushes the view right,
  // and hit tests find only windows on the offscreen screen, which is
  // smaller than the program's window.
  static constexpr int kColumn = 20;
  static POINT InView(CorvelView& view, int x, int y) {
    POINT at{x, y};
    view.ClientToScreen(&at);
    return at;
  }

  std::unique_ptr<ButtonOwner> owner_;
  std::unique_ptr<CLinkButton> button_;
};

TEST_F(LinkButtonProgramTest, OverTheViewItShowsThePageAndNearItsEdgeItScrollsIt) {
  std::string page = "<html><body>";
  for (int i = 0; i < 300; ++i) page += "<p>Paragraph " + std::to_string(i) + "</p>";
  ASSERT_NE(OpenPage("long.html", page + "</body></html>"), nullptr);
  CorvelView* view = GetActiveCorvelView();
  ASSERT_NE(view, nullptr);
  const CString address = view->GetCorvelDocument()->GetDocumentURL();
  ASSERT_FALSE(address.IsEmpty());
  pl::VirtualClock clock;
  owner_ = std::make_unique<ButtonOwner>();
  button_ = std::make_unique<CLinkButton>(owner_.get());
  ASSERT_TRUE(button_->Create(u"", 0x5000000B, RECT{5, 5, 15, 15}, owner_.get(), 7092));
  button_->SetLinkText(u"earlier.html", FALSE);

  RECT client{};
  view->GetClientRect(&client);
  Press();
  At(Mouse::kMoveHeld, InView(*view, kColumn, client.bottom / 2));
  EXPECT_EQ(button_->linkText, address);
  EXPECT_EQ(button_->targetWindow, view->m_hWnd);

  // Resting near the top edge of a view scrolled down: a scroll step every
  // 90 ms.
  view->ScrollToPosition(POINT{0, 2000});
  view->UpdateWindow();
  At(Mouse::kMoveHeld, InView(*view, kColumn, 10));
  EXPECT_EQ(button_->targetWindow, view->m_hWnd);
  Wait(999);
  EXPECT_EQ(view->GetScrollPosition().y, 2000);
  Wait(1);
  const int first = view->GetScrollPosition().y;
  EXPECT_LT(first, 2000);
  EXPECT_EQ(button_->isAutoScrolling, 1);
  Wait(90);
  const int second = view->GetScrollPosition().y;
  EXPECT_LT(second, first);
  Wait(90);
  EXPECT_LT(view->GetScrollPosition().y, second);

  // Back in the middle the scrolling stops and hit tests come each second.
  At(Mouse::kMoveHeld, InView(*view, kColumn, client.bottom / 2));
  Wait(90);
  const int stopped = view->GetScrollPosition().y;
  Wait(1000);
  EXPECT_EQ(view->GetScrollPosition().y, stopped);
  EXPECT_EQ(button_->isAutoScrolling, 0);

  const int notices = owner_->notices;
  At(Mouse::kRelease, InView(*view, kColumn, client.bottom / 2));
  EXPECT_EQ(button_->linkText, address);
  EXPECT_EQ(owner_->notices, notices + 1);
  EXPECT_EQ(CLinkButton::Dragging(), nullptr);
  button_.reset();
  owner_.reset();
}

}  // namespace
