// What the floating panels ask of the running program about the page shown
// and the run they are part of.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "shell/controls/panels/panel_services.h"
#include "testing/running_program.h"

namespace {

class PanelServicesProgramTest : public RunningProgramTest {
 protected:
  // The content is the same whatever the name, so only the name and the type passed in differ
  // between calls. Messages are pumped until idle before the document is read; null means that no
  // frame opened or that its document is not a CorvelDoc.
  CorvelDoc* OpenAs(const std::string& name, const char16_t* type) {
    std::ofstream(PagePath(name)) << "body { color: red }\n";
    CFrameWnd* frame = app_->GetFrameManager()->OpenDocument(CString(pl::FromUtf8(PagePath(name))), type, true, false);
    PumpUntilIdle();
    return frame ? dynamic_cast<CorvelDoc*>(frame->GetActiveDocument()) : nullptr;
  }
};

TEST_F(PanelServicesProgramTest, StyleSheetsAndScriptsAreCodeOnlyPagesAreNot) {
  CZCorvelFrame* page = OpenPage("page.htm", "<html><body><p>Text</p></body></html>");
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(IsCodeOnlyDocument(dynamic_cast<CorvelDoc*>(page->GetActiveDocument())));
  CorvelDoc* sheet = OpenAs("site.css", u"CSS");
  ASSERT_NE(sheet, nullptr) << messages_;
  EXPECT_TRUE(IsCodeOnlyDocument(sheet));
}

// The flag is set back to FALSE at the end, and the checks are EXPECT rather than ASSERT so that a
// failed one still reaches that reset.
TEST_F(PanelServicesProgramTest, OnlyAnAdministrationRunLeavesThePanelArrangementUnsaved) {
  EXPECT_FALSE(ArePanelSettingsNotSaved());
  app_->launchAndAdminister = TRUE;
  EXPECT_TRUE(ArePanelSettingsNotSaved());
  app_->launchAndAdminister = FALSE;
}

}  // namespace
