// The view's clipboard, history, select-all and formatting commands on real
// pages in a real frame: commands go through the frame's route, states
// through the framework's update, the clipboard is the real one.
#include <stdexcept>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/document/commands/clipboard_formats.h"
#include "engine/document/commands/doc_command_services.h"
#include "engine/edit/commands/marked_cells_test_support.h"
#include "engine/edit/paste/paste_services.h"
#include "engine/model/documents/model_services.h"
#include "engine/model/names/tag_ids.h"
#include "engine/tables/cells/table_state.h"
#include "engine/tables/items/view_item_table.h"
#include "engine/tables/layout_mode/layout_cell_edit.h"
#include "engine/view/commands/clipboard_commands.h"
#include "engine/view/commands/editing_command_services.h"
#include "engine/view/commands/format_commands.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/view/tables/view_table_decorations.h"
#include "engine/view/view/view_test_window.h"
#include "platform/win/clipboard/clipboard.h"
#include "platform/win/clipboard/data_object.h"
#include "platform/win/system/message_beep.h"
#include "platform/win/system/message_box.h"

// A view whose tables are in layout mode.
class LayoutModeView : public CZCorvelView {
  // Runtime class information is what lets a test pass RUNTIME_CLASS(LayoutModeView) to Open and
  // have the frame built around this view instead of the ordinary one.
  DECLARE_DYNCREATE(LayoutModeView)

 public:
  bool InLayoutMode() const override { return true; }
};
IMPLEMENT_DYNCREATE(LayoutModeView, CZCorvelView)

namespace {

// The ids are written out as numbers, so they must match the command tables by hand: 30000 is
// paired with tag 13 in kCharacterTags, and 30004 with alignment value 1 in kAlignments.
constexpr UINT kBold = 30000;
constexpr UINT kCopy = 57634;
constexpr UINT kCut = 57635;
constexpr UINT kClear = 57632;
constexpr UINT kPaste = 57637;
constexpr UINT kUndo = 57643;
constexpr UINT kPasteAsTextId = 30090;
constexpr UINT kRedo = 57644;
constexpr UINT kSelectAll = 30009;
constexpr UINT kAlignCenter = 30004;
constexpr UINT kSizeNone = 30253;
constexpr UINT kTextColour = 30278;
constexpr UINT kOtherTarget = 21899;
constexpr UINT kApplySourceFormatting = 31406;

// Shared set-up for the tests below. What they install is program-wide (hooks, service slots, the
// paste fidelity), so the destructor has to undo whatever a test leaves in place.
class EditingCommandsTest : public ViewWindowTest {
 protected:
  // Message boxes are counted and answered with IDOK, so no modal box stops the run. The hook
  // captures this, which is why it must not outlive the fixture.
  EditingCommandsTest() {
    pl::SetMessageBoxHook([this](const pl::MessageBoxRequest&) {
      ++messages;
      return IDOK;
    });
  }
  // Clears the hook that points at this object, then empties the slots. A function pointer left
  // behind would change how the next test's commands behave.
  ~EditingCommandsTest() override {
    pl::SetMessageBoxHook(nullptr);
    GetEditingCommandServices() = EditingCommandServices();
    GetPasteServices().runPasteManager = nullptr;
    GetDocumentCommandServices().runScriptOnDocument = nullptr;
    GetRunModelServices().usesLogicalEmphasis = nullptr;
    SetPasteFidelity(CString());
  }

  // Writes body unescaped into a minimal page and opens it. The recorded opcodes are cleared
  // afterwards, so a test counts only the steps it causes itself. Tests check the returned view
  // for null before using it.
  CorvelView* OpenPage(const std::string& body) {
    WritePage("t.html", "<html><head><title>t</title></head><body>" + body + "</body></html>");
    CorvelView* view = Open("t.html");
    counter.opcodes.clear();
    return view;
  }
  // Selects characters [from, to) of the text run that starts with prefix.
  bool Select(CorvelView* view, const std::u16string& prefix, int from, int to) {
    ::Run* text = FindText(doc_->GetBodyRun(), prefix);
    // Fails when no run starts with the prefix or when the view refuses the range. Equal from and
    // to make a caret: Select(view, u"one", 2, 2) stands between "n" and "e".
    return text && view->SelectRunRange(RunRange({text, from}, {text, to}, 2));
  }

  // Boxes shown since the fixture was built; a test that loops over cases sets it back to 0
  // itself.
  int messages = 0;
};

TEST_F(EditingCommandsTest, CopyRecordsItsStepEvenWithNothingSelectedWhileItsItemIsDisabled) {
  CorvelView* view = OpenPage("<p>one two</p>");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(Select(view, u"one", 2, 2));
  EXPECT_FALSE(State(kCopy).m_bEnabled);
  EXPECT_FALSE(State(kCut).m_bEnabled);
  // Command reaches the handler although State has just reported the item disabled, so the step is
  // recorded with only a caret in place.
  Command(kCopy);
  EXPECT_EQ(counter.Count(kCopyStepOpcode), 1);
  ASSERT_TRUE(Select(view, u"one", 0, 3));
  EXPECT_TRUE(State(kCopy).m_bEnabled);
  ClipCopyText(*view);
  EXPECT_EQ(counter.Count(kCopyTextStepOpcode), 1);
  ClipCopyHTML(*view);
  // The two entries are the copy step sent through the route and the text copy step. Selecting the
  // word added none, and a third entry would mean that ClipCopyHTML records one.
  EXPECT_EQ(counter.opcodes.size(), 2u) << "copying the markup records nothing";
}

// Answers no to logical emphasis, so that Bold writes B, the tag the next test looks for, and not
// STRONG.
bool PhysicalEmphasis() { return false; }

TEST_F(EditingCommandsTest, BoldThroughTheRouteUndoRedoAndSaveChangeOnlyTheWord) {
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  GetRunModelServices().usesLogicalEmphasis = &PhysicalEmphasis;
  // The file's bytes before any edit, kept for the comparison after the save.
  const std::string original = pl::ReadFileBytes(SitePath("about.html"));
  // In "The bakery was opened" offset 4 is the "b" and offset 10 lies just after the "y", so the
  // spaces on both sides stay outside the new tag.
  ASSERT_TRUE(Select(view, u"The bakery was opened", 4, 10));
  const std::string before = SourceOf(*doc_);
  Command(kBold);
  const std::string bold = SourceOf(*doc_);
  EXPECT_NE(bold.find("<p>The <b>bakery</b> was opened"), std::string::npos);
  EXPECT_TRUE(State(kBold).m_nCheck);
  Command(kUndo);
  EXPECT_EQ(SourceOf(*doc_), before);
  Command(kRedo);
  EXPECT_EQ(SourceOf(*doc_), bold);
  // Saves over the opened file, after undo and redo have run, so the bytes checked next come from
  // a document that went through its history.
  ASSERT_TRUE(doc_->DoSave(doc_->GetPathName(), TRUE));
  std::string saved = pl::ReadFileBytes(SitePath("about.html"));
  const size_t at = saved.find("<b>bakery</b>");
  ASSERT_NE(at, std::string::npos);
  // "<b>bakery</b>" is 3 + 6 + 4 = 13 characters. With the tag taken out again the file must equal
  // the original byte for byte, which shows that saving reformatted nothing else.
  saved.replace(at, 13, "bakery");
  EXPECT_EQ(saved, original);
}

TEST_F(EditingCommandsTest, CutAndPasteMoveAWordThroughTheClipboard) {
  CorvelView* view = OpenPage("<p>alpha beta</p><p>gamma</p>");
  ASSERT_NE(view, nullptr);
  // Offsets 0 to 6 take "alpha" with the space after it. That is why the first paragraph is left
  // as "beta", and the second ends in "alpha " with its space.
  ASSERT_TRUE(Select(view, u"alpha", 0, 6));
  Command(kCut);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_TRUE(State(kPaste).m_bEnabled);
  ASSERT_TRUE(Select(view, u"gamma", 5, 5));
  Command(kPaste);
  EXPECT_EQ(Body(), "<p>beta</p><p>gammaalpha </p>");
}

TEST_F(EditingCommandsTest, SelectAllTakesTheCellTheRegionOrTheBody) {
  // A template instance with one editable region. It offers three nested places for a caret: in a
  // table cell, in the region but outside the table, and in the locked part outside the region.
  const std::string page =
      "<html><!-- InstanceBegin template=\"/Templates/t.dwt\" --><head><title>t</title></head><body>"
      "<p>locked</p><!-- InstanceBeginEditable name=\"main\" --><p>free</p>"
      "<table><tr><td>cell</td></tr></table><!-- InstanceEndEditable -->"
      "</body><!-- InstanceEnd --></html>";
  WritePage("r.html", page);
  CorvelView* view = Open("r.html");
  ASSERT_NE(view, nullptr);
  // What Select All should grow to from each caret. The cell is taken as an object, so its range
  // starts before the element; the region and the body are taken from just inside their start.
  struct Case {
    const char16_t* text;
    int expectedTag;
    int startOffset;
  } cases[] = {
      {u"cell", TAG_TD, kOffsetBefore},
      {u"free", TAG_QVTINSTANCE_EDITABLE, kOffsetInsideStart},
      {u"locked", TAG_BODY, kOffsetInsideStart},
  };
  for (const Case& c : cases) {
    // Cleared for each case, since the check at the end of the loop expects exactly one select-all
    // step.
    counter.opcodes.clear();
    ASSERT_TRUE(Select(view, c.text, 1, 1));
    Command(kSelectAll);
    const RunRange& range = *view->GetSelectionRange();
    ASSERT_NE(range.start.run, nullptr);
    EXPECT_EQ(range.start.run->tag, c.expectedTag) << pl::ToUtf8(c.text);
    EXPECT_EQ(range.start.offset, c.startOffset) << pl::ToUtf8(c.text);
    EXPECT_EQ(counter.Count(kSelectAllStepOpcode), 1);
  }
}

// No messages are pumped between the command and the checks. A selection that was mapped only by a
// later event would still be invalid here.
TEST_F(EditingCommandsTest, SelectAllIsMappedToTheViewWhenItsStepEnds) {
  CorvelView* view = OpenPage("<p>alpha</p><p>beta</p>");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(Select(view, u"alpha", 1, 3));
  Command(kSelectAll);
  // Mapped, the selection is drawn now, not at some later event.
  EXPECT_TRUE(view->GetViewSelection()->IsValid());
  EXPECT_EQ(view->GetSelectionRange()->start.run, doc_->GetBodyRun());
}

TEST_F(EditingCommandsTest, SelectAllOfTheBodyBringsItsStartIntoViewAndShowsTheLayersItCovers) {
  // One positioned layer near the top, followed by 80 lines, so that the end of the page can only
  // be reached by scrolling.
  std::string body =
      "<p>Before <layer id=\"one\" left=\"300\" top=\"200\" width=\"40\" height=\"40\">1</layer> end</p>";
  for (int i = 0; i < 80; ++i) body += "<p>line " + std::to_string(i) + "</p>";
  CorvelView* view = OpenPage(body + "<p>last</p>");
  ASSERT_NE(view, nullptr);
  // Pending idle work is finished before the layer's node is looked up in the layer manager.
  double_.RunIdleUntilDone();
  ::Run* layer = FindText(doc_->GetBodyRun(), u"1");
  while (layer && !layer->IsTagged()) layer = layer->parent;
  // The search returns the text run "1"; the loop climbs from it to the nearest tagged run, which
  // is the layer element the node belongs to.
  ASSERT_NE(layer, nullptr);
  CVLMLayerNode* node = view->GetLayerManager()->FindNode(layer);
  ASSERT_NE(node, nullptr);
  ASSERT_TRUE(Select(view, u"last", 1, 1));
  // Scrolls to the last paragraph first. Without this the start of the body would already be
  // showing and the test would prove nothing about scrolling back.
  view->ScrollSelectionIntoView(false, 1, true);
  PumpUntilIdle();
  ASSERT_GT(view->GetScrollPosition().y, 0) << "the page is taller than the window";
  // The layer must start out unmarked, or the last check could pass without Select All having done
  // anything.
  ASSERT_FALSE(node->shownSelected);

  Command(kSelectAll);
  EXPECT_EQ(view->GetSelectionRange()->start.run, doc_->GetBodyRun());
  // startCaret is compared in page coordinates. The visible band runs from the scroll position to
  // that position plus the client height, and the caret must lie inside it with both its top and
  // its bottom.
  const RECT start = view->GetViewSelection()->startCaret;
  const int top = view->GetScrollPosition().y;
  EXPECT_LE(top, start.top) << "the selection's start shows";
  RECT client;
  view->GetClientRect(&client);
  EXPECT_LE(start.bottom, top + client.bottom);
  EXPECT_TRUE(node->shownSelected);
}

// Kept at namespace scope because the slot takes a plain function pointer, which cannot carry a
// test's own state. The test clears it before use.
std::vector<int> repeatedOpcodes;
// Takes the place of the script runner: it notes which step was to be repeated and reports success
// without touching the document, so the source stays as it was.
HRESULT RecordRepeat(CorvelDoc*, const EditDescriptor& step) {
  repeatedOpcodes.push_back(step.GetOpcode());
  return S_OK;
}

TEST_F(EditingCommandsTest, RedoWithNothingToRedoRepeatsTheLastStep) {
  CorvelView* view = OpenPage("<p>one two</p>");
  ASSERT_NE(view, nullptr);
  GetDocumentCommandServices().runScriptOnDocument = &RecordRepeat;
  repeatedOpcodes.clear();
  ASSERT_TRUE(Select(view, u"one", 0, 3));
  Command(kAlignCenter);
  const std::string aligned = SourceOf(*doc_);
  // In Windows menu texts a tab sets the shortcut apart from the label, so the undo item's text
  // must still contain one after the step has been done.
  EXPECT_NE(std::u16string(State(kUndo).m_strText.View()).find(u'\t'), std::u16string::npos);
  // Nothing has been undone yet, so Redo turns into a repeat and hands the alignment step to
  // RecordRepeat.
  Command(kRedo);
  ASSERT_EQ(repeatedOpcodes.size(), 1u);
  EXPECT_EQ(SourceOf(*doc_), aligned);
  // Now there is an undone step. Redo must bring that one back from the history, so the count of
  // repeats stays at 1 while the source returns to its aligned form.
  Command(kUndo);
  Command(kRedo);
  EXPECT_EQ(repeatedOpcodes.size(), 1u) << "a real redo";
  EXPECT_EQ(SourceOf(*doc_), aligned);
}

CString fidelityDuringPaste;
// Notes the fidelity in force while the paste runs, then fails. The test can then compare the
// value during the paste with the one left after the failure.
int ThrowingPasteManager(CorvelDoc*, int) {
  fidelityDuringPaste = GetPasteFidelity();
  throw std::runtime_error("the clean-up script failed");
}

// Paste as text escapes the clipboard's text; a script's paste takes the
// same text as its markup. Each is one undoable step.
TEST_F(EditingCommandsTest, PlainTextPastesAsTextOrAsTheScriptsMarkupAndPutTheFidelityBackAfterAFailure) {
  CorvelView* view = OpenPage("<p>one</p>");
  ASSERT_NE(view, nullptr);
  GetPasteServices().runPasteManager = &ThrowingPasteManager;
  // A marker that survives only if the paste manager is not called, since that function overwrites
  // it.
  fidelityDuringPaste = u"unset";
  const std::u16string text = u"<b>plain</b>";
  DataObject plain;
  // The size is in bytes and includes the terminating zero: "<b>plain</b>" has 12 characters, so
  // (12 + 1) * 2 = 26 bytes are stored.
  plain.SetBytes(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * 2);
  ASSERT_TRUE(plain.SetClipboard());
  ASSERT_TRUE(Select(view, u"one", 3, 3));
  Command(kPasteAsTextId);
  EXPECT_EQ(Body(), "<p>one&lt;b&gt;plain&lt;/b&gt;</p>");
  Command(kUndo);
  EXPECT_EQ(Body(), "<p>one</p>");

  // The caret is set again after the undo, so that the second paste starts from the same place as
  // the first and the two results can be compared.
  ASSERT_TRUE(Select(view, u"one", 3, 3));
  ClipPasteHTML(*view);
  EXPECT_EQ(Body(), "<p>one<b>plain</b></p>");
  EXPECT_EQ(fidelityDuringPaste, u"unset") << "plain text takes no foreign paste";
  Command(kUndo);
  EXPECT_EQ(Body(), "<p>one</p>");

  // Builds the registered HTML clipboard format; the two markers delimit the part meant for
  // pasting. With markup on the clipboard the paste does go through the paste manager.
  const std::string html = MakeHtmlFormat("<html><body><!--StartFragment--><i>x</i><!--EndFragment--></body></html>");
  DataObject markup;
  markup.SetBytes(GetClipboardFormats().html, html.data(), html.size());
  ASSERT_TRUE(markup.SetClipboard());
  ASSERT_TRUE(Select(view, u"one", 0, 0));
  // The manager throws during this call. The test goes on only because the exception does not
  // leave ClipPasteHTML, and the fidelity must be empty again afterwards.
  ClipPasteHTML(*view);
  EXPECT_EQ(fidelityDuringPaste, kScriptPasteFidelity);
  EXPECT_EQ(GetPasteFidelity(), u"");
}

// Bold counts STRONG as its own: the item is checked on it, and switching off removes it. The
// second paragraph, with the same word in a B, is there to show that text outside the selection
// keeps its tag.
TEST_F(EditingCommandsTest, BoldOnStrongTextRemovesTheStrong) {
  CorvelView* view = OpenPage("<p><strong>word</strong> rest</p><p><b>word</b> rest</p>");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(Select(view, u"word", 0, 4));
  EXPECT_EQ(State(kBold).m_nCheck, 1);
  Command(kBold);
  EXPECT_EQ(Body(), "<p>word rest</p><p><b>word</b> rest</p>");
}

int stylePanelCalls = 0;
int stylePanelFormatting = 0;
// Records the request and claims success but changes nothing. An unchanged body after Bold
// therefore proves that the tag command did not run as well.
bool RecordStylePanelRemoval(CorvelDoc*, int formatting, const CString&) {
  ++stylePanelCalls;
  stylePanelFormatting = formatting;
  return true;
}
bool CssRuleOn() { return true; }

TEST_F(EditingCommandsTest, WithTheCssRuleBoldOffGoesThroughTheStylesPanelForARangeOnly) {
  CorvelView* view = OpenPage("<p><strong>word</strong> rest</p>");
  ASSERT_NE(view, nullptr);
  GetEditingCommandServices().useCssForCurrentRole = &CssRuleOn;
  GetEditingCommandServices().stylesPanelRemoveFormatting = &RecordStylePanelRemoval;
  stylePanelCalls = 0;
  const std::string before = Body();
  ASSERT_TRUE(Select(view, u"word", 0, 4));
  Command(kBold);
  EXPECT_EQ(stylePanelCalls, 1);
  EXPECT_EQ(stylePanelFormatting, 24);
  EXPECT_EQ(Body(), before);
  // A caret makes the range empty, so RemovesThroughStylesPanel refuses it and the tag is switched
  // off as an ordinary recorded step.
  ASSERT_TRUE(Select(view, u"word", 2, 2));
  counter.opcodes.clear();
  Command(kBold);
  EXPECT_EQ(stylePanelCalls, 1) << "a caret takes the tag command";
  EXPECT_FALSE(counter.opcodes.empty());
}

TEST_F(EditingCommandsTest, WithTheCssRuleAndNoStylesPanelBoldOffTakesTheTagOff) {
  CorvelView* view = OpenPage("<p><strong>word</strong> rest</p>");
  ASSERT_NE(view, nullptr);
  GetEditingCommandServices().useCssForCurrentRole = &CssRuleOn;
  // With the slot empty, RemovesThroughStylesPanel notes the fact and returns false, so Bold falls
  // back to taking the STRONG off. The item has to stay enabled for the user to get that far.
  GetEditingCommandServices().stylesPanelRemoveFormatting = nullptr;
  ASSERT_TRUE(Select(view, u"word", 0, 4));
  EXPECT_TRUE(State(kBold).m_bEnabled);
  Command(kBold);
  EXPECT_EQ(Body().find("strong"), std::string::npos) << Body();
}

TEST_F(EditingCommandsTest, AlignmentTheSelectionHasIsRemovedAndSizeNoneClearsFontAndSpan) {
  CorvelView* view = OpenPage(
      "<p align=\"center\">mid</p><p><font size=\"4\">big</font> <span style=\"font-size: 20px\">huge</span></p>");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(Select(view, u"mid", 0, 3));
  EXPECT_EQ(State(kAlignCenter).m_nCheck, 1);
  // The paragraph is already centred, so the same command removes the alignment instead of setting
  // it again, and the attribute disappears from the source.
  Command(kAlignCenter);
  EXPECT_EQ(Body().find("align"), std::string::npos) << Body();
  ::Run* big = FindText(doc_->GetBodyRun(), u"big");
  ::Run* huge = FindText(doc_->GetBodyRun(), u"huge");
  // One range across both forms of size, the FONT attribute and the SPAN style.
  ASSERT_TRUE(view->SelectRunRange(RunRange({big, 0}, {huge, 4}, 2)));
  Command(kSizeNone);
  // Searching for "size" covers both at once, since it occurs in size="4" as well as in font-size.
  EXPECT_EQ(Body().find("size"), std::string::npos) << Body();
}

int pickerAnswer = 0;
// Writes red whatever it answers. A command that used the colour without looking at the answer
// would then change the page in the cancelled case too.
int AnsweringPicker(CWnd*, POINT, COLORREF, COLORREF* chosen) {
  *chosen = RGB(255, 0, 0);
  return pickerAnswer;
}
// Fills in a target and still reports a cancel, so that a command which ignored the answer would
// be caught by the unchanged body.
int CancelledValue(CWnd*, int, int, CString& value) {
  value = u"_blank";
  return IDCANCEL;
}

TEST_F(EditingCommandsTest, ACancelledPickerOrTargetDialogChangesNothing) {
  CorvelView* view = OpenPage("<p><a href=\"x.html\">link</a> text</p>");
  ASSERT_NE(view, nullptr);
  GetEditingCommandServices().runColorPicker = &AnsweringPicker;
  GetEditingCommandServices().editValue = &CancelledValue;
  const std::string before = Body();
  ASSERT_TRUE(Select(view, u"link", 0, 4));
  pickerAnswer = kColorPickerCancelled;
  Command(kTextColour);
  EXPECT_EQ(Body(), before);
  Command(kOtherTarget);
  EXPECT_EQ(Body(), before);
  EXPECT_EQ(messages, 0);
  // An answer other than kColorPickerCancelled counts as a choice, so RGB(255, 0, 0) is now
  // applied and written as "#FF0000".
  pickerAnswer = 1;
  Command(kTextColour);
  EXPECT_NE(Body().find("color=\"#FF0000\""), std::string::npos) << Body();
}

TEST_F(EditingCommandsTest, SourceFormattingLaysOutTheSelectionAndUndoesInOneStep) {
  CorvelView* view = OpenPage("<p>before</p><table><tr><td>a</td></tr></table>");
  ASSERT_NE(view, nullptr);
  const std::string before = Body();
  ::Run* table = FindText(doc_->GetBodyRun(), u"a")->parent;
  while (table && table->tag != TAG_TABLE) table = table->parent;
  // The loop climbs from the text's parent to the enclosing table element; null would mean that
  // the page was not built as expected.
  ASSERT_NE(table, nullptr);
  RunRange whole;
  whole.SetRunSpan(table, table);
  ASSERT_TRUE(view->SelectRunRange(whole));
  Command(kApplySourceFormatting);
  // The row now starts on a line of its own, indented by two spaces; the page was written on a
  // single line.
  EXPECT_NE(Body().find("\n  <tr>"), std::string::npos) << Body();
  Command(kUndo);
  EXPECT_EQ(Body(), before);
}

// Reads the real clipboard. The result is empty when there is no Unicode text, and it ends at the
// first zero character, because clipboard data may carry a terminator and further bytes behind it.
std::u16string ClipboardText() {
  std::unique_ptr<DataObject> data = DataObject::FromClipboard({CF_UNICODETEXT});
  if (!data) return u"";
  const std::string bytes = data->GetBytes(CF_UNICODETEXT);
  std::u16string text(bytes.size() / 2, u'\0');
  if (!text.empty()) std::memcpy(text.data(), bytes.data(), text.size() * 2);
  return text.substr(0, text.find(u'\0'));
}

TEST_F(EditingCommandsTest, InLayoutModeACopiedCellGivesItsContentAndAWholeTableIsRefused) {
  WritePage("l.html", "<html><head><title>t</title></head><body><table><tr><td>inside</td></tr></table></body></html>");
  CorvelView* view = Open("l.html", RUNTIME_CLASS(CorvelFrame), RUNTIME_CLASS(LayoutModeView));
  ASSERT_NE(view, nullptr);
  int beeps = 0;
  pl::SetMessageBeepHook([&](UINT) { ++beeps; });
  ::Run* cell = FindText(doc_->GetBodyRun(), u"inside")->parent;
  ::Run* table = cell->parent->parent->tag == TAG_TABLE ? cell->parent->parent : cell->parent->parent->parent;
  // From the cell the table is two levels up, or three when a row group stands between row and
  // table. Both shapes are handled above, and this check confirms the climb ended on the table.
  ASSERT_EQ(table->tag, TAG_TABLE);
  // Marks the cell by setting the table's selection data directly, while the view's range spans
  // the whole table. Copy must then follow the marked cell and not the range.
  table->SetSelectionData(new CellSelectionData(new MarkedCells({{cell}})));
  view->GetViewSelection()->range.SetRunSpan(table, table);
  DataObject empty;
  // Known text goes onto the clipboard first, so that "inside" left over from an earlier copy
  // cannot make the check pass.
  const std::u16string marker = u"before";
  empty.SetBytes(CF_UNICODETEXT, marker.c_str(), (marker.size() + 1) * 2);
  ASSERT_TRUE(empty.SetClipboard());
  Command(kCopy);
  EXPECT_EQ(ClipboardText(), u"inside");
  EXPECT_EQ(beeps, 0);

  // Drops the cell marks, so that the following commands see only the plain range.
  table->SetSelectionData(nullptr);
  ::Run* text = FindText(doc_->GetBodyRun(), u"inside");
  // Starts before the table and ends three characters into its text, which cuts through the
  // table's edge.
  ASSERT_TRUE(view->SelectRunRange(RunRange({table, kOffsetBefore}, {text, 3}, 2)));
  Command(kCut);
  EXPECT_EQ(beeps, 1) << "a range from a layout table's edge is refused";
  EXPECT_NE(Body().find("inside"), std::string::npos);
  Command(kPaste);
  EXPECT_EQ(messages, 1) << "so is a paste there";
  pl::SetMessageBeepHook(nullptr);
}

// Lists a table before the tables inside it, so in the nested page index 0 is the outer table and
// index 1 the inner one. The cases below choose their table by that index.
void CollectTables(::Run* run, std::vector<::Run*>& out) {
  for (::Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) {
    if (child->IsTagged() && child->tag == TAG_TABLE) out.push_back(child);
    if (child->IsContainer()) CollectTables(child, out);
  }
}

TEST_F(EditingCommandsTest, InLayoutModeClearTakesSelectedLayoutCellsOrDissolvesANestedTableInOneStep) {
  constexpr const char* kBoxes =
      "<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"50\" height=\"30\">a</td>"
      "<td width=\"150\"></td></tr><tr><td height=\"60\"></td><td valign=\"top\">box</td></tr></table>";
  constexpr const char* kNested =
      "<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"300\" height=\"200\">"
      "<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"100\" height=\"50\">one</td>"
      "<td width=\"60\"></td></tr><tr><td height=\"40\"></td><td width=\"60\" height=\"40\">two</td></tr>"
      "</table></td></tr></table>";
  std::string spaced = kNested;
  // Only the first match is replaced, which is the outer table's attribute. cellspacing="0" is 15
  // characters long, and the inner table keeps its 0.
  spaced.replace(spaced.find("cellspacing=\"0\""), 15, "cellspacing=\"2\"");
  const struct {
    const char* name;
    std::string body;
    size_t table;  // in document order
    int row;       // the selected cell; -1: none
    int column;
    int opcode;  // the layout edit expected; 0: the ordinary clear
    size_t tablesAfter;
    const char* gone;
    const char* kept;
    // Defaults to 0, so only the case that expects a message has to state it.
    int messages = 0;
  } cases[] = {
      {"a selected layout cell", kBoxes, 0, 1, 1, kOpcodeDeleteLayoutCells, 1, "box", ">a<"},
      {"a nested table selected whole", kNested, 1, -1, -1, kOpcodeRemoveNestedLayoutTable, 1, nullptr, "two"},
      {"a top-level table selected whole", kBoxes, 0, -1, -1, 0, 0, "box", nullptr},
      // The user is told why it cannot be dissolved; the ordinary clear
      // then takes it.
      {"a nested table in a table with spacing", spaced, 1, -1, -1, 0, 1, "two", nullptr, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CorvelView* view = OpenPage(c.body);
    ASSERT_NE(view, nullptr);
    // Layout mode is switched on, then idle work and painting are run to their end, because the
    // geometry asked for below exists only once the view has laid the table out.
    view->SetLayoutMode(true);
    double_.RunIdleUntilDone();
    view->InvalidateAll();
    PumpUntilIdle();
    std::vector<::Run*> tables;
    CollectTables(doc_->GetBodyRun(), tables);
    ASSERT_GT(tables.size(), c.table);
    ::Run* table = tables[c.table];
    ASSERT_NE(view->GetTableGeometry(table), nullptr) << "the view keeps what it laid out";
    view->GetTableDecorations()->SelectRunAsObject(table);
    auto* item = static_cast<ViewItemTable*>(view->GetViewSelection()->GetSelectedTableItem(view));
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->run, table);
    TableState* cells = item->GetTableState();
    ASSERT_NE(cells, nullptr);
    cells->Refresh(item);
    cells->ClearSelection();
    // Cells are toggled only when the case names one. With -1 no cell is marked, and the table as
    // a whole remains the selected object.
    if (c.row >= 0) cells->ToggleCell(c.row, c.column);
    // Taken after selecting, so that the comparison after the undo covers the clear command alone.
    const std::string before = Body();
    counter.opcodes.clear();
    messages = 0;

    Command(kClear);
    EXPECT_EQ(messages, c.messages);
    const std::string cleared = Body();
    EXPECT_EQ(counter.Count(kOpcodeDeleteLayoutCells), c.opcode == kOpcodeDeleteLayoutCells ? 1 : 0) << cleared;
    EXPECT_EQ(counter.Count(kOpcodeRemoveNestedLayoutTable), c.opcode == kOpcodeRemoveNestedLayoutTable ? 1 : 0);
    tables.clear();
    CollectTables(doc_->GetBodyRun(), tables);
    // Tells dissolving from deleting: dissolving the nested table leaves one table that still
    // holds "two", while clearing the only table of kBoxes leaves none.
    EXPECT_EQ(tables.size(), c.tablesAfter) << cleared;
    if (c.gone) {
      EXPECT_EQ(cleared.find(c.gone), std::string::npos) << cleared;
    }
    if (c.kept) {
      EXPECT_NE(cleared.find(c.kept), std::string::npos) << cleared;
    }
    Command(kUndo);
    EXPECT_EQ(Body(), before) << "one undo restores it";
    // Each case writes and opens t.html anew, so the previous page is closed first.
    CloseAll();
  }
}

TEST_F(EditingCommandsTest, ScriptQueriesOfCharacterAndFontMarkup) {
  CorvelView* view = OpenPage("<p><strong><font color=\"#00FF00\" size=\"5\">word</font></strong></p>");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(Select(view, u"word", 0, 4));
  EXPECT_TRUE(HasCharacterMarkup(*view, u"b"));
  // Tag and attribute names are accepted in either case, and asking for B is also satisfied by
  // STRONG.
  EXPECT_TRUE(HasCharacterMarkup(*view, u"STRONG"));
  EXPECT_FALSE(HasCharacterMarkup(*view, u"i"));
  EXPECT_FALSE(HasCharacterMarkup(*view, u"nosuchtag"));
  CString value;
  EXPECT_TRUE(GetFontMarkup(*view, u"color", value));
  EXPECT_EQ(value, u"#00FF00");
  EXPECT_TRUE(GetFontMarkup(*view, u"SIZE", value));
  EXPECT_EQ(value, u"5");
  EXPECT_FALSE(GetFontMarkup(*view, u"WEIGHT", value));
  // The label is cut at "(&" but not trimmed, so the space before the bracket stays. The Japanese
  // form keeps the bracket and loses only the "&".
  EXPECT_EQ(MenuItemValue(u"&Verdana (&V)", false), u"Verdana ");
  EXPECT_EQ(MenuItemValue(u"A&&B", false), u"A&B");
  EXPECT_EQ(MenuItemValue(u"&Mincho (&M)", true), u"Mincho (M)");
}

// Writes each call it receives into log, in order, so a test can compare a whole run of commands
// with one list. The counts it reports set the bounds the commands must respect.
class RecordingStylesPanel : public IStylesPanelCommands {
 public:
  int ClassCount() override { return 3; }
  void SelectClass(int index) override { log.push_back("select " + std::to_string(index)); }
  void ApplyCurrentClass() override { log.push_back("apply"); }
  int IdNameCount() override { return 2; }
  // Index 1 gives "first" and other indexes give "second", so the logged name shows which index
  // arrived.
  CString IdName(int index) override { return index == 1 ? CString(u"first") : CString(u"second"); }
  bool HasCurrentElement() override { return hasElement; }
  void SetCurrentElementId(const CString& name, bool) override { log.push_back("id " + pl::ToUtf8(name.View())); }
  std::vector<std::string> log;
  bool hasElement = true;
};
// The slot is a plain function without context, so the panel it returns has to be reached through
// this pointer.
RecordingStylesPanel* stylesPanel = nullptr;
IStylesPanelCommands* TheStylesPanel() { return stylesPanel; }

void NoStyleManagement(CWnd*, CorvelDoc*) {}

TEST_F(EditingCommandsTest, StylesPanelEntriesSelectWithinTheirListsOnly) {
  ASSERT_NE(OpenPage("<p>x</p>"), nullptr);
  for (UINT id : {24003u, 24502u, 31469u, 31470u, 32021u, 31405u})
    EXPECT_FALSE(State(id).m_bEnabled) << id << ": without the styles panel's slots the command is disabled";
  // Filling the slot is what enables 31405; the function itself is not meant to do anything.
  GetEditingCommandServices().runStyleManagement = &NoStyleManagement;
  EXPECT_TRUE(State(31405).m_bEnabled);
  RecordingStylesPanel panel;
  stylesPanel = &panel;
  GetEditingCommandServices().stylesPanel = &TheStylesPanel;
  for (UINT id : {24003u, 24004u, 31469u, 24502u, 24503u, 31470u}) Command(id);
  panel.hasElement = false;
  Command(24501);
  // "select 3" is the last class the panel has, and no "select 4" follows although 24004 was sent.
  // "id first" is missing too, because the panel no longer has a current element when 24501
  // arrives.
  EXPECT_EQ(panel.log,
            (std::vector<std::string>{"select 3", "apply", "apply", "select 0", "apply", "id second", "id "}));
  EXPECT_TRUE(State(24003).m_bEnabled);
  EXPECT_TRUE(State(32021).m_bEnabled);
  doc_->SetDocumentKind(1);
  EXPECT_FALSE(State(31405).m_bEnabled) << "no style management in a library item";
  // The panel is a local of this test, so the pointer to it is cleared before it goes.
  stylesPanel = nullptr;
}

}  // namespace
