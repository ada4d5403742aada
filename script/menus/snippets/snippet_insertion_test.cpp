// Inserting snippets into a real page document: the texts around the
// selection, the insertion point, the active-content check, the history
// step and its replay through the script call, and paths that leave the
// Snippets folder.
#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "script/api/frame/global_names.h"
#include "script/menus/menus_test_fixture.h"
#include "script/menus/snippets/snippet_files.h"
#include "script/menus/snippets/snippet_insertion.h"
#include "script/menus/snippets/snippet_panel_class.h"
#include "script/menus/snippets/snippets_panel.h"
#include "shell/controls/panels/floater_frame.h"

namespace {

using api_test::Utf8;

// Static because the service slots are plain function pointers: the lambdas installed in SetUp
// cannot capture the fixture, so they reach the page, the preference and the focus counter through
// functions like this one.
CorvelDoc*& TargetDocument() {
  static CorvelDoc* document = nullptr;
  return document;
}

bool& FixupPreference() {
  static bool on = true;
  return on;
}

int& ViewFocuses() {
  static int focuses = 0;
  return focuses;
}

// CDATA lets the tests write markup in either text without escaping it. An argument must not
// contain "]]>", which would end the section early.
std::string SnippetText(const std::string& before, const std::string& after) {
  return "<snippet name=\"s\"><insertText location=\"beforeSelection\"><![CDATA[" + before +
         "]]></insertText><insertText location=\"afterSelection\"><![CDATA[" + after + "]]></insertText></snippet>";
}

// The tests search this source for a position and hand the result to SelectOffsets, so the page
// must be opened from exactly this text.
constexpr char kPage[] = "<html><head><title>t</title></head><body><p>abc</p></body></html>";
const std::string kPageText = kPage;

class SnippetInsertionTest : public menus_test::MenusTest {
 protected:
  void SetUp() override {
    MenusTest::SetUp();
    ViewFocuses() = 0;
    // The replay test evaluates a tl.snippetPalette call, which needs this creator to be
    // registered.
    SetGlobalObjectCreator(GlobalObject::kSnippetPalette, NewSnippetPaletteObject);
    page_ = OpenPage("p.html", kPage);
    TargetDocument() = page_;
    SnippetInsertionServices& services = GetSnippetInsertionServices();
    // Insertions get page_ and its current selection without any editor window, so each test
    // steers them through SelectOffsets.
    services.activeEditTarget = [](CorvelDoc** document, RunRange* range) {
      *document = TargetDocument();
      TargetDocument()->GetSelection(range);
      return true;
    };
    services.focusDocumentView = [](CorvelDoc*) { ++ViewFocuses(); };
    FixupPreference() = true;
    services.fixupActiveContent = [] { return FixupPreference(); };
  }
  void TearDown() override {
    // The services object is static and outlives the test; left installed, its lambda would
    // dereference the null target set below.
    GetSnippetInsertionServices() = SnippetInsertionServices();
    SetGlobalObjectCreator(GlobalObject::kSnippetPalette, nullptr);
    TargetDocument() = nullptr;
    MenusTest::TearDown();
  }

  std::string Body() { return Evaluate(page_, u"document.body.innerHTML"); }
  // The caret as characters into the paragraph's text; -1 for a selection.
  int CaretInParagraph() {
    RunRange range;
    page_->GetSelection(&range);
    // Only a collapsed caret inside a text run can be counted.
    if (!range.IsCollapsed() || range.start.run->kind != RUN_TEXT) return -1;
    int offset = range.start.EffectiveOffset();
    ::Run* paragraph = range.start.run->parent;
    while (paragraph && paragraph->tag != TAG_P) paragraph = paragraph->parent;
    if (!paragraph) return -1;
    // Adds the lengths of the text runs that precede the caret's run in the paragraph. With "a"
    // and "bc" in separate runs and the caret after "c", the offset 2 grows by 1 to 3.
    for (::Run* run = paragraph->FirstChildRaw(); run && run != range.start.run; run = NextText(run, paragraph)) {
      if (run->kind == RUN_TEXT) offset += run->AsText()->length;
    }
    return offset;
  }
  // Steps through runs of every kind, not only text; the caller filters by kind.
  static ::Run* NextText(::Run* run, ::Run* root) {
    if (run->IsContainer() && run->FirstChildRaw()) return run->FirstChildRaw();
    for (::Run* at = run; at && at != root; at = at->parent) {
      if (::Run* next = at->NextRaw()) return next;
    }
    return nullptr;
  }
  // Offsets in the page's source, which is kPage until it changes.
  void SelectOffsets(size_t start, size_t end) {
    Evaluate(page_,
             pl::FromUtf8("document.setSelection(" + std::to_string(start) + ", " + std::to_string(end) + ")").c_str());
  }
  bool InsertFile(const std::string& relative, bool activeContentCheck = false) {
    return InsertSnippetAtPath(CString(pl::FromUtf8(relative).c_str()), activeContentCheck);
  }

  CorvelDoc* page_ = nullptr;
};

TEST_F(SnippetInsertionTest, TextsGoAroundTheSelectionAndTheCaretToTheInsertionPoint) {
  WriteConfig("Snippets/empty.csn", SnippetText("", ""));
  // Lies just after "a", which is why the caret is expected at 1.
  const size_t b = kPageText.find("bc</p>");
  SelectOffsets(b, b);
  ASSERT_EQ(CaretInParagraph(), 1);
  const std::string body = Body();
  ASSERT_TRUE(InsertFile("empty.csn"));
  EXPECT_EQ(Body(), body) << "an empty snippet changes nothing";
  EXPECT_EQ(CaretInParagraph(), 1) << "the caret at the insertion point";

  WriteConfig("Snippets/wrap.csn", SnippetText("<em>", "</em>"));
  // The empty snippet left the page as it was, so b and b + 2 still enclose "bc".
  SelectOffsets(b, b + 2);
  ASSERT_TRUE(InsertFile("wrap.csn"));
  EXPECT_EQ(Body(), "<p>a<em>bc</em></p>");
  // One character of "a" plus two of "bc": the marker stood between the selection and "</em>".
  EXPECT_EQ(CaretInParagraph(), 3) << "the caret after the selection, before the after text";

  WriteConfig("Snippets/comment.csn", SnippetText("<!-- note", ""));
  // The earlier insertion changed only what follows "a", so b is still a valid offset, now in
  // front of "<em>".
  SelectOffsets(b, b);
  ASSERT_TRUE(InsertFile("comment.csn"));
  EXPECT_NE(Body().find("<!-- note"), std::string::npos);
  // Inside a comment the marker would be plain comment text, which PlaceCaretAtInsertionMarker
  // could not find or remove.
  EXPECT_EQ(Body().find("DUMMY_IP"), std::string::npos) << "no marker inside an open comment";
}

TEST_F(SnippetInsertionTest, OneUndoableStepThatReplaysThroughTheScriptCall) {
  // The folder separator of a path below the Snippets folder is "\".
  WriteConfig("Snippets/sub/it's.csn", SnippetText("<b>x</b>", ""));
  const size_t end = kPageText.find("</p>");
  SelectOffsets(end, end);
  ASSERT_TRUE(InsertFile("sub\\it's.csn"));
  const std::string once = Body();
  ASSERT_NE(once.find("<b>x</b>"), std::string::npos) << once;
  const EditDescriptor* step = page_->GetUndoDescriptor();
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->GetOpcode(), kInsertSnippetOpcode);
  EXPECT_EQ(Utf8(step->GetLabel()), "Insert Snippet");
  // Kept as a string of its own, because the step is undone before the text is run.
  const CString replay = step->GetScriptText();
  EXPECT_EQ(Utf8(replay).rfind("tl.snippetPalette.insertSnippet(", 0), 0u) << Utf8(replay);

  RunRange all;
  page_->GetSelection(&all);
  // A single undo has to bring back the original paragraph, which shows that the paste and the
  // marker's removal share one step.
  page_->Undo(all, 1);
  EXPECT_EQ(Body(), "<p>abc</p>") << "one step";

  // The replay call carries only the snippet's path, not a position, so the selection must be put
  // back first. This test creates no panel, so the call is expected to insert directly.
  SelectOffsets(end, end);
  Evaluate(page_, replay.GetString());
  EXPECT_EQ(Body(), once) << "the replay inserts the same snippet";
}

TEST_F(SnippetInsertionTest, PathsThatLeaveTheSnippetsFolderInsertNothing) {
  // The file really exists beside the Snippets folder, so a refusal cannot come from its absence.
  // A missing file would not cause one either: it loads as an empty record and still inserts.
  WriteConfig("Menus/inside.csn", SnippetText("<i>out</i>", ""));
  WriteConfig("Snippets/in.csn", SnippetText("<i>in</i>", ""));
  const size_t end = kPageText.find("</p>");
  SelectOffsets(end, end);
  // Covers both separators, a climb that first goes down into a subfolder, a drive, a rooted path
  // and the empty path.
  for (const char* path : {"..\\Menus\\inside.csn", "../Menus/inside.csn", "sub\\..\\..\\Menus\\inside.csn",
                           "Z:\\elsewhere\\inside.csn", "\\inside.csn", ""}) {
    EXPECT_FALSE(InsertFile(path)) << path;
  }
  EXPECT_EQ(Body(), "<p>abc</p>");
  // A plain name at the same selection works, so the refusals above came from the paths and not
  // from the setup.
  EXPECT_TRUE(InsertFile("in.csn"));
  EXPECT_EQ(Body(), "<p>abc<i>in</i></p>");
}

TEST_F(SnippetInsertionTest, TheActiveContentCheck) {
  // The active snippet opens its object in the before text and closes it in the after text, so the
  // check has to look at both together.
  WriteConfig("Snippets/plain.csn", SnippetText("<b>plain</b>", ""));
  WriteConfig("Snippets/active.csn", SnippetText("<object data=\"m.swf\">", "</object>"));
  const size_t end = kPageText.find("</p>");
  SelectOffsets(end, end);
  EXPECT_FALSE(InsertFile("plain.csn", true)) << "no active content";
  // The refusal comes before the focus call, so the counter must not move.
  EXPECT_EQ(ViewFocuses(), 0);
  FixupPreference() = false;
  EXPECT_FALSE(InsertFile("active.csn", true)) << "the preference is off";
  EXPECT_EQ(Body(), "<p>abc</p>");
  FixupPreference() = true;
  EXPECT_TRUE(InsertFile("active.csn", true));
  // The two refusals added nothing, so the one accepted insertion accounts for the whole count.
  EXPECT_EQ(ViewFocuses(), 1) << "the view takes the focus first";
  EXPECT_NE(Body().find("<object"), std::string::npos);
}

TEST_F(SnippetInsertionTest, ThePanelActingForTheInsertPanelInsertsOnlyActiveContentAndStaysSo) {
  WriteConfig("Snippets/plain.csn", SnippetText("<b>plain</b>", ""));
  WriteConfig("Snippets/active.csn", SnippetText("<object data=\"m.swf\">", "</object>"));
  // The tree view needs real parent windows: the host frame holds the floater, and the floater
  // holds the view and carries the flag this test switches.
  CFrameWnd* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, u"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 400, 400}));
  CFloaterFrame floater;
  floater.CreateEx(0, floater.GetWindowClassName(), u"snippets", WS_CHILD | WS_VISIBLE, 0, 0, 300, 300, frame->m_hWnd,
                   nullptr);
  SnippetTreeView* view = new SnippetTreeView;
  ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 300}, &floater, 1));
  SnippetsPanel panel(*view);
  panel.LoadSnippets();
  const size_t end = kPageText.find("</p>");
  SelectOffsets(end, end);

  // With the flag set, the panel is expected to apply the active-content check, so the plain
  // snippet is refused and the object goes in.
  floater.SetActivatedFromInsertContainer(true);
  EXPECT_FALSE(panel.InsertSnippet(u"plain.csn")) << "no active content";
  EXPECT_TRUE(panel.InsertSnippet(u"active.csn"));
  EXPECT_NE(Body().find("<object"), std::string::npos);
  EXPECT_TRUE(floater.ActivatedFromInsertContainer()) << "kept for the next insertion";

  floater.SetActivatedFromInsertContainer(false);
  // The object went in at this offset and the text before it is unchanged, so the same number
  // still marks the end of "abc".
  SelectOffsets(end, end);
  EXPECT_TRUE(panel.InsertSnippet(u"plain.csn")) << "without an editor frame nothing is checked";
  EXPECT_NE(Body().find("<b>plain</b>"), std::string::npos);
  // The folder rule holds for paths given to the panel as well.
  EXPECT_FALSE(panel.InsertSnippet(u"../Menus/x.csn"));
  // The floater is a child of the frame, so it is destroyed first, while its parent still exists.
  floater.DestroyWindow();
  frame->DestroyWindow();
}

}  // namespace
