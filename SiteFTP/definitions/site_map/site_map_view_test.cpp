// The site-map pane on real windows of the offscreen platform: its two
// children made, placed, sized and destroyed with it.
#include "SiteFTP/definitions/site_map/site_map_view.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "SiteFTP/definitions/site_cache/site_mgr.h"
#include "SiteFTP/definitions/site_list.h"
#include "platform/afx/document.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/windows/window_automation.h"

namespace {

// What the pane's children were told.
struct PaneJournal {
  int initialUpdates = 0;
  int paints = 0;
  int destroyed = 0;
};

// Reports to a journal that belongs to the parts object, so the counts can still be read after the
// view has deleted itself.
class JournaledPaneView : public CView {
 public:
  explicit JournaledPaneView(PaneJournal& journal) : journal_(journal) {}
  void OnInitialUpdate() override {
    ++journal_.initialUpdates;
    CView::OnInitialUpdate();
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_PAINT) ++journal_.paints;
    // This is the last message a window gets, and the view deletes itself while the base class
    // handles it, so it is counted before being passed on.
    if (message == WM_NCDESTROY) ++journal_.destroyed;
    return CView::WindowProc(message, wParam, lParam);
  }

 private:
  PaneJournal& journal_;
};

// The pane with the widths it asks its children for.
class WidthJournaledPane : public CSiteMapView {
 public:
  // Filled in the order OnSize places the children: the site view first, then the page strip.
  std::vector<int> requestedWidths;

 protected:
  // Records the width as requested, before the window system can adjust it, and then really moves
  // the child.
  void PlaceChild(CWnd& child, int x, int y, int width, int height) override {
    requestedWidths.push_back(width);
    CSiteMapView::PlaceChild(child, x, y, width, height);
  }
};

class JournaledParts : public SiteMapPaneParts {
 public:
  CView* NewSiteView() override { return new JournaledPaneView(site); }
  // A null here stands for a site window that cannot supply its strip, which makes OnCreate fail
  // after the site view already exists.
  CView* NewPagePane() override { return failPagePane ? nullptr : new JournaledPaneView(page); }
  bool HasCurrentElement() override { return current; }
  // Counts the calls and leaves the current flag as it is, so each test sets that flag itself.
  void ForgetCurrentElement() override { ++forgotten; }

  PaneJournal site;
  PaneJournal page;
  bool failPagePane = false;
  bool current = false;
  int forgotten = 0;
};

RECT RectIn(CWnd& child, CWnd& parent) {
  RECT rect{};
  child.GetWindowRect(&rect);
  POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  parent.ScreenToClient(&corners[0]);
  parent.ScreenToClient(&corners[1]);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

class SiteMapPane : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Qt reads this variable when the application object is constructed, so it must be set before
    // the next line.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
  }
  void SetUp() override {
    SetSiteMapPaneParts(&parts_);
    ASSERT_TRUE(host_.CreateEx(0, nullptr, u"Site", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
  }
  void TearDown() override {
    // The host goes while the parts are still installed, because a pane destroyed along with it
    // asks them about the current element.
    host_.DestroyWindow();
    PumpUntilIdle();
    CWnd::DeleteTempMap();
    // The parts are a member of this fixture, so the global pointer must not outlast the test.
    SetSiteMapPaneParts(nullptr);
  }
  // The pane as the splitter makes it: dynamically, with the site
  // window's document.
  template <class Pane = CSiteMapView>
  Pane* MakePane(int width, int height) {
    // The pane is not deleted by the tests: a view deletes itself when its window is destroyed.
    auto* pane = new Pane;
    CCreateContext context;
    context.m_pCurrentDoc = &document_;
    if (!pane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, width, height}, &host_, 0xE900, &context))
      return nullptr;
    return pane;
  }

  JournaledParts parts_;
  CDocument document_;
  CWnd host_;
};

TEST_F(SiteMapPane, ItsChildrenAreMadeAsBorderedPanesAndSizedWithIt) {
  EXPECT_TRUE(RUNTIME_CLASS(CSiteMapView)->IsDerivedFrom(RUNTIME_CLASS(CView)));
  WidthJournaledPane* pane = MakePane<WidthJournaledPane>(320, 200);
  ASSERT_NE(pane, nullptr);
  ASSERT_NE(pane->m_pSiteView, nullptr);
  ASSERT_NE(pane->m_pPagePane, nullptr);
  for (CView* child : {pane->m_pSiteView, pane->m_pPagePane}) {
    EXPECT_EQ(child->GetStyle() & (WS_CHILD | WS_VISIBLE | WS_BORDER), DWORD(WS_CHILD | WS_VISIBLE | WS_BORDER));
    EXPECT_EQ(child->GetDlgCtrlID(), 0xE900);
    EXPECT_EQ(child->GetDocument(), &document_);
  }
  EXPECT_EQ(parts_.site.initialUpdates, 1);
  EXPECT_EQ(parts_.page.initialUpdates, 1);
  const RECT strip = RectIn(*pane->m_pPagePane, *pane);
  EXPECT_EQ(strip.left, 0);
  EXPECT_EQ(strip.top, 0);
  EXPECT_EQ(strip.bottom - strip.top, CSiteMapView::kPagePaneHeight);

  // Resizing the window runs OnSize: 240 less the strip's 30 leaves the site view 210 high, from
  // 30 to 240.
  pane->MoveWindow(0, 0, 300, 240);
  const RECT site = RectIn(*pane->m_pSiteView, *pane);
  EXPECT_EQ(site.left, 0);
  EXPECT_EQ(site.top, 30);
  EXPECT_EQ(site.right, 300);
  EXPECT_EQ(site.bottom, 240);
  const RECT stretched = RectIn(*pane->m_pPagePane, *pane);
  EXPECT_EQ(stretched.right, 300);
  EXPECT_EQ(stretched.bottom - stretched.top, CSiteMapView::kPagePaneHeight);

  // The site view keeps its own left edge; a narrower pane asks it for a
  // negative width, passed on as it is.
  pane->m_pSiteView->MoveWindow(50, 30, 250, 210);
  // Drops the widths recorded while the pane was created and first resized, so just the next move
  // is counted.
  pane->requestedWidths.clear();
  // The site view starts at 50, so a pane 20 wide asks for 20 - 50 = -30; the strip starts at 0
  // and gets 20.
  pane->MoveWindow(0, 0, 20, 240);
  ASSERT_EQ(pane->requestedWidths.size(), 2u);
  EXPECT_EQ(pane->requestedWidths[0], -30) << "the site view";
  EXPECT_EQ(pane->requestedWidths[1], 20) << "the page strip";
  const RECT narrow = RectIn(*pane->m_pSiteView, *pane);
  EXPECT_EQ(narrow.left, 50);
  EXPECT_EQ(narrow.right, 50) << "the window system makes it empty";

  // The earlier moves may have painted the strip too, so the count is compared with its value just
  // before the refresh.
  const int paints = parts_.page.paints;
  // No messages are pumped between this call and the check, so a paint that was merely queued
  // would not be counted.
  pane->RefreshPagePane();
  EXPECT_GT(parts_.page.paints, paints) << "repainted at once";
}

TEST_F(SiteMapPane, DestroyingItTakesItsChildrenAndTheCurrentElement) {
  parts_.current = true;
  CSiteMapView* pane = MakePane(320, 200);
  ASSERT_NE(pane, nullptr);
  pane->DestroyWindow();
  EXPECT_EQ(parts_.site.destroyed, 1);
  EXPECT_EQ(parts_.page.destroyed, 1);
  EXPECT_EQ(parts_.forgotten, 1);

  // The journal and the counter carry over from the first pane, so an unchanged 1 shows that the
  // second one forgot nothing.
  parts_.current = false;
  pane = MakePane(320, 200);
  ASSERT_NE(pane, nullptr);
  pane->DestroyWindow();
  EXPECT_EQ(parts_.forgotten, 1) << "no current element to forget";
}

TEST_F(SiteMapPane, WithoutItsChildrenThePaneIsNotMade) {
  parts_.failPagePane = true;
  EXPECT_EQ(MakePane(320, 200), nullptr);
  // The failed creation destroys the half-built pane, whose OnDestroy takes down the child that
  // was already stored.
  EXPECT_EQ(parts_.site.destroyed, 1) << "the site view made first goes too";
  // Without parts OnCreate gives up before it makes any child, a different path from the missing
  // strip above.
  SetSiteMapPaneParts(nullptr);
  EXPECT_EQ(MakePane(320, 200), nullptr);
}

TEST_F(SiteMapPane, ThereIsNoCurrentSiteSoNoManager) {
  CSiteInfo site;
  site.m_SiteName = u"Listed";
  // A listed site is present, so the null below comes from there being no current site and not
  // from an empty list.
  CSites::Get().Add(std::move(site));
  CSiteMapView* pane = MakePane(320, 200);
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->GetSiteMgr(), nullptr);
  // With no manager held the reset does nothing, and the pane can be asked again afterwards.
  pane->ResetSiteMap();
  EXPECT_EQ(pane->GetSiteMgr(), nullptr);
  EXPECT_EQ(SiteMgr::GetForSite(CSites::Get().GetAt(0), false), nullptr) << "none was made";
  pane->DestroyWindow();
  // The list is shared by the whole process, so the added site would otherwise remain for later
  // tests.
  CSites::Get().RemoveAll();
}

}  // namespace
