// Page > Apply Template to Page and Page > Detach from Template in the
// program on a desktop, by keyboard: the sample site's about page becomes an
// instance of the site's template, its body in the template's content
// region, and detached again keeps that content without the instance; after
// a change to the template's locked header, applying it again to the
// wholesale page brings that page in line. Page > Update Current Page does
// the same for a page of a template changed meanwhile.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "SiteFTP/definitions/site_list.h"
#include "platform/fs/native_path.h"
#include "platform/reg/profile.h"
#include "testing/program_desktop_test.h"

// Named: the program tests share unity batches.
namespace template_apply_desktop_test {

using program_process::ReadFile;

class TemplateApplyDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  TemplateApplyDesktopTest() : ProgramDesktopTest("template-apply-desktop") {}

  // The copied site in the program's site list, so that the chooser offers
  // its templates.
  void SetUp() override {
    ProgramDesktopTest::SetUp();
    if (IsSkipped()) return;
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory 3");
    CSites& sites = CSites::Get();
    sites.RemoveAll();
    sites.LoadFromRegistry();
    auto site = std::make_unique<CSiteInfo>();
    site->m_SiteName = u"Bakery";
    site->m_LocalDirectory = CString(pl::FromNative(scratch_ / "site")) + u"\\";
    site->m_UseMetafile = false;
    sites.AddSite(std::move(site));
    sites.SaveToRegistry(0, false);
    sites.RemoveAll();
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
  }

  std::string ActiveWindow() { return desktop_.Output({"xdotool", "getactivewindow"}); }

  // Types the answer into the orphaned-content question that follows the
  // window given, and returns the question's window.
  std::string Answer(const std::string& after, const std::string& destination) {
    std::string question;
    EXPECT_TRUE(WaitFor([&] {
      question = ActiveWindow();
      return question != after && desktop_.ActiveWindowName() == "Quillory";
    })) << desktop_.ActiveWindowName();
    EXPECT_TRUE(desktop_.WaitUntilStill());
    EXPECT_TRUE(desktop_.Xdotool({"type", "--delay", "100", destination}));
    Keys("Return");
    return question;
  }

  // The page once saved with (or without) the text asked for.
  std::string SavedWhen(const std::string& page, const std::string& text, bool present) {
    std::string now;
    WaitFor([&] {
      now = ReadFile(page);
      return now.find("</html>") != std::string::npos && (now.find(text) != std::string::npos) == present;
    });
    return now;
  }
};

TEST_F(TemplateApplyDesktopTest, ApplyDetachAndApplyAgainAfterAHeaderChange) {
  const std::string page = scratch_ / "site/about.html";
  // Named on the command line, the page still finds its site.
  child_ = program_.Start({page});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  const std::string mainWindow = ActiveWindow();
  Keys("alt+p");
  Keys("m");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Select Template")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  // The template list has the focus, its one entry ("main") current but not
  // yet selected.
  Keys("space");
  Keys("Return");
  // The page's body and head regions have no place of their names in the
  // template: the body is asked about first.
  const std::string first = Answer(mainWindow, "content");
  Answer(first, "head");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [")) << desktop_.ActiveWindowName();
  Keys("ctrl+s");
  const std::string instance = SavedWhen(page, "<!-- InstanceBegin template=\"", true);
  const size_t begin = instance.find("<!-- InstanceBegin template=\"");
  ASSERT_NE(begin, std::string::npos) << instance;
  EXPECT_NE(instance.find("<!-- InstanceEnd -->", begin), std::string::npos) << instance;
  const size_t content = instance.find("<!-- InstanceBeginEditable name=\"content\" -->");
  ASSERT_NE(content, std::string::npos) << instance;
  const size_t story = instance.find("harbour master");
  EXPECT_GT(story, content) << "the page's body went into the template's content region";
  EXPECT_LT(story, instance.find("<!-- InstanceEndEditable -->", content));
  const size_t head = instance.find("<!-- InstanceBeginEditable name=\"head\" -->");
  ASSERT_NE(head, std::string::npos) << instance;
  EXPECT_LT(head, instance.find("</head>"));
  // The template is named from the site root and its links are rebased to
  // the page's folder.
  EXPECT_EQ(instance.find("<!-- InstanceBegin template=\"/Templates/main.dwt\""), begin) << instance;
  EXPECT_NE(instance.find("href=\"css/site.css\""), std::string::npos) << instance;
  EXPECT_EQ(instance.find("\"../"), std::string::npos) << instance;

  Keys("alt+p");
  Keys("h");
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("ctrl+s");
  const std::string detached = SavedWhen(page, "Instance", false);
  EXPECT_EQ(detached.find("Instance"), std::string::npos) << detached;
  EXPECT_NE(detached.find("harbour master"), std::string::npos) << detached;

  // The template's locked header changes; applying it again to a page that
  // is already its instance brings that page in line, asking nothing.
  const std::string main = scratch_ / "site/Templates/main.dwt";
  std::string markup = ReadFile(main);
  const std::string tagline = "Baking on Harbour Street since 1952";
  ASSERT_NE(markup.find(tagline), std::string::npos);
  markup.replace(markup.find(tagline), tagline.size(), "Fresh from Harbour Street");
  std::ofstream(main, std::ios::binary) << markup;
  const std::string wholesale = scratch_ / "site/wholesale.html";
  Keys("ctrl+o");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Open")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "60", wholesale}));
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [Wholesale")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+p");
  Keys("m");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Select Template")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("space");
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [Wholesale")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("ctrl+s");
  const std::string updated = SavedWhen(wholesale, "Fresh from Harbour Street", true);
  EXPECT_NE(updated.find("Fresh from Harbour Street"), std::string::npos) << updated;
  EXPECT_EQ(updated.find(tagline), std::string::npos) << updated;
  EXPECT_NE(updated.find("Price list"), std::string::npos) << "the page keeps its repeat entries";
  EXPECT_EQ(updated.find("<!-- InstanceBegin template=\"/Templates/main.dwt\""),
            updated.find("<!-- InstanceBegin template=\""))
      << updated;
}

TEST_F(TemplateApplyDesktopTest, UpdateCurrentPageTakesInTheTemplatesChange) {
  const std::string main = scratch_ / "site/Templates/main.dwt";
  std::string markup = ReadFile(main);
  const std::string tagline = "Baking on Harbour Street since 1952";
  ASSERT_NE(markup.find(tagline), std::string::npos);
  markup.replace(markup.find(tagline), tagline.size(), "Fresh from Harbour Street");
  std::ofstream(main, std::ios::binary) << markup;
  const std::string wholesale = scratch_ / "site/wholesale.html";
  program_.QuitWithoutDraftsReminder();
  child_ = program_.Start({wholesale});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [Wholesale")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Menu({"p", "g"});
  // Saved once the program's page took the template's change.
  std::string body;
  ASSERT_TRUE(WaitFor([&] {
    body = Evaluate(kActivePageBody);
    return body.find("Fresh from Harbour Street") != std::string::npos;
  })) << body;
  // Ctrl+S writes this page back itself; Save and Publish is not offered
  // for it.
  Keys("ctrl+s");
  const std::string updated = SavedWhen(wholesale, "Fresh from Harbour Street", true);
  EXPECT_NE(updated.find("Fresh from Harbour Street"), std::string::npos) << updated;
  EXPECT_EQ(updated.find(tagline), std::string::npos) << updated;
  EXPECT_NE(updated.find("<h1>Wholesale bread</h1>"), std::string::npos) << "the page keeps its own content";
  EXPECT_NE(updated.find("Price list"), std::string::npos) << "and its repeat entries";
  EXPECT_EQ(CloseByKeyboard(), 0) << program_.Printed();
}

}  // namespace template_apply_desktop_test
