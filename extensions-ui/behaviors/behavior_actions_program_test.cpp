// Behavior actions read from their HTML files by the running program's
// script engine: what "behaviorFunction" yields, the safe-in-templates mark,
// and the catalogue's warm start from its records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "extensions-ui/behaviors/behavior_action_catalog.h"
#include "extensions-ui/behaviors/behavior_doc_opener.h"
#include "extensions-ui/behaviors/behavior_doc_template.h"
#include "extensions-ui/behaviors/behavior_palette_frame.h"
#include "platform/afx/menu.h"
#include "script/documents/document_scripts.h"
#include "script/documents/installed_behaviors.h"
#include "script/runtime/script_host.h"
#include "testing/running_program.h"

namespace {

class BehaviorActionsProgramTest : public RunningProgramTest {
 protected:
  // Writes the file into the configuration folder and returns its path with backslashes, the form
  // in which the tests hand it to the opener.
  CString WriteAction(const std::string& name, const std::string& markup) {
    WriteShared("Behaviors/Actions/" + name, markup);
    return Shared(u"Behaviors\\Actions\\") + CString(pl::FromUtf8(name));
  }
};

// One action that touches several rules at once: the marker comment stands first, a server script
// defines QV_note before the client one does, and behaviorFunction answers names instead of
// definitions. QV_note assigns the return value, and the helper is listed ahead of it so that
// QV_note is the function the event calls.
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
  // The names come in the order of the answer, and the last of them becomes the record's behavior
  // function below.
  ASSERT_EQ(functions.names, (std::vector<CString>{u"QV_helper", u"QV_note"}));
  EXPECT_NE(functions.texts[1].Find(u"document.QV_returnValue = QV_helper"), -1)
      << "the client definition, not the server one";
  EXPECT_TRUE(record.safeInTemplates);
  EXPECT_EQ(record.title, CString(u"Show Note"));
  EXPECT_EQ(record.behaviorFunction, CString(u"QV_note"));
  EXPECT_EQ(opener.TitleOf(path), CString(u"Show Note"));
  // Preparing leaves the action's document loaded, so it can be asked for by its path afterwards.
  BehaviorDoc* action = opener.LoadedAction(path);
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->GetBehaviorFunctionName(), CString(u"QV_note"));
  int scripts = 0;
  ::Run* root = action->GetRootRun();
  // Visits every run below the root in document order. The tag is compared for tagged runs alone.
  for (::Run* run = root->FirstChildRaw(); run; run = NextInDocument(run, root)) {
    if (run->IsTagged() && run->tag == TAG_SCRIPT) ++scripts;
  }
  EXPECT_EQ(scripts, 0) << "a prepared action drops its script elements";
}

TEST_F(BehaviorActionsProgramTest, ActionsThatCannotApplyThemselvesAreRefused) {
  // The first action has no applyBehavior, the second no behaviorFunction, and the third has both
  // but throws when asked for its functions. Each must be refused with a text to show.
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
    BehaviorActionRecord record;
    BehaviorFunctions functions;
    CString error;
    EXPECT_FALSE(opener.OpenAndPrepare(WriteAction(c.file, c.markup), record, functions, error));
    EXPECT_FALSE(error.IsEmpty());
  }
}

TEST_F(BehaviorActionsProgramTest, AWarmStartRestoresEveryActionWithoutOpeningItsFile) {
  WriteAction("Show Note.htm", kSupportAndMain);
  // This action answers a whole definition where the other answers names, so both kinds of answer
  // go through the stored records.
  WriteAction("Go.htm",
              "<html><head><title>Go To</title><script>function behaviorFunction() { return 'function QV_go() {}'; }\n"
              "function applyBehavior() { return 'QV_go()'; }</script></head><body></body></html>");
  // Both rounds use the same files but a new opener, menu and template. The stored records are
  // what the second round can build on, so it must reach the same result with no action opened.
  for (bool warm : {false, true}) {
    SCOPED_TRACE(warm ? "warm" : "cold");
    BehaviorDocOpener opener;
    CMenu menu;
    menu.CreatePopupMenu();
    BehaviorDocTemplate actions(&menu, opener);
    actions.BuildMenus();
    std::vector<CString> titles;
    // The titles are read before LoadAll, so the menu has to be complete without the actions being
    // loaded.
    for (int i = 0; i < static_cast<int>(menu.GetMenuItemCount()); ++i) {
      CString title;
      menu.GetMenuString(i, title, MF_BYPOSITION);
      titles.push_back(title);
    }
    // The shipped actions are in the folder beside the test's own.
    EXPECT_EQ(titles, (std::vector<CString>{u"Go To", u"Go To Page", u"Popup Message", u"Show Note"}))
        << "the folder's files, by title";
    actions.LoadAll();
    BehaviorActionCatalog& catalog = actions.Catalog();
    // The two actions written here and the two shipped ones.
    ASSERT_EQ(catalog.Actions().size(), 4u) << pl::ToUtf8(catalog.TakeErrorText().View());
    for (const BehaviorActionEntry& action : catalog.Actions()) EXPECT_EQ(action.opened, !warm);
    ASSERT_NE(catalog.FindByFunction(u"QV_note"), nullptr);
    // In the warm round no action is opened, so this flag has to come out of the stored record.
    EXPECT_TRUE(catalog.FindByFunction(u"QV_note")->record.returnsValue);
    EXPECT_EQ(catalog.FindByFunction(u"QV_go")->record.title, CString(u"Go To"));
    for (const char16_t* shipped : {u"QV_popupMsg", u"QV_goToPage"}) {
      const BehaviorActionEntry* action = catalog.FindByFunction(shipped);
      ASSERT_NE(action, nullptr) << pl::ToUtf8(CString(shipped).View());
      EXPECT_TRUE(action->record.safeInTemplates);
    }
    // The template was given the menu's address, so it is cleared while the menu still exists.
    actions.Clear();
    menu.DestroyMenu();
  }
}

TEST_F(BehaviorActionsProgramTest, ABehaviorsFileInUseMakesTheControllerWithTheShippedActionsAndEvents) {
  // The test needs a run in which no controller has been made yet; otherwise the announcement
  // below would prove nothing.
  ASSERT_EQ(BehaviorPaletteFrame::Existing(), nullptr);
  EXPECT_EQ(InstalledBehaviors(), nullptr) << "no controller, no installed behaviors";
  host::AnnounceBehaviorsFile(u"Popup Message.htm");
  BehaviorPaletteFrame* controller = BehaviorPaletteFrame::Existing();
  ASSERT_NE(controller, nullptr) << messages_;
  host::AnnounceBehaviorsFile(u"Go To Page.htm");
  EXPECT_EQ(BehaviorPaletteFrame::Existing(), controller) << "one controller for the run";
  ASSERT_EQ(controller->Events().ProfileCount(), 1);
  EXPECT_EQ(controller->Events().ProfileName(0), CString(u"Browsers"));
  CMenu& menu = controller->ActionsMenu();
  // This test writes no action of its own, so the menu holds the two shipped ones.
  ASSERT_EQ(menu.GetMenuItemCount(), 2u);
  CString first;
  menu.GetMenuString(0, first, MF_BYPOSITION);
  EXPECT_EQ(first, CString(u"Go To Page"));
  controller->Actions().LoadAll();
  const BehaviorActionEntry* popup = controller->Actions().Catalog().FindByFunction(u"QV_popupMsg");
  ASSERT_NE(popup, nullptr) << pl::ToUtf8(controller->Actions().Catalog().TakeErrorText().View());
  // "Go To Page" stands at position 0, which leaves position 1 to the pop-up message. Loading must
  // keep the command id that the item was given.
  EXPECT_EQ(popup->commandId, menu.GetMenuItemID(1));

  // The relinking helpers see every action with its opened document.
  const InstalledBehaviorList* installed = InstalledBehaviors();
  ASSERT_NE(installed, nullptr);
  ASSERT_EQ(installed->size(), 2u);
  for (const InstalledBehavior& behavior : *installed) {
    EXPECT_NE(behavior.document, nullptr);
    EXPECT_TRUE(behavior.functionName == u"QV_popupMsg" || behavior.functionName == u"QV_goToPage");
  }
}

}  // namespace
