// The hyperlink text on real windows: hover colours and underlines, the
// end of a tall text in sight, the hover timer on the virtual clock and
// the link notification of clicks and of Space.
#include "shell/controls/texts/static_hyperlink.h"

#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/strings/utf.h"
#include "platform/base/time/clock.h"
#include "platform/win/input/cursor.h"
#include "shell/controls/testing/button_window.h"

namespace {

using controls_test::Mouse;

constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kLink = RGB(0, 128, 0);
constexpr COLORREF kHover = RGB(255, 0, 0);
constexpr COLORREF kDefaultLink = RGB(0, 0, 255);

// Tells which link targets arrived.
class Receiver : public CWnd {
 public:
  Receiver() { CreateEx(0, nullptr, u"receiver", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr); }
  ~Receiver() override { DestroyWindow(); }
  std::vector<std::string> targets;

 protected:
  // Copies each target as UTF-8 during the call, while the pointer in lParam is valid, and passes
  // other messages on. An empty target is recorded too, which tells a link without a target from
  // no notification at all.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != kHyperlinkClickedMessage) return CWnd::WindowProc(message, wParam, lParam);
    EXPECT_EQ(wParam, 0u);
    targets.push_back(pl::ToUtf8(reinterpret_cast<const char16_t*>(lParam)));
    return 0;
  }
};

using controls_test::CountIn;

// The first column of the rectangle that holds a pixel other than the
// background; r.right when none does.
int FirstInkedColumn(const QImage& image, const RECT& r, COLORREF background) {
  // Columns form the outer loop, so the leftmost ink wins whatever its height; the image bounds
  // keep a rectangle larger than the control from being read past the edge.
  for (int x = r.left; x < r.right && x < image.width(); ++x)
    for (int y = r.top; y < r.bottom && y < image.height(); ++y)
      if (controls_test::PixelOf(image, x, y) != background) return x;
  return r.right;
}

QPoint Middle(const RECT& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

// Holds one hyperlink control at a time in a parent window, with receiver_ collecting its
// notifications. A test calls Make first, then reads the items or grabs the painted image.
class StaticHyperlinkTest : public testing::Test {
 protected:
  void TearDown() override { Drop(); }
  void Drop() {
    if (link_ && link_->m_hWnd) link_->DestroyWindow();
    link_.reset();
  }
  // A new control each time: hover state never carries over.
  void Make(const RECT& place, const char16_t* markup) {
    Drop();
    link_ = std::make_unique<CStaticHyperlink>(false, false);
    ASSERT_TRUE(link_->Create(u"", WS_CHILD | WS_VISIBLE, place, &parent_, 100));
    link_->SetNotifyWindow(&receiver_);
    link_->SetLinkText(markup);
  }
  // Falls back to the first item when there is no link, so the layout must not be empty.
  const LinkTextItem& FirstLink() const {
    for (const LinkTextItem& item : link_->Items())
      if (item.isLink) return item;
    return link_->Items().front();
  }
  // Places the cursor itself, from client coordinates, because the hover timer reads GetCursorPos
  // and not the point of a mouse message.
  void SetCursorAt(QPoint client) {
    POINT at{client.x(), client.y()};
    ::ClientToScreen(link_->m_hWnd, &at);
    ::SetCursorPos(at.x, at.y);
  }

  pl::VirtualClock clock_;
  controls_test::ParentWindow parent_;
  Receiver receiver_;
  std::unique_ptr<CStaticHyperlink> link_;
};

// Compares counts of coloured pixels in the link's rectangle before and after the mouse moves onto
// it. Without custom colours the link stays blue; the third row uses underline mode 1, where the
// hovered link loses its underline and so has fewer blue pixels.
TEST_F(StaticHyperlinkTest, AHoveredLinkTakesTheHoverColourOnlyWithCustomColours) {
  const struct {
    bool custom;
    int underlineMode;
    COLORREF before;
    COLORREF after;
    bool underlineGoes;
  } cases[] = {
      {true, 0, kLink, kHover, false},
      {false, 0, kDefaultLink, kDefaultLink, false},
      {false, 1, kDefaultLink, kDefaultLink, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    Make(RECT{10, 10, 310, 40}, u"see <a href=\"x\">here and there</a> now");
    if (c.custom) link_->SetLinkColors(kText, kLink, kHover, 0);
    link_->SetUnderlineMode(c.underlineMode);
    const RECT item = FirstLink().rect;
    const int before = CountIn(controls_test::Grab(link_->m_hWnd), item, c.before);
    EXPECT_GT(before, 0);
    SetCursorAt(Middle(item));
    controls_test::SendMouse(link_->m_hWnd, Mouse::kMove, Middle(item));
    EXPECT_EQ(link_->HoverLink(), 0);
    const QImage hovered = controls_test::Grab(link_->m_hWnd);
    const int after = CountIn(hovered, item, c.after);
    if (c.underlineGoes) {
      EXPECT_LT(after, before);
    } else {
      // With the underline kept, the same glyphs and line are drawn, so the count must not fall.
      EXPECT_GE(after, before);
    }
    if (!c.custom) {
      EXPECT_EQ(CountIn(hovered, item, kHover), 0);
    }
  }
}

// Measured at another width, the text answers the height it would take
// there while the control keeps its size and its own layout.
// The text after a link begins with its blank: its first letter stands a
// blank's width further right than it does without one.
TEST_F(StaticHyperlinkTest, TheBlankAfterALinkIsDrawn) {
  int inkOffset[2] = {};
  int runWidth[2] = {};
  const char16_t* markups[2] = {u"<a href=\"x\">publish the page</a> or send",
                                u"<a href=\"x\">publish the page</a>or send"};
  for (int i = 0; i < 2; ++i) {
    Make(RECT{10, 10, 310, 40}, markups[i]);
    ASSERT_EQ(link_->Items().size(), 2u);
    const LinkTextItem& after = link_->Items()[1];
    EXPECT_EQ(after.text, i == 0 ? u" or send" : u"or send");
    const QImage shown = controls_test::Grab(link_->m_hWnd);
    // A spot near the bottom right corner of the 300 by 30 control serves as background.
    const COLORREF background = controls_test::PixelOf(shown, 298, 28);
    inkOffset[i] = FirstInkedColumn(shown, after.rect, background) - after.rect.left;
    runWidth[i] = after.rect.right - after.rect.left;
  }
  // The two runs differ by the blank alone, so the difference of their widths is the blank's width
  // in the font in use.
  const int blank = runWidth[0] - runWidth[1];
  ASSERT_GT(blank, 0);
  EXPECT_EQ(inkOffset[0], inkOffset[1] + blank) << "publish the page or send, not publish the pageor send";
}

// Lays the same markup out in controls 60 and 600 pixels wide, then asks the wide one for both
// heights. The answer for 60 must equal what the narrow control had, and the queries must leave
// the window's size and its items as they were.
TEST_F(StaticHyperlinkTest, TheTextHeightAtAWidthIsWhatTheControlLaysOutAtThatWidth) {
  const char16_t* markup = u"a few words to <a href=\"x\">wrap over</a> several lines of text";
  Make(RECT{10, 10, 70, 30}, markup);
  const int narrowBottom = link_->Items().back().rect.bottom;
  Make(RECT{10, 10, 610, 30}, markup);
  const int wideBottom = link_->Items().back().rect.bottom;
  ASSERT_GT(narrowBottom, wideBottom) << "the narrow control wraps";
  EXPECT_EQ(link_->TextHeight(60), narrowBottom);
  EXPECT_EQ(link_->TextHeight(600), wideBottom);
  RECT place{};
  link_->GetWindowRect(&place);
  EXPECT_EQ(place.right - place.left, 600);
  EXPECT_EQ(place.bottom - place.top, 20);
  EXPECT_EQ(link_->Items().back().rect.bottom, wideBottom);
  // This clears the window text as well, since Make passes false for keepWindowText, so the
  // fallback finds nothing to measure.
  link_->SetLinkText(u"");
  EXPECT_EQ(link_->TextHeight(600), 0) << "no text, no height";
}

// Five narrow lines and a wide one need more than the control's 20 pixels. The test counts on the
// i lines staying left of column 20, so ink in columns 20 to 59 must come from the last line,
// shifted up into view.
TEST_F(StaticHyperlinkTest, ATextTallerThanTheControlShowsItsLastLines) {
  Make(RECT{10, 10, 110, 30}, u"i\ni\ni\ni\ni\nWWWWWW");
  ASSERT_GT(link_->Items().back().rect.bottom, 20);
  const QImage shown = controls_test::Grab(link_->m_hWnd);
  const COLORREF background = controls_test::PixelOf(shown, 98, 1);
  int inked = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 20; x < 60; ++x) inked += controls_test::PixelOf(shown, x, y) != background;
  EXPECT_GT(inked, 0) << "the wide last line is in sight";
}

// The cursor is moved away without a mouse message, so the timer has to find out. Its ticks are 50
// ms apart: the first finds the cursor inside and changes nothing, 49 ms later the hover still
// stands, and one more millisecond brings the tick that ends it.
TEST_F(StaticHyperlinkTest, TheHoverEndsOnTheTimerOnceTheCursorHasLeft) {
  Make(RECT{10, 10, 310, 40}, u"see <a href=\"x\">here</a> now");
  const RECT item = FirstLink().rect;
  SetCursorAt(Middle(item));
  controls_test::SendMouse(link_->m_hWnd, Mouse::kMove, Middle(item));
  ASSERT_EQ(link_->HoverLink(), 0);
  pl::VirtualClock::AdvanceTime(kHyperlinkHoverMs);
  PumpUntilIdle();
  EXPECT_EQ(link_->HoverLink(), 0) << "the cursor is still inside";
  SetCursorAt(QPoint(-30, -30));
  pl::VirtualClock::AdvanceTime(kHyperlinkHoverMs - 1);
  PumpUntilIdle();
  EXPECT_EQ(link_->HoverLink(), 0);
  pl::VirtualClock::AdvanceTime(1);
  PumpUntilIdle();
  EXPECT_EQ(link_->HoverLink(), -1);
}

// In the table, clicked lists the targets that a press and release must deliver, and spaced the
// one that Space sends. A list holding an empty string means one message with an empty target; an
// empty list means no message. Space takes the first link even where the click hits plain text.
TEST_F(StaticHyperlinkTest, ClicksAndSpaceSendTheLinkTarget) {
  const struct {
    const char16_t* markup;
    bool onLink;
    std::vector<std::string> clicked;
    std::string spaced;
  } cases[] = {
      {u"see <a href=\"x\">here</a> and <a href=\"y\">there</a>", true, {"x"}, "x"},
      {u"see <a>here</a> now", true, {""}, ""},
      {u"see <a href=\"x\">here</a> now", false, {}, "x"},
      {u"nothing to follow", false, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pl::ToUtf8(c.markup));
    Make(RECT{10, 10, 400, 40}, c.markup);
    receiver_.targets.clear();
    const QPoint at = c.onLink ? Middle(FirstLink().rect) : Middle(link_->Items().front().rect);
    controls_test::SendMouse(link_->m_hWnd, Mouse::kPress, at);
    controls_test::SendMouse(link_->m_hWnd, Mouse::kRelease, at);
    EXPECT_EQ(receiver_.targets, c.clicked);
    receiver_.targets.clear();
    link_->SendMessage(WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(receiver_.targets, std::vector<std::string>{c.spaced});
  }
}

TEST_F(StaticHyperlinkTest, TheItemsAndTheLastLinkNumber) {
  Make(RECT{10, 10, 400, 40}, u"a <a>b</a>");
  std::vector<CString> texts;
  link_->GetItemTexts(texts);
  EXPECT_EQ(texts, (std::vector<CString>{u"a ", u"b"}));
  // The number comes from the last item: the link b gives 0, while the plain c placed behind it
  // below gives -1.
  EXPECT_EQ(link_->GetLastLinkNumber(), 0);
  link_->SetLinkText(u"a <a>b</a> c");
  EXPECT_EQ(link_->GetLastLinkNumber(), -1);
  CString markup;
  link_->GetLinkText(markup);
  EXPECT_EQ(markup, u"a <a>b</a> c");
  // Make passes no SS_NOTIFY; laying out the text adds it.
  EXPECT_TRUE(link_->GetStyle() & SS_NOTIFY);
}

}  // namespace
