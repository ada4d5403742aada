// The view, visual-aid and toolbar rows of the Document object for a page
// shown in a real frame window, the frame's and toolbars' states kept by
// stand-ins.
#include <map>
#include <string>
#include <vector>

#include "script/api/view_test_fixture.h"
#include "script/api/views/view_natives.h"

namespace {

using api_test::Utf8;
using api_test::ViewNativesTest;

struct FrameSide {
  int mode = 0;
  std::map<FrameAid, bool> aids;
  std::vector<std::string> calls;
  int units = 0;
  bool hostedInMain = false;
  CWnd* mainWindow = nullptr;
};
FrameSide* g_frameSide = nullptr;

class ViewRowsTest : public ViewNativesTest {
 protected:
  void SetUp() override {
    ViewNativesTest::SetUp();
    g_frameSide = &side_;
    FrameViewNeighbours& f = GetFrameViewNeighbours();
    f.viewMode = [](CorvelFrame*) { return g_frameSide->mode; };
    f.setViewMode = [](CorvelFrame*, int mode) { g_frameSide->mode = mode; };
    // operator[] adds a missing entry as false, so an aid that no test has set reads as off.
    f.aid = [](CorvelFrame*, FrameAid which) { return g_frameSide->aids[which]; };
    f.setAid = [](CorvelFrame*, FrameAid which, bool on) {
      g_frameSide->aids[which] = on;
      // The entry holds only the direction, not which aid was switched, so tests can check the
      // number and order of switches but not their target.
      g_frameSide->calls.push_back(std::string("aid ") + (on ? "on" : "off"));
    };
    f.rulerUnits = [](CorvelFrame*) { return g_frameSide->units; };
    f.rulerOrigin = [](CorvelFrame*) { return POINT{12, -3}; };
    ToolbarNeighbours& t = GetToolbarNeighbours();
    t.hostedInMainWindow = [] { return g_frameSide->hostedInMain; };
    t.mainWindow = [] { return g_frameSide->mainWindow; };
    t.setVisible = [](CWnd* owner, const CString& toolbar, bool show) {
      // The owner is told apart by its address alone. While mainWindow is null, as it is by
      // default, a non-null owner is recorded as "frame".
      g_frameSide->calls.push_back(std::string(owner == g_frameSide->mainWindow ? "main " : "frame ") + Utf8(toolbar) +
                                   (show ? " shown" : " hidden"));
    };
    page_ = OpenPage("views.htm", "<html><body><p>x</p></body></html>");
  }
  void TearDown() override {
    g_frameSide = nullptr;
    ViewNativesTest::TearDown();
  }
  FrameSide side_;
  CorvelDoc* page_ = nullptr;
};

TEST_F(ViewRowsTest, DesignAndBrowseModes) {
  EXPECT_EQ(Evaluate(page_, u"document.getView()"), "design");
  Evaluate(page_, u"document.setView('browse')");
  EXPECT_EQ(Evaluate(page_, u"document.getView()"), "browse");
  Evaluate(page_, u"document.setView('design')");
  EXPECT_EQ(Evaluate(page_, u"document.getView()"), "design");
  // Mode names are matched by case: 'Design' is refused as a wrong first argument.
  const std::string error = Evaluate(page_, u"document.setView('Design')", false);
  EXPECT_NE(error.find(ArgumentError("setView", 1)), std::string::npos) << error;
  EXPECT_EQ(side_.calls, (std::vector<std::string>{"frame Browser_Toolbar shown", "frame Browser_Toolbar hidden"}));
}

TEST_F(ViewRowsTest, RulersAndActiveViews) {
  side_.units = 2;
  EXPECT_EQ(Evaluate(page_, u"document.getRulerUnits()"), "cm");
  side_.units = 1;
  EXPECT_EQ(Evaluate(page_, u"document.getRulerUnits()"), "in");
  EXPECT_EQ(Evaluate(page_, u"document.getRulerOrigin().join()"), "12,-3");
  frame_->SetActiveView(head_, FALSE);
  EXPECT_EQ(Evaluate(page_, u"document.getFocus()"), "head");
  // Focus in the head view changes getFocus but not getActiveView, which still answers "design".
  EXPECT_EQ(Evaluate(page_, u"document.getActiveView()"), "design");
  frame_->SetActiveView(view_, FALSE);
  EXPECT_EQ(Evaluate(page_, u"document.getFocus()"), "body");
  frame_->SetActiveView(nullptr, FALSE);
  EXPECT_EQ(Evaluate(page_, u"document.getFocus()"), "none");
}

TEST_F(ViewRowsTest, AidsChangeOnlyWhenTheyDiffer) {
  // The aid starts as false, so this request matches the present state and must not reach setAid.
  Evaluate(page_, u"document.setShowTableBorders(false)");
  EXPECT_TRUE(side_.calls.empty()) << "the present value does nothing";
  Evaluate(page_, u"document.setShowTableBorders(true)");
  EXPECT_EQ(Evaluate(page_, u"String(document.getShowTableBorders())"), "true");
  Evaluate(page_, u"document.setShowTableBorders(true)");
  Evaluate(page_, u"document.setHideAllVisualAids(true)");
  // Four requests have been made by now but only two got through: the first true for table borders
  // and the hiding of all aids. The repeated true was dropped.
  EXPECT_EQ(side_.calls, (std::vector<std::string>{"aid on", "aid on"}));
  // Expanded tables are switched whatever the frame shows.
  Evaluate(page_, u"document.setExpandedTablesMode(false)");
  EXPECT_EQ(side_.calls.size(), 3u);
  EXPECT_EQ(Evaluate(page_, u"String(document.getShowGrid())"), "false");
}

TEST_F(ViewRowsTest, ToolbarsOfTheFrameOrTheMainWindow) {
  CWnd main;
  // The window is set before the first call, to show that hostedInMain decides the owner and not
  // the mere presence of a main window.
  side_.mainWindow = &main;
  Evaluate(page_, u"document.setToolbarVisibility('Insert', false)");
  side_.hostedInMain = true;
  Evaluate(page_, u"document.setToolbarVisibility('Insert', true)");
  EXPECT_EQ(side_.calls, (std::vector<std::string>{"frame Insert hidden", "main Insert shown"}));
  EXPECT_EQ(Evaluate(page_, u"String(document.showInfoMessagePopup('top', 'hello', 10))"), "undefined");
  const std::string error = Evaluate(page_, u"document.showInfoMessagePopup('top')", false);
  EXPECT_NE(error.find("showInfoMessagePopup"), std::string::npos) << error;
}

}  // namespace
