/*
 * Runs the role checks against a made-up site whose service functions read static members of the
 * fixture, so a test changes the role or the image by assigning those members. SetUp installs the
 * functions and resets the role, the image size and the resample records; TearDown puts back an
 * empty service table. Byte sizes come from real files in a scratch folder, while pixel sizes come
 * from imageWidth and imageHeight. Resampling is only recorded, so no picture is ever drawn.
 */
#include "foundation/neighbours/role_limits.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/neighbours/neighbour_services.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file_exception.h"
#include "platform/fs/file_url.h"
#include "platform/fs/scratch_folder.h"
#include "platform/win/system/message_box.h"

namespace {

struct Resample {
  CString source, target;
  int width = 0, height = 0, quality = 0;
};

// A page in a site whose role has image rules, as the neighbouring
// subsystems would answer for it.
class RoleLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    role = RoleImageSettings();
    hasRole = true;
    imageWidth = imageHeight = -1;
    resamples.clear();
    resampleWrites = true;
    FoundationNeighbourServices& s = GetFoundationNeighbourServices();
    // out is filled even when hasRole is false, so a check that used the settings despite the
    // false answer would be caught.
    s.getCurrentGroupSettings = [](RoleImageSettings& out) {
      out = role;
      return hasRole;
    };
    s.getActiveCorvelView = [] { return kView; };
    // From here to the page address, each function answers only for the value the step before it
    // returns, so a wrong or skipped step in the chain shows up as null or empty.
    s.viewDocument = [](CorvelView* view) { return view == kView ? kDocument : nullptr; };
    s.viewFrameWindow = [](CorvelView* view) { return view == kView ? kFrame : nullptr; };
    s.fileStateManagerFromFrame = [](HWND frame) { return frame == kFrame ? kManager : nullptr; };
    s.fileStateManagerGetURL = [](FileStateManager* m, bool) { return m == kManager ? pageAddress : CString(); };
    s.makeReferenceForPage = [](const CString& page, const CString& path, int, const CString&) {
      // Derived from the local path, so a test can tell the fitted copy from the original by its
      // ending.
      return page.IsEmpty() ? CString() : CString(pl::PathToFileURL((path + u".fit.jpg").View()));
    };
    s.getImageDimensions = [](CorvelDoc* context, const CString& address, int& w, int& h) {
      // The store knows the image only by its unescaped address and only
      // for the page's document.
      if (context == kDocument && address.Find(u'%') < 0) w = imageWidth, h = imageHeight;
    };
    s.resampleImage = [](const CString& source, const CString& target, int w, int h, int q) {
      resamples.push_back({source, target, w, h, q});
      return resampleWrites;
    };
  }
  void TearDown() override { GetFoundationNeighbourServices() = FoundationNeighbourServices(); }

  // Writes a file of exactly that many bytes; the content is no image, as the size checks need
  // only the length.
  CString File(const std::string& name, size_t bytes) {
    return CString(pl::FromUtf8(scratch_.Write(name, std::string(bytes, 'x'))));
  }

  // Made-up addresses, told apart by value and never dereferenced.
  static inline CorvelView* const kView = reinterpret_cast<CorvelView*>(0x10);
  static inline CorvelDoc* const kDocument = reinterpret_cast<CorvelDoc*>(0x20);
  static inline HWND const kFrame = reinterpret_cast<HWND>(0x30);
  static inline FileStateManager* const kManager = reinterpret_cast<FileStateManager*>(0x40);
  // Static, since the service slots are plain function pointers and their lambdas cannot capture
  // the fixture.
  static inline CString pageAddress = u"http://www.example.com/news/index.htm";
  static inline RoleImageSettings role;
  static inline bool hasRole = true;
  static inline int imageWidth = -1, imageHeight = -1;
  static inline std::vector<Resample> resamples;
  static inline bool resampleWrites = true;
  pl::ScratchFolder scratch_;
};

TEST_F(RoleLimitsTest, ImageSizeLimitIsInKilobytesOfThousandBytes) {
  role.imageSizeLimited = true;
  // The default limit of 64 allows 64 * 1000 = 64000 bytes, so these two files sit on either side
  // of the boundary.
  const CString fits = File("fits.gif", 64000);
  const CString over = File("over.gif", 64001);
  EXPECT_TRUE(IsWithinRoleImageSizeLimit(fits));
  EXPECT_FALSE(IsWithinRoleImageSizeLimit(over));
  EXPECT_FALSE(IsWithinRoleImageSizeLimit(CString(pl::PathToFileURL(over.View()))));
  EXPECT_TRUE(IsWithinRoleImageSizeLimit(CString(u"/no/such/file.gif")));  // size unknown
  EXPECT_TRUE(IsWithinRoleImageSizeLimit(CString()));
  // Each of the two switches lifts the limit on its own, with the other one on.
  role.imageRulesOn = false;
  EXPECT_TRUE(IsWithinRoleImageSizeLimit(over));
  role.imageRulesOn = true;
  role.imageSizeLimited = false;
  EXPECT_TRUE(IsWithinRoleImageSizeLimit(over));
}

TEST_F(RoleLimitsTest, AFileWhoseSizeCannotBeReadGivesTheCauseWhileALimitApplies) {
  const CString fits = File("fits.gif", 10);
  const CString underAFile = fits + u"/inner.gif";  // a file taken for a folder
  const struct {
    CString path;
    bool limited;
    int cause;
  } cases[] = {
      {fits, true, CFileException::none},
      {fits + u".missing", true, CFileException::fileNotFound},
      {underAFile, true, CFileException::badPath},
      {u"http://www.example.com/a.gif", true, CFileException::none},  // no local file to read
      {fits + u".missing", false, CFileException::none},              // nothing is checked
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pl::ToUtf8(c.path.View()));
    role.imageSizeLimited = c.limited;
    // Starts at -1, so that a cause of 0 proves it was written.
    int cause = -1;
    EXPECT_TRUE(IsWithinRoleImageSizeLimit(c.path, cause));
    EXPECT_EQ(cause, c.cause);
  }
}

TEST_F(RoleLimitsTest, DependentFileLimitComparesBytes) {
  const CString file = File("movie.swf", 50001);
  int limit = -1;
  EXPECT_TRUE(IsWithinRoleDependentFileSizeLimit(file, limit));
  EXPECT_EQ(limit, -1);  // no limit applies
  role.dependentFilesLimited = true;
  EXPECT_FALSE(IsWithinRoleDependentFileSizeLimit(file, limit));
  EXPECT_EQ(limit, 50000);
  // A file exactly at the limit passes: 50001 <= 50001.
  role.dependentFileMaxSize = 50001;
  EXPECT_TRUE(IsWithinRoleDependentFileSizeLimit(file, limit));
}

TEST_F(RoleLimitsTest, FittingKeepsTheProportions) {
  // The role's default limits are 700 x 700. For 2100 x 1400 the ratio is 1.5, so the width
  // becomes 700 and the height 700 / 1.5 = 466.67, cut to 466.
  struct Case {
    int width, height, fitWidth, fitHeight;
    bool shrinks;
  } cases[] = {
      {1400, 700, 700, 350, true}, {700, 1400, 350, 700, true},
      {600, 600, 600, 600, false}, {2100, 1400, 700, 466, true},  // truncated to whole pixels
      {-1, -1, -1, -1, false},                                    // unknown to the store
      {900, 0, 900, 0, false},                                    // no proportions to keep
  };
  for (const Case& c : cases) {
    imageWidth = c.width, imageHeight = c.height;
    int w = 0, h = 0;
    // The %20 makes the first lookup fail, so each case also goes through the second one; no
    // unescape function is installed, so the built-in decoder prepares its address.
    EXPECT_EQ(FitImageSizeToRole(u"http://www.example.com/a%20b.jpg", kView, w, h), c.shrinks) << c.width;
    EXPECT_EQ(w, c.fitWidth);
    EXPECT_EQ(h, c.fitHeight);
  }
  imageWidth = 1400, imageHeight = 700;
  role.dimensionsLimited = false;
  int w = 0, h = 0;
  EXPECT_FALSE(FitImageSizeToRole(u"a.jpg", kView, w, h));
  EXPECT_EQ(w, 1400);  // the image's own size still comes back
  EXPECT_EQ(GetRoleJpegQuality(), 100);
  role.dimensionsLimited = true;
  EXPECT_EQ(GetRoleJpegQuality(), 70);
}

TEST_F(RoleLimitsTest, WithoutRoleEverythingPasses) {
  hasRole = false;
  // The limits are switched on in the settings, so the checks below pass only because there is no
  // role.
  role.sharedAssetsOnly = role.imageSizeLimited = role.dependentFilesLimited = true;
  const CString big = File("big.gif", 500000);
  int limit = -1;
  EXPECT_EQ(GetRoleJpegQuality(), 100);
  EXPECT_FALSE(RoleImagesFromSharedAssetsOnly());
  EXPECT_TRUE(IsWithinRoleImageSizeLimit(big));
  EXPECT_TRUE(IsWithinRoleDependentFileSizeLimit(big, limit));
  EXPECT_TRUE(CheckImageAllowedForRole(big, true));
  imageWidth = 1400, imageHeight = 700;
  int w, h;
  EXPECT_FALSE(FitImageSizeToRole(u"a.jpg", kView, w, h));
}

TEST_F(RoleLimitsTest, RefusalsShowTheirMessages) {
  // Records the boxes instead of waiting for a user. No keyed message function is installed, so
  // the key itself arrives as the text.
  pl::ScriptedMessageBoxes boxes;
  const CString big = File("big.gif", 70000);
  role.imageSizeLimited = true;
  EXPECT_FALSE(CheckImageAllowedForRole(big, false));
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_FALSE(CheckImageAllowedForRole(big, true));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, kRoleImageTooBigMessage);
  EXPECT_EQ(boxes.Shown()[0].type & MB_ICONMASK, MB_ICONERROR);

  // Shared assets only refuses every image, whatever its size.
  role.sharedAssetsOnly = true;
  const CString small = File("small.gif", 10);
  CString result;
  EXPECT_FALSE(ValidateImageForRole(small, result));
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[1].text, kRoleImageSharedAssetsMessage);
  EXPECT_TRUE(resamples.empty());
}

TEST_F(RoleLimitsTest, ValidationResamplesWhereThePageRefersToTheImage) {
  const CString photo = File("photo.jpg", 1000);
  imageWidth = 1400, imageHeight = 700;
  role.jpegQuality = 55;
  CString result;
  ASSERT_TRUE(ValidateImageForRole(photo, result));
  ASSERT_EQ(resamples.size(), 1u);
  EXPECT_EQ(resamples[0].source, CString(pl::PathToFileURL(photo.View())));
  // The ratio is 1400 / 700 = 2, so a width of 700 gives a height of 350.
  EXPECT_EQ(resamples[0].width, 700);
  EXPECT_EQ(resamples[0].height, 350);
  EXPECT_EQ(resamples[0].quality, 55);
  // The result must be the local form of the very reference the resampled copy was written to.
  EXPECT_EQ(CString(pl::FileURLToPath(resamples[0].target.View())), result);
  EXPECT_NE(result.Find(u"photo.jpg.fit.jpg"), -1);

  // An image that fits is not resampled, and stays where it is.
  imageWidth = imageHeight = 300;
  ASSERT_TRUE(ValidateImageForRole(photo, result));
  // The records run over the whole test, so an unchanged count means no new resample.
  EXPECT_EQ(resamples.size(), 1u);
  EXPECT_EQ(result, photo);
  // A fitted copy that could not be written leaves the page the image.
  imageWidth = 1400;
  resampleWrites = false;
  ASSERT_TRUE(ValidateImageForRole(photo, result));
  // The attempt is recorded before the failure is reported, hence 2 although no copy was accepted.
  EXPECT_EQ(resamples.size(), 2u);
  EXPECT_EQ(result, photo);
  // A page that names no place keeps the image where it is.
  pageAddress.Empty();
  ASSERT_TRUE(ValidateImageForRole(photo, result));
  EXPECT_EQ(result, photo);
  // An empty reference ends the work before the resample service is reached, so the count stays at
  // 2.
  EXPECT_EQ(resamples.size(), 2u);
}

}  // namespace
