/*
 * These tests check which addresses count as previewable movies and where a preview's pixels land.
 * The fixture mounts a scratch folder holding a fake movie library at the configuration folder's
 * place, and sets a store of its own. The test then makes one blue preview and draws it with
 * several looks, sampling one column of pixels each time.
 */
#include "media/plugins/movie_previews.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "foundation/config/app_folders.h"
#include "images/store/store_test_support.h"
#include "images/store/url_object_store.h"
#include "media/swf/swf_pictures.h"
#include "media/swf/testing/swf_fixture.h"
#include "platform/fs/program_folder.h"
#include "platform/fs/test_files.h"

namespace {

// A movie twice as wide as high, previewed through the library's stand-in
// in a configuration folder of the test's own.
class MoviePreviewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    configFolder_ = GetAppConfigurationFolder();
    std::filesystem::create_directories(scratch_ / "config/Extensions");
    std::filesystem::copy_file(pl::BuiltFile(QUILLORY_FAKE_SWF_FILE), scratch_ / "config/Extensions/SWFFile.so");
    pl::MountFolder(MountPoint(), scratch_ / "config");
    SetURLObjectStore(store_.get());
    scratch_.Write("site/wide.swf", swf_fixture::Movie(6, swf_fixture::End(), 200, 100));
  }
  // The pictures are released first, while the library and the store are still there; the mount
  // point is put back last.
  void TearDown() override {
    host_.ReleasePictures();
    UnloadSWFFileLibrary();
    SetURLObjectStore(nullptr);
    const pl::ProgramLocation& program = pl::GetProgramLocation();
    pl::MountFolder(MountPoint(), program.configurationMounted ? program.configuration : std::string());
  }
  std::u16string MountPoint() const {
    std::u16string point(configFolder_.View());
    // The mount point is the folder's name less its last character, which is dropped unchecked, so
    // the name must not be empty.
    point.pop_back();
    return point;
  }
  CString SiteURL() const { return FileURL(scratch_ / "site") + u"/"; }

  SourceResources resources_;
  TestStoreHost storeHost_;
  pl::ScratchFolder scratch_{"movie-previews"};
  std::unique_ptr<CorvelURLObjectStore> store_ = std::make_unique<CorvelURLObjectStore>();
  CString configFolder_;
  // Declared after store_, so it is destroyed before it, and its destructor still finds the store
  // alive when a test ends.
  MoviePreviews host_;
};

TEST_F(MoviePreviewsTest, APreviewFillsItsPlaceAsTheLookAsks) {
  CString file;
  EXPECT_FALSE(host_.IsPreviewableMovie(u"missing.swf", SiteURL(), &file));
  // This one is turned down by its ending, before the disk is asked; missing.swf passes that check
  // and fails because no such file exists.
  EXPECT_FALSE(host_.IsPreviewableMovie(u"picture.png", SiteURL(), &file));
  ASSERT_TRUE(host_.IsPreviewableMovie(u"wide.swf", SiteURL(), &file));
  EXPECT_EQ(file, SiteURL() + u"wide.swf");
  ASSERT_TRUE(host_.MakeMoviePreview(file, 100, 100, u"#0000ff"));
  const COLORREF blue = RGB(0, 0, 255);
  const COLORREF white = RGB(255, 255, 255);
  struct Case {
    const char* what;
    MoviePreviewLook look;
    COLORREF top;     // at (50, 10)
    COLORREF middle;  // at (50, 50)
    COLORREF bottom;  // at (50, 90)
  };
  // At twice as wide as high, the whole picture is 100 by 50. Centred it covers rows 25 to 74, so
  // rows 10 and 90 stay white; at the top it covers rows 0 to 49, so row 50 is already white.
  // Covering, it is 200 by 100 and fills every row.
  const Case cases[] = {
      {"whole and centred", MoviePreviewLook{}, white, blue, white},
      {"whole at the top", MoviePreviewLook{false, RGB(255, 255, 255), 1, 0, false}, blue, white, white},
      {"stretched", MoviePreviewLook{true, RGB(255, 255, 255), 1, 1, false}, blue, blue, blue},
      {"covering and cut", MoviePreviewLook{false, RGB(255, 255, 255), 1, 1, true}, blue, blue, blue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The canvas is 20 rows higher than the place, which leaves row 110 to show anything painted
    // beyond it.
    TestCanvas canvas(100, 120);
    host_.DrawMoviePreview(&canvas.dc, file, RECT{0, 0, 100, 100}, c.look);
    EXPECT_EQ(canvas.At(50, 10), c.top);
    EXPECT_EQ(canvas.At(50, 50), c.middle);
    EXPECT_EQ(canvas.At(50, 90), c.bottom);
    EXPECT_EQ(canvas.At(50, 110), white) << "nothing outside the place";
  }
}

}  // namespace
