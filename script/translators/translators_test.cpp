/*
 * Tests how translators are loaded, matched and run, using small translator files written to a
 * scratch Translators folder. The fixture puts its own functions into the script and translation
 * services, so opening a document, reading its markup and replacing its content end in the
 * fixture's maps and lists, where the tests look. Translator scripts call a global note function,
 * which shows how often getTranslatorInfo really ran. The registry outlives a single test, so it
 * is unloaded before and after each one.
 */
#include "script/translators/translators.h"

#include <map>

#include "engine/model/documents/document_types.h"
#include "engine/model/positions/run_pos.h"
#include "foundation/config/file_cache.h"
#include "platform/fs/test_files.h"
#include "script/documents/html_test_document.h"
#include "script/extensions/extension_test_fixture.h"
#include "script/testing/utf8_text.h"
#include "script/translators/translation_host.h"
#include "script/translators/translation_scope.h"
#include "script/translators/translator_doc.h"
#include "script/translators/translator_info.h"

namespace script_test {
namespace {

using script_testing::Text;

std::vector<CString> Strings(std::initializer_list<const char16_t*> texts) {
  std::vector<CString> out;
  for (const char16_t* text : texts) out.emplace_back(text);
  return out;
}

// A translator file: its information and the body of its translateMarkup
// (and of liveDataTranslateMarkup when given); each call of
// getTranslatorInfo is noted.
std::string TranslatorHtml(const std::string& info, const std::string& translate, const std::string& live = "") {
  // The info text holds the array's elements as script source and is inserted twice: once indexed
  // with [1] to note the title, once as the answer. "'Five', 'five'" thus notes "info five".
  std::string html = "<html><head><script>function getTranslatorInfo() { note('info ' + [" + info + "][1]); return [" +
                     info + "]; }\nfunction translateMarkup(url, location, markup) { " + translate + " }\n";
  // Left out when empty, so the script then has no live data function at all.
  if (!live.empty()) html += "function liveDataTranslateMarkup(url, location, markup) { " + live + " }\n";
  return html + "</script></head><body></body></html>";
}

// Appends the tag to the markup.
std::string Appending(const std::string& tag) { return "return markup + '[" + tag + "]';"; }

// Fixture whose pages are entries in a map rather than parsed content, while translator files are
// really read, parsed and given a script scope.
class TranslatorTest : public ExtensionTest {
 protected:
  void SetUp() override {
    ExtensionTest::SetUp();
    // The service functions below capture nothing and reach the test through this pointer, so it
    // has to be set before any of them can be called.
    s_test = this;
    PrepareMarkupParsing();
    // Clears the loaded state, so the next load walks this test's folder.
    UnloadTranslators();
    ScriptHostServices& h = GetScriptHostServices();
    h.runDocumentScripts = nullptr;
    // The command flag alone makes a document a command document here; the tests set it by hand to
    // check the refusal.
    h.isConfigurationDocument = [](CorvelDoc* d) { return TestDocument::From(d)->command; };
    h.newDocumentForOpening = [](bool command) {
      TestDocument* d = s_test->NewDocument(u"");
      d->command = command;
      return d->Doc();
    };
    h.openDocument = [](CorvelDoc* d, const CString& path) { return s_test->Open(d, path); };
    h.openErrorText = [](CorvelDoc* d) { return s_test->openErrors[d]; };
    // Closing is merely counted. The document object stays, so a test can still examine it
    // afterwards.
    h.closeDocument = [](CorvelDoc* d) { ++TestDocument::From(d)->closes; };
    // Defined on the global of each script scope, since getTranslatorInfo calls note before it
    // answers.
    GetScriptApiServices().defineGlobalProperties = [](JSContext* cx, JS::HandleObject scope) {
      return JS_DefineFunction(cx, scope, "note", Note, 1, 0) != nullptr;
    };
    TranslationHostServices& t = GetTranslationHostServices();
    // Starts from default services, so the optional ones, such as the translation switch and the
    // busy cursor, stay unset and two are filled in below.
    t = TranslationHostServices{};
    // Gives the session the page's text from the map; a document without an entry yields an empty
    // string.
    t.writeMarkup = [](CorvelDoc* d, bool, CString& markup) {
      markup = s_test->markup[d];
      return true;
    };
    // Records the new content and also stores it, so a later translation of the same page starts
    // from the replaced text.
    t.replaceContentFromNewSource = [](CorvelDoc* d, const CString& markup) {
      s_test->replaced.push_back(Text(markup));
      s_test->markup[d] = markup;
      return true;
    };
    std::filesystem::create_directories(scratch_ / "program/Translators");
  }

  void TearDown() override {
    // Comes first, while the services and s_test still stand: unloading closes documents through
    // the function set in SetUp.
    UnloadTranslators();
    ClearDocumentTypes();
    SaveFileCache(false);
    GetTranslationHostServices() = TranslationHostServices{};
    ExtensionTest::TearDown();
    // Cleared last, because the steps above may still call functions that use it.
    s_test = nullptr;
  }

  void WriteTranslator(const std::string& name, const std::string& html) {
    scratch_.Write("program/Translators/" + name, html);
  }

  // The content goes into the map and is not parsed; writeMarkup hands it out as it is.
  TestDocument* Page(const char16_t* path, const char16_t* content) {
    TestDocument* d = NewDocument(path);
    markup[d->Doc()] = content;
    return d;
  }

  // Loads if needed and gives the titles in registry order, each followed by a comma.
  std::string Order() {
    LoadTranslators();
    std::string order;
    for (const auto& t : GetTranslatorList()) order += Text(t->info.title) + ",";
    return order;
  }

  // The translator errors as the report of an outermost scope shows them.
  std::string ReportedErrors() {
    // Older messages are dropped first, so the answer is what closing this scope reports, or an
    // empty string when it reports nothing.
    host.messages.clear();
    BeginJSDeferredUpdates();
    EndJSDeferredUpdates();
    return host.messages.empty() ? "" : Text(host.messages.back());
  }

  std::map<CorvelDoc*, CString> markup;
  std::map<CorvelDoc*, CString> openErrors;
  // Contents in the order in which they were applied; it stays empty when a result was only
  // returned.
  std::vector<std::string> replaced;
  std::vector<std::string> notes;
  // Counts files found and about to be read, unreadable ones included, but not missing ones.
  int opens = 0;

 private:
  static bool Note(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // A call without an argument converts undefined. Returning false when the conversion fails
    // leaves the pending exception to the engine.
    JS::RootedString text(cx, JS::ToString(cx, args.get(0)));
    if (!text) return false;
    JS::UniqueChars chars = JS_EncodeStringToUTF8(cx, text);
    s_test->notes.push_back(chars.get());
    args.rval().setUndefined();
    return true;
  }

  // Stands in for the host's document loading: resolves the path, parses the file and sets up its
  // script scope. The error text is kept per document, where openErrorText looks for it.
  bool Open(CorvelDoc* doc, const CString& path) {
    TestDocument* d = TestDocument::From(doc);
    std::string native;
    if (pl::ToNative(path.View(), pl::PathLookup::kExisting, native) != 0) {
      openErrors[doc] = u"no such file";
      return false;
    }
    ++opens;
    const std::string html = pl::ScratchFolder::Read(native);
    // The "<!--unreadable-->" mark lets a test force a parse failure without needing truly broken
    // markup.
    if (html.find("<!--unreadable-->") != std::string::npos || !LoadMarkup(d, html)) {
      openErrors[doc] = u"unreadable markup";
      return false;
    }
    d->path = path;
    CString error;
    // The file counts as opened only when its script scope is ready, since getTranslatorInfo is
    // called in it next.
    return EnsureDocumentJSScope(doc, error) == 1;
  }

  static inline TranslatorTest* s_test = nullptr;
};

// Covers the order of the registry and the ways a file can drop out: a title already taken, a
// class name with a space, markup that cannot be read, and an extension that is not a
// translator's.
TEST_F(TranslatorTest, RegistryRunsByPriorityThenClassNameAndRecordsFilesItCannotUse) {
  WriteTranslator("Ten.htm", TranslatorHtml("'Ten', 'ten', '0', '0', 'allFiles', '10'", Appending("10")));
  WriteTranslator("Five.html", TranslatorHtml("'Five', 'five', '0', '0', 'allFiles', '5'", Appending("5")));
  WriteTranslator("Alpha.HTM", TranslatorHtml("'alpha', 'first five', '0', '0', 'allFiles', '5'", Appending("a")));
  WriteTranslator("Same.htm", TranslatorHtml("'Other', 'FIVE', '0', '0', 'allFiles', '1'", Appending("x")));
  WriteTranslator("Bad.htm", TranslatorHtml("'bad name', 'bad'", Appending("x")));
  WriteTranslator("Broken.htm", "<!--unreadable-->");
  WriteTranslator("Backup.htm~", TranslatorHtml("'Backup', 'backup', '0', '0', 'allFiles', '1'", Appending("x")));
  WriteTranslator("Short.ht", TranslatorHtml("'Short', 'short', '0', '0', 'allFiles', '1'", Appending("x")));
  // Two translators share priority 5, and "alpha" comes before "Five", so class names are compared
  // without case; by character code the capital F would come first. "FIVE" is refused as a repeat
  // of "five" for the same reason.
  EXPECT_EQ(Order(), "first five,five,ten,");
  const std::string errors = ReportedErrors();
  // The pieces are looked for in one text because the recorded errors arrive together in the last
  // message.
  for (const char* expected : {"3035", "Same.htm", "3034", "Bad.htm", "3040unreadable markup"}) {
    EXPECT_NE(errors.find(expected), std::string::npos) << expected << " in " << errors;
  }
  // Files with a foreign extension are skipped silently, so their names must not turn up in the
  // report.
  EXPECT_EQ(errors.find("Backup"), std::string::npos);
  EXPECT_EQ(errors.find("Short"), std::string::npos);
  // The translators' documents stay open; the rejected ones were closed.
  int closed = 0;
  for (const auto& d : documents) closed += d->closes;
  // Same.htm, Bad.htm and Broken.htm make three. Backup.htm~ and Short.ht were never opened, so
  // they have nothing to close.
  EXPECT_EQ(closed, 3);
}

TEST_F(TranslatorTest, InformationComesFromTheCacheUntilTheFileChanges) {
  WriteTranslator("Five.htm", TranslatorHtml("'Five', 'five', '0', '0', 'allFiles', '5'", Appending("5")));
  EXPECT_EQ(Order(), "five,");
  // The first load finds no cache entry and has to run the script once.
  EXPECT_EQ(notes, std::vector<std::string>{"info five"});
  // Empties the registry but leaves the file cache, so the next load has to find the entry there.
  UnloadTranslators();
  const int opened = opens;
  EXPECT_EQ(Order(), "five,");
  EXPECT_EQ(notes.size(), 1u);
  EXPECT_EQ(opens, opened) << "no document is loaded for cached information";

  const std::string native = Native("program/Translators/Five.htm");
  // Only the time changes, not the content. The entry belongs to the old time, so the script must
  // be asked again and a second note appears.
  std::filesystem::last_write_time(native, std::filesystem::last_write_time(native) + std::chrono::seconds(5));
  UnloadTranslators();
  EXPECT_EQ(Order(), "five,");
  EXPECT_EQ(notes.size(), 2u);
}

// By priority the chain is asp 1, five 5, empty 7, throws 8, ten 10. The two in the middle yield
// nothing usable, which shows that a failing translator does not break the chain.
TEST_F(TranslatorTest, ChainRunsOnlyInsideAScopeEachOnTheOutputOfTheOneBefore) {
  WriteTranslator("Ten.htm", TranslatorHtml("'Ten', 'ten', '0', '0', 'allFiles', '10'", Appending("10")));
  WriteTranslator("Five.htm", TranslatorHtml("'Five', 'five', '0', '0', 'allFiles', '5'", Appending("5")));
  WriteTranslator("Empty.htm", TranslatorHtml("'Empty', 'empty', '0', '0', 'allFiles', '7'", "return '';"));
  WriteTranslator("Throws.htm", TranslatorHtml("'Throws', 'throws', '0', '0', 'allFiles', '8'", "throw 'no';"));
  WriteTranslator("Asp.htm", TranslatorHtml("'Asp', 'asp', '1', 'asp', '0', 'byExtension', '1'", Appending("asp")));
  TestDocument* page = Page(u"C:\\site\\page.htm", u"<p>x</p>");
  // No scope is open yet, so nothing runs and nothing is replaced.
  EXPECT_FALSE(TranslateDocument(u"", page->Doc(), true, false, nullptr, false));
  EXPECT_TRUE(replaced.empty());

  BeginJSDeferredUpdates();
  EXPECT_TRUE(TranslateDocument(u"", page->Doc(), true, false, nullptr, false));
  // Ten receives the output of five, as if the empty answer and the exception between them had not
  // happened. The asp translator stays out because the page is an .htm file.
  EXPECT_EQ(replaced, std::vector<std::string>{"<p>x</p>[5][10]"});
  CString held;
  // The upper-case extension still matches "asp", and priority 1 puts that translator first. With
  // apply false the result goes to held.
  TestDocument* asp = Page(u"C:\\site\\page.ASP", u"<%= 1 %>");
  EXPECT_TRUE(TranslateDocument(u"", asp->Doc(), false, false, &held, false));
  EXPECT_EQ(Text(held), "<%= 1 %>[asp][5][10]");
  EXPECT_EQ(replaced.size(), 1u) << "not applied";
  TestDocument* command = Page(u"C:\\site\\cmd.htm", u"<p>x</p>");
  command->command = true;
  // Refused although the scope is open, because of the command flag.
  EXPECT_FALSE(TranslateDocument(u"", command->Doc(), true, false, nullptr, false));
  CString out;
  // The page's stored markup was replaced above, yet the result starts from "<b>": the given
  // markup is used, not the document's.
  EXPECT_TRUE(TranslateMarkupForDocument(u"", page->Doc(), u"<b>", out));
  EXPECT_EQ(Text(out), "<b>[5][10]");
  // Pretends that a translator is running. It must be paired with LeaveTranslatorScript, or later
  // translations would be refused as well.
  EnterTranslatorScript();
  EXPECT_FALSE(TranslateDocument(u"", page->Doc(), true, false, nullptr, false)) << "refused inside a translator";
  LeaveTranslatorScript();
  EndJSDeferredUpdates();
  // Sessions must be gone after successful and refused calls alike.
  EXPECT_EQ(GetTranslationSessionCount(), 0);
}

// The last argument asks for live data: "m" first becomes "m[live]", and the ordinary function of
// the same translator then works on that.
TEST_F(TranslatorTest, LiveDataTranslationIsFollowedByOrdinaryTranslation) {
  WriteTranslator("Live.htm",
                  TranslatorHtml("'Live', 'live', '0', '0', 'allFiles', '5'", Appending("plain"), Appending("live")));
  TestDocument* page = Page(u"C:\\site\\page.htm", u"m");
  BeginJSDeferredUpdates();
  EXPECT_TRUE(TranslateDocument(u"", page->Doc(), true, false, nullptr, true));
  EndJSDeferredUpdates();
  EXPECT_EQ(replaced, std::vector<std::string>{"m[live][plain]"});
}

TEST_F(TranslatorTest, OnRequestTranslatorRunsOnlyByItsExactTitle) {
  // The answer stops after the title, so the mode stays on request and the chain passes this
  // translator by.
  WriteTranslator("Named.htm", TranslatorHtml("'Named', 'By Name'", "return '<' + url + '|' + markup + '>';"));
  TestDocument* page = Page(u"C:\\site\\page.htm", u"m");
  BeginJSDeferredUpdates();
  EXPECT_FALSE(TranslateDocument(u"", page->Doc(), true, false, nullptr, false));
  EndJSDeferredUpdates();
  // The title differs in case only and must find nothing, unlike the check for unique titles,
  // which ignores case.
  RunTranslatorByTitle(page->Doc(), u"by name", false, false);
  EXPECT_TRUE(replaced.empty());
  // Runs with no scope open, which TranslateDocument would refuse.
  RunTranslatorByTitle(page->Doc(), u"By Name", false, false);
  // The url argument is the document's location, so C:\site\page.htm reaches the script in its
  // file URL form.
  EXPECT_EQ(replaced, std::vector<std::string>{"<file:///C|/site/page.htm|m>"});
}

// Some rows pair "{{", which is searched as it is, with an expression that needs the lower-case
// copy, in both orders, so that the copy may be made at the first or the second expression. The
// row with accented letters checks case outside ASCII, and "zebra" fails the first pattern to
// reach the second.
TEST_F(TranslatorTest, RunIfsMatchByStringOrByExpression) {
  const struct {
    int mode;
    std::vector<CString> runIfs;
    const char16_t* text;
    bool matches;
  } cases[] = {
      {kTranslateByString, Strings({u"<%"}), u"a <%= b %>", true},
      {kTranslateByString, Strings({u"<%"}), u"a < % b", false},
      {kTranslateByString, Strings({u"#"}), u"x # y", true},
      {kTranslateByString, Strings({u"x"}), u"X", true},
      {kTranslateByString, Strings({u"<CF"}), u"<cfoutput>", true},
      {kTranslateByString, Strings({u"", u"a"}), u"a", false},
      {kTranslateByString, Strings({u"<?PHP", u"{{"}), u"a <?php b", true},
      {kTranslateByString, Strings({u"{{", u"<?Php"}), u"a <?PHP b", true},
      {kTranslateByString, Strings({u"<CF", u"{{"}), u"<cf {{", true},
      {kTranslateByString, Strings({u"<?php", u"<?="}), u"a <?PHx <?- b", false},
      {kTranslateByString, Strings({u"\u00c9t\u00e9"}), u"\u00e9T\u00c9", true},
      {kTranslateByExpression, Strings({u"<\\?php"}), u"<?PHP echo", true},
      {kTranslateByExpression, Strings({u"b+c$", u"^z"}), u"zebra", true},
      {kTranslateByExpression, Strings({u"b+c$"}), u"abcd", false},
  };
  for (const auto& c : cases) {
    // Never opened, so the path need not exist; matching uses the mode and the run-ifs alone. A
    // fresh translator per row also keeps compiled patterns from one row out of the next.
    JSFilterDoc translator(u"t.htm");
    translator.info.mode = c.mode;
    translator.info.runIfs = c.runIfs;
    EXPECT_EQ(MatchRunIfs(translator, c.text, 1), c.matches) << Text(c.text);
  }
  // The expressions ran in the engine, which no document holds.
  StopScriptEngine();
}

TEST_F(TranslatorTest, MarkupMatchesTranslatorsThatRunOnTheirOwn) {
  // Split, or the markup parser would take it for server markup.
  WriteTranslator("Php.htm", TranslatorHtml("'Php', 'php', '0', '1', '<' + '?php', 'byString', '5'", Appending("p")));
  // "other" is no known mode word, so this translator falls back to running on request.
  WriteTranslator("Hash.htm", TranslatorHtml("'Hash', 'hash', '0', '1', '#', 'other', '5'", Appending("h")));
  EXPECT_TRUE(IsTranslatableMarkup(u"x <?PHP y", -1));
  // Four characters leave "x <?", in which "<?php" is cut short.
  EXPECT_FALSE(IsTranslatableMarkup(u"x <?PHP y", 4));
  // Length 0 takes the whole text, so the "#" is there to be found and the mode alone prevents the
  // match.
  EXPECT_FALSE(IsTranslatableMarkup(u"#", 0)) << "the # translator runs only on request";
  // The same text matches here because this function does not look at the mode.
  EXPECT_TRUE(MatchAnyTranslatorRunIfs(u"#", 1));
  EXPECT_TRUE(AnyTranslatorAccepts(u"<?php", 1));
  EXPECT_FALSE(AnyTranslatorAccepts(u"plain", 1));
}

TEST_F(TranslatorTest, InformationParsesWithDefaultsAndRejectsBadCounts) {
  // Gives the "%PHP_MySQL%" row a document type to expand.
  scratch_.Write("program/DocumentTypes/types.xml",
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<documenttypes><documenttype id=\"PHP_MySQL\" "
                 "servermodel=\"PHP MySQL\" internaltype=\"Dynamic\" winfileextension=\"php,php3\" "
                 "file=\"Default.php\"><title>PHP</title></documenttype></documenttypes>\n");
  LoadDocumentTypes();
  // An extension count of 0 turns allFiles on, while an answer that ends after the title leaves it
  // off. A missing or empty priority gives 50. A mode by string with no run-ifs falls back to on
  // request, and an unknown type such as "%Nothing%" does not spoil the answer.
  const struct {
    std::vector<CString> strings;
    bool valid;
    int mode;
    int priority;
    bool allFiles;
    const char* extensions;
  } cases[] = {
      {Strings({u"A-b_1", u"t"}), true, kTranslateOnRequest, 50, false, ""},
      {Strings({u"A", u"t", u"0"}), true, kTranslateOnRequest, 50, true, ""},
      {Strings({u"A", u"t", u"2", u"asp", u"*"}), true, kTranslateOnRequest, 50, true, "asp,*,"},
      {Strings({u"A", u"t", u"2", u"%PHP_MySQL%", u"%Nothing%", u"0", u"byExtension"}), true, kTranslateByExtension, 50,
       false, "php,php3,dwt,"},
      {Strings({u"A", u"t", u"1", u"asp", u"1", u"<%", u"BYSTRING", u"7"}), true, kTranslateByString, 7, false, "asp,"},
      {Strings({u"A", u"t", u"0", u"0", u"byString"}), true, kTranslateOnRequest, 50, true, ""},
      {Strings({u"A", u"t", u"0", u"1", u"x", u"byExpression", u""}), true, kTranslateByExpression, 50, true, ""},
      {Strings({u"A", u"t", u"0", u"0", u"weird", u"-3"}), true, kTranslateOnRequest, -3, true, ""},
      {Strings({u"A", u"t", u"1"}), false, 0, 0, false, ""},
      {Strings({u"A", u"t", u"-1"}), false, 0, 0, false, ""},
      {Strings({u"A", u"t", u""}), false, 0, 0, false, ""},
      {Strings({u"A", u"t", u"0", u"2", u"x"}), false, 0, 0, false, ""},
      {Strings({u"A b", u"t"}), false, 0, 0, false, ""},
      {Strings({u"UNDEFINED", u"t"}), false, 0, 0, false, ""},
      {Strings({u"A", u""}), false, 0, 0, false, ""},
      {Strings({u"A"}), false, 0, 0, false, ""},
  };
  for (const auto& c : cases) {
    TranslatorInfo info;
    const std::string joined = Text(JoinTranslatorInfo(c.strings));
    ASSERT_EQ(ParseTranslatorInfo(c.strings, info), c.valid) << joined;
    // Checked for the invalid rows too: joining must keep empty strings and the number of strings
    // whether or not they parse.
    EXPECT_EQ(SplitTranslatorInfo(JoinTranslatorInfo(c.strings)), c.strings) << joined;
    // The other columns of an invalid row are placeholders and mean nothing.
    if (!c.valid) continue;
    std::string extensions;
    for (const CString& e : info.extensions) extensions += Text(e) + ",";
    EXPECT_EQ(info.mode, c.mode) << joined;
    EXPECT_EQ(info.priority, c.priority) << joined;
    EXPECT_EQ(info.allFiles, c.allFiles) << joined;
    EXPECT_EQ(extensions, c.extensions) << joined;
  }
}

TEST_F(TranslatorTest, ShippedTranslatorsShowServerMarkupAsPlaceholders) {
  for (const auto& entry : std::filesystem::directory_iterator(pl::SourceDir() + "/config/Translators")) {
    // Loading looks in the scratch program folder, so the shipped files have to be copied there
    // first.
    std::filesystem::copy_file(entry.path(), scratch_ / "program/Translators" / entry.path().filename());
  }
  // The error list lives for the program run: earlier tests may have filled it.
  const std::string earlierErrors = ReportedErrors();
  EXPECT_EQ(Order(), "Server-side includes,Server blocks,Template expressions,");
  // Compared with the earlier report instead of an empty one, so just the errors added by this
  // load would make a difference.
  EXPECT_EQ(ReportedErrors(), earlierErrors);
  // The page is empty because the markup is passed in directly; it serves as the document of the
  // session.
  TestDocument* page = Page(u"C:\\site\\page.htm", u"");
  CString out;
  ASSERT_TRUE(TranslateMarkupForDocument(
      u"", page->Doc(),
      u"<p title=\"<%= t %>\">Hi <%= name %> {{ user.name }}</p><!-- #include virtual=\"/inc/head.html\" -->"
      u"<?php echo 1; ?><script>var x = {{a}};</script>",
      out));
  const std::string translated = Text(out);
  // Server markup in running text becomes a placeholder element with its escaped source, while the
  // same kind of markup inside an attribute or a script has to come out unchanged.
  for (const char* expected :
       {"<p title=\"<%= t %>\">Hi ",
        "<qv:serverblock translator=\"ServerBlocks\" kind=\"asp-output\" source=\"&lt;%= name %&gt;\">name"
        "</qv:serverblock>",
        "<qv:expression translator=\"TemplateExpressions\" kind=\"mustache\" source=\"{{ user.name }}\">"
        "user.name</qv:expression>",
        "<qv:include translator=\"ServerIncludes\" kind=\"include\" source=\"&lt;!-- #include "
        "virtual=&quot;/inc/head.html&quot; --&gt;\">include /inc/head.html</qv:include>",
        "kind=\"php-code\" source=\"&lt;?php echo 1; ?&gt;\">echo 1;</qv:serverblock>",
        "<script>var x = {{a}};</script>"}) {
    EXPECT_NE(translated.find(expected), std::string::npos) << expected << "\nin " << translated;
  }
}

// The translators read a page once: each place found after the one before
// is asked about from where that question stopped (inside a tag, inside a
// script or style), and an opener missing from the rest is not looked for
// again; what they answer is the same for every place of the page.
TEST_F(TranslatorTest, ShippedTranslatorsJudgeEachPlaceOfALongPageAlike) {
  for (const auto& entry : std::filesystem::directory_iterator(pl::SourceDir() + "/config/Translators")) {
    std::filesystem::copy_file(entry.path(), scratch_ / "program/Translators" / entry.path().filename());
  }
  TestDocument* page = Page(u"C:\\site\\page.htm", u"");
  // One stretch holds three expressions to replace, one server block to replace, and four places
  // to keep: two attributes, a style and a script.
  const std::u16string stretch =
      u"<a href=\"x\">{{ one }}</a><img alt='${ in tag }' src=\"y\">${two}<style>p{{x}}</style>"
      u"<b title=\"<%= t %>\">{{three}}</b><script>${ code }</script><% block %>";
  std::u16string markup;
  // Repeating the stretch makes the translators return to the same kinds of places after they have
  // passed them.
  for (int i = 0; i < 3; ++i) markup += stretch;
  CString out;
  ASSERT_TRUE(TranslateMarkupForDocument(u"", page->Doc(), CString(markup), out));
  const std::string translated = Text(out);
  const auto count = [&](const std::string& text) {
    size_t found = 0;
    // Moves on by one character after each hit, so neighbouring places are counted separately.
    for (size_t at = translated.find(text); at != std::string::npos; at = translated.find(text, at + 1)) ++found;
    return found;
  };
  // Three expressions in each of three stretches make nine; one block in each makes three.
  EXPECT_EQ(count("<qv:expression "), 9u) << translated;
  EXPECT_EQ(count("<qv:serverblock "), 3u) << translated;
  for (const char* kept :
       {"alt='${ in tag }'", "<style>p{{x}}</style>", "title=\"<%= t %>\"", "<script>${ code }</script>"})
    EXPECT_EQ(count(kept), 3u) << kept << "\nin " << translated;
  for (const char* placed :
       {"source=\"{{ one }}\"", "source=\"${two}\"", "source=\"{{three}}\"", "source=\"&lt;% block %&gt;\""})
    EXPECT_EQ(count(placed), 3u) << placed << "\nin " << translated;
}

TEST_F(TranslatorTest, RangeScanStopsAtTheFirstListedTag) {
  TestDocument* d = NewDocument();
  ::Run* p = d->AddElement(TAG_P);
  // The b element is placed inside p, so the scan has to go down into the range's content to find
  // it.
  d->AddElement(TAG_B, p);
  RunRange range;
  range.SetRunSpan(p, p);
  // TAG_I is not in the document, so the scan must try the second tag of the list as well. The -1
  // ends the list and has to be there.
  const int bold[] = {TAG_I, TAG_B, -1};
  const int table[] = {TAG_TABLE, -1};
  EXPECT_EQ(RangeContainsAnyTag(range, bold), 1);
  EXPECT_EQ(RangeContainsAnyTag(range, table), 0);
}

}  // namespace
}  // namespace script_test
