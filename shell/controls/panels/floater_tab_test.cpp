/*
 * Checks the tab's measuring, dragging, hovering and selecting, first on bare tabs in a host
 * window and then on tabs of a whole group. Mouse input is sent straight to the tab's window, and
 * the results are read from the tab's state, the capture and the explanations counted. The fixture
 * loads the program's own panel strings and installs a counting service in place of a real
 * message. The last test swaps that service for the real notice and answers its dialog
 * automatically.
 */
#include "shell/controls/panels/floater_tab.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "foundation/config/config_test_fixture.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/window_dc.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/test_files.h"
#include "shell/controls/panels/optional_notice.h"
#include "shell/controls/panels/panel_fonts.h"
#include "shell/controls/panels/panel_services.h"
#include "shell/controls/panels/testing/panel_test_support.h"

namespace {

using panel_test::Group;
using PanelMouse = panel_test::Mouse;

// Measures with the same PanelFont and text call as GetPreferredSize, so the expected widths
// differ from the plain text by the tab's padding alone.
int TextWidth(CWnd* window, int fontSet, const CString& text) {
  CClientDC dc(window);
  CFont* old = dc.SelectObject(PanelFont(fontSet, 0));
  const SIZE extent = dc.GetTextExtent(text.GetString(), text.GetLength());
  dc.SelectObject(old);
  return extent.cx;
}

// Filled by the service lambda, which captures nothing and so needs globals. The count is reset
// before each test; the text keeps its last value.
int g_explanations = 0;
CString g_explained;

// A file that cannot be opened gives an empty string rather than an error.
std::string ShippedPanelStrings() {
  std::ifstream in(pl::SourceDir() + "/config/Strings/panels.xml", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A mouse move to a screen point, wherever the tab stands now.
void MoveHeldTo(HWND hwnd, QPoint screen) {
  // The tab compares screen points, so the target is mapped back through the widget's position at
  // the time of the call.
  QWidget* widget = pl::WidgetOf(hwnd);
  panel_test::SendMouse(hwnd, PanelMouse::kMoveHeld, widget->mapFromGlobal(screen));
}

class FloaterTabTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    // The strings must be written before LoadStringTables reads them, or the explanation would
    // lack its text.
    WriteShared("Strings/panels.xml", ShippedPanelStrings());
    LoadStringTables();
    g_explanations = 0;
    PanelServices services;
    services.showOptionalMessage = [](const CString&, const CString&, const CString& text) {
      ++g_explanations;
      g_explained = text;
    };
    InstallPanelServices(services);
  }
  void TearDown() override {
    ResetPanelServices();
    ConfigurationTest::TearDown();
  }
};

// No window means no DC to measure with, so full and compact sizes fall back to the same fixed
// values.
TEST_F(FloaterTabTest, ATabWithoutAWindowPrefersTenBySeventeen) {
  CFloaterTab tab(5, u"Assets");
  const SIZE full = tab.GetFullSize();
  EXPECT_EQ(full.cx, 10);
  EXPECT_EQ(full.cy, 17);
  EXPECT_EQ(tab.GetCompactSize().cx, 10);
}

TEST_F(FloaterTabTest, CompactAndFullWidthsFollowTheLabelAndTheSelection) {
  panel_test::HostWindow host;
  CFloaterTab tab(5, u"Assets");
  ASSERT_TRUE(tab.CreateTab(&host, RECT{0, 0, 60, 17}, true));
  // Compact keeps the first letter, so "Assets" is measured as "A" plus 14. The separator adds 2,
  // and selection changes both the font and the padding, to 17.
  EXPECT_EQ(tab.GetCompactSize().cx, TextWidth(&tab, kPanelTabFont, u"A") + 14);
  EXPECT_EQ(tab.GetCompactSize().cy, 17);
  tab.SetSeparator(true);
  EXPECT_EQ(tab.GetCompactSize().cx, TextWidth(&tab, kPanelTabFont, u"A") + 16);
  tab.SetSeparator(false);
  tab.SetSelected(true);
  EXPECT_EQ(tab.GetFullSize().cx, TextWidth(&tab, kPanelSelectedTabFont, u"Assets") + 17);
  tab.DestroyWindow();
}

TEST_F(FloaterTabTest, AnEmptyLabelMeasuresTheWindowLabel) {
  panel_test::HostWindow host;
  CFloaterTab tab(5, u"");
  // Set before CreateTab, because the window takes its text from this label while it is created.
  tab.SetWindowLabel(u"Files");
  ASSERT_TRUE(tab.CreateTab(&host, RECT{0, 0, 60, 17}, true));
  EXPECT_EQ(tab.GetFullSize().cx, TextWidth(&tab, kPanelTabFont, u"Files") + 14);
  CString text;
  tab.GetWindowText(text);
  EXPECT_EQ(text, u"Files");
  tab.DestroyWindow();
}

// The limit holds for each axis by itself: 19,19 is about 27 pixels along the diagonal and still
// counts as a click, while 20,0 and 0,-20 are drags.
TEST_F(FloaterTabTest, DraggingTwentyPixelsExplainsRegroupingOnce) {
  struct Case {
    int dx, dy;
    bool keepsCapture;
  };
  const Case cases[] = {{19, 19, true}, {-19, 19, true}, {20, 0, false}, {0, -20, false}, {25, 25, false}};
  for (const Case& c : cases) {
    Group group({5, 6});
    CFloaterTab* tab = group.container.GetTab(1);
    ASSERT_NE(tab->m_hWnd, nullptr);
    g_explanations = 0;
    // Taken before the press, since reporting the click lets the container act and the tab may
    // stand elsewhere afterwards.
    const QPoint press = pl::WidgetOf(tab->m_hWnd)->mapToGlobal(QPoint(5, 5));
    panel_test::SendMouse(tab->m_hWnd, PanelMouse::kPress, QPoint(5, 5));
    EXPECT_EQ(GetCapture(), tab->m_hWnd);
    MoveHeldTo(tab->m_hWnd, press + QPoint(c.dx, c.dy));
    EXPECT_EQ(GetCapture() == tab->m_hWnd, c.keepsCapture) << c.dx << "," << c.dy;
    EXPECT_EQ(g_explanations, c.keepsCapture ? 0 : 1) << c.dx << "," << c.dy;
    // Doubling the distance carries the 19,19 case to 38,38 and so to its first explanation. The
    // cases that already crossed the limit have lost the capture and must not explain again.
    MoveHeldTo(tab->m_hWnd, press + QPoint(2 * c.dx, 2 * c.dy));
    EXPECT_LE(g_explanations, 1) << "explained once per drag";
    panel_test::SendMouse(tab->m_hWnd, PanelMouse::kRelease, QPoint(5, 5));
    EXPECT_NE(GetCapture(), tab->m_hWnd);
    // In the other cases the text may stem from an earlier case or from the second move, so it is
    // left unchecked.
    if (!c.keepsCapture) {
      EXPECT_GE(g_explained.Find(tab->GetWindowLabel()), 0) << "names the panel";
    }
  }
}

TEST_F(FloaterTabTest, OnlyUnselectedTabsHover) {
  Group group({5, 6});
  CFloaterTab* selected = group.container.GetTab(0);
  CFloaterTab* other = group.container.GetTab(1);
  ASSERT_TRUE(selected->IsSelected());
  // The button is up, so this is a plain hover move, and the selected tab must neither light up
  // nor take the capture.
  panel_test::SendMouse(selected->m_hWnd, PanelMouse::kMove, QPoint(3, 3));
  EXPECT_FALSE(selected->IsHover());
  EXPECT_NE(GetCapture(), selected->m_hWnd);

  panel_test::SendMouse(other->m_hWnd, PanelMouse::kMove, QPoint(3, 3));
  EXPECT_TRUE(other->IsHover());
  EXPECT_EQ(GetCapture(), other->m_hWnd) << "held to notice the leave";
  // A point left of the tab reaches it as it would through the capture and must end both the hover
  // look and the capture.
  panel_test::SendMouse(other->m_hWnd, PanelMouse::kMove, QPoint(-30, 3));
  EXPECT_FALSE(other->IsHover());
  EXPECT_NE(GetCapture(), other->m_hWnd);
}

TEST_F(FloaterTabTest, SelectingATabDeselectsItsSiblingAndMovesTheTabStop) {
  Group group({5, 6, 7});
  CFloaterTab* first = group.container.GetTab(0);
  CFloaterTab* third = group.container.GetTab(2);
  ASSERT_TRUE(first->IsSelected());
  EXPECT_TRUE(first->GetStyle() & WS_TABSTOP);
  // Called on the tab itself, not through the container, so the sibling is cleared by SetSelected
  // alone.
  third->SetSelected(true);
  EXPECT_FALSE(first->IsSelected());
  EXPECT_FALSE(first->GetStyle() & WS_TABSTOP);
  EXPECT_TRUE(third->GetStyle() & WS_TABSTOP);
}

TEST_F(FloaterTabTest, AClickShowsTheTabsPanel) {
  Group group({5, 6});
  CFloaterTab* second = group.container.GetTab(1);
  // The press already shows the panel through the container; the release merely gives the capture
  // back.
  panel_test::SendMouse(second->m_hWnd, PanelMouse::kPress, QPoint(4, 4));
  panel_test::SendMouse(second->m_hWnd, PanelMouse::kRelease, QPoint(4, 4));
  EXPECT_EQ(group.container.GetActivePanel(), group.panels[1].get());
  EXPECT_TRUE(second->IsSelected());
  EXPECT_TRUE(group.panels[1]->IsWindowVisible());
  EXPECT_FALSE(group.panels[0]->IsWindowVisible());
}

}  // namespace

namespace {

// Written by the dialog automation, which runs while the drag is still being handled.
int g_notices = 0;
CString g_noticeTitle;
CString g_noticeText;

// The explanation as the program shows it: a notice with its own title
// whose "don't show again" box keeps it away from later drags.
TEST_F(FloaterTabTest, TheRegroupExplanationIsANoticeTheUserMaySwitchOff) {
  panel_test::ScratchRegistry registry;
  UseResourceLibrary();
  PanelServices services;
  // Replaces the counting lambda that SetUp installed, so the drag reaches the real notice.
  services.showOptionalMessage = &ShowOptionalNotice;
  InstallPanelServices(services);
  g_notices = 0;
  // Runs for the dialog that opens: it counts it, copies its title and text, ticks the box and
  // presses OK, so the test does not wait for a user.
  pl::SetDialogAutomation([](HWND dialog) {
    ++g_notices;
    char16_t text[256] = {};
    ::GetWindowTextW(dialog, text, 256);
    g_noticeTitle = text;
    ::GetDlgItemTextW(dialog, 16032, text, 256);
    g_noticeText = text;
    ::CheckDlgButton(dialog, 16033, BST_CHECKED);
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  // Each drag moves 30 pixels, well over the limit of 20, in a fresh group. The second would open
  // another notice if the tick had not been remembered.
  for (int drag = 0; drag < 2; ++drag) {
    Group group({5, 6});
    CFloaterTab* tab = group.container.GetTab(1);
    const QPoint press = pl::WidgetOf(tab->m_hWnd)->mapToGlobal(QPoint(5, 5));
    panel_test::SendMouse(tab->m_hWnd, PanelMouse::kPress, QPoint(5, 5));
    MoveHeldTo(tab->m_hWnd, press + QPoint(30, 0));
    panel_test::SendMouse(tab->m_hWnd, PanelMouse::kRelease, QPoint(5, 5));
    if (drag == 0) {
      CString title;
      GetLocalizedString(title, u"panelWorkspace/regroupDlgTitle");
      EXPECT_EQ(g_noticeTitle, title);
      EXPECT_GE(g_noticeText.Find(tab->GetWindowLabel()), 0) << "names the panel";
    }
  }
  // Taken away so that dialogs of later tests are not answered by this lambda.
  pl::SetDialogAutomation(nullptr);
  EXPECT_EQ(g_notices, 1) << "switched off after the first drag";
}

}  // namespace
