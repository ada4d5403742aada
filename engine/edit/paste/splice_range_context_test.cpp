/*
 * Runs splices against real documents: a page is written to a scratch folder and opened, a
 * fragment is parsed into a detached container, and the two are joined at a position found by its
 * text. The fixture's Splice wraps this in one edit that is ended on success and rolled back on
 * failure, as the history expects. Results are compared as compact markup from Outline, or as full
 * tree dumps where undo and rollback must restore the tree exactly. One test stops after
 * construction, because preparing the source happens there and needs no Apply.
 */
#include "engine/edit/paste/splice_range_context.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/edit/commands/range_text.h"
#include "engine/markup/parser/html_parser_context.h"
#include "engine/markup/parser/parse_flags.h"
#include "engine/markup/parser/run_tree_dump.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/corvel_run_manager.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/runs/value_pool.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "platform/base/strings/utf.h"

namespace {

constexpr int kPasteOpcode = 88;

// The first text run, in document order, that holds the characters.
::Run* FindText(::Run* top, std::u16string_view chars) {
  // The search looks inside a container before going on to its next sibling. Characters spread
  // over two text runs are not found, so a test must ask for text that lies within one run.
  for (::Run* run = top->FirstChildRaw(); run; run = run->NextRaw()) {
    if (run->kind == RUN_TEXT &&
        std::u16string_view(run->AsText()->text, run->AsText()->length).find(chars) != std::u16string_view::npos)
      return run;
    if (run->IsContainer())
      if (::Run* found = FindText(run, chars)) return found;
  }
  return nullptr;
}

// The content of a container as compact markup: lower-case tags with their
// markup attributes, text as it stands; blank-only text (the document's
// source formatting) is left out.
std::string Outline(const ::Run* container) {
  std::string out;
  for (const ::Run* run = container->FirstChildRaw(); run; run = run->NextRaw()) {
    if (run->kind == RUN_TEXT) {
      if (run->tag != TEXT_BLANK) out += pl::ToUtf8(std::u16string_view(run->AsText()->text, run->AsText()->length));
      continue;
    }
    if (!run->IsTagged()) continue;
    std::string name = pl::ToUtf8(TagIdToName(run->tag));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    out += "<" + name;
    const AttrEntry* cursor = run->attrs.entries;
    int attrId = 0;
    int valueId = 0;
    while (AttrList::NextEntry(cursor, &attrId, &valueId)) {
      const std::u16string_view attrName = AttrIdToName(attrId);
      // Attributes whose names start with a brace are left out, so expected strings list only the
      // others.
      if (attrName.starts_with(u"{")) continue;
      std::string attr = pl::ToUtf8(attrName);
      for (char& c : attr) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      out += " " + attr + "=\"" + pl::ToUtf8(ValuePool::GetString(valueId, u"")) + "\"";
    }
    out += ">";
    // Elements that are not containers get no end tag. Text is written unescaped, so the outline
    // is meant for comparison, not for parsing again.
    if (run->IsContainer()) out += Outline(run) + "</" + name + ">";
  }
  return out;
}

// A run handler that numbers the names it is offered and notes every call.
class NumberingHandler final : public ICorvelRunHandler {
 public:
  ULONG AddRef() override { return ++references; }
  ULONG Release() override { return --references; }
  HRESULT Attach(ICorvelRunManager*) override { return S_OK; }
  HRESULT Detach(ICorvelRunManager*) override { return S_OK; }
  HRESULT ResetNames(int tagId) override {
    resets.push_back(tagId);
    return S_OK;
  }
  HRESULT MakeUniqueName(int, const CString& proposed, const CString& base, CString& out) override {
    if (failNames) return E_FAIL;
    // The result shows which arguments arrived: the name "movie" with class "c" becomes "moviec1".
    out = proposed + base + u"1";
    return S_OK;
  }
  HRESULT MakeUniqueId(int, const CString&, const CString&, CString&) override { return E_NOTIMPL; }
  HRESULT PrepareRun(Run* run) override {
    prepared.push_back(run);
    return S_OK;
  }

  ULONG references = 0;
  bool failNames = false;
  std::vector<int> resets;
  std::vector<Run*> prepared;
};

class SpliceTest : public ::testing::Test {
 protected:
  ~SpliceTest() override {
    // Runs while doc_ is still alive, since members are destroyed only after this body; the
    // sources came from its run factory and must go back to it.
    for (::Run* source : sources_) doc_.GetRunFactory().Free(source);
  }

  void Open(const std::string& body) {
    // A failed assertion here returns from Open only, not from the test that called it.
    ASSERT_TRUE(doc_.OnOpenDocument(
        scratch_.Write("page.html", "<html><head><title>t</title></head><body>" + body + "</body></html>")));
  }

  // The fragment parsed as BODY content into a detached container.
  ::Run* Fragment(std::u16string_view html) {
    ::Run* source = doc_.GetRunFactory().CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
    // The container stays with the fixture even after a successful splice. Runs that were placed
    // have moved into the page by then, and whatever was not placed is freed together with the
    // container.
    sources_.push_back(source);
    HTMLParserContext parser(nullptr, nullptr, &doc_.GetParsingEncoder(), &doc_.GetRunFactory());
    EXPECT_EQ(parser.ParseBuffer(html.data(), static_cast<int>(html.size()), source, TAG_BODY, kParseMarkup, 0, true,
                                 false, 0),
              0);
    return source;
  }

  RunPos InText(std::u16string_view chars, int offset) {
    ::Run* text = FindText(doc_.GetBodyRun(), chars);
    // This does not end the test: when the text is missing, the position returned has no run, and
    // a splice built on it never becomes ready.
    EXPECT_NE(text, nullptr) << pl::ToUtf8(chars);
    return RunPos{text, offset};
  }

  // One paste edit; a failed splice is rolled back, as the document's paste
  // does.
  HRESULT Splice(const RunPos& target, ::Run* source, int mode = SpliceRangeContext::kCaretAfter) {
    // The same rules are given for the top level and for deeper content, so these tests do not
    // tell the two apart. Without replace, the splice has to find its affected range from the
    // target. The source is prepared here, before the edit begins.
    SpliceRangeContext splice(WritingTagRules(), WritingTagRules(), doc_.GetWritingEncoder(), doc_.GetRunFactory(),
                              &runManager_, target, source, nullptr, mode, false);
    RunRange caret(target, target, 2);
    EXPECT_EQ(doc_.BeginEdit(caret, EditDescriptor(kPasteOpcode)), S_OK);
    const HRESULT result = doc_.PerformEdit(&splice);
    if (FAILED(result))
      doc_.RollBackEdit();
    else
      doc_.EndEdit();
    // Read after the edit has been closed, so on failure it may name positions that the rollback
    // has undone; tests use it only after a successful splice.
    result_ = splice.ResultRange();
    return result;
  }

  std::string Body() { return Outline(doc_.GetBodyRun()); }

  std::string Tree() { return DumpRunTree(doc_.GetRootRun()); }

  // The history finds its tree from the selection it is given: one at the
  // top of the live tree.
  RunRange AtTop() {
    RunRange top;
    top.Set(doc_.GetRootRun(), kOffsetInsideStart, doc_.GetRootRun(), kOffsetInsideStart, 2);
    return top;
  }

  void Undo() {
    EditHistory& history = doc_.GetHistory();
    // One undo step may hold several records, so they are applied until none is left; only then is
    // the undo ended.
    ASSERT_TRUE(history.BeginUndo(AtTop()));
    while (history.NextUndoRecord()) history.ApplyUndoRecord();
    history.EndUndo();
  }

  void Redo() {
    EditHistory& history = doc_.GetHistory();
    ASSERT_TRUE(history.BeginRedo(AtTop()));
    while (history.NextRedoRecord()) history.ApplyRedoRecord();
    history.EndRedo();
  }

  DocumentTestServices services_;
  ScratchFolder scratch_{"splice_range_context"};
  CorvelDoc doc_;
  CorvelRunManager runManager_{&doc_};
  std::vector<::Run*> sources_;
  RunRange result_;
};

struct SpliceCase {
  const char* name;
  const char* page;
  const char16_t* fragment;
  // May be null, as in the empty-body case, where the target is the start of BODY.
  const char16_t* targetText;
  int targetOffset;
  // Null in the undo test, which compares tree dumps instead.
  const char* expected;
};

TEST_F(SpliceTest, ContentFollowsTheNestingOfTheTarget) {
  // The cases come in pairs that differ in one point. A P with a class is split around a plain P,
  // while a P alike takes the text in: "one", "new" and "two" become one run. Likewise a link with
  // the same address merges, whereas one with another address splits the outer link, and a link
  // hidden inside a B loses its tag, because its wrapper and not the link leads the fragment.
  const SpliceCase cases[] = {
      {"list items into a list item", "<ul><li>one</li></ul>", u"<li>a</li><li>b</li>", u"one", 3,
       "<ul><li>one</li><li>a</li><li>b</li></ul>"},
      {"list items into a paragraph", "<p>one</p>", u"<li>a</li><li>b</li>", u"one", 3,
       "<p>one</p><ul><li>a</li><li>b</li></ul>"},
      {"paragraph into the middle of another paragraph", "<p class=\"t\">onetwo</p>", u"<p>new</p>", u"onetwo", 3,
       "<p class=\"t\">one</p><p>new</p><p class=\"t\">two</p>"},
      {"paragraph into a paragraph alike", "<p>onetwo</p>", u"<p>new</p>", u"onetwo", 3, "<p>onenewtwo</p>"},
      {"bold into the same bold", "<p><b>bold</b></p>", u"<b>x</b>", u"bold", 2, "<p><b>boxld</b></p>"},
      {"link inside a link", "<p><a href=\"x\">link</a></p>", u"<b><a href=\"y\">in</a></b>", u"link", 2,
       "<p><a href=\"x\">li<b>in</b>nk</a></p>"},
      {"link into a link alike", "<p><a href=\"x\">link</a></p>", u"<a href=\"x\">in</a>", u"link", 2,
       "<p><a href=\"x\">liinnk</a></p>"},
      {"link into another link", "<p><a href=\"x\">link</a></p>", u"<a href=\"y\">in</a>", u"link", 2,
       "<p><a href=\"x\">li</a><a href=\"y\">in</a><a href=\"x\">nk</a></p>"},
      {"span of the surrounding class", "<p class=\"x\">ab</p>", u"<span class=\"x\">in</span>", u"ab", 1,
       "<p class=\"x\">ainb</p>"},
      {"span of another letter case", "<p class=\"X\">ab</p>", u"<span class=\"x\">in</span>", u"ab", 1,
       "<p class=\"X\">a<span class=\"x\">in</span>b</p>"},
  };
  for (const SpliceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a fresh page, as the splice before it changed the tree.
    Open(c.page);
    ::Run* source = Fragment(c.fragment);
    ASSERT_EQ(Splice(InText(c.targetText, c.targetOffset), source), S_OK);
    EXPECT_EQ(Body(), c.expected);
  }
}

TEST_F(SpliceTest, BlankTextAheadOfABlockIsDroppedOutsidePre) {
  Open("<p>one</p><pre>two</pre>");
  const struct {
    const char16_t* targetText;
    bool dropped;
  } cases[] = {{u"one", true}, {u"two", false}};
  // The same source, a blank run of three characters ahead of a P, is prepared for both targets.
  // Outside PRE the P becomes the first child; inside PRE the blank run stays in front of it.
  for (const auto& c : cases) {
    ::Run* source = Fragment(u"<p>x</p>");
    ::Run* blank = doc_.GetRunFactory().CreateText(1);
    // The blank run is put in by hand, so the test does not depend on what the parser does with
    // leading white space.
    blank->InsertText(0, u"\n  ", 3);
    source->InsertFirstChild(blank);
    // Never applied: trimming and merging are done by the constructor, and the source can be
    // inspected straight away.
    SpliceRangeContext splice(WritingTagRules(), WritingTagRules(), doc_.GetWritingEncoder(), doc_.GetRunFactory(),
                              &runManager_, InText(c.targetText, 1), source, nullptr, 0, false);
    EXPECT_EQ(splice.Validate(), S_OK);
    ASSERT_NE(source->FirstChildRaw(), nullptr);
    EXPECT_EQ(source->FirstChildRaw()->tag == TAG_P, c.dropped) << pl::ToUtf8(c.targetText);
  }
}

TEST_F(SpliceTest, SelectionModeSelectsTheInsertedTextInsideAMergedRun) {
  Open("<p>abcdef</p>");
  ::Run* target = FindText(doc_.GetBodyRun(), u"abcdef");
  ASSERT_EQ(Splice(RunPos{target, 3}, Fragment(u"XYZ"), SpliceRangeContext::kSelectInserted), S_OK);
  EXPECT_EQ(Body(), "<p>abcXYZdef</p>");
  // The positions name the original run, so the text must have been inserted into it and not
  // beside it: three characters at offset 3 end at 6.
  EXPECT_EQ(result_.start, (RunPos{target, 3}));
  EXPECT_EQ(result_.end, (RunPos{target, 6}));
  CString selected;
  EXPECT_TRUE(GetRangeText(result_, selected, kLineEndLF));
  EXPECT_EQ(selected.View(), u"XYZ");
}

TEST_F(SpliceTest, CaretModeLeavesTheCaretAfterTheContent) {
  Open("<p>onetwo</p>");
  ASSERT_EQ(Splice(InText(u"onetwo", 3), Fragment(u"<p>new</p>")), S_OK);
  EXPECT_TRUE(result_.IsCollapsed());
  // The text from the start of BODY to the caret shows where the caret is without relying on run
  // offsets: "two" must not be in it. As the pasted P merged, no trailing level is left to step
  // out of, and the caret stays inside the paragraph.
  RunRange before(RunPos{doc_.GetBodyRun(), kOffsetInsideStart}, result_.start, 2);
  CString text;
  GetRangeText(before, text, kLineEndLF);
  EXPECT_EQ(text.View(), u"onenew");
}

TEST_F(SpliceTest, CaretBetweenListItemsMovesIntoTheNextItem) {
  Open("<ul><li>one</li><li>two</li></ul>");
  ASSERT_EQ(Splice(InText(u"one", 3), Fragment(u"<li>a</li>")), S_OK);
  EXPECT_EQ(Body(), "<ul><li>one</li><li>a</li><li>two</li></ul>");
  EXPECT_TRUE(result_.IsCollapsed());
  // Stepping out of the new item would leave the caret between two LI elements, directly in the
  // list. The adjustment at the end of Apply puts it into the item that follows.
  EXPECT_EQ(result_.start.GetContainer(), FindText(doc_.GetBodyRun(), u"two")->parent);
}

TEST_F(SpliceTest, TargetWithoutBlockContainerFailsAndChangesNothing) {
  Open("<p>one</p>");
  const std::string before = Tree();
  const int steps = doc_.GetHistory().UndoCount();
  // The climb from the HTML element meets neither a block container nor HEAD, so no affected range
  // is found, the splice is not ready and Apply returns E_FAIL.
  EXPECT_EQ(Splice(RunPos{doc_.GetHTMLRun(), kOffsetInsideEnd}, Fragment(u"<p>two</p>")), E_FAIL);
  EXPECT_EQ(Tree(), before);
  EXPECT_EQ(doc_.GetHistory().UndoCount(), steps);
}

TEST_F(SpliceTest, ContentThatFitsNowhereFailsAndIsRolledBack) {
  Open("<p>one</p>");
  const std::string before = Tree();
  ::Run* source = Fragment(u"fits ");
  RunFactory& factory = doc_.GetRunFactory();
  ::Run* cell = factory.CreateElement(TAG_TD, nullptr, nullptr);
  // The cell follows text that can be placed, so the splice fails halfway and the rollback has a
  // real change to take back.
  source->AppendChild(cell);
  ::Run* text = factory.CreateText(1);
  text->InsertText(0, u"cell", 4);
  cell->AppendChild(text);
  EXPECT_EQ(Splice(InText(u"one", 3), source), E_FAIL);
  EXPECT_EQ(Tree(), before);
  EXPECT_EQ(source->LastChildRaw(), cell) << "what was not placed stays with the caller";
}

TEST_F(SpliceTest, EverySpliceIsOneUndoableEdit) {
  const SpliceCase cases[] = {
      {"list items into a list item", "<ul><li>one</li><li>two</li></ul>", u"<li>a</li><li>b</li>", u"one", 1, nullptr},
      {"list items into a paragraph", "<p id=\"k\">one</p>", u"<li>a</li><li>b</li>", u"one", 2, nullptr},
      {"blocks into a table cell", "<table><tr><td>cell</td></tr></table>", u"<h1>h</h1><p class=\"c\">p</p>", u"cell",
       2, nullptr},
      {"text into an empty body", "", u"plain <i>text</i>", nullptr, 0, nullptr},
  };
  for (const SpliceCase& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.page);
    const RunPos target =
        c.targetText ? InText(c.targetText, c.targetOffset) : RunPos{doc_.GetBodyRun(), kOffsetInsideStart};
    const std::string before = Tree();
    ASSERT_EQ(Splice(target, Fragment(c.fragment)), S_OK);
    const std::string after = Tree();
    // Guards the checks below: if the splice had changed nothing, undo and redo would pass without
    // proving anything.
    ASSERT_NE(after, before);
    Undo();
    EXPECT_EQ(Tree(), before);
    // Redo must bring back the very tree the splice made, splits and merged wrappers included.
    Redo();
    EXPECT_EQ(Tree(), after);
  }
}

TEST_F(SpliceTest, PlacedObjectsAreNamedByTheirHandler) {
  NumberingHandler handler;
  int objectSlot = 0;
  int inputSlot = 0;
  ASSERT_EQ(runManager_.RegisterHandler(u"OBJECT", &handler, &objectSlot, nullptr), S_OK);
  ASSERT_EQ(runManager_.RegisterHandler(u"INPUT", &handler, &inputSlot, nullptr), S_OK);
  // In the second round the handler refuses to make names. The splice must still succeed, the
  // object keeps "movie", and it is prepared just as in the first round.
  for (const bool fail : {false, true}) {
    Open("<p>one</p>");
    handler.failNames = fail;
    handler.prepared.clear();
    ::Run* source = doc_.GetRunFactory().CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
    sources_.push_back(source);
    ::Run* object = doc_.GetRunFactory().CreateObjectElement(TAG_OBJECT, nullptr, nullptr);
    object->SetAttribute(ATTR_NAME, u"movie", nullptr);
    object->SetAttribute(ATTR_CLASS, u"c", nullptr);
    source->AppendChild(object);
    ASSERT_EQ(Splice(InText(u"one", 3), source), S_OK);
    // The object itself is now a child of the paragraph, so it was moved there and not copied.
    EXPECT_EQ(object->parent, FindText(doc_.GetBodyRun(), u"one")->parent);
    CString name;
    object->GetAttributeInto(ATTR_NAME, u"", name, false);
    EXPECT_EQ(name.View(), fail ? u"movie" : u"moviec1");
    EXPECT_EQ(handler.prepared, std::vector<::Run*>{object});
  }
  // This list is not cleared between rounds: each of the two splices resets the INPUT names once,
  // although only an OBJECT is placed.
  EXPECT_EQ(handler.resets, (std::vector<int>{TAG_INPUT, TAG_INPUT}));
  // The run manager belongs to the fixture and outlives this local handler, so both registrations
  // must be taken back before the test returns.
  runManager_.UnregisterHandler(&handler, objectSlot);
  runManager_.UnregisterHandler(&handler, inputSlot);
  EXPECT_EQ(handler.references, 0u);
}

}  // namespace
