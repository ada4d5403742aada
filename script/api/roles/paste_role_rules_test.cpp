// The role's single-line paragraph rule held off while foreign markup is
// parsed, and put back as it was.
#include "script/api/roles/paste_role_rules.h"

#include <gtest/gtest.h>

#include "script/api/roles/role_settings.h"

namespace {

// SetUp installs a lambda as a plain function pointer, which cannot capture, so the role under
// test is reached through this global; null stands for a user without role settings.
RoleSettings* g_pasteRole = nullptr;

class PasteRoleRulesTest : public testing::Test {
 protected:
  void SetUp() override {
    GetRoleSettingsNeighbours().currentGroupSettings = [] { return g_pasteRole; };
  }
  void TearDown() override {
    GetRoleSettingsNeighbours().currentGroupSettings = nullptr;
    g_pasteRole = nullptr;
  }
};

TEST_F(PasteRoleRulesTest, TheSingleLineParagraphRuleIsHeldOffAndPutBack) {
  // Both values matter: true shows that the hold changes the rule, false shows that the hold still
  // answers 0 and that the restore does not switch the rule on.
  for (const bool rule : {true, false}) {
    RoleSettings role;
    role.editSingleLineParagraphsUseCss = rule;
    g_pasteRole = &role;
    const int held = HoldSingleLineParagraphRule();
    EXPECT_EQ(held, rule ? 1 : 0);
    EXPECT_FALSE(role.editSingleLineParagraphsUseCss) << "held off while the markup is parsed";
    RestoreSingleLineParagraphRule(held);
    EXPECT_EQ(role.editSingleLineParagraphsUseCss, rule);
  }
}

TEST_F(PasteRoleRulesTest, WithoutARoleNothingIsHeld) {
  EXPECT_EQ(HoldSingleLineParagraphRule(), -1);
  RoleSettings role;
  role.editSingleLineParagraphsUseCss = false;
  g_pasteRole = &role;
  // The rule is false here, so a restore that took -1 for a true value would turn it on and fail
  // the next check.
  RestoreSingleLineParagraphRule(-1);
  EXPECT_FALSE(role.editSingleLineParagraphsUseCss) << "a role met later keeps its own rule";
  EXPECT_TRUE(PastedContentAllowedForRole(nullptr, nullptr));
}

}  // namespace
