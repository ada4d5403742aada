// The checks of a site definition editor against a real site list: the
// messages they show, when they stop the exchange, and when they keep
// quiet. Boxes are recorded; the local-root question is the real dialog on
// the offscreen platform, answered when it waits.
#include "siteviews/shared/definition/definition_validators.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/strings/string_tables.h"
#include "platform/dlg/ddx.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/gdi/gui_runtime.h"
#include "shell/dialogs/optional/optional_dialog.h"
#include "siteviews/shared/definition/definition_test_support.h"

namespace {

using definition_testing::SiteListTest;

// Whether the exchange went through.
bool Passes(const std::function<void(CDataExchange*)>& check, bool saving = true) {
  // No dialog is attached, so only checks that work on the values passed in can run here. Fail
  // throws a CUserException, which is how a refusal is told from a pass.
  CDataExchange exchange(nullptr, saving);
  try {
    check(&exchange);
  } catch (CUserException*) {
    return false;
  }
  return true;
}

// Builds the expected text from the same numbered strings as the checks, so the tests hold
// whatever the wording in the resource library.
std::string Numbered(int id, const CString& name = CString()) {
  CString text;
  return pl::ToUtf8(FormatNumberedString(text, id, name.GetString()));
}

// Adds the GUI runtime and dialog classes to the site list fixture, which the real local-root
// question needs in order to open.
class SiteChecks : public SiteListTest {
 protected:
  void SetUp() override {
    SiteListTest::SetUp();
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
  }
  void TearDown() override {
    // The automation callback captures this fixture, so it has to go before the fixture does.
    pl::SetDialogAutomation(nullptr);
    SiteListTest::TearDown();
  }
  // Answers every local-root question with the button, keeping its text.
  void AnswerRootQuestions(int button, bool dontAskAgain = false) {
    // The button and the tick are captured by value because the callback runs later, when a
    // question waits, after this method has returned.
    pl::SetDialogAutomation([this, button, dontAskAgain](HWND dialog) {
      char16_t text[512] = {};
      ::GetDlgItemTextW(dialog, kOptionalMessageId, text, 512);
      questions_.push_back(pl::ToUtf8(text));
      // The box is ticked before the button is pressed, since the press ends the dialog and the
      // choice has to be in place by then.
      if (dontAskAgain) ::SendMessageW(::GetDlgItem(dialog, kDoNotShowAgainId), BM_CLICK, 0, 0);
      ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    });
  }
  std::vector<std::string> questions_;
};

// The cases cover a root that holds, lies inside or equals the neighbour's, with differing case,
// slashes and closing backslash. "Site" against "Si" shares letters but no folder, and a neighbour
// without a root is passed over, so neither asks.
TEST_F(SiteChecks, ALocalRootOverlappingAnotherSitesOnWholeFoldersIsQuestionedAndCancelStops) {
  struct Case {
    const char16_t* other;
    const char16_t* root;
    int expected;  // 0: no question
  } const cases[] = {
      {u"C:\\Sites\\A\\Images\\", u"C:\\Sites\\A\\", kRootHoldsText},
      {u"C:\\Sites\\", u"C:\\Sites\\A\\", kRootInsideText},
      {u"c:\\sites\\a\\", u"C:\\Sites\\A\\", kSameRootText},
      {u"C:\\Sites\\A", u"C:/Sites/A/", kSameRootText},
      {u"C:\\Web\\Site\\", u"C:\\Web\\Si", 0},
      {u"C:\\Web\\Si\\", u"C:\\Web\\Site\\", 0},
      {u"", u"C:\\Web\\", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pl::ToUtf8(c.root) + " against " + pl::ToUtf8(c.other));
    CSites::Get().RemoveAll();
    // Own is added first and so has index 0, the ownIndex given to the check; otherwise its equal
    // root would be the first conflict found.
    AddSite(u"Own", c.root);
    AddSite(u"Neighbour", c.other);
    // Both answers are tried for each pair, to show that the question alone does not stop the
    // exchange, only Cancel does.
    for (const int button : {IDOK, IDCANCEL}) {
      questions_.clear();
      AnswerRootQuestions(button);
      const bool passed = Passes([&](CDataExchange* dx) { CheckLocalRootConflict(dx, c.root, 0); });
      if (c.expected == 0) {
        EXPECT_TRUE(questions_.empty());
        EXPECT_TRUE(passed);
        continue;
      }
      ASSERT_EQ(questions_.size(), 1u);
      EXPECT_EQ(questions_[0], Numbered(c.expected, u"Neighbour"));
      EXPECT_EQ(passed, button == IDOK);
    }
  }
}

// Both other sites overlap the root: First encloses it and Second lies within it. Only First is
// named, because it comes earlier in the list. The tick then makes the second check pass without a
// dialog.
TEST_F(SiteChecks, TheRootWalkStopsAtTheFirstConflictAndARememberedAnswerIsGivenUnseen) {
  AddSite(u"Own", u"C:\\Sites\\A\\");
  AddSite(u"First", u"C:\\Sites\\");
  AddSite(u"Second", u"C:\\Sites\\A\\B\\");
  AnswerRootQuestions(IDOK, true);
  EXPECT_TRUE(Passes([](CDataExchange* dx) { CheckLocalRootConflict(dx, u"C:\\Sites\\A\\", 0); }));
  ASSERT_EQ(questions_.size(), 1u);
  EXPECT_EQ(questions_[0], Numbered(kRootInsideText, u"First"));
  // The callback is still installed and would record another question, so an unchanged count
  // proves that no dialog opened.
  EXPECT_TRUE(Passes([](CDataExchange* dx) { CheckLocalRootConflict(dx, u"C:\\Sites\\A\\", 0); }));
  EXPECT_EQ(questions_.size(), 1u) << "remembered under " << pl::ToUtf8(kRootConflictDialogName);
}

// "SHOP" clashes with the site at index 0 when index 1 is edited, while "shop" at index 0 is the
// site's own name and passes. "News/Old" is unique but holds a forbidden character, which gives
// the other message and the stop icon.
TEST_F(SiteChecks, SiteNamesAreUniqueInAnyCaseAndFreeOfForbiddenCharacters) {
  AddSite(u"Shop", u"C:\\Shop\\");
  AddSite(u"Blog", u"C:\\Blog\\");
  struct Case {
    const char16_t* name;
    int ownIndex;
    std::string message;
    UINT icon;
  } const cases[] = {
      {u"SHOP", 1, Numbered(kNameInUseText, u"SHOP"), MB_ICONEXCLAMATION},
      {u"shop", 0, "", 0},
      {u"News", 1, "", 0},
      {u"News/Old", 1, Numbered(kForbiddenNameText), MB_ICONSTOP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pl::ToUtf8(c.name));
    pl::ScriptedMessageBoxes boxes;
    const bool passed = Passes([&](CDataExchange* dx) { ValidateSiteName(dx, c.name, c.ownIndex); });
    EXPECT_EQ(passed, c.message.empty());
    // Ties the plain query to the validator: it answers false just for the case refused as a name
    // in use, and true for the one refused for its characters.
    EXPECT_EQ(IsSiteNameUnique(c.name, c.ownIndex), c.message != Numbered(kNameInUseText, c.name));
    if (c.message.empty()) {
      EXPECT_TRUE(boxes.Shown().empty());
      continue;
    }
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(pl::ToUtf8(boxes.Shown()[0].text), c.message);
    EXPECT_EQ(boxes.Shown()[0].type & MB_ICONMASK, c.icon);
  }
}

// White space alone counts as empty and stops the exchange, while text with spaces around it
// passes. The home page check lets every case through and differs only in whether a box appears.
TEST_F(SiteChecks, EmptyFieldsStopAndTheHomePageOutsideTheRootOnlyWarns) {
  pl::ScriptedMessageBoxes boxes;
  EXPECT_FALSE(Passes([](CDataExchange* dx) { ValidateNotEmpty(dx, u" \t ", 7165); }));
  EXPECT_TRUE(Passes([](CDataExchange* dx) { ValidateNotEmpty(dx, u" ftp.example ", 7165); }));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(pl::ToUtf8(boxes.Shown()[0].text), Numbered(7165));
  EXPECT_EQ(boxes.Shown()[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);

  // "C:\Sites\AB" begins with the letters of the root "C:\Sites\A" but is another folder, so it
  // warns; a different case or a deeper folder does not.
  struct Case {
    const char16_t* homePage;
    bool warned;
  } const cases[] = {
      {u"C:\\Sites\\A\\index.htm", false}, {u"c:\\sites\\a\\news\\index.htm", false}, {u"", false},
      {u"C:\\Sites\\AB\\index.htm", true}, {u"C:\\Other\\index.htm", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pl::ToUtf8(c.homePage));
    // A fresh recorder for each case keeps the count to that case alone.
    pl::ScriptedMessageBoxes warnings;
    EXPECT_TRUE(Passes([&](CDataExchange* dx) { WarnHomePageOutsideRoot(dx, u"C:\\Sites\\A\\", c.homePage); }));
    EXPECT_EQ(warnings.Shown().size(), c.warned ? 1u : 0u);
    if (c.warned) {
      EXPECT_EQ(pl::ToUtf8(warnings.Shown()[0].text), Numbered(kHomePageOutsideRootText));
    }
  }
}

// Every check in the lambda is given input it would complain about. The one site sits at index 0
// and the checks get index 1, so its name and root both count as another site's.
TEST_F(SiteChecks, NothingIsCheckedWhileLoadingOrWhileValidationIsSuppressed) {
  AddSite(u"Shop", u"C:\\Shop\\");
  AnswerRootQuestions(IDCANCEL);
  pl::ScriptedMessageBoxes boxes;
  const auto all = [](CDataExchange* dx) {
    ValidateNotEmpty(dx, u"", 7165);
    ValidateSiteName(dx, u"shop", 1);
    WarnHomePageOutsideRoot(dx, u"C:\\Shop\\", u"C:\\Else\\a.htm");
    CheckLocalRootConflict(dx, u"C:\\Shop\\", 1);
  };
  // The exchange loads here instead of saving, which alone must keep the checks quiet.
  EXPECT_TRUE(Passes(all, false));
  {
    const SiteValidationSuppressed outer;
    // The second scope brings the count to two; both must end before the checks act again.
    const SiteValidationSuppressed inner;
    EXPECT_TRUE(IsSiteValidationSuppressed());
    EXPECT_TRUE(Passes(all));
  }
  EXPECT_FALSE(IsSiteValidationSuppressed());
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_TRUE(questions_.empty());
  // The empty text is refused first and its exception skips the remaining checks, so the root
  // question is not reached.
  EXPECT_FALSE(Passes(all)) << "checked again once the scopes ended";
}

}  // namespace
