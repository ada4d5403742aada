// The conversions between layers and tables on real pages: what the
// converter is given, what each answer of its check leads to (conversion,
// report, numbered message, nothing), the layout options applied to the
// view afterwards and the commands' states.
#include "engine/view/commands/layer_conversion_services.h"

#include <cstdlib>
#include <cstring>

#include "engine/document/core/corvel_doc.h"
#include "engine/view/commands/editor_grid.h"
#include "engine/view/commands/layer_commands.h"
#include "engine/view/view/view_test_window.h"
#include "foundation/strings/string_tables.h"
#include "platform/win/system/message_box.h"

namespace {

constexpr UINT kLayersToTable = 32089;
constexpr UINT kWithDefaults = 32037;
constexpr UINT kToVersion3 = 32038;
constexpr UINT kTablesToLayers = 32091;
constexpr UINT kUndoConversionStep = 57643;

// What the doubles saw.
struct ConversionRecord {
  // The answer code, the dialog result and the two settings are inputs that a test sets before
  // running a command; the fields after them are filled by the doubles.
  int checkCode = 0;
  bool dialogConfirms = true;
  ConvertLayersSettings layersSettings;
  ExportVersion3Settings version3Settings;
  std::vector<DevolverOptions> made;
  int devolved = 0;
  // Stays -1 until Devolve runs with a document at hand, so a missing run cannot pass for a count
  // of zero groups.
  int editGroupsWhileDevolving = -1;
  int reports = 0;
  int reportTitle = 0;
  CorvelDoc* doc = nullptr;
};
// Global because the service slots are plain function pointers: the lambdas assigned to them
// cannot capture, so they reach the record here.
ConversionRecord conversion;

// Devolve only counts and leaves the page alone, which lets a test run many cases on one open
// page.
class RecordingDevolver : public Devolver {
 public:
  int Check() override { return conversion.checkCode; }
  CString ReportText() override { return CString(u"two layers overlap"); }
  void Devolve() override {
    ++conversion.devolved;
    conversion.editGroupsWhileDevolving = conversion.doc ? conversion.doc->GetEditGroupCount() : -1;
  }
};

class LayerConversionCommandsTest : public ViewWindowTest {
 protected:
  LayerConversionCommandsTest() {
    // Starts from a fresh record, so counts and settings of an earlier test do not leak in. The
    // showLayersPanel slot is not filled, so ApplyLayoutOptions skips the panel.
    conversion = ConversionRecord();
    LayerConversionServices& services = GetLayerConversionServices();
    services.makeDevolver = [](CorvelView&, const DevolverOptions& options) -> std::unique_ptr<Devolver> {
      conversion.made.push_back(options);
      return std::make_unique<RecordingDevolver>();
    };
    services.convertLayersDialog = [](CWnd*, ConvertLayersSettings& settings) {
      settings = conversion.layersSettings;
      return conversion.dialogConfirms;
    };
    // Overwrites the layout prefilled by the command with the one from layersSettings, so both
    // dialogs take their layout from the same place.
    services.convertTablesDialog = [](CWnd*, ViewLayoutOptions& layout) {
      layout = conversion.layersSettings.layout;
      return conversion.dialogConfirms;
    };
    services.exportVersion3Dialog = [](CWnd*, ExportVersion3Settings& settings) {
      settings = conversion.version3Settings;
      return conversion.dialogConfirms;
    };
    services.showReport = [](CWnd*, int titleId, int, const CString&, int) {
      ++conversion.reports;
      conversion.reportTitle = titleId;
    };
  }
  // Empties the slots again, so that the doubles do not outlive the test in the shared services
  // object.
  ~LayerConversionCommandsTest() override { GetLayerConversionServices() = LayerConversionServices(); }

  CorvelView* OpenPage(const std::string& head, const std::string& body, const std::string& name = "t.html") {
    WritePage(name, "<html><head>" + head + "<title>t</title></head><body>" + body + "</body></html>");
    CorvelView* view = Open(name);
    // Set after opening, because Devolve reads the edit group count from this document.
    conversion.doc = doc_;
    return view;
  }
  // The numbered texts of the boxes shown, in order.
  static std::vector<std::u16string> Texts(const pl::ScriptedMessageBoxes& boxes) {
    std::vector<std::u16string> texts;
    for (const pl::MessageBoxRequest& box : boxes.Shown()) texts.push_back(box.text);
    return texts;
  }
  static std::u16string Numbered(int id) { return LookupNumberedString(id); }
};

// Two 40 pixel boxes side by side, spanning 10 to 50 and 90 to 130 from the left. The check's
// answer is scripted, so their position does not decide it.
constexpr const char* kTwoLayers =
    "<div id=\"a\" style=\"position: absolute; left: 10px; top: 10px; width: 40px; height: 40px\">a</div>"
    "<div id=\"b\" style=\"position: absolute; left: 90px; top: 10px; width: 40px; height: 40px\">b</div>";

TEST_F(LayerConversionCommandsTest, TheTableConversionFollowsTheAnswerOfItsCheck) {
  CorvelView* view = OpenPage("", kTwoLayers);
  ASSERT_NE(view, nullptr);
  // A row gives the scripted answer and the one outcome expected from it. Code 32 appears twice
  // because the spacer option decides between converting and message 2026, 128 ends silently, and
  // 64 has no case of its own and so gets the default text 2024.
  const struct {
    int code;
    bool spacers;
    int devolved;
    int reports;
    int message;  // 0: none
    UINT icon;
  } cases[] = {
      {0, true, 1, 0, 0, 0},
      {1, true, 0, 1, 0, 0},
      {128, true, 0, 0, 0, 0},
      {32, false, 1, 0, 0, 0},
      {32, true, 0, 0, 2026, MB_ICONWARNING},
      {4, true, 0, 0, 2020, MB_ICONWARNING},
      {16, true, 0, 0, 2025, MB_ICONWARNING},
      {32769, true, 0, 0, 2030, MB_ICONINFORMATION},
      {64, true, 0, 0, 2024, MB_ICONWARNING},
  };
  for (const auto& c : cases) {
    conversion.checkCode = c.code;
    // The record lasts for the whole test, so the counters are cleared before each case.
    conversion.devolved = conversion.reports = 0;
    conversion.layersSettings.transparentSpacers = c.spacers;
    // Created anew in each pass, so Shown holds just the boxes of this one command.
    pl::ScriptedMessageBoxes boxes;
    Command(kLayersToTable);
    EXPECT_EQ(conversion.devolved, c.devolved) << c.code;
    EXPECT_EQ(conversion.reports, c.reports) << c.code;
    if (c.reports) {
      EXPECT_EQ(conversion.reportTitle, 2116);
    }
    ASSERT_EQ(boxes.Shown().size(), c.message ? 1U : 0U) << c.code;
    if (c.message) {
      EXPECT_EQ(boxes.Shown()[0].text, Numbered(c.message)) << c.code;
      // The mask leaves the icon bits of the box type, so its buttons do not affect the
      // comparison.
      EXPECT_EQ(boxes.Shown()[0].type & MB_ICONMASK, c.icon) << c.code;
    }
  }
}

TEST_F(LayerConversionCommandsTest, TheDialogsChoicesReachTheConverterAndTheView) {
  CorvelView* view = OpenPage("", kTwoLayers);
  ASSERT_NE(view, nullptr);
  // In member order: grid, snap and overlaps on with the panel off, then spacers off, centring on,
  // accurate off and a minimum width of 7. The last four differ from the struct's defaults, so a
  // value that was not passed on would show.
  conversion.layersSettings = {{true, true, true, false}, false, true, false, 7};
  Command(kLayersToTable);
  ASSERT_EQ(conversion.made.size(), 1U);
  const DevolverOptions& options = conversion.made[0];
  EXPECT_TRUE(options.convertLayers);
  EXPECT_FALSE(options.convertStyles);
  EXPECT_FALSE(options.transparentSpacers);
  EXPECT_TRUE(options.center);
  EXPECT_FALSE(options.accurate);
  EXPECT_EQ(options.minimumColumnWidth, 7);
  EXPECT_EQ(conversion.devolved, 1);
  EXPECT_TRUE(view->GetGrid().settings.visible);
  EXPECT_TRUE(view->GetGrid().settings.snap);
  EXPECT_TRUE(view->GetPreventOverlapsFlag());
  EXPECT_TRUE(ProgramPreventsOverlaps());

  // The list still holds the converter of the first run, so a size of 1 means that the cancelled
  // commands added none.
  conversion.dialogConfirms = false;
  Command(kLayersToTable);
  Command(kTablesToLayers);
  EXPECT_EQ(conversion.made.size(), 1U) << "a cancelled dialog converts nothing";

  conversion.dialogConfirms = true;
  // A default layout has its switches off. The first conversion turned them on, so finding them
  // off proves that the table command applies its layout too, to the view as well as to the
  // program-wide copy.
  conversion.layersSettings.layout = ViewLayoutOptions();
  Command(kTablesToLayers);
  EXPECT_FALSE(view->GetGrid().settings.visible);
  EXPECT_FALSE(view->GetPreventOverlapsFlag());
  EXPECT_FALSE(ProgramPreventsOverlaps());
}

TEST_F(LayerConversionCommandsTest, Version3MarkupIsOneBatchAfterItsChecksAndQuestions) {
  CorvelView* view = OpenPage("", kTwoLayers);
  ASSERT_NE(view, nullptr);
  // The answer matters for code 32770 alone, where Cancel stops and OK converts. The three rows
  // with 32769 differ in the conversions asked for and so in their text: 2027 for both, 2030 for
  // layers, 2028 for styles.
  const struct {
    int code;
    bool layers;
    bool styles;
    int answer;  // to the box shown
    int message;
    int devolved;
  } cases[] = {
      {0, true, true, IDOK, 0, 1},        {32770, true, true, IDCANCEL, 2029, 0}, {32770, true, true, IDOK, 2029, 1},
      {32769, true, true, IDOK, 2027, 0}, {32769, true, false, IDOK, 2030, 0},    {32769, false, true, IDOK, 2028, 0},
      {2, true, true, IDOK, 2021, 0},     {128, true, true, IDOK, 0, 0},
  };
  for (const auto& c : cases) {
    conversion.checkCode = c.code;
    conversion.version3Settings = {c.layers, c.styles};
    conversion.devolved = 0;
    conversion.made.clear();
    pl::ScriptedMessageBoxes boxes;
    boxes.Answer(c.answer);
    Command(kToVersion3);
    // Tests for at least one converter rather than exactly one, since the command makes a second
    // if it continues in another view. The first entry is the one whose check was asked.
    ASSERT_FALSE(conversion.made.empty()) << c.code;
    EXPECT_EQ(conversion.made[0].convertLayers, c.layers);
    EXPECT_EQ(conversion.made[0].convertStyles, c.styles);
    EXPECT_TRUE(conversion.made[0].transparentSpacers && conversion.made[0].accurate);
    EXPECT_EQ(conversion.made[0].minimumColumnWidth, 1);
    EXPECT_EQ(conversion.devolved, c.devolved) << c.code;
    if (c.devolved) {
      // Devolve sees a count of 1 because the command has opened its edit group by then; the zero
      // expected after the loop shows that each group was closed.
      EXPECT_EQ(conversion.editGroupsWhileDevolving, 1) << "inside one batch";
    }
    ASSERT_EQ(boxes.Shown().size(), c.message ? 1U : 0U) << c.code;
    if (c.message) {
      EXPECT_EQ(boxes.Shown()[0].text, Numbered(c.message)) << c.code;
    }
  }
  EXPECT_EQ(doc_->GetEditGroupCount(), 0);
}

TEST_F(LayerConversionCommandsTest, TemplatePagesAskFirstAndPagesWithoutLayersSaySo) {
  // The InstanceBegin comment in the head makes the page an instance of a template, as the
  // assertion below confirms before the rest relies on it.
  CorvelView* view = OpenPage("<!-- InstanceBegin template=\"/Templates/main.dwt\" -->",
                              "<!-- InstanceBeginEditable name=\"main\" --><p>free</p><!-- InstanceEndEditable -->");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(doc_->IsTemplateInstance());
  EXPECT_FALSE(State(kTablesToLayers).m_bEnabled) << "attached to a template";
  {
    pl::ScriptedMessageBoxes boxes;
    boxes.Answer(IDCANCEL);
    Command(kToVersion3);
    EXPECT_EQ(Texts(boxes), std::vector<std::u16string>{Numbered(2014)});
    // No converter was made, so the question came before the check and Cancel ended the command
    // there.
    EXPECT_TRUE(conversion.made.empty());
  }
  {
    pl::ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    Command(kWithDefaults);
    // OK leads on to the search for layers. This page has none, so 2050 follows and the command
    // stops before the note 2048.
    EXPECT_EQ(Texts(boxes), (std::vector<std::u16string>{Numbered(2014), Numbered(2050)}));
  }
  // The second page has layers and no template, so neither the template question nor 2050 appears
  // and the note is the one box.
  ASSERT_NE(OpenPage("", kTwoLayers, "layers.html"), nullptr);
  EXPECT_TRUE(State(kTablesToLayers).m_bEnabled);
  pl::ScriptedMessageBoxes boxes;
  Command(kWithDefaults);
  EXPECT_EQ(Texts(boxes), std::vector<std::u16string>{Numbered(2048)});
}

TEST_F(LayerConversionCommandsTest, TablesBecomeLayersAtTheirLaidOutPlaces) {
  CorvelView* view = OpenPage("",
                              "<table width=\"300\"><tr><td>left cell</td><td>right cell</td></tr></table>"
                              "<p>below</p>");
  ASSERT_NE(view, nullptr);
  // The fixture's devolver has no part in this command: Evolver does the work, so the page's
  // markup really changes and can be examined.
  Command(kTablesToLayers);
  const std::string body = Body();
  EXPECT_EQ(body.find("<table"), std::string::npos) << body;
  EXPECT_NE(body.find("position: absolute"), std::string::npos) << body;
  for (const char* text : {"left cell", "right cell", "below"}) EXPECT_NE(body.find(text), std::string::npos) << text;
  // The cells' layers stand side by side where the cells were laid out.
  const auto place = [&](const char* text, const char* property) {
    // Searches back from the text to the nearest div before it, then reads the number that follows
    // the property name: "left: 12px" gives 12, as atoi stops at the unit. A property that is not
    // found gives -1.
    const size_t layer = body.rfind("<div", body.find(text));
    const size_t at = body.find(property, layer);
    return at == std::string::npos ? -1 : std::atoi(body.c_str() + at + std::strlen(property));
  };
  // The table is 300 pixels wide with two cells, so the second must start well to the right of the
  // first. The margin of 100 leaves room for differences in cell width, while the tops must match
  // exactly because the cells share a row.
  EXPECT_GT(place("right cell", "left: "), place("left cell", "left: ") + 100) << body;
  EXPECT_EQ(place("right cell", "top: "), place("left cell", "top: ")) << body;
  EXPECT_GT(place("below", "top: "), place("left cell", "top: ")) << body;
  // A single undo has to bring the table back, which fails if the conversion is recorded as
  // several steps.
  Command(kUndoConversionStep);
  EXPECT_NE(Body().find("<table"), std::string::npos) << "one undoable step";
}

}  // namespace
