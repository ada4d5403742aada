/*
 * Checks the My Pages list in a window of its own: clicks, row height, tooltips, nested updates,
 * selection by address and sections. The fixture puts a RecordingTree into a frame and lets Ears
 * listen to both of its broadcasters, so a test acts on the tree and then reads what Ears or the
 * redraw record took down. All tests but the one on sections call Fill, which makes row 0 the
 * browser, row 1 a draft and row 2 a sent draft; the row numbers in them count on that order.
 */
#include "shell/app/sidebar/my_pages_tree_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <vector>

#include "foundation/drawing/ui_font_table.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/window_dc.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/windows/window_automation.h"

namespace {

// Counts the switches of drawing the tree makes.
class RecordingTree : public MyPagesTreeView {
 public:
  void SetRedraw(BOOL on) override {
    redraw.push_back(on != FALSE);
    MyPagesTreeView::SetRedraw(on);
  }
  std::vector<bool> redraw;
};

// Copies the clicks it hears, since a click's message lives only during the broadcast, and answers
// a tooltip question with "about " and the address. What it adds goes straight into the tree's own
// tip text.
class Ears : public Listener<MyPagesTreeView*, const MyPagesTreeView::ClickMsg*>,
             public Listener<MyPagesTreeView*, MyPagesTreeView::TooltipInfoMsg*> {
 public:
  int ListenToMessage(MyPagesTreeView*, const MyPagesTreeView::ClickMsg* message) override {
    clicks.push_back(*message);
    return 0;
  }
  int ListenToMessage(MyPagesTreeView*, MyPagesTreeView::TooltipInfoMsg* message) override {
    asked.push_back(message->address);
    message->text += u"about " + message->address;
    return 0;
  }
  std::vector<MyPagesTreeView::ClickMsg> clicks;
  std::vector<CString> asked;
};

MyPagesItem Row(int kind, const char16_t* address, const char16_t* title, int section = -1) {
  MyPagesItem item;
  item.kind = kind;
  item.address = address;
  item.line1 = title;
  item.section = section;
  return item;
}

class MyPagesTreeViewTest : public testing::Test {
 protected:
  void SetUp() override {
    gdi::EnsureGuiApplication();
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, u"pages", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 400}));
    tree_ = new RecordingTree;
    ASSERT_TRUE(tree_->Create(nullptr, u"My Pages Tree", WS_CHILD | WS_VISIBLE, RECT{0, 0, 250, 300}, frame_, 1));
    // Both bases have a ListenTo, so each call has to name its base.
    ears_.Listener<MyPagesTreeView*, const MyPagesTreeView::ClickMsg*>::ListenTo(&tree_->Clicks());
    ears_.Listener<MyPagesTreeView*, MyPagesTreeView::TooltipInfoMsg*>::ListenTo(&tree_->TooltipQuestions());
  }
  // The tree is a child window of the frame and is destroyed with it.
  void TearDown() override { frame_->DestroyWindow(); }

  void Fill() {
    tree_->InsertItem(u"Browser", kMyPagesBrowserIcon, Row(kMyPagesPage, u"qvinternal:browser", u"Browser"));
    tree_->InsertItem(u"Draft", kMyPagesDraftIcon, Row(kMyPagesPage, u"http://a.test/draft.html", u"Draft"));
    tree_->InsertItem(u"Sent", kMyPagesSentDraftIcon, Row(kMyPagesSentDraft, u"http://a.test/sent.html", u"Sent"));
    PumpUntilIdle();
  }

  // A press and release of the button over the row, as the user makes it.
  void Click(int row, Qt::MouseButton button) {
    RECT rect{};
    ASSERT_TRUE(
        tree_->Tree()->SendMessage(kTreeKitGetRowRect, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect)));
    QWidget* widget = pl::WidgetOf(tree_->Tree()->m_hWnd);
    // The row's rectangle is in the tree's own coordinates, as the widget's positions are; the
    // point is 20 in from the left and half way down the row.
    const QPointF at(rect.left + 20, (rect.top + rect.bottom) / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    PumpUntilIdle();
  }

  CFrameWnd* frame_ = nullptr;
  RecordingTree* tree_ = nullptr;
  Ears ears_;
};

TEST_F(MyPagesTreeViewTest, ARightClickActivatesTheRowLikeAClickAndShowsNoMenu) {
  Fill();
  Click(1, Qt::LeftButton);
  ASSERT_EQ(ears_.clicks.size(), 1u);
  EXPECT_EQ(ears_.clicks[0].address, u"http://a.test/draft.html");
  EXPECT_EQ(ears_.clicks[0].kind, kMyPagesPage);
  // The rows are at level 0, so no header is looked for and the section keeps its default.
  EXPECT_EQ(ears_.clicks[0].section, -1);

  Click(2, Qt::RightButton);
  ASSERT_EQ(ears_.clicks.size(), 2u);
  EXPECT_EQ(ears_.clicks[1].address, u"http://a.test/sent.html");
  EXPECT_EQ(ears_.clicks[1].kind, kMyPagesSentDraft);
  EXPECT_EQ(tree_->SelectedRow(), 2);
  EXPECT_EQ(tree_->Tree()->GetSelection(), 2);
  EXPECT_EQ(::GetCapture(), nullptr) << "no menu tracks the mouse";
}

// A row is one line of the UI font high with a margin of 8, and the rows'
// places, their clicks and tooltips follow that height.
TEST_F(MyPagesTreeViewTest, RowsAreALineOfTheFontAndAMarginHigh) {
  Fill();
  // The height the list keeps when there is no UI font to measure.
  int expected = 18;
  if (CFont* font = UIFontTable::Instance().GetFont(0, 0)) {
    CClientDC dc(tree_);
    CFont* old = dc.SelectObject(font);
    TEXTMETRICW metrics{};
    dc.GetTextMetrics(&metrics);
    dc.SelectObject(old);
    expected = metrics.tmHeight + metrics.tmExternalLeading + 8;
  }
  EXPECT_EQ(tree_->Tree()->GetRowHeight(), expected);
  RECT second{};
  ASSERT_TRUE(tree_->Tree()->SendMessage(kTreeKitGetRowRect, 2, reinterpret_cast<LPARAM>(&second)));
  EXPECT_EQ(second.bottom - second.top, expected);
  // Rows follow each other without gaps: at a height of 21, row 2 would start at 42.
  EXPECT_EQ(second.top, 2 * expected);
  Click(2, Qt::LeftButton);
  ASSERT_EQ(ears_.clicks.size(), 1u);
  EXPECT_EQ(ears_.clicks[0].address, u"http://a.test/sent.html");
}

TEST_F(MyPagesTreeViewTest, TheFirstRowShowsItsOwnLineAndOtherRowsAskTheListeners) {
  Fill();
  EXPECT_EQ(tree_->TooltipText(0), u"Browser");
  EXPECT_TRUE(ears_.asked.empty()) << "the first row asks nobody";
  EXPECT_EQ(tree_->TooltipText(1), u"about http://a.test/draft.html");
  EXPECT_EQ(ears_.asked.size(), 1u);
  // The rows are 0 to 2, so row 3 has no item and the listeners are not asked.
  EXPECT_EQ(tree_->TooltipText(3), u"") << "no row";

  // The platform's tooltip asks for the wide text of the row's tool.
  NMTTDISPINFOW info{};
  info.hdr.hwndFrom = tree_->RowTips().m_hWnd;
  info.hdr.idFrom = 2;
  info.hdr.code = TTN_GETDISPINFOW;
  // Sent as the tooltip would send it; the id 2 lies in the message map's range and reaches
  // OnTipText as the row.
  tree_->SendMessage(WM_NOTIFY, 2, reinterpret_cast<LPARAM>(&info));
  ASSERT_NE(info.lpszText, nullptr);
  EXPECT_EQ(CString(info.lpszText), u"about http://a.test/sent.html");
}

TEST_F(MyPagesTreeViewTest, NestedUpdatesKeepDrawingOffUntilTheOutermostEnd) {
  // Creating the window may already have switched drawing; only the switches from here on count.
  tree_->redraw.clear();
  tree_->BeginUpdate();
  tree_->BeginUpdate();
  Fill();
  tree_->EndUpdate();
  EXPECT_EQ(tree_->redraw, std::vector<bool>{false}) << "drawing stays off";
  EXPECT_EQ(tree_->UpdateDepth(), 1);
  // This is still the value from the empty list at creation, 0 to -1; the insertions made since
  // have not touched it.
  EXPECT_EQ(tree_->LastTipRow(), -1) << "no row tooltips while suspended";
  tree_->EndUpdate();
  EXPECT_EQ(tree_->redraw, (std::vector<bool>{false, true}));
  EXPECT_EQ(tree_->FirstTipRow(), 0);
  EXPECT_EQ(tree_->LastTipRow(), 2) << "every visible row has its tool";

  tree_->DeleteAll();
  EXPECT_EQ(tree_->RowCount(), 0);
  EXPECT_EQ(tree_->LastTipRow(), -1);
}

TEST_F(MyPagesTreeViewTest, SelectingByAddressFindsAPageForEditAndASentDraftForTheInBox) {
  Fill();
  struct Case {
    // SelectItemByURL's own numbers, 1 for a page and 2 for a sent draft, not the kMyPages
    // constants.
    int kind;
    const char16_t* address;
    int selected;
  } cases[] = {
      {1, u"http://a.test/DRAFT.html", 1},
      {2, u"http://a.test/sent.html", 2},
      {2, u"http://a.test/draft.html", -1},
      {1, u"http://a.test/other.html", -1},
  };
  for (const Case& c : cases) {
    // Without this a failed search would show the row found by the case before, as a miss leaves
    // the selection alone.
    tree_->Tree()->SetSelection(-1);
    tree_->SelectItemByURL(-1, c.address, c.kind);
    EXPECT_EQ(tree_->Tree()->GetSelection(), c.selected) << c.kind;
  }
}

TEST_F(MyPagesTreeViewTest, ARowUnderASectionHeaderClicksWithThatSection) {
  tree_->InsertItem(u"Site", -1, Row(kMyPagesSection, u"", u"Site", 7));
  const int page = tree_->InsertItem(u"Page", -1, Row(kMyPagesBrowsePage, u"http://a.test/p.html", u"Page"));
  // Level 1 puts the page under the header; at level 0 its click would carry section -1 instead of
  // 7.
  tree_->Tree()->SetLevel(page, 1);
  tree_->SetItemTitle(page, u"Renamed");
  EXPECT_EQ(tree_->ItemAt(page)->line1, u"Renamed");
  tree_->Tree()->SetSelection(page);
  // Drops whatever was heard up to here, so that only the explicit activation is counted.
  ears_.clicks.clear();
  tree_->ActivateSelected();
  ASSERT_EQ(ears_.clicks.size(), 1u);
  EXPECT_EQ(ears_.clicks[0].section, 7);
  EXPECT_EQ(ears_.clicks[0].kind, kMyPagesBrowsePage);
  tree_->Tree()->SetSelection(0);
  ears_.clicks.clear();
  tree_->ActivateSelected();
  ASSERT_EQ(ears_.clicks.size(), 1u);
  const MyPagesTreeView::ClickMsg& onHeader = ears_.clicks[0];
  EXPECT_EQ(onHeader.section, 7);
  EXPECT_EQ(onHeader.kind, kMyPagesSection);
  EXPECT_TRUE(onHeader.address.IsEmpty());
}

}  // namespace
