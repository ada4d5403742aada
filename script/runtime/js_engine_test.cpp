/*
 * Runs the real engine against test documents and checks its life from first start to stop and
 * restart. The tests evaluate small scripts through the fixture, which brings up the engine and a
 * document's scope, then release documents or stop the engine and look at what is left. Replaced
 * entries in the service tables record what the engine calls. Those entries are plain functions
 * without captures, so they report through globals and statics, and they must be installed before
 * the engine start or document open that uses them.
 */
#include "script/runtime/js_engine.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "script/runtime/idle_recipient.h"
#include "script/runtime/js_api.h"
#include "script/runtime/js_classes.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_roots.h"
#include "script/runtime/script_test_fixture.h"
#include "script/runtime/self_hosted_code.h"

namespace {

using script_test::ScriptTest;

// One text per definition, in the order made: "6<1" is class 6 inheriting from the prototype of
// class 1.
std::vector<std::string> g_defined;

// Records each class definition with the prototype it inherits from.
template <JSBuiltInClass Cls>
JSObject* RecordingInitializer(JSContext* cx, JS::HandleObject global, JS::HandleObject parent) {
  static const JSClass clasp = {"Recorded", 0, nullptr, nullptr, nullptr, nullptr};
  std::string parentName = "none";
  // Stays "none" for a class defined without a parent. Parents are recognised by identity, first
  // among the built-in classes already defined, then as the engine's own Array prototype.
  if (parent) {
    for (int i = 0; i < kJSBuiltInClassCount; ++i) {
      if (GetJSClassPrototype(global, static_cast<JSBuiltInClass>(i)) == parent) parentName = std::to_string(i);
    }
    JS::RootedObject arrayProto(cx);
    if (JS_GetClassPrototype(cx, JSProto_Array, &arrayProto) && arrayProto == parent) parentName = "Array";
  }
  g_defined.push_back(std::to_string(static_cast<int>(Cls)) + "<" + parentName);
  // A new object for each class, so that no two prototypes compare equal in the search above.
  return JS_NewObject(cx, &clasp);
}

// An initializer is not told which class it defines, so every table entry gets an instantiation of
// its own with the number built in.
template <int... I>
void InstallRecorders(std::integer_sequence<int, I...>) {
  ((GetScriptApiServices().classInitializers[I] = RecordingInitializer<static_cast<JSBuiltInClass>(I)>), ...);
  GetScriptApiServices().defineTemplateFunctions = [](JSContext*, JS::HandleObject) {
    g_defined.push_back("templates");
    return true;
  };
}

// Compares the prototypes while the message is being delivered, which shows that both classes were
// ready when the listeners were called.
struct InitArgsListener : JSClassInitializerListener {
  int ListenToMessage(void*, const JSClassInitArgs& args) override {
    ++calls;
    nodePrototypeSeen = args.nodePrototype == GetJSClassPrototype(args.global, JSBuiltInClass::kNode);
    elementPrototypeSeen = args.elementPrototype == GetJSClassPrototype(args.global, JSBuiltInClass::kElement);
    return 0;
  }
  int calls = 0;
  bool nodePrototypeSeen = false;
  bool elementPrototypeSeen = false;
};

using EngineTest = ScriptTest;

TEST_F(EngineTest, StartsOnFirstUseWithEveryClassInOrder) {
  g_defined.clear();
  // In place before the first GetJSContext, because the start itself defines the classes.
  InstallRecorders(std::make_integer_sequence<int, kJSBuiltInClassCount>());
  InitArgsListener listener;
  listener.ListenTo(&GetJSClassInitializerList());
  EXPECT_FALSE(IsScriptEngineStarted());
  JSContext* cx = GetJSContext();
  ASSERT_NE(cx, nullptr);
  // Asking again must return the running context; a second start would also add to g_defined.
  EXPECT_EQ(GetJSContext(), cx);
  // Classes 0 to 31 make 32 entries and the template functions one more. The templates come
  // between classes 30 and 31.
  ASSERT_EQ(g_defined.size(), 33u);
  const std::vector<std::string> expected = {
      "0<none",  "1<0",     "2<0",     "3<none",  "4<0",       "5<0",     "6<1",     "7<1",      "8<1",
      "9<1",     "10<1",    "11<1",    "12<1",    "13<1",      "14<1",    "15<1",    "16<Array", "17<none",
      "18<none", "19<none", "20<none", "21<1",    "22<none",   "23<0",    "24<none", "25<none",  "26<none",
      "27<none", "28<none", "29<none", "30<none", "templates", "31<Array"};
  EXPECT_EQ(g_defined, expected);
  // Just the engine's own global has been set up, as no document is open.
  EXPECT_EQ(listener.calls, 1);
  EXPECT_TRUE(listener.nodePrototypeSeen);
  EXPECT_TRUE(listener.elementPrototypeSeen);
  StopScriptEngine();
  EXPECT_FALSE(IsScriptEngineStarted());
}

TEST_F(EngineTest, ClosingTheLastScopedDocumentStopsTheEngineAndTheNextUseStartsItAgain) {
  InitArgsListener listener;
  listener.ListenTo(&GetJSClassInitializerList());
  auto* first = NewDocument(u"C:\\site\\a.htm");
  auto* second = NewDocument(u"C:\\site\\b.htm");
  EXPECT_EQ(EvaluateToText(first, u"var x = 1; x"), u"1");
  EXPECT_EQ(EvaluateToText(second, u"typeof x"), u"undefined") << "each document has its own scope";
  EXPECT_EQ(DocumentScopeCount(), 2);
  // Taken after both scopes exist, so that a higher count later can only come from the restart.
  const int initsBefore = listener.calls;
  ReleaseDocumentJSObjects(first->Doc());
  // The second document is still listed, which is enough to keep the engine.
  EXPECT_TRUE(IsScriptEngineStarted());
  ReleaseDocumentJSObjects(second->Doc());
  EXPECT_FALSE(IsScriptEngineStarted());
  EXPECT_EQ(second->scopeSlot, nullptr);

  // x was 1 in this document's first scope; had that scope outlived the restart, the answer would
  // be "number".
  EXPECT_EQ(EvaluateToText(first, u"typeof x"), u"undefined") << "a fresh engine and scope";
  EXPECT_TRUE(IsScriptEngineStarted());
  EXPECT_GT(listener.calls, initsBefore) << "classes defined anew";
}

// The engine's library code parsed at a start is kept for the run and in
// the file cache; a start after a stop decodes the kept copy, and the
// functions written in it work as before.
TEST_F(EngineTest, AStartAfterAStopTakesTheLibraryCodeAnEarlierStartEncoded) {
  auto* page = NewDocument(u"C:\\site\\a.htm");
  // The parts are "1,2,3", "2,4" and "--x", which run together as "1,2,32,4--x". They call array
  // and string functions that need the library code to work.
  const CString script = u"[3, 1, 2].sort().join() + [1, 2].map(n => n * 2).join() + 'x'.padStart(3, '-')";
  EXPECT_EQ(EvaluateToText(page, script), u"1,2,32,4--x");
  const JS::SelfHostedCache kept = CachedSelfHostedCode();
  // Guards the comparisons below, which an empty copy would pass without proving anything.
  ASSERT_GT(kept.size(), 1000u);

  ReleaseDocumentJSObjects(page->Doc());
  ASSERT_FALSE(IsScriptEngineStarted());
  EXPECT_EQ(EvaluateToText(page, script), u"1,2,32,4--x");
  // Compares addresses, not bytes: a copy encoded again could hold the same bytes elsewhere.
  EXPECT_EQ(CachedSelfHostedCode().data(), kept.data()) << "the same copy, not encoded again";

  // The file cache gives back every byte, an odd count included.
  const std::vector<std::uint8_t> odd(kept.begin(), kept.end() - (kept.size() % 2 ? 0 : 1));
  // The stored copy loses its last byte when the count is even: 2000 bytes would become 1999,
  // while 2001 would stay.
  StoreSelfHostedCode(JS::SelfHostedCache(odd.data(), odd.size()));
  std::vector<std::uint8_t> read;
  ASSERT_TRUE(LoadStoredSelfHostedCode(read));
  EXPECT_EQ(read, odd);
  // Puts the whole copy back over the shortened one, and checks the round trip at full length too.
  StoreSelfHostedCode(kept);
  ASSERT_TRUE(LoadStoredSelfHostedCode(read));
  EXPECT_TRUE(std::equal(read.begin(), read.end(), kept.begin(), kept.end()));
}

// A first run's code is parsed on a thread of its own, as the engine's own
// start parses it.
TEST_F(EngineTest, LibraryCodeEncodedOnAThreadOfItsOwnIsTheCodeAStartEncodes) {
  // An ordinary start comes first, so that there is a kept copy to compare with.
  EXPECT_EQ(EvaluateToText(NewDocument(u"C:\\site\\a.htm"), u"[2, 1].sort().join()"), u"1,2");
  const JS::SelfHostedCache kept = CachedSelfHostedCode();
  std::vector<std::uint8_t> aside;
  // The join makes sure the thread has finished writing before the result is read.
  std::thread([&aside] { aside = EncodeSelfHostedCode(); }).join();
  ASSERT_GT(aside.size(), 1000u);
  EXPECT_TRUE(std::equal(aside.begin(), aside.end(), kept.begin(), kept.end()));
}

// The current page is named by the selection, whether or not it ever had a
// scope; closing it leaves no page current.
TEST_F(EngineTest, AClosingPageWithoutAScopeStopsBeingTheCurrentOne) {
  auto* page = NewDocument(u"C:\\site\\plain.htm");
  auto* other = NewDocument(u"C:\\site\\other.htm");
  // With an empty slot, the release below takes the path for pages that have no record.
  ASSERT_EQ(page->scopeSlot, nullptr);
  SetJSCurrentDocument(page->Doc());
  ReleaseDocumentJSObjects(other->Doc());
  EXPECT_EQ(GetJSCurrentDocument(), page->Doc()) << "another page's closing changes nothing";
  ReleaseDocumentJSObjects(page->Doc());
  EXPECT_EQ(GetJSCurrentDocument(), nullptr);
}

TEST_F(EngineTest, ApplicationNotInitialisedKeepsTheEngine) {
  // The last scope still goes, but the engine is stopped on a release only when the application is
  // initialised. The test therefore has to stop it by hand at the end.
  host.appInitialized = false;
  auto* doc = NewDocument();
  EvaluateToText(doc, u"1");
  ReleaseDocumentJSObjects(doc->Doc());
  EXPECT_TRUE(IsScriptEngineStarted());
  StopScriptEngine();
}

// Opening many pages makes no globals for those without scripts: each is
// listed (found by path, counted, keeping the engine) and gets its global,
// without running scripts, when a script first asks for it.
TEST_F(EngineTest, APageWithoutScriptsGetsItsGlobalOnFirstUse) {
  // Notes on the document itself that its scripts were run, so an empty event list proves that
  // they were not.
  GetScriptHostServices().runDocumentScripts = [](CorvelDoc* d, CString&) {
    script_test::TestDocument::From(d)->events.push_back("scripts run");
    return true;
  };
  auto* plain = NewDocument(u"C:\\site\\plain.htm");
  auto* scripted = NewDocument(u"C:\\site\\scripted.htm");
  // Added before the open, which is when PrepareDocumentJSScope looks for script elements.
  scripted->AddElement(TAG_SCRIPT);
  auto* command = NewDocument(u"C:\\config\\command.htm");
  // Gets its global at open without any script element, as command documents do not wait.
  command->command = true;
  CString error;
  for (auto* d : {plain, scripted, command}) EXPECT_EQ(PrepareDocumentJSScope(d->Doc(), error), 1);
  EXPECT_EQ(PrepareDocumentJSScope(plain->Doc(), error), 1) << "a second open changes nothing";
  EXPECT_EQ(DocumentScopeCount(), 3);
  // The plain page is listed, but its global is not made yet: three scopes, two globals.
  EXPECT_EQ(DocumentGlobalCount(), 2);
  EXPECT_TRUE(plain->events.empty());
  EXPECT_EQ(scripted->events, std::vector<std::string>{"scripts run"});
  EXPECT_EQ(command->events, std::vector<std::string>{"scripts run"});
  // Found while still waiting, and with the letters in another case.
  EXPECT_EQ(FindScopedDocumentByPath(u"c:\\site\\PLAIN.htm"), plain->Doc());

  // The waiting page keeps the engine when every other scope goes.
  ReleaseDocumentJSObjects(scripted->Doc());
  ReleaseDocumentJSObjects(command->Doc());
  EXPECT_TRUE(IsScriptEngineStarted());
  EXPECT_EQ(DocumentGlobalCount(), 0);

  // The page now has a script element, but it was opened without one, and the decision made at
  // open holds.
  plain->AddElement(TAG_SCRIPT);
  EXPECT_EQ(EvaluateToText(plain, u"var y = 2; typeof document"), u"object");
  EXPECT_EQ(DocumentGlobalCount(), 1);
  EXPECT_NE(GetDocumentScope(plain->Doc()), nullptr);
  EXPECT_TRUE(plain->events.empty()) << "a script added after the open is not run by the late global";
  EXPECT_EQ(EvaluateToText(plain, u"y"), u"2") << "the same global on later use";
  EXPECT_EQ(DocumentScopeCount(), 1);
  ReleaseDocumentJSObjects(plain->Doc());
  // The waiting page became an ordinary one, so its release as the last listed document stops the
  // engine.
  EXPECT_FALSE(IsScriptEngineStarted());

  // A page still waiting when the engine stops gets no global from a
  // question alone, as a lost scope does not.
  auto* late = NewDocument(u"C:\\site\\late.htm");
  EXPECT_EQ(PrepareDocumentJSScope(late->Doc(), error), 1);
  // Stops the engine without releasing the page. Its record stays listed but names a run that is
  // over, so the question below neither builds a global nor starts the engine.
  StopScriptEngine();
  EXPECT_EQ(GetDocumentScope(late->Doc()), nullptr);
  EXPECT_FALSE(IsScriptEngineStarted());
}

// A script that closes the last document: the engine must not go while the
// script and its caller still run.
TEST_F(EngineTest, StopAskedWhileAScriptRunsWaitsForIdleTime) {
  auto* doc = NewDocument();
  EvaluateToText(doc, u"1");
  JSContext* cx = GetJSContext();
  // Static because the native is a lambda without captures and has no other way to reach the
  // document.
  static script_test::TestDocument* closing;
  closing = doc;
  {
    // The block ends the root and the realm before the engine can stop, since whoever asks for a
    // stop may hold no engine values.
    JS::RootedObject global(cx, GetDocumentScope(doc->Doc()));
    JSAutoRealm realm(cx, global);
    JS_DefineFunction(
        cx, global, "closeMe",
        [](JSContext*, unsigned argc, JS::Value* vp) {
          // Releases the last scope from inside its own script, so StopScriptEngine finds a script
          // running and only marks the stop as pending.
          ReleaseDocumentJSObjects(closing->Doc());
          JS::CallArgsFromVp(argc, vp).rval().setInt32(5);
          return true;
        },
        0, 0);
  }
  // The 5 from the native plus 1: the script went on to its end after its document was released.
  EXPECT_EQ(EvaluateToText(doc, u"closeMe() + 1"), u"6");
  EXPECT_TRUE(IsScriptEngineStarted());
  EXPECT_TRUE(IsScriptEngineStopPending());
  // No script is on the stack any more, so the waiting stop goes through.
  RunPendingScriptEngineStop();
  EXPECT_FALSE(IsScriptEngineStarted());
}

// Set while an idle handler is registered and null once it is removed, so it follows the life of
// the engine's idle object.
IdleRecipient* g_idle = nullptr;
DWORD g_idlePriority = 0;

TEST_F(EngineTest, IdleTimeCarriesOutAWaitingStop) {
  // Replaced before the first evaluation, as the engine makes its idle object while starting.
  GetScriptHostServices().addIdleHandler = [](IdleRecipient* recipient, DWORD priority, DWORD_PTR& handle) {
    g_idle = recipient;
    g_idlePriority = priority;
    handle = 1;
  };
  GetScriptHostServices().removeIdleHandler = [](DWORD_PTR) { g_idle = nullptr; };
  auto* doc = NewDocument();
  EvaluateToText(doc, u"1");
  ASSERT_NE(g_idle, nullptr);
  EXPECT_EQ(g_idlePriority, 0x80000001u);
  // Without a pending stop, idle time must leave the engine alone.
  EXPECT_FALSE(g_idle->OnIdle(0)) << "no more idle time wanted";
  EXPECT_TRUE(IsScriptEngineStarted());
  static script_test::TestDocument* s_doc;
  s_doc = doc;
  DefineNative(doc, "closeMe", [](JSContext*, unsigned argc, JS::Value* vp) {
    ReleaseDocumentJSObjects(s_doc->Doc());
    JS::CallArgsFromVp(argc, vp).rval().setUndefined();
    return true;
  });
  EvaluateToText(doc, u"closeMe()");
  // The stop is only pending here, so the idle object must still be registered to carry it out.
  ASSERT_NE(g_idle, nullptr);
  g_idle->OnIdle(0);
  EXPECT_FALSE(IsScriptEngineStarted());
  EXPECT_EQ(g_idle, nullptr) << "the idle object went with the engine";
}

TEST_F(EngineTest, RootedValuesSurviveCollectionAndEngineRestarts) {
  JSContext* cx = GetJSContext();
  // Outlives the blocks below and two engine runs; between them it is the only thing that keeps
  // the object alive.
  JSRootedValue kept;
  {
    JS::RootedObject global(cx, GetJSGlobalObject());
    JSAutoRealm realm(cx, global);
    JS::RootedObject obj(cx, JS_NewPlainObject(cx));
    JS_DefineProperty(cx, obj, "mark", 7, JSPROP_ENUMERATE);
    kept.Set(JS::ObjectValue(*obj));
  }
  EXPECT_TRUE(kept.IsRegistered());
  // The local root ended with its block, so the object survives this collection only through kept.
  // Reading 7 back from it shows that it did.
  JS_GC(cx);
  {
    JS::RootedObject obj(cx, &kept.Get().toObject());
    JSAutoRealm realm(cx, obj);
    JS::RootedValue mark(cx);
    ASSERT_TRUE(JS_GetProperty(cx, obj, "mark", &mark));
    EXPECT_EQ(mark.toInt32(), 7);
  }
  JSRootedArray array(3);
  EXPECT_TRUE(array[0].get().isNull());
  // Stopping while kept still holds an object tests that the engine's end empties cells it does
  // not own.
  StopScriptEngine();
  EXPECT_FALSE(kept.IsRegistered());
  EXPECT_TRUE(kept.Get().isUndefined()) << "cleared while the engine could still run its barriers";
  // A cell from the previous run registers itself again in the next one.
  cx = GetJSContext();
  {
    JS::RootedObject global(cx, GetJSGlobalObject());
    JSAutoRealm realm(cx, global);
    kept.Set(JS::ObjectValue(*JS_NewPlainObject(cx)));
  }
  EXPECT_TRUE(kept.IsRegistered());
  // Stopped before kept goes out of scope, so the cell is emptied once more by the engine.
  StopScriptEngine();
}

// Throws a C++ exception, which must not travel through the engine's frames; the guard has to turn
// it into a script error.
bool ThrowingNative(JSContext*, unsigned, JS::Value*) { throw std::runtime_error("native failed"); }
// Fails in the engine's usual way, with an error set and false returned, so the guard has nothing
// to add.
bool FailingNative(JSContext* cx, unsigned, JS::Value*) {
  JS_ReportErrorASCII(cx, "the native's own error");
  return false;
}

TEST_F(EngineTest, NativeThatThrowsBecomesAScriptErrorAndTheProgramGoesOn) {
  auto* doc = NewDocument();
  // Makes the document's scope, which the natives are then defined on.
  EvaluateToText(doc, u"1");
  JSContext* cx = GetJSContext();
  {
    JS::RootedObject global(cx, GetDocumentScope(doc->Doc()));
    JSAutoRealm realm(cx, global);
    static const JSFunctionSpec natives[] = {JS_GUARDED_FN("throwing", ThrowingNative, 0, 0),
                                             JS_GUARDED_FN("failing", FailingNative, 0, 0), JS_FS_END};
    ASSERT_TRUE(JS_DefineFunctions(cx, global, natives));
  }
  EXPECT_EQ(Evaluate(doc, u"throwing(); 1"), 1);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].Find(u"Exception thrown in native function."), -1);
  // The same failure can be caught by the script like any other error, and e.message is the bare
  // text.
  EXPECT_EQ(EvaluateToText(doc, u"var r; try { throwing(); } catch (e) { r = e.message; } r"),
            u"Exception thrown in native function.");
  EXPECT_EQ(Evaluate(doc, u"failing()"), 1);
  // One message from the first evaluation and one from this: the error caught in between reached
  // no one.
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_NE(host.messages[1].Find(u"the native's own error"), -1);
  // The guard must not replace an error that the native reported itself.
  EXPECT_EQ(host.messages[1].Find(u"Exception thrown"), -1);
}

}  // namespace
