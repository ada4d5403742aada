// A long page edited as a draft and printed as a user prints it, on a
// desktop of its own: the page opened from its file, File > Print from the
// keyboard and Return write a job whose sheets hold every paragraph once,
// the table's cell borders, the cell's red background and both pictures;
// File > Print Preview shows the cell and the pictures in their own colours.
// Ctrl+P on a sample page brings up the print dialog, or says that no
// printer is installed.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "platform/fs/test_files.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace edited_page_printing_desktop_test {

namespace fs = std::filesystem;

constexpr int kParagraphs = 60;
constexpr uint32_t kCellRed = 0xFF0000, kPictureGreen = 0x00A000, kPictureBlue = 0x0000C8;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// A PNG picture of one colour (0xRRGGBB).
void WriteSolidPicture(const fs::path& file, uint32_t rgb) {
  QImage picture(120, 80, QImage::Format_RGB32);
  picture.fill(QColor::fromRgb(rgb));
  ASSERT_TRUE(picture.save(QString::fromStdString(file.string()), "PNG")) << file;
}

class EditedPagePrintRoadTest : public desktop_session::ProgramDesktopTest {
 protected:
  EditedPagePrintRoadTest() : ProgramDesktopTest("edited-page-print") {}

  void SetUp() override {
    ProgramDesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The shipped printer table; the printer's spool folder in the test's.
    fs::copy_file(fs::path(pl::SourceDir()) / "resources/registry/machine.reg", scratch_ / "registry/machine.reg",
                  fs::copy_options::overwrite_existing);
    program_.AddEnvironment("XDG_DATA_HOME=" + (scratch_ / "data"));
    WriteSolidPicture(scratch_ / "site/images/green.png", kPictureGreen);
    WriteSolidPicture(scratch_ / "site/images/blue.png", kPictureBlue);
    std::string body =
        "<table border=\"1\"><tr><td style=\"background-color: #FF0000; width: 200px; height: 60px\">red cell</td>"
        "<td>plain cell</td></tr></table>"
        "<p><img src=\"images/green.png\" width=\"120\" height=\"80\"> "
        "<img src=\"images/blue.png\" width=\"120\" height=\"80\"></p>";
    for (int i = 1; i <= kParagraphs; ++i)
      body += "<p>Paragraph" + std::to_string(i) + " of the long page, with words enough to fill a line.</p>";
    std::ofstream(scratch_ / "site/long.html")
        << "<html><head><title>Long page</title></head><body>" << body << "</body></html>";
  }
  // Whether one of the job's image files shows the colour (0xRRGGBB) over
  // a third of it or more: the driver may join the two pictures side by
  // side into one image.
  bool PrintedPictureHolds(const std::string& media, uint32_t rgb) const {
    const std::regex image("<image src=\"([^\"]+)\"");
    for (auto it = std::sregex_iterator(media.begin(), media.end(), image); it != std::sregex_iterator(); ++it) {
      const QImage printed(QString::fromStdString((Job(1) / (*it)[1].str()).string()));
      int near = 0;
      for (int y = 0; y < printed.height(); ++y)
        for (int x = 0; x < printed.width(); ++x) {
          const QColor c = printed.pixelColor(x, y);
          near += std::abs(c.red() - int(rgb >> 16)) + std::abs(c.green() - int((rgb >> 8) & 0xFF)) +
                      std::abs(c.blue() - int(rgb & 0xFF)) <
                  48;
        }
      if (!printed.isNull() && near * 3 >= printed.width() * printed.height()) return true;
    }
    return false;
  }
  fs::path Job(int number) const {
    char name[16];
    std::snprintf(name, sizeof name, "%08d", number);
    return fs::path(scratch_ / "data/Orvanel/Orvanel Skellion/Spool") / name;
  }
};

TEST_F(EditedPagePrintRoadTest, TheDraftIsPrintedAndPreviewedWhole) {
  child_ = program_.Start({scratch_ / "site/long.html"});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Long page")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_EQ(WorkspaceState(), "edit");
  ASSERT_TRUE(desktop_.WaitUntilStill());

  Keys("ctrl+p");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Print")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("Return");
  std::string status;
  ASSERT_TRUE(WaitFor([&] {
    status = ReadAll(Job(1) / "_status");
    return !status.empty() && std::stoll(status) % 65536 == 3;
  })) << "the job did not end: "
      << status << program_.Printed();
  const std::string media = ReadAll(Job(1) / "media.oskl");
  const size_t pages = Count(media, "<page ");
  EXPECT_GE(pages, 3u) << "sixty paragraphs fill more than two sheets";
  EXPECT_EQ(std::stoll(status), static_cast<long long>(pages * 65536 + 3));
  for (int i = 1; i <= kParagraphs; ++i) {
    // Sheets are cut between lines: each line is on one sheet.
    const std::string word = "Paragraph" + std::to_string(i) + " ";
    EXPECT_EQ(Count(media, word), 1u) << word << "is printed once";
  }
  // The table stands out, light at the top and left, and sets each of its
  // two cells in, dark there: two sides of each colour for each of the three.
  EXPECT_EQ(Count(media, "<solidfill color=\"FF808080\" />"), 6u) << "the table's and its cells' dark sides";
  EXPECT_EQ(Count(media, "<solidfill color=\"FFDFDFDF\" />"), 6u) << "the table's and its cells' light sides";
  EXPECT_TRUE(std::regex_search(media, std::regex("<solidfill color=\"FFFF0000\" />\\s*<rect>")))
      << "the cell's red background";
  EXPECT_TRUE(PrintedPictureHolds(media, kPictureGreen)) << "the first picture";
  EXPECT_TRUE(PrintedPictureHolds(media, kPictureBlue)) << "the second picture";

  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Long page")) << desktop_.ActiveWindowName();
  const size_t shown = ProgramWindows();
  Keys("alt+f");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() > shown; })) << "the File menu did not open";
  Keys("w");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Print Preview")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder("print-road") / "preview.xwd");
  int x = 0, y = 0;
  EXPECT_TRUE(desktop_.FindColour(kCellRed, x, y)) << "the preview shows the cell's background";
  EXPECT_TRUE(desktop_.FindColour(kPictureGreen, x, y)) << "the preview shows the first picture";
  EXPECT_TRUE(desktop_.FindColour(kPictureBlue, x, y)) << "the preview shows the second picture";
}

struct PrintRoad {
  const char* name;
  const char* page;   // of the sample site
  const char* title;  // the start of its window's title
  const char* typed;  // before printing; empty for none
  bool printers;      // whether the machine lists the shipped printers
  const char* shown;  // the title of the window Ctrl+P brings up
};

class PrintEditingMouseRoadTest : public EditedPagePrintRoadTest, public testing::WithParamInterface<PrintRoad> {};

// Ctrl+P on a sample page brings up the print dialog, also after typing;
// on a machine without a printer it says so.
TEST_P(PrintEditingMouseRoadTest, CtrlPShowsThePrintDialogOrSaysThereIsNoPrinter) {
  const PrintRoad& road = GetParam();
  const fs::path page = fs::path(scratch_ / "site") / road.page;
  const std::string before = ReadAll(page);
  if (!road.printers) fs::remove(scratch_ / "registry/machine.reg");
  child_ = program_.Start({page});
  ASSERT_TRUE(desktop_.WaitForActiveWindow(road.title)) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(desktop_.WaitUntilStill());
  if (*road.typed) ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "60", road.typed}));
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("ctrl+p");
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindowName() == road.shown; })) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("Escape");
  ASSERT_TRUE(desktop_.WaitForActiveWindow(road.title)) << desktop_.ActiveWindowName();
  EXPECT_EQ(ReadAll(page), before) << "printing saves nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PrintEditingMouseRoadTest,
    testing::Values(PrintRoad{"SamplePage", "about.html", "Quillory - [About us", "", true, "Print"},
                    PrintRoad{"SamplePageTypedIn", "about.html", "Quillory - [About us", "Rye", true, "Print"},
                    PrintRoad{"NoPrinters", "about.html", "Quillory - [About us", "", false, "Quillory"}),
    [](const testing::TestParamInfo<PrintRoad>& info) { return std::string(info.param.name); });

}  // namespace edited_page_printing_desktop_test
