// The spelling check in the running program, with a scripted spelling
// dialog: Text > Check Spelling over the page or the selection, the
// questions at the selection's and the page's ends, replacements written
// into the page one undo step each, and a cancelled check that the script
// function reads as stopped; a paragraph in another language is checked
// with that language's installed dictionary.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/view/spelling/spelling_command_services.h"
#include "engine/view/spelling/spelling_dialog_script.h"
#include "engine/view/spelling/spelling_session.h"
#include "foundation/strings/string_tables.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace spelling_program_test {

using Words = std::vector<std::u16string>;

class SpellingProgramTest : public RunningProgramTest {
 protected:
  void SetUp() override {
    RunningProgramTest::SetUp();
    dialog_.emplace(script_);
    // The personal lists go to "Common" three levels above the per-user
    // folder: inside the scratch folder.
    GetAppNeighbours().getUserDataFolder = [](CString& folder) {
      // The trailing backslash counts as one of the three cuts made by
      // GetSpellingDictionaryFolders, so what remains ends in "Maker" and the lists land in
      // "Maker\Common" under the user root.
      folder = CString(pl::FromNative(UserRoot())) + u"\\Maker\\Quillory 3\\Configuration\\";
      return true;
    };
    UserRoot() = scratch_ / "users/me";
    refreshToolbar_ = GetSpellingCommandServices().refreshToolbar;
    // Notes the name and then calls the program's own refresh, so the real toolbar code still
    // runs. The former pointer is a static member because a lambda used as a plain function
    // pointer cannot capture it.
    GetSpellingCommandServices().refreshToolbar = [](const CString& name) {
      RefreshedToolbars().push_back(std::u16string(name.View()));
      refreshToolbar_(name);
    };
    RefreshedToolbars().clear();
  }

  static std::string& UserRoot() {
    static std::string root;
    return root;
  }
  static std::vector<std::u16string>& RefreshedToolbars() {
    static std::vector<std::u16string> names;
    return names;
  }

  // Runs the script against the active page and pumps messages until idle, so work the script
  // posted has finished before the test looks at the page. A script's boolean comes back as the
  // text "true" or "false".
  std::string Evaluate(const char16_t* script) {
    CorvelDoc* page = GetActiveCorvelView()->GetCorvelDocument();
    SetJSCurrentDocument(page);
    CString result;
    EXPECT_EQ(JSEvaluateInDocument(nullptr, page, script, u"spelling.js", CString(), 1, u"test", &result, 0, true, true,
                                   true, true, 0, false),
              0)
        << pl::ToUtf8(result.View());
    PumpUntilIdle();
    return pl::ToUtf8(result.View());
  }

  std::string Source() {
    CString text;
    EXPECT_TRUE(GetActiveCorvelView()->GetCorvelDocument()->WriteSource(text));
    return pl::ToUtf8(text.View());
  }

  static std::string Text(const char16_t* key) { return pl::ToUtf8(LookupLocalizedString(key)); }

  // Selects from the first to the last character of the paragraph's text
  // (a caret when they are the same), as a user would.
  void Select(const char16_t* paragraph, int first, int last) {
    ::Run* text = TextRunOf(paragraph);
    // A failed assertion leaves this helper but not the test that called it, which then goes on
    // with the selection it had.
    ASSERT_NE(text, nullptr);
    RunRange range;
    range.Set(text, first, text, last, 2);
    ASSERT_EQ(GetActiveCorvelView()->SelectRange(false, 0, range, true, false), CorvelView::kSelected);
  }

  // The first text run of the body's paragraph with the text.
  ::Run* TextRunOf(const char16_t* text) {
    CorvelDoc* page = GetActiveCorvelView()->GetCorvelDocument();
    // Looks at the body's direct children alone and compares the whole text of a first run, so
    // nested paragraphs are not found. Run is written with its leading colons because the test
    // base class has a member of the same name.
    for (::Run* p = page->GetBodyRun()->FirstChildRaw(); p; p = p->NextRaw()) {
      ::Run* run = p->FirstChildRaw();
      if (!run || !run->IsText()) continue;
      CString found;
      run->GetText(found);
      if (found == text) return run;
    }
    return nullptr;
  }

  static inline void (*refreshToolbar_)(const CString& name) = nullptr;
  SpellingDialogScript script_;
  // Made after the program's start-up, which installs the real dialog.
  std::optional<ScriptedSpellingDialogScope> dialog_;
};

// The title word is asked about first, which shows that the caret at the body's start was moved to
// the head. The range is a caret and has no text before it, so neither question appears. Two
// replacements add two undo steps, and a single undo brings back "recieve" while "Time" stays. The
// toolbar is refreshed once, for the title word alone.
TEST_F(SpellingProgramTest, ACaretAtThePageStartChecksAllOfItHeadIncludedInOneUndoStepAWord) {
  ASSERT_NE(OpenPage("page.html",
                     "<html><head><title>Tyme</title></head><body><p>Our recieve list.</p>"
                     "</body></html>"),
            nullptr);
  CorvelDoc* page = GetActiveCorvelView()->GetCorvelDocument();
  Select(u"Our recieve list.", 0, 0);
  const int undoSteps = page->GetHistory().UndoCount();
  script_.answers = {{kSpellingChange, u"Time"}, {kSpellingChange, u"receive"}};
  EXPECT_EQ(Evaluate(u"tl.doMenuCommand('TLMenu_Text_CheckSpelling')"), "true");

  ASSERT_EQ(script_.AskedWords(), (Words{u"Tyme", u"recieve"})) << messages_;
  EXPECT_EQ(script_.asked[1].suggestions.at(0), u"receive");
  EXPECT_NE(Source().find("<title>Time</title>"), std::string::npos) << Source();
  EXPECT_NE(Source().find("<p>Our receive list.</p>"), std::string::npos) << Source();
  EXPECT_EQ(RefreshedToolbars(), Words{u"TL_Toolbar_Main"});
  EXPECT_EQ(messages_, pl::ToUtf8(LookupNumberedString(kSpellingCompleteText)) + "\n") << "no question";

  EXPECT_EQ(page->GetHistory().UndoCount(), undoSteps + 2);
  Evaluate(u"tl.undo()");
  EXPECT_NE(Source().find("<p>Our recieve list.</p>"), std::string::npos) << Source();
  EXPECT_NE(Source().find("<title>Time</title>"), std::string::npos) << Source();
}

TEST_F(SpellingProgramTest, TheSelectionsEndAsksToGoOnThenThePartBeforeIsOffered) {
  ASSERT_NE(OpenPage("page.html", "<html><body><p>zorb one</p><p>two qwertz three</p><p>blorf</p></body></html>"),
            nullptr);
  // "two " takes the offsets 0 to 3 and "qwertz" the next six, so 4 to 10 selects exactly that
  // word.
  Select(u"two qwertz three", 4, 10);
  answer_ = IDYES;
  Evaluate(u"tl.doMenuCommand('TLMenu_Text_CheckSpelling')");

  EXPECT_EQ(script_.AskedWords(), (Words{u"qwertz", u"blorf", u"zorb"}));
  CString product = u"Quillory";
  CString endOfSelection;
  CString endOfDocument;
  FormatLocalizedString(endOfSelection, u"workspace/spelling/endofselection", product);
  FormatLocalizedString(endOfDocument, u"workspace/spelling/endofdocument", product);
  // The log also fixes the order: the selection's question, the page's question, and the
  // completion text last.
  EXPECT_EQ(messages_, pl::ToUtf8(endOfSelection.View()) + "\n" + pl::ToUtf8(endOfDocument.View()) + "\n" +
                           pl::ToUtf8(LookupNumberedString(kSpellingCompleteText)) + "\n");
}

// The first check uses up its one scripted answer, Cancel, so the second word is never asked
// about. The second check finds the script empty and gets the standing answer, ignore once, for
// both words. It runs as the first of a batch, yet the batch mode is back to single when the call
// returns.
TEST_F(SpellingProgramTest, CancelStopsWithoutTheCompletionTextAndTheScriptReadsItAsStopped) {
  ASSERT_NE(OpenPage("page.html", "<html><body><p>zorb qwertz</p></body></html>"), nullptr);
  Select(u"zorb qwertz", 0, 0);
  script_.answers = {{kSpellingCancel, u""}};
  EXPECT_EQ(Evaluate(u"tl.getDocumentDOM().checkSpelling()"), "false");
  EXPECT_EQ(script_.AskedWords(), Words{u"zorb"});
  EXPECT_EQ(messages_, "");

  script_.asked.clear();
  Select(u"zorb qwertz", 0, 0);
  EXPECT_EQ(Evaluate(u"tl.getDocumentDOM().checkSpelling('batchFirst')"), "true");
  EXPECT_EQ(script_.AskedWords(), (Words{u"zorb", u"qwertz"}));
  EXPECT_EQ(messages_, "") << "no completion text within a batch";
  EXPECT_EQ(GetSpellingBatchMode(), kSpellingSingle);
}

TEST_F(SpellingProgramTest, LexiconsThatCannotBeOpenedAreToldAndTheSpellingPreferencesOpen) {
  ASSERT_NE(OpenPage("page.html", "<html><body><p>zorb</p></body></html>"), nullptr);
  Select(u"zorb", 0, 0);
  const CString chosen = GetPrefsModel().spelling.lexicons[0];
  GetPrefsModel().spelling.lexicons[0] = u"xx_XX.lex";
  // Static because the hook is a plain function pointer and its lambda cannot capture a local;
  // cleared because it keeps its contents if the test runs again in the same process.
  static std::vector<int> pages;
  pages.clear();
  GetSpellingCommandServices().showPreferences = [](int page) { pages.push_back(page); };
  Evaluate(u"tl.doMenuCommand('TLMenu_Text_CheckSpelling')");
  // Put back before the expectations, so the unusable lexicon name does not stay in the shared
  // preferences.
  GetPrefsModel().spelling.lexicons[0] = chosen;

  EXPECT_TRUE(script_.asked.empty());
  EXPECT_EQ(messages_, pl::ToUtf8(LookupNumberedString(kSpellingOpenFailedText)) + "\n");
  EXPECT_EQ(pages, std::vector<int>{611});
}

class LanguageSpellingEditingMouseRoadTest : public SpellingProgramTest {
 protected:
  void TearDown() override {
    // The variable belongs to the whole process, so a later test would otherwise search this
    // test's scratch folder.
    unsetenv("DICPATH");
    SpellingProgramTest::TearDown();
  }
};

// A word taken for misspelled in either paragraph would show up in AskedWords, so the single entry
// shows that the French paragraph was not held against the English dictionary.
TEST_F(LanguageSpellingEditingMouseRoadTest, AFrenchParagraphIsCheckedWithTheInstalledFrenchDictionary) {
  // The machine's dictionaries as the program finds them, a folder of the
  // test's own standing in for the French one.
  const std::filesystem::path folder = scratch_ / "hunspell";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "fr.aff") << "SET UTF-8\n";
  // The first line of a .dic file is its word count. The entries are lower case, and hunspell
  // accepts "Bonjour" for "bonjour" as a capitalised form.
  std::ofstream(folder / "fr.dic") << "3\nbonjour\nfrais\nchaud\n";
  setenv("DICPATH", folder.c_str(), 1);
  ASSERT_NE(OpenPage("page.html",
                     "<html lang=\"en\"><body><p>Our recieve list.</p><p lang=\"fr\">Bonjour frais chaud</p>"
                     "</body></html>"),
            nullptr);
  Select(u"Our recieve list.", 0, 0);
  script_.answers = {{kSpellingChange, u"receive"}};
  Evaluate(u"tl.doMenuCommand('TLMenu_Text_CheckSpelling')");
  EXPECT_EQ(script_.AskedWords(), Words{u"recieve"}) << messages_;
  EXPECT_NE(Source().find("<p>Our receive list.</p>"), std::string::npos) << Source();
  EXPECT_NE(Source().find("<p lang=\"fr\">Bonjour frais chaud</p>"), std::string::npos) << Source();
}

}  // namespace spelling_program_test
