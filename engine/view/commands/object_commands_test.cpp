// The object, template and view-aid commands on real pages in a real
// frame: the announcements of play all and stop all, the movie an OBJECT names, the template items and the export of a
// template instance through a template layer double, the editable-region
// item at a caret and on a range, and the three visual aids.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/layout/objects/plugin_services.h"
#include "engine/model/selection/corvel_selection_manager.h"
#include "engine/view/commands/object_command_services.h"
#include "engine/view/commands/template_commands.h"
#include "engine/view/view/view_test_window.h"
#include "platform/base/strings/utf.h"
#include "platform/res/resource_library.h"

namespace {

// State reads an item's enabled flag, check mark and text by these ids, and Command runs the
// command behind one.
constexpr UINT kPlay = 32359;
constexpr UINT kStop = 32360;
constexpr UINT kPlayAll = 32361;
constexpr UINT kStopAll = 32362;
constexpr UINT kEditMovie = 32066;
constexpr UINT kInsertRegionOnRange = 32342;
constexpr UINT kInsertRegion = 32068;
constexpr UINT kDetach = 32364;
constexpr UINT kOpenTemplate = 32365;
constexpr UINT kExport = 32062;
constexpr UINT kTableAid = 30166;
constexpr UINT kImageAid = 30167;
constexpr UINT kLayerAid = 31400;

// A plug-in with no window and no content. Start and Stop only flip running, and IsRunning reports
// it, so what the play and stop items show in these tests comes down to this one flag.
class RecordingPlugin : public LivePlugin {
 public:
  bool IsRunning() override { return running; }
  // The single = is an assignment: it sets the flag and returns true, so a start succeeds whatever
  // window it is given.
  bool Start(HWND) override { return running = true; }
  bool Stop() override {
    running = false;
    return true;
  }
  bool SetWindow(HWND, const RECT&) override { return true; }
  HWND GetWindow() override { return nullptr; }
  CString GetMimeType() override { return CString(u"application/x-test"); }
  void ShowSelectionOverlay(bool) override {}
  bool running = false;
};

// Owns each plug-in it hands out. The vector holds unique_ptrs, so the raw pointers given to the
// caller stay valid when the vector grows, and its size tells how many instances were created so
// far.
class RecordingHost : public LivePluginHost {
 public:
  LivePlugin* CreateInstance(Run*, const CString&, int, int) override {
    plugins.push_back(std::make_unique<RecordingPlugin>());
    return plugins.back().get();
  }
  // Null means the host has no earlier instance to give back for this run.
  LivePlugin* ReclaimInstance(Run*) override { return nullptr; }
  // A detached plug-in stays in the vector, so the size never falls during a test.
  void DetachInstance(LivePlugin*, Run*) override {}
  // The new count is the result: 1 for the first unload, 2 for the second.
  int Unload(LivePlugin*) override { return ++unloads; }
  std::vector<std::unique_ptr<RecordingPlugin>> plugins;
  int unloads = 0;
};

// Counts the selection manager's notices to its listeners.
class SelectionNotices : public ICorvelSelectionListener {
 public:
  void SelectionChanged(DWORD, ICorvelSelection*) override { ++count; }
  int count = 0;
};

::Run* FirstTagged(::Run* run, int tag) {
  // Depth first in page order, and the starting run itself is not tested. Of two OBJECTs side by
  // side the first one is found; a null run gives null.
  for (::Run* child = run ? run->FirstChildRaw() : nullptr; child; child = child->NextRaw()) {
    // The child is tested before its descendants, so of two nested elements with the same tag the
    // outer one is returned.
    if (child->IsTagged() && child->tag == tag) return child;
    if (::Run* found = FirstTagged(child, tag)) return found;
  }
  return nullptr;
}

// Carries both directions: repeating is set by a test and read by the doubles, while the other
// fields are filled by the doubles and read by the test.
struct ServicesRecord {
  std::vector<std::string> edited;
  std::vector<std::string> opened;
  int repeating = 0;
  // Overwritten by each choice of notation, so it speaks for the last export only.
  bool namedOffered = false;
  int siteRefreshes = 0;
};
// The service doubles are lambdas without captures and reach the running test's record through
// this pointer. The fixture sets it before filling the services and clears it at the end.
ServicesRecord* objectRecord = nullptr;

// Replaces state the whole process shares, namely the resource handle, the plug-in host and the
// service slots, and puts all three back or empties them in the destructor. A test that changes a
// further global must undo it itself.
class ObjectCommandsTest : public ViewWindowTest {
 protected:
  ObjectCommandsTest() {
    // Read before the next call replaces the handle, since the destructor needs the earlier one.
    before_ = AfxGetResourceHandle();
    const std::string resources = std::string(pl::SourceDir()) + "/resources";
    AfxSetResourceHandle(pl::LoadResourceLibrary(pl::FromUtf8(resources).c_str()));
    objectRecord = &record_;
    LivePluginHost::Install(&host_);
    // A reference, so the assignments below change the shared services and not a copy.
    ObjectCommandServices& s = GetObjectCommandServices();
    // Records the path and returns 1; the bool output is left as the caller set it.
    s.editInOutsideEditor = [](CorvelView&, const CString& path, bool&) {
      objectRecord->edited.push_back(pl::ToUtf8(path.View()));
      return 1;
    };
    s.openOrActivateURL = [](const CString& url) { objectRecord->opened.push_back(pl::ToUtf8(url.View())); };
    // Only the number of repeating regions is filled in; the rest of the summary keeps its initial
    // values.
    s.collectInstanceData = [](CorvelDoc*, TemplateInstanceSummary& out) {
      out.repeatingRegions = objectRecord->repeating;
      return true;
    };
    // The text tells which arguments came in: named without preview gives "<main>full", unnamed
    // with preview gives "<templateItems>". A test can read from the exported file how it was
    // rendered.
    s.renderInstanceXML = [](CorvelDoc*, bool named, bool preview, const CString&, CString& out) {
      out = named ? u"<main>" : u"<templateItems>";
      if (!preview) out += u"full";
      return true;
    };
    // A non-empty second string is taken as the offer of the template-named notation, and the
    // double accepts whenever it is offered.
    s.chooseXmlNotation = [](const CString&, const CString& named, bool& templateNamed) {
      objectRecord->namedOffered = !named.IsEmpty();
      templateNamed = objectRecord->namedOffered;
      return true;
    };
    s.siteFilesChanged = [] { ++objectRecord->siteRefreshes; };
  }
  ~ObjectCommandsTest() override {
    // Pages are closed first, while the host, the services and the record are still in place for
    // whatever the closing calls.
    CloseAll();
    LivePluginHost::Install(nullptr);
    // Assigning a fresh object resets every slot at once, also one that a single test has set.
    GetObjectCommandServices() = ObjectCommandServices();
    objectRecord = nullptr;
    AfxSetResourceHandle(before_);
  }
  // The head argument goes between the HTML and HEAD tags, not inside HEAD, which is where the
  // template test puts its InstanceBegin comment. Each call writes the same o.html, so a second
  // call in one test replaces the first page.
  CorvelView* OpenBody(const std::string& head, const std::string& body) {
    WritePage("o.html", "<html>" + head + "<head><title>o</title></head><body>" + body + "</body></html>");
    return Open("o.html");
  }
  // Selects the first element with the tag in the body; false when there is none. The type is
  // spelled ::Run here because inside a fixture the plain name finds the member function
  // testing::Test::Run.
  bool SelectElement(CorvelView* view, int tag) {
    ::Run* element = FirstTagged(doc_->GetBodyRun(), tag);
    if (!element) return false;
    RunRange range;
    // Start and end are the same run, so the range spans just this element.
    range.SetRunSpan(element, element);
    return view->SelectRunRange(range);
  }

  // Members outlive the destructor's body, so the host and the record still exist while it closes
  // the pages and takes the host out.
  RecordingHost host_;
  ServicesRecord record_;
  HINSTANCE before_ = nullptr;
};

// With no plug-in on the page, play all has nothing to start and the count stays 0; stop all then
// raises it to 1. The two commands differ on purpose, so a shared early return for an empty page
// would fail here.
TEST_F(ObjectCommandsTest, StopAllAnnouncesEvenWithNothingPlayingAndPlayAllOnlyWhenItStarts) {
  CorvelView* view = OpenBody("", "<p>no plug-in content</p>");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->GetPluginItems().empty());
  SelectionNotices notices;
  SelectionListenerNode* node = nullptr;
  // Added after the page is open, so notices sent while opening are not counted.
  ASSERT_TRUE(SUCCEEDED(double_.Manager().AddListener(&notices, 0, &node, false)));
  EXPECT_FALSE(State(kPlay).m_bEnabled) << "no plug-in selected";
  EXPECT_FALSE(State(kStop).m_bEnabled);
  Command(kPlayAll);
  EXPECT_EQ(notices.count, 0) << "nothing started, nothing announced";
  Command(kStopAll);
  EXPECT_EQ(notices.count, 1) << "stop all announces in any case";
  EXPECT_TRUE(host_.plugins.empty());
  // The manager was given the address of a local, so the listener is removed before notices goes
  // out of scope.
  double_.Manager().RemoveListener(node);
}

// Plug-in instances are made on the first start, not on opening: play makes one, play all the
// second, a further play all none, so the host's count runs 1, 2, 2.
TEST_F(ObjectCommandsTest, PlayAndStopFollowWhetherThePluginPlays) {
  CorvelView* view = OpenBody("",
                              "<p>a</p><object data=\"one.swf\" width=50 height=50></object>"
                              "<object data=\"two.swf\" width=50 height=50></object>");
  ASSERT_NE(view, nullptr);
  // Idle work is run to its end before the page's plug-in items are counted.
  double_.RunIdleUntilDone();
  ASSERT_EQ(view->GetPluginItems().size(), 2U);
  SelectionNotices notices;
  SelectionListenerNode* node = nullptr;
  ASSERT_TRUE(SUCCEEDED(double_.Manager().AddListener(&notices, 0, &node, false)));
  // The first OBJECT, one.swf, is selected and stays so; the play and stop items below answer for
  // it.
  ASSERT_TRUE(SelectElement(view, TAG_OBJECT));
  EXPECT_TRUE(State(kPlay).m_bEnabled);
  EXPECT_FALSE(State(kStop).m_bEnabled) << "nothing plays yet";
  Command(kPlay);
  ASSERT_EQ(host_.plugins.size(), 1U);
  EXPECT_FALSE(State(kPlay).m_bEnabled) << "it plays already";
  EXPECT_TRUE(State(kStop).m_bEnabled);
  EXPECT_GT(notices.count, 0);
  Command(kPlayAll);
  EXPECT_EQ(host_.plugins.size(), 2U);
  // How many notices play all sends is left open; the count is kept only to show that the next
  // play all adds none.
  const int afterPlayAll = notices.count;
  Command(kPlayAll);
  EXPECT_EQ(host_.plugins.size(), 2U);
  EXPECT_EQ(notices.count, afterPlayAll) << "all playing: nothing started, nothing announced";
  Command(kStop);
  EXPECT_FALSE(State(kStop).m_bEnabled) << "stopped";
  EXPECT_TRUE(State(kPlay).m_bEnabled);
  double_.Manager().RemoveListener(node);
}

// Two rules in one page: a PARAM without a VALUE is passed over in favour of a later one, and the
// name matches whether written movie or Movie. From "clip.swf?loop=1" only "clip.swf" reaches the
// editor.
TEST_F(ObjectCommandsTest, AnObjectsMovieComesFromItsMovieParam) {
  CorvelView* view = OpenBody("",
                              "<object width=60 height=40><param name=\"movie\">"
                              "<param name=\"Movie\" value=\"clip.swf?loop=1\"></object>");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(SelectElement(view, TAG_OBJECT));
  Command(kEditMovie);
  ASSERT_EQ(record_.edited.size(), 1U);
  EXPECT_EQ(record_.edited[0], "clip.swf") << "the first PARAM has no VALUE; the query is cut";
}

// The template lies in a subfolder so that the item's text and the opened address can be told
// apart: the text holds "main.dwt" but not "sub/", while the address ends with the whole path.
TEST_F(ObjectCommandsTest, TemplateItemsNameTheTemplateFileAndTheExportFollowsTheInstance) {
  CorvelView* view = OpenBody("<!-- InstanceBegin template=\"/Templates/sub/main.dwt\" -->",
                              "<!-- InstanceBeginEditable name=\"main\" --><p>free text</p>"
                              "<!-- InstanceEndEditable -->");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(doc_->IsTemplateInstance());
  for (UINT id : {kDetach, kOpenTemplate}) {
    const std::string text = pl::ToUtf8(State(id).m_strText.View());
    EXPECT_NE(text.find("main.dwt"), std::string::npos) << id << ": " << text;
    EXPECT_EQ(text.find("sub/"), std::string::npos) << id << ": " << text;
  }
  Command(kOpenTemplate);
  ASSERT_EQ(record_.opened.size(), 1U);
  // Only the end is compared, because the front of the address depends on where the scratch site
  // lies.
  EXPECT_TRUE(record_.opened[0].ends_with("/Templates/sub/main.dwt")) << record_.opened[0];

  EXPECT_TRUE(State(kExport).m_bEnabled);
  const std::string target = SitePath("regions.xml");
  // With repeating still 0 the template-named notation is offered and the double accepts it, so
  // the file must begin with "<main>", followed by "full" as this is no preview.
  ASSERT_TRUE(ExportEditableRegionsAsXML(*view, CString(pl::FromUtf8(target))));
  EXPECT_TRUE(record_.namedOffered);
  std::ifstream written(target, std::ios::binary);
  // rfind with position 0 can match only at the start, so this is a prefix test; what follows the
  // prefix is not checked.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}).rfind("<main>full", 0), 0U);
  EXPECT_EQ(record_.siteRefreshes, 1);
  record_.repeating = 1;
  // The first export's file is removed so that the second one writes to a free name.
  std::filesystem::remove(target);
  ASSERT_TRUE(ExportEditableRegionsAsXML(*view, CString(pl::FromUtf8(target))));
  EXPECT_FALSE(record_.namedOffered) << "no template-named notation with a repeating region";
}

TEST_F(ObjectCommandsTest, TemplateItemsAreDisabledOutsideAnInstance) {
  ASSERT_NE(OpenBody("", "<p>plain</p>"), nullptr);
  EXPECT_FALSE(State(kDetach).m_bEnabled);
  EXPECT_FALSE(State(kOpenTemplate).m_bEnabled);
  EXPECT_FALSE(State(kExport).m_bEnabled);
}

// Both items are asked about on the same text run, so only the kind of selection differs between
// the two halves.
TEST_F(ObjectCommandsTest, AnEditableRegionOnARangeNeedsARange) {
  ASSERT_NE(OpenBody("", "<p>some words</p>"), nullptr);
  CorvelView* view = dynamic_cast<CorvelView*>(doc_->GetViews().front());
  ::Run* text = FindText(doc_->GetBodyRun(), u"some");
  ASSERT_NE(text, nullptr);
  // Both ends at offset 2 make a caret inside "some"; the later range from 0 to 4 covers the whole
  // word.
  ASSERT_TRUE(view->SelectRunRange(RunRange({text, 2}, {text, 2}, 2)));
  EXPECT_FALSE(State(kInsertRegionOnRange).m_bEnabled) << "at a caret";
  EXPECT_TRUE(State(kInsertRegion).m_bEnabled);
  ASSERT_TRUE(view->SelectRunRange(RunRange({text, 0}, {text, 4}, 2)));
  EXPECT_TRUE(State(kInsertRegionOnRange).m_bEnabled) << "on a range";
}

TEST_F(ObjectCommandsTest, TheThreeVisualAidsToggleTheirSwitches) {
  CorvelView* view = OpenBody("", "<p>aids</p>");
  ASSERT_NE(view, nullptr);
  // Pairs each command with the view's getter for its switch, so one loop can check the item and
  // the view against each other.
  struct Case {
    UINT id;
    bool (CorvelView::*shown)() const;
  };
  const Case cases[] = {{kTableAid, &CorvelView::ShowsTableBorders},
                        {kImageAid, &CorvelView::ShowsImageMaps},
                        {kLayerAid, &CorvelView::ShowsLayerBorders}};
  for (const Case& c : cases) {
    // The aids are on in a fresh view; the first command turns one off, the second turns it on
    // again.
    EXPECT_EQ(State(c.id).m_nCheck, 1) << c.id;
    EXPECT_TRUE(State(c.id).m_bEnabled) << c.id;
    Command(c.id);
    EXPECT_FALSE((view->*c.shown)()) << c.id;
    EXPECT_EQ(State(c.id).m_nCheck, 0) << c.id;
    Command(c.id);
    EXPECT_TRUE((view->*c.shown)()) << c.id;
  }
  // The loop above left each switch on, yet with all aids hidden the items read unchecked. Later
  // ids in the loop must still read unchecked after an earlier aid was switched on, so switching
  // on one must not bring the others back.
  view->SetHideAllVisualAids(true);
  for (const Case& c : cases) {
    EXPECT_EQ(State(c.id).m_nCheck, 0) << "all aids hidden: " << c.id;
    Command(c.id);
    EXPECT_TRUE((view->*c.shown)()) << "an aid not shown is switched on: " << c.id;
  }
}

}  // namespace
