// The shipped Stamps panel in the running program: Window > Stamps shows the
// panel's page from the configuration's panel folder as a live form, and a
// click on its Rule button runs the button's onClick, which puts a rule into
// the page being edited.
#include <gtest/gtest.h>

#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"
#include "extensions-ui/forms/js_mfc_view.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/control_styles.h"
#include "platform/fs/test_files.h"
#include "shell/controls/panels/extension/panel_page_view.h"
#include "shell/controls/panels/extension/user_floater.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "shell/controls/panels/manager/panel_names.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace stamps_panel_program_test {

class StampsPanelProgramTest : public RunningProgramTest {
 protected:
  static std::string Markup(CorvelDoc* page) {
    CString text;
    EXPECT_TRUE(page->WriteDocumentToString(text, 1, 0, nullptr, 10));
    return pl::ToUtf8(text.View());
  }
};

TEST_F(StampsPanelProgramTest, TheRuleButtonOfTheShownPanelPutsARuleIntoThePage) {
  ASSERT_TRUE(OpenPage("page.htm", "<html><body><p>First words</p></body></html>"));
  CorvelDoc* page = GetActiveCorvelView()->GetCorvelDocument();
  ASSERT_EQ(Markup(page).find("<hr"), std::string::npos);
  // The caret before the page's words.
  SetJSCurrentDocument(page);
  CString result;
  ASSERT_EQ(JSEvaluateInDocument(nullptr, page,
                                 u"var dom = tl.getDocumentDOM();"
                                 u"var at = dom.nodeToOffsets(dom.getElementsByTagName('P')[0].childNodes[0]);"
                                 u"dom.setSelection(at[0], at[0]);",
                                 u"caret.js", CString(), 1, u"test", &result, 0, true, true, true, true, 0, false),
            0)
      << pl::ToUtf8(result.View());
  RunMenuCommandIn(page, u"TLMenu_Window_Stamps");
  PumpUntilIdle();

  auto* panel = dynamic_cast<UserFloater*>(FindFloaterByID(ExtensionPanelIdOfName(u"Stamps"), false));
  ASSERT_NE(panel, nullptr) << messages_;
  EXPECT_EQ(panel->GetPanelTitle(), u"Stamps");
  EXPECT_TRUE(::IsWindowVisible(panel->m_hWnd));
  // The item's check mark, as its menu file entry asks for it.
  const std::string menus = pl::ReadFileBytes(pl::SourceDir() + "/config/Menus/czmenus.xml");
  const size_t item = menus.find("id=\"TLMenu_Window_Stamps\"");
  const size_t checked = menus.find("CHECKED=\"", item);
  ASSERT_LT(checked, menus.find("/>", item)) << "Window > Stamps has a check mark";
  const std::string condition = menus.substr(checked + 9, menus.find('"', checked + 9) - checked - 9);
  CString shown;
  JSEvaluateInDocument(nullptr, page, std::u16string(pl::FromUtf8(condition)).c_str(), u"checked.js", CString(), 1,
                       u"test", &shown, 0, true, true, true, true, 0, false);
  EXPECT_EQ(shown, u"true") << "Window > Stamps is checked while the panel shows";
  ASSERT_NE(panel->GetPageView(), nullptr);
  auto* form = dynamic_cast<JSMfcView*>(panel->GetPageView()->Window());
  ASSERT_NE(form, nullptr) << "the panel's page is shown by the form view";
  HWND rule = nullptr;
  for (::Run* element : form->FormElements()) {
    const char16_t* name = element->GetAttribute(ATTR_NAME, nullptr, false);
    if (name && CString(name) == u"rule") rule = form->ControlOf(element);
  }
  ASSERT_NE(rule, nullptr);
  EXPECT_TRUE(::IsWindowVisible(rule));

  // The button clicked as the toolkit clicks it.
  ::SendMessageW(rule, BM_CLICK, 0, 0);
  PumpUntilIdle();
  EXPECT_NE(Markup(page).find("<hr"), std::string::npos) << Markup(page) << messages_;
}

}  // namespace stamps_panel_program_test
