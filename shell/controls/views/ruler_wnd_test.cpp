// The ruler on real windows on the offscreen platform, driven by injected
// mouse input: hiding, the origin dragged out of the corner box, the
// context menu, the change notifications, and both strips as drawn.
#include "shell/controls/views/ruler_wnd.h"

#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "platform/afx/view.h"
#include "platform/afx/window_dc.h"
#include "platform/fs/file_ops.h"
#include "platform/menu/menu.h"
#include "platform/res/resource_library.h"
#include "shell/controls/testing/button_window.h"
#include "shell/controls/views/ruler_scale.h"

namespace {

// A bare view that gives the ruler something to host and lay out.
class RulerTestView : public CView {
  DECLARE_DYNCREATE(RulerTestView)
};
IMPLEMENT_DYNCREATE(RulerTestView, CView)

// Counts the ruler's notifications by kind.
class RulerFrame : public CFrameWnd {
 public:
  LRESULT OnRulerUpdate(WPARAM change, LPARAM) {
    changes.push_back(static_cast<int>(change));
    return 0;
  }
  // Kinds in order of arrival. The fixture empties the list after set-up, so a test sees just the
  // changes it caused.
  std::vector<int> changes;
  DECLARE_MESSAGE_MAP()
};
// The message map entry needs a variable, because the number is known only at run time.
const UINT rulerUpdateMessage = CRulerWnd::UpdateMessage();
BEGIN_MESSAGE_MAP(RulerFrame, CFrameWnd)
ON_REGISTERED_MESSAGE(rulerUpdateMessage, OnRulerUpdate)
END_MESSAGE_MAP()

// A view deletes itself when its window goes.
CWnd* MakeRulerView(CViewContainer* container, CCreateContext*, void*, BOOL* owns) {
  *owns = FALSE;
  // On success the container gets the view but not its ownership. The size given at creation does
  // not matter, since the ruler's layout replaces it.
  auto* view = new RulerTestView;
  if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, container, 1)) return nullptr;
  return view;
}

// Records the texts drawn, where they are drawn.
class TextRecordingDC : public CDC {
 public:
  struct Text {
    int x, y;
    std::u16string text;
  };
  std::vector<Text> texts;
  // The count is needed here: the vertical strip passes single characters without a closing zero.
  // The call is passed on so that the text is still drawn.
  BOOL TextOut(int x, int y, LPCTSTR text, int count) override {
    texts.push_back({x, y, std::u16string(text, static_cast<size_t>(count))});
    return CDC::TextOut(x, y, text, count);
  }
};

constexpr COLORREF kRulerTestBlack = RGB(0, 0, 0);
constexpr COLORREF kRulerTestWhite = RGB(255, 255, 255);

// Gives each test a fresh frame with a 400 x 300 ruler that hosts one view, and real resources for
// the context menu.
class RulerTest : public ::testing::Test {
 protected:
  // Windows and pictures need the GUI application, so it must exist before the first fixture is
  // built.
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }

  RulerTest() {
    previousResources_ = AfxGetResourceHandle();
    TCHAR path[MAX_PATH];
    const DWORD length = GetModuleFileName(nullptr, path, MAX_PATH);
    std::u16string libraryPath(path, length);
    // Everything up to and including the last backslash is kept, which leaves the folder of the
    // test program.
    libraryPath = libraryPath.substr(0, libraryPath.rfind(u'\\') + 1) + u"Configuration\\CZResources.dll";
    // If the library cannot be loaded, the previous resource handle stays in use.
    if (HINSTANCE library = pl::LoadResourceLibrary(libraryPath.c_str())) AfxSetResourceHandle(library);
    // A frame window deletes itself when its window is destroyed, hence the plain pointer and no
    // delete. The ruler is a member; its window goes with the frame, its object with the fixture.
    frame_ = new RulerFrame;
    frame_->Create(nullptr, u"page", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 420, 320});
    ruler_.Create(frame_);
    ruler_.CreateHostedView(nullptr, nullptr, &MakeRulerView, nullptr);
    ruler_.MoveWindow(0, 0, 400, 300);
    // Creation and the move leave messages waiting. They are worked off before the list is
    // cleared, so that none is counted in a test.
    PumpUntilIdle();
    frame_->changes.clear();
  }
  ~RulerTest() override {
    // The hooks capture locals of the tests by reference, so none may outlive its test.
    pl::SetPopupMenuHook(nullptr);
    frame_->DestroyWindow();
    // Lets messages left by the destruction run while the fixture's members still exist.
    PumpUntilIdle();
    AfxSetResourceHandle(previousResources_);
  }

  // Where the client area starts in the window, past the ruler's edge.
  POINT ClientOffset() {
    RECT window{};
    ruler_.GetWindowRect(&window);
    POINT client{0, 0};
    ruler_.ClientToScreen(&client);
    return POINT{client.x - window.left, client.y - window.top};
  }
  // Mouse input at a point of the ruler's client area.
  void Mouse(controls_test::Mouse kind, int x, int y) {
    // The helper is given window coordinates, so the edge is added to the client point.
    const POINT edge = ClientOffset();
    controls_test::SendMouse(ruler_.m_hWnd, kind, QPoint(x + edge.x, y + edge.y));
  }
  // From a point of the corner box; presses close together in time and
  // place would make a double-click.
  void DragOriginTo(int x, int y, POINT from = POINT{2, 2}) {
    Mouse(controls_test::Mouse::kPress, from.x, from.y);
    // This move is what sets the drop point: the ruler takes the crosshair's last position and
    // ignores the coordinates of the release.
    Mouse(controls_test::Mouse::kMoveHeld, x, y);
    Mouse(controls_test::Mouse::kRelease, x, y);
  }
  // The view's window rectangle is brought from the screen into the ruler's client coordinates, so
  // it compares directly with the strip sizes.
  RECT ViewPlace() {
    RECT r{};
    ruler_.GetHostedView()->GetWindowRect(&r);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    ::MapWindowPoints(nullptr, ruler_.m_hWnd, corners, 2);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  }
  // Invalidates the whole ruler first, so the picture shows its present state. Grab leaves that
  // out and thus shows whether the ruler asked for its own repainting.
  QImage Picture(const char* name) {
    ruler_.Invalidate();
    return Grab(name);
  }
  // The ruler as it painted itself.
  QImage Grab(const char* name) {
    PumpUntilIdle();
    const std::string png = ::testing::TempDir() + name;
    EXPECT_TRUE(GrabWindowToPng(ruler_.m_hWnd, std::u16string(png.begin(), png.end()).c_str()));
    // One fixed pixel format makes the colours comparable whatever the file was stored as.
    return QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
  }
  // A point of the ruler's client area in the grabbed picture, which may
  // hold the ruler's edge too.
  COLORREF PixelAt(const QImage& image, int x, int y) {
    const POINT edge = ClientOffset();
    return controls_test::PixelOf(image, x + edge.x, y + edge.y);
  }

  HINSTANCE previousResources_ = nullptr;
  RulerFrame* frame_;
  CRulerWnd ruler_;
};

TEST_F(RulerTest, BordersDecideTheStripsAroundTheView) {
  // Directly in a frame the ruler takes the sunken edge and its view none.
  EXPECT_FALSE(ruler_.drawFrame);
  EXPECT_TRUE(ruler_.drawSeparator);
  EXPECT_EQ(ruler_.vertRulerWidth, 14);
  EXPECT_EQ(ruler_.gap, 1);
  // 14 pixels of strip and 1 of separator make 15, which is also where the view has to start.
  const SIZE strips = ruler_.GetRulerSize();
  EXPECT_EQ(strips.cx, 15);
  EXPECT_EQ(strips.cy, 15);
  EXPECT_EQ(ViewPlace().left, 15);
  EXPECT_EQ(ViewPlace().top, 15);
}

TEST_F(RulerTest, HiddenRulersLeaveTheViewEverythingAndShowNoMenu) {
  int menus = 0;
  // The hook replaces the real popup, which would wait for a user; 0 means that nothing was
  // chosen.
  pl::SetPopupMenuHook([&menus](const pl::PopupMenuRequest&) -> UINT {
    ++menus;
    return 0;
  });
  ruler_.ShowRulers(FALSE);
  RECT client{};
  ruler_.GetClientRect(&client);
  const RECT view = ViewPlace();
  EXPECT_EQ(view.left, 0);
  EXPECT_EQ(view.top, 0);
  EXPECT_EQ(view.right, client.right);
  EXPECT_EQ(view.bottom, client.bottom);
  EXPECT_EQ(ruler_.GetRulerSize().cx, 0);
  EXPECT_EQ(ruler_.GetRulerSize().cy, 0);
  // With the rulers shown this point lies in the corner box and would open the menu.
  POINT corner{3, 3};
  ruler_.ClientToScreen(&corner);
  ruler_.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(ruler_.m_hWnd), MAKELPARAM(corner.x, corner.y));
  EXPECT_EQ(menus, 0);
  // Hiding notifies once, with the visibility kind, and the refused menu adds nothing.
  EXPECT_EQ(frame_->changes, std::vector<int>{1});
  ruler_.ToggleRulers();
  EXPECT_EQ(ViewPlace().left, 15);
}

TEST_F(RulerTest, TheOriginDroppedInTheContentAreaPutsTheZeroThere) {
  DragOriginTo(100, 80);
  // The strip of 14 and the gap of 1 make this 15 - 100 = -85, and 15 - 80 = -65 for the other
  // axis.
  EXPECT_EQ(ruler_.originX, ruler_.vertRulerWidth + ruler_.gap - 100);
  EXPECT_EQ(ruler_.originY, ruler_.horzRulerHeight + ruler_.gap - 80);
  EXPECT_FALSE(ruler_.isDragging);
  // A capture left behind would keep sending the mouse to the ruler after the drag.
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  EXPECT_EQ(frame_->changes, std::vector<int>{4});
  // Dropped on a strip or back in the corner box: nothing changes.
  const int x = ruler_.originX;
  const int y = ruler_.originY;
  // The drops lie on the top strip, on the left strip and in the corner box. Each drag starts at
  // another place so that no two presses pair up as a double-click.
  const struct { POINT drop, from; } drags[] = {{{100, 5}, {12, 12}}, {{5, 100}, {2, 12}}, {{4, 4}, {12, 2}}};
  for (const auto& drag : drags) {
    DragOriginTo(drag.drop.x, drag.drop.y, drag.from);
    EXPECT_EQ(ruler_.originX, x);
    EXPECT_EQ(ruler_.originY, y);
  }
  // Still the single notification of the first drag.
  EXPECT_EQ(frame_->changes.size(), 1u);
  // A double-click in the corner box with no focused view inside the ruler.
  ruler_.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(3, 3));
  EXPECT_EQ(ruler_.originX, 0);
  EXPECT_EQ(ruler_.originY, 0);
}

TEST_F(RulerTest, AViewsOriginComesBackAsItWasStored) {
  CWnd* view = ruler_.GetHostedView();
  ruler_.SetOrigin(-37, 12, FALSE);
  const POINT stored = ruler_.GetViewOrigin(view);
  // A different origin in between makes sure that the values below come from SetViewOrigin and
  // were not simply left over.
  ruler_.SetOrigin(5, 5, FALSE);
  ruler_.SetViewOrigin(stored.x, stored.y, view, FALSE);
  EXPECT_EQ(ruler_.originX, -37);
  EXPECT_EQ(ruler_.originY, 12);
  // The frame contains the ruler, not the other way round, so it has no origin to give.
  const POINT none = ruler_.GetViewOrigin(frame_);
  EXPECT_EQ(none.x, 0) << "not a view inside the ruler";
  EXPECT_EQ(none.y, 0);
}

TEST_F(RulerTest, SettingWhatIsAlreadySetSendsNothing) {
  // These four calls repeat the starting state: pixels, origin (0, 0), visible and no offset.
  ruler_.SetUnits(0, TRUE);
  ruler_.SetOrigin(0, 0, TRUE);
  ruler_.ShowRulers(TRUE);
  ruler_.OffsetOrigin(0, 0, TRUE, TRUE);
  EXPECT_TRUE(frame_->changes.empty());
  ruler_.SetUnits(2, TRUE);
  ruler_.SetOrigin(5, 0, TRUE);
  // Moves the origin back to 0 with notification off, so the list below ends with the change from
  // SetOrigin.
  ruler_.OffsetOrigin(-5, 0, TRUE, FALSE);
  EXPECT_EQ(ruler_.originX, 0);
  EXPECT_EQ(frame_->changes, (std::vector<int>{2, 4}));
}

TEST_F(RulerTest, TheContextMenuChecksTheUnitsAndSwitchesThem) {
  bool pixelsChecked = false;
  // The hook plays the user: it reads the check mark while the menu exists, then picks
  // centimetres.
  pl::SetPopupMenuHook([&pixelsChecked](const pl::PopupMenuRequest& request) -> UINT {
    pixelsChecked = (::GetMenuState(request.menu, CRulerWnd::kPixelsCommand, MF_BYCOMMAND) & MF_CHECKED) != 0;
    return CRulerWnd::kCentimetresCommand;
  });
  // A point of the top strip, right of the corner box.
  POINT strip{120, 4};
  ruler_.ClientToScreen(&strip);
  ruler_.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(ruler_.m_hWnd), MAKELPARAM(strip.x, strip.y));
  // The chosen command may still be waiting in the queue.
  PumpUntilIdle();
  EXPECT_TRUE(pixelsChecked);
  EXPECT_EQ(ruler_.units, 2);
  EXPECT_EQ(frame_->changes, std::vector<int>{2});
  // Over the view's area there is no menu.
  POINT content{120, 120};
  ruler_.ClientToScreen(&content);
  // If a menu did open here, this choice would hide the ruler, so a ruler still visible proves
  // that none did.
  pl::SetPopupMenuHook([](const pl::PopupMenuRequest&) -> UINT { return CRulerWnd::kHideCommand; });
  ruler_.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(ruler_.m_hWnd), MAKELPARAM(content.x, content.y));
  PumpUntilIdle();
  EXPECT_TRUE(ruler_.visible);
}

TEST(RulerScaleTest, TicksStartAtTheFirstFiveAndUnitsDoubleTheirStep) {
  struct Case {
    const char* name;
    int units, origin;
    int firstOffset;    // of the first tick
    int spacing;        // between the first two ticks
    int fullEvery;      // ticks from one number to the next
    long secondNumber;  // the number after the first full tick
  };
  // Centimetres at 96 dpi double from 3.78 to 7.56 pixels, hence about 8 and a second number of 2.
  // Inches have 96 / 8 = 12 pixels a tick and need no doubling.
  const Case cases[] = {
      {"pixels, origin -7: first value 0", 0, -7, 7, 5, 10, 0},
      {"pixels, origin 23: first value 25", 0, 23, 2, 5, 10, 0},
      {"centimetres: a tick every 2 mm", 2, 0, 0, 8, 10, 2},
      {"inches: a tick every 12 pixels", 1, 0, 0, 12, 8, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<RulerTick> ticks =
        c.units == 0 ? PixelRulerTicks(c.origin, 400) : UnitRulerTicks(c.units, 96, c.origin, 400);
    // Stops the case before the indexing below could run past a short list.
    ASSERT_GT(ticks.size(), 20u);
    EXPECT_EQ(ticks[0].offset, c.firstOffset);
    // Rounding to whole pixels makes neighbouring distances differ by one where the step is not
    // whole.
    EXPECT_NEAR(ticks[1].offset - ticks[0].offset, c.spacing, 1);
    std::vector<size_t> full;
    for (size_t i = 0; i < ticks.size(); ++i) {
      if (ticks[i].kind == RulerTick::kFull) full.push_back(i);
    }
    ASSERT_GE(full.size(), 2u);
    EXPECT_EQ(full[1] - full[0], static_cast<size_t>(c.fullEvery));
    if (c.units != 0) {
      EXPECT_EQ(ticks[full[1]].number, c.secondNumber);
      // The half tick lies midway between two numbers: 5 ticks on for centimetres, 4 for inches.
      EXPECT_EQ(ticks[full[0] + static_cast<size_t>(c.fullEvery / 2)].kind, RulerTick::kHalf);
    }
  }
  // A strip with no room beyond the content edge has a span of -1; its last value lies below its
  // first, so there are no ticks.
  EXPECT_TRUE(PixelRulerTicks(0, -1).empty());
}

TEST_F(RulerTest, OnlyTheHorizontalStripShowsMinusSigns) {
  // Puts -100 inside both strips, 20 pixels beyond the content edge.
  ruler_.SetOrigin(-120, -120, FALSE);
  CClientDC screen(&ruler_);
  // Drawing goes to a memory DC because the test reads the recorded calls, not pixels.
  TextRecordingDC dc;
  dc.CreateCompatibleDC(&screen);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&screen, 400, 300);
  dc.SelectObject(&bitmap);
  ruler_.DrawRulers(&dc);
  bool minusOnTop = false;
  for (const TextRecordingDC::Text& text : dc.texts) {
    if (text.x < ruler_.vertRulerWidth) {
      // The vertical strip draws one character at a time, so a sign would show up as a text of its
      // own.
      EXPECT_NE(text.text, u"-") << "vertical numbers carry no sign";
    } else if (text.text == u"-100") {
      minusOnTop = true;
    }
  }
  EXPECT_TRUE(minusOnTop);
}

TEST_F(RulerTest, BothStripsAreDrawnWithTheirTicks) {
  const QImage pixels = Picture("ruler_pixels.png");
  ASSERT_FALSE(pixels.isNull());
  const int x0 = ruler_.vertRulerWidth + ruler_.gap;
  const int y0 = ruler_.horzRulerHeight + ruler_.gap;
  const int bottom = ruler_.horzRulerHeight - 1;
  const int right = ruler_.vertRulerWidth - 1;
  // Value 5: a small tick of 4 pixels; value 25 a half tick of 6; value 50 a number.
  EXPECT_EQ(PixelAt(pixels, x0 + 5, bottom), kRulerTestBlack);
  // A small tick covers 4 pixels counted from the strip's inner edge, bottom to bottom - 3; the
  // next one is background again.
  EXPECT_EQ(PixelAt(pixels, x0 + 5, bottom - 3), kRulerTestBlack);
  EXPECT_EQ(PixelAt(pixels, x0 + 5, bottom - 4), kRulerTestWhite);
  EXPECT_EQ(PixelAt(pixels, x0 + 25, bottom - 5), kRulerTestBlack);
  // Value 7 lies between the ticks at 5 and 10.
  EXPECT_EQ(PixelAt(pixels, x0 + 7, bottom), kRulerTestWhite);
  EXPECT_EQ(PixelAt(pixels, right, y0 + 5), kRulerTestBlack);
  EXPECT_EQ(PixelAt(pixels, right - 4, y0 + 5), kRulerTestWhite);
  EXPECT_EQ(PixelAt(pixels, right - 5, y0 + 25), kRulerTestBlack);
  EXPECT_EQ(PixelAt(pixels, 2, y0 + 50), kRulerTestBlack) << "the 50 tick runs across the strip";
  ruler_.SetUnits(2, TRUE);
  const QImage centimetres = Picture("ruler_centimetres.png");
  ASSERT_FALSE(centimetres.isNull());
  // 96 dpi: a tick every 2 mm (7.56 px), the first numbered one at 2 cm.
  EXPECT_EQ(PixelAt(centimetres, x0 + 8, bottom), kRulerTestBlack);
  EXPECT_EQ(PixelAt(centimetres, x0 + 5, bottom), kRulerTestWhite);
  // The tenth tick is at 75.6, rounded to 76. Eight pixels up is beyond the 6 of a half tick, so
  // just a full tick reaches it.
  EXPECT_EQ(PixelAt(centimetres, x0 + 76, bottom - 8), kRulerTestBlack);
}

TEST_F(RulerTest, StripsShownAgainDrawWhatTheyShowNow) {
  ruler_.ShowRulers(FALSE);
  // Hidden strips are not invalidated, so this change asks for no painting of its own.
  ruler_.SetUnits(2, TRUE);
  PumpUntilIdle();
  ruler_.ShowRulers(TRUE);
  // Uses Grab, not Picture: the repainting must come from ShowRulers, and invalidating here would
  // hide its absence.
  const QImage shown = Grab("ruler_shown_again.png");
  ASSERT_FALSE(shown.isNull());
  const int x0 = ruler_.vertRulerWidth + ruler_.gap;
  const int y0 = ruler_.horzRulerHeight + ruler_.gap;
  const int bottom = ruler_.horzRulerHeight - 1;
  const int right = ruler_.vertRulerWidth - 1;
  // Centimetres, not the pixels the strips showed before they were hidden.
  EXPECT_EQ(PixelAt(shown, x0 + 8, bottom), kRulerTestBlack);
  EXPECT_EQ(PixelAt(shown, x0 + 5, bottom), kRulerTestWhite);
  EXPECT_EQ(PixelAt(shown, right, y0 + 8), kRulerTestBlack);
  EXPECT_EQ(PixelAt(shown, right, y0 + 5), kRulerTestWhite);
}

}  // namespace
