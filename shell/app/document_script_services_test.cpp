// The program's services started as the program starts them, over a
// temporary configuration folder holding a copy of the shipped one, with
// pages, command files and script files written into temporary folders and
// opened as real documents. Every script scope has a native note(text)
// that collects texts for the test, standing in for the script API.
#include "shell/app/document_script_services.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/states/file_state_manager.h"
#include "engine/document/commands/clipboard_formats.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/document/source/source_replacement.h"
#include "engine/edit/paste/doc_drop.h"
#include "engine/edit/paste/foreign_paste.h"
#include "engine/edit/paste/paste_services.h"
#include "engine/markup/rendering/render_services.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/view/drop/drop_services.h"
#include "engine/view/selection/view_gesture_services.h"
#include "engine/view/services/view_services.h"
#include "engine/view/services/view_services_double.h"
#include "engine/view/view/corvel_view.h"
#include "extensions-ui/js_mfc_doc.h"
#include "foundation/config/config_test_fixture.h"
#include "platform/afx/doc_template.h"
#include "platform/afx/win_app.h"
#include "platform/fs/native_path.h"
#include "platform/fs/test_files.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/clipboard/data_object.h"
#include "script/commands/command_map.h"
#include "script/commands/run_js_command.h"
#include "script/nodes/element_queries.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_classes.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/script_host.h"
#include "script/translators/translation_host.h"
#include "script/translators/translation_scope.h"
#include "script/translators/translators.h"
#include "shell/app/idle/view_page_commands.h"
#include "shell/app/program_test_fixture.h"

namespace {

// Texts in the order the scripts noted them. Tests compare the whole vector, so an extra, missing
// or reordered call fails as surely as a wrong text.
std::vector<std::string> g_notes;
// Read by body() without a null check, so a test has to set it before it evaluates a script that
// calls body(). TearDown clears it once the pages are closed.
CorvelDoc* g_page = nullptr;

// A missing argument reads as undefined and is noted as the text "undefined". Returning false
// tells the engine that an exception is pending, which is what happens when the conversion to a
// string throws.
bool Note(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedString text(cx, JS::ToString(cx, args.get(0)));
  if (!text) return false;
  JS::UniqueChars chars = JS_EncodeStringToUTF8(cx, text);
  g_notes.push_back(chars.get());
  args.rval().setUndefined();
  return true;
}

// The BODY of the page under test, as the element API hands it to scripts.
bool Body(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JSObject* body = GetJSObjectForNode(g_page->GetBodyRun(), g_page);
  if (!body) return false;
  args.rval().setObject(*body);
  // The node's object may live in another compartment than the calling script, as when one page's
  // scope asks for another page's body. Wrapping makes the value usable in the caller's
  // compartment.
  return JS_WrapValue(cx, args.rval());
}

// The element comes from the this value, which is why the scripts write setAttr.call(body(), name,
// value). A this that cannot become an object leaves self null and ends the call with the pending
// exception.
bool SetAttribute(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject self(cx, JS::ToObject(cx, args.thisv()));
  args.rval().setUndefined();
  return self && SetAttributeForScript(cx, self, args.get(0), args.get(1));
}

bool DefineTestNatives(JSContext* cx, JS::HandleObject scope) {
  return JS_DefineFunction(cx, scope, "note", Note, 1, 0) && JS_DefineFunction(cx, scope, "body", Body, 0, 0) &&
         JS_DefineFunction(cx, scope, "setAttr", SetAttribute, 2, 0);
}

std::string Utf8(const CString& text) { return pl::ToUtf8(text.View()); }

class DocumentScriptServicesTest : public ConfigurationTest {
 protected:
  // The configuration is copied before the services start, because they start over that folder.
  // The natives are hooked in before a test body opens its first document, so the scopes made for
  // those documents have note, body and setAttr.
  void SetUp() override {
    ConfigurationTest::SetUp();
    CopyShippedConfiguration(scratch_ / "program");
    g_notes.clear();
    StartProgramServices(problems_);
    GetScriptApiServices().defineGlobalProperties = DefineTestNatives;
  }

  // Documents close first, while the services that release their scopes still run. The engine's
  // stop is only pending after that, so it is run by hand; an engine still started afterwards
  // means that some document held on to its scope. A test that closes a page itself has to take it
  // out of opened_ beforehand, or it would be closed twice.
  void TearDown() override {
    for (CorvelDoc* doc : opened_) host::CloseDocument(doc);
    g_page = nullptr;
    StopProgramServices();
    RunPendingScriptEngineStop();
    EXPECT_FALSE(IsScriptEngineStarted()) << "a document kept its scope";
    GetScriptApiServices() = ScriptApiServices{};
    ConfigurationTest::TearDown();
  }

  // A page of the site folder opened as the script layer opens documents.
  CorvelDoc* OpenPage(const std::string& name, const std::string& markup) {
    return Open(false, CString(pl::FromUtf8(scratch_.Write("site/" + name, markup))));
  }

  // A failed opening is reported but does not end the test, and the document is still returned and
  // listed, so TearDown closes it in either case.
  CorvelDoc* Open(bool command, const CString& path) {
    CorvelDoc* doc = host::NewDocumentForOpening(command);
    EXPECT_TRUE(host::OpenDocument(doc, path)) << Utf8(host::OpenErrorText(doc));
    opened_.push_back(doc);
    return doc;
  }

  // Evaluated in the document's scope with the document current.
  std::string Evaluate(CorvelDoc* doc, const char16_t* script) {
    SetJSCurrentDocument(doc);
    CString result;
    // Zero means success, and result then holds the script's value as text; otherwise it is
    // printed as the failure message. With the last argument false the run is not recorded as one
    // edit, so a setAttr that changes something adds an undo step of its own.
    const int code = JSEvaluateInDocument(nullptr, doc, script, u"test.js", CString(), 1, u"test", &result, 0, true,
                                          true, true, true, 0, false);
    EXPECT_EQ(code, 0) << Utf8(result);
    return Utf8(result);
  }

  // Gives the markup as the document shows it, with translated blocks as placeholders. Passing
  // true as the second argument of WriteSource gives the untranslated markup instead.
  std::string Source(CorvelDoc* doc) {
    CString text;
    EXPECT_TRUE(doc->WriteSource(text));
    return Utf8(text);
  }

  ConfigProblemLog problems_;
  std::vector<CorvelDoc*> opened_;
};

CorvelDoc* g_currentWhileConverting = nullptr;
// Takes the place of a step in the middle of the insertion and records which document is current
// at that moment, which could not be seen from outside once the drop has returned.
void NoteCurrentDocument(CorvelDoc*, const RunRange&, int) { g_currentWhileConverting = GetJSCurrentDocument(); }

TEST_F(DocumentScriptServicesTest, ADroppedPageIsTheScriptsCurrentDocumentWhileItsContentGoesIn) {
  CorvelDoc* other = OpenPage("other.htm", "<html><body><p>o</p></body></html>");
  CorvelDoc* page = OpenPage("page.htm", "<html><body><p>x</p></body></html>");
  // Another page is made current on purpose: the drop has to switch to its own target for the
  // insertion and switch back afterwards. If page were current already, both checks below would
  // pass without any switching.
  SetJSCurrentDocument(other);
  GetPasteServices().convertActiveContentInRange = &NoteCurrentDocument;
  DataObject data;
  const std::u16string markup = u"<p>dropped</p>";
  // The length is in bytes and includes the terminating zero: the markup has 14 characters, so (14
  // + 1) * 2 gives 30 bytes.
  data.SetBytes(GetClipboardFormats().markupUnicode, markup.c_str(), (markup.size() + 1) * 2);
  RunRange position;
  // Both ends are the same place, just before the end of the body, so nothing is selected and the
  // dropped paragraph is added after the existing one.
  position.Set(page->GetBodyRun(), kOffsetInsideEnd, page->GetBodyRun(), kOffsetInsideEnd, 2);
  EXPECT_EQ(DropDataObject(*page, position, position, data, 0, nullptr, {}, false), S_OK);
  // The slot table outlives this test, so the probe is taken out again before the results are
  // checked.
  GetPasteServices().convertActiveContentInRange = nullptr;
  EXPECT_EQ(g_currentWhileConverting, page);
  EXPECT_EQ(GetJSCurrentDocument(), other);
  EXPECT_NE(Source(page).find("<p>dropped</p>"), std::string::npos) << Source(page);
}

TEST_F(DocumentScriptServicesTest, TheCleanUpCommandSeesForeignHtmlAndMayCancelItsPaste) {
  // The clean-up shows the wait cursor, as in the program's windows.
  gdi::EnsureGuiApplication();
  CorvelDoc* page = OpenPage("page.htm", "<html><body><p>x</p></body></html>");
  const CString html = u"<html><body><!--StartFragment--><p>foreign</p><!--EndFragment--></body></html>";
  std::unique_ptr<DataObject> prepared;
  // Starts as true so that the false checked below proves that the call wrote its answer and did
  // not merely leave the variable alone.
  bool cancelled = true;
  // Without the command the paste goes on.
  EXPECT_EQ(PrepareForeignPaste(*page, 65001, html, CString(), prepared, &cancelled, false), S_OK);
  EXPECT_FALSE(cancelled);

  WriteShared("Commands/PasteManager.htm",
              "<html><head><title>Paste</title><script>\n"
              "function receiveArguments(mode, dom, answer) {\n"
              "  note(mode + ' ' + typeof dom + ' ' + answer[0]);\n"
              "  if (mode == 14) answer[0] = 14;\n"
              "}\n"
              "</script></head><body></body></html>");
  RegisterCommandFile(Shared(u"Commands\\PasteManager.htm"));
  EXPECT_EQ(PrepareForeignPaste(*page, 65001, html, CString(), prepared, &cancelled, false), S_OK);
  EXPECT_FALSE(cancelled);
  ASSERT_NE(prepared, nullptr);
  EXPECT_TRUE(prepared->HasFormat(GetClipboardFormats().markupUnicode));
  // The last argument selects the question put to the command. With false it is called with mode 6
  // and leaves the answer at 6, so the paste goes on. With true it is called with mode 14, finds 6
  // in the answer and writes 14 there, which cancels the paste and turns the result into E_FAIL.
  EXPECT_EQ(PrepareForeignPaste(*page, 65001, html, CString(), prepared, &cancelled, true), E_FAIL);
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(g_notes, (std::vector<std::string>{"6 object 6", "14 object 6"}));
}

TEST_F(DocumentScriptServicesTest, PageScriptsAreCompiledIntoTheirOwnScopeWithoutRunning) {
  // Both the file and the inline script define a function and also call note at their top level.
  // The functions must become known to the page while the notes must stay absent, which tells
  // compiling from running.
  scratch_.Write("site/lib.js", "function fromFile() { return 'file'; }\nnote('file ran');\n");
  CorvelDoc* page = OpenPage("page.htm",
                             "<html><head><script>function inline() { return 'inline'; }\nnote('inline ran');"
                             "</script><script src=\"lib.js\"></script><script runat=\"server\">"
                             "function onServer() {}</script></head><body></body></html>");
  CorvelDoc* other = OpenPage("other.htm", "<html><body><script>function otherOnly() {}</script></body></html>");

  EXPECT_TRUE(JSDocDefinesFunction(page, u"inline"));
  EXPECT_TRUE(JSDocDefinesFunction(page, u"fromFile"));
  EXPECT_FALSE(JSDocDefinesFunction(page, u"onServer")) << "a server script is not the page's";
  // The functions do run when they are called explicitly; only the page's own top-level statements
  // are held back. The inline script and the linked file share one scope, so a single expression
  // reaches both.
  EXPECT_EQ(Evaluate(page, u"inline() + fromFile()"), "inlinefile");
  // The message is built only when the check fails, that is, when at least one note exists, so
  // front() is never called on an empty vector.
  EXPECT_TRUE(g_notes.empty()) << "a page's own code ran inside the editor: " << g_notes.front();
  // Each page has a scope of its own.
  EXPECT_FALSE(JSDocDefinesFunction(other, u"inline"));
  EXPECT_TRUE(JSDocDefinesFunction(other, u"otherOnly"));
  EXPECT_EQ(Evaluate(other, u"typeof fromFile"), "undefined");
}

// New source keeps the selection where its nodes survived, whatever the
// source offsets it had would point at after the change.
TEST_F(DocumentScriptServicesTest, ReplacedSourceKeepsTheSelectionOfSurvivingNodes) {
  CorvelDoc* page = OpenPage("page.htm", "<html><body><p>one</p><p>three</p></body></html>");
  ::Run* three = page->GetBodyRun()->GetLastChild()->FirstChildRaw();
  ASSERT_NE(three, nullptr);
  RunRange caret;
  // A caret inside the text "three", between "th" and "ree", held as a run and an offset within
  // that run and not as a place in the source.
  caret.Set(three, 2, three, 2, 2);
  page->SetKeptSelection(caret);
  // The added paragraph is 28 characters long, so the source offset of everything behind it grows
  // by 28. A selection restored by source offset would land in the wrong text, while run and
  // offset stay valid.
  const CString markup(u"<html><body><p>a new first paragraph</p><p>one</p><p>three</p></body></html>");
  SourceReplacement request;
  request.text = &markup;
  ASSERT_EQ(page->ReplaceContentFromSource(request), kSourceReplaced);
  RunRange selection;
  page->GetSelection(&selection);
  // Pointers are compared, not texts: the replacement has to keep the very run for unchanged
  // content, since a new run with the same text would leave the selection pointing at the old one.
  EXPECT_EQ(selection.start.run, three);
  EXPECT_EQ(selection.start.offset, 2);
  EXPECT_EQ(selection.end.run, three);
}

TEST_F(DocumentScriptServicesTest, ScopeIsMadeOnOpenAndReleasedOnClose) {
  // Opening a page loads the translators, whose documents have scopes too.
  LoadTranslators();
  // The translators' own scopes are the baseline. Without loading them first, opening the page
  // would raise the count by more than the one scope this test looks for.
  const int translators = DocumentScopeCount();
  CorvelDoc* page = OpenPage("page.htm", "<html><body><script>function f() {}</script></body></html>");
  ASSERT_NE(page->GetScriptScope(), nullptr);
  EXPECT_NE(GetDocumentScope(page), nullptr);
  EXPECT_EQ(DocumentScopeCount(), translators + 1);
  EXPECT_TRUE(IsScriptEngineStarted());

  // The page is closed by the next line, so it must leave the list that TearDown closes from. The
  // same order is needed in any test that closes a page itself.
  opened_.clear();
  host::CloseDocument(page);
  EXPECT_EQ(DocumentScopeCount(), translators);
  UnloadTranslators();
  EXPECT_EQ(DocumentScopeCount(), 0);
  // Releasing the last scope only asks for the engine to stop; the stop itself happens in this
  // call.
  RunPendingScriptEngineStop();
  EXPECT_FALSE(IsScriptEngineStarted()) << "the last scope went: the engine stops";
}

// A caller that puts its previous page back after that page closed must not
// leave the scripts a page that is gone.
TEST_F(DocumentScriptServicesTest, AClosedPagePutBackAsTheCurrentOneIsNoCurrentPage) {
  CorvelDoc* page = OpenPage("page.htm", "<html><body>x</body></html>");
  opened_.clear();
  host::CloseDocument(page);
  // From here page is only the address of a closed document. The setter must recognise that it is
  // no longer open, so that the getter answers null instead of handing out the old address.
  SetJSCurrentDocument(page);
  EXPECT_EQ(GetJSCurrentDocument(), nullptr);
  CorvelDoc* open = OpenPage("open.htm", "<html><body>y</body></html>");
  SetJSCurrentDocument(open);
  EXPECT_EQ(GetJSCurrentDocument(), open);
}

TEST_F(DocumentScriptServicesTest, TranslatorFromTheConfigurationShowsPhpBlocksAsPlaceholders) {
  CorvelDoc* page =
      OpenPage("specials.php", "<html><body><p>Today: <?php echo $special; ?></p><p>Plain</p></body></html>");
  // Shown translated from the start; the untranslated source is the file's.
  EXPECT_NE(Source(page).find("qv:serverblock"), std::string::npos) << Source(page);
  CString untranslated;
  ASSERT_TRUE(page->WriteSource(untranslated, true));
  EXPECT_EQ(Utf8(untranslated), "<html><body><p>Today: <?php echo $special; ?></p><p>Plain</p></body></html>");
  // The translation changed the shown markup when the page was opened, but it must not enter the
  // history, or the user's first undo would take the placeholders away.
  EXPECT_NE(page->Undo(RunRange(), 0), S_OK) << "showing the translation on open is no step to undo";
  ::Run* plain = page->GetBodyRun()->GetLastChild();
  ASSERT_NE(plain, nullptr);

  // The translation runs between this call and the matching end, so the end has to be reached
  // before anything is asserted; a failing ASSERT leaves the test function at once.
  BeginJSDeferredUpdates();
  const bool translated = TranslateDocument(CString(), page, true, false, nullptr, false);
  EndJSDeferredUpdates();

  ASSERT_TRUE(translated);
  const std::string source = Source(page);
  EXPECT_NE(source.find("<qv:serverblock translator=\"ServerBlocks\" kind=\"php-code\""), std::string::npos) << source;
  // The placeholder carries the original block in an attribute, with its angle brackets escaped:
  // <?php becomes &lt;?php and ?> becomes &gt; after the question mark. The untranslated source is
  // thereby still known to the document.
  EXPECT_NE(source.find("source=\"&lt;?php echo $special; ?&gt;\""), std::string::npos) << source;
  // The second translation replaces only what differs. The paragraph without a server block must
  // remain the same run, so that pointers held to it, such as a selection's, stay good.
  EXPECT_EQ(page->GetBodyRun()->GetLastChild(), plain) << "an unchanged paragraph keeps its run";
}

int g_translationsBegun = 0;
void (*g_formerBeginTranslation)(CorvelDoc*) = nullptr;
// Counts and then passes the call on, so translation still begins as it would without the counter.
// The former slot may be null, in which case only the count remains.
void CountTranslation(CorvelDoc* doc) {
  ++g_translationsBegun;
  if (g_formerBeginTranslation) g_formerBeginTranslation(doc);
}

// Translators see the page where it now lives; the file keeps the markup the
// user wrote.
TEST_F(DocumentScriptServicesTest, SavingIntoAnotherFolderRunsTheTranslatorsAgain) {
  const std::string markup = "<html><body><p><?php echo 1; ?></p></body></html>";
  CorvelDoc* page = OpenPage("specials.php", markup);
  EXPECT_NE(Source(page).find("qv:serverblock"), std::string::npos) << "translated as it was read";
  // The exchange installs the counter and hands back the former slot in one step. It is done after
  // the page is open, so the translation on opening is not counted.
  g_formerBeginTranslation = std::exchange(GetTranslationHostServices().beginTranslation, &CountTranslation);
  g_translationsBegun = 0;
  const std::string same = scratch_ / "site/renamed.php";
  ASSERT_TRUE(page->SaveAsPath(CString(pl::FromUtf8(same))));
  // The first save only renames the file within site, so links relative to the page still lead to
  // the same places and no new translation begins. The second goes into site/moved and must begin
  // exactly one.
  EXPECT_EQ(g_translationsBegun, 0) << "same folder: not translated again";

  std::filesystem::create_directories(scratch_ / "site/moved");
  const std::string moved = scratch_ / "site/moved/specials.php";
  ASSERT_TRUE(page->SaveAsPath(CString(pl::FromUtf8(moved))));
  GetTranslationHostServices().beginTranslation = g_formerBeginTranslation;
  EXPECT_EQ(g_translationsBegun, 1);
  EXPECT_NE(Source(page).find("qv:serverblock"), std::string::npos) << Source(page);
  EXPECT_FALSE(page->IsModified());
  // Both files must hold the markup as it was written, with the PHP block and without a
  // placeholder, although the document itself shows the translated form.
  EXPECT_EQ(pl::ReadFileBytes(same), markup);
  EXPECT_EQ(pl::ReadFileBytes(moved), markup);
}

TEST_F(DocumentScriptServicesTest, TranslationFollowsTheDocumentsSwitchAndLeavesItsStateAsItWas) {
  // Each row gives the state set before the translation, and the same values are expected after
  // it. For edited.php that means a page that was modified and in source mode stays both, while
  // disabled.php must not be translated at all.
  struct Case {
    const char* name;
    bool enabled;
    bool modified;
    bool sourceMode;
  } cases[] = {
      {"disabled.php", false, false, false},
      {"clean.php", true, false, false},
      {"edited.php", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The switch holds from the page's reading on.
    CorvelDoc* page = host::NewDocumentForOpening(false);
    // This has to come before the opening, because opening already translates the page; switched
    // off later, the placeholders would be in the markup by then.
    if (!c.enabled) page->DisableTranslation();
    ASSERT_TRUE(host::OpenDocument(
        page, CString(pl::FromUtf8(scratch_.Write(std::string("site/") + c.name,
                                                  "<html><body><p><?php echo 1; ?></p></body></html>")))));
    opened_.push_back(page);
    // Set after opening and just before the explicit translation, so the checks below show what
    // that translation did to the flags and not what the opening left.
    page->SetModifiedFlag(c.modified);
    page->SetSourceMode(c.sourceMode);

    BeginJSDeferredUpdates();
    const bool translated = TranslateDocument(CString(), page, true, false, nullptr, false);
    EndJSDeferredUpdates();

    EXPECT_EQ(translated, c.enabled);
    EXPECT_EQ(Source(page).find("qv:serverblock") != std::string::npos, c.enabled) << Source(page);
    EXPECT_EQ(page->IsModified() != FALSE, c.modified) << "showing a translation is no edit of the user's";
    EXPECT_EQ(page->IsSourceMode(), c.sourceMode);
    EXPECT_FALSE(page->IsBeingTranslated()) << "the session ended";
  }
}

TEST_F(DocumentScriptServicesTest, CommandReceivesArgumentTextAndOutsideArgumentsAsStrings) {
  const char* command =
      "<html><head><title>Greet</title><script>\n"
      "function evil() { note('evil ran'); }\n"
      "function receiveArguments() {\n"
      "  var seen = [];\n"
      "  for (var i = 0; i < arguments.length; i++) seen.push(typeof arguments[i] + ':' + arguments[i]);\n"
      "  note(seen.join('|'));\n"
      "}\n"
      "</script></head><body onLoad=\"note('loaded')\"></body></html>";
  WriteShared("Commands/Greet.htm", command);
  RegisterCommandFile(Shared(u"Commands\\Greet.htm"));

  // Commands run over the page being edited.
  SetJSCurrentDocument(OpenPage("page.htm", "<html><body></body></html>"));
  // The command is found by its file name without folder or extension, and Greet.htm answers to
  // greet as well, so case does not matter.
  auto* greet = AsJSMfcDoc(FindJSCommand(u"greet"));
  ASSERT_NE(greet, nullptr);
  EXPECT_EQ(Utf8(greet->GetTitleText()), "Greet");
  EXPECT_EQ(Utf8(greet->GetOnLoadText()), "note('loaded')");
  EXPECT_FALSE(greet->HasUIFile());

  // Argument text is read as script source: 1, 'a' becomes two arguments, a number and a string,
  // as the first note shows.
  const CString text = u"1, 'a'";
  RunJSCommand(greet, &text, 0, nullptr);
  CStringArray outside;
  // Arguments from outside are handed over as values and not pasted into source. The text with its
  // parentheses therefore arrives as one string, and evil does not run, which its absence from the
  // notes proves.
  outside.Add(u"1); evil(");
  RunJSCommandWithOutsideArguments(u"greet", outside);

  // In each run receiveArguments comes before the onLoad handler, so a command can rely on its
  // arguments when it loads.
  EXPECT_EQ(g_notes, (std::vector<std::string>{"number:1|string:a", "loaded", "string:1); evil(", "loaded"}));
  EXPECT_EQ(greet->GetScriptScope(), nullptr) << "a dialog-less run releases the command's scope";
  EXPECT_EQ(AsJSMfcDoc(FindJSCommand(u"greet")), greet) << "the command stays loaded";
}

// A double click's editor command reaches the configuration's commands
// through the view's gestures once the program installed its page commands.
TEST_F(DocumentScriptServicesTest, TheViewsGestureCommandsRunTheConfigurationsCommands) {
  // The command has only an onLoad handler, so the single note at the end stands for one complete
  // run.
  WriteShared("Commands/EditAnchor.htm",
              "<html><head><title>Anchor</title></head><body onLoad=\"note('anchor editor')\"></body></html>");
  RegisterCommandFile(Shared(u"Commands\\EditAnchor.htm"));
  SetJSCurrentDocument(OpenPage("anchor.htm", "<html><body><a name=\"n\"></a></body></html>"));
  // The gesture and view tables belong to the whole program. The old entries are kept here and put
  // back at the end, so that later tests do not inherit what this one installs.
  const ViewGestureServices keptGestures = GetViewGestureServices();
  const auto keptPageCommand = GetViewServices().runPageCommand;
  // An empty table is the state before installation, and a gesture command then reports false
  // instead of failing.
  GetViewGestureServices() = ViewGestureServices();
  EXPECT_FALSE(GestureRunPageCommand(nullptr, u"EditAnchor")) << "nothing runs before the program installs it";
  InstallViewPageCommands();
  EXPECT_TRUE(GestureRunPageCommand(nullptr, u"EditAnchor"));
  EXPECT_FALSE(GestureRunPageCommand(nullptr, u"EditNothing")) << "a missing command did not run";
  EXPECT_EQ(g_notes, (std::vector<std::string>{"anchor editor"}));
  GetViewGestureServices() = keptGestures;
  GetViewServices().runPageCommand = keptPageCommand;
}

TEST_F(DocumentScriptServicesTest, CommandScriptsLoadOnlyFromFoldersOthersCannotChange) {
  WriteShared("Commands/shared/helper.js", "function helper() {}\n");
  // Adds only the group's write permission to the folder and keeps the other bits. The script file
  // itself is left as it was, so it is the folder's permission that decides here.
  std::filesystem::permissions(scratch_ / "program/Commands/shared", std::filesystem::perms::group_write,
                               std::filesystem::perm_options::add);
  WriteShared("Commands/Risky.htm",
              "<html><head><script src=\"shared/helper.js\"></script></head><body onLoad=\"note('ran')\"></body>"
              "</html>");
  // The fixture's Open is not used because it expects success. The document is listed at once, so
  // it is closed even though its opening fails.
  CorvelDoc* risky = host::NewDocumentForOpening(true);
  opened_.push_back(risky);
  EXPECT_FALSE(host::OpenDocument(risky, Shared(u"Commands\\Risky.htm")));
  EXPECT_NE(Utf8(host::OpenErrorText(risky)).find("other users can change"), std::string::npos)
      << Utf8(host::OpenErrorText(risky));
  EXPECT_TRUE(g_notes.empty());
}

TEST_F(DocumentScriptServicesTest, SettingAnAttributeToItsOwnValueAddsNoUndoStep) {
  CorvelDoc* page = OpenPage("page.htm", "<html><body bgcolor=\"white\"><p>text</p></body></html>");
  g_page = page;
  const int steps = page->GetHistory().UndoCount();

  // The attribute already has this value, so neither the history nor the modified flag may change.
  // The next call with black does change it and must add exactly one step.
  Evaluate(page, u"setAttr.call(body(), 'bgcolor', 'white')");
  EXPECT_EQ(page->GetHistory().UndoCount(), steps);
  EXPECT_FALSE(page->IsModified());

  Evaluate(page, u"setAttr.call(body(), 'bgcolor', 'black')");
  EXPECT_EQ(page->GetHistory().UndoCount(), steps + 1);
  EXPECT_NE(Source(page).find("bgcolor=\"black\""), std::string::npos);
  ASSERT_EQ(page->Undo(RunRange(), 0), S_OK);
  EXPECT_NE(Source(page).find("bgcolor=\"white\""), std::string::npos);
}

// The copies the user has open are those of the application's templates; a
// document a script opened for itself is not one of them.
TEST_F(DocumentScriptServicesTest, SavingAPageReloadsTheCopiesTheUserHasOpen) {
  CWinApp app(u"test");
  auto* pages = new CMultiDocTemplate(0, RUNTIME_CLASS(CZCorvelDoc), nullptr, nullptr);
  app.AddDocTemplate(pages);
  CorvelDoc* saver = OpenPage("page.htm", "<html><body bgcolor=\"white\"><p>text</p></body></html>");
  const CString path(pl::FromUtf8(scratch_ / "site/page.htm"));
  CorvelDoc* copy = Open(false, path);
  CorvelDoc* scriptsOwn = Open(false, path);
  // Only these two count as open for the user. The third document has the same path but no
  // template, which is what keeps the save from reloading it.
  pages->AddDocument(saver);
  pages->AddDocument(copy);

  g_page = saver;
  Evaluate(saver, u"setAttr.call(body(), 'bgcolor', 'black')");
  ASSERT_TRUE(saver->SaveNow(TRUE));
  EXPECT_NE(Source(copy).find("bgcolor=\"black\""), std::string::npos);
  // The reloaded copy now equals the file on disk, so it must not ask to be saved.
  EXPECT_FALSE(copy->IsModified());
  EXPECT_NE(Source(scriptsOwn).find("bgcolor=\"white\""), std::string::npos);

  // The application object is local to this test, while the documents live until TearDown closes
  // them. They leave the template first, so that it is not left listing them as it goes away.
  pages->RemoveDocument(saver);
  pages->RemoveDocument(copy);
}

TEST_F(DocumentScriptServicesTest, SettingAnAttributeOfASelectedCellChangesAllSelectedCells) {
  CorvelDoc* page = OpenPage("table.htm",
                             "<html><body><table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>"
                             "</body></html>");
  // Undo may put back copies of the runs: the cells are looked up afresh.
  const auto cellsOf = [page] {
    std::vector<::Run*> cells;
    std::vector<::Run*> pending{page->GetBodyRun()};
    while (!pending.empty()) {
      ::Run* at = pending.back();
      pending.pop_back();
      if (at->IsTagged() && at->tag == TAG_TD) cells.push_back(at);
      // Children are pushed from last to first, so the first child lies on top of the stack and is
      // visited next. That gives document order, and the four cells come out as a, b, c, d.
      for (::Run* child = at->LastChildRaw(); child; child = child->PrevRaw()) pending.push_back(child);
    }
    return cells;
  };
  const auto colours = [&] {
    std::string seen;
    for (::Run* cell : cellsOf()) {
      // A cell without the attribute gives null and is written as a dash, so an untouched table
      // reads "- - - - ".
      const char16_t* value = AttrList::GetStringValue(&cell->attrs, ATTR_BGCOLOR, nullptr);
      seen += value ? Utf8(CString(value)) : std::string("-");
      seen += ' ';
    }
    return seen;
  };
  std::vector<::Run*> cells = cellsOf();
  ASSERT_EQ(cells.size(), 4u);
  const auto setAttribute = GetScriptHostServices().setAttributeUndoable;
  ASSERT_NE(setAttribute, nullptr);

  // The selection runs from the second cell into the third.
  RunRange selection;
  selection.SetRunSpan(cells[1], cells[2]);
  page->SetKeptSelection(selection);
  const int steps = page->GetHistory().UndoCount();
  // Only the third cell is named, but it lies within the selection, so the second changes with it.
  // The first and fourth lie outside and keep their dashes.
  setAttribute(page, cells[2], u"bgcolor", u"red");
  EXPECT_EQ(colours(), "- red red - ");
  EXPECT_EQ(page->GetHistory().UndoCount(), steps + 1) << "all cells change in one step";
  ASSERT_EQ(page->Undo(RunRange(), 0), S_OK);
  EXPECT_EQ(colours(), "- - - - ");

  // Undo may have replaced the runs, so the pointers gathered before it must not be used to build
  // the new selection.
  cells = cellsOf();
  selection.SetRunSpan(cells[0], cells[0]);
  page->SetKeptSelection(selection);
  // A cell outside the selection changes alone, and so does any other element.
  setAttribute(page, cells[3], u"bgcolor", u"blue");
  EXPECT_EQ(colours(), "- - - blue ");
  setAttribute(page, page->GetBodyRun(), u"bgcolor", u"white");
  EXPECT_EQ(colours(), "- - - blue ");
}

TEST_F(DocumentScriptServicesTest, ScriptRunRecordedAsAnEditIsOneUndoStep) {
  CorvelDoc* page = OpenPage("page.htm", "<html><body bgcolor=\"white\" text=\"black\"><p>text</p></body></html>");
  g_page = page;
  const int steps = page->GetHistory().UndoCount();
  SetJSCurrentDocument(page);
  CString result;
  // The last argument is true here, which joins everything the script changes into one step. The
  // two setAttr calls would otherwise add two, and the single undo below would bring back only one
  // of the attributes.
  ASSERT_EQ(JSEvaluateInDocument(nullptr, page,
                                 u"setAttr.call(body(), 'bgcolor', 'navy');"
                                 u"setAttr.call(body(), 'text', 'yellow');",
                                 u"test.js", u"Colours", 1, u"test", &result, 0, true, true, true, true, 0, true),
            0)
      << Utf8(result);
  EXPECT_EQ(page->GetHistory().UndoCount(), steps + 1);
  ASSERT_EQ(page->Undo(RunRange(), 0), S_OK);
  EXPECT_NE(Source(page).find("bgcolor=\"white\" text=\"black\""), std::string::npos) << Source(page);
}

TEST_F(DocumentScriptServicesTest, SaveHooksOfTheSharedScriptsRunUnlessScriptsAreSuppressed) {
  // A shareable script runs once, in the engine's global object, where the
  // program-wide hooks live.
  WriteShared("Commands/Shared/hooks.js",
              "  // share-in-memory=true\n"
              "function _BeforeSave() { note('before save'); }\n"
              "function _AfterSave() { note('after save'); }\n");
  WriteShared("Commands/Hooks.htm", "<html><head><script src=\"Shared/hooks.js\"></script></head><body></body></html>");
  // Loading this command is what runs the shared script and defines the two hooks. The page saved
  // below has no scripts of its own, so the notes can come only from those.
  ASSERT_EQ(LoadCommandFile(Shared(u"Commands\\Hooks.htm")), 1);
  CorvelDoc* page = OpenPage("page.htm", "<html><body><p>text</p></body></html>");

  ASSERT_TRUE(page->SaveToFile(CString(pl::FromUtf8(scratch_ / "site/saved.htm")), FALSE));
  EXPECT_EQ(g_notes, (std::vector<std::string>{"before save", "after save"}));

  g_notes.clear();
  // The copy is saved with scripts switched off, so neither hook may leave a note. The switch must
  // then be put back to its former value, or later saves of the page would skip their hooks too.
  ASSERT_EQ(page->SaveCopyAs(CString(pl::FromUtf8(scratch_ / "site/copy.htm")), 0, TRUE, TRUE), S_OK);
  EXPECT_TRUE(g_notes.empty()) << "a save without scripts ran " << g_notes.front();
  EXPECT_FALSE(AreDocumentScriptsSuppressed()) << "the switch is put back after the save";
}

TEST_F(DocumentScriptServicesTest, RendererPagesCallTheirFunctionsWithTheRenderedElement) {
  CorvelDoc* page = OpenPage("page.htm", "<html><body><p>text</p></body></html>");
  SetJSCurrentDocument(page);
  const RenderServices& render = GetRenderServices();
  const std::string rendererPath =
      scratch_.Write("site/renderer.htm",
                     "<html><head><script>function describe(node) { return node === null ? 'none' : typeof node; }"
                     "</script></head><body></body></html>");
  // The renderer is opened through the slot and is not in the fixture's list, so the test has to
  // close it through the matching slot. Left open, its scope would keep the engine running.
  CorvelDoc* renderer = render.openRendererPage(CString(pl::FromUtf8(rendererPath)));
  ASSERT_NE(renderer, nullptr);
  EXPECT_TRUE(render.pageDefinesFunction(renderer, u"describe"));
  EXPECT_FALSE(render.pageDefinesFunction(renderer, u"missing"));
  CString result;
  // The run is handed to the function as an element object when its document is the one being
  // rendered; otherwise the function receives null and describe answers none.
  ASSERT_EQ(render.callPageFunction(renderer, u"describe", page->GetBodyRun(), result), 0);
  EXPECT_EQ(Utf8(result), "object");
  // A run of a document that is not being rendered is not bound to its scope.
  ASSERT_EQ(render.callPageFunction(renderer, u"describe", renderer->GetBodyRun(), result), 0);
  EXPECT_EQ(Utf8(result), "none");
  render.closeRendererPage(renderer);

  void* pattern = render.compileRegExp(u"a(b+)", false, true);
  ASSERT_NE(pattern, nullptr);
  int length = 0;
  CStringArray groups;
  // The match ignores case: in xxABB it starts at index 2 and covers ABB, hence a length of 3.
  EXPECT_EQ(render.execRegExp(pattern, u"xxABB", 0, length, groups), 2);
  EXPECT_EQ(length, 3);
  ASSERT_GE(groups.GetSize(), 1);
  // The group is taken from the end of the array, so the check holds whether or not the whole
  // match is stored ahead of it.
  EXPECT_EQ(Utf8(groups[groups.GetSize() - 1]), "BB");
  render.freeRegExp(pattern);
}

}  // namespace

TEST_F(DocumentScriptServicesTest, DropCommandsGetTheirArgumentsAndLeaveAValueBehind) {
  WriteShared("Commands/SkellionOptions.htm",
              "<html><head><title>Options</title><script>\n"
              "function receiveArguments(path, answer) {\n"
              "  note(path + ' ' + answer.length + ' ' + answer[0]);\n"
              "  answer[0] = 'pdf';\n"
              "}\n"
              "</script></head><body></body></html>");
  RegisterCommandFile(Shared(u"Commands\\SkellionOptions.htm"));
  // The flag marks an argument that the command may change. Such a value reaches the script as an
  // array of one element, so answer.length is 1 and answer[0] is null at first, and what the
  // script stores there is copied back into the argument.
  std::vector<DropCommandArgument> args{{DropScriptValue::Text(u"C:\\notes.txt"), false},
                                        {DropScriptValue::Null(), true}};
  EXPECT_TRUE(DropRunCommand(u"SkellionOptions", args));
  EXPECT_EQ(g_notes, (std::vector<std::string>{"C:\\notes.txt 1 null"}));
  EXPECT_EQ(args[1].value.kind, DropScriptValue::kText);
  EXPECT_EQ(args[1].value.text, u"pdf");
  EXPECT_FALSE(DropWordAvailable()) << "office programs are never found";
  // A dropped file's name follows the site's naming rules: high-Latin
  // letters are refused without a page to ask about.
  EXPECT_TRUE(DropValidateNewFileName(u"/tmp/plain name.gif"));
  EXPECT_FALSE(DropValidateNewFileName(u"/tmp/caf\u00e9.gif"));
}

TEST_F(DocumentScriptServicesTest, AFileDroppedOnASitesPageGoesIntoThePagesLocalFolder) {
  gdi::EnsureGuiApplication();
  // The view's selection manager and idle queue.
  ViewServicesDouble viewServices;
  // The site list is shared by the whole program, so it is emptied before the test and again at
  // its end.
  CSites::Get().RemoveAll();
  scratch_.Write("local/pages/index.htm", "<html><body><p>page</p></body></html>");
  const CString localRoot = CString(pl::FromNative(scratch_ / "local")) + u"\\";
  CSiteInfo shop;
  shop.m_SiteName = u"shop";
  shop.m_RootURL = u"http://shop.test/";
  shop.m_LocalDirectory = localRoot;
  CSites::Get().Add(std::move(shop));
  auto* frame = new CorvelFrame;
  ASSERT_TRUE(frame->Create(nullptr, u"page", WS_POPUP, RECT{0, 0, 300, 200}));
  CCreateContext context;
  context.m_pCurrentDoc = OpenPage("index.htm", "<html><body><p>page</p></body></html>");
  auto* view = new CZCorvelView;
  ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, frame, 0xE900, &context));
  {
    FileStateManager manager(frame);
    // The address lies under the site's root, so the rest of its path, pages/index.htm, is looked
    // up below the local folder and gives the folder pages there.
    manager.SetURL(u"http://shop.test/pages/index.htm");
    const std::string folder = Utf8(DropPageFolder(view));
    // A search that may match only at position 0 is a test for a prefix: the folder must begin
    // with the site's local root.
    EXPECT_EQ(folder.rfind(Utf8(localRoot), 0), 0u) << folder;
    EXPECT_NE(folder.find("pages"), std::string::npos) << folder;
    EXPECT_TRUE(!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) << folder;
    manager.SetURL(u"http://elsewhere.test/index.htm");
    EXPECT_TRUE(DropPageFolder(view).IsEmpty()) << "no site: the page's own folder is used";
  }
  // The manager went out of scope with the block above, so the view no longer has an address to
  // map and the answer is empty again.
  EXPECT_TRUE(DropPageFolder(view).IsEmpty());
  // The windows go before TearDown closes the page, so the view is destroyed while its document
  // still exists.
  frame->DestroyWindow();
  CWnd::DeleteTempMap();
  CSites::Get().RemoveAll();
}
