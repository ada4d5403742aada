/*
 * Drives an image manipulator end to end on real picture files in a scratch folder, with a fake
 * host that records notes, reloads, edits and warnings. Tests write a small picture, apply edits
 * to it by address or by selection, then read the file back and compare its bytes, size or
 * recorded scripts. The behaviour they pin down is that an edit starts from a kept copy of the
 * original plus a transform text, not from the last written pixels. That is why edits can be
 * combined, undone, replayed and reverted, even by a second manipulator sharing the host.
 */
#include "images/edit/manipulator/image_manipulator_real.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "images/edit/manipulator/fake_manipulator_host.h"
#include "images/edit/pixels/picture_test_support.h"
#include "images/edit/pixels/picture_writers.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "platform/image/image_files.h"

namespace {

class ImageManipulatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The site is a subfolder of the scratch folder, so a test can also place files outside the
    // site, as the one with "victim.jpg" does.
    std::filesystem::create_directories(scratch_ / "site");
    std::filesystem::create_directories(scratch_ / "site/_assets");
    // The host is given program paths, and the assets folder ends in a backslash. It must exist
    // before the manipulator, which is constructed from it.
    host_ = std::make_unique<FakeManipulatorHost>(ProgramPath(scratch_ / "site"),
                                                  ProgramPath(scratch_ / "site/_assets") + u"\\");
    manipulator_ = std::make_unique<ImageManipulatorReal>(*host_);
  }

  // An 8 x 6 picture, red on the left half and blue on the right.
  std::string WritePicture(const std::string& name) {
    // TestColour lists blue, green, red, alpha, so {0, 0, 255, 255} is opaque red. Unequal sides
    // and two different halves let a test tell a quarter turn, a half turn and a lost rotation
    // apart.
    const WorkPicture picture = GeneratedPicture(8, 6, [](int x, int) {
      return x < 4 ? TestColour{0, 0, 255, 255} : TestColour{255, 0, 0, 255};
    });
    const std::string native = scratch_ / ("site/" + name);
    // The name alone picks the format: anything not ending in ".png" is written as a JPEG of
    // quality 95.
    if (name.ends_with(".png"))
      EXPECT_EQ(WritePngPicture(native, picture), 0);
    else
      EXPECT_EQ(WriteJpegPicture(native, picture, 95), 0);
    return native;
  }
  // Decodes the file rather than asking the manipulator, so the size is that of the pixels really
  // written.
  std::pair<int, int> SizeOnDisk(const std::string& native) {
    WorkPicture picture;
    EXPECT_EQ(ReadWorkPicture(ProgramPath(native), picture), 0);
    return {picture.width, picture.height};
  }
  std::string Native(const CString& path) {
    std::string native;
    pl::ToNative(std::u16string_view(path.GetString()), pl::PathLookup::kExisting, native);
    return native;
  }

  // Members are destroyed in reverse order: the manipulator goes before the host it was given, and
  // the folder with the files goes last.
  pl::ScratchFolder scratch_{"image-manipulator"};
  std::unique_ptr<FakeManipulatorHost> host_;
  std::unique_ptr<ImageManipulatorReal> manipulator_;
};

TEST_F(ImageManipulatorTest, TwoEditsShareOneCopyOfTheOriginal) {
  const std::string picture = WritePicture("a.jpg");
  const std::string original = pl::ReadFileBytes(picture);
  manipulator_->SetContrastAndBrightness(nullptr, u"a.jpg", 20, 10);
  const CString copy = manipulator_->GetTemporaryFile(ProgramPath(picture));
  // The 26 characters compared are the folder name (14), one backslash and "0000001.jpg" (11).
  EXPECT_TRUE(copy.Right(26) == u"ImageManipTemp\\0000001.jpg") << pl::ToUtf8(std::u16string_view(copy.GetString()));
  EXPECT_EQ(manipulator_->TemporaryCounter(), 2);
  manipulator_->SetSharpen(nullptr, u"a.jpg", 4);
  EXPECT_EQ(manipulator_->GetTemporaryFile(ProgramPath(picture)), copy);
  // The counter moves on with the second edit although the copy keeps its first name, so it
  // doesn't count copies.
  EXPECT_EQ(manipulator_->TemporaryCounter(), 3);
  // The copy must still hold the bytes from before the first edit. If the second edit had copied
  // again, it would hold the contrast change.
  EXPECT_EQ(pl::ReadFileBytes(Native(copy)), original);
  EXPECT_NE(pl::ReadFileBytes(picture), original);
  int contrast = 0, brightness = 0;
  manipulator_->GetContrastBrightness(nullptr, u"a.jpg", contrast, brightness);
  EXPECT_EQ(contrast, 20);
  EXPECT_EQ(brightness, 10);
  // The last argument is what comes back for a picture without a sharpen value: "a.jpg" answers 4,
  // while "other.jpg" hands back the -1.
  EXPECT_EQ(manipulator_->GetSharpen(nullptr, u"a.jpg", -1), 4);
  EXPECT_EQ(manipulator_->GetSharpen(nullptr, u"other.jpg", -1), -1);
  EXPECT_EQ(host_->reloaded.size(), 2u);
  EXPECT_EQ(host_->preparedForWrite.size(), 2u);
}

TEST_F(ImageManipulatorTest, EveryEditRewritesThePictureFromTheOriginal) {
  const std::string picture = WritePicture("b.jpg");
  manipulator_->RotateImage(nullptr, u"b.jpg", 90);
  EXPECT_EQ(SizeOnDisk(picture), std::make_pair(6, 8));
  manipulator_->ResampleImage(nullptr, u"b.jpg", 3, 4);
  EXPECT_EQ(SizeOnDisk(picture), std::make_pair(3, 4));
  // The text has 18 fields. The scale is 3/6 and 4/8, both 0.5, measured on the rotated 6 x 8
  // picture; the leading 4:3 is the same size turned back to the original's orientation. 8:6 is
  // the original's size and 90 the rotation.
  EXPECT_EQ(manipulator_->GetTransformString(nullptr, u"b.jpg"), u"4:3:0.500000:0.500000:8:6:0:0:0:0:0:0:1:0:0:90:0:0");
  manipulator_->CropImage(nullptr, u"b.jpg", RECT{0, 0, 3, 2});
  EXPECT_EQ(SizeOnDisk(picture), std::make_pair(3, 2));
  // With the crop dropped and -90 cancelling the earlier 90, only the half scale is left, so the 8
  // x 6 original gives 4 x 3.
  manipulator_->UnCropImage(nullptr, u"b.jpg", false, RECT{0, 0, 0, 0});
  manipulator_->RotateImage(nullptr, u"b.jpg", -90);
  EXPECT_EQ(SizeOnDisk(picture), std::make_pair(4, 3));
  WorkPicture back;
  ASSERT_EQ(ReadWorkPicture(ProgramPath(picture), back), 0);
  // Channel 2 is red and channel 0 blue. The limit of 200 instead of 255 leaves room for JPEG
  // loss.
  EXPECT_GT(PixelAt(back, 0, 1)[2], 200) << "red still on the left";
  EXPECT_GT(PixelAt(back, 3, 1)[0], 200) << "blue still on the right";
}

TEST_F(ImageManipulatorTest, CropTransformStringsChangeNothing) {
  const std::string picture = WritePicture("c.jpg");
  const std::string before = pl::ReadFileBytes(picture);
  // The rectangle 1, 1, 5, 4 appears as fields nine to twelve. The next call shows them as zeros
  // again, so asking for a crop's text doesn't store the crop.
  EXPECT_EQ(manipulator_->GetCropTransformString(nullptr, u"c.jpg", RECT{1, 1, 5, 4}),
            u"0:0:1.000000:1.000000:8:6:1:1:1:1:5:4:0:1:0:0:0:0");
  EXPECT_EQ(manipulator_->GetTransformString(nullptr, u"c.jpg"), u"0:0:1.000000:1.000000:8:6:0:0:0:0:0:0:0:0:0:0:0:0");
  EXPECT_EQ(pl::ReadFileBytes(picture), before);
}

TEST_F(ImageManipulatorTest, UndoableEditsRecordTheTransformBeforeAndAfter) {
  WritePicture("d.png");
  CString address;
  PathToFileURL(ProgramPath(scratch_ / "site/d.png"), address);
  // The Perform calls take no address; they work on the picture the host reports as selected.
  host_->selectedSrc = address;
  manipulator_->PerformBrightnessContrast(nullptr, 30, 0);
  ASSERT_EQ(host_->edits.size(), 1u);
  const RecordedImageEdit& brightness = host_->edits[0];
  EXPECT_EQ(brightness.opcode, kImageEditBrightnessContrast);
  EXPECT_TRUE(brightness.src.Right(6) == u"/d.jpg") << "the PNG is edited as a JPEG beside it";
  EXPECT_FALSE(brightness.sizeChanged);
  // The undo text is the neutral transform, with scale 1 and zeros elsewhere, aimed at the new
  // JPEG's address rather than the PNG's.
  EXPECT_EQ(brightness.undoScript,
            u"tl.getDocumentDOM().SetAndApplyImageTransform (\"0:0:1.000000:1.000000:0:0:0:0:0:"
            u"0:0:0:0:0:0:0:0:0\", \"" +
                brightness.src + u"\");");
  // Contrast and brightness are the last two fields, so the redo text must end in 30:0 just before
  // the closing quote.
  EXPECT_NE(brightness.redoScript.Find(u":30:0\""), -1);
  EXPECT_TRUE(std::filesystem::exists(scratch_ / "site/d.jpg"));
  EXPECT_EQ(DetectImageFileKind(ProgramPath(scratch_ / "site/d.jpg")), kJpegImage);

  manipulator_->PerformRotate(nullptr, 90);
  ASSERT_EQ(host_->edits.size(), 2u);
  EXPECT_TRUE(host_->edits[1].sizeChanged);
  EXPECT_EQ(host_->edits[1].opcode, kImageEditRotate);
  EXPECT_EQ(SizeOnDisk(scratch_ / "site/d.jpg"), std::make_pair(6, 8));

  // Undo replays the first line's transform.
  manipulator_->ApplyTransformString(host_->edits[1].src, u"8:6:1.0:1.0:8:6:0:0:0:0:0:0:0:0:0:0:30:0", nullptr);
  // The replayed transform has rotation 0, so the 8 x 6 original comes back without the quarter
  // turn that had made the file 6 x 8.
  EXPECT_EQ(SizeOnDisk(scratch_ / "site/d.jpg"), std::make_pair(8, 6));

  host_->selectedSrc.Empty();
  manipulator_->PerformSharpen(nullptr, 3);
  EXPECT_EQ(host_->edits.size(), 2u) << "no picture selected: nothing recorded";
}

TEST_F(ImageManipulatorTest, APngNeverReplacesADifferentJpegOfItsName) {
  WritePicture("e.png");
  const std::string other = scratch_.Write("site/e.jpg", "someone else's picture");
  CString png, out;
  PathToFileURL(ProgramPath(scratch_ / "site/e.png"), png);
  bool changed = false;
  ASSERT_TRUE(manipulator_->PrepareImageForEditing(png, nullptr, out, false, changed, false));
  EXPECT_TRUE(changed);
  // "e.jpg" is taken by a file with other bytes, so the first numbered name is used.
  EXPECT_TRUE(out.Right(8) == u"/e-1.jpg");
  EXPECT_EQ(pl::ReadFileBytes(other), "someone else's picture");
  // At this stage the new file is a byte for byte copy of the PNG under a JPEG name; nothing has
  // been encoded yet.
  EXPECT_EQ(pl::ReadFileBytes(scratch_ / "site/e-1.jpg"), pl::ReadFileBytes(scratch_ / "site/e.png"));

  CString gif;
  PathToFileURL(ProgramPath(scratch_ / "site/f.gif"), gif);
  // A GIF keeps its own address. Both outputs still hold the PNG's results here, true and
  // "/e-1.jpg", so the checks also prove that the call sets them afresh.
  ASSERT_TRUE(manipulator_->PrepareImageForEditing(gif, nullptr, out, false, changed, false));
  EXPECT_FALSE(changed);
  EXPECT_EQ(out, gif);
  EXPECT_FALSE(manipulator_->PrepareImageForEditing(u"", nullptr, out, false, changed, false));
}

TEST_F(ImageManipulatorTest, ShutdownKeepsTheRecordForTheNextRunWhichCanRevert) {
  const std::string picture = WritePicture("g.jpg");
  const std::string original = pl::ReadFileBytes(picture);
  manipulator_->Startup();
  manipulator_->RotateImage(nullptr, u"g.jpg", 180);
  manipulator_->Shutdown();
  // The notes outlive Shutdown in the host, and they are what the second manipulator below reads
  // its record from.
  EXPECT_EQ(host_->notes.size(), 19u);
  EXPECT_NE(manipulator_->GetDebugData().Find(u"\nRotateImage( g.jpg, 180)"), -1);
  EXPECT_NE(manipulator_->GetDebugData().Find(u"\nShutdown"), -1);

  ImageManipulatorReal nextRun(*host_);
  EXPECT_EQ(nextRun.GetTransformString(nullptr, u"g.jpg"), u"0:0:1.000000:1.000000:8:6:0:0:0:0:0:0:0:0:0:180:0:0");
  // The first use of a record loaded from notes moves the counter from 1 to 2, just as a first
  // edit does.
  EXPECT_EQ(nextRun.TemporaryCounter(), 2) << "a record found in the notes counts";
  nextRun.RevertImage(nullptr, u"g.jpg");
  EXPECT_EQ(pl::ReadFileBytes(picture), original);
  EXPECT_EQ(nextRun.GetTransformString(nullptr, u"g.jpg"), u"0:0:1.000000:1.000000:8:6:0:0:0:0:0:0:0:0:0:0:0:0");

  // Reverting resets the transform and restores the bytes; the notes are expected to be gone only
  // once the record is forgotten.
  nextRun.ForgetRecord(ProgramPath(picture));
  EXPECT_TRUE(host_->notes.empty());
}

TEST_F(ImageManipulatorTest, APictureIsLeftAloneWithoutAReadableOriginal) {
  const std::string picture = WritePicture("h.jpg");
  manipulator_->SetSharpen(nullptr, u"h.jpg", 2);
  // Takes away the kept original while its record stays. The next edit then has nothing to start
  // from and must not fall back on the already sharpened file.
  std::filesystem::remove(Native(manipulator_->GetTemporaryFile(ProgramPath(picture))));
  const std::string edited = pl::ReadFileBytes(picture);
  manipulator_->SetSharpen(nullptr, u"h.jpg", 5);
  EXPECT_EQ(pl::ReadFileBytes(picture), edited);
  EXPECT_NE(manipulator_->GetDebugData().Find(u"No original to apply"), -1);

  const std::string broken = scratch_.Write("site/i.jpg", "not a picture at all");
  manipulator_->RotateImage(nullptr, u"i.jpg", 90);
  EXPECT_EQ(pl::ReadFileBytes(broken), "not a picture at all");
}

TEST_F(ImageManipulatorTest, DesignNotesNamingAFileOutsideTheCopiesFolderAreIgnored) {
  const std::string picture = WritePicture("j.jpg");
  const std::string original = pl::ReadFileBytes(picture);
  const std::string victim = scratch_.Write("victim.jpg", "victim");
  CString url;
  PathToFileURL(ProgramPath(picture), url);
  // The first path lies plainly outside the copies folder. The second begins with that folder, but
  // its three ".." steps climb over ImageManipTemp, _assets and site to the same victim file, so a
  // prefix check alone would accept it.
  for (const CString& temp :
       {ProgramPath(victim), ProgramPath(scratch_ / "site/_assets") + u"\\ImageManipTemp\\..\\..\\..\\victim.jpg"}) {
    host_->notes[{url, u"temp file"}] = temp;
    // The planted rotation shows whether the record is dropped as a whole: the transform text
    // below must have 0 there, not 90.
    host_->notes[{url, u"rotate"}] = u"90";
    // A new manipulator for each path makes it read the planted notes instead of using a record it
    // already has.
    ImageManipulatorReal run(*host_);
    run.RevertImage(nullptr, u"j.jpg");
    run.DiscardEdit(nullptr, u"j.jpg");
    EXPECT_EQ(pl::ReadFileBytes(picture), original);
    EXPECT_EQ(pl::ReadFileBytes(victim), "victim");
    EXPECT_EQ(run.GetTransformString(nullptr, u"j.jpg"), u"0:0:1.000000:1.000000:0:0:0:0:0:0:0:0:0:0:0:0:0:0");
  }
}

TEST_F(ImageManipulatorTest, BatchModeHoldsTransfersAndChecksFilesWhenItEnds) {
  manipulator_->SetBatchMode(true);
  EXPECT_TRUE(host_->transfersHeld);
  // A warning asked for during batch mode is dropped, not queued: the list later holds just the
  // one raised after the mode ended.
  manipulator_->ShowAlterationWarning();
  EXPECT_TRUE(host_->warnings.empty());
  manipulator_->SetBatchMode(false);
  EXPECT_FALSE(host_->transfersHeld);
  EXPECT_EQ(host_->changeChecks, 1);
  manipulator_->ShowAlterationWarning();
  ASSERT_EQ(host_->warnings.size(), 1u);
  EXPECT_EQ(host_->warnings[0], u"ImageAlteration");
}

TEST_F(ImageManipulatorTest, ResizedCopiesAndEditableChecks) {
  const std::string picture = WritePicture("k.jpg");
  CString source, target;
  PathToFileURL(ProgramPath(picture), source);
  PathToFileURL(ProgramPath(scratch_ / "site/k-small.gif"), target);
  EXPECT_TRUE(manipulator_->ResizeAndSave(source, target, 4, 3, 50));
  // The target's extension chooses the format, so a JPEG source gives a real GIF here.
  EXPECT_EQ(SizeOnDisk(scratch_ / "site/k-small.gif"), std::make_pair(4, 3));
  EXPECT_EQ(DetectImageFileKind(ProgramPath(scratch_ / "site/k-small.gif")), kGifImage);
  EXPECT_TRUE(manipulator_->CheckImage(ProgramPath(picture), source));
  EXPECT_FALSE(manipulator_->CheckImage(ProgramPath(scratch_.Write("site/z.jpg", "junk")), u""));
  CString junk, text;
  PathToFileURL(ProgramPath(scratch_ / "site/z.jpg"), junk);
  PathToFileURL(ProgramPath(scratch_ / "site/k.txt"), text);
  EXPECT_FALSE(manipulator_->ResizeAndSave(junk, target, 4, 3, 50)) << "a picture that does not decode";
  EXPECT_FALSE(manipulator_->ResizeAndSave(source, text, 4, 3, 50)) << "a target that is not a picture file";
  EXPECT_FALSE(std::filesystem::exists(scratch_ / "site/k.txt"));

  // Case and a query after the extension don't matter, but the dot does: "jpg" alone is refused.
  const std::pair<const char16_t*, bool> editable[] = {{u"a.JPG", true},     {u"b.jpeg", true}, {u"c.jpe", true},
                                                       {u"d.gif?x=1", true}, {u"e.png", true},  {u"f.bmp", false},
                                                       {u"", false},         {u"jpg", false}};
  for (const auto& [src, expected] : editable) EXPECT_EQ(IsEditableImageAddress(src), expected) << pl::ToUtf8(src);
  int width = 0, height = 0;
  EXPECT_TRUE(manipulator_->GetImageSize(nullptr, u"k.jpg", width, height));
  EXPECT_EQ(width, 8);
  EXPECT_FALSE(manipulator_->IsReadOnly(nullptr, u"k.jpg"));
  EXPECT_TRUE(manipulator_->IsReadOnly(nullptr, u"missing.jpg")) << "a failed look counts as read-only";
}

TEST(ImageTransformScriptLineTest, BothTextsAreScriptStringLiterals) {
  EXPECT_EQ(ImageTransformScriptLine(u"0:0", u"a\"b\\c\nd'</script>"),
            u"tl.getDocumentDOM().SetAndApplyImageTransform (\"0:0\", \"a\\\"b\\\\c\\nd\\'\\u003c/script>\");");
}

}  // namespace

// As the sharpen dialog previews and its edit is undone: each transform
// named again rewrites the picture as it was under that transform.
TEST_F(ImageManipulatorTest, ATransformAppliedAgainGivesThePictureItDescribed) {
  const std::string picture = scratch_ / "site/s.jpg";
  std::filesystem::copy_file(pl::SourceDir() + "/samples/site/images/shopfront.jpg", picture);
  manipulator_->SetSharpen(nullptr, u"s.jpg", 10);
  // Going to 10 and back to 0 makes the plain file one the manipulator has written itself. The
  // sample's own bytes come from another encoding and would not do for the comparison below.
  manipulator_->SetSharpen(nullptr, u"s.jpg", 0);
  const CString plain = manipulator_->GetTransformString(nullptr, u"s.jpg");
  const std::string plainBytes = pl::ReadFileBytes(picture);
  manipulator_->SetSharpen(nullptr, u"s.jpg", 10);
  const CString sharp = manipulator_->GetTransformString(nullptr, u"s.jpg");
  const std::string sharpBytes = pl::ReadFileBytes(picture);
  ASSERT_NE(sharpBytes, plainBytes);
  // A crop in between, 152 - 8 by 114 - 6, ensures that the next transform has to clear it as well
  // as set the sharpening.
  manipulator_->CropImage(nullptr, u"s.jpg", RECT{8, 6, 152, 114});
  EXPECT_EQ(SizeOnDisk(picture), std::make_pair(144, 108));

  manipulator_->ApplyTransformString(u"s.jpg", sharp, nullptr);
  // Equal bytes, not just similar pixels, are expected: the same original, transform and encoder
  // settings must give the same file.
  EXPECT_EQ(pl::ReadFileBytes(picture), sharpBytes) << pl::ToUtf8(std::u16string_view(sharp.GetString()));
  manipulator_->ApplyTransformString(u"s.jpg", plain, nullptr);
  EXPECT_TRUE(pl::ReadFileBytes(picture) == plainBytes) << pl::ToUtf8(std::u16string_view(plain.GetString()));
}
