/*
 * Installs the program's link hooks over a scratch preference store and a one-site list, then
 * checks what the link code gets back through them. The registry is redirected before the first
 * preference is written, and the site and folder are in place before the hooks go in. The hooks,
 * the site list and the registry key are shared by the whole process, so the end of the test
 * undoes them.
 */
#include "shell/app/services/link_hook_slots.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "platform/fs/scratch_folder.h"
#include "platform/reg/profile.h"
#include "shell/controls/choosers/relative_links.h"
#include "shell/controls/choosers/site_import.h"

namespace {

// The program answers the chooser from its preferences and site list, and
// a stored link preference is the one the link code reads next.
TEST(LinkHookSlots, ThePreferencesAndTheSiteListAnswerTheLinkCode) {
  pl::ScratchFolder scratch("link-hooks");
  setenv("QUILLORY_REGISTRY_DIR", (scratch / "registry").c_str(), 1);
  pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory Link Hooks");
  auto site = std::make_unique<CSiteInfo>();
  site->m_SiteName = u"Shop";
  site->m_LocalDirectory = u"C:\\shop\\";
  CSites::Get().AddSite(std::move(site));
  pl::AppProfile().WriteProfileString(u"General Preferences", kDefaultBrowseFolderEntry, u"C:\\docs\\");

  InstallLinkHookSlots();
  const LinkHooks& hooks = GetLinkHooks();
  EXPECT_EQ(GetLinkRelativeMode(), kRelativeToDocument);
  hooks.storeLinkRelativeMode(kRelativeToRoot);
  EXPECT_EQ(GetLinkRelativeMode(), kRelativeToRoot);
  CString folder;
  hooks.getDefaultBrowseFolder(folder);
  EXPECT_EQ(folder, u"C:\\docs\\");
  EXPECT_EQ(SiteNameForRoot(u"file:///C|/shop/"), u"Shop");
  EXPECT_EQ(SiteNameForRoot(u"file:///C|/elsewhere/"), u"");

  RemoveLinkHookSlots();
  EXPECT_EQ(GetLinkRelativeMode(), kRelativeToDocument);
  EXPECT_EQ(GetLinkHooks().getSiteNameForRoot, nullptr);
  CSites::Get().RemoveAll();
  pl::AppProfile().SetRegistryKey(u"", u"");
  unsetenv("QUILLORY_REGISTRY_DIR");
}

}  // namespace
