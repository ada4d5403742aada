/*
 * Checks that a new site's default local folder is the first free numbered one under a Sites
 * folder next to the user data folder, and that a folder already set is kept. The user data folder
 * is redirected to a scratch folder through the global neighbour callbacks, which are reset at the
 * end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "SiteFTP/definitions/site_info.h"
#include "foundation/neighbours/app_neighbours.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// At namespace scope so that the callback lambda can read it without a capture.
CString userDataFolder;

TEST(DefaultLocalFolder, ANewSiteGetsTheNextFreeFolderBesideTheUsersData) {
  pl::ScratchFolder scratch("ql-default-local");
  userDataFolder = CString(pl::FromNative(scratch.path())) + u"\\Quillory\\";
  GetAppNeighbours().getUserDataFolder = [](CString& folder) {
    folder = userDataFolder;
    return true;
  };
  const CString sites = CString(pl::FromNative(scratch.path())) + u"\\Sites\\";
  // Order matters: Site2 is expected because the first case has already created Site1.
  const struct {
    bool temporary;
    const char16_t* expected;
  } cases[] = {{false, u"Site1\\"}, {false, u"Site2\\"}, {true, u"Local1\\"}, {true, u"Local2\\"}};
  for (const auto& c : cases) {
    CSiteInfo site;
    site.m_IsTemporary = c.temporary;
    EXPECT_EQ(site.MakeDefaultLocalDirectory(), 1);
    EXPECT_EQ(site.m_LocalDirectory, sites + c.expected);
    std::string native;
    ASSERT_EQ(pl::ToNative(site.m_LocalDirectory.View(), pl::PathLookup::kExisting, native), 0u);
    EXPECT_TRUE(fs::is_directory(native)) << native;
  }
  CSiteInfo kept;
  kept.m_LocalDirectory = u"C:\\mine\\";
  EXPECT_EQ(kept.MakeDefaultLocalDirectory(), 1);
  EXPECT_EQ(kept.m_LocalDirectory, CString(u"C:\\mine\\"));
  GetAppNeighbours() = AppNeighbours();
}

}  // namespace
