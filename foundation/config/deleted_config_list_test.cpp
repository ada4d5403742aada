/*
 * Checks the deleted list through its public functions and through the XML file it leaves in the
 * temporary user folder. The tests cover matching by folder, escaping and reading back, tolerance
 * for differently shaped documents, and the case of no overlay. Replacing the application's user
 * folder callback between queries is what forces the list to be reloaded from disk.
 */
#include "foundation/config/deleted_config_list.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/config/config_file_ops.h"
#include "foundation/config/config_test_fixture.h"

namespace {

using DeletedConfigList = ConfigurationTest;

TEST_F(DeletedConfigList, FolderEntriesCoverEverythingUnderThem) {
  MarkConfigurationFileDeleted(u"Menus\\Custom");
  EXPECT_TRUE(IsDeletedConfigurationFile(u"menus\\custom"));
  EXPECT_TRUE(IsDeletedConfigurationFile(u"Menus\\Custom\\a.xml"));
  EXPECT_TRUE(IsDeletedConfigurationFile(u"MENUS\\CUSTOM\\deep\\b.xml"));
  // Shares the text "menus\custom" with the entry but has no backslash after it, so it is not
  // under that folder.
  EXPECT_FALSE(IsDeletedConfigurationFile(u"Menus\\CustomOther.xml"));
  EXPECT_FALSE(IsDeletedConfigurationFile(u"Menus"));

  // No entry exists for a.xml itself; the call works by removing the parent folder's entry.
  UndeleteConfigurationFile(u"Menus\\Custom\\a.xml");
  EXPECT_FALSE(IsDeletedConfigurationFile(u"Menus\\Custom\\b.xml")) << "the folder's entry went too";

  MarkConfigurationFileDeleted(u"Menus\\x.xml");
  SetDeletedListEnabled(false);
  EXPECT_FALSE(IsDeletedConfigurationFile(u"Menus\\x.xml")) << "off while the program starts";
  SetDeletedListEnabled(true);
  EXPECT_TRUE(IsDeletedConfigurationFile(u"Menus\\x.xml"));
}

TEST_F(DeletedConfigList, IsKeptInTheUsersFileWithNamesEscaped) {
  MarkConfigurationFileDeleted(u"Strings\\A&B <1>.xml");
  MarkConfigurationFileDeleted(u"Menus\\\"q\".xml");
  const std::string file = Native("user/qv_deleted_files.xml");
  // Entries come out lower case and sorted, so the menus item precedes the strings item although
  // it was marked second.
  EXPECT_EQ(Read(file),
            "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n"
            "<deleteditems>\r\n"
            "  <item name=\"menus\\&quot;q&quot;.xml\" />\r\n"
            "  <item name=\"strings\\a&amp;b &lt;1&gt;.xml\" />\r\n"
            "</deleteditems>\r\n");

  // Another user folder means another list; the first one reads back whole.
  const CString first = User(u"");
  GetAppNeighbours().getUserDataFolder = [](CString& folder) {
    folder = u"Z:\\nonexistent-user-folder\\";
    return true;
  };
  // This query makes the list load for the other folder, dropping the entries in memory, so the
  // later checks can succeed only by reading the first user's file again.
  EXPECT_FALSE(IsDeletedConfigurationFile(u"Strings\\A&B <1>.xml"));
  // The lambda below captures nothing, so the folder has to reach it through a static.
  static CString restored;
  restored = first;
  GetAppNeighbours().getUserDataFolder = [](CString& folder) {
    folder = restored;
    return true;
  };
  EXPECT_TRUE(IsDeletedConfigurationFile(u"strings\\a&b <1>.XML"));
  EXPECT_TRUE(IsDeletedConfigurationFile(u"Menus\\\"q\".xml"));

  UndeleteConfigurationFile(u"Strings\\A&B <1>.xml");
  UndeleteConfigurationFile(u"Menus\\\"q\".xml");
  EXPECT_FALSE(std::filesystem::exists(file)) << "an empty list deletes the file";
}

TEST_F(DeletedConfigList, ReadsAnyDocumentWithItemNames) {
  // Items count at any depth and under any root element. An item without a name attribute adds no
  // entry.
  WriteUser("qv_deleted_files.xml",
            "<list><group><item name=\"Commands\\Old.js\"/><ITEM name=\"other.xml\"/></group>"
            "<item title=\"x\"/></list>");
  EXPECT_TRUE(IsDeletedConfigurationFile(u"commands\\old.js"));
  EXPECT_FALSE(IsDeletedConfigurationFile(u"other.xml")) << "element names compare exactly";
}

TEST_F(DeletedConfigList, NothingIsDeletedWithoutTheOverlay) {
  SetMultiUser(false);
  // With no list to consult, the mark is dropped: nothing is remembered and no file is written.
  MarkConfigurationFileDeleted(u"a.xml");
  EXPECT_FALSE(IsDeletedConfigurationFile(u"a.xml"));
  EXPECT_FALSE(std::filesystem::exists(Native("user/qv_deleted_files.xml")));
  SetMultiUser(true);
}

}  // namespace
