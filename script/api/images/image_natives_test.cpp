// The image rows of the Document object on real pages, the image editor
// and the editing view's picture items stood in for by recorders.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/neighbours/neighbour_services.h"
#include "platform/base/strings/utf.h"
#include "script/api/images/image_editor.h"
#include "script/api/view_test_fixture.h"
#include "script/runtime/js_evaluate.h"

namespace {

using api_test::Utf8;
using api_test::ViewNativesTest;

// What the editor was asked, and what it answers.
struct EditorSide {
  // Each recorder appends one line per call, so a test that compares the whole vector checks the
  // order and the absence of further calls along with the arguments.
  std::vector<std::string> calls;
  // Answer of the sharpenLevel hook; a test changes it between evaluations to move the image along
  // the scale.
  int sharpenLevel = 0;
  // The two values the dialog recorder hands back. On this scale 100 means no change: 130 reaches
  // the editor as 30 and 90 as -10.
  int dialogFirst = 100;
  int dialogSecond = 100;
  // The image's own size as getImageDimensions reports it, which startCropping compares with the
  // size written in the tag.
  int naturalWidth = 40;
  int naturalHeight = 30;
};
// The hook lambdas capture nothing, so they reach the running test's EditorSide through this
// pointer. It is set in SetUp and is null again after TearDown.
EditorSide* g_editor = nullptr;

class ImageNativesTest : public ViewNativesTest {
 protected:
  void SetUp() override {
    ViewNativesTest::SetUp();
    g_editor = &editor_;
    ImageEditorNeighbours& e = GetImageEditorNeighbours();
    e.resample = [](CorvelDoc*, const CString& src, int width, int height) {
      g_editor->calls.push_back("resample " + Utf8(src) + " " + std::to_string(width) + "x" + std::to_string(height));
      return true;
    };
    e.brightnessAndContrast = [](CorvelDoc*, int first, int second) {
      g_editor->calls.push_back("brightness " + std::to_string(first) + " contrast " + std::to_string(second));
    };
    e.sharpenLevel = [](CorvelDoc*, const CString&) { return g_editor->sharpenLevel; };
    // The two reference parameters are left as the caller set them; only the call and its source
    // are recorded.
    e.prepareCropping = [](CorvelDoc*, const CString& src, int&, int&) {
      g_editor->calls.push_back("prepare crop " + Utf8(src));
    };
    e.crop = [](CorvelDoc*, int l, int t, int r, int b) {
      g_editor->calls.push_back("crop " + std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) + "," +
                                std::to_string(b));
    };
    // The hook takes the later transform as its first parameter, the reverse of the script's
    // argument order. The recorded line keeps the hook's order, so a swapped call shows up in the
    // comparison.
    e.setAndApplyTransform = [](const CString& second, const CString& first, CorvelDoc*) {
      g_editor->calls.push_back("transform " + Utf8(second) + " then " + Utf8(first));
    };
    // Answers IDOK each time, so these tests follow only the accepted path of the dialog.
    e.brightnessContrastDialog = [](CorvelDoc*, const CString&, POINT, int& first, int& second) {
      first = g_editor->dialogFirst;
      second = g_editor->dialogSecond;
      return IDOK;
    };
    GetFoundationNeighbourServices().getImageDimensions = [](CorvelDoc*, const CString&, int& width, int& height) {
      width = g_editor->naturalWidth;
      height = g_editor->naturalHeight;
    };
  }
  void TearDown() override {
    GetFoundationNeighbourServices().getImageDimensions = nullptr;
    g_editor = nullptr;
    ViewNativesTest::TearDown();
  }

  // A page with one image, selected whole.
  CorvelDoc* ImagePage(const std::string& image) {
    CorvelDoc* page = OpenPage("image.htm", "<html><body><p>a" + image + "b</p></body></html>");
    Select(page, "<img", ">", true);
    return page;
  }

  EditorSide editor_;
};

TEST_F(ImageNativesTest, TheEditorGetsTheImageAndItsNumbers) {
  CorvelDoc* page = ImagePage("<img src=\"pic.jpg\" width=\"120\" height=\"80\">");
  // A zero dimension is filled from the tag: (0, 0) becomes 120x80, and (50, 0) keeps the given
  // width and takes the height, giving 50x80.
  Evaluate(page, u"document.resampleGraphic(0, 0)");
  Evaluate(page, u"document.resampleGraphic(50, 0)");
  // The script names contrast first while the hook takes brightness first, so (7, 3) must arrive
  // as brightness 3, contrast 7.
  Evaluate(page, u"document.setContrastAndBrightness(7, 3)");
  // Six numbers are passed but just the first four reach the editor, as left, top, right and
  // bottom.
  Evaluate(page, u"document.cropImage(1, 2, 3, 4, 5, 6)");
  Evaluate(page, u"document.SetAndApplyImageTransform('first', 'second')");
  editor_.dialogFirst = 100;
  editor_.dialogSecond = 100;
  Evaluate(page, u"document.doBrightnessContrast()");
  // Values off the neutral 100 on both sides show that the difference keeps its sign: 130 - 100 =
  // 30 and 90 - 100 = -10.
  editor_.dialogFirst = 130;
  editor_.dialogSecond = 90;
  Evaluate(page, u"document.doBrightnessContrast()");
  EXPECT_EQ(editor_.calls, (std::vector<std::string>{
                               "resample pic.jpg 120x80",
                               "resample pic.jpg 50x80",
                               "brightness 3 contrast 7",
                               "crop 1,2,3,4",
                               "transform second then first",
                               "brightness 0 contrast 0",
                               "brightness 30 contrast -10",
                           }));
  // An argument that is no number must fail with an error text that names the function.
  const std::string error = Evaluate(page, u"document.rotateGraphic('left')", false);
  EXPECT_NE(error.find("rotateGraphic"), std::string::npos) << error;
}

// The scale runs from 0 to 10: at 0 the image can only go up, at 10 only down, and at 5 both ways.
TEST_F(ImageNativesTest, SharpeningStopsAtItsEnds) {
  CorvelDoc* page = ImagePage("<img src=\"pic.png\">");
  const struct {
    int level;
    const char* up;
    const char* down;
  } cases[] = {{0, "true", "false"}, {5, "true", "true"}, {10, "false", "true"}};
  for (const auto& c : cases) {
    editor_.sharpenLevel = c.level;
    EXPECT_EQ(Evaluate(page, u"String(document.canSharpenUp())"), c.up) << c.level;
    EXPECT_EQ(Evaluate(page, u"String(document.canSharpenDown())"), c.down) << c.level;
  }
  // The level is still 10 from the last case, so canSharpen holds even where a further step up is
  // refused.
  EXPECT_EQ(Evaluate(page, u"String(document.canSharpen())"), "true");
}

// The kind is judged by the extension without regard to case, and a name that is nothing but an
// extension, as ".gif", does not count.
TEST_F(ImageNativesTest, OnlyTheEditorsImageKindsCanBeManipulated) {
  const struct {
    const char* src;
    const char* answer;
  } cases[] = {
      {"pic.bmp", "false"}, {"a.gif", "true"}, {".gif", "false"}, {"photo.JPEG", "true"}, {"x.jpe", "true"},
  };
  for (const auto& c : cases) {
    CorvelDoc* page = ImagePage(std::string("<img src=\"") + c.src + "\">");
    EXPECT_EQ(Evaluate(page, u"String(document.canManipulateImage())"), c.answer) << c.src;
    Close(page);
  }
}

// The tag's width is compared with the natural width of 40: 41 brings a message and no editor
// call, while 40 goes through to prepareCropping. Neither tag gives a height, which therefore does
// not stand in the way.
TEST_F(ImageNativesTest, CroppingNeedsTheImageAtItsOwnSize) {
  pl::ScriptedMessageBoxes boxes;
  CorvelDoc* page = ImagePage("<img src=\"pic.jpg\" width=\"41\">");
  Evaluate(page, u"document.startCropping()");
  // An assertion that ends the test, because the next line indexes the first box.
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_NE(Utf8(CString(boxes.Shown()[0].text.c_str())).find("size"), std::string::npos);
  EXPECT_TRUE(editor_.calls.empty()) << "nothing is cropped";
  Close(page);

  page = ImagePage("<img src=\"pic.jpg\" width=\"40\">");
  Evaluate(page, u"document.startCropping()");
  // The count still includes the box from the first page, so 1 means that this page showed none.
  EXPECT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(editor_.calls, (std::vector<std::string>{"prepare crop pic.jpg"}));
}

}  // namespace
