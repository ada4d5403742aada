// A picture handed over for the outside image editor by a script of the
// running program: one of no site cannot be edited as a draft, and the
// user is told so.
#include <gtest/gtest.h>

#include <string>

#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "shell/program/testing/running_program.h"

// Named: the program tests share unity batches.
namespace image_check_out_program_test {

class ImageCheckOutProgramTest : public RunningProgramTest {
 protected:
  void CheckOut(CorvelDoc* page, const char16_t* src) {
    SetJSCurrentDocument(page);
    CString result;
    ASSERT_EQ(JSEvaluateInDocument(nullptr, page, CString(u"tl.tindralCheckout('") + src + u"')", u"menu.js", CString(),
                                   1, u"test", &result, 0, true, true, true, true, 0, false),
              0)
        << messages_;
    PumpUntilIdle();
  }
};

TEST_F(ImageCheckOutProgramTest, APictureOfNoSiteIsNotEditedAsADraft) {
  ASSERT_NE(OpenPage("loose.html", "<html><body><p><img src=\"loose.gif\"></p></body></html>"), nullptr);
  CheckOut(GetActiveCorvelView()->GetCorvelDocument(), u"loose.gif");
  EXPECT_NE(messages_.find("not in a site"), std::string::npos) << messages_;
}

}  // namespace image_check_out_program_test
