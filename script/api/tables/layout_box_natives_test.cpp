// The table-size, layout-box and recorded image-edit rows of the Document
// object on real pages, and the application's copy of an image into a
// site's temporary assets.
#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "foundation/neighbours/neighbour_services.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file_info.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/native_path.h"
#include "script/api/images/image_editor.h"
#include "script/api/tables/layout_box_natives.h"
#include "script/api/view_test_fixture.h"

namespace {

using api_test::EditRecorder;
using api_test::Utf8;
using api_test::ViewNativesTest;

// Opens pages in a view that claims a fixed table size, so the size functions can be tested
// without a real layout. The hook it sets is shared state, hence the reset in TearDown.
class LayoutBoxNativesTest : public ViewNativesTest {
 protected:
  void SetUp() override {
    ViewNativesTest::SetUp();
    // The view reports the table it selects: two columns, two rows.
    GetScriptApiNeighbours().selectedTableExtents = [](CView*, int& columns, int& rows) {
      columns = 2;
      rows = 2;
      return true;
    };
  }
  void TearDown() override {
    // Cleared so that tests using other fixtures do not inherit the fixed size.
    GetScriptApiNeighbours().selectedTableExtents = nullptr;
    ViewNativesTest::TearDown();
  }
};

// Two rows of two cells, matching the size the fixture reports. Both have to change together, or
// the difference computed by the natives would be wrong for this page.
constexpr char kTable[] =
    "<html><body><table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table></body></html>";

// Counts opening tags when given "<td" or "<tr", since a closing tag has a slash after the bracket
// and does not match.
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(LayoutBoxNativesTest, TableCountsGrowAndShrinkAtTheEnd) {
  // Expected cells are columns times rows after the call: 3 columns in 2 rows make 6, 1 column
  // leaves 2, and 3 rows of 2 columns make 6 again.
  const struct {
    const char16_t* script;
    int cells;
    int rows;
  } cases[] = {
      {u"document.setTableColumns(2)", 4, 2}, {u"document.setTableColumns(3)", 6, 2},
      {u"document.setTableColumns(1)", 2, 2}, {u"document.setTableRows(3)", 6, 3},
      {u"document.setTableRows(1)", 2, 1},
  };
  for (const auto& c : cases) {
    // Each case needs a fresh page, because the fixture keeps reporting 2 by 2 even after a table
    // has grown or shrunk.
    CorvelDoc* page = OpenPage("table.htm", kTable);
    Select(page, "<table>", "</table>", true);
    const std::string before = Source(page);
    Evaluate(page, c.script);
    const std::string after = Source(page);
    EXPECT_EQ(Count(after, "<td"), c.cells) << Utf8(CString(c.script)) << after;
    EXPECT_EQ(Count(after, "<tr"), c.rows) << Utf8(CString(c.script)) << after;
    // Picks out the one case that asks for the size already present; there the source must be
    // identical, not just equal in its counts.
    if (c.cells == 4 && c.rows == 2) {
      EXPECT_EQ(after, before) << "the present count changes nothing";
    }
    if (c.cells == 6 && c.rows == 2) {
      EXPECT_LT(after.find("<td>b</td>"), after.rfind("<td")) << "appended";
    }
    Close(page);
  }
}

TEST_F(LayoutBoxNativesTest, LayoutBoxesWithoutACellSelected) {
  // Static because the hooks are plain function pointers, and a lambda can convert to one only if
  // it captures nothing. It is cleared since a static keeps its contents if the test runs again.
  static std::vector<std::string> calls;
  calls.clear();
  LayoutBoxNeighbours& n = GetLayoutBoxNeighbours();
  // Would answer 4 if it were asked, so the -1 expected below proves that it is not called without
  // a marked cell.
  n.layoutCellColumn = [](CView*, ::Run*, ::Run*) { return 4; };
  n.deleteLayoutGroup = [](CView*, ::Run*) { calls.push_back("delete group"); };
  // Installed only to show that deleteHTMLBox leaves it alone when the selection is the table
  // itself.
  n.deleteLayoutCell = [](CView*, ::Run*, ::Run*) { calls.push_back("delete cell"); };
  n.setLayoutTableWidth = [](CView*, ::Run*, const CString& width) { calls.push_back("table width " + Utf8(width)); };
  CorvelDoc* page = OpenPage("layout.htm", kTable);
  Select(page, "<table>", "</table>", true);
  EXPECT_EQ(Evaluate(page, u"String(document.getSelectedBoxColumn())"), "-1") << "the table, not a cell";
  // The table sits directly in the body, so the climb through its parents meets no other TABLE.
  EXPECT_EQ(Evaluate(page, u"String(document.canRemoveNestedLayoutTable())"), "false");
  Evaluate(page, u"document.deleteHTMLBox()");
  Evaluate(page, u"document.deleteLayoutGroup()");
  Evaluate(page, u"document.setSelectedBoxWidth('300')");
  // The cell deletion leaves no entry, and the width reaches the table setter because no cell is
  // marked.
  EXPECT_EQ(calls, (std::vector<std::string>{"delete group", "table width 300"}));
  // With no view to find, the native returns false and the script stops there, so its second
  // statement must not produce a result.
  shown_.absent = true;
  const std::string silent = Evaluate(page, u"document.getSelectedBoxColumn(); 'went on'", false);
  EXPECT_EQ(silent.find("went on"), std::string::npos) << "no editing view";
}

TEST_F(LayoutBoxNativesTest, ResizeSetsOnlyTheSizesGiven) {
  static std::vector<std::string> resampled;
  resampled.clear();
  // Records the source and the size asked for, and reports success without making an image.
  GetImageEditorNeighbours().resample = [](CorvelDoc*, const CString& src, int width, int height) {
    resampled.push_back(Utf8(src) + " " + std::to_string(width) + "x" + std::to_string(height));
    return true;
  };
  // An empty string means the size is not given, and the image keeps its old value: on a 10 by 20
  // image, '' and '120' give 10x120, while '30' and '' give 30x20.
  const struct {
    const char16_t* script;
    int opcode;
    const char* tag;
    const char* size;
  } cases[] = {
      {u"document.resizeSelection('', '120')", 214, "<img src=\"p.jpg\" width=\"10\" height=\"120\">", "10x120"},
      {u"document.resizeSelection('30', '')", 216, "<img src=\"p.jpg\" width=\"30\" height=\"20\">", "30x20"},
      {u"document.resizeSelection('30', '40')", 182, "<img src=\"p.jpg\" width=\"30\" height=\"40\">", "30x40"},
  };
  for (const auto& c : cases) {
    CorvelDoc* page =
        OpenPage("resize.htm", "<html><body><p><img src=\"p.jpg\" width=\"10\" height=\"20\"></p></body></html>");
    Select(page, "<img", ">", true);
    // The recorder is attached after the selection is made, so that what it holds comes from the
    // script call.
    EditRecorder recorder;
    EditListenerNode* node = nullptr;
    page->AddListener(&recorder, 0, &node);
    Evaluate(page, c.script);
    // The recorder is local to this loop pass, so the page must let go of it before it is
    // destroyed.
    page->RemoveListener(&recorder);
    // Guards the front() call below, which is undefined on an empty vector.
    ASSERT_FALSE(recorder.opcodes.empty()) << Utf8(CString(c.script));
    EXPECT_EQ(recorder.opcodes.front(), c.opcode) << Utf8(CString(c.script));
    EXPECT_NE(Source(page).find(c.tag), std::string::npos) << Source(page);
    Close(page);
  }
  // The list is not cleared between cases, so it shows one resample for each case, in order.
  EXPECT_EQ(resampled, (std::vector<std::string>{"p.jpg 10x120", "p.jpg 30x20", "p.jpg 30x40"}));
}

TEST_F(LayoutBoxNativesTest, ATransformIsReplayedWithItsTextsEscaped) {
  // The level lives in a static so the captureless hooks can read it, and the test changes it to
  // move between the ends of the range.
  static int level = 0;
  level = 3;
  ImageEditorNeighbours& e = GetImageEditorNeighbours();
  e.sharpenLevel = [](CorvelDoc*, const CString&) { return level; };
  e.applySharpenLevel = [](CorvelDoc*, const CString&, int next, CString& newSrc) {
    // The new source carries the level it was made for: from level 3, sharpening up asks for 4 and
    // yields p4.jpg.
    newSrc.Format(u"p%d.jpg", next);
    return true;
  };
  e.transformTexts = [](CorvelDoc*, const CString&, CString& first, CString& second) {
    // The text itself is C:\images\"quoted".jpg; it mixes backslashes and quotes so that both need
    // escaping in the recorded script.
    first = u"C:\\images\\\"quoted\".jpg";
    second = u"sharpen 4";
  };
  CorvelDoc* page = OpenPage("sharpen.htm", "<html><body><p><img src=\"p.jpg\"></p></body></html>");
  Select(page, "<img", ">", true);
  Evaluate(page, u"document.doSharpenUp()");
  EXPECT_NE(Source(page).find("src=\"p4.jpg\""), std::string::npos) << Source(page);
  // The whole transform must form a single undo step.
  EXPECT_EQ(page->GetHistory().UndoCount(), 1);
  const EditDescriptor* step = page->GetHistory().GetNewestStepDescriptor();
  ASSERT_NE(step, nullptr);
  // In the recorded call each backslash and each quote of the text has a backslash before it, so
  // replaying the script gives back the same text.
  EXPECT_NE(Utf8(step->GetScriptText())
                .find("SetAndApplyImageTransform (\"C:\\\\images\\\\\\\"quoted\\\".jpg\", \"sharpen 4\");"),
            std::string::npos)
      << Utf8(step->GetScriptText());
  // Levels 10 and 0 are the ends. The apply hook accepts whatever level it is given, so an
  // unchanged undo count shows that the calls stop before adding a step.
  level = 10;
  Evaluate(page, u"document.doSharpenUp()");
  level = 0;
  Evaluate(page, u"document.doSharpenDown()");
  EXPECT_EQ(page->GetHistory().UndoCount(), 1) << "no step past the ends";
}

TEST_F(LayoutBoxNativesTest, AMissingImageIsToldAndAnsweredFalse) {
  // Has to exist before the script runs, so that the message is captured and can be examined.
  pl::ScriptedMessageBoxes boxes;
  CorvelDoc* page = OpenPage("assets.htm", "<html><body><p>x</p></body></html>");
  EXPECT_EQ(Evaluate(page, u"String(tl.AddImageToSiteTempAssetsAndResize('/no/such/image.png'))"), "false");
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_NE(Utf8(CString(boxes.Shown()[0].text.c_str())).find("not"), std::string::npos);
}

// A site whose local root is a scratch folder, and the page the workspace
// shows in it.
class SiteImagesTest : public LayoutBoxNativesTest {
 protected:
  void SetUp() override {
    LayoutBoxNativesTest::SetUp();
    auto site = std::make_unique<CSiteInfo>();
    site->m_RootURL = u"http://www.example.test/site/";
    site->m_LocalDirectory = CString(pl::FromNative(scratch_ / "local")) + u"\\";
    // The site list takes ownership of the object; the pointer it returns is kept only to remove
    // the site again in TearDown.
    site_ = CSites::Get().InsertSiteAt(0, std::move(site));
    // This address begins with the site's root URL, which places the shown page inside the site.
    workspace_.url = u"http://www.example.test/site/page.htm";
    static api_test::AddressWorkspace* workspace = nullptr;
    // Assigned on each SetUp and not in the initializer, which would run once and keep pointing at
    // the first test's workspace.
    workspace = &workspace_;
    GetWorkflowNeighbours().activeWorkspace = []() -> IScriptWorkspace* { return workspace; };
  }
  void TearDown() override {
    // Drops the hook that leads to this fixture's workspace before that member is destroyed.
    GetWorkflowNeighbours() = WorkflowNeighbours{};
    CSites::Get().RemoveSite(site_);
    LayoutBoxNativesTest::TearDown();
  }
  // Writes a file that holds only the GIF signature and answers its file address. That is enough
  // for tests that look at paths and copies but do not decode the image.
  CString FileAddress(const std::string& relative) {
    CString address;
    LocalPathToFileAddress(CString(pl::FromNative(scratch_.Write(relative, "GIF89a"))), address);
    return address;
  }
  CSiteInfo* site_ = nullptr;
  api_test::AddressWorkspace workspace_;
};

TEST_F(SiteImagesTest, ImagesInASitesTemporaryAssetsAreTheEditorsToDecide) {
  static std::vector<std::string> asked;
  asked.clear();
  // Agrees to each path, so a "false" answer can only come from the caller not asking.
  GetImageEditorNeighbours().canEditLocalFile = [](const CString& path, const CString&) {
    asked.push_back(Utf8(path));
    return true;
  };
  const struct {
    std::string file;
    const char* answer;
  } cases[] = {
      {"local/AssetsTemp/pic.gif", "true"},
      {"elsewhere/pic.gif", "false"},
  };
  for (const auto& c : cases) {
    asked.clear();
    const CString address = FileAddress(c.file);
    CorvelDoc* page = OpenPage("edit.htm", "<html><body><p><img src=\"" + Utf8(address) + "\"></p></body></html>");
    Select(page, "<img", ">", true);
    EXPECT_EQ(Evaluate(page, u"String(document.isEditableImage())"), c.answer) << c.file;
    // The hook is asked once for the file inside the site's AssetsTemp folder and not at all for
    // the one outside it.
    EXPECT_EQ(asked.size(), std::string(c.answer) == "true" ? 1u : 0u) << c.file;
    Close(page);
  }
}

TEST_F(SiteImagesTest, ImagesAreCopiedIntoTheTemporaryAssetsAtTheRolesSize) {
  static std::vector<std::string> resampled;
  resampled.clear();
  static RoleImageSettings role;
  role.dimensionsLimited = true;
  // With a limit of 100 by 100, the 400 by 200 image is scaled by 100/400 to 100 by 50, while the
  // 50 by 40 one already fits.
  role.maxWidth = 100;
  role.maxHeight = 100;
  role.jpegQuality = 60;
  FoundationNeighbourServices& services = GetFoundationNeighbourServices();
  services.getCurrentGroupSettings = [](RoleImageSettings& settings) {
    settings = role;
    return true;
  };
  services.getImageDimensions = [](CorvelDoc*, const CString& address, int& width, int& height) {
    // Sizes are told apart by file name, since the files have no real image data to measure.
    const bool wide = Utf8(address).find("wide") != std::string::npos;
    width = wide ? 400 : 50;
    height = wide ? 200 : 40;
  };
  services.resampleImage = [](const CString&, const CString& target, int width, int height, int quality) {
    resampled.push_back(std::to_string(width) + "x" + std::to_string(height) + " q" + std::to_string(quality) + " " +
                        (Utf8(target).find("AssetsTemp") != std::string::npos ? "in assets" : "elsewhere"));
    return true;
  };
  CorvelDoc* page = OpenPage("assets.htm", "<html><body><p>x</p></body></html>");
  const CString wide = FileAddress("pictures/wide.gif");
  const std::string copied =
      Evaluate(page, (u"tl.AddImageToSiteTempAssetsAndResize('" + std::u16string(wide.View()) + u"')").c_str());
  EXPECT_NE(copied.find("AssetsTemp"), std::string::npos) << copied;
  EXPECT_EQ(resampled, (std::vector<std::string>{"100x50 q60 in assets"}));
  // Small enough: the original itself is copied there.
  const std::string small = Evaluate(page, (u"tl.AddImageToSiteTempAssetsAndResize('" +
                                            std::u16string(FileAddress("pictures/small.gif").View()) + u"')")
                                               .c_str());
  // Still one entry: the small image was not resampled.
  EXPECT_EQ(resampled.size(), 1u);
  // The answer is used as a path, and a file must really exist there.
  EXPECT_NE(GetFileAttributes(CString(pl::FromUtf8(small))), INVALID_FILE_ATTRIBUTES) << small;
  // These services are shared by the whole program, so the hooks are taken out again for later
  // tests.
  services.getCurrentGroupSettings = nullptr;
  services.getImageDimensions = nullptr;
  services.resampleImage = nullptr;
}

}  // namespace
