// A script turning a template page's locking off in the running program,
// through the page's own calls or the application's switch: edits of
// locked markup go through until it is turned on again, and the calls
// nest.
#include <gtest/gtest.h>

#include <string>

#include "platform/win/system/message_box.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace template_locking_program_test {

class TemplateLockingProgramTest : public RunningProgramTest {
 protected:
  void TearDown() override {
    pl::SetMessageBoxHook(nullptr);
    CSites::Get().RemoveAll();
    RunningProgramTest::TearDown();
  }

  std::string Evaluate(CorvelDoc* page, const std::u16string& script) {
    SetJSCurrentDocument(page);
    CString result;
    EXPECT_EQ(JSEvaluateInDocument(nullptr, page, script.c_str(), u"template-locking.js", CString(), 1, u"test",
                                   &result, 0, true, true, true, true, 0, false),
              0)
        << pl::ToUtf8(result.View());
    PumpUntilIdle();
    return pl::ToUtf8(result.View());
  }
};

TEST_F(TemplateLockingProgramTest, LockedMarkupTakesAScriptsEditOnlyWhileLockingIsOff) {
  CorvelDoc* page = OpenBakerySitePage("wholesale.html");
  ASSERT_NE(page, nullptr);
  static int shown = 0;
  shown = 0;
  pl::SetMessageBoxHook([](const pl::MessageBoxRequest&) {
    ++shown;
    return IDOK;
  });
  const std::u16string edit = u"tl.getDocumentDOM().getElementsByTagName('p')[0].innerHTML = 'Baking since 1066'";
  const std::u16string markup = u"tl.getDocumentDOM().documentElement.outerHTML";
  Evaluate(page, edit);
  EXPECT_EQ(Evaluate(page, markup).find("since 1066"), std::string::npos) << "the tagline is locked";
  EXPECT_EQ(shown, 1) << "and the refusal is shown";

  Evaluate(page, u"var d = tl.getDocumentDOM(); d.disableLocking(); d.disableLocking(); d.enableLocking()");
  EXPECT_TRUE(page->IsEditCheckSuspended());
  EXPECT_EQ(page->GetClipSuspendCount(), 1);
  Evaluate(page, edit);
  EXPECT_NE(Evaluate(page, markup).find("since 1066"), std::string::npos);
  EXPECT_EQ(shown, 1);

  Evaluate(page, u"var d = tl.getDocumentDOM(); d.enableLocking(); d.enableLocking()");
  EXPECT_FALSE(page->IsEditCheckSuspended()) << "an extra enable leaves the locking on";
  EXPECT_EQ(page->GetClipSuspendCount(), 0);
  Evaluate(page, u"tl.getDocumentDOM().getElementsByTagName('p')[0].innerHTML = 'Baking since 1999'");
  EXPECT_EQ(Evaluate(page, markup).find("since 1999"), std::string::npos);
  EXPECT_EQ(shown, 2);
}

// The application's own switch: tl.editLockedRegions(true) lets the
// running page's locked markup take the script's edits, false locks it
// again.
TEST_F(TemplateLockingProgramTest, EditLockedRegionsTurnsTheRunningPagesLockingOffAndOn) {
  CorvelDoc* page = OpenBakerySitePage("wholesale.html");
  ASSERT_NE(page, nullptr);
  static int shown = 0;
  shown = 0;
  pl::SetMessageBoxHook([](const pl::MessageBoxRequest&) {
    ++shown;
    return IDOK;
  });
  const std::u16string markup = u"tl.getDocumentDOM().documentElement.outerHTML";
  Evaluate(page, u"tl.editLockedRegions(true)");
  EXPECT_TRUE(page->IsEditCheckSuspended());
  EXPECT_EQ(page->GetClipSuspendCount(), 1);
  Evaluate(page, u"tl.getDocumentDOM().getElementsByTagName('p')[0].innerHTML = 'Baking since 1066'");
  EXPECT_NE(Evaluate(page, markup).find("since 1066"), std::string::npos);
  EXPECT_EQ(shown, 0);

  Evaluate(page, u"tl.editLockedRegions(false)");
  EXPECT_FALSE(page->IsEditCheckSuspended());
  EXPECT_EQ(page->GetClipSuspendCount(), 0);
  Evaluate(page, u"tl.getDocumentDOM().getElementsByTagName('p')[0].innerHTML = 'Baking since 1999'");
  EXPECT_EQ(Evaluate(page, markup).find("since 1999"), std::string::npos);
  EXPECT_EQ(shown, 1) << "the locked tagline refuses the edit";
}

// The script engine of the running program holds the functions and the
// classes a compiled template's program writes through; outside a
// template's run they refuse to write.
TEST_F(TemplateLockingProgramTest, TheEngineHoldsTheTemplateWritersWhichRefuseOutsideARun) {
  CorvelDoc* page = OpenBakerySitePage("wholesale.html");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Evaluate(page,
                     u"[typeof _Output, typeof _OutputRelativeURL, typeof _MapExpression, typeof TemplateInstance, "
                     u"typeof RepeatEntry].join()"),
            "function,function,function,function,function");
  EXPECT_EQ(Evaluate(page, u"try { _Output('x'); 'written' } catch (e) { 'refused' }"), "refused");
}

}  // namespace template_locking_program_test
