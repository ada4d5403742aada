/*
 * Checks the view lookups without real views: the fixture fills the service slots with lambdas
 * that answer from one Fakes record. A test sets up that record, calls a lookup, and then reads
 * both the result and the traces left in the record, such as cursor changes and selected runs. The
 * lambdas find the record through a global pointer, which is valid only between SetUp and
 * TearDown.
 */
#include "script/nodes/js_view_lookups.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "script/nodes/js_node_objects.h"
#include "script/runtime/script_test_fixture.h"

namespace {

using script_test::ScriptTest;
using script_test::TestDocument;

// Views and items stood in for by tokens: each view's class, idle work and
// the item selecting a run gives.
struct FakeItem {
  int kind = kFormControlItemKind;
  bool untranslated = false;
  ::Run* source = nullptr;
  CWnd* control = nullptr;
};

struct Fakes {
  std::map<CorvelDoc*, std::vector<CView*>> views;
  std::map<CView*, char> classOf;  // 'c' editing, 'h' header, 'f' frameset
  int idleSteps = 0;
  std::vector<std::string> cursor;
  std::map<::Run*, FakeItem> items;
  std::vector<::Run*> selected;
  bool sourceMode = false;
};

// The slots are plain function pointers, so their lambdas cannot capture the fixture and go
// through this pointer instead.
Fakes* g_fakes = nullptr;

// Makes a distinct address for each number, such as 0x1010 for 1 and 0x1020 for 2. It is only
// compared and used as a map key, never dereferenced.
CView* ViewToken(int n) { return reinterpret_cast<CView*>(static_cast<uintptr_t>(0x1000 + n * 16)); }

class ViewLookupTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    g_fakes = &fakes_;
    doc = NewDocument();
    ScriptViewServices& s = GetScriptViewServices();
    // Indexing the map adds an empty list for an unknown document, which is the answer for a
    // document without views.
    s.documentViews = [](CorvelDoc* d) { return g_fakes->views[d]; };
    s.isCorvelView = [](CView* v) { return g_fakes->classOf[v] == 'c'; };
    s.isHeaderView = [](CView* v) { return g_fakes->classOf[v] == 'h'; };
    s.isFramesetView = [](CView* v) { return g_fakes->classOf[v] == 'f'; };
    s.hasPendingIdleWork = [](CView*) { return g_fakes->idleSteps > 0; };
    // Counts down before it answers: from 3 the calls give true, true and false, so the third step
    // is the last and leaves 0.
    s.runIdleStep = [](CView*) { return --g_fakes->idleSteps > 0; };
    s.showWaitCursor = [](bool show) { g_fakes->cursor.push_back(show ? "wait" : "restore"); };
    s.selectRunAsObject = [](CView*, ::Run* run) -> ViewItem* {
      g_fakes->selected.push_back(run);
      auto found = g_fakes->items.find(run);
      // The item pointer is the address of the map entry itself, which a std::map keeps in place
      // when others are added.
      return found == g_fakes->items.end() ? nullptr : reinterpret_cast<ViewItem*>(&found->second);
    };
    s.itemKind = [](ViewItem* i) { return reinterpret_cast<FakeItem*>(i)->kind; };
    s.isUntranslatedRun = [](ViewItem* i) { return reinterpret_cast<FakeItem*>(i)->untranslated; };
    s.itemSourceRun = [](ViewItem* i) { return reinterpret_cast<FakeItem*>(i)->source; };
    s.itemControl = [](ViewItem* i) { return reinterpret_cast<FakeItem*>(i)->control; };
    s.sourceMode = [] { return g_fakes->sourceMode; };
  }
  void TearDown() override {
    // The table outlives the test, so every slot is emptied here. This goes before clearing the
    // pointer, so that no installed lambda is left to follow a null one.
    GetScriptViewServices() = ScriptViewServices();
    g_fakes = nullptr;
    ScriptTest::TearDown();
  }
  ::Run* Input(const char16_t* type) {
    ::Run* input = doc->AddElement(TAG_INPUT);
    if (type) input->SetAttribute(ATTR_TYPE, type, nullptr);
    return input;
  }
  Fakes fakes_;
  TestDocument* doc = nullptr;
};

TEST_F(ViewLookupTest, ViewsByClassAndIdleWorkRunToTheEnd) {
  EXPECT_EQ(FindFirstDocOfKind(doc->Doc(), true), nullptr) << "no views";
  fakes_.views[doc->Doc()] = {ViewToken(1), ViewToken(2), ViewToken(3), ViewToken(4)};
  // The first editing view is neither the first view nor the only editing one, so the lookup must
  // skip the header view at 1 and stop at 2 before reaching 4.
  fakes_.classOf = {{ViewToken(1), 'h'}, {ViewToken(2), 'c'}, {ViewToken(3), 'f'}, {ViewToken(4), 'c'}};
  EXPECT_EQ(GetDocumentHeaderView(doc->Doc()), ViewToken(1));
  EXPECT_EQ(GetDocumentFramesetView(doc->Doc()), ViewToken(3));
  fakes_.idleSteps = 3;
  EXPECT_EQ(FindFirstDocOfKind(doc->Doc(), false), ViewToken(2));
  EXPECT_EQ(fakes_.idleSteps, 3) << "without waiting nothing runs";
  EXPECT_EQ(FindFirstDocOfKind(doc->Doc(), true), ViewToken(2));
  EXPECT_EQ(fakes_.idleSteps, 0);
  EXPECT_EQ(fakes_.cursor, (std::vector<std::string>{"wait", "restore"}));
  // The steps are used up by now, so this call must return the view without touching the cursor.
  EXPECT_EQ(FindFirstDocOfKind(doc->Doc(), true), ViewToken(2));
  EXPECT_EQ(fakes_.cursor.size(), 2u) << "no pending work: no wait cursor";
}

TEST_F(ViewLookupTest, FormControlsOfElements) {
  CWnd* control = reinterpret_cast<CWnd*>(0x5000);
  ::Run* text = Input(u"text");
  ::Run* hidden = Input(u"HIDDEN");
  ::Run* server = Input(nullptr);
  ::Run* other = Input(u"checkbox");
  ::Run* image = Input(u"image");
  // The entries differ from this good one in a single respect each: a hidden type, translated
  // markup, a foreign source run or another item kind.
  fakes_.items[text] = {kFormControlItemKind, false, text, control};
  fakes_.items[hidden] = {kFormControlItemKind, false, hidden, control};
  fakes_.items[server] = {kFormControlItemKind, true, server, control};
  fakes_.items[other] = {kFormControlItemKind, false, text, control};  // selection landed elsewhere
  fakes_.items[image] = {2, false, image, control};
  CView* view = ViewToken(1);
  EXPECT_EQ(GetFormElementControl(view, text), control);
  EXPECT_EQ(GetFormElementControl(view, hidden), nullptr);
  EXPECT_EQ(GetFormElementControl(view, server), nullptr) << "inside translated server markup";
  // Source mode lifts only the markup rule; the foreign source run and the wrong kind below are
  // still refused.
  fakes_.sourceMode = true;
  EXPECT_EQ(GetFormElementControl(view, server), control);
  EXPECT_EQ(GetFormElementControl(view, other), nullptr);
  EXPECT_EQ(GetFormElementControl(view, image), nullptr);
  // The type was written "HIDDEN", so this also shows that the test for it ignores letter case.
  EXPECT_EQ(std::count(fakes_.selected.begin(), fakes_.selected.end(), hidden), 0) << "a hidden field is not selected";

  CString ignored;
  // Only the lookup by object needs a script scope; the lookups by run above work without one.
  ASSERT_EQ(EnsureDocumentJSScope(doc->Doc(), ignored), 1);
  JSContext* cx = GetJSContext();
  JS::RootedObject field(cx, GetJSObjectForNode(text, doc->Doc()));
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(GetJSFormElementControl(field), nullptr) << "the document has no view";
  // This view has no class in the record, and the control is found all the same, because the
  // lookup by object takes the first view of any class.
  fakes_.views[doc->Doc()] = {view};
  EXPECT_EQ(GetJSFormElementControl(field), control);
}

}  // namespace
