// Script popup menus shown as real menus, answered by the menu layer's hook
// as a person would choose (or dismiss) an item, and the object panel's
// menu-button defaults in the profile.
#include <cstdlib>
#include <string>

#include "platform/afx/win_app.h"
#include "platform/menu/menu.h"
#include "platform/reg/profile.h"
#include "script/api/api_test_fixture.h"
#include "script/api/application/application_neighbours.h"

namespace {

using api_test::ScriptApiTest;

// The command of the item shown with the label (0 when none is).
UINT CommandLabelled(HMENU menu, const std::u16string& label) {
  // The first match wins. A label that is not in the menu gives 0, which the hook treats like a
  // dismissal, so a misspelt label looks like Escape.
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    char16_t text[64] = {};
    GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
    if (label == text) return GetMenuItemID(menu, i);
  }
  return 0;
}

// Keeps the profile apart from the surrounding one and puts the environment back afterwards.
class PopupMenuTest : public ScriptApiTest {
 protected:
  void SetUp() override {
    ScriptApiTest::SetUp();
    // The profile in a registry of the test's own.
    const char* outer = getenv("QUILLORY_REGISTRY_DIR");
    // Copied at once, because the setenv below may invalidate the text getenv pointed to.
    if (outer) outerRegistry_ = outer;
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvn", u"Quillory popup menu test");
  }
  void TearDown() override {
    // The hook captures this fixture, so it must not outlive it.
    pl::SetPopupMenuHook(nullptr);
    pl::AppProfile().SetRegistryKey(u"", u"");
    // Empty means the variable was not set before, so it is removed rather than set to nothing.
    if (outerRegistry_.empty()) {
      unsetenv("QUILLORY_REGISTRY_DIR");
    } else {
      setenv("QUILLORY_REGISTRY_DIR", outerRegistry_.c_str(), 1);
    }
    ScriptApiTest::TearDown();
  }
  // Shows the script's menu, choosing the item labelled `choose` ("" presses
  // Escape); the shown labels are kept.
  std::string Choose(CorvelDoc* page, const char16_t* script, const std::u16string& choose) {
    // The label is captured by value because the hook stays installed after Choose has returned.
    pl::SetPopupMenuHook([this, choose](const pl::PopupMenuRequest& request) {
      shown_ = GetMenuItemCount(request.menu);
      at_ = request.at;
      return choose.empty() ? 0u : CommandLabelled(request.menu, choose);
    });
    return Evaluate(page, script);
  }
  CWinApp app_;
  std::string outerRegistry_;
  // Starts at -1 so that a menu never shown differs from one shown with no items.
  int shown_ = -1;
  POINT at_{};
};

TEST_F(PopupMenuTest, TheChosenItemsValueOrNothing) {
  CorvelDoc* page = OpenPage("menu.htm", "<html><body></body></html>");
  const char16_t* build =
      u"var m = new PopupMenu(); m.addItem('A', '1'); m.addItem(''); m.addItem('C', '3');"
      u"m.addItem('Label only'); m.popup(40, 50)";
  // A, C and 'Label only' are shown and take the commands 23456, 23457 and 23458. Choosing C sends
  // 23457, the second shown item, whose value is "3".
  EXPECT_EQ(Choose(page, build, u"C"), "3");
  EXPECT_EQ(shown_, 3) << "the item without a label is not shown";
  EXPECT_EQ(at_.x, 40);
  EXPECT_EQ(at_.y, 50);
  // The script variable m survives between evaluations, so the same menu is shown again without
  // being rebuilt.
  EXPECT_EQ(Choose(page, u"m.popup(1, 1)", u"A"), "1");
  EXPECT_EQ(Choose(page, u"m.popup(1, 1)", u"Label only"), "Label only");
  // Dismissed twice: the first result has the type string, the second is empty, so the answer is
  // never undefined.
  EXPECT_EQ(Choose(page, u"typeof m.popup(1, 1) + ':' + m.popup(1, 1)", u""), "string:");
  EXPECT_NE(Evaluate(page, u"m.addItem()", false).find("addItem"), std::string::npos);
  // A plain object as this is refused before its slots are read.
  EXPECT_NE(Evaluate(page, u"m.popup.call({})", false), "");
}

TEST_F(PopupMenuTest, MenuButtonDefaultsAndTheCategory) {
  CorvelDoc* page = OpenPage("palette.htm", "<html><body></body></html>");
  EXPECT_EQ(Evaluate(page, u"'[' + tl.objectPalette.getMenuDefault('MM_Images') + ']'"), "[]");
  Evaluate(page, u"tl.objectPalette.setMenuDefault('MM_Images', 'DW_Image')");
  EXPECT_EQ(Evaluate(page, u"tl.objectPalette.getMenuDefault('MM_Images')"), "DW_Image");
  // Setting an empty default reads back the same as one never set.
  Evaluate(page, u"tl.objectPalette.setMenuDefault('MM_Images', '')");
  EXPECT_EQ(Evaluate(page, u"'[' + tl.objectPalette.getMenuDefault('MM_Images') + ']'"), "[]");

  EXPECT_EQ(Evaluate(page, u"typeof tl.objectPalette.setActiveCategory('Forms')"), "undefined")
      << "no insert bar: nothing";
  // Static because the slot's lambda captures nothing.
  static CString selected;
  GetApplicationNeighbours().selectInsertBarCategory = [](const CString& name) { selected = name; };
  Evaluate(page, u"tl.objectPalette.setActiveCategory('Forms')");
  // Emptied so that the lambda does not stay installed after the test.
  GetApplicationNeighbours().selectInsertBarCategory = nullptr;
  EXPECT_EQ(selected, CString(u"Forms"));
  EXPECT_NE(Evaluate(page, u"tl.objectPalette.getMenuDefault()", false).find("getMenuDefault"), std::string::npos);
}

}  // namespace
