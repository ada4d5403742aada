/*
 * Checks document references and URL resolution against a faked host. The fixture replaces the
 * host services with lambdas that capture nothing and reach the running test through g_frames and
 * g_opening, which SetUp points at its members. Tests resolve a text as if the current document's
 * script had passed it, then compare the document returned and the recorded order of host calls.
 * The last test needs no fixture, as ResolveScriptURL works on text alone.
 */
#include "script/nodes/js_document_reference.h"

#include "platform/fs/file_url.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/script_messages.h"
#include "script/runtime/script_test_fixture.h"

namespace {

using script_test::ScriptTest;
using script_test::TestDocument;

// What the faked frameset lookup answers; a test changes status to play a document outside a
// frameset.
struct Frames {
  TestDocument* frameset = nullptr;
  std::vector<std::pair<::Run*, TestDocument*>> frames;  // in document order
  FramesetLookup::Status status = FramesetLookup::kFound;
};
Frames* g_frames = nullptr;

// Documents made through the faked host, which this owns, and the host calls in the order they
// came.
struct Opening {
  std::vector<std::unique_ptr<TestDocument>> made;
  std::vector<std::string> events;
  RunFactory* factory = nullptr;
};
Opening* g_opening = nullptr;

// Sets up a frameset of two frames whose names differ only in case: "Nav" shows another page,
// "nav" shows the current document. Exact name matching and frame order can thus be told apart.
class ReferenceTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    g_frames = &frames;
    g_opening = &opening;
    opening.factory = &factory;
    ScriptHostServices& s = GetScriptHostServices();
    s.lookupFrameset = [](CorvelDoc*, FramesetLookup& out) {
      out.status = g_frames->status;
      out.framesetDocument = g_frames->frameset ? g_frames->frameset->Doc() : nullptr;
      // Walked backwards to give the last-first order that FrameByIndex counts on.
      for (auto it = g_frames->frames.rbegin(); it != g_frames->frames.rend(); ++it) {
        out.frameDocumentsLastFirst.push_back(it->second->Doc());
      }
    };
    s.frameElementDocument = [](CorvelDoc*, ::Run* frame) -> CorvelDoc* {
      for (auto& [run, doc] : g_frames->frames) {
        if (run == frame) return doc->Doc();
      }
      return nullptr;
    };
    s.newDocumentForOpening = [](bool command) {
      g_opening->made.push_back(std::make_unique<TestDocument>(*g_opening->factory, u""));
      g_opening->made.back()->command = command;
      g_opening->events.push_back(command ? "new command" : "new page");
      return g_opening->made.back()->Doc();
    };
    s.openDocument = [](CorvelDoc* d, const CString& path) {
      TestDocument::From(d)->path = path;
      g_opening->events.push_back("open " + pl::ToUtf8(path.View()));
      // Any path that contains "missing" fails to open, which is how a test asks for the error
      // path.
      return path.Find(u"missing") < 0;
    };
    s.loadUIDocument = [](CorvelDoc*) { g_opening->events.push_back("load ui"); };
    s.loadCommandFile = [](const CString& path) {
      g_opening->events.push_back("command file " + pl::ToUtf8(path.View()));
    };
    // Locations are file URLs, so relative references resolve against the folder of the current
    // document.
    s.location = [](CorvelDoc* d) { return CString(pl::PathToFileURL(TestDocument::From(d)->path.View())); };

    current = NewDocument(u"Z:\\site\\frames\\nav.htm");
    SetJSCurrentDocument(current->Doc());
    frames.frameset = NewDocument(u"Z:\\site\\frames\\index.htm");
    AddFrame(u"Nav", NewDocument(u"Z:\\site\\frames\\other.htm"));
    AddFrame(u"nav", current);
  }
  void TearDown() override {
    // Script objects of the made documents are released before the base class tears down; the
    // documents themselves live until the fixture's members are destroyed.
    CloseScriptOpenedDocuments();
    for (auto& d : opening.made) ReleaseDocumentJSObjects(d->Doc());
    ScriptTest::TearDown();
  }
  void AddFrame(const char16_t* name, TestDocument* shown) {
    ::Run* frame = frames.frameset->AddElement(TAG_FRAME);
    frame->SetAttribute(ATTR_NAME, name, nullptr);
    frames.frames.push_back({frame, shown});
  }
  CorvelDoc* Resolve(const char16_t* text, bool& isCurrent) {
    JSContext* cx = GetJSContext();
    CString ignored;
    // The scope has to exist before it is fetched, since it is both the realm to enter and the
    // calling object.
    EnsureDocumentJSScope(current->Doc(), ignored);
    JS::RootedObject scope(cx, GetDocumentScope(current->Doc()));
    JSAutoRealm realm(cx, scope);
    JS::RootedValue value(cx, JS::StringValue(JS_NewUCStringCopyZ(cx, text)));
    // Reset for each call, so that a true seen afterwards comes from this reference.
    isCurrent = false;
    return ResolveDocumentReference(cx, value, isCurrent, scope);
  }
  CorvelDoc* Resolve(const char16_t* text) {
    bool isCurrent = false;
    return Resolve(text, isCurrent);
  }

  Frames frames;
  Opening opening;
  TestDocument* current = nullptr;
};

TEST_F(ReferenceTest, DocumentNamesTheCurrentDocument) {
  bool isCurrent = false;
  EXPECT_EQ(Resolve(u"document", isCurrent), current->Doc());
  EXPECT_TRUE(isCurrent);
  // Any case finds the document, but only the lower-case spelling reports it as current.
  EXPECT_EQ(Resolve(u"DOCUMENT", isCurrent), current->Doc());
  EXPECT_FALSE(isCurrent);
}

TEST_F(ReferenceTest, FrameReferencesFindTheFramesOfTheEnclosingFrameset) {
  EXPECT_EQ(Resolve(u"parent"), frames.frameset->Doc());
  EXPECT_EQ(Resolve(u"Parent.frames['nav']"), current->Doc()) << "the FRAME named Nav does not match";
  EXPECT_EQ(Resolve(u"parent.frames[\"Nav\"]"), frames.frames[0].second->Doc());
  EXPECT_EQ(Resolve(u"parent.frames['nav\"]"), nullptr) << "the quotes must match";
  EXPECT_EQ(Resolve(u"parent.nav"), current->Doc());
  EXPECT_EQ(Resolve(u"parent.frames[0]"), frames.frames[0].second->Doc());
  // Blank and sign are accepted by the number conversion, so this is index 1, the second frame.
  EXPECT_EQ(Resolve(u"parent.frames[ +1]"), current->Doc());
  // With two frames, 9 is past the end and -1 below the start; neither wraps round.
  EXPECT_EQ(Resolve(u"parent.frames[9]"), nullptr);
  EXPECT_EQ(Resolve(u"parent.frames[-1]"), nullptr);
  EXPECT_EQ(Resolve(u"parent.frames[x]"), frames.frames[0].second->Doc()) << "no digits read as 0";
  EXPECT_EQ(Resolve(u"parent.missing"), nullptr);
}

TEST_F(ReferenceTest, WithoutAFramesetTheReferenceMayNameTheCurrentDocument) {
  frames.status = FramesetLookup::kCurrent;
  bool isCurrent = false;
  // The host reports the current document itself, so there is no frame to return and only the flag
  // tells the caller.
  EXPECT_EQ(Resolve(u"parent.frames[0]", isCurrent), nullptr);
  EXPECT_TRUE(isCurrent);
  frames.status = FramesetLookup::kNothing;
  EXPECT_EQ(Resolve(u"parent", isCurrent), nullptr);
  EXPECT_FALSE(isCurrent);
}

TEST_F(ReferenceTest, UrlsOpenDocumentsOnlyWhenNoneHasThem) {
  CString ignored;
  // The frameset document needs a script scope so that the search by path can find it.
  ASSERT_EQ(EnsureDocumentJSScope(frames.frameset->Doc(), ignored), 1);
  EXPECT_EQ(Resolve(u"index.htm"), frames.frameset->Doc());
  EXPECT_EQ(Resolve(u"nav.htm"), current->Doc()) << "the calling document's own location";
  // Neither reference may have reached the host's opening calls.
  EXPECT_TRUE(opening.events.empty());

  // From Z:\site\frames\nav.htm the ".." drops "frames", and %20 becomes a blank.
  CorvelDoc* page = Resolve(u"../a%20b.htm");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(TestDocument::From(page)->path, u"Z:\\site\\a b.htm");
  EXPECT_TRUE(IsScriptOpenedDocument(page));

  // Opening the page above left its own events, which would spoil the exact list below.
  opening.events.clear();
  CorvelDoc* command = Resolve(u"file:///Z|/app/Configuration/Commands/Do%20It.htm");
  ASSERT_NE(command, nullptr);
  EXPECT_TRUE(TestDocument::From(command)->command);
  // The command file is loaded before the document is made, and the interface only after the
  // document has opened.
  EXPECT_EQ(opening.events,
            (std::vector<std::string>{"command file Z:\\app\\Configuration\\Commands\\Do It.htm", "new command",
                                      "open Z:\\app\\Configuration\\Commands\\Do It.htm", "load ui"}));

  JSContext* cx = GetJSContext();
  {
    // Calls the resolver directly instead of through Resolve, to stay in the realm while the
    // pending exception is checked and cleared.
    JS::RootedObject scope(cx, GetDocumentScope(current->Doc()));
    JSAutoRealm realm(cx, scope);
    JS::RootedValue missing(cx, JS::StringValue(JS_NewUCStringCopyZ(cx, u"missing.htm")));
    bool isCurrent = false;
    EXPECT_EQ(ResolveDocumentReference(cx, missing, isCurrent, scope), nullptr);
    EXPECT_TRUE(JS_IsExceptionPending(cx));
    JS_ClearPendingException(cx);
  }
  EXPECT_EQ(opening.made.back()->closes, 1) << "a document that failed to open is closed";
}

// The cases cover parent and current segments, a query and fragment that are kept, a root path
// that replaces the drive as well, a base without a path, and an empty base that leaves the URL
// alone.
TEST(ResolveScriptURL, MakesUrlsAbsolute) {
  struct Case {
    const char16_t* base;
    const char16_t* url;
    const char16_t* expected;
  } cases[] = {
      {u"file:///C|/site/dir/page.htm", u"../img/a.gif", u"file:///C|/site/img/a.gif"},
      {u"file:///C|/site/dir/page.htm", u"./b.htm?x#y", u"file:///C|/site/dir/b.htm?x#y"},
      {u"file:///C|/site/dir/page.htm", u"/top.htm", u"file:///top.htm"},
      {u"http://host/a/b.htm", u"c/d.htm", u"http://host/a/c/d.htm"},
      {u"http://host/a/b.htm", u"//other/x", u"http://other/x"},
      {u"http://host/a/b.htm", u"mailto:me", u"mailto:me"},
      {u"http://host", u"x.htm", u"http://host/x.htm"},
      {u"", u"x.htm", u"x.htm"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveScriptURL(c.base, c.url), c.expected) << pl::ToUtf8(c.url);
}

}  // namespace
