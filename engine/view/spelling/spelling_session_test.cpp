/*
 * Runs whole checks over small pages and compares the words asked about, the page source
 * afterwards, the message and the list files on disk. Page loads the markup into a document, and
 * Check drives a new session through its states and writes the replacements as the command would.
 * The scripted dialog takes its answers in order from script_.answers and records the questions in
 * script_.asked, which has to be cleared before the questions of another page are counted. User
 * lists go to a scratch folder, so sessions within one test share them through the disk. The
 * mapping of kit results is tested by itself at the end.
 */
#include "engine/view/spelling/spelling_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/document/commands/doc_key_edits.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/edit/keys/doc_key_removals.h"
#include "engine/model/runs/locked_region_set.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "engine/view/spelling/spelling_dialog_script.h"
#include "engine/view/spelling/spelling_folders.h"
#include "engine/view/spelling/spelling_kit.h"
#include "engine/view/spelling/spelling_word_list.h"
#include "engine/view/spelling/spelling_words.h"
#include "foundation/config/config_test_fixture.h"

namespace {

// Locks the text inside elements whose id is "locked", as a template
// instance locks what lies outside its editable regions.
class LockedById final : public LockedRegionQueries {
 public:
  int ClipRangeToEditable(RunRange*, int, int, int, int) override { return 0; }
  bool ExtendRangeOverLockedObjects(RunRange*) override { return false; }
  // Looking outward from the start is enough, because the spelling walk asks about one text run at
  // a time. The list of runs is left alone, and that walk passes null for it.
  bool CollectIntersecting(const RunRange& range, std::vector<::Run*>*) const override {
    for (const ::Run* run = range.start.run; run; run = run->parent) {
      if (run->IsTagged() && CString(run->GetAttributeByName(u"id", u"")) == u"locked") return true;
    }
    return false;
  }
};

// Gives the document the fixed set above as its locked regions. The other calls do nothing, since
// these tests only need the regions to be found, not kept up to date.
class LockedByIdGuard final : public DocRegionGuard {
 public:
  void Rebuild(::Run*) override {}
  bool HasLockedRegions() const override { return true; }
  void NoteRangeChange(const RunRange&, int, int) override {}
  void CheckChanges(const RunRange&, LockedChangeFlags*) override {}
  LockedRegionQueries* Regions() override { return &set_; }

 private:
  LockedById set_;
};

class SpellingSessionTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    UseResourceLibrary();
    InstallDocumentKeyEdits();
    // The per-user folder three levels below the one that holds "Common".
    GetAppNeighbours().getUserDataFolder = [](CString& folder) {
      folder = CString(pl::FromNative(UserRoot())) + u"\\Maker\\Quillory 3\\Configuration\\";
      return true;
    };
    // Not ASCII: the paths reach the files as UTF-8.
    UserRoot() = scratch_ / "users/m\xc3\xa9";
    std::filesystem::create_directories(UserRoot());
  }

  // The key edits are reached through a global accessor and would otherwise stay installed for
  // later tests.
  void TearDown() override {
    GetDocumentKeyEdits() = DocumentKeyEdits();
    ConfigurationTest::TearDown();
  }

  // The root is static because the folder hook set in SetUp is a lambda without captures and has
  // no fixture to ask. It reads the value when it is called, so the root may be assigned after the
  // hook.
  static std::string& UserRoot() {
    static std::string root;
    return root;
  }
  static std::string Personal(const std::string& name) { return UserRoot() + "/Maker/Common/" + name; }

  // The documents are held by pointer, so a returned reference stays good when docs_ grows; the
  // batch test keeps three of them. The count after the push numbers the files from page1.html.
  CorvelDoc& Page(const std::string& markup) {
    docs_.push_back(std::make_unique<CorvelDoc>());
    const std::string path = scratch_.Write("pages/page" + std::to_string(docs_.size()) + ".html", markup);
    EXPECT_TRUE(docs_.back()->OnOpenDocument(CString(pl::FromUtf8(path))));
    return *docs_.back();
  }

  // The third extra list is empty on purpose, as Open has to pass over it.
  int OpenSession(SpellingSession& session, const char16_t* mainLexicon = u"en_US.lex") {
    const CString extras[3] = {u"en_US_user.lex", u"en_US_names.lex", u""};
    return session.Open(mainLexicon, extras, &WritingTagRules());
  }

  // One whole check of the page from its start, driven as the command
  // drives it, the replacements written into the page.
  int Check(CorvelDoc& doc) {
    SpellingSession session;
    if (OpenSession(session) < 0) return kSpellingNotOpen;
    RunRange range;
    // A collapsed range at the start of the page makes Scan set the end to the end of the html
    // element, so all of the page is checked.
    range.Set(doc.GetHTMLRun(), kOffsetInsideStart, doc.GetHTMLRun(), kOffsetInsideStart, 2);
    int state = session.Start(range, &doc);
    while (state == kSpellingCheckNext || state == kSpellingWordFound || state == kSpellingReplaceWord) {
      if (state == kSpellingCheckNext) {
        state = session.CheckNext();
      } else if (state == kSpellingWordFound) {
        state = session.ResolveWord(nullptr);
      } else {
        // The order matters: PrepareReplace moves the kept positions off the old text while it is
        // still there, and AfterReplace shifts them by the difference in length once the new text
        // is in.
        session.PrepareReplace();
        RunRange word;
        // The return value is not needed here. It is false for an automatic change, yet the range
        // is filled in then too.
        session.GetWordRange(word);
        const CString& text = session.Replacement();
        EXPECT_EQ(doc.InsertText(word, text.GetString(), text.GetLength()), S_OK);
        session.AfterReplace();
        // Going on from the start of the word instead would put the replacement itself to the
        // check.
        state = session.ContinueAt(RunRange(word.end, word.end, 2));
      }
    }
    // A cancelled check ends without the completion text.
    session.End(state != kSpellingStopped);
    message_ = session.Message();
    return state;
  }

  // Suits only pages whose questions carry no trailing marks, as each is expected to have none.
  // The questions are cleared at the end so that a test can call this several times.
  std::vector<std::u16string> Asked(const std::string& markup) {
    CorvelDoc& doc = Page(markup);
    EXPECT_EQ(Check(doc), kSpellingRangeEnd);
    std::vector<std::u16string> words = script_.AskedWords();
    for (const SpellingDialogScript::Question& question : script_.asked) EXPECT_EQ(question.trailing, u"");
    script_.asked.clear();
    return words;
  }

  DocumentTestServices services_;
  SpellingDialogScript script_;
  // Declared after script_, which it refers to: members are built in this order and destroyed in
  // reverse.
  ScriptedSpellingDialogScope dialog_{script_};
  std::vector<std::unique_ptr<CorvelDoc>> docs_;
  CString message_;
};

using Words = std::vector<std::u16string>;

// In the first page "beauti" and "ful" join to a correct word and only the second word is asked
// about. In the second page the same halves stand in separate paragraphs and cells, which gives
// four questions.
TEST_F(SpellingSessionTest, WordsRunAcrossInlineTagsButNotAcrossBlocks) {
  EXPECT_EQ(Asked("<html><body><p><b>beauti</b>ful <i>recie</i>ve</p></body></html>"), Words{u"recieve"});
  EXPECT_EQ(Asked("<html><body><p>beauti</p><p>ful</p>"
                  "<table><tr><td>beauti</td><td>ful</td></tr></table></body></html>"),
            (Words{u"beauti", u"ful", u"beauti", u"ful"}));
}

// The title is ordinary text and is checked. The last word, "zorb", shows that the walk goes on
// after the parts it passes over.
TEST_F(SpellingSessionTest, ScriptStyleServerMarkupAndLockedRegionsAreNeverFlagged) {
  CorvelDoc& doc = Page(
      "<html><head><title>Tyme</title><style>.recieve { color: red }</style>"
      "<script>var recieve = 1;</script></head><body><p>qwertz</p>"
      "<server>recieve</server><p><?php echo recieve; ?></p><% recieve %>"
      "<div id=\"locked\">recieve</div><p>zorb</p></body></html>");
  doc.SetRegionGuard(std::make_unique<LockedByIdGuard>());
  EXPECT_EQ(Check(doc), kSpellingRangeEnd);
  EXPECT_EQ(script_.AskedWords(), (Words{u"Tyme", u"qwertz", u"zorb"}));
}

TEST_F(SpellingSessionTest, MarksAreSplitOffAndKeptAroundTheReplacement) {
  // The dialog answers with the bare word, so marks in the replaced text come from the session. In
  // the last case the inner period makes the final one part of the core, and "recieve.g." is
  // replaced whole, periods included.
  const struct {
    const char* text;
    const char16_t* leading;
    const char16_t* core;
    const char16_t* trailing;
    const char* replaced;
  } cases[] = {
      {"recieve.", u"", u"recieve", u".", "receive."},
      {"'recieve'", u"'", u"recieve", u"'", "'receive'"},
      {"recieve-", u"", u"recieve", u"-", "receive-"},
      {"recieve.g.", u"", u"recieve.g.", u"", "receive"},
  };
  for (const auto& c : cases) {
    script_.answers = {{kSpellingChange, u"receive"}};
    CorvelDoc& doc = Page(std::string("<html><body><p>A ") + c.text + " b</p></body></html>");
    EXPECT_EQ(Check(doc), kSpellingRangeEnd);
    ASSERT_EQ(script_.asked.size(), 1u) << c.text;
    EXPECT_EQ(script_.asked[0].leading, c.leading) << c.text;
    EXPECT_EQ(script_.asked[0].trailing, c.trailing) << c.text;
    EXPECT_EQ(SplitSpellingMarks(script_.asked[0].word).core, c.core) << c.text;
    EXPECT_NE(SourceOf(doc).find(std::string("A ") + c.replaced + " b"), std::string::npos) << SourceOf(doc);
    script_.asked.clear();
  }
  // An abbreviation keeps its period for the check; a sentence's end does
  // not.
  EXPECT_EQ(Asked("<html><body><p>Fruit, e.g. apples. Don't stop.</p></body></html>"), Words{u"e.g."});
}

// A word ends at the first character that belongs to no word, an entity
// among them; the marks before that end are punctuation, split off.
TEST_F(SpellingSessionTest, AWordBeforeAnEntityEndsWithoutItsPunctuation) {
  // The entity &#46; is a period and therefore a word character, so it joins the marks: they
  // become ".." and the page gets two plain periods. The other entities end the word and stay in
  // the source as written.
  const struct {
    const char* text;
    const char16_t* trailing;
    const char* replaced;
  } cases[] = {
      {"recieve.&nbsp;b", u".", "receive.&nbsp;b"},
      {"recieve.&ndash; b", u".", "receive.&ndash; b"},
      {"recieve.&#8217; b", u".", "receive.&#8217; b"},
      {"recieve&hellip; b", u"", "receive&hellip; b"},
      {"recieve'&rdquo; b", u"'", "receive'&rdquo; b"},
      {"recieve-&gt; b", u"-", "receive-&gt; b"},
      {"recieve.&hellip; b", u".", "receive.&hellip; b"},
      {"recieve.&#46; b", u"..", "receive.. b"},
      {"recieve.&nbsp;&ndash; b", u".", "receive.&nbsp;&ndash; b"},
      {"recieve.&copy;", u".", "receive.&copy;"},
      {"recieve.&amp;b", u".", "receive.&amp;b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    script_.answers = {{kSpellingChange, u"receive"}};
    CorvelDoc& doc = Page(std::string("<html><body><p>A ") + c.text + "</p></body></html>");
    EXPECT_EQ(Check(doc), kSpellingRangeEnd);
    ASSERT_EQ(script_.asked.size(), 1u);
    EXPECT_EQ(SplitSpellingMarks(script_.asked[0].word).core, u"recieve");
    EXPECT_EQ(script_.asked[0].trailing, c.trailing);
    EXPECT_NE(SourceOf(doc).find(std::string("A ") + c.replaced), std::string::npos) << SourceOf(doc);
    script_.asked.clear();
  }
}

TEST_F(SpellingSessionTest, SuggestionsAreOfferedBestFirst) {
  CorvelDoc& doc = Page("<html><body><p>recieve</p></body></html>");
  Check(doc);
  ASSERT_EQ(script_.asked.size(), 1u);
  const Words& suggestions = script_.asked[0].suggestions;
  ASSERT_FALSE(suggestions.empty());
  // Only the first suggestion is fixed; what follows depends on the dictionary, so just the length
  // of the list is bounded.
  EXPECT_EQ(suggestions[0], u"receive");
  EXPECT_LE(suggestions.size(), static_cast<size_t>(kSpellingSuggestionLimit));
}

// Letters beyond kSpellingWordLimit are dropped from the checked word but not from its range. If
// the range stopped at the limit too, some of the hundred letters would remain after "short".
TEST_F(SpellingSessionTest, ALongWordIsCheckedOnItsStartAndReplacedWhole) {
  const std::string word(100, 'q');
  script_.answers = {{kSpellingChange, u"short"}};
  CorvelDoc& doc = Page("<html><body><p>A " + word + " b</p></body></html>");
  EXPECT_EQ(Check(doc), kSpellingRangeEnd);
  ASSERT_EQ(script_.asked.size(), 1u);
  EXPECT_EQ(script_.asked[0].word, std::u16string(kSpellingWordLimit, u'q'));
  EXPECT_NE(SourceOf(doc).find("A short b"), std::string::npos) << SourceOf(doc);
}

TEST_F(SpellingSessionTest, DoubleByteTextIsSkipped) {
  // Full-width letters are letters; in a double-byte page they are not
  // checked, in a Western one they are.
  const std::string text = "\xef\xbc\xb2\xef\xbc\xa5\xef\xbc\xa3\xef\xbc\xa9\xef\xbc\xa5";  // "ＲＥＣＩＥ"
  EXPECT_EQ(Asked("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">"
                  "</head><body><p>" +
                  text + " \xe6\x97\xa5\xe6\x9c\xac qwertz</p></body></html>"),
            Words{u"qwertz"});
  EXPECT_EQ(Asked("<html><body><p>" + text + "</p></body></html>").size(), 1u);
}

TEST_F(SpellingSessionTest, ABatchSharesItsDecisionsAndDropsTheScratchListAtItsEnd) {
  const std::string page = "<html><body><p>zorb recieve</p></body></html>";
  // Two answers serve three pages. The later pages read the decisions from the scratch list, so
  // "zorb" passes and "recieve" is changed without a question.
  script_.answers = {{kSpellingIgnoreAll, u""}, {kSpellingChangeAll, u"receive"}};
  const int modes[] = {kSpellingBatchFirst, kSpellingBatchMid, kSpellingBatchLast};
  std::vector<CorvelDoc*> docs;
  for (const int mode : modes) {
    // The mode is program-wide, so it is put back after each page. Check has destroyed its session
    // by then, which keeps the first and middle pages from deleting the list.
    const int previous = SetSpellingBatchMode(mode);
    docs.push_back(&Page(page));
    EXPECT_EQ(Check(*docs.back()), kSpellingRangeEnd);
    SetSpellingBatchMode(previous);
    EXPECT_EQ(std::filesystem::exists(Personal("TLscratch.tlx")), mode != kSpellingBatchLast) << mode;
    EXPECT_TRUE(message_.IsEmpty()) << "no completion text within a batch";
  }
  EXPECT_EQ(script_.AskedWords(), (Words{u"zorb", u"recieve"}));
  for (CorvelDoc* doc : docs) EXPECT_NE(SourceOf(*doc).find("zorb receive"), std::string::npos) << SourceOf(*doc);
}

TEST_F(SpellingSessionTest, AddedWordsPassLaterChecksAndASingleCheckEndsWithItsMessage) {
  script_.answers = {{kSpellingAddToPersonal, u""}};
  EXPECT_EQ(Asked("<html><body><p>zorb</p></body></html>"), Words{u"zorb"});
  EXPECT_EQ(message_, LookupNumberedString(kSpellingCompleteText));
  // This is a new session, so the word can only come from the personal list on disk. The entry in
  // small letters also covers the capitalised form.
  EXPECT_EQ(Asked("<html><body><p>Zorb zorb</p></body></html>"), Words{});
  EXPECT_FALSE(std::filesystem::exists(Personal("TLscratch.tlx")));
}

TEST_F(SpellingSessionTest, TheFormerPersonalDictionaryIsCarriedOverOnce) {
  std::filesystem::create_directories(UserRoot() + "/Maker/Common");
  // The stream is a temporary, so the file is written and closed before the check reads it.
  std::ofstream(Personal("Personal Dictionary.tlx")) << "zorb\ti\nqu\xc3\xa9zorb\ti\n";
  EXPECT_EQ(Asked("<html><body><p>zorb qu\xc3\xa9zorb</p></body></html>"), Words{});
  const std::string carried = pl::ScratchFolder::Read(Personal("Personal Dictionary KZ.tlx"));
  EXPECT_EQ(carried.substr(0, 4), std::string("\0z\0o", 4)) << "UTF-16 big-endian";
  // The first entry is "zorb", a tab, "i" and a line end, seven characters, so the second one
  // begins at index 7.
  EXPECT_EQ(FromUtf16BigEndian(carried).find(u"qu\u00e9zorb"), 0u + 7u);

  // The former list is written again after the new one exists. Its word is asked about, which
  // shows that nothing is carried over a second time.
  std::ofstream(Personal("Personal Dictionary.tlx")) << "qwplonk\ti\n";
  EXPECT_EQ(Asked("<html><body><p>qwplonk</p></body></html>"), Words{u"qwplonk"});
}

TEST_F(SpellingSessionTest, LexiconsThatCannotBeOpenedLeaveTheMessage) {
  SpellingSession session;
  EXPECT_EQ(OpenSession(session, u"xx_XX.lex"), kKitNoLexicon);
  EXPECT_FALSE(session.IsOpen());
  EXPECT_EQ(session.Message(), LookupNumberedString(kSpellingOpenFailedText));
  // Scan must refuse a session that failed to open, even with an empty range.
  RunRange range;
  EXPECT_EQ(session.Scan(range, &Page("<html><body><p>x</p></body></html>")), kSpellingNotOpen);
}

// A French dictionary of a few words, where the spelling check finds the
// machine's dictionaries; the variable is put back afterwards.
class FrenchDictionaryScope {
 public:
  explicit FrenchDictionaryScope(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "fr.aff") << "SET UTF-8\nTRY esianrtolcdugmphbyfvkwz\n";
    // The first line of a .dic file is the number of words, here six, and has to follow the list
    // when words are added.
    std::ofstream(folder / "fr.dic") << "6\nbonjour\nmerci\npain\ncr\xc3\xa8me\nfrais\net\n";
    const char* before = std::getenv("DICPATH");
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    if (before) kept_ = before;
    // Kept apart from the text so that a variable set to nothing is restored as empty rather than
    // removed.
    hadOne_ = before != nullptr;
    ::setenv("DICPATH", folder.c_str(), 1);
  }
  ~FrenchDictionaryScope() { hadOne_ ? ::setenv("DICPATH", kept_.c_str(), 1) : ::unsetenv("DICPATH"); }

 private:
  std::string kept_;
  bool hadOne_ = false;
};

TEST_F(SpellingSessionTest, AParagraphIsCheckedInItsLanguageWhereItsDictionaryIsInstalled) {
  FrenchDictionaryScope french(scratch_ / "hunspell");
  // The answers go in order to "crèmme.", "Bread" and "merco". "Brot" finds none left, and the
  // check still has to reach the end of the range.
  script_.answers = {{kSpellingChange, u"cr\u00e8me"}, {kSpellingIgnoreOnce, u""}, {kSpellingChange, u"merci"}};
  CorvelDoc& doc = Page(
      "<html lang=\"en\"><body><p>Fresh bread</p><p lang=\"fr-CA\">Bonjour, pain frais et cr&egrave;mme. "
      "Bread merco</p><p lang=\"de\">Brot</p></body></html>");
  EXPECT_EQ(Check(doc), kSpellingRangeEnd);
  // French words pass in French and English ones do not; without a German
  // dictionary the German paragraph is checked in the main language.
  EXPECT_EQ(script_.AskedWords(), (Words{u"cr\u00e8mme.", u"Bread", u"merco", u"Brot"}));
  ASSERT_GE(script_.asked.size(), 3u);
  ASSERT_FALSE(script_.asked[2].suggestions.empty());
  EXPECT_EQ(script_.asked[2].suggestions[0], u"merci") << "suggested from the paragraph's dictionary";
  EXPECT_NE(SourceOf(doc).find("et cr\xc3\xa8me. Bread merci</p>"), std::string::npos) << SourceOf(doc);
}

TEST_F(SpellingSessionTest, CancelStopsTheCheck) {
  script_.answers = {{kSpellingCancel, u""}};
  CorvelDoc& doc = Page("<html><body><p>zorb qwertz</p></body></html>");
  EXPECT_EQ(Check(doc), kSpellingStopped);
  // "qwertz" is never reached, since the cancel ends the driving loop at the first word.
  EXPECT_EQ(script_.AskedWords(), Words{u"zorb"});
  EXPECT_TRUE(message_.IsEmpty());
}

// The bit 0x20 asks even without kKitMisspelled, and 0x40, which belongs to no known kind, lets
// the word pass.
TEST(SpellingCheckResult, KitResultsAndTheirOutcome) {
  const struct {
    int kit;
    int outcome;
  } cases[] = {
      {-4, kSpellingAsk},
      {0, kSpellingCorrect},
      {kKitMisspelled, kSpellingAsk},
      {0x20, kSpellingAsk},
      {kKitAutoChange, kSpellingAutoChange},
      {0x08, kSpellingAsk},
      {0x40, kSpellingCorrect},
  };
  for (const auto& c : cases) EXPECT_EQ(SpellingCheckResultOf(c.kit), c.outcome) << c.kit;
}

}  // namespace
