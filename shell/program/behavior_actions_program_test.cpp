// Behavior actions read from their HTML files by the running program's
// script engine: what "behaviorFunction" yields, the safe-in-templates mark,
// and the catalogue's warm start from its records.
#include <gtest/gtest.h>

#include <string>

#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "extensions-ui/behaviors/behavior_action_catalog.h"
#include "extensions-ui/behaviors/behavior_doc_opener.h"
#include "script/documents/document_scripts.h"
#include "shell/program/testing/running_program.h"

namespace {

// Writes action files into the shared configuration of a running program and checks what its
// script engine makes of them. OpenAndPrepare calls the file's behaviorFunction, turns the answer
// into function names with their source texts and fills the record. The catalogue works through
// the same kind of opener and must come to the same records a second time without opening the
// files. Openers and catalogues are made inside the tests, so none of these objects carries over
// from one test to the next.
class BehaviorActionsProgramTest : public RunningProgramTest {
 protected:
  // The file is written under a name with slashes, while the path handed back for the program uses
  // backslashes; both mean the same file.
  CString WriteAction(const std::string& name, const std::string& markup) {
    WriteShared("Behaviors/Actions/" + name, markup);
    return Shared(u"Behaviors\\Actions\\") + CString(pl::FromUtf8(name));
  }
};

// QV_note is defined twice, once in a server script and once for the client, and QV_helper comes
// first in the returned list. A test can thus tell which definition was taken and whether the
// order was kept.
constexpr const char* kSupportAndMain =
    "<!-- SAFE-IN-TEMPLATES --><html><head><title>Show Note</title>"
    "<script runat=\"server\">function QV_note() { return 'server'; }</script>"
    "<script>function QV_helper(x) { return x; }\n"
    "function QV_note(text) { document.QV_returnValue = QV_helper(text); }\n"
    "function behaviorFunction() { return 'QV_helper, QV_note'; }\n"
    "function applyBehavior(name, tag, event) { return 'QV_note()'; }</script></head>"
    "<body><form><input name=\"text\"></form></body></html>";

TEST_F(BehaviorActionsProgramTest, ActionsYieldTheirFunctionsInOrderAndTheirMarks) {
  const CString path = WriteAction("Show Note.htm", kSupportAndMain);
  BehaviorDocOpener opener;
  BehaviorActionRecord record;
  BehaviorFunctions functions;
  CString error;
  ASSERT_TRUE(opener.OpenAndPrepare(path, record, functions, error)) << pl::ToUtf8(error.View()) << messages_;
  // Fatal on a mismatch, because texts[1] is read next and must exist as the text of QV_note.
  ASSERT_EQ(functions.names, (std::vector<CString>{u"QV_helper", u"QV_note"}));
  EXPECT_NE(functions.texts[1].Find(u"document.QV_returnValue = QV_helper"), -1)
      << "the client definition, not the server one";
  EXPECT_TRUE(record.safeInTemplates);
  EXPECT_EQ(record.title, CString(u"Show Note"));
  // Of the two functions the record keeps QV_note, the one that ends the list and that
  // applyBehavior calls.
  EXPECT_EQ(record.behaviorFunction, CString(u"QV_note"));
  EXPECT_EQ(opener.TitleOf(path), CString(u"Show Note"));
  BehaviorDoc* action = opener.LoadedAction(path);
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->GetBehaviorFunctionName(), CString(u"QV_note"));
  int scripts = 0;
  ::Run* root = action->GetRootRun();
  // Walks the action's whole tree in document order, bounded by its root; the tag is looked at
  // only on runs that have one.
  for (::Run* run = root->FirstChildRaw(); run; run = NextInDocument(run, root)) {
    if (run->IsTagged() && run->tag == TAG_SCRIPT) ++scripts;
  }
  EXPECT_EQ(scripts, 0) << "a prepared action drops its script elements";
}

TEST_F(BehaviorActionsProgramTest, ActionsThatCannotApplyThemselvesAreRefused) {
  // Each case fails in its own way: the first has no applyBehavior, the second has no
  // behaviorFunction, and the third has both but throws when asked for its functions.
  struct Case {
    const char* file;
    const char* markup;
  } cases[] = {
      {"No Apply.htm",
       "<html><head><script>function behaviorFunction() { return 'function QV_a() {}'; }</script></head>"
       "<body></body></html>"},
      {"No Functions.htm", "<html><head><script>function applyBehavior() { return ''; }</script></head></html>"},
      {"Throws.htm",
       "<html><head><script>function behaviorFunction() { throw new Error('broken action'); }\n"
       "function applyBehavior() { return ''; }</script></head></html>"},
  };
  BehaviorDocOpener opener;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Fresh in each round, while the opener is shared, so an error text left from an earlier case
    // cannot satisfy the check below.
    BehaviorActionRecord record;
    BehaviorFunctions functions;
    CString error;
    EXPECT_FALSE(opener.OpenAndPrepare(WriteAction(c.file, c.markup), record, functions, error));
    EXPECT_FALSE(error.IsEmpty());
  }
}

TEST_F(BehaviorActionsProgramTest, AWarmStartRestoresEveryActionWithoutOpeningItsFile) {
  const CString first = WriteAction("Show Note.htm", kSupportAndMain);
  // This action answers with the source of a function, where Show Note answers with a list of
  // names; the catalogue has to find both by function name.
  const CString second = WriteAction(
      "Go.htm",
      "<html><head><title>Go To</title><script>function behaviorFunction() { return 'function QV_go() {}'; }\n"
      "function applyBehavior() { return 'QV_go()'; }</script></head><body></body></html>");
  // The cold round must come first: it opens both files and leaves the records that the warm
  // round, with a new opener and catalogue, starts from.
  for (bool warm : {false, true}) {
    SCOPED_TRACE(warm ? "warm" : "cold");
    BehaviorDocOpener opener;
    BehaviorActionCatalog catalog(opener);
    catalog.AddActionFile(first, u"Show Note.htm");
    catalog.AddActionFile(second, u"Go.htm");
    catalog.LoadAll();
    ASSERT_EQ(catalog.Actions().size(), 2u) << pl::ToUtf8(catalog.TakeErrorText().View());
    for (const BehaviorActionEntry& action : catalog.Actions()) EXPECT_EQ(action.opened, !warm);
    ASSERT_NE(catalog.FindByFunction(u"QV_note"), nullptr);
    // QV_note assigns document.QV_returnValue. The mark is checked in both rounds, so it has to
    // survive in the stored record.
    EXPECT_TRUE(catalog.FindByFunction(u"QV_note")->record.returnsValue);
    EXPECT_EQ(catalog.FindByFunction(u"QV_go")->record.title, CString(u"Go To"));
  }
}

}  // namespace
