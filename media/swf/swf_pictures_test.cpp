#include "media/swf/swf_pictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "foundation/config/app_folders.h"
#include "images/store/store_test_support.h"
#include "images/store/url_object_store.h"
#include "media/swf/testing/swf_fixture.h"
#include "platform/base/system/library.h"
#include "platform/fs/program_folder.h"
#include "platform/fs/test_files.h"

namespace {

using namespace swf_fixture;

// A configuration folder of the test's own, whose extension folder holds
// the stand-in movie file library once the test puts it there.
class SWFPicturesTest : public ::testing::Test {
 protected:
  // The real configuration folder's path is kept before anything is mounted, because the scratch
  // folder is mounted over that same path and TearDown has to find it again.
  void SetUp() override {
    configFolder_ = GetAppConfigurationFolder();
    std::filesystem::create_directories(scratch_ / "config/Extensions");
    pl::MountFolder(MountPoint(), scratch_ / "config");
    SetURLObjectStore(store_.get());
  }
  void TearDown() override {
    // The code under test lets go of the library before the fixture drops its own handle, and the
    // store is unset while store_ still exists. The mount is then put back to the program's
    // configuration, or to an empty path if none was mounted.
    UnloadSWFFileLibrary();
    if (held_) FreeLibrary(held_);
    SetURLObjectStore(nullptr);
    const pl::ProgramLocation& program = pl::GetProgramLocation();
    pl::MountFolder(MountPoint(), program.configurationMounted ? program.configuration : std::string());
  }
  std::u16string MountPoint() const {
    std::u16string point(configFolder_.View());
    // The folder path ends in a separator, which the mount point must not have.
    point.pop_back();
    return point;
  }
  // Puts the library in place and holds it, so that its counts outlive an
  // unload.
  void InstallLibrary() {
    const std::string path = scratch_ / "config/Extensions/SWFFile.so";
    // The copy has to be in the extension folder before the tested code first needs the library,
    // since that is where it is looked for.
    std::filesystem::copy_file(pl::BuiltFile(QUILLORY_FAKE_SWF_FILE), path,
                               std::filesystem::copy_options::overwrite_existing);
    held_ = LoadLibraryW(pl::FromUtf8(path).c_str());
    ASSERT_NE(held_, nullptr);
  }
  // This and the two readers below go through held_, so they are valid only after InstallLibrary
  // has succeeded.
  int Creates() { return reinterpret_cast<int (*)()>(GetProcAddress(held_, "FakeSWFFileCreates"))(); }
  int Terminates() { return reinterpret_cast<int (*)()>(GetProcAddress(held_, "FakeSWFFileTerminates"))(); }
  std::string Arguments() {
    return reinterpret_cast<const char* (*)()>(GetProcAddress(held_, "FakeSWFFileArguments"))();
  }
  // Pages give their folder's address as the base of their links.
  CString PageURL() const { return FileURL(scratch_ / "site") + u"/"; }
  void WriteMovie(const std::string& name, int width, int height) {
    scratch_.Write("site/" + name, Movie(6, End(), width, height));
  }
  static SIZE SizeOf(CorvelURLObject* picture) {
    SIZE size{-1, -1};
    picture->GetSize(&size);
    return size;
  }

  SourceResources resources_;
  TestStoreHost host_;
  pl::ScratchFolder scratch_{"swf-pictures"};
  // Declared after the host and the scratch folder, so it is destroyed before both of them.
  std::unique_ptr<CorvelURLObjectStore> store_ = std::make_unique<CorvelURLObjectStore>();
  CString configFolder_;
  HMODULE held_ = nullptr;
};

TEST_F(SWFPicturesTest, PicturesTakeTheMoviesProportionsAndStayWithinTheLimit) {
  InstallLibrary();
  struct Case {
    const char* movie;
    int movieWidth;
    int movieHeight;
    int askedWidth;
    int askedHeight;
    const char* arguments;
    SIZE made;
  };
  // The wide movie has ratio 4, so a height of 200 asks for a width of 800. The square one grows
  // from 3000 by 1000 to 3000 by 3000 and is then cut to 1999 on both sides. The tall one is asked
  // for with -1 twice and takes its own 100 by 400.
  const Case cases[] = {
      {"wide.swf", 400, 100, 200, 200, "-defaultsize 800 200 -pngBitDepth 24", {800, 200}},
      {"square.swf", 300, 300, 3000, 1000, "-defaultsize 1999 1999 -pngBitDepth 24", {1999, 1999}},
      {"tall.swf", 100, 400, -1, -1, "-defaultsize 100 400 -pngBitDepth 24", {100, 400}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.movie);
    WriteMovie(c.movie, c.movieWidth, c.movieHeight);
    CorvelURLObject* picture = MakeSWFPicture(CString(pl::FromUtf8(c.movie).c_str()), PageURL(), CString(),
                                              c.askedWidth, c.askedHeight, false, nullptr);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(Arguments(), c.arguments);
    EXPECT_EQ(SizeOf(picture).cx, c.made.cx);
    EXPECT_EQ(SizeOf(picture).cy, c.made.cy);
    picture->Release();
    // The picture lives in memory only.
    EXPECT_FALSE(std::filesystem::exists(scratch_ / ("site/" + std::string(c.movie) + ".png")));
  }
}

// One movie is asked for three times, and the create count shows which requests reached the
// library.
TEST_F(SWFPicturesTest, ACachedPictureLargeEnoughIsReusedWithoutACall) {
  InstallLibrary();
  WriteMovie("intro.swf", 200, 100);
  // Longer than the eight characters that are passed on, so the expected arguments end in
  // "#00ff001".
  const CString colour = u"#00ff0012345";
  CorvelURLObject* first = MakeSWFPicture(u"intro.swf?x=1", PageURL(), CString(), 200, 100, true, &colour);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Arguments(), "-defaultsize 200 100 -pngBitDepth 24 -exactFit -bgColor #00ff001");
  EXPECT_EQ(Creates(), 1);
  // Ratio 2 turns 150 by 80 into 160 by 80, which fits within the cached 200 by 100. The differing
  // exactFit and background do not cause a new picture, and neither does the missing query.
  CorvelURLObject* again = MakeSWFPicture(u"intro.swf", PageURL(), CString(), 150, 80, false, nullptr);
  EXPECT_EQ(again, first);
  EXPECT_EQ(Creates(), 1);
  // Larger than the cached one: made again, into the same object.
  CorvelURLObject* larger = MakeSWFPicture(u"intro.swf", PageURL(), CString(), 400, 100, false, nullptr);
  EXPECT_EQ(larger, first);
  EXPECT_EQ(Creates(), 2);
  EXPECT_EQ(SizeOf(larger).cx, 400);
  EXPECT_EQ(SizeOf(larger).cy, 200);
  // Each call handed out a reference of its own, so the same object is released three times.
  for (CorvelURLObject* held : {first, again, larger}) held->Release();
}

// The first half must run before InstallLibrary: it shows that a failed load is not remembered,
// because the same calls succeed once the library is in place.
TEST_F(SWFPicturesTest, WithoutTheLibraryNothingIsMadeAndTheNextCallLoadsAgain) {
  WriteMovie("button.swf", 120, 40);
  CString kind;
  EXPECT_EQ(LoadSWFFileLibrary(), nullptr);
  EXPECT_EQ(MakeSWFPicture(u"button.swf", PageURL(), CString(), 120, 40, false, nullptr), nullptr);
  EXPECT_FALSE(QuerySWFObjectType(u"button.swf", PageURL(), CString(), kind));
  EXPECT_TRUE(kind.IsEmpty());
  InstallLibrary();
  // The address is unescaped and loses its query before the library sees it: "button%2Eswf?v=2"
  // names button.swf.
  EXPECT_TRUE(QuerySWFObjectType(u"button%2Eswf?v=2", PageURL(), CString(), kind));
  EXPECT_EQ(kind, CString(u"VyrelButton"));
  WriteMovie("plain.swf", 120, 40);
  // This movie has the same size and body as button.swf and differs only in name, yet its kind is
  // not known.
  EXPECT_FALSE(QuerySWFObjectType(u"plain.swf", PageURL(), CString(), kind));
  CorvelURLObject* picture = MakeSWFPicture(u"button.swf", PageURL(), CString(), 120, 40, false, nullptr);
  ASSERT_NE(picture, nullptr);
  picture->Release();
  // Unloading terminates the library; it loads again when next needed.
  UnloadSWFFileLibrary();
  // The count can still be read after the unload because held_ keeps the library in memory.
  EXPECT_EQ(Terminates(), 1);
  EXPECT_NE(LoadSWFFileLibrary(), nullptr);
}

// An element outside the elements folder keeps just its base name, as with blue. One inside it
// also keeps its subfolders, so Text\Headline\big.swt ends in Text\Headline\big and does not
// collide with another big elsewhere.
TEST_F(SWFPicturesTest, AnElementsTemporaryFolderFollowsItsPlaceAmongTheElements) {
  const CString temp = GetTempFolder();
  const CString elements = GetAppConfigurationFolder() + u"Objects\\VyrelElements\\";
  struct Case {
    CString path;
    CString folder;
  };
  const Case cases[] = {
      {u"C:\\Work\\Buttons\\blue.swf", temp + u"VyrelElements\\blue\\"},
      {elements + u"green.swt", temp + u"VyrelElements\\green\\"},
      {elements + u"Text\\Headline\\big.swt", temp + u"VyrelElements\\Text\\Headline\\big\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(GetVyrelElementTempFolder(c.path), c.folder) << pl::ToUtf8(c.path.View());
}

}  // namespace
