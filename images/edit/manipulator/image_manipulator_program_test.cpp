// Picture edits in the running program: each edit of the selected picture of
// a page edited as a draft rewrites the picture's local file beside the
// draft from the kept original and is one undoable step of the page; Undo
// puts the picture back as the transform before the edit describes it, and
// Revert brings back the original bytes. A page of no site is not edited.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
#include "testing/running_program.h"

namespace image_manipulator_program_test {

constexpr UINT kUndoCommand = 57643;

class ImageManipulatorProgramTest : public RunningProgramTest {
 protected:
  void TearDown() override {
    CSites& sites = CSites::Get();
    for (int i = sites.GetCount() - 1; i >= 0; --i)
      if (sites.GetAt(i)->m_IsTemporary) sites.RemoveAt(i);
    RunningProgramTest::TearDown();
  }

  // A 40 x 20 picture, red left and blue right, on a page of a folder
  // handed to the program from its file, and so edited as a draft of the
  // site the program makes for the folder; the picture selected.
  CorvelDoc* OpenSelectedPicture() {
    std::filesystem::create_directories(PagePath("darkroom"));
    const WorkPicture picture = GeneratedPicture(40, 20, [](int x, int) {
      return x < 20 ? TestColour{0, 0, 255, 255} : TestColour{255, 0, 0, 255};
    });
    EXPECT_EQ(WritePngPicture(PagePath("darkroom/pic.png"), picture), 0);
    std::ofstream(PagePath("darkroom/photo.html"))
        << "<html><head><title>t</title></head><body><p><img src=\"pic.png\"></p></body></html>";
    app_->OpenFileForDirectEdit(CString(pl::FromNative(PagePath("darkroom/photo.html"))));
    PumpUntilIdle();
    CorvelView* view = GetActiveCorvelView();
    frame_ = view ? dynamic_cast<CZCorvelFrame*>(view->GetParentFrame()) : nullptr;
    return frame_ ? SelectThePicture(view) : nullptr;
  }
  CorvelDoc* SelectThePicture(CorvelView* view) {
    ::Run* image = FindImage(view->GetCorvelDocument()->GetBodyRun());
    if (!image) return nullptr;
    RunRange span;
    span.SetRunSpan(image, image);
    if (!view->SelectRunRange(span)) return nullptr;
    view->GetCorvelDocument()->CommitSelection(span);
    PumpUntilIdle();
    return view->GetCorvelDocument();
  }
  // A file beside the draft the program edits.
  std::string DraftPath(const std::string& name) {
    const CString& draft = GetActiveCorvelView()->GetCorvelDocument()->GetPathName();
    std::string folder;
    EXPECT_EQ(pl::ToNative(draft.Left(draft.ReverseFind(u'\\') + 1).View(), pl::PathLookup::kLexical, folder), 0u)
        << pl::ToUtf8(draft.View());
    return (std::filesystem::path(folder) / name).string();
  }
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
    return source.substr(start, source.find("</p>") - start + 4);
  }
  std::pair<int, int> PictureSize(const std::string& name) {
    WorkPicture picture;
    EXPECT_EQ(ReadWorkPicture(CString(pl::FromNative(DraftPath(name))), picture), 0);
    return {picture.width, picture.height};
  }
  void Undo() {
    frame_->SendMessage(WM_COMMAND, kUndoCommand, 0);
    PumpUntilIdle();
  }

  CZCorvelFrame* frame_ = nullptr;
};

TEST_F(ImageManipulatorProgramTest, EachEditIsOneUndoStepAndRevertRestoresTheOriginal) {
  CorvelDoc* page = OpenSelectedPicture();
  ASSERT_NE(page, nullptr);
  const ImageEditorNeighbours& editor = GetImageEditorNeighbours();
  ASSERT_NE(editor.brightnessAndContrast, nullptr);
  // The site's picture has no local file beside the draft yet: the edit
  // fetches it from the site first.
  std::filesystem::remove(DraftPath("pic.png"));

  editor.brightnessAndContrast(page, 40, 0);
  PumpUntilIdle();
  EXPECT_EQ(Body(page), "<p><img src=\"pic.jpg\"></p>") << "the PNG is edited as a JPEG beside it";
  ASSERT_EQ(DetectImageFileKind(CString(pl::FromNative(DraftPath("pic.jpg")))), kJpegImage)
      << pl::ToUtf8(GetImageManipulator().GetDebugData().View());

  const std::string original = pl::ReadFileBytes(DraftPath("pic.png"));

  editor.rotate(page, 90);
  PumpUntilIdle();
  EXPECT_EQ(Body(page), "<p><img src=\"pic.jpg\" width=\"20\" height=\"40\"></p>");
  EXPECT_EQ(PictureSize("pic.jpg"), std::make_pair(20, 40));

  editor.crop(page, 0, 0, 20, 20);
  PumpUntilIdle();
  EXPECT_EQ(PictureSize("pic.jpg"), std::make_pair(20, 20));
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
  EXPECT_EQ(pl::ReadFileBytes(DraftPath("pic.jpg")), original) << "Revert brings back the original bytes";
}

// Asked whether the selected PNG can be edited, the page takes the JPEG
// made beside the draft, as one step of its history.
TEST_F(ImageManipulatorProgramTest, APictureThatCanBeEditedIsTakenAsTheJpegBesideTheDraftInOneStep) {
  CorvelDoc* page = OpenSelectedPicture();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(GetImageManipulator().CanEditImage(u"pic.png", page)) << messages_;
  PumpUntilIdle();
  EXPECT_EQ(Body(page), "<p><img src=\"pic.jpg\"></p>");
  EXPECT_EQ(pl::ReadFileBytes(DraftPath("pic.jpg")), pl::ReadFileBytes(DraftPath("pic.png")))
      << "the picture is copied, to be written as a JPEG by its first edit";
  Undo();
  EXPECT_EQ(Body(page), "<p><img src=\"pic.png\"></p>") << "one Undo takes the new reference back";
}

// The page's own resample and revert of its selected picture, and the
// resampled copy other layers ask for.
TEST_F(ImageManipulatorProgramTest, ThePageResamplesAndRestoresItsPictureAndCopiesAreResampled) {
  auto* page = dynamic_cast<CZCorvelDoc*>(OpenSelectedPicture());
  ASSERT_NE(page, nullptr);
  const std::string original = pl::ReadFileBytes(DraftPath("pic.png"));

  ASSERT_TRUE(page->ResampleSelectedImage(10, 5)) << pl::ToUtf8(GetImageManipulator().GetDebugData().View());
  PumpUntilIdle();
  EXPECT_EQ(PictureSize("pic.png"), std::make_pair(10, 5));
  EXPECT_TRUE(page->RestoreSelectedImage());
  PumpUntilIdle();
  EXPECT_EQ(pl::ReadFileBytes(DraftPath("pic.png")), original) << "the original bytes are back";

  CString source, copy, missing;
  PathToFileURL(CString(pl::FromNative(DraftPath("pic.png"))).GetString(), source);
  PathToFileURL(CString(pl::FromNative(DraftPath("small.png"))).GetString(), copy);
  PathToFileURL(CString(pl::FromNative(DraftPath("none.png"))).GetString(), missing);
  // Each resampled copy shows the optional warning about it first.
  int warnings = 0;
  pl::SetDialogAutomation([&](HWND dialog) {
    if (pl::DialogEnded(dialog)) return;
    ++warnings;
    ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  EXPECT_TRUE(ServiceResampleImage(source, copy, 8, 4, 100));
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(PictureSize("small.png"), std::make_pair(8, 4));
  EXPECT_EQ(DetectImageFileKind(CString(pl::FromNative(DraftPath("small.png")))), kJpegImage)
      << "a copy that is neither JPEG nor GIF is written as a JPEG";
  EXPECT_FALSE(ServiceResampleImage(missing, copy, 4, 2, 100)) << "nothing to resample";
  EXPECT_EQ(PictureSize("small.png"), std::make_pair(8, 4)) << "a failed resample leaves the copy";
  pl::SetDialogAutomation(nullptr);
}

}  // namespace image_manipulator_program_test

namespace image_manipulator_program_test {

// A page the program shows at its own file, in no site, keeps its picture:
// the user is told the picture is not in a site.
TEST_F(ImageManipulatorProgramTest, APictureOfAPageOfNoSiteIsNotEdited) {
  const WorkPicture picture = GeneratedPicture(8, 4, [](int, int) { return TestColour{0, 128, 0, 255}; });
  ASSERT_EQ(WritePngPicture(PagePath("loose.png"), picture), 0);
  const std::string original = pl::ReadFileBytes(PagePath("loose.png"));
  ASSERT_NE(OpenPage("loose.html", "<html><body><p><img src=\"loose.png\"></p></body></html>"), nullptr);
  CorvelDoc* page = SelectThePicture(GetActiveCorvelView());
  ASSERT_NE(page, nullptr);
  const ImageEditorNeighbours& editor = GetImageEditorNeighbours();
  editor.sharpen(page, 5);
  PumpUntilIdle();
  EXPECT_NE(messages_.find("The image is not in a site, so it cannot be edited as a draft."), std::string::npos)
      << messages_;
  EXPECT_EQ(Body(page), "<p><img src=\"loose.png\"></p>");
  EXPECT_EQ(pl::ReadFileBytes(PagePath("loose.png")), original);
  EXPECT_FALSE(std::filesystem::exists(PagePath("loose.jpg")));
  EXPECT_FALSE(page->CanUndo(0)) << "nothing recorded";
  EXPECT_FALSE(GetImageManipulator().CanEditImage(u"loose.png", page));
}

}  // namespace image_manipulator_program_test
