// A layer inserted from the shipped Insert menu, laid out in the program's
// idle time, then pasted over by the next Insert item: the paste takes the
// layer out of the page, and what the views are told of it must name only
// runs still in the page.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/view/corvel_view.h"
#include "testing/running_program.h"

namespace {

class LayerPasteProgramTest : public RunningProgramTest {
 protected:
  // Pages are laid out and their layers formed in idle time, as the
  // program's loop runs it.
  void RunIdleWork() {
    PumpUntilIdle();
    for (LONG count = 0; count < 1000 && app_->OnIdle(count); ++count) {
    }
    PumpUntilIdle();
  }
  // The page as saved now.
  std::string Saved(CorvelDoc* page) {
    EXPECT_TRUE(page->OnSaveDocument(CString(pl::FromUtf8(PagePath("page.html")))));
    std::ifstream in(PagePath("page.html"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

TEST_F(LayerPasteProgramTest, ALineBreakInsertedOverANewLayerReplacesIt) {
  // Only a styled page makes its positioned DIVs layers.
  CZCorvelFrame* frame = OpenPage(
      "page.html", "<html><head><style>p { margin: 4px }</style></head><body><p>first words</p></body></html>");
  ASSERT_NE(frame, nullptr);
  CorvelView* view = GetActiveCorvelView();
  ASSERT_NE(view, nullptr);
  CorvelDoc* page = view->GetCorvelDocument();
  RunIdleWork();
  RunMenuCommandIn(page, u"TLMenu_Insert_Layer");
  RunIdleWork();
  const std::string withLayer = Saved(page);
  ASSERT_NE(withLayer.find("<div id=\"Layer1\""), std::string::npos) << withLayer;
  ASSERT_EQ(view->GetLayerManager()->Nodes().size(), 1u) << "the new DIV is a layer";
  RunMenuCommandIn(page, u"TLMenu_Insert_LineBreak");
  RunIdleWork();
  const std::string saved = Saved(page);
  EXPECT_EQ(saved.find("Layer1"), std::string::npos) << saved;
  EXPECT_NE(saved.find("first words"), std::string::npos) << saved;
  EXPECT_TRUE(view->GetLayerManager()->Nodes().empty());
  RunMenuCommandIn(page, u"TLMenu_Edit_Undo");
  RunIdleWork();
  const std::string undone = Saved(page);
  EXPECT_NE(undone.find("<div id=\"Layer1\""), std::string::npos) << undone;
  EXPECT_EQ(view->GetLayerManager()->Nodes().size(), 1u);
  EXPECT_TRUE(messages_.empty()) << messages_;
}

}  // namespace
