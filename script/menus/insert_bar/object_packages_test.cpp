/*
 * Checks that packages unpack flat into a folder of their own and that the folder goes away with
 * its button. The first two tests feed made-up entries through a reader set for the test, while
 * the last reads real ZIP data from disk. Buttons are mostly made the way the program makes them,
 * by loading an insertbar.xml and letting CPodDoc create them, and the results are then looked up
 * in the native file system. Setup installs the test reader and teardown restores the ZIP reader,
 * because that setting outlives a single test.
 */
#include <filesystem>
#include <map>

#include "foundation/files/zip_test_support.h"
#include "script/menus/insert_bar/object_packages.h"
#include "script/menus/insert_bar/object_paths.h"
#include "script/menus/insert_bar/pod_doc.h"
#include "script/menus/menus_test_fixture.h"
#include "shell/controls/shared/zip_extractor.h"

namespace {

using menus_test::MenusTest;

// The archives the test reader knows, by package name.
std::map<std::u16string, std::vector<PackageEntry>>& Archives() {
  static std::map<std::u16string, std::vector<PackageEntry>> archives;
  return archives;
}

bool ReadTestArchive(const CString& archive, const std::function<void(const PackageEntry&)>& entry) {
  // Only the file name is looked up, so the content written for a test package does not matter;
  // the entries come from the map.
  auto found = Archives().find(LastComponent(archive).GetString());
  if (found == Archives().end()) return false;
  for (const PackageEntry& e : found->second) entry(e);
  return true;
}

class ObjectPackagesTest : public MenusTest {
 protected:
  void SetUp() override {
    MenusTest::SetUp();
    SetPackageReader(ReadTestArchive);
    const std::string object = "<html><head><title>Packed</title></head><body></body></html>";
    // The second field marks a link and the third a folder, as "link" and "scripts/" show. The
    // names with "..", a leading slash or a drive letter try to lead out of the package's folder.
    Archives()[u"Movie.vyc"] = {{u"Movie.htm", false, false, object},
                                {u"Movie.png", false, false, "png"},
                                {u"scripts/", false, true, ""},
                                {u"scripts/helper.js", false, false, "var x;"},
                                {u"../escaped.txt", false, false, "outside"},
                                {u"scripts/../../escaped2.txt", false, false, "outside"},
                                {u"/abs/escaped.txt", false, false, "outside"},
                                {u"C:\\escaped.txt", false, false, "outside"},
                                {u"link", true, false, "/etc/passwd"}};
    Archives()[u"Clip.vyc"] = {{u"Clip.htm", false, false, object}};
  }
  void TearDown() override {
    // The reader is static, so without this a later test would look for its packages in the
    // emptied map.
    SetPackageReader(ReadZipArchive);
    Archives().clear();
    MenusTest::TearDown();
  }
};

TEST_F(ObjectPackagesTest, PackagesUnpackIntoTheirOwnFoldersOnly) {
  WriteConfig("Objects/Media/Movie.vyc", "archive");
  WriteConfig("Objects/Media/Clip.vyc", "archive");
  WriteConfig("Objects/insertbar.xml",
              "<insertbar><category folder=\"Media\" name=\"Media\">"
              "<button id=\"movie\" file=\"Media/Movie.vyc\"/><button id=\"clip\" file=\"Media/Clip.vyc\"/>"
              "</category></insertbar>");
  auto doc = std::make_unique<CPodDoc>();
  doc->LoadInsertBarFile(GetObjectsFolder());
  // Buttons are made in portions; the call returns false once there is nothing more to make.
  while (doc->CreateSomeButtons()) {
  }
  CPodList* media = doc->Category(0);
  ASSERT_EQ(media->ButtonCount(), 2);
  CPod* movie = media->Button(0);
  EXPECT_TRUE(movie->IsPackage());
  EXPECT_EQ(movie->info->packagePath, GetObjectsFolder() + u"\\Media\\Movie.vyc");
  EXPECT_EQ(movie->FileName(), u"Movie.htm");
  // The file now names the unpacked object, relative to the objects folder, while packagePath
  // above still names the archive.
  EXPECT_EQ(movie->info->file, u"Media\\Movie\\Movie.htm");
  EXPECT_EQ(movie->GetButtonName(), u"Packed") << "the unpacked object opens";
  // The icon path stays beside the package and does not point into the unpacked folder.
  EXPECT_EQ(movie->GetObjectIconPath(), GetObjectsFolder() + u"\\Media\\Movie.gif");

  // Written flat into the user's configuration, and nowhere outside the
  // folder.
  const std::string unpacked = Native("user/Objects/Media/Movie");
  EXPECT_TRUE(std::filesystem::exists(unpacked + "/Movie.htm"));
  // Folder parts of entry names are dropped: scripts/helper.js is written as helper.js, and
  // ../escaped.txt ends up as escaped.txt inside the package's folder.
  EXPECT_TRUE(std::filesystem::exists(unpacked + "/helper.js"));
  EXPECT_TRUE(std::filesystem::exists(unpacked + "/escaped.txt"));
  EXPECT_FALSE(std::filesystem::exists(unpacked + "/link"));
  for (const char* outside : {"user/Objects/Media/escaped.txt", "user/Objects/escaped.txt", "user/escaped.txt",
                              "user/Objects/Media/Movie/abs", "user/Objects/Media/Movie/scripts"}) {
    EXPECT_FALSE(std::filesystem::exists(Native(outside))) << outside;
  }
  EXPECT_FALSE(std::filesystem::exists("/abs/escaped.txt"));

  // Dropping one package button removes its files only.
  media->buttons.erase(media->buttons.begin());
  EXPECT_FALSE(std::filesystem::exists(unpacked));
  EXPECT_TRUE(std::filesystem::exists(Native("user/Objects/Media/Clip/Clip.htm")));
  doc.reset();
  EXPECT_FALSE(std::filesystem::exists(Native("user/Objects/Media/Clip")));
}

TEST_F(ObjectPackagesTest, APackageWithoutItsObjectHasNoFile) {
  Archives()[u"Empty.vyc"] = {{u"readme.txt", false, false, "no object"}};
  WriteConfig("Objects/Media/Empty.vyc", "archive");
  PodInfo info;
  info.file = u"Media\\Empty.vyc";
  // The archive opens but holds no Empty.htm, the name the package calls for, so the returned path
  // and the description's file are both empty. The package flag stays on, since it is set before
  // anything is unpacked.
  EXPECT_EQ(ExtractObjectPackage(info, GetObjectsFolder() + u"\\Media\\Empty.vyc", GetObjectsFolder()), u"");
  EXPECT_EQ(info.file, u"");
  EXPECT_TRUE(info.isPackage);
  EXPECT_FALSE(ZipExtractor(nullptr).ExtractZipArchive(GetObjectsFolder() + u"\\Media\\Empty.vyc", GetObjectsFolder()))
      << "without an archive reader nothing opens";
}

TEST_F(ObjectPackagesTest, ZipPackagesUnpackWithoutLeavingTheirFolder) {
  SetPackageReader(ReadZipArchive);
  const std::string object = "<html><head><title>Zipped</title></head><body></body></html>";
  WriteConfig("Objects/Media/Zipped.vyc", zip_test::ZipArchive({{"Zipped.htm", object, true},
                                                                {"images/Zipped.png", "png bytes", false},
                                                                {"../up.txt", "outside", false},
                                                                {"/abs/x.txt", "outside", true},
                                                                {"link", "/etc/passwd", false, true}}));
  WriteConfig("Objects/insertbar.xml",
              "<insertbar><category folder=\"Media\"><button id=\"z\" file=\"Media/Zipped.vyc\"/></category>"
              "</insertbar>");
  CPodDoc doc;
  doc.LoadInsertBarFile(GetObjectsFolder());
  ASSERT_TRUE(doc.CreateSomeButtons());
  CPod* zipped = doc.Category(0)->Button(0);
  EXPECT_EQ(zipped->GetButtonName(), u"Zipped");
  const std::string unpacked = Native("user/Objects/Media/Zipped");
  EXPECT_TRUE(std::filesystem::exists(unpacked + "/Zipped.png"));
  EXPECT_FALSE(std::filesystem::exists(unpacked + "/link")) << "links are not made";
  EXPECT_FALSE(std::filesystem::exists(Native("user/Objects/Media/up.txt")));
  // The leading slash and folder are dropped, so /abs/x.txt becomes x.txt in the package's own
  // folder.
  EXPECT_TRUE(std::filesystem::exists(unpacked + "/x.txt"));
  EXPECT_FALSE(std::filesystem::exists("/abs/x.txt"));

  // A damaged archive opens nothing of what is damaged.
  std::string damaged = zip_test::ZipArchive({{"Broken.htm", object, true}});
  // A ZIP local header takes 30 bytes and the name Broken.htm 10 more, so without an extra field
  // offset 40 is the first byte of the entry's data. The header stays readable and only the
  // content is damaged.
  damaged[40] = static_cast<char>(damaged[40] ^ 0x55);
  WriteConfig("Objects/Media/Broken.vyc", damaged);
  std::vector<std::string> names;
  EXPECT_FALSE(ReadZipArchive(GetObjectsFolder() + u"\\Media\\Broken.vyc",
                              [&](const ZipEntry& entry) { names.push_back(pl::ToUtf8(entry.name)); }));
  // The damaged entry must not reach the callback at all, so a reader has to check an entry's data
  // before handing it over.
  EXPECT_TRUE(names.empty());
}

}  // namespace
