// The panel objects over a styles panel double whose view is a real window
// with command handlers, the media type in a registry of the test's own,
// and the behaviors and rule-tracker objects.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/afx/msg_map.h"
#include "platform/afx/wnd.h"
#include "platform/reg/profile.h"
#include "script/api/api_test_fixture.h"
#include "script/api/panels/style_panel.h"
#include "script/api/roles/role_settings.h"

namespace {

using api_test::ScriptApiTest;

// Takes Duplicate; New is disabled.
class StylePanelView : public CWnd {
 public:
  // Ids of the commands that reached a handler, in order of arrival.
  std::vector<UINT> received;

 protected:
  void OnDuplicate() { received.push_back(32022); }
  // Makes 32024 the refused command, so that newStyle shows the error path of
  // RunStylePanelCommand.
  void OnUpdateNew(CCmdUI* ui) { ui->Enable(FALSE); }
  DECLARE_MESSAGE_MAP()
};

// No entry takes 32025, which lets the test see editSelectedStyle give undefined although nothing
// handled it.
BEGIN_MESSAGE_MAP(StylePanelView, CWnd)
ON_COMMAND(32022, OnDuplicate)
ON_UPDATE_COMMAND_UI(32024, OnUpdateNew)
END_MESSAGE_MAP()

class StylePanelDouble final : public IStylePanel {
 public:
  // Row 0 is the "(none)" row and no class, so the four rows give three class names and index 0 is
  // rows[1], "big".
  int ClassNameCount() override { return static_cast<int>(rows.size()) - 1; }
  CString ClassName(int index) override { return rows[index + 1]; }
  int RowCount() override { return static_cast<int>(rows.size()); }
  CString RowText(int row) override { return rows[row]; }
  int SelectedRow() override { return selected; }
  // Both -1 and row 0 mean that no class is selected.
  CString SelectedClassName() override { return selected > 0 ? rows[selected] : CString(); }
  StyleFolder* Folder() override { return nullptr; }
  CWnd* View() override { return &view; }
  void UpdateButtons() override { ++updates; }
  bool IsEditButtonEnabled() override { return true; }
  bool IsDeleteButtonEnabled() override { return false; }
  // Depends on the name, so a true answer shows that the native passed on the selected class.
  bool CanRename(const CString& name) override { return name == u"big"; }
  bool CanDuplicate() override { return true; }
  bool CanApply() override { return false; }
  void RenameSelectedStyle(const CString& name, CorvelDoc*, int flag) override { renamed = name, renameFlag = flag; }
  void AttachStyleSheet() override { ++attached; }

  // "hidden" is the class that the role's list in the filter test leaves out.
  std::vector<CString> rows = {u"(none)", u"big", u"small", u"hidden"};
  int selected = -1;
  StylePanelView view;
  int updates = 0;
  CString renamed;
  int renameFlag = 0;
  int attached = 0;
};

// The slots are plain function pointers, so the lambdas filling them cannot capture the fixture;
// they reach the panel and the role settings through these globals.
StylePanelDouble* g_stylePanel = nullptr;
RoleSettings g_roleSettings;

class PanelClassesTest : public ScriptApiTest {
 protected:
  void SetUp() override {
    ScriptApiTest::SetUp();
    // The outer value is copied before setenv replaces it, since the pointer from getenv may not
    // survive the change. Pointing the variable at the scratch directory before the profile key is
    // chosen keeps the media type written by the test out of the outer registry.
    const char* outer = getenv("QUILLORY_REGISTRY_DIR");
    if (outer) outerRegistry_ = outer;
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvn", u"Quillory panel classes test");
    // The view needs a real window handle because the natives send WM_COMMAND to it.
    panel_.view.CreateEx(0, nullptr, u"styles", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
    g_stylePanel = &panel_;
    GetStylePanelNeighbours().panel = [] { return static_cast<IStylePanel*>(g_stylePanel); };
    page_ = OpenPage("panels.htm", "<html><body></body></html>");
  }
  void TearDown() override {
    // The slots live as long as the program, so they are emptied before the window goes; otherwise
    // a later test could reach this fixture's panel.
    GetStylePanelNeighbours() = StylePanelNeighbours{};
    GetRoleSettingsNeighbours() = RoleSettingsNeighbours{};
    panel_.view.DestroyWindow();
    pl::AppProfile().SetRegistryKey(u"", u"");
    // An empty copy means there was no outer value to put back, so the variable is removed rather
    // than set to an empty text.
    if (outerRegistry_.empty()) {
      unsetenv("QUILLORY_REGISTRY_DIR");
    } else {
      setenv("QUILLORY_REGISTRY_DIR", outerRegistry_.c_str(), 1);
    }
    ScriptApiTest::TearDown();
  }
  StylePanelDouble panel_;
  CorvelDoc* page_ = nullptr;
  std::string outerRegistry_;
};

TEST_F(PanelClassesTest, SelectionListsAndRoleFilter) {
  EXPECT_EQ(Evaluate(page_, u"tl.cssStylePalette.getSelectedStyle()"), "*");
  // Row 0 has the text "(none)", yet the script must see "". The brackets make the empty result
  // visible.
  panel_.selected = 0;
  EXPECT_EQ(Evaluate(page_, u"'[' + tl.cssStylePalette.getSelectedStyle() + ']'"), "[]");
  panel_.selected = 2;
  EXPECT_EQ(Evaluate(page_, u"tl.cssStylePalette.getSelectedStyle(true)"), "small");
  EXPECT_EQ(Evaluate(page_, u"tl.cssStylePalette.getStyles().length"), "0") << "no role settings";

  // With a role but no allowedStyles slot all classes are listed; only row 0 is left out.
  GetRoleSettingsNeighbours().currentGroupSettings = [] { return &g_roleSettings; };
  EXPECT_EQ(Evaluate(page_, u"tl.cssStylePalette.getStyles().join()"), "big,small,hidden") << "no filter";
  // One entry with two selectors, so the match has to be made inside the entry. The double has no
  // folder, so no class is exempt as embedded.
  GetRoleSettingsNeighbours().allowedStyles = [](const RoleSettings&, std::vector<CString>& entries) {
    entries = {u".big,.small"};
    return true;
  };
  EXPECT_EQ(Evaluate(page_, u"tl.cssStylePalette.getStyles().join()"), "big,small");
  panel_.selected = 3;
  EXPECT_EQ(Evaluate(page_, u"'[' + tl.cssStylePalette.getSelectedStyle() + ']'"), "[]") << "not allowed";
}

TEST_F(PanelClassesTest, CommandsQueriesAndMediaType) {
  Evaluate(page_, u"tl.cssStylePalette.duplicateSelectedStyle()");
  EXPECT_EQ(panel_.view.received, std::vector<UINT>{32022});
  Messages().clear();
  // The native returns false, which ends the script before its last expression; the message must
  // name the native called.
  const std::string refused = Evaluate(page_, u"tl.cssStylePalette.newStyle(); 'went on'", false);
  EXPECT_EQ(refused.find("went on"), std::string::npos);
  EXPECT_NE(refused.find("newStyle"), std::string::npos) << refused;
  EXPECT_EQ(Evaluate(page_, u"typeof tl.cssStylePalette.editSelectedStyle()"), "undefined");

  panel_.selected = 1;
  // The variable p stays defined in the page, and the later scripts of this test use it, so this
  // one must run first. Row 1 is "big", the one name the double lets be renamed.
  EXPECT_EQ(Evaluate(page_,
                     u"var p = tl.cssStylePalette; [p.canEditSelectedStyle(), p.canRenameSelectedStyle(),"
                     u" p.canDuplicateSelectedStyle(), p.canDeleteSelectedStyle(), p.canApplySelectedStyle()].join()"),
            "true,true,true,false,false");
  // One update each for the edit and the delete query; the other three ask the panel without it.
  EXPECT_EQ(panel_.updates, 2);
  Evaluate(page_, u"p.renameSelectedStyle(); p.attachStyleSheet()");
  EXPECT_EQ(panel_.renamed, CString(u"big"));
  EXPECT_EQ(panel_.renameFlag, 1);
  EXPECT_EQ(panel_.attached, 1);

  // Static so that the lambda can write to it without a capture.
  static int dialogMode = -1;
  GetStylePanelNeighbours().renameOrDeleteStyle = [](CorvelDoc*, const CString&, int mode) { dialogMode = mode; };
  Evaluate(page_, u"p.deleteStyle()");
  EXPECT_EQ(dialogMode, 1);

  static CString editedSelector;
  GetStylePanelNeighbours().editStyleSheet = [](StyleFolder*, const CString& selector, CorvelDoc*) {
    editedSelector = selector;
  };
  // The linked sheet comes first but does not exist, so the search must pass over it to the STYLE
  // element. Its first rule is ".first, .second", cut at the comma to ".first".
  CorvelDoc* styled = OpenPage("styled.htm",
                               "<html><head><link rel='stylesheet' href='missing.css'>"
                               "<style>.first, .second { color: red }\n.third { }</style></head>"
                               "<body></body></html>");
  Evaluate(styled, u"tl.cssStylePalette.editStyleSheet()");
  EXPECT_EQ(editedSelector, CString(u".first")) << "the text of the first rule's first selector";

  // Checked in both places, since the native writes the preference first and then changes the
  // program's value.
  Evaluate(page_, u"p.setMediaType('print')");
  EXPECT_EQ(pl::AppProfile().GetProfileString(u"Style Sheet Preferences", u"Media Type", u""), CString(u"print"));
  EXPECT_EQ(Evaluate(page_, u"p.getMediaType()"), "print");
  // The media type belongs to the program and not to the fixture, so "print" is not left behind
  // for the tests that follow.
  Evaluate(page_, u"p.setMediaType('screen')");
}

TEST_F(PanelClassesTest, WithoutThePanelAndTheOtherPanels) {
  // Empties the slot SetUp filled. The three queries answer false, while the two actions below
  // raise errors.
  GetStylePanelNeighbours().panel = nullptr;
  EXPECT_EQ(Evaluate(page_,
                     u"var p = tl.cssStylePalette; [p.getStyles(), p.getSelectedStyle(), p.canApplySelectedStyle()]"
                     u".join()"),
            "false,false,false");
  const std::string renamed = Evaluate(page_, u"p.renameSelectedStyle()", false);
  EXPECT_NE(renamed.find("renameSelectedStyle could not be carried out"), std::string::npos) << renamed;
  // applySelectedStyle has no slot check; its error comes from the command counting as disabled
  // without a view.
  EXPECT_NE(Evaluate(page_, u"p.applySelectedStyle()", false).find("applySelectedStyle"), std::string::npos);

  Messages().clear();
  EXPECT_EQ(Evaluate(page_, u"tl.behaviorInspector.getBehaviorCount(); 'went on'", false).find("went on"),
            std::string::npos);
  EXPECT_NE(Evaluate(page_, u"tl.behaviorInspector.getBehaviorAt({})", false).find("getBehaviorAt"), std::string::npos);
  // join writes undefined and null as empty text, hence the gap in the third place.
  EXPECT_EQ(Evaluate(page_,
                     u"var t = tl.cssRuleTracker; [typeof t.newRule(), t.canEditSelectedRule(),"
                     u" t.canSetSelectedTagClass(), t.canSetSelectedTagId()].join()"),
            "undefined,false,,false");
}

}  // namespace
