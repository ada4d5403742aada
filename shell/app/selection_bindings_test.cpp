// The script engine's current page follows the selection of the running
// program: the page whose editing view provides the selection.
#include <gtest/gtest.h>

#include <vector>

#include "engine/model/selection/corvel_selection_manager.h"
#include "engine/view/services/view_services.h"
#include "engine/view/view/corvel_view.h"
#include "platform/base/strings/utf.h"
#include "script/runtime/js_interp.h"
#include "shell/app/launch/program_run_fixture.h"

namespace {

class SelectionBindingsTest : public ProgramRunTest {
 protected:
  void SetUp() override {
    ProgramRunTest::SetUp();
    // The program makes its application object, and with it the selection
    // manager, before its services; here the services came first, so their
    // interpreter is made again to join the manager.
    DestroyJSInterp();
    CreateJSInterp();
  }
};

TEST_F(SelectionBindingsTest, TheCurrentPageIsThePageOfTheSelectingView) {
  SetJSCurrentDocument(nullptr);
  app_->OpenFileForDirectEdit(CString(pl::FromUtf8(Write("first.html"))));
  PumpUntilIdle();
  const std::vector<CorvelFrame*> frames = app_->Services().DocumentFrames();
  ASSERT_EQ(frames.size(), 1u);
  CorvelView* view = CorvelView::CastToCorvelView(frames[0]->GetActiveView());
  ASSERT_NE(view, nullptr);
  ViewSelectionManager()->Update();
  EXPECT_EQ(GetJSCurrentDocument(), view->GetCorvelDocument());
}

}  // namespace
