// The user's role in the running program: a page, made from a template, of
// a folder site whose shared settings file keeps the user's role to text and
// to FONT tags is edited by a script run as "-qvjs" runs one, through the
// document natives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/states/file_state_manager.h"
#include "foundation/files/file_url_paths.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "server/admin/records/role_lookups.h"
#include "testing/running_program.h"

namespace {

constexpr char kHubName[] = "qlhub0123456789abcdef.qsi";

std::string RoleFile() {
  return "<?xml version='1.0' encoding='utf-8'?>\r\n\r\n"
         "<orvanel_tessaline_hub write_vers_major='3' read_vers_major='5' read_vers_minor='1'>\r\n"
         "\t<site_name value='Shop' />\r\n\t<group_list>\r\n"
         "\t\t<group_list_item>\r\n\t\t\t<group_name value='Admins' />\r\n\t\t</group_list_item>\r\n"
         "\t\t<group_list_item>\r\n\t\t\t<group_name value='Writers' />\r\n"
         "\t\t\t<edit_text_only_in_non_templates value='true' />\r\n"
         "\t\t\t<font_use_font_tag value='true' />\r\n\t\t\t<font_use_css value='false' />\r\n"
         "\t\t</group_list_item>\r\n\t</group_list>\r\n</orvanel_tessaline_hub>\r\n";
}

class SiteRolesProgramTest : public RunningProgramTest {
 protected:
  void TearDown() override {
    CSites& sites = CSites::Get();
    for (int i = sites.GetCount() - 1; i >= 0; --i)
      if (sites.GetAt(i)->m_SiteName == u"Shop") sites.RemoveAt(i);
    RunningProgramTest::TearDown();
  }

  // A folder site over the pages folder whose user is a writer.
  void AddShop() {
    const std::filesystem::path pages = scratch_ / "pages";
    std::filesystem::create_directories(pages / "_qv");
    std::ofstream(pages / "_qv" / kHubName, std::ios::binary) << RoleFile();
    CSiteInfo site;
    site.m_SiteName = u"Shop";
    site.m_RootURL = u"http://www.example.test/";
    site.m_LocalDirectory = CString(pl::FromNative(pages.string())) + u"\\";
    site.m_RemoteAccess.m_AccessType = kAccessLocalFolder;
    site.m_RemoteAccess.m_RemoteDirectory = CString(pl::FromNative(remote_.path())) + u"\\";
    site.m_HubFileName = CString(pl::FromUtf8(kHubName));
    site.m_GroupName = u"writers";
    CSites::Get().Add(std::move(site));
  }

  pl::ScratchFolder remote_{"ql-shop-server"};
};

TEST_F(SiteRolesProgramTest, ATextOnlyRoleWithFontTagsHoldsForTheDocumentNatives) {
  AddShop();
  // A page made from a template: there the editable regions, not the rule
  // of text only, say what the writer changes.
  ASSERT_NE(OpenPage("page.htm",
                     "<html><!-- InstanceBegin template=\"/Templates/main.dwt\" --><head><title>t</title></head><body>"
                     "<!-- InstanceBeginEditable name=\"content\" --><p>first words</p><!-- InstanceEndEditable -->"
                     "</body><!-- InstanceEnd --></html>"),
            nullptr);
  // The workspace hands the window's page-state machine the page's address
  // when it shows the page; the test does it in the workspace's place.
  FileStateManager* pageStates = FileStateManager::GetActive();
  ASSERT_NE(pageStates, nullptr);
  pageStates->SetURL(u"http://www.example.test/page.htm");
  ASSERT_NE(GetCurrentGroupSettings(), nullptr) << "the page's site gives the writer's role";
  const std::string copy = scratch_ / "copy.htm";
  const std::string command = scratch_ / "role.htm";
  std::ofstream(command) << "<html><head><title>role</title></head><body onLoad=\""
                         << "var dom = tl.getDocumentDOM(tl.getDocumentList()[0].URL);"
                         << "alert('text only ' + dom.getCZSharedSetting_TextOnlyInNonTemplates() + ', writes ' + "
                            "dom.getCZSharedSetting_FontsEmitFontOrSpan());"
                         << "var at = dom.nodeToOffsets(dom.getElementsByTagName('P')[0].childNodes[0]);"
                         << "dom.setSelection(at[0], at[0] + 5);"
                         << "dom.applyFontMarkup('face', 'Arial');"
                         << "dom.saveCopyAs('" << copy << "');"
                         << "\"></body></html>";
  CString commandAddress;
  PathToFileURL(CString(pl::FromUtf8(command)), commandAddress);
  app_->RunScriptFromCommandLine(u"-qvjs=" + commandAddress);
  PumpUntilIdle();
  EXPECT_NE(messages_.find("text only true, writes font"), std::string::npos) << messages_;
  std::ifstream saved(copy);
  const std::string markup((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
  EXPECT_NE(markup.find("<font face=\"Arial\">first</font>"), std::string::npos) << markup << messages_;
}

}  // namespace
