// The template natives of the Document object on pages and templates
// written for each test, under the program's script API.
#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/runs/run.h"
#include "engine/tables/outlines/passthrough_editable_maintainer.h"
#include "platform/fs/native_path.h"
#include "platform/fs/test_files.h"
#include "script/api/api_test_fixture.h"
#include "script/api/routines/source_offsets.h"
#include "script/commands/command_map.h"
#include "script/menus/command_document_cache.h"
#include "templates/script/template_command_natives.h"
#include "templates/script/template_region_natives.h"
#include "templates/script/template_script_natives.h"

namespace {

// The tone expression stands outside the editable region, in locked markup, so a new value reaches
// the class attribute only when the template is applied again.
constexpr char kTemplate[] =
    "<html><head><title>t</title>\n"
    "<!-- TemplateParam name=\"tone\" type=\"text\" value=\"plain\" -->\n"
    "</head><body><p>locked</p>\n"
    "<!-- TemplateBeginEditable name=\"main\" --><p>content</p><!-- TemplateEndEditable -->\n"
    "<p class=\"@@(tone)@@\">toned</p></body></html>";

// Its tone is "bright" where the template's default is "plain", so a test that reads "bright"
// knows the value came from the page and not from the template.
constexpr char kScriptInstance[] =
    "<html><!-- InstanceBegin template=\"Templates/main.dwt\" codeOutsideHTMLIsLocked=\"false\" -->"
    "<head><title>t</title>\n"
    "<!-- InstanceParam name=\"tone\" type=\"text\" value=\"bright\" -->\n"
    "</head><body><p>locked</p>\n"
    "<!-- InstanceBeginEditable name=\"main\" --><p>mine</p><!-- InstanceEndEditable -->\n"
    "<p class=\"bright\">toned</p></body><!-- InstanceEnd --></html>";

// Gives each test the script API with the template natives installed, and a site whose template an
// instance page can find.
class TemplateScriptNativesTest : public api_test::ScriptApiTest {
 protected:
  void SetUp() override {
    ScriptApiTest::SetUp();
    // Comes before a test opens its first page, since the natives must be in the function tables
    // before the script engine makes a window.
    InstallTemplateScriptNatives();
  }

  // Pages and cached command documents are closed while the site they may belong to is still
  // listed; the base class is torn down last.
  void TearDown() override {
    CloseAll();
    UICommandDocuments().CloseAll();
    if (site_) CSites::Get().RemoveSite(site_);
    ScriptApiTest::TearDown();
  }

  // The page's template is found through the site it belongs to.
  CorvelDoc* OpenInstance() {
    scratch_.Write("site/Templates/main.dwt", kTemplate);
    auto site = std::make_unique<CSiteInfo>();
    site->m_RootURL = u"http://www.example.test/";
    site->m_LocalDirectory = CString(pl::FromNative(scratch_ / "site")) + u"\\";
    site_ = CSites::Get().InsertSiteAt(0, std::move(site));
    return OpenPage("page.html", kScriptInstance);
  }

  // Owned by the site list once inserted and kept here only so that TearDown can remove it; null
  // in tests that never call OpenInstance.
  CSiteInfo* site_ = nullptr;
};

// The scripts share the page's globals: p, q and r are declared with var, so a later Evaluate on
// the same page can use an object that an earlier one made.
TEST_F(TemplateScriptNativesTest, ParametersAreReadAndAppliedAndAPassthroughOneKeepsItsValue) {
  CorvelDoc* page = OpenInstance();
  EXPECT_EQ(Evaluate(page,
                     u"var p = document.getTemplateParameters();"
                     "[p.values.tone, p.types.tone, p.passthrough.tone, p.returnValue].join()"),
            "bright,text,false,-1");
  // Marked passthrough, the parameter keeps its value whatever "values" says.
  EXPECT_EQ(Evaluate(page,
                     u"p.values.tone = 'dark'; p.passthrough.tone = true;"
                     "String(document.setTemplateParameters(p))"),
            "true");
  // Searching the whole markup covers both places the value could show: the InstanceParam comment
  // and the class attribute.
  EXPECT_EQ(Evaluate(page, u"document.documentElement.outerHTML").find("dark"), std::string::npos);
  EXPECT_EQ(Evaluate(page,
                     u"var q = document.getTemplateParameters(); q.values.tone = 'dark';"
                     "q.passthrough.tone = false; String(document.setTemplateParameters(q))"),
            "true");
  // Asks a newly made object, so the answer comes from the page and not from q, which was set to
  // "dark" by the script itself.
  EXPECT_EQ(Evaluate(page, u"document.getTemplateParameters().values.tone"), "dark");
  // Every object shares the one prototype of its class.
  EXPECT_EQ(Evaluate(page,
                     u"var r = document.getTemplateParameters(); var proto = Object.getPrototypeOf(r);"
                     "[proto === Object.getPrototypeOf(q), Object.getOwnPropertyNames(proto).length,"
                     "typeof TemplateParameters].join()"),
            "true,1,function");
  // The parameter's new value has also gone through the template's expression into the locked
  // paragraph.
  EXPECT_NE(Evaluate(page, u"document.documentElement.outerHTML").find("class=\"dark\""), std::string::npos);
  // A page made from no template has no parameters.
  CorvelDoc* plain = OpenPage("plain.html", "<html><body><p>x</p></body></html>");
  // The call still returns an object whose "values" can be read; it just has no keys.
  EXPECT_EQ(Evaluate(plain, u"String(Object.keys(document.getTemplateParameters().values).length)"), "0");
}

// Each call has one thing wrong: a plain object in place of one from getTemplateParameters, a kind
// with a capital letter, and two directions that are neither up nor down. With false as the last
// argument, Evaluate's answer is the error text, which has to contain the native's name.
TEST_F(TemplateScriptNativesTest, RefusedArgumentsNameTheNative) {
  CorvelDoc* page = OpenInstance();
  const struct {
    const char16_t* script;
    const char* native;
  } cases[] = {
      {u"document.setTemplateParameters({values: {tone: 'x'}})", "setTemplateParameters"},
      {u"document.createTemplateRegion(0, 0, 'Editable', 'x')", "createTemplateRegion"},
      {u"document.canMoveRepeatEntry('up); x(')", "canMoveRepeatEntry"},
      {u"document.canMoveRepeatEntry('left')", "canMoveRepeatEntry"},
  };
  for (const auto& c : cases) {
    const std::string error = Evaluate(page, c.script, false);
    EXPECT_NE(error.find(c.native), std::string::npos) << error;
  }
}

// A quoted direction needs the same quote at both ends, so "up' is refused, and the case must
// match, so Up is refused. The form with a parenthesis matters because a bare direction becomes
// part of a script call, where it would end the call early.
TEST_F(TemplateScriptNativesTest, OnlyUpAndDownBareOrQuotedAreRepeatEntryDirections) {
  const struct {
    const char16_t* direction;
    bool accepted;
  } cases[] = {
      {u"up", true},  {u"down", true}, {u"\"up\"", true},   {u"'down'", true},
      {u"Up", false}, {u"", false},    {u"up); x(", false}, {u"\"up'", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsRepeatEntryDirection(c.direction), c.accepted);
}

// The first command answers true only for three arguments with null on both sides of the
// direction, so a "true" for up proves the shape of the call, and "false" for down proves the
// direction is passed on. The second command answers through returnValue and accepts only
// "repeating", which tells the repeating question from the optional one.
TEST_F(TemplateScriptNativesTest, EnablingTestsAskTheCommandFilesWithTheirArguments) {
  // Bare directions reach the test as names the command defines.
  WriteShared("Commands/MoveRepeatEntry.htm",
              "<html><head><script>var up = 'up', down = 'down';\n"
              "function canAcceptCommand(a, direction, c) {\n"
              "  return a === null && c === null && arguments.length == 3 && direction == 'up';\n"
              "}</script></head><body></body></html>");
  WriteShared(
      "Commands/canMakeTemplateContent.htm",
      "<html><head><script>\n"
      "function receiveArguments(answer, dom) {\n"
      "  answer.returnValue = answer.contentType == 'repeating' && typeof dom.canMoveRepeatEntry == 'function';\n"
      "}</script></head><body></body></html>");
  RegisterCommandFile(Shared(u"Commands\\canMakeTemplateContent.htm"));
  CorvelDoc* page = OpenInstance();
  const struct {
    const char16_t* script;
    const char* answer;
  } cases[] = {
      {u"String(document.canMoveRepeatEntry('up'))", "true"},
      {u"String(document.canMoveRepeatEntry('\"up\"'))", "true"},
      {u"String(document.canMoveRepeatEntry('down'))", "false"},
      {u"String(document.canMarkSelectionRepeating())", "true"},
      {u"String(document.canMarkSelectionOptional())", "false"},
      // Without its command file the answer stays false.
      {u"String(document.canPasteRepeatEntry())", "false"},
  };
  for (const auto& c : cases) EXPECT_EQ(Evaluate(page, c.script), c.answer) << api_test::Utf8(CString(c.script));
  // Drops the loaded command files, which were written for this test alone.
  UnloadAllJSCommands();
}

TEST_F(TemplateScriptNativesTest, TemplateMarkupInASourceRange) {
  CorvelDoc* page = OpenPage("Templates/t.dwt", "<html><body><p>before @@(x)@@ after</p></body></html>");
  // The page begins with its html tag, so an index into outerHTML is also a source offset. The
  // expression takes seven characters from "at": at - 3 to at + 8 covers it with a little text on
  // both sides, while at - 6 to at - 1 is just "efore".
  Evaluate(page, u"var s = document.documentElement.outerHTML; var at = s.indexOf('@@');");
  EXPECT_EQ(Evaluate(page, u"String(document.rangeContainsTemplateMarkup(at - 3, at + 8))"), "true");
  EXPECT_EQ(Evaluate(page, u"String(document.rangeContainsTemplateMarkup(at - 6, at - 1))"), "false");
  // Equal offsets answer false without a document to look at.
  EXPECT_EQ(Evaluate(page, u"String(document.rangeContainsTemplateMarkup.call({}, at, at))"), "false");
}

// The two offsets cover the four letters of "keep", leaving " this text" outside. The checks ask
// only that the region has its name and the word is still there, not how the markup is laid out.
TEST_F(TemplateScriptNativesTest, ATemplateRegionIsMadeAroundASourceRange) {
  CorvelDoc* page = OpenPage("Templates/r.dwt", "<html><body><p>keep this text</p></body></html>");
  Evaluate(page,
           u"var s = document.documentElement.outerHTML; var at = s.indexOf('keep');"
           "document.createTemplateRegion(at, at + 4, 'editable', 'intro');");
  const std::string markup = Evaluate(page, u"document.documentElement.outerHTML");
  EXPECT_NE(markup.find("name=\"intro\""), std::string::npos) << markup;
  EXPECT_NE(markup.find("keep"), std::string::npos) << markup;
}

TEST_F(TemplateScriptNativesTest, TheSyntaxCheckRunsTheTemplateInItsSandbox) {
  const struct {
    const char* body;
    const char* answer;
  } cases[] = {
      {"<p class=\"@@(1 + 1)@@\">fine</p>", "true"},
      // The application object is out of a template's reach.
      {"<p class=\"@@(tl.getDocumentDOM())@@\">reach</p>", "false"},
      {"<p class=\"@@(((1)@@\">broken</p>", "false"},
      // A condition asks the template's own parameter, at its default.
      {"<!-- TemplateParam name=\"box\" type=\"boolean\" value=\"true\" --><!-- TemplateBeginIf cond=\"box\" -->"
       "<p>box</p><!-- TemplateEndIf -->",
       "true"},
      {"<!-- TemplateBeginIf cond=\"undeclared\" --><p>box</p><!-- TemplateEndIf -->", "false"},
  };
  int n = 0;
  // The counter gives each case a file of its own, s0.dwt to s4.dwt, so no case reuses the page of
  // an earlier one.
  for (const auto& c : cases) {
    CorvelDoc* page =
        OpenPage("Templates/s" + std::to_string(n++) + ".dwt", std::string("<html><body>") + c.body + "</body></html>");
    EXPECT_EQ(Evaluate(page, u"String(document.checkTemplateSyntax())"), c.answer) << c.body;
  }
}

// The offsets' answer is the run walk's answer over the same element, for
// every element of the sample site's template.
TEST_F(TemplateScriptNativesTest, SourceOffsetsAnswerAsTheRunsOfEveryElementOfTheSampleTemplate) {
  CorvelDoc* page = OpenPage("main.dwt", pl::ReadFileBytes(pl::SourceDir() + "/samples/site/Templates/main.dwt"));
  ASSERT_NE(page, nullptr);
  int elements = 0, holding = 0;
  // The walk keeps its own stack. Children are pushed before a run is filtered, so elements below
  // an untagged run are still reached.
  std::vector<::Run*> pending{page->GetRootRun()};
  while (!pending.empty()) {
    ::Run* run = pending.back();
    pending.pop_back();
    for (::Run* child = run->GetFirstChild(); child; child = child->GetNextSibling()) pending.push_back(child);
    int start = -1, end = -1;
    // Leaves out runs without a tag, without source offsets or with an empty span, for which there
    // is no source range to compare.
    if (!run->IsTagged() || !GetRunSourceOffsets(page, run, start, end, false, false) || start >= end) continue;
    RunRange range;
    range.SetRunSpan(run, run);
    // This answer is taken straight from the run; the one below goes from offsets back to runs, so
    // a difference points to the conversion.
    const bool byRuns = RangeHoldsTemplateMarkup(*page, range, false);
    EXPECT_EQ(ContainsTemplateMarkup(start, end, *page), byRuns) << "element at " << start << ".." << end;
    EXPECT_FALSE(ContainsTemplateMarkup(start, start, *page));
    ++elements;
    holding += byRuns ? 1 : 0;
  }
  // Without these counts the test could pass having compared nothing. The last two make sure that
  // both answers, true and false, came up among the elements.
  EXPECT_GT(elements, 10);
  EXPECT_GT(holding, 0);
  EXPECT_LT(holding, elements);
}

}  // namespace
