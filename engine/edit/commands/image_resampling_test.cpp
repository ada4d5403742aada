/*
 * Checks which image sources lead to a file that may be overwritten, and that a resize through
 * SelectionCommand rewrites the file when it should and leaves it alone otherwise. The fixture
 * reports the Control key as held, the state in which a resize is expected to touch the file. The
 * images are real files in the scratch folder, measured by loading them again.
 */
#include "engine/edit/commands/image_resampling.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <string>
#include <vector>

#include "engine/document/commands/doc_command_services.h"
#include "engine/edit/commands/selection_command.h"
#include "engine/edit/contexts/edit_test_page.h"
#include "engine/model/names/tag_ids.h"

namespace {

bool ControlDown() { return true; }

class ImageResamplingTest : public EditTestPage {
 protected:
  void SetUp() override { GetDocumentCommandServices().isControlKeyDown = &ControlDown; }
  // The services outlive the test, so the hook is taken out again and later tests do not see a
  // held key.
  void TearDown() override { GetDocumentCommandServices().isControlKeyDown = nullptr; }

  static QString Q(const CString& path) { return QString::fromUtf16(path.GetString(), path.GetLength()); }
  CString MakeImage(const std::string& name, int width, int height) {
    const CString path = scratch_.Path(name);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    EXPECT_TRUE(image.save(Q(path)));
    return path;
  }
  // Loads from disk every time, so it shows what the command wrote and not an image in memory.
  static QSize SizeOf(const CString& path) { return QImage(Q(path)).size(); }

  int Resize(const char16_t* width, const char16_t* height) {
    SelectionCommand command(*doc_);
    ::Run* image = FindTag(TAG_IMG, 0);
    RunRange range;
    range.SetRunSpan(image, image);
    return command.SetImageSize(range, image, width, height);
  }
};

TEST_F(ImageResamplingTest, OnlyFilesUnderThePageFolderMayBeResampled) {
  Open("<p>x</p>");
  struct Case {
    const char16_t* src;
    bool allowed;
  };
  // "sub/../a.png" comes back into the folder, while "sub/../../a.png" climbs one level too far.
  // "%2e%2e/a.png" looks harmless as URL text and is refused by the comparison of native paths,
  // after decoding. No file is created, so the answer rests on the path alone.
  const std::vector<Case> cases = {
      {u"a.png", true},
      {u"sub/./b.png", true},
      {u"sub/../a.png", true},
      {u"../a.png", false},
      {u"sub/../../a.png", false},
      {u"/a.png", false},
      {u"http://host/a.png", false},
      {u"file:///etc/a.png", false},
      {u"%2e%2e/a.png", false},
      {u"..\\a.png", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pl::ToUtf8(CString(c.src).View()));
    EXPECT_EQ(!ResamplableImagePath(*doc_, c.src).IsEmpty(), c.allowed);
  }
  EXPECT_EQ(ResamplableImagePath(*doc_, u"a.png"), scratch_.Path("a.png"));
}

TEST_F(ImageResamplingTest, ResizingWithControlHeldResamplesTheFileAfterOpeningTheStep) {
  const CString file = MakeImage("pic.png", 40, 20);
  Open("<p><img src=\"pic.png\" width=\"40\" height=\"20\"></p>");
  const int steps = doc_->GetHistory().StepNumber();
  EXPECT_EQ(Resize(u"20", u"10"), 1);
  EXPECT_EQ(SizeOf(file), QSize(20, 10));
  EXPECT_EQ(doc_->GetHistory().StepNumber(), steps + 1);
}

TEST_F(ImageResamplingTest, NoResamplingWithoutPixelCountsOrOutsideThePageFolder) {
  struct Case {
    const char16_t* width;
    const char16_t* height;
  };
  // A percentage is not a pixel count; "dontset" leaves a dimension.
  for (const Case& c : std::vector<Case>{{u"50%", u"10"}, {u"dontset", u"10"}, {u"20", u""}}) {
    // Written again for each case, so every one starts from a file of 40 by 20.
    const CString file = MakeImage("pic.png", 40, 20);
    Open("<p><img src=\"pic.png\" width=\"40\" height=\"20\"></p>");
    // The answer is still 1: the attributes change even when the file is left as it is.
    EXPECT_EQ(Resize(c.width, c.height), 1);
    EXPECT_EQ(SizeOf(file), QSize(40, 20));
  }
  // The page's folder is the limit of a page in no site.
  const CString outside = MakeImage("../outside_resample.png", 40, 20);
  Open("<p><img src=\"../outside_resample.png\" width=\"40\" height=\"20\"></p>");
  EXPECT_EQ(Resize(u"20", u"10"), 1);
  EXPECT_EQ(SizeOf(outside), QSize(40, 20));
  // This file lies outside the scratch folder, so the test removes it itself.
  std::remove(pl::ToUtf8(outside.View()).c_str());
}

TEST_F(ImageResamplingTest, EditableTypes) {
  for (const char16_t* name : {u"a.JPG", u"a.jpeg", u"a.gif", u"a.png", u"a.jpe"})
    EXPECT_TRUE(IsEditableImageFileType(name));
  for (const char16_t* name : {u"a.bmp", u"a", u"a.png.txt"}) EXPECT_FALSE(IsEditableImageFileType(name));
}

}  // namespace
