/*
 * Checks the merged listing of a configuration folder by filling the three places with files and
 * comparing which names come out and from which copy. List runs the iterator from SetPattern
 * through First and Next to the end and collects the result in a map, which the tests then look
 * into. Covered are names differing in case, deleted and manifest-hidden names, and the listing
 * with the overlay switched off.
 */
#include "foundation/config/config_folder_iterator.h"

#include <gtest/gtest.h>

#include <map>

#include "foundation/config/config_test_fixture.h"
#include "foundation/config/deleted_config_list.h"

namespace {

using ConfigFolderIteratorTest = ConfigurationTest;

// Name to the path it was listed from, for every entry but "." and "..".
std::map<std::u16string, CString> List(const CString& pattern) {
  // The keys keep the case as listed, so "a.XML" and "A.xml" would be two entries. The check on
  // emplace finds repeats in the same spelling; those in another case show up in the size the
  // tests compare.
  std::map<std::u16string, CString> listed;
  ConfigFolderIterator iterator;
  iterator.SetPattern(pattern, 0, 0, 0);
  for (bool more = iterator.First(); more; more = iterator.Next()) {
    const std::u16string name(iterator.m_findData.cFileName);
    if (name == u"." || name == u"..") continue;
    CString path;
    iterator.GetPath(path);
    EXPECT_TRUE(listed.emplace(name, path).second) << "listed once";
  }
  return listed;
}

TEST_F(ConfigFolderIteratorTest, MergesTheThreeCopiesMostPersonalFirst) {
  WriteShared("Menus/A.xml", "shared a");
  WriteShared("Menus/B.xml", "shared b");
  WriteShared("Menus/C.xml", "shared c");
  WriteAllUsers("Menus/b.xml", "all users b");
  WriteAllUsers("Menus/D.xml", "all users d");
  WriteUser("Menus/a.XML", "user a");
  const auto listed = List(Shared(u"Menus\\*"));
  // Six files were written, but A.xml and a.XML are one name, as are B.xml and b.xml, which leaves
  // four.
  ASSERT_EQ(listed.size(), 4u);
  EXPECT_EQ(listed.at(u"a.XML"), User(u"Menus\\a.XML"));
  EXPECT_EQ(listed.at(u"b.xml"), AllUsers(u"Menus\\b.xml"));
  EXPECT_EQ(listed.at(u"C.xml"), Shared(u"Menus\\C.xml"));
  EXPECT_EQ(listed.at(u"D.xml"), AllUsers(u"Menus\\D.xml"));
}

// Folders with manifests have names of their own: a folder's manifest is read
// once per run.
TEST_F(ConfigFolderIteratorTest, DeletedAndHiddenNamesAreLeftOutOfTheProgramFolder) {
  WriteShared("Listed/gone.xml", "g");
  WriteShared("Listed/kept.xml", "k");
  WriteShared("Listed/alsogone.xml", "a");
  WriteShared("Listed/hidden.xml", "h");
  WriteShared("Listed/_manifest_quillorist.txt", "<excluded-files>\nhidden.xml\n");
  WriteUser("Listed/alsogone.xml", "user copy");
  WriteAllUsers("Listed/old.xml", "o");
  MarkConfigurationFileDeleted(u"Listed\\gone.xml");
  // This name is on the deleted list and yet has a user's copy. The shared file must stay out
  // while the user's is listed.
  MarkConfigurationFileDeleted(u"Listed\\alsogone.xml");
  MarkConfigurationFileDeleted(u"Listed\\old.xml");
  const auto listed = List(Shared(u"Listed\\*"));
  EXPECT_EQ(listed.count(u"gone.xml"), 0u);
  EXPECT_EQ(listed.count(u"hidden.xml"), 0u);
  EXPECT_EQ(listed.at(u"alsogone.xml"), User(u"Listed\\alsogone.xml")) << "the user's copy is listed";
  EXPECT_EQ(listed.at(u"old.xml"), AllUsers(u"Listed\\old.xml")) << "only the program phase asks the list";
  EXPECT_EQ(listed.at(u"kept.xml"), Shared(u"Listed\\kept.xml"));
  // The manifest excludes the names written in it but not itself, so it appears like any other
  // file.
  EXPECT_EQ(listed.count(u"_manifest_quillorist.txt"), 1u);
}

TEST_F(ConfigFolderIteratorTest, WithoutTheOverlayOnlyTheProgramFolderIsListed) {
  SetMultiUser(false);
  WriteShared("Menus/A.xml", "a");
  // This file matches the pattern, so it would be listed if the user's folder were still searched.
  WriteUser("Menus/U.xml", "u");
  const auto listed = List(Shared(u"Menus\\*.xml"));
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed.count(u"A.xml"), 1u);
  // A folder that does not exist gives an empty listing: First returns false and the loop does not
  // start.
  EXPECT_TRUE(List(Shared(u"Missing\\*")).empty());
  SetMultiUser(true);
}

}  // namespace
