// Picture edits in the running program: each edit of the selected picture of
// a site's page rewrites its file from the kept original and is one undoable
// step of the page; Undo puts the picture back as the transform before the
// edit describes it, and Revert brings back the original bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "SiteFTP/definitions/site_list.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/neighbours/neighbour_services.h"
#include "images/edit/manipulator/image_manipulator.h"
#include "images/edit/pixels/picture_test_support.h"
#include "images/edit/pixels/picture_writers.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/fs/native_path.h"
#include "platform/fs/test_files.h"
#include "platform/image/image_files.h"
#include "script/api/images/image_editor.h"
#include "shell/program/testing/running_program.h"

namespace image_manipulator_program_test {

// Runs picture edits on a small generated PNG in a scratch site and checks what they leave on disk
// and in the page's source. OpenSelectedPicture has to come first: it adds the site, writes the
// picture, opens the page into frame_ and selects the image the edits act on. The tests then call
// an edit, let the program go idle and compare the file's size, kind or bytes with the expected
// ones. Undo is sent to frame_ as a command, and TearDown takes the site out of the list again.
constexpr UINT kUndoCommand = 57643;

class ImageManipulatorProgramTest : public RunningProgramTest {
 protected:
  void TearDown() override {
    CSites& sites = CSites::Get();
    // Goes from the last site to the first, so RemoveAt does not shift an entry still to be looked
    // at: with matches at 2 and 3, removing 3 leaves 2 where it was. When no site was added the
    // loop removes nothing.
    for (int i = sites.GetCount() - 1; i >= 0; --i)
      if (sites.GetAt(i)->m_SiteName == u"Darkroom") sites.RemoveAt(i);
    RunningProgramTest::TearDown();
  }

  // A 40 x 20 picture, red left and blue right, on a page of a folder site,
  // selected.
  CorvelDoc* OpenSelectedPicture() {
    CSiteInfo site;
    site.m_SiteName = u"Darkroom";
    site.m_RootURL = u"http://darkroom.example.test/";
    site.m_LocalDirectory = CString(pl::FromNative((scratch_ / "pages"))) + u"\\";
    site.m_RemoteAccess.m_AccessType = kAccessLocalFolder;
    site.m_RemoteAccess.m_RemoteDirectory = CString(pl::FromNative(remote_.path())) + u"\\";
    // The site joins the list before the page is opened, so the page opens with its site already
    // there.
    CSites::Get().Add(std::move(site));
    // Columns 0 to 19 take the first colour and 20 to 39 the second, which makes two equal halves.
    const WorkPicture picture = GeneratedPicture(40, 20, [](int x, int) {
      return x < 20 ? TestColour{0, 0, 255, 255} : TestColour{255, 0, 0, 255};
    });
    EXPECT_EQ(WritePngPicture(PagePath("pic.png"), picture), 0);
    frame_ =
        OpenPage("photo.html", "<html><head><title>t</title></head><body><p><img src=\"pic.png\"></p></body></html>");
    CorvelView* view = frame_ ? GetActiveCorvelView() : nullptr;
    // Null stands for a failed step here and below, so a test has to assert the result before it
    // uses the document.
    if (!view) return nullptr;
    ::Run* image = FindImage(view->GetCorvelDocument()->GetBodyRun());
    if (!image) return nullptr;
    RunRange span;
    // The same run is both ends of the span, so the selection covers the image and nothing beside
    // it.
    span.SetRunSpan(image, image);
    if (!view->SelectRunRange(span)) return nullptr;
    view->GetCorvelDocument()->CommitSelection(span);
    PumpUntilIdle();
    return view->GetCorvelDocument();
  }
  // Searches depth first and returns the first image in document order, or null when there is
  // none. The run passed in is not tested itself and must not be null. For body > p > img, the
  // paragraph is no image, so the search goes into it and finds the picture there.
  static ::Run* FindImage(::Run* under) {
    for (::Run* child = under->FirstChildRaw(); child; child = child->NextRaw()) {
      if (child->tag == TAG_IMG) return child;
      if (::Run* found = FindImage(child)) return found;
    }
    return nullptr;
  }
  static std::string Body(CorvelDoc* page) {
    CString text;
    EXPECT_TRUE(page->WriteSource(text));
    const std::string source = pl::ToUtf8(text.View());
    const size_t start = source.find("<p>");
    // The 4 takes in the closing tag: in "<p>ab</p>" the start is 0 and "</p>" is at 5, which
    // gives all 9 characters. The page must hold a paragraph, as substr throws when the start is
    // npos.
    return source.substr(start, source.find("</p>") - start + 4);
  }
  // Measures the file on disk, not the picture as the page shows it. A failed read is reported but
  // does not end the test.
  std::pair<int, int> PictureSize(const std::string& name) {
    WorkPicture picture;
    EXPECT_EQ(ReadWorkPicture(CString(pl::FromNative(PagePath(name))), picture), 0);
    return {picture.width, picture.height};
  }
  void Undo() {
    // SendMessage returns after the frame has handled the command; frame_ must have been set by
    // OpenSelectedPicture.
    frame_->SendMessage(WM_COMMAND, kUndoCommand, 0);
    PumpUntilIdle();
  }

  CZCorvelFrame* frame_ = nullptr;
  pl::ScratchFolder remote_{"ql-darkroom-server"};
};

TEST_F(ImageManipulatorProgramTest, EachEditIsOneUndoStepAndRevertRestoresTheOriginal) {
  CorvelDoc* page = OpenSelectedPicture();
  ASSERT_NE(page, nullptr);
  const ImageEditorNeighbours& editor = GetImageEditorNeighbours();
  ASSERT_NE(editor.brightnessAndContrast, nullptr);

  editor.brightnessAndContrast(page, 40, 0);
  PumpUntilIdle();
  EXPECT_EQ(Body(page), "<p><img src=\"pic.jpg\"></p>") << "the PNG is edited as a JPEG beside it";
  // An assertion that ends the test, because the steps after it read pic.jpg.
  ASSERT_EQ(DetectImageFileKind(CString(pl::FromNative(PagePath("pic.jpg")))), kJpegImage)
      << pl::ToUtf8(GetImageManipulator().GetDebugData().View());

  // These bytes are what the revert at the end must put into the file still named pic.jpg.
  const std::string original = pl::ReadFileBytes(PagePath("pic.png"));

  editor.rotate(page, 90);
  PumpUntilIdle();
  // The quarter turn swaps 40 x 20 to 20 x 40, and the page now states the size, which the
  // brightness edit had not added.
  EXPECT_EQ(Body(page), "<p><img src=\"pic.jpg\" width=\"20\" height=\"40\"></p>");
  EXPECT_EQ(PictureSize("pic.jpg"), std::make_pair(20, 40));

  editor.crop(page, 0, 0, 20, 20);
  PumpUntilIdle();
  EXPECT_EQ(PictureSize("pic.jpg"), std::make_pair(20, 20));
  // A single Undo must take back the crop alone: the height returns from 20 to 40 while the
  // rotation stays.
  Undo();
  EXPECT_EQ(PictureSize("pic.jpg"), std::make_pair(20, 40)) << "Undo applies the transform before the crop";
  EXPECT_EQ(Body(page), "<p><img src=\"pic.jpg\" width=\"20\" height=\"40\"></p>");

  editor.resize(page, u"10", u"20");
  PumpUntilIdle();
  EXPECT_EQ(PictureSize("pic.jpg"), std::make_pair(10, 20));
  editor.sharpen(page, 5);
  PumpUntilIdle();
  EXPECT_EQ(Body(page), "<p><img src=\"pic.jpg\" width=\"10\" height=\"20\"></p>") << "sharpen keeps the size";

  editor.restoreOriginal(page, u"pic.jpg");
  // The file is read without pumping messages first, so the revert has to be on disk when
  // restoreOriginal returns.
  EXPECT_EQ(pl::ReadFileBytes(PagePath("pic.jpg")), original) << "Revert brings back the original bytes";
}

// The page's own resample and revert of its selected picture, and the
// resampled copy other layers ask for.
TEST_F(ImageManipulatorProgramTest, ThePageResamplesAndRestoresItsPictureAndCopiesAreResampled) {
  auto* page = dynamic_cast<CZCorvelDoc*>(OpenSelectedPicture());
  // Null here means either that the picture was not opened and selected or that the document is of
  // another class.
  ASSERT_NE(page, nullptr);
  // Read before the resample, since this time the edit rewrites pic.png itself.
  const std::string original = pl::ReadFileBytes(PagePath("pic.png"));

  ASSERT_TRUE(page->ResampleSelectedImage(10, 5)) << pl::ToUtf8(GetImageManipulator().GetDebugData().View());
  PumpUntilIdle();
  EXPECT_EQ(PictureSize("pic.png"), std::make_pair(10, 5));
  EXPECT_TRUE(page->RestoreSelectedImage());
  PumpUntilIdle();
  EXPECT_EQ(pl::ReadFileBytes(PagePath("pic.png")), original) << "the original bytes are back";

  CString source, copy, missing;
  PathToFileURL(CString(pl::FromNative(PagePath("pic.png"))).GetString(), source);
  PathToFileURL(CString(pl::FromNative(PagePath("small.png"))).GetString(), copy);
  PathToFileURL(CString(pl::FromNative(PagePath("none.png"))).GetString(), missing);
  // Each resampled copy shows the optional warning about it first.
  int warnings = 0;
  pl::SetDialogAutomation([&](HWND dialog) {
    // A dialog that has already ended is passed over, so that it is neither counted nor answered
    // twice.
    if (pl::DialogEnded(dialog)) return;
    ++warnings;
    ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  EXPECT_TRUE(ServiceResampleImage(source, copy, 8, 4, 100));
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(PictureSize("small.png"), std::make_pair(8, 4));
  EXPECT_EQ(DetectImageFileKind(CString(pl::FromNative(PagePath("small.png")))), kJpegImage)
      << "a copy that is neither JPEG nor GIF is written as a JPEG";
  EXPECT_FALSE(ServiceResampleImage(missing, copy, 4, 2, 100)) << "nothing to resample";
  // The failed call named the same target with 4 x 2, so a size still at 8 x 4 shows that the
  // target was not written.
  EXPECT_EQ(PictureSize("small.png"), std::make_pair(8, 4)) << "a failed resample leaves the copy";
  // The callback holds a reference to the local counter, so it must be gone before the test
  // returns.
  pl::SetDialogAutomation(nullptr);
}

}  // namespace image_manipulator_program_test
