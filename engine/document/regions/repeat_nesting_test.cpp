/*
 * Runs CheckRepeatNesting over parsed markup and then through a real document edit. Nested builds
 * the markup, CorvelDoc parses it, and the flags are read for a range inside the root or for a
 * caret in the deepest text. The last test goes through BeginEdit, BeginRangeEdit, CommitRangeEdit
 * and EndEdit, where one level too many must leave the source as it was.
 */
#include "engine/document/regions/repeat_nesting.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_factory.h"
#include "platform/win/system/message_box.h"

namespace {

// Wraps from the inside out, so the innermost repeat is r0 and the outermost has the highest
// number: depth 2 gives r1 around r0 around the inner text. Depth 0 returns the inner text alone.
std::string Nested(const std::string& tag, int depth, const std::string& inner = "x") {
  std::string text = inner;
  for (int i = 0; i < depth; ++i) text = "<" + tag + " name=\"r" + std::to_string(i) + "\">" + text + "</" + tag + ">";
  return text;
}

const std::string kRepeat = "QVTemplate:Repeat";
const std::string kEntry = "QVTInstance:RepeatEntry";

::Run* Innermost(::Run* top, int tag) {
  ::Run* found = nullptr;
  for (::Run* run = top->FirstChildRaw(); run; run = run->NextRaw()) {
    if (run->IsTagged() && run->tag == tag) found = run;
    // A match further down wins over the run itself, so in a chain of nested repeats the deepest
    // is returned. Without one, the last matching sibling stands.
    if (::Run* deeper = Innermost(run, tag)) return deeper;
  }
  return found;
}

RunRange RangeInside(::Run* run) {
  RunRange range;
  range.Set(run, kOffsetInsideStart, run, kOffsetInsideEnd, 2);
  return range;
}

class RepeatNesting : public ::testing::Test {
 protected:
  DocumentTestServices services_;
  ScratchFolder scratch_{"repeat_nesting"};
};

TEST_F(RepeatNesting, DepthAndSiblingNames) {
  struct Case {
    const char* what;
    std::string markup;
    bool templateFlag;
    bool instanceFlag;
  };
  // Each kind is counted against the limit by itself: eight of one around eight of the other make
  // sixteen levels and raise no flag. The names from Nested differ within a chain, so its cases
  // turn on depth alone.
  const Case cases[] = {
      {"eight template levels", Nested(kRepeat, 8), false, false},
      {"nine template levels", Nested(kRepeat, 9), true, false},
      {"nine entry levels", Nested(kEntry, 9), false, true},
      {"eight of each, interleaved", Nested(kRepeat, 8, Nested(kEntry, 8)), false, false},
      {"a ninth level in a library item does not count",
       Nested(kRepeat, 8, "<QV:LIBITEM>" + Nested(kRepeat, 1) + "</QV:LIBITEM>"), false, false},
      {"siblings named alike",
       "<QVTemplate:Repeat name=\"a\">1</QVTemplate:Repeat><QVTemplate:Repeat name=\"a\">2</QVTemplate:Repeat>", true,
       false},
      {"siblings named apart",
       "<QVTemplate:Repeat name=\"a\">1</QVTemplate:Repeat><QVTemplate:Repeat name=\"b\">2</QVTemplate:Repeat>", false,
       false},
      {"the same name under two parents",
       "<QVTemplate:Repeat name=\"a\"><QVTemplate:Repeat name=\"c\">1</QVTemplate:Repeat></QVTemplate:Repeat>"
       "<QVTemplate:Repeat name=\"b\"><QVTemplate:Repeat name=\"c\">2</QVTemplate:Repeat></QVTemplate:Repeat>",
       false, false},
      {"unnamed entries side by side",
       "<QVTInstance:RepeatEntry>1</QVTInstance:RepeatEntry><QVTInstance:RepeatEntry>2</QVTInstance:RepeatEntry>",
       false, false},
  };
  for (const Case& c : cases) {
    CorvelDoc doc;
    const CString markup(pl::FromUtf8(c.markup));
    ASSERT_EQ(doc.ParseHTMLText(markup.GetString(), 0, doc.GetDefaultParseFlags()), 0) << c.what;
    // Cases that expect no flag would also pass if the parser had dropped the tags, so at least
    // one repeat must be in the tree first.
    const bool parsedRepeats =
        Innermost(doc.GetRootRun(), TAG_QVTEMPLATE_REPEAT) || Innermost(doc.GetRootRun(), TAG_QVTINSTANCE_REPEATENTRY);
    ASSERT_TRUE(parsedRepeats) << c.what;
    const RepeatNestingFlags flags = CheckRepeatNesting(RangeInside(doc.GetRootRun()));
    EXPECT_EQ(flags.templateRepeats, c.templateFlag) << c.what;
    EXPECT_EQ(flags.instanceEntries, c.instanceFlag) << c.what;
  }
}

TEST_F(RepeatNesting, TheRepeatsAroundTheRangeCount) {
  for (const int depth : {8, 9}) {
    CorvelDoc doc;
    const CString markup(pl::FromUtf8(Nested(kEntry, depth)));
    ASSERT_EQ(doc.ParseHTMLText(markup.GetString(), 0, doc.GetDefaultParseFlags()), 0);
    ::Run* innermost = Innermost(doc.GetRootRun(), TAG_QVTINSTANCE_REPEATENTRY);
    ASSERT_NE(innermost, nullptr);
    ::Run* text = innermost->FirstChildRaw();
    ASSERT_NE(text, nullptr);
    // An empty range holds no repeats to walk, so the count comes from the ancestors of its start:
    // eight pass, nine raise the flag.
    RunRange caret(RunPos().Set(text, 0), RunPos().Set(text, 0), 2);
    EXPECT_EQ(CheckRepeatNesting(caret).instanceEntries, depth > 8) << depth;
    EXPECT_FALSE(CheckRepeatNesting(RunRange()).instanceEntries);
  }
}

TEST_F(RepeatNesting, AnEditThatNestsEntriesTooDeepIsUndoneWithTheLockedMessage) {
  for (const int depth : {7, 8}) {
    // The edit adds one entry: seven levels become eight, which is allowed, and eight become nine,
    // which is refused.
    const bool refused = depth == 8;
    const std::string page = "<html><body>" + Nested(kEntry, depth) + "</body></html>";
    CorvelDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(scratch_.Write("instance.html", page))) << pl::ToUtf8(doc.GetLastError().View());
    CString before;
    ASSERT_TRUE(doc.WriteSource(before));
    int messages = 0;
    // The hook stands in for the message box, so the test does not wait for a user and can count
    // the messages.
    pl::SetMessageBoxHook([&](const pl::MessageBoxRequest&) {
      ++messages;
      return IDOK;
    });
    ::Run* innermost = Innermost(doc.GetRootRun(), TAG_QVTINSTANCE_REPEATENTRY);
    ASSERT_NE(innermost, nullptr);
    ASSERT_EQ(doc.BeginEdit(RunRange(), EditDescriptor(122)), S_OK);
    ASSERT_EQ(doc.BeginRangeEdit(RangeInside(innermost)), S_OK);
    ::Run* entry = doc.GetRunFactory().CreateElement(TAG_QVTINSTANCE_REPEATENTRY, nullptr, nullptr);
    ASSERT_NE(entry, nullptr);
    innermost->AppendChild(entry);
    RunRange added;
    added.SetRunSpan(entry, entry);
    // The commit answers S_OK at both depths; the refusal shows in WasRolledBack, which is read
    // after EndEdit.
    EXPECT_EQ(doc.CommitRangeEdit(added, 1, 0), S_OK);
    doc.EndEdit();
    pl::SetMessageBoxHook(nullptr);
    EXPECT_EQ(doc.WasRolledBack(), refused) << depth;
    EXPECT_EQ(messages, refused ? 1 : 0) << depth;
    CString after;
    ASSERT_TRUE(doc.WriteSource(after));
    EXPECT_EQ(after == before, refused) << depth;
  }
}

}  // namespace
