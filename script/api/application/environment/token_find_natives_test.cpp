// Tokens, command files run by name, the find set-up by focus area and the
// program's lists, over real pages, command files and the site list.
#include <string>
#include <utility>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/edit_opcode_table.h"
#include "script/api/api_test_fixture.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/application/environment/editing_settings.h"
#include "script/api/application/environment/resource_symbols.h"
#include "script/api/application/environment/text_natives.h"
#include "script/api/application/environment/token_command_natives.h"
#include "script/api/application/interface/find_natives.h"
#include "script/api/application/interface/list_setting_natives.h"
#include "script/commands/command_map.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/script_messages.h"

namespace {

using api_test::ScriptApiTest;
using api_test::Utf8;

// The recording functions below capture nothing, so they reach the running fixture's call list and
// the pretended focus area through these two globals.
std::vector<std::string>* g_findCalls = nullptr;
const char* g_focus = "document";

// Replaces the find operations with recorders, so a test can compare the exact calls a script
// leads to without any real search. Each call becomes one line of text, such as "next 1 0" for
// target 1 with the flag false.
class TokenFindNativesTest : public ScriptApiTest {
 protected:
  void SetUp() override {
    ScriptApiTest::SetUp();
    g_findCalls = &calls_;
    g_focus = "document";
    // The operations are one object shared by the whole program, so the copy taken here has to be
    // put back in TearDown.
    saved_ = GetFindOperations();
    FindOperations& find = GetFindOperations();
    // The line holds target, mode, place and query in that order. An empty place leaves two blanks
    // in a row.
    find.setUp = [](int target, bool findOnly, const CString& query, const CString& what) {
      g_findCalls->push_back("setUp " + std::to_string(target) + (findOnly ? " find " : " replace ") + Utf8(what) +
                             " " + Utf8(query));
    };
    find.findNext = [](int target, bool flag) {
      g_findCalls->push_back("next " + std::to_string(target) + (flag ? " 1" : " 0"));
      return 0;
    };
    find.replace = [](int target) {
      g_findCalls->push_back("replace " + std::to_string(target));
      return 0;
    };
    find.replaceAll = [](int target) {
      g_findCalls->push_back("replaceAll " + std::to_string(target));
      return 0;
    };
    // Mimics the two forms of an area's name: only the markup area differs, being "html" in the
    // long form.
    GetApplicationNeighbours().focusAreaName = [](CString& out, bool longForm) {
      out = CString(pl::FromUtf8(g_focus));
      if (longForm && out == u"markup") out = u"html";
    };
    page_ = OpenPage("tokens.htm", "<html><body><p>x</p></body></html>");
  }

  void TearDown() override {
    GetFindOperations() = saved_;
    CSites::Get().RemoveAll();
    // Cleared because it points into a fixture that is about to go away.
    g_findCalls = nullptr;
    ScriptApiTest::TearDown();
  }

  // Empties the list as it returns it, so the next check sees only newer calls.
  std::vector<std::string> Take() { return std::exchange(calls_, {}); }

  void ExpectError(const char16_t* script, const CString& message) {
    // The last argument lets the evaluation fail; the returned text is then searched for the
    // message.
    const std::string error = Evaluate(page_, script, false);
    EXPECT_NE(error.find(Utf8(message)), std::string::npos) << error;
  }

  FindOperations saved_{};
  std::vector<std::string> calls_;
  CorvelDoc* page_ = nullptr;
};

// Each case gives a text, its separators and the tokens expected. The cases cover empty stretches,
// white space standing in for a blank, the other kind of quote inside a quoted part, a quote left
// open, and a backslash at the very end.
TEST(TokenSplitTest, QuotedPartsAndEscapesStayInTheirTokens) {
  struct Case {
    const char16_t* text;
    const char16_t* separators;
    std::vector<std::string> tokens;
  } const cases[] = {
      {u"a \"b c\" d", u" ", {"a", "\"b c\"", "d"}},
      {u"a,,b", u",", {"a", "b"}},
      {u"", u" ", {}},
      {u"a\tb\nc  d", u" ", {"a", "b", "c", "d"}},
      {u"a\tb", u",", {"a\tb"}},
      {u"x='1, 2',y", u",", {"x='1, 2'", "y"}},
      {u"\"it's\" next", u" ", {"\"it's\"", "next"}},
      {u"\"open only", u" ", {"\"open", "only"}},
      {u"a\\,b,c\\", u",", {"a\\,b", "c\\"}},
      {u"'a \"b' c", u" ", {"'a \"b'", "c"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> tokens;
    for (const CString& token : SplitTokens(c.text, c.separators)) tokens.push_back(Utf8(token));
    EXPECT_EQ(tokens, c.tokens) << Utf8(CString(c.text));
  }
  // The single quote at index 3 does not end a part opened by a double one; the match is at index
  // 4.
  EXPECT_EQ(FindClosingQuote(u"\"ab'\" c"), 4);
  // The quote at index 3 follows a backslash and is passed over, which leaves the one at index 5.
  EXPECT_EQ(FindClosingQuote(u"'a\\'b'"), 5);
  EXPECT_EQ(FindClosingQuote(u"\"never"), -1);
}

TEST_F(TokenFindNativesTest, TokensComeAsAnArrayOnTheApplicationAndTheWindow) {
  // The quoted part keeps its quotes and its blank, so the text makes three tokens and not four.
  EXPECT_EQ(Evaluate(page_, u"var t = tl.getTokens('a \"b c\" d', ' '); t.length + '|' + t.join('|')"),
            "3|a|\"b c\"|d");
  // Empty text gives an empty array, not null or undefined, so scripts can read its length without
  // a test.
  EXPECT_EQ(Evaluate(page_,
                     u"tl.getTokens('a,,b', ',').length + ',' + tl.getTokens('', ' ').length + ',' + "
                     u"Array.isArray(tl.getTokens('', ' '))"),
            "2,0,true");
  EXPECT_EQ(Evaluate(page_, u"getTokens('x y', ' ').join('+')"), "x+y");
  // One argument is refused: the separators have no default.
  ExpectError(u"tl.getTokens('a b')", FormatScriptMessage(kMsgWrongArgumentCount, "getTokens"));
}

TEST_F(TokenFindNativesTest, CommandFilesRunByTheirNameWithoutTheExtension) {
  // The page leaves traces in string buffers: receiveArguments writes the argument count and
  // values, and onLoad writes "ran". The order of the buffers therefore shows the order of the
  // calls.
  WriteShared("Commands/Note Args.htm",
              "<html><head><script>function receiveArguments() { var i = tl.createStringBuffer(); "
              "tl.setStringBuffer(i, arguments.length + ':' + Array.prototype.join.call(arguments, '/')); }</script>"
              "</head><body onLoad=\"tl.setStringBuffer(tl.createStringBuffer(), 'ran')\"></body></html>");
  RegisterCommandFile(Shared(u"Commands\\Note Args.htm"));
  // The second call uses other letter case and no extension, and still has to reach the same file.
  Evaluate(page_, u"tl.runCommand('Note Args.htm'); tl.popupCommand('note args', 1, 'two')");
  // Without further arguments the command only runs; with them it receives
  // them first.
  EXPECT_EQ(Evaluate(page_, u"[0, 1, 2, 3].map(function (i) { return tl.getStringBuffer(i); }).join(';')"),
            "ran;2:1/two;ran;false");
  // An unknown command runs nothing and is no error.
  EXPECT_EQ(Evaluate(page_, u"typeof tl.runCommand('nothing.htm')"), "undefined");
  // The function's name in the message is empty, since the native serves two names and passes
  // none.
  ExpectError(u"tl.runCommand()", FormatScriptMessage(kMsgWrongArgumentCount, ""));
}

// A page's script that runs a command while an edit of the page is open
// (its own recorded edit, and one already open around it): the command runs
// with the page's edits closed, and they are open again, as deep as before,
// once it returns.
TEST_F(TokenFindNativesTest, ACommandRunsOutsideThePagesOpenEdits) {
  // The command's page calls editCommandList, whose dialog is replaced below by a probe that notes
  // the edit status at that moment.
  WriteShared("Commands/Note Edit State.htm", "<html><body onLoad=\"tl.editCommandList()\"></body></html>");
  RegisterCommandFile(Shared(u"Commands\\Note Edit State.htm"));
  // Static so that the probe, which captures nothing, can use them.
  static CorvelDoc* watchedPage = nullptr;
  static std::vector<int>* states = nullptr;
  std::vector<int> seen;
  watchedPage = page_;
  states = &seen;
  ApplicationNeighbours& neighbours = GetApplicationNeighbours();
  const auto savedDialog =
      std::exchange(neighbours.runEditCommandsDialog, [] { states->push_back(watchedPage->GetEditStatus()); });
  // Probes before, during and after the command; the middle call comes from the command's own
  // page.
  const char16_t* script = u"tl.editCommandList(); tl.runCommand('Note Edit State.htm'); tl.editCommandList();";
  // The first round has only the edit recorded for the script, the second also has an edit open
  // around it.
  for (const bool outerEdit : {false, true}) {
    seen.clear();
    RunRange whole;
    page_->GetSelection(&whole);
    if (outerEdit) {
      ASSERT_EQ(page_->BeginEdit(whole, EditDescriptor(kEditOpcodeCompound)), S_OK);
    }
    // runCommand takes the page whose edits it suspends from the current document.
    SetJSCurrentDocument(page_);
    CString result;
    EXPECT_EQ(JSEvaluateInDocument(nullptr, page_, script, u"test.js", u"Label", 1, u"test", &result, 0, true, true,
                                   false, true, 0, true),
              0)
        << Utf8(result);
    // Open before the command, closed while it runs, open again after it.
    EXPECT_EQ(seen, (std::vector<int>{2, 0, 2})) << outerEdit;
    // The script's own edit has ended by now, so just the surrounding one, if any, still counts.
    EXPECT_EQ(page_->GetEditStatus(), outerEdit ? 2 : 0);
    if (outerEdit) {
      EXPECT_EQ(page_->EndEdit(), S_OK);
    }
    EXPECT_EQ(page_->GetEditStatus(), 0);
    // Ending an edit when none is open fails, which proves that suspending and resuming left the
    // depth balanced.
    EXPECT_EQ(page_->EndEdit(), E_FAIL) << "an edit was left open";
  }
  // The slot is shared, and the probe would write to a local list that is about to end.
  neighbours.runEditCommandsDialog = savedDialog;
  states = nullptr;
}

// Covers the number for each area and the fallback: an area without a number of its own, such as
// "none", counts as the document, 4.
TEST_F(TokenFindNativesTest, FindsGoToTheAreaWithTheFocus) {
  struct Case {
    const char* focus;
    int target;
  } const areas[] = {{"textView", 1}, {"markup", 2}, {"site", 3}, {"document", 4}, {"none", 4}};
  for (const Case& c : areas) {
    g_focus = c.focus;
    EXPECT_EQ(GetFindTarget(), c.target) << c.focus;
  }
  g_focus = "textView";
  // Without an argument the flag is true, so the two calls are recorded as "next 1 1" and "next 1
  // 0".
  Evaluate(page_, u"tl.findNext(); tl.findNext(false)");
  // The target is worked out anew at each call, so a change of focus between two scripts shows up
  // at once.
  g_focus = "site";
  Evaluate(page_, u"tl.findNext(); tl.replace(); tl.replaceAll(); tl.setUpComplexFind('<q/>')");
  EXPECT_EQ(Take(), (std::vector<std::string>{"next 1 1", "next 1 0", "next 3 1", "replace 3", "replaceAll 3",
                                              "setUp 3 find  <q/>"}));
}

TEST_F(TokenFindNativesTest, AScriptsFindIsBuiltFromItsParameterObject) {
  g_focus = "textView";
  // Here matchCase is the number 1, which counts as true. The place to search comes from
  // searchWhat, while target 1 still comes from the focus.
  Evaluate(page_, u"tl.setUpFind({searchString: 'a<b', searchSource: true, matchCase: 1, searchWhat: 'site'})");
  Evaluate(page_, u"tl.setUpFindReplace({searchString: 'x', replaceString: 'y', searchSource: false})");
  const std::vector<std::string> calls = Take();
  ASSERT_EQ(calls.size(), 2u);
  // Only the start is compared, as the rest of the line is the whole query XML.
  EXPECT_EQ(calls[0].rfind("setUp 1 find site ", 0), 0u) << calls[0];
  // The "<" of the search text must be escaped inside the XML attribute.
  EXPECT_NE(calls[0].find("qname=\"a&lt;b\" qraw=\"true\""), std::string::npos) << calls[0];
  // The object names no searchWhat, so the place is the default, "document".
  EXPECT_EQ(calls[1].rfind("setUp 1 replace document ", 0), 0u) << calls[1];
  EXPECT_NE(calls[1].find("param1=\"y\""), std::string::npos) << calls[1];
  // A false searchSource leaves the attribute out instead of writing "false".
  EXPECT_EQ(calls[1].find("qraw"), std::string::npos) << calls[1];
  // Both searchString and searchSource are required; leaving out either one gives the same
  // message.
  const CString missing = FormatScriptMessage(kMsgWrongArgumentType, "setUpFind", 0);
  ExpectError(u"tl.setUpFind({searchString: 'a'})", missing);
  ExpectError(u"tl.setUpFind({searchSource: true})", missing);
  // The replacing form needs replaceString as well.
  ExpectError(u"tl.setUpFindReplace({searchString: 'a', searchSource: true})",
              FormatScriptMessage(kMsgWrongArgumentType, "setUpFindReplace", 0));
  // The parameters are checked before any operation is called, so a refused object sets up
  // nothing.
  EXPECT_TRUE(Take().empty());
}

TEST_F(TokenFindNativesTest, SitesListByNameAndAddressAndSettingsAreStored) {
  // With no sites at all the result is null and not an empty array.
  EXPECT_EQ(Evaluate(page_, u"tl.getCZSiteNames()"), "null");
  CSiteInfo plain;
  plain.m_SiteName = u"Shop";
  plain.m_RootURL = u"HTTP://www.example.org/shop/";
  CSites::Get().Add(std::move(plain));
  CSiteInfo temporary;
  temporary.m_SiteName = u"Loose";
  // A temporary site must be missing from the list below.
  temporary.m_IsTemporary = true;
  CSites::Get().Add(std::move(temporary));
  CSiteInfo other;
  other.m_SiteName = u"Files";
  other.m_RootURL = u"ftp://files.example.org//";
  CSites::Get().Add(std::move(other));
  EXPECT_EQ(Evaluate(page_, u"tl.getCZSiteNames().join('|')"),
            "Shop - example.org/shop|Files - ftp://files.example.org");

  static int refreshed = 0;
  // Set again here because a static keeps its value when the test is repeated in one process.
  refreshed = 0;
  GetApplicationNeighbours().refreshViews = [] { ++refreshed; };
  const bool before = TranslatesServerSideIncludes();
  // Flips the setting, whatever it was, so the test does not depend on a stored value; the views
  // must be refreshed exactly once.
  Evaluate(page_, u"tl.setTranslateServerSideIncludes(!tl.getTranslateServerSideIncludes())");
  EXPECT_NE(TranslatesServerSideIncludes(), before);
  EXPECT_EQ(refreshed, 1);
  // Puts the setting back, as it outlives this test.
  SetTranslateServerSideIncludes(before);

  // No browser and no bookmarks folder on this system.
  EXPECT_EQ(Evaluate(page_, u"[tl.enableAddToBookmarks(), tl.enableDeleteBookmarks(), typeof tl.getFontList()].join()"),
            "false,false,undefined");
  // The favourites-delete dialog runs over the last editor frame (none here).
  static std::vector<CWnd*> deleteDialogOwners;
  deleteDialogOwners.clear();
  GetApplicationNeighbours().runFavoritesDeleteDialog = [](CWnd* owner) { deleteDialogOwners.push_back(owner); };
  EXPECT_EQ(Evaluate(page_, u"typeof tl.deleteFavorites()"), "undefined");
  // One call with a null owner: the dialog still opens when there is no frame to own it.
  EXPECT_EQ(deleteDialogOwners, std::vector<CWnd*>{nullptr});
  // The same getFontList that gave undefined above gives an array once this slot supplies names.
  GetApplicationNeighbours().frameFontNames = [](CStringArray& names) {
    names.Add(u"Arial, Helvetica");
    return true;
  };
  EXPECT_EQ(Evaluate(page_, u"tl.getFontList()[0]"), "Arial, Helvetica");
  // Names and charsets are parallel lists, so their lengths must agree, and the names must already
  // be in sorted order.
  EXPECT_EQ(Evaluate(page_,
                     u"var n = tl.getEncodingName(), c = tl.getEncodingCharset(); "
                     u"n.length == c.length && n.length > 0 && n.slice().sort().join() == n.join()"),
            "true");
}

// Looks up symbols in mixed case; a name that is not in the table and an empty name both give 0.
TEST(ResourceSymbolTest, SymbolsAreFoundByNameInAnyCase) {
  struct Case {
    const char16_t* name;
    int id;
  } const cases[] = {{u"IDOK", 1},
                     {u"idno", 7},
                     {u"IDYES", 6},
                     {u"ID_TABLE_MERGE_CELLS", 30162},
                     {u"id_edit_selectall", 30009},
                     {u"ID_APPLY_TEMPLATE", 32092},
                     {u"IDRETRY", 4},
                     {u"ID_NONE", 0},
                     {u"", 0}};
  for (const Case& c : cases) EXPECT_EQ(LookupResourceSymbol(c.name), c.id) << Utf8(CString(c.name));
  const std::span<const ResourceSymbol> table = ResourceSymbolTable();
  // Checks every neighbouring pair, without regard to case. The strict comparison also rules out
  // two entries that differ only in case.
  for (size_t i = 1; i < table.size(); ++i) {
    EXPECT_LT(CString(table[i - 1].name).CompareNoCase(table[i].name), 0) << Utf8(CString(table[i].name));
  }
}

}  // namespace
