// The feeder driven directly, as a program that hosts a driver drives it: a
// device reset between pages, and images and text turned on the page.
#include "platform/gdi/ddi/ddi_feeder.h"

#include <QImage>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/fs/test_files.h"
#include "platform/gdi/ddi/testing/printer_fixture.h"
#include "platform/gdi/test_font.h"

namespace {

using DdiFeederTest = PrinterFixture;

struct RecorderMode {
  DEVMODEW dm;
  ddi_test::Options options;
};

// The recording driver's device mode for a page of width by height pixels,
// logging to output.
RecorderMode ModeOf(const std::filesystem::path& output, int width, int height) {
  RecorderMode mode{};
  mode.dm.dmSize = sizeof(DEVMODEW);
  mode.dm.dmDriverExtra = sizeof(ddi_test::Options);
  mode.options = {ddi_test::kOptionsSignature, 0, width, height, 0, {}};
  std::strncpy(mode.options.output, output.c_str(), sizeof mode.options.output - 1);
  return mode;
}

const std::u16string kRecorderFile = [] {
  const std::string file = pl::BuiltFile(QUILLORY_RECORDING_DRIVER);
  return std::u16string(file.begin(), file.end());
}();

TEST_F(DdiFeederTest, AResetBetweenPagesHandsTheDocumentToADeviceOfTheNewPaper) {
  ddi::DdiFeeder feeder;
  RecorderMode first = ModeOf(scratch_ / "reset.log", 200, 100);
  ASSERT_TRUE(feeder.Open(kRecorderFile, u"Recorder", &first.dm, nullptr));
  ASSERT_TRUE(feeder.StartDoc(u"Doc", 1));
  ASSERT_TRUE(feeder.StartPage());
  RecorderMode second = ModeOf(scratch_ / "reset.log", 300, 150);
  // Not while a page is drawn.
  EXPECT_FALSE(feeder.Reset(&second.dm));
  ASSERT_TRUE(feeder.EndPage());
  ASSERT_TRUE(feeder.Reset(&second.dm));
  EXPECT_EQ(feeder.PageSize(), QSize(300, 150));
  ASSERT_TRUE(feeder.StartPage());
  ASSERT_TRUE(feeder.EndPage());
  ASSERT_TRUE(feeder.EndDoc());
  const std::vector<std::string> expected = {
      "EnablePDEV Recorder", "CompletePDEV", "EnableSurface",   "StartDoc Doc 1", "StartPage",   "SendPage",
      "EnablePDEV Recorder", "ResetPDEV",    "ResetPDEV taken", "DisableSurface", "DisablePDEV", "CompletePDEV",
      "EnableSurface",       "StartPage",    "SendPage",        "EndDoc 0"};
  EXPECT_EQ(Lines("reset.log"), expected);
}

TEST_F(DdiFeederTest, TurnedImagesAndTextKeepTheirTurn) {
  ddi::DdiFeeder feeder;
  RecorderMode mode = ModeOf(scratch_ / "turned.log", 200, 100);
  ASSERT_TRUE(feeder.Open(kRecorderFile, u"Recorder", &mode.dm, nullptr));
  ASSERT_TRUE(feeder.StartDoc(u"Doc", 1));
  ASSERT_TRUE(feeder.StartPage());
  QImage pixels(4, 2, QImage::Format_RGB32);
  pixels.fill(Qt::red);
  feeder.PlgBlt({QPointF(10, 20), QPointF(14, 17), QPointF(11.5, 22)}, std::make_shared<const QImage>(pixels),
                QRect(0, 0, 4, 2), std::nullopt, false);
  ddi::DrawText text;
  std::copy_n(gdi::kTestFontFace, std::char_traits<char16_t>::length(gdi::kTestFontFace), text.font.lfFaceName);
  text.font.lfHeight = -20;
  text.text = u"Hi";
  text.positions = {{10, 50}, {20, 50}};
  feeder.TextOut(text, std::nullopt);
  text.font.lfEscapement = text.font.lfOrientation = 900;
  feeder.TextOut(text, std::nullopt);
  ASSERT_TRUE(feeder.EndPage());
  ASSERT_TRUE(feeder.EndDoc());
  const std::vector<std::string> calls = PageCalls("turned.log");
  ASSERT_EQ(calls.size(), 3u);
  // The corners in 28.4 fixed point, as the driver takes them.
  EXPECT_EQ(calls[0], "PlgBlt 160,320 224,272 184,352 from 0,0,4,2 clip=trivial");
  // Upright text keeps the identity; a quarter turn is a general transform.
  EXPECT_NE(calls[1].find(" xform=0 "), std::string::npos) << calls[1];
  EXPECT_NE(calls[2].find(" xform=3 "), std::string::npos) << calls[2];
}

}  // namespace
