// An insert bar button of the running program: clicked with the mouse, its
// object goes into the page at the caret.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/positions/run_pos.h"
#include "engine/model/runs/run.h"
#include "engine/view/view/corvel_view.h"
#include "script/menus/insert_bar/pod.h"
#include "script/menus/insert_bar/pod_doc.h"
#include "script/menus/insert_bar/pod_frame.h"
#include "script/menus/insert_bar/pod_view.h"
#include "shell/controls/panels/testing/panel_test_support.h"
#include "shell/program/testing/running_program.h"

namespace {

class InsertBarButtonTest : public RunningProgramTest {
 protected:
  // The bar holds one object, a rule.
  void AdjustConfiguration(const std::filesystem::path& configuration) override {
    std::filesystem::create_directories(configuration / "Objects/Common");
    std::ofstream(configuration / "Objects/insertbar.xml")
        << "<insertbar><category folder=\"Common\" name=\"Common\">"
           "<button id=\"rule\" file=\"Common/Rule.htm\"/></category></insertbar>";
    std::ofstream(configuration / "Objects/Common/Rule.htm")
        << "<html><head><title>Rule</title><script>function objectTag() { return '<hr class=\"clicked\">'; }"
           "</script></head><body></body></html>";
  }
};

TEST_F(InsertBarButtonTest, AClickOnTheButtonInsertsItsObjectAtTheCaret) {
  ASSERT_NE(OpenPage("page.html", "<html><body><p>first</p><p>last</p></body></html>"), nullptr);
  CorvelView* view = GetActiveCorvelView();
  ASSERT_NE(view, nullptr);
  ::Run* first = nullptr;
  for (::Run* block = view->GetCorvelDocument()->GetBodyRun()->FirstChildRaw(); block; block = block->NextRaw())
    if (block->IsContainer() && block->FirstChildRaw() && block->FirstChildRaw()->IsText()) {
      first = block->FirstChildRaw();
      break;
    }
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(view->SelectRunRange(RunRange({first, 5}, {first, 5}, 2)));
  view->GetCorvelDocument()->CommitSelection(RunRange({first, 5}, {first, 5}, 2));

  CPodFrame* bar = GetInsertBarFrame();
  ASSERT_NE(bar, nullptr) << "the program makes its insert bar";
  CPodView* buttons = bar->ButtonView();
  ASSERT_NE(buttons, nullptr);
  CPod* rule = bar->Doc()->ButtonOfFileName(u"Rule.htm");
  ASSERT_NE(rule, nullptr);
  const RECT cell = buttons->ButtonRect(rule);
  const QPoint inside(cell.left + 5, cell.top + 5);
  panel_test::SendMouse(buttons->m_hWnd, panel_test::Mouse::kPress, inside);
  panel_test::SendMouse(buttons->m_hWnd, panel_test::Mouse::kRelease, inside);

  CString source;
  ASSERT_TRUE(view->GetCorvelDocument()->WriteSource(source));
  const std::string page = pl::ToUtf8(source.View());
  const size_t rule_at = page.find("<hr class=\"clicked\">");
  ASSERT_NE(rule_at, std::string::npos) << page;
  EXPECT_LT(page.find("first"), rule_at);
  EXPECT_LT(rule_at, page.find("last"));
  view->GetCorvelDocument()->SetModifiedFlag(FALSE);
}

}  // namespace
