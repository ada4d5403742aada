/*
 * Checks which edits may change a page with locked parts, from whole-source replacements down to
 * single calls on the region set. The fixture installs the guards, opens a page from a scratch
 * folder and collects the text of message boxes, so a test can see both what an edit left and
 * whether it was reported. Some tests go through EditSource and look at the written page; others
 * take the LockedRegionSet from Open and call it directly. Tests of a tracked edit keep one order:
 * SnapshotBeforeEdit, then the change to the run tree, if any, then CheckEdit over the same range.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>
#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/model/positions/run_cursor.h"
#include "platform/reg/profile.h"
#include "platform/win/system/message_box.h"
#include "templates/regions/locked_range_markup.h"
#include "templates/regions/locked_region_set.h"
#include "templates/regions/template_region_guard.h"

namespace {

// One editable region with locked text on both sides. Tests vary it through Replaced, so the words
// top, inside and bottom and the codeOutsideHTMLIsLocked attribute must stay spelled as they are
// here.
const char kCheckedInstance[] =
    "<html><!-- InstanceBegin template=\"/Templates/t.dwt\" codeOutsideHTMLIsLocked=\"false\" -->"
    "<head><title>t</title></head><body><p>top</p>"
    "<!-- InstanceBeginEditable name=\"main\" --><p>inside</p><!-- InstanceEndEditable -->"
    "<p>bottom</p></body><!-- InstanceEnd --></html>";

class LockedEditChecks : public ::testing::Test {
 protected:
  LockedEditChecks() {
    InstallTemplateRegionGuards();
    // Each box is answered with OK and its text appended to said_, so a test reads the messages
    // without waiting for a user. The hook holds this, which is why the destructor clears it.
    pl::SetMessageBoxHook([this](const pl::MessageBoxRequest& request) {
      said_ += pl::ToUtf8(request.text);
      return IDOK;
    });
  }
  ~LockedEditChecks() override {
    pl::SetMessageBoxHook(nullptr);
    RemoveTemplateRegionGuards();
  }

  // Each call replaces doc_, so regions, runs and ranges taken from the page before must not be
  // used after it. A failed open is only an EXPECT because the ASSERT macros need a function that
  // returns void.
  LockedRegionSet& Open(const std::string& page) {
    doc_ = std::make_unique<CorvelDoc>();
    EXPECT_TRUE(doc_->OnOpenDocument(scratch_.Write("page.html", page)));
    return *static_cast<LockedRegionSet*>(doc_->GetLockedRegionSet());
  }
  // The page's source after an edit that replaced it with the given text.
  std::string EditSource(const std::string& page) {
    doc_->ReplaceContentFromNewSource(CString(pl::FromUtf8(page)));
    CString source;
    doc_->WriteSource(source);
    return pl::ToUtf8(source.View());
  }
  // Changes the first occurrence only. The text must be there: otherwise find gives npos and
  // replace throws out_of_range.
  static std::string Replaced(std::string page, const std::string& from, const std::string& to) {
    return page.replace(page.find(from), from.size(), to);
  }

  // Declared before doc_, so it is built first and still there when the document is destroyed.
  DocumentTestServices services_;
  ScratchFolder scratch_{"locked_edit_checks"};
  std::unique_ptr<CorvelDoc> doc_;
  std::string said_;
};

TEST_F(LockedEditChecks, AWholeTranslatorLockMayGoUnlessItIsUnremovable) {
  // Taking out a whole lock is allowed in silence; with unremovable="yes" the content stays and a
  // message appears.
  const struct {
    const char* attribute;
    bool kept;
  } cases[] = {{"", false}, {" unremovable=\"yes\"", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attribute);
    said_.clear();
    const std::string lock =
        std::string("<qv:beginlock translatorclass=\"SSI\"") + c.attribute + "><p>included</p><qv:endlock>";
    const std::string page = "<html><body><p>before</p>" + lock + "<p>after</p></body></html>";
    Open(page);
    const std::string after = EditSource(Replaced(page, lock, ""));
    EXPECT_EQ(after.find("included") != std::string::npos, c.kept) << after;
    EXPECT_EQ(said_.empty(), !c.kept) << said_;
  }
}

TEST_F(LockedEditChecks, MarkersMustBalanceWithinEachStretch) {
  // Ten openings followed by ten closings reach a depth of ten, the most that kMaxMarkerDepth
  // allows. One more pair around them makes the eleventh opening fail, although every marker has
  // its partner.
  std::u16string tenDeep;
  for (int i = 0; i < 10; ++i) tenDeep += u"<qv:beginlock>";
  for (int i = 0; i < 10; ++i) tenDeep += u"<qv:endlock>";
  const std::u16string elevenDeep = u"<qv:beginlock>" + tenDeep + u"<qv:endlock>";
  const struct {
    const char* name;
    std::u16string text;
    bool unbalanced;
    bool seen;
  } cases[] = {
      {"ten nested pairs", tenDeep, false, true},
      {"an eleventh opening", elevenDeep, true, true},
      {"an old template marker in mixed case", u"<!-- #BeGinTemplate \"x\" --><!-- #EndTemplate -->", false, true},
      {"it counts when left open", u"<!-- #BeGinTemplate \"x\" -->", true, true},
      {"instance markers are matched as written", u"<!-- instancebegin --><!-- instanceend -->", false, false},
      {"a closing marker of another kind", u"<qv:beginlock><!-- InstanceEnd -->", true, true},
  };
  // An instance is needed here: without a template root only the lock markers count, and the
  // template markers below would be ignored.
  LockedRegionSet& set = Open(kCheckedInstance);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The method only turns these flags on, and returns at once when unbalanced is already true,
    // so each case starts from false.
    bool unbalanced = false;
    bool seen = false;
    set.CheckMarkerBalance(c.text, &unbalanced, &seen);
    EXPECT_EQ(unbalanced, c.unbalanced);
    EXPECT_EQ(seen, c.seen);
  }
  // A pair split over two stretches is open at the end of the first.
  bool unbalanced = false;
  bool seen = false;
  set.CheckMarkerBalance(u"<qv:beginlock>", &unbalanced, &seen);
  // This call cannot make good the first: it returns before it looks at the text.
  set.CheckMarkerBalance(u"<qv:endlock>", &unbalanced, &seen);
  EXPECT_TRUE(unbalanced);
  // Outside an instance only lock markers count.
  LockedRegionSet& plain = Open("<html><body><p>x</p></body></html>");
  unbalanced = seen = false;
  // The old template marker is left open on purpose: it is not counted here, so the text balances,
  // and the lock pair alone sets seen.
  plain.CheckMarkerBalance(u"<!-- #BeginTemplate \"x\" --><qv:beginlock><qv:endlock>", &unbalanced, &seen);
  EXPECT_FALSE(unbalanced);
  EXPECT_TRUE(seen);
}

TEST_F(LockedEditChecks, AMegabyteOfMarkersIsScannedInOnePass) {
  std::u16string text;
  while (text.size() < (1u << 20)) text += u"<!-- InstanceBeginEditable name=\"r\" -->x<!-- InstanceEndEditable -->";
  LockedRegionSet& set = Open(kCheckedInstance);
  bool unbalanced = false;
  bool seen = false;
  const auto start = std::chrono::steady_clock::now();
  set.CheckMarkerBalance(text, &unbalanced, &seen);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_FALSE(unbalanced);
  EXPECT_TRUE(seen);
  // Recorded, not compared with a limit, so a slow machine does not fail the test.
  RecordProperty("milliseconds", static_cast<int>(took.count()));
}

TEST_F(LockedEditChecks, OnlyOpcodesWithoutTheUncheckedFlagsAreChecked) {
  // Either of 0x2000 and 0x100 is enough to skip the checks, and so are both together as 0x2100;
  // the other values leave the checks on.
  const struct {
    uint32_t flags;
    bool skipped;
  } cases[] = {{0x2000, true}, {0x100, true}, {0x2100, true}, {0x2000000, false}, {0x400, false}, {0, false}};
  for (const auto& c : cases) EXPECT_EQ(EditFlagsSkipLockedChecks(c.flags), c.skipped) << c.flags;
  // Opcodes of the table with those flags leave the page unwatched.
  const struct {
    int opcode;
    bool watched;
  } opcodes[] = {{45, false}, {91, false}, {17, true}};
  for (const auto& c : opcodes) {
    LockedRegionSet& set = Open(kCheckedInstance);
    RunRange whole;
    whole.SetRunSpan(doc_->GetBodyRun(), doc_->GetBodyRun());
    set.SnapshotBeforeEdit(whole, c.opcode, c.opcode);
    EXPECT_EQ(set.IsEditPending(), c.watched) << c.opcode;
    EXPECT_EQ(set.Regions()[0].snapshot.IsEmpty(), !c.watched) << c.opcode;
    // Started as true, so the test also shows that CheckEdit clears all three, even when no edit
    // is pending. Nothing was changed since the snapshot, so no part may be reported.
    bool region = true, before = true, after = true;
    set.CheckEdit(whole, &region, &before, &after);
    EXPECT_FALSE(region || before || after) << c.opcode;
  }
}

TEST_F(LockedEditChecks, ATableColumnEditDoesNotTouchALiveDataLock) {
  constexpr int kApplyCharacterMarkup = 17;
  constexpr int kDeleteTableColumn = 113;
  // Both the class and the opcode must fit: the live data lock is spared when a column is deleted
  // but not when markup is applied, and the SSI lock is not spared by the deletion either.
  const struct {
    const char* translatorClass;
    int opcode;
    bool spared;
  } cases[] = {{"QV_LIVE_DATA", kDeleteTableColumn, true},
               {"QV_LIVE_DATA", kApplyCharacterMarkup, false},
               {"SSI", kDeleteTableColumn, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.translatorClass) + " " + std::to_string(c.opcode));
    LockedRegionSet& set = Open(std::string("<html><body><table><tr><td><qv:beginlock translatorclass=\"") +
                                c.translatorClass + "\"><p>data</p><qv:endlock></td></tr></table></body></html>");
    ASSERT_EQ(set.Regions().size(), 1u);
    RunRange whole;
    whole.SetRunSpan(doc_->GetBodyRun(), doc_->GetBodyRun());
    set.SnapshotBeforeEdit(whole, c.opcode, c.opcode);
    // A spared lock is treated as lying before the edit and gets no snapshot, so there is no saved
    // markup to compare.
    EXPECT_EQ(set.Regions()[0].editState == kRangeBefore, c.spared);
    EXPECT_EQ(set.Regions()[0].snapshot.IsEmpty(), c.spared);
  }
}

TEST_F(LockedEditChecks, TranslatorLocksAreComparedByTheSourceTheyWereMadeFrom) {
  Open(
      "<html><body><qv:beginlock translatorclass=\"SSI\" "
      "orig=\"&lt;!--#include virtual=&quot;a.html&quot; --&gt;\"><p>included</p><qv:endlock></body></html>");
  RunRange body;
  body.Set(doc_->GetBodyRun(), kOffsetInsideStart, doc_->GetBodyRun(), kOffsetInsideEnd, 2);
  const std::string untranslated = pl::ToUtf8(LockedRangeMarkup(*doc_, body, true).View());
  EXPECT_NE(untranslated.find("<!--#include virtual=\"a.html\" -->"), std::string::npos) << untranslated;
  EXPECT_EQ(untranslated.find("included"), std::string::npos) << untranslated;
  // Only the content is replaced: the markers stay where they stood, around
  // the source, with the text beside the lock.
  Open(
      "<html><body><p>before</p><qv:beginlock translatorclass=\"SSI\" "
      "orig=\"&lt;!--#include virtual=&quot;a.html&quot; --&gt;\"><p>included</p><qv:endlock><p>after</p>"
      "</body></html>");
  // The range still points into the document that Open just replaced, so it is set again on the
  // new body.
  body.Set(doc_->GetBodyRun(), kOffsetInsideStart, doc_->GetBodyRun(), kOffsetInsideEnd, 2);
  std::string lower = pl::ToUtf8(LockedRangeMarkup(*doc_, body, true).View());
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  const std::string::size_type marker = lower.find("<qv:beginlock");
  ASSERT_NE(marker, std::string::npos) << lower;
  EXPECT_EQ(lower.rfind("<p>before</p>", marker), 0u) << lower;
  EXPECT_NE(lower.find("--><qv:endlock><p>after</p>", marker), std::string::npos) << lower;
  EXPECT_EQ(lower.find("included"), std::string::npos) << lower;
  EXPECT_NE(pl::ToUtf8(LockedRangeMarkup(*doc_, body, false).View()).find("<p>included</p>"), std::string::npos);
  // As the translators store it: escaped.
  Open(
      "<html><body><qv:beginlock translatorclass=\"SSI\" "
      "orig=\"%3C!--#include virtual=%22b.html%22 --%3E\"><p>included</p><qv:endlock></body></html>");
  body.Set(doc_->GetBodyRun(), kOffsetInsideStart, doc_->GetBodyRun(), kOffsetInsideEnd, 2);
  const std::string unescaped = pl::ToUtf8(LockedRangeMarkup(*doc_, body, true).View());
  EXPECT_NE(unescaped.find("<!--#include virtual=\"b.html\" -->"), std::string::npos) << unescaped;
  // The preference lives in a registry of the test's own.
  setenv("QUILLORY_REGISTRY_DIR", pl::ToUtf8(scratch_.Path("registry").View()).c_str(), 1);
  pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory Edit Check Test");
  EXPECT_FALSE(WritesTranslatedLocks());
  // Any value but 0 turns the preference on. It is asked of the profile at each call, so the
  // change shows at once.
  pl::AppProfile().WriteProfileInt(u"QA", u"Bug78297", 1);
  EXPECT_TRUE(WritesTranslatedLocks());
  pl::AppProfile().SetRegistryKey(u"", u"");
  unsetenv("QUILLORY_REGISTRY_DIR");
}

TEST_F(LockedEditChecks, CodeOutsideHTMLChangesOnlyWhereTheInstanceLocksIt) {
  for (const char* locked : {"true", "false"}) {
    SCOPED_TRACE(locked);
    said_.clear();
    const std::string page = Replaced(kCheckedInstance, "codeOutsideHTMLIsLocked=\"false\"",
                                      std::string("codeOutsideHTMLIsLocked=\"") + locked + "\"");
    Open(page + "<!-- trailer -->");
    const std::string after = EditSource(page + "<!-- changed -->");
    // Locked, the changed trailer does not stay; unlocked, it does. Either way no message is
    // shown, unlike a change to a locked region's text.
    EXPECT_EQ(after.find("changed") == std::string::npos, std::string(locked) == "true") << after;
    EXPECT_TRUE(said_.empty()) << said_;
  }
}

// The kept pieces are looked for in the order the page holds them: the code
// after the HTML element comes last, after the locked stretches inside it.
TEST_F(LockedEditChecks, AnEditOverTheWholePageFindsTheCodeAfterHTMLLast) {
  constexpr int kApplyCharacterMarkup = 17;
  const std::string page =
      Replaced(kCheckedInstance, "codeOutsideHTMLIsLocked=\"false\"", "codeOutsideHTMLIsLocked=\"true\"") +
      "<!-- trailer -->";
  for (const bool changesTrailer : {false, true}) {
    SCOPED_TRACE(changesTrailer ? "the trailer changes" : "the editable region changes");
    LockedRegionSet& set = Open(page);
    ::Run* root = doc_->GetRootRun();
    // Measured from the root, not the body, so that the range also takes in the trailer, which is
    // a sibling of the HTML element.
    const RunRange whole({root, kOffsetInsideStart}, {root, kOffsetInsideEnd}, 2);
    set.SnapshotBeforeEdit(whole, kApplyCharacterMarkup, kApplyCharacterMarkup);
    ::Run* inside = doc_->GetBodyRun()->FirstChildRaw()->NextRaw()->FirstChildRaw()->FirstChildRaw();
    // The path is: past the paragraph with top to the editable region, then its paragraph, then
    // the text.
    ASSERT_TRUE(inside && inside->IsText());
    ASSERT_EQ(inside->InsertText(0, u"new ", 4), 4);
    if (changesTrailer) {
      ::Run* trailer = doc_->GetHTMLRun()->NextRaw();
      ASSERT_TRUE(trailer);
      // Unlinked first, so the tree no longer refers to the run when the factory frees it.
      trailer->Unlink();
      doc_->GetRunFactory().Free(trailer);
    }
    bool region = true, before = true, after = true;
    set.CheckEdit(whole, &region, &before, &after);
    EXPECT_FALSE(region);
    EXPECT_FALSE(before);
    EXPECT_EQ(after, changesTrailer);
  }
}

TEST_F(LockedEditChecks, TextInsideAnEditableRegionChangesAndLockedTextDoesNot) {
  Open(kCheckedInstance);
  EXPECT_NE(EditSource(Replaced(kCheckedInstance, "inside", "new words")).find("new words"), std::string::npos);
  EXPECT_TRUE(said_.empty()) << said_;
  const std::string after = EditSource(Replaced(Replaced(kCheckedInstance, "inside", "new words"), "bottom", "x"));
  EXPECT_NE(after.find("bottom"), std::string::npos);
  EXPECT_NE(said_.find("locked region"), std::string::npos) << said_;
}

TEST_F(LockedEditChecks, ContentAddedToAnEmptyLockedElementIsAChange) {
  constexpr int kApplyCharacterMarkup = 17;
  const std::string page = Replaced(kCheckedInstance, "<p>top</p>", "<p>top</p><div></div>");
  for (const bool adds : {false, true}) {
    SCOPED_TRACE(adds ? "adds" : "adds nothing");
    LockedRegionSet& set = Open(page);
    ::Run* empty = doc_->GetBodyRun()->FirstChildRaw()->NextRaw();
    ASSERT_TRUE(empty && empty->IsContainer() && !empty->FirstChildRaw());
    // Inside an element that holds nothing the edit covers no locked markup
    // at all: what it leaves there is itself the change.
    const RunRange inside({empty, kOffsetInsideStart}, {empty, kOffsetInsideStart}, 2);
    set.SnapshotBeforeEdit(inside, kApplyCharacterMarkup, kApplyCharacterMarkup);
    // Checked before the change: an empty snapshot alone would also fit a lock that was spared, so
    // the state has to be kRangeInside.
    ASSERT_EQ(set.Regions()[0].editState, kRangeInside);
    ASSERT_TRUE(set.Regions()[0].snapshot.IsEmpty());
    if (adds) {
      ::Run* added = doc_->GetRunFactory().CreateText(0);
      ASSERT_EQ(added->InsertText(0, u"added", 5), 5);
      empty->InsertFirstChild(added);
    }
    bool region = false, before = false, after = false;
    set.CheckEdit(inside, &region, &before, &after);
    // The empty snapshot is still compared: with nothing added it matches, and with text added
    // region must turn true.
    EXPECT_EQ(region, adds);
  }
}

}  // namespace
