// Seeded random edits over every page of the sample site: removals, block
// and list formats, table rows and columns, pastes, undo and redo. Each
// edit that makes a history step changes the page, one that does not leaves
// it as it was, and every undo and redo brings back the source byte for byte.
// Under the sanitizers a freed run read by any of them is a failure here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/document/commands/clipboard_formats.h"
#include "engine/edit/contexts/change_block_context.h"
#include "engine/edit/contexts/doc_removal.h"
#include "engine/edit/contexts/edit_test_page.h"
#include "engine/edit/lists/list_edit_context.h"
#include "engine/edit/paste/doc_paste.h"
#include "engine/edit/paste/selection_clipboard.h"
#include "engine/edit/tables/doc_table_edits.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/tag_ids.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/test_files.h"
#include "platform/win/clipboard/data_object.h"
#include "platform/win/system/message_box.h"

namespace {

class Sequence {
 public:
  explicit Sequence(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 1) {}
  unsigned Next(unsigned n) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return n ? static_cast<unsigned>(state_ >> 33) % n : 0;
  }

 private:
  std::uint64_t state_;
};

enum Operation { kRemove, kBlock, kList, kIndent, kTable, kPaste, kUndo, kRedo, kOperations };

const char* const kOperationNames[] = {"remove", "block", "list", "indent", "table", "paste", "undo", "redo"};

const char16_t* const kFragments[] = {
    u"<p>pasted</p>",
    u"x<b>y</b>z",
    u"<ul><li>one</li><li>two</li></ul>",
    u"<table><tr><td>a</td><td>b</td></tr></table>",
    u"<h2>head</h2>tail",
    u"<p>a</p>\n<p>b</p>",
};

class RandomEdits : public EditTestPage {
 protected:
  RandomEdits() {
    pl::SetMessageBoxHook([](const pl::MessageBoxRequest&) { return IDOK; });
  }
  ~RandomEdits() override { pl::SetMessageBoxHook(nullptr); }

  // The text runs of the body with characters, in document order.
  std::vector<::Run*> Texts() {
    std::vector<::Run*> texts;
    Find(doc_->GetBodyRun(), [&](::Run* run) {
      if (run->IsText() && run->AsText()->length > 0) texts.push_back(run);
      return false;
    });
    return texts;
  }

  // A range between two places of the body's text, start first.
  RunRange RandomRange(Sequence& random) {
    const std::vector<::Run*> texts = Texts();
    ::Run* body = doc_->GetBodyRun();
    if (texts.empty()) return RunRange(RunPos{body, kOffsetInsideStart}, RunPos{body, kOffsetInsideStart}, 1);
    unsigned first = random.Next(static_cast<unsigned>(texts.size()));
    unsigned last = first + random.Next(3);
    if (last >= texts.size()) last = static_cast<unsigned>(texts.size()) - 1;
    const int firstLength = texts[first]->AsText()->length;
    const int lastLength = texts[last]->AsText()->length;
    int from = static_cast<int>(random.Next(static_cast<unsigned>(firstLength) + 1));
    int to = static_cast<int>(random.Next(static_cast<unsigned>(lastLength) + 1));
    if (first == last && to < from) std::swap(from, to);
    return RunRange(RunPos{texts[first], from}, RunPos{texts[last], to}, 1);
  }

  static std::string RangeText(const RunRange& range) {
    std::string out;
    for (const RunPos& end : {range.start, range.end}) {
      std::string run = DumpRunTree(end.run);
      if (run.size() > 24) run = run.substr(0, 24) + "...";
      out += "[" + run + "@" + std::to_string(end.offset) + "]";
    }
    return out;
  }

  bool InTable(const RunRange& range) {
    for (::Run* up = range.start.run; up; up = up->parent)
      if (up->IsTagged() && (up->tag == TAG_TD || up->tag == TAG_TH)) return true;
    return false;
  }

  // One edit; S_OK when it reports a change.
  HRESULT Edit(Operation operation, Sequence& random) {
    RunRange range = RandomRange(random);
    lastEdit_ = std::string(kOperationNames[operation]) + " " + RangeText(range);
    switch (operation) {
      case kRemove: return RemoveRangeFromDocument(*doc_, range, 23);
      case kBlock: {
        static const int kTags[] = {TAG_P, TAG_H2, TAG_PRE, TAG_DIV, TAG_ADDRESS};
        return SetBlockTag(*doc_, range, kTags[random.Next(5)], nullptr);
      }
      case kList: {
        static const int kTags[] = {TAG_UL, TAG_OL, TAG_DL};
        return SetListTag(*doc_, range, kTags[random.Next(3)]);
      }
      case kIndent: return random.Next(2) ? IndentList(*doc_, range) : OutdentList(*doc_, range);
      case kTable:
        if (!InTable(range)) return E_FAIL;
        switch (random.Next(4)) {
          case 0:
            return InsertTableRows(*doc_, range, 1 + static_cast<int>(random.Next(2)), random.Next(2) != 0, false);
          case 1: return InsertTableColumns(*doc_, range, 1, random.Next(2) != 0);
          case 2: return DeleteTableRow(*doc_, range);
          default: return DeleteTableColumn(*doc_, range);
        }
      case kPaste: {
        const unsigned which = random.Next(sizeof kFragments / sizeof kFragments[0]);
        const std::u16string markup = kFragments[which];
        lastEdit_ += " " + pl::ToUtf8(markup);
        DataObject data;
        data.SetBytes(GetClipboardFormats().markupUnicode, markup.c_str(), (markup.size() + 1) * 2);
        SelectionClipboard clipboard(*doc_);
        return clipboard.Paste(range, false, 2, false, &data, nullptr, false) == 1 ? S_OK : E_FAIL;
      }
      default: return E_FAIL;
    }
  }

  std::string lastEdit_;

  // The selection an edit leaves names places of the page's tree: the
  // next edit starts from it.
  void CheckSelection() {
    RunRange selection;
    doc_->GetSelection(&selection);
    for (RunPos* end : {&selection.start, &selection.end}) {
      if (!end->run) continue;
      bool inTree = false;
      for (::Run* up = end->run; up && !inTree; up = up->parent) inTree = up == doc_->GetRootRun();
      EXPECT_TRUE(inTree) << "the selection names a run outside the page";
      if (end->run->IsText()) {
        EXPECT_LE(end->offset, end->run->AsText()->length);
      }
    }
  }

  // Runs the page through the seed's edits, checking the history against
  // the sources seen.
  void Run(const std::string& name, std::uint64_t seed, int edits) {
    Sequence random(seed);
    std::vector<std::string> states{SourceOf(*doc_)};
    std::vector<std::string> made{"opened"};  // the edit that made each state
    size_t at = 0;
    for (int i = 0; i < edits; ++i) {
      const Operation operation = static_cast<Operation>(random.Next(kOperations));
      SCOPED_TRACE(name + " seed " + std::to_string(seed) + " edit " + std::to_string(i) + " " +
                   kOperationNames[operation]);
      if (operation == kUndo || operation == kRedo) {
        const bool undo = operation == kUndo;
        if (undo ? at == 0 : at + 1 == states.size()) continue;
        ASSERT_EQ(undo ? doc_->Undo(RunRange(), 0) : doc_->Redo(RunRange(), 0), S_OK);
        at = undo ? at - 1 : at + 1;
        CheckSelection();
        ASSERT_EQ(SourceOf(*doc_), states[at]);
        continue;
      }
      const int steps = doc_->GetHistory().UndoCount();
      Edit(operation, random);
      CheckSelection();
      const std::string now = SourceOf(*doc_);
      if (doc_->GetHistory().UndoCount() == steps) {
        ASSERT_EQ(now, states[at]) << "a change without a history step";
        continue;
      }
      states.resize(at + 1);
      made.resize(at + 1);
      states.push_back(now);
      made.push_back(lastEdit_);
      ++at;
      // Undone and redone at once, so that a fault shows at its own edit.
      ASSERT_EQ(doc_->Undo(RunRange(), 0), S_OK);
      ASSERT_EQ(SourceOf(*doc_), states[at - 1]) << "undoing " << lastEdit_ << " at once";
      ASSERT_EQ(doc_->Redo(RunRange(), 0), S_OK);
      ASSERT_EQ(SourceOf(*doc_), now) << "redoing " << lastEdit_ << " at once";
      CheckSelection();
    }
    // Everything undone gives the page as it was opened.
    while (at > 0) {
      ASSERT_EQ(doc_->Undo(RunRange(), 0), S_OK);
      --at;
      ASSERT_EQ(SourceOf(*doc_), states[at]) << name << " seed " << seed << " unwinding " << made[at + 1];
    }
  }
};

// The commit's white-space fix-up frees blank text after block elements:
// a paste or removal there must leave its range and the page's selection on
// runs that are still in the page.
TEST_F(RandomEdits, EditsInBlankTextBetweenBlocksLeaveTheCaretOnThePage) {
  const char* const bodies[] = {
      "<div>\n  <p>a</p>\n    <p>b</p></div>",        "<div>\n  <p>a</p>\n    </div>",
      "<table><tr>\n  <td>a</td>\n    </tr></table>", "<ul>\n  <li>a</li>\n    </ul>",
      "<form>\n  <p>a</p>\n    <p>b</p></form>",      "\n  <p>a</p>\n    <p>b</p>",
  };
  for (const char* body : bodies)
    for (const bool paste : {true, false})
      for (const bool acrossBlanks : {false, true}) {
        SCOPED_TRACE(std::string(body) + (paste ? " paste" : " remove") + (acrossBlanks ? " across" : " within"));
        Open(body);
        KeepSourceLayout();
        std::vector<::Run*> blanks;
        Find(doc_->GetBodyRun(), [&](::Run* run) {
          if (run->IsText() && run->AsText()->length > 1 && run->AsText()->text[0] == u'\n') blanks.push_back(run);
          return false;
        });
        ASSERT_GE(blanks.size(), 2u);
        RunRange range(RunPos{blanks[0], 1}, RunPos{blanks[acrossBlanks ? 1 : 0], acrossBlanks ? 1 : 2}, 1);
        const std::string before = SourceOf(*doc_);
        HRESULT result;
        if (paste) {
          ASSERT_EQ(doc_->BeginEdit(range, EditDescriptor(kTestOpcode)), S_OK);
          result = InsertMarkupAtRange(*doc_, range, CString(u"<p>pasted</p>"), 0, CString());
          doc_->EndEdit();
        } else {
          result = RemoveRangeFromDocument(*doc_, range, 23);
        }
        if (FAILED(result)) continue;
        for (const RunPos& end : {range.start, range.end}) {
          bool live = false;
          for (::Run* up = end.run; up && !live; up = up->parent) live = up == doc_->GetRootRun();
          EXPECT_TRUE(live);
        }
        CheckSelection();
        ASSERT_EQ(doc_->Undo(RunRange(), 0), S_OK);
        EXPECT_EQ(SourceOf(*doc_), before);
      }
}

// A range from the blank end of a library item into the text after it takes
// the whole item, and with it the blank text before the item joins what the
// range left: the undo must bring that text back as it was too.
TEST_F(RandomEdits, ARangeFromInsideALibraryItemTakesItWholeAndIsUndoneByteForByte) {
  const std::string body =
      "<div>\n<!-- #BeginLibraryItem \"/Library/x.lbi\" --><p>x</p>\n<!-- #EndLibraryItem -->\n  <p>y</p>\n</div>";
  struct Case {
    const char16_t* endText;
    int endOffset;
  };
  const Case cases[] = {{u"\n  ", 0}, {u"\n  ", 1}, {u"\n  ", 2}, {u"y", 1}};
  for (const Case& end : cases)
    for (const bool paste : {false, true}) {
      SCOPED_TRACE(std::string(paste ? "paste" : "remove") + " to offset " + std::to_string(end.endOffset) + " of " +
                   pl::ToUtf8(end.endText));
      Open(body);
      KeepSourceLayout();
      ::Run* item = FindTag(TAG_QV_LIBITEM, 0);
      ASSERT_NE(item, nullptr);
      ::Run* itemEnd = item->LastChildRaw();
      ASSERT_TRUE(itemEnd && itemEnd->IsText());
      ::Run* after = Find(doc_->GetBodyRun(), [&](::Run* run) {
        return run->IsText() && run->parent != item &&
               std::u16string_view(run->AsText()->text, run->AsText()->length) == end.endText;
      });
      ASSERT_NE(after, nullptr);
      RunRange range(RunPos{itemEnd, 0}, RunPos{after, end.endOffset}, 1);
      const std::string before = SourceOf(*doc_);
      if (paste) {
        const std::u16string markup = u"<h2>head</h2>tail";
        DataObject data;
        data.SetBytes(GetClipboardFormats().markupUnicode, markup.c_str(), (markup.size() + 1) * 2);
        SelectionClipboard clipboard(*doc_);
        ASSERT_EQ(clipboard.Paste(range, false, 2, false, &data, nullptr, false), 1);
      } else {
        ASSERT_EQ(RemoveRangeFromDocument(*doc_, range, 23), S_OK);
      }
      const std::string edited = SourceOf(*doc_);
      EXPECT_EQ(edited.find("LibraryItem"), std::string::npos) << edited;
      ASSERT_EQ(doc_->Undo(RunRange(), 0), S_OK);
      EXPECT_EQ(SourceOf(*doc_), before);
      ASSERT_EQ(doc_->Redo(RunRange(), 0), S_OK);
      EXPECT_EQ(SourceOf(*doc_), edited);
    }
}

// Pasted text that cannot stand where the caret is goes beside it: before
// the table whose blank line holds the caret, or onto the end of the text
// before an entity. The text it joins there is part of the edit.
TEST_F(RandomEdits, APasteThatJoinsTheTextBesideTheCaretIsUndoneByteForByte) {
  struct Case {
    const char* body;
    unsigned text;  // which text of the body holds the caret, at its start
  };
  const Case cases[] = {
      {"<p>a</p>\n<table>\n<tr><td>c</td></tr></table>", 2},
      {"<table><tr><td>Mon&ndash;Fri</td></tr></table>", 1},
  };
  for (const Case& page : cases)
    for (const char16_t* markup : {u"x<b>y</b>z", u"<h2>head</h2>tail"}) {
      SCOPED_TRACE(std::string(page.body) + " " + pl::ToUtf8(markup));
      Open(page.body);
      KeepSourceLayout();
      const std::vector<::Run*> texts = Texts();
      ASSERT_GT(texts.size(), page.text);
      const RunRange caret(RunPos{texts[page.text], 0}, RunPos{texts[page.text], 0}, 1);
      const std::string before = SourceOf(*doc_);
      const std::u16string text = markup;
      DataObject data;
      data.SetBytes(GetClipboardFormats().markupUnicode, text.c_str(), (text.size() + 1) * 2);
      SelectionClipboard clipboard(*doc_);
      ASSERT_EQ(clipboard.Paste(caret, false, 2, false, &data, nullptr, false), 1);
      const std::string pasted = SourceOf(*doc_);
      ASSERT_EQ(doc_->Undo(RunRange(), 0), S_OK);
      EXPECT_EQ(SourceOf(*doc_), before);
      ASSERT_EQ(doc_->Redo(RunRange(), 0), S_OK);
      EXPECT_EQ(SourceOf(*doc_), pasted);
    }
}

// In a template instance's editable region, a range from the blank line
// before a list to the list's own first blank line takes the list's element
// away: the blank line after the list then joins the one at its end, and the
// undo must bring back both as they were.
TEST_F(RandomEdits, ARemovalThatDissolvesAListInAnInstanceIsUndoneByteForByte) {
  for (const bool paste : {false, true}) {
    SCOPED_TRACE(paste ? "paste" : "remove");
    holder_ = std::make_unique<CorvelDoc>();
    doc_ = holder_.get();
    ASSERT_TRUE(
        doc_->OnOpenDocument(CString(pl::FromUtf8(pl::SourceDir() + "/samples/site/menu/breads.html").c_str())));
    KeepSourceLayout();
    ::Run* list = FindTag(TAG_OL, 0);
    ASSERT_NE(list, nullptr);
    ::Run* lineBefore = list->PrevRaw();
    ::Run* firstLine = list->FirstChildRaw();
    ASSERT_TRUE(lineBefore && lineBefore->IsText() && firstLine && firstLine->IsText());
    RunRange range(RunPos{lineBefore, 0}, RunPos{firstLine, 0}, 1);
    const std::string before = SourceOf(*doc_);
    if (paste) {
      const std::u16string markup = u"x<b>y</b>z";
      DataObject data;
      data.SetBytes(GetClipboardFormats().markupUnicode, markup.c_str(), (markup.size() + 1) * 2);
      SelectionClipboard clipboard(*doc_);
      ASSERT_EQ(clipboard.Paste(range, false, 2, false, &data, nullptr, false), 1);
    } else {
      ASSERT_EQ(RemoveRangeFromDocument(*doc_, range, 23), S_OK);
    }
    const std::string edited = SourceOf(*doc_);
    ASSERT_NE(edited, before);
    ASSERT_EQ(doc_->Undo(RunRange(), 0), S_OK);
    EXPECT_EQ(SourceOf(*doc_), before);
    ASSERT_EQ(doc_->Redo(RunRange(), 0), S_OK);
    EXPECT_EQ(SourceOf(*doc_), edited);
  }
}

// A paste over the image of a map takes the map along first; that removal
// frees the blank line the range ends on, which the paste must not read.
TEST_F(RandomEdits, APasteOverAMapsImageReadsNoTextTheMapsRemovalFreed) {
  Open(
      "<p>a</p>\n<p><img src=\"m.gif\" usemap=\"#m\"></p>\n<map name=\"m\">\n  <area href=\"x.html\" alt=\"x\">\n"
      "</map>\n<p>b</p>");
  KeepSourceLayout();
  const std::vector<::Run*> texts = Texts();
  ASSERT_GE(texts.size(), 3u);
  const RunRange range(RunPos{texts[0], 0}, RunPos{texts[2], 0}, 1);
  const std::string before = SourceOf(*doc_);
  const std::u16string markup = u"x<b>y</b>z";
  DataObject data;
  data.SetBytes(GetClipboardFormats().markupUnicode, markup.c_str(), (markup.size() + 1) * 2);
  SelectionClipboard clipboard(*doc_);
  ASSERT_EQ(clipboard.Paste(range, false, 2, false, &data, nullptr, false), 1);
  const std::string pasted = SourceOf(*doc_);
  EXPECT_EQ(pasted.find("<map"), std::string::npos) << pasted;
  EXPECT_NE(pasted.find("x<b>y</b>z"), std::string::npos) << pasted;
  CheckSelection();
  ASSERT_EQ(doc_->Undo(RunRange(), 0), S_OK);
  EXPECT_EQ(SourceOf(*doc_), before);
  ASSERT_EQ(doc_->Redo(RunRange(), 0), S_OK);
  EXPECT_EQ(SourceOf(*doc_), pasted);
}

// The pages of the sample site, each a case of its own so that the test
// program's shares divide them.
std::vector<std::filesystem::path> SamplePages() {
  std::vector<std::filesystem::path> pages;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(pl::SourceDir() + "/samples/site")) {
    const std::string extension = entry.path().extension().string();
    if (extension == ".html" || extension == ".php" || extension == ".asp") pages.push_back(entry.path());
  }
  std::sort(pages.begin(), pages.end());
  return pages;
}

TEST(RandomEditsPages, TheSampleSiteGivesTenPagesAtLeast) { EXPECT_GE(SamplePages().size(), 10u); }

class RandomEditsOfSamplePage : public RandomEdits, public ::testing::WithParamInterface<std::filesystem::path> {};

TEST_P(RandomEditsOfSamplePage, EveryUndoRestoresTheSource) {
  const std::filesystem::path& page = GetParam();
  for (std::uint64_t seed = 1; seed <= 24; ++seed) {
    holder_ = std::make_unique<CorvelDoc>();
    doc_ = holder_.get();
    ASSERT_TRUE(doc_->OnOpenDocument(CString(pl::FromUtf8(page.string()).c_str())));
    KeepSourceLayout();
    Run(page.filename().string(), seed, 40);
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(SamplePages, RandomEditsOfSamplePage, ::testing::ValuesIn(SamplePages()),
                         [](const ::testing::TestParamInfo<std::filesystem::path>& info) {
                           std::string name =
                               std::filesystem::relative(info.param, pl::SourceDir() + "/samples/site").string();
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
