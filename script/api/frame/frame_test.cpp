// The windows of the script API: every document's window and the engine's
// own, their global names and members, and how natives on their objects
// find the page they act on.
#include <filesystem>
#include <string>

#include "platform/fs/test_files.h"
#include "script/api/api_test_fixture.h"
#include "script/api/frame/api_neighbours.h"
#include "script/api/frame/global_names.h"
#include "script/api/frame/native_stubs.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_classes.h"
#include "script/runtime/js_strings.h"

namespace {

using api_test::ScriptApiTest;

// pagePath(): the path of the page that GetJSObjectDocument finds for the
// object the function is called on; "none" without one.
bool PagePath(JSContext* cx, unsigned argc, JS::Value* vp) {
  // A this value that is no object counts as having no page. Only the file name is answered, so
  // expectations do not depend on the directory the page was opened from.
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = args.thisv().isObject() ? GetJSObjectDocument(&args.thisv().toObject()) : nullptr;
  const CString path =
      page ? CString(std::filesystem::path(pl::ToUtf8(page->GetPathName().View())).filename().u16string().c_str())
           : CString(u"none");
  JSString* text = JSNewStringFromCString(cx, path);
  if (!text) return false;
  args.rval().setString(text);
  return true;
}

// globalWindow(): the engine's own window.
bool GlobalWindow(JSContext* cx, unsigned argc, JS::Value* vp) {
  // The engine's window can belong to another compartment than the caller, so the value is wrapped
  // for the caller before its script gets it.
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setObject(*GetJSGlobalObject());
  return JS_WrapValue(cx, args.rval());
}

// Pages opened through PageWithNatives carry the natives that report which page a call lands on.
// Slots and creators that a test installs are process-wide and are put back in TearDown.
class FrameTest : public ScriptApiTest {
 protected:
  // A page with the test natives: pagePath on its own tl and on the engine
  // window's tl, and globalWindow on its window.
  CorvelDoc* PageWithNatives(const std::string& name) {
    CorvelDoc* page = OpenPage(name, "<html><body><p>" + name + "</p></body></html>");
    CString ignored;
    // The scope has to exist before GetDocumentScope is asked for the window. The names on the
    // engine's window, used further down, are also there only once a document has its window.
    EXPECT_EQ(EnsureDocumentJSScope(page, ignored), 1);
    JSContext* cx = GetJSContext();
    JS::RootedObject window(cx, GetDocumentScope(page));
    DefineOn(window, "tl", "pagePath", PagePath);
    JSAutoRealm realm(cx, window);
    EXPECT_TRUE(JS_DefineFunction(cx, window, "globalWindow", GlobalWindow, 0, 0));
    JS::RootedObject global(cx, GetJSGlobalObject());
    // Every page made here defines pagePath on the same engine tl. The attributes 0 leave the
    // property configurable, so a later definition simply replaces the earlier one.
    DefineOn(global, "tl", "pagePath", PagePath);
    return page;
  }

  // The assertions return from this helper only: after a failed one the test is marked as failed,
  // but the caller goes on.
  void DefineOn(JS::HandleObject window, const char* holder, const char* name, JSNative native) {
    JSContext* cx = GetJSContext();
    JSAutoRealm realm(cx, window);
    JS::RootedValue value(cx);
    ASSERT_TRUE(JS_GetProperty(cx, window, holder, &value) && value.isObject()) << holder;
    JS::RootedObject object(cx, &value.toObject());
    ASSERT_TRUE(JS_DefineFunction(cx, object, name, native, 0, 0));
  }

  // The result is a bare pointer, so a caller that keeps it across anything that can allocate must
  // root it. Null stands for a failed read as well as for a value that is no object.
  JSObject* PropertyOf(JSObject* objectPtr, const char* name) {
    JSContext* cx = GetJSContext();
    JS::RootedObject object(cx, objectPtr);
    JSAutoRealm realm(cx, object);
    JS::RootedValue value(cx);
    if (!JS_GetProperty(cx, object, name, &value) || !value.isObject()) return nullptr;
    return &value.toObject();
  }

  // The slots and creators would otherwise stay in force for the next test in the same process.
  void TearDown() override {
    GetScriptApiNeighbours() = ScriptApiNeighbours{};
    ResetGlobalObjectCreators();
    ScriptApiTest::TearDown();
  }
};

TEST_F(FrameTest, EveryWindowHasItsOwnGlobalNamesAndTheEngineWindowGetsThemOnce) {
  CorvelDoc* first = PageWithNatives("first.htm");
  // The two "true" entries are the second, where all four application names are one object, and
  // the sixth, where window is the global itself. The others only have to be objects.
  EXPECT_EQ(Evaluate(first,
                     u"[typeof navigator, tl === app && app === App && App === tessaline, typeof site, "
                     u"typeof event, typeof ZEReva, window === this, typeof tl.cssStylePalette, "
                     u"typeof tl.cssRuleTracker, typeof tl.behaviorInspector, typeof tl.objectPalette, "
                     u"typeof tl.startPage, typeof tl.tagLibrary, typeof tl.tasksPalette].join()"),
            "object,true,object,object,object,true,object,object,object,object,object,object,object");
  // Rooted because opening the second page can collect or move objects, and the identity check
  // below needs the current address.
  JS::RootedObject engineTl(GetJSContext(), PropertyOf(GetJSGlobalObject(), "tl"));
  ASSERT_TRUE(engineTl);
  CorvelDoc* second = PageWithNatives("second.htm");
  EXPECT_EQ(Evaluate(second, u"typeof tl.pagePath"), "function");
  // The second window did not define the names on the engine's window again.
  EXPECT_EQ(PropertyOf(GetJSGlobalObject(), "tl"), engineTl.get());
  // Each window has an application object of its own, and neither is the engine's. Natives rely on
  // this to tell from the object which page they act on.
  EXPECT_NE(PropertyOf(GetDocumentScope(first), "tl"), PropertyOf(GetDocumentScope(second), "tl"));
  EXPECT_NE(PropertyOf(GetDocumentScope(first), "tl"), engineTl.get());
}

TEST_F(FrameTest, ANativeActsOnItsOwnPageAndThroughTheEngineWindowOnTheRunningPage) {
  CorvelDoc* first = PageWithNatives("first.htm");
  CorvelDoc* second = PageWithNatives("second.htm");
  // In the first two rows the object's own window decides the page. In the next two both scripts
  // call the same engine tl, so only the page whose script is running can make the answers differ.
  const struct {
    CorvelDoc* page;
    const char16_t* script;
    const char* path;
  } cases[] = {
      {first, u"tl.pagePath()", "first.htm"},
      {second, u"tl.pagePath()", "second.htm"},
      {first, u"globalWindow().tl.pagePath()", "first.htm"},
      {second, u"globalWindow().tl.pagePath()", "second.htm"},
      // The engine's window and document read from a page are the page's.
      {second, u"String(globalWindow().document === document)", "true"},
      {second, u"String(globalWindow().window === window)", "true"},
      {second, u"String(globalWindow().window.tl === tl)", "true"},
  };
  for (const auto& c : cases) EXPECT_EQ(Evaluate(c.page, c.script), c.path) << api_test::Utf8(c.script);

  // Called from the program with no page script running: no page.
  JSContext* cx = GetJSContext();
  // The call comes straight from C++ on the engine's tl. That object belongs to no page and no
  // page script is running, so PagePath gets no document and answers "none".
  JS::RootedObject engineTl(cx, PropertyOf(GetJSGlobalObject(), "tl"));
  JSAutoRealm realm(cx, engineTl);
  JS::RootedValue result(cx);
  ASSERT_TRUE(JS_CallFunctionName(cx, engineTl, "pagePath", JS::HandleValueArray::empty(), &result));
  CString text;
  ASSERT_TRUE(JSValueToCString(cx, result, text));
  EXPECT_EQ(api_test::Utf8(text), "none");
}

// A creator that makes nothing: null alone counts as failure, with no exception set.
JSObject* NoObject(JSContext*, JS::HandleObject) { return nullptr; }

// Each row breaks one creator and reads six names. Without the application object tl and app are
// both missing, and tagLibrary goes with them because it hangs on that object, while navigator,
// site and ZEReva remain. The script tests this.tl first because a bare tl would throw a
// ReferenceError there.
TEST_F(FrameTest, AFailingCreatorLeavesOutOnlyItsOwnNames) {
  const struct {
    GlobalObject failing;
    const char* names;
  } cases[] = {
      {GlobalObject::kSite, "object,object,undefined,object,object,object"},
      {GlobalObject::kApplication, "object,undefined,object,undefined,undefined,object"},
      {GlobalObject::kTagLibrary, "object,object,object,object,undefined,object"},
  };
  for (const auto& c : cases) {
    // Clears the creator that the previous row broke. The new one has to be in place before the
    // page opens, since a window's names are made together with the window.
    ResetGlobalObjectCreators();
    SetGlobalObjectCreator(c.failing, NoObject);
    CorvelDoc* page = OpenPage("names.htm", "<html><body></body></html>");
    EXPECT_EQ(Evaluate(page,
                       u"[typeof navigator, typeof tl, typeof site, typeof app, "
                       u"typeof (this.tl && tl.tagLibrary), typeof ZEReva].join()"),
              c.names);
    // Closing the pages and running the pending engine stop keeps this row's windows out of the
    // next one, which opens names.htm anew.
    CloseAll();
    RunPendingScriptEngineStop();
  }
}

TEST_F(FrameTest, ReadingTlLoadsNoExtensionAndTheExtensionsObjectLoadsItOnce) {
  // The library has to lie in the program's Extensions directory before the page opens, because
  // the window's extension names are defined when the window is made.
  std::filesystem::create_directories(scratch_ / "program/Extensions");
  std::filesystem::permissions(scratch_ / "program/Extensions", std::filesystem::perms::owner_all);
  std::filesystem::copy_file(pl::BuiltFile(QV_TEST_EXTENSION_PATH), scratch_ / "program/Extensions/QVTest.so");
  CorvelDoc* page = OpenPage("ext.htm", "<html><body></body></html>");
  EXPECT_EQ(Evaluate(page, u"[typeof tl, typeof app, typeof navigator, typeof site].join()"),
            "object,object,object,object");
  // The extension's object as the engine keeps it, read without its getter.
  JSContext* cx = GetJSContext();
  JS::RootedObject window(cx, GetDocumentScope(page));
  JSAutoRealm realm(cx, window);
  // Looking up the descriptor does not run the getter. Reading window.QVTest as a plain property
  // would run it and load the library, which is the very thing being checked.
  JS::Rooted<mozilla::Maybe<JS::PropertyDescriptor>> descriptor(cx);
  JS::RootedObject holder(cx);
  ASSERT_TRUE(JS_GetPropertyDescriptor(cx, window, "QVTest", &descriptor, &holder));
  ASSERT_TRUE(descriptor.isSome() && descriptor->hasGetter());
  // The getter function keeps the extension's object in its reserved slot 0, so the object can be
  // reached without calling the getter.
  JS::RootedObject extension(cx, js::GetFunctionNativeReserved(descriptor->getter(), 0).toObjectOrNull());
  JS::RootedValue loaded(cx);
  ASSERT_TRUE(extension && JS_GetProperty(cx, extension, "QV_loaded", &loaded));
  EXPECT_TRUE(loaded.isFalse());
  // The script reads QVTest twice. The first read loads the library; a second initialization would
  // make the answer "1,2" instead of "1,1".
  EXPECT_EQ(Evaluate(page, u"QVTest.initCalls() + ',' + QVTest.initCalls()"), "1,1");
}

// The start page's class as its owner would define it.
JSObject* InitStartPageClass(JSContext* cx, JS::HandleObject window) {
  // The class is static because the engine keeps the pointer for as long as objects of the class
  // live. JS_InitClass itself puts the constructor on the window as StartPage, so no extra holder
  // is needed for the prototype.
  static const JSClass kStartPage = {"StartPage", 0, nullptr, nullptr, nullptr, nullptr};
  return JS_InitClass(cx, window, nullptr, &kStartPage, JSNativeReturnTrue, 0, nullptr, nullptr, nullptr, nullptr);
}

// The tasks panel's class kept only as a prototype.
JSObject* InitTasksPaletteClass(JSContext* cx, JS::HandleObject) {
  // Nothing is put on the window here. The caller of the slot keeps the returned prototype under
  // the class name, where the bare creator for tasksPalette looks it up.
  JS::RootedObject proto(cx, JS_NewPlainObject(cx));
  if (proto && !JS_DefineProperty(cx, proto, "isTasksPalette", JS::TrueHandleValue, 0)) return nullptr;
  return proto;
}

TEST_F(FrameTest, TheListedClassesOfEveryWindowGiveTheirObjectsTheirPrototypes) {
  // Both slots are read while a window is being set up, so they must be filled before OpenPage.
  // The first check follows the prototype chain to StartPage.prototype; the second finds a
  // property that only the prototype has.
  GetScriptApiNeighbours().initStartPageClass = InitStartPageClass;
  GetScriptApiNeighbours().initTasksPaletteClass = InitTasksPaletteClass;
  CorvelDoc* page = OpenPage("classes.htm", "<html><body></body></html>");
  EXPECT_EQ(Evaluate(page, u"[tl.startPage instanceof StartPage, tl.tasksPalette.isTasksPalette].join()"), "true,true");
}

// The window rectangle is 670 by 520 and the client rectangle 640 by 480, so sizes taken from the
// wrong one would show. Its left and top, 30 and 40, are the expected screenX and screenY.
bool FixedRects(CorvelDoc*, RECT& client, RECT& window) {
  client = {0, 0, 640, 480};
  window = {30, 40, 700, 560};
  return true;
}

TEST_F(FrameTest, WindowSizeReadsThePagesViewAndWithoutOneWhatWasAssigned) {
  CorvelDoc* page = OpenPage("size.htm", "<html><body></body></html>");
  // With no view slot an unassigned name reads as undefined and an assigned one gives back its
  // value, here 7.
  EXPECT_EQ(Evaluate(page, u"typeof innerWidth + ',' + (innerHeight = 7, innerHeight) + ',' + window.screenX"),
            "undefined,7,undefined");
  // The slot is filled after the page has opened, so the values must be looked up at each read.
  // The view's height of 480 now wins over the 7 assigned before.
  GetScriptApiNeighbours().firstViewRects = FixedRects;
  EXPECT_EQ(Evaluate(page, u"[innerHeight, innerWidth, screenX, screenY].join()"), "480,640,30,40");
}

TEST_F(FrameTest, SharedTrueAndFalseRowsOfTheDocumentTable) {
  CorvelDoc* page = OpenPage("rows.htm", "<html><body></body></html>");
  // The results pass through String because join alone would turn undefined into an empty text.
  // Only canResample answers false.
  EXPECT_EQ(Evaluate(page,
                     u"[document.doStatic(), document.detachFromLibrary(1, 2), document.isSelectionValid(),"
                     u" document.synchronizeDocument(), document.doResample(), document.canResample()]"
                     u".map(String).join()"),
            "undefined,undefined,undefined,undefined,undefined,false");
}

}  // namespace
