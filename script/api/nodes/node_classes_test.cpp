// The node classes on real pages: elements, their markup and attributes,
// children, node lists, and the window's event and navigator objects.
#include <string>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "script/api/api_test_fixture.h"
#include "script/api/nodes/node_classes.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/script_host.h"
#include "script/runtime/script_messages.h"

namespace {

using api_test::ScriptApiTest;

// Tests share one pattern. A page is opened from markup, scripts run in it through Evaluate, and
// the answers are compared as text. Variables a script declares stay on the page, so a later
// Evaluate on the same page can use them. Expected errors are built with FormatScriptMessage
// instead of being spelled out, so the tests do not depend on a message's wording.
class NodeClassesTest : public ScriptApiTest {
 protected:
  static std::string Message(ScriptMessageId id, const char* name) {
    return api_test::Utf8(FormatScriptMessage(id, name));
  }
  // The error of a failing script holds the message.
  void ExpectError(CorvelDoc* page, const char16_t* script, const std::string& message) {
    // What comes back here is the error text. The message need only be a part of it, so whatever
    // else the report holds around it does not matter.
    const std::string error = Evaluate(page, script, false);
    EXPECT_NE(error.find(message), std::string::npos) << error << " / " << message;
  }
};

TEST_F(NodeClassesTest, MarkupTagNamesAndAttributesOfElements) {
  CorvelDoc* page = OpenPage("elements.htm",
                             "<html><body><p></p><span></span><p id=\"x\" title=\"t\">a<b>b</b></p>"
                             "<br class=\"c\"></body></html>");
  // The markup has no blanks between the elements, so the body's children are exactly these four.
  // The variables stay on the page for every case below.
  Evaluate(page, u"var all = document.body.childNodes; var p = all[0], span = all[1], q = all[2], br = all[3];");
  // Each script's result is compared as text, which is why several values are joined with commas.
  // An empty paragraph reads as "&nbsp;", while an empty span and a br read as "". A name that is
  // neither member nor attribute, such as firstChildIsText, reads as undefined.
  const struct {
    const char16_t* script;
    const char* answer;
  } cases[] = {
      {u"p.innerHTML", "&nbsp;"},
      {u"span.innerHTML", ""},
      {u"br.innerHTML", ""},
      {u"q.innerHTML", "a<b>b</b>"},
      {u"q.outerHTML", "<p id=\"x\" title=\"t\">a<b>b</b></p>"},
      {u"q.tagName + ',' + br.tagName", "P,BR"},
      {u"q.getAttribute('title') + ',' + q.title + ',' + br['class']", "t,t,c"},
      {u"typeof q.getAttribute('lang') + ',' + typeof q.lang", "undefined,undefined"},
      {u"typeof q.getAttribute", "function"},
      {u"q.attributes.length + ',' + q.attributes[0].name", "2,id"},
      {u"q.nodeType + ',' + q.firstChildIsText", "1,undefined"},
      {u"document.nodeType + ',' + q.childNodes[0].nodeType", "9,3"},
      {u"q.parentNode.tagName + ',' + (document.body.parentNode.parentNode === document)", "BODY,true"},
      {u"q.hasChildNodes() + ',' + span.hasChildNodes() + ',' + document.hasChildNodes()", "true,false,true"},
      {u"q.hasTranslatedAttributes()", "false"},
      {u"Node.ELEMENT_NODE + ',' + Node.TEXT + ',' + q.COMMENT_NODE", "1,3,8"},
      {u"navigator.appName + ',' + navigator.platform", "Netscape,Win32"},
      {u"event.type + ',' + event.keyCode + ',' + event.srcElement", "nullevent,0,null"},
  };
  for (const auto& c : cases) EXPECT_EQ(Evaluate(page, c.script), c.answer) << api_test::Utf8(c.script);
  // On the Node constructor an unknown name is an error, unlike on an element, where it is
  // undefined.
  ExpectError(page, u"Node.NOT_DECLARED", Message(kMsgUndeclaredNodeProperty, "NOT_DECLARED"));
  // The argument count is checked both ways: one too few here, one too many below.
  ExpectError(page, u"q.getAttribute()", Message(kMsgWrongArgumentCount, "getAttribute"));
  ExpectError(page, u"q.hasTranslatedAttributes(1)", Message(kMsgWrongArgumentCount, "hasTranslatedAttributes"));
}

TEST_F(NodeClassesTest, APseudoLayerTagReadsAsTheTagItStandsFor) {
  CorvelDoc* page = OpenPage("layer.htm", "<html><body><p>x</p></body></html>");
  ::Run* paragraph = page->GetBodyRun()->GetFirstChild();
  // The tag is set on the run directly, past the parser, so only the translation on reading is
  // under test: the run holds TAG_PSEUDO_XLAYERSPAN and the script sees "SPAN".
  paragraph->tag = TAG_PSEUDO_XLAYERSPAN;
  EXPECT_EQ(Evaluate(page, u"document.body.childNodes[0].tagName"), "SPAN");
}

TEST_F(NodeClassesTest, WritesChangeThePageAsOneUndoableEditEach) {
  const std::string markup = "<html><body><p id=\"x\">one</p><br class=\"c\"></body></html>";
  CorvelDoc* page = OpenPage("writes.htm", markup);
  // Undo is measured against the source the page itself writes, not against the markup string, so
  // anything the writer spells differently does not count as a change.
  CString before;
  ASSERT_TRUE(page->WriteSource(before));
  Evaluate(page, u"var p = document.body.childNodes[0], br = document.body.childNodes[1];");
  // The check reads by another way than the script wrote where it can: title is written as a
  // property and read with getAttribute, lang the other way round.
  const struct {
    const char16_t* script;
    const char16_t* check;
    const char* answer;
  } cases[] = {
      {u"p.title = 'new'", u"p.getAttribute('title')", "new"},
      {u"p.setAttribute('lang', 'en')", u"p.lang", "en"},
      {u"p.removeAttribute('id')", u"typeof p.id", "undefined"},
      {u"p.innerHTML = 'two <i>2</i>'", u"p.innerHTML", "two <i>2</i>"},
      {u"br.outerHTML = '<hr>'", u"document.body.childNodes[1].tagName", "HR"},
  };
  // Each case writes, checks, undoes a single step and compares the source. A write that took two
  // steps would leave the source different after that one undo.
  for (const auto& c : cases) {
    Evaluate(page, c.script);
    EXPECT_EQ(Evaluate(page, c.check), c.answer) << api_test::Utf8(c.script);
    // These stop the test instead of going on, because the next case would otherwise start from a
    // page that still holds this case's write.
    ASSERT_TRUE(page->CanUndo(0)) << api_test::Utf8(c.script);
    ASSERT_EQ(page->Undo(RunRange(), 0), S_OK) << api_test::Utf8(c.script);
    CString after;
    ASSERT_TRUE(page->WriteSource(after));
    EXPECT_EQ(api_test::Utf8(after), api_test::Utf8(before)) << api_test::Utf8(c.script);
    // The write and its undo may have replaced the runs behind the two objects, as with outerHTML,
    // so both are fetched again for the next case.
    Evaluate(page, u"p = document.body.childNodes[0]; br = document.body.childNodes[1];");
  }
  // An object is kept as an ordinary property, an empty tag takes no content.
  EXPECT_EQ(Evaluate(page, u"p.extra = {a: 1}; p.extra.a + ',' + typeof p.getAttribute('extra')"), "1,undefined");
  EXPECT_EQ(Evaluate(page, u"br.innerHTML = '<b>x</b>'; br.outerHTML"), "<br class=\"c\">");
}

// The runs of the tag below the run, in document order.
void CollectTaggedRunsBelow(::Run* from, int tag, std::vector<::Run*>& out) {
  for (::Run* child = from->FirstChildRaw(); child; child = child->NextRaw()) {
    // A child is added before its own children are searched, which gives document order. A match
    // is searched as well, so tags nested inside one of the same kind are found too.
    if (child->IsTagged() && child->tag == tag) out.push_back(child);
    CollectTaggedRunsBelow(child, tag, out);
  }
}

// A cell or row whose page selection lies inside it keeps the selection
// through the write; any other element, or a cell the selection only
// touches, ends selected whole. Only the element written changes.
TEST_F(NodeClassesTest, AttributeWritesOfCellsAndRowsKeepASelectionInsideThem) {
  CorvelDoc* page = OpenPage("selected-cells.htm",
                             "<html><body><table><tr><td>ab</td><td>cd</td></tr></table><p>x</p></body></html>");
  CString before;
  ASSERT_TRUE(page->WriteSource(before));
  // Looks the run up afresh on each call, so no run pointer is held across a write or an undo. The
  // index counts from 0, and the answer is null when there are too few runs.
  const auto tagged = [page](int tag, size_t n) {
    std::vector<::Run*> runs;
    CollectTaggedRunsBelow(page->GetBodyRun(), tag, runs);
    return n < runs.size() ? runs[n] : nullptr;
  };
  enum Selected { kCaretInSecondCell, kBothCells };
  enum After { kSelectionKept, kElementSelected };
  // The caret stands in "cd". Writing the second cell or the row around it keeps the caret, while
  // writing the first cell or the paragraph selects that element. With both cells selected, the
  // range starts outside the second cell, so writing that cell selects it whole.
  const struct {
    Selected selected;
    const char16_t* script;
    int tag;
    size_t n;
    After after;
    const char* written;  // the page's source must hold this after the write
  } cases[] = {
      {kCaretInSecondCell, u"cells[1].bgcolor = 'red'", TAG_TD, 1, kSelectionKept, "<td>ab</td><td bgcolor=\"red\">"},
      {kCaretInSecondCell, u"cells[1].setAttribute('bgcolor', 'red')", TAG_TD, 1, kSelectionKept,
       "<td>ab</td><td bgcolor=\"red\">"},
      {kCaretInSecondCell, u"row.setAttribute('align', 'left')", TAG_TR, 0, kSelectionKept, "<tr align=\"left\">"},
      {kCaretInSecondCell, u"cells[0].setAttribute('bgcolor', 'blue')", TAG_TD, 0, kElementSelected,
       "<td bgcolor=\"blue\">ab</td><td>cd"},
      {kCaretInSecondCell, u"p.title = 't'", TAG_P, 0, kElementSelected, "<p title=\"t\">"},
      {kBothCells, u"cells[1].setAttribute('bgcolor', 'red')", TAG_TD, 1, kElementSelected,
       "<td>ab</td><td bgcolor=\"red\">"},
  };
  for (const auto& c : cases) {
    const std::string label = api_test::Utf8(c.script);
    // Fetched again for each case, since the one before was written and undone.
    Evaluate(page,
             u"var cells = document.getElementsByTagName('td'), row = document.getElementsByTagName('tr')[0],"
             u" p = document.getElementsByTagName('p')[0];");
    RunRange selection;
    if (c.selected == kCaretInSecondCell) {
      ::Run* text = tagged(TAG_TD, 1)->GetFirstChild();
      // Both ends are offset 1 of the same text, so this is a caret between "c" and "d".
      selection.Set(text, 1, text, 1, 1);
    } else {
      // Runs from before the first cell to after the second, so it covers the second cell without
      // lying inside it.
      selection.Set(tagged(TAG_TD, 0), kOffsetBefore, tagged(TAG_TD, 1), kOffsetAfter, 2);
    }
    // The selection has to be in place before the script runs, because what the write leaves
    // selected depends on it.
    page->SetKeptSelection(selection);
    // Counted just before the write, so the check for steps + 1 proves that the write made exactly
    // one undo step.
    const int steps = page->GetHistory().UndoCount();
    Evaluate(page, c.script);
    CString written;
    ASSERT_TRUE(page->WriteSource(written));
    EXPECT_NE(api_test::Utf8(written).find(c.written), std::string::npos) << label << ": " << api_test::Utf8(written);
    EXPECT_EQ(page->GetHistory().UndoCount(), steps + 1) << label;
    RunRange after;
    page->GetSelection(&after);
    RunRange element;
    // The element is looked up after the write, and a span with the same run at both ends stands
    // for the whole element.
    element.SetRunSpan(tagged(c.tag, c.n), tagged(c.tag, c.n));
    EXPECT_TRUE(after == (c.after == kSelectionKept ? selection : element)) << label;
    // Takes the attribute off again, so that the next case starts from the original page.
    ASSERT_EQ(page->Undo(RunRange(), 0), S_OK) << label;
    CString undone;
    ASSERT_TRUE(page->WriteSource(undone));
    EXPECT_EQ(api_test::Utf8(undone), api_test::Utf8(before)) << label;
  }
}

TEST_F(NodeClassesTest, ReplacedMarkupHandsNodeObjectsToSameShapedRuns) {
  CorvelDoc* page = OpenPage("cells.htm",
                             "<html><body><table><tr><td><b>old</b> text</td></tr></table>"
                             "<div><i>i</i></div></body></html>");
  Evaluate(page,
           u"var td = document.getElementsByTagName('td')[0]; var b = td.childNodes[0];"
           u"var div = document.getElementsByTagName('div')[0]; var i = div.childNodes[0];");
  Evaluate(page, u"td.innerHTML = '<b>new</b> words'");
  // The object b was made for the old <b>. The new markup has a <b> in the same place, so b now
  // stands for that one: it reads "new", and its parent is still td.
  EXPECT_EQ(Evaluate(page, u"b.innerHTML + ',' + (b.parentNode === td)"), "new,true");
  Evaluate(page, u"div.innerHTML = '<u>u</u>'");
  // A <u> now stands where the <i> was. The tags differ, so i is handed no new run, and using it
  // reports that its node is not in the document.
  ExpectError(page, u"i.tagName", api_test::Utf8(FormatScriptMessage(kMsgNodeNotInDocument)));
}

// Replacement markup is read as its page is: an XML page keeps the case of
// names; a page with live controls forgets its element queries' answers.
TEST_F(NodeClassesTest, ReplacedMarkupIsReadAsItsPageIs) {
  CorvelDoc* data = OpenPage("data.xml", "<?xml version=\"1.0\"?>\n<root><item>a</item></root>");
  EXPECT_EQ(Evaluate(data,
                     u"var item = document.getElementsByTagName('item')[0];"
                     u"item.innerHTML = '<subItem>b</subItem>'; item.innerHTML"),
            "<subItem>b</subItem>");

  const std::string path = scratch_.Write("site/dialog.htm", "<html><body><form><p>x</p></form></body></html>");
  // Opened by hand instead of through OpenPage, because the document has to be created with true
  // here. It is then added to the fixture's list of opened pages.
  CorvelDoc* dialog = host::NewDocumentForOpening(true);
  ASSERT_TRUE(host::OpenDocument(dialog, CString(pl::FromUtf8(path))));
  opened_.push_back(dialog);
  Evaluate(dialog, u"document.body.nodeType");
  // What a named query there would have kept.
  StoreInNavigationCache(u"probe", GetDocumentScope(dialog));
  // Without this check the 0 below would prove nothing: the cache must hold the probe before the
  // write for its emptying to be seen.
  EXPECT_EQ(NavigationCacheSize(), 1);
  Evaluate(dialog, u"document.getElementsByTagName('p')[0].innerHTML = 'y'");
  EXPECT_EQ(NavigationCacheSize(), 0);
}

TEST_F(NodeClassesTest, NodeListsAndChildren) {
  CorvelDoc* page = OpenPage("lists.htm", "<html><body><p>ab<b>c</b>d</p><ul><li>1<li>2<li>3</ul></body></html>");
  // The helper turns a missing node into the word "undefined", so that running off the end of the
  // list shows up in the joined answers.
  Evaluate(page,
           u"var items = document.getElementsByTagName('ul')[0].childNodes;"
           u"function text(n) { return n === undefined ? 'undefined' : n.innerHTML; }");
  EXPECT_EQ(Evaluate(page, u"items.length + ',' + items.size"), "3,3");
  // The first item comes twice because toNextNode answers the item at the cursor and then moves
  // on. After toFirstNode the cursor is at 0, so the calls give 1, 2, 3 and then undefined past
  // the end.
  EXPECT_EQ(Evaluate(page,
                     u"[text(items.toFirstNode()), text(items.toNextNode()), text(items.toNextNode()),"
                     u" text(items.toNextNode()), text(items.toNextNode())].join()"),
            "1,1,2,3,undefined");
  // An index past the end is no error and gives undefined, while an argument that is no number, or
  // none at all, is reported.
  EXPECT_EQ(Evaluate(page, u"text(items.item(2)) + ',' + items.item(5)"), "3,undefined");
  ExpectError(page, u"items.item('x')", api_test::Utf8(FormatScriptMessage(kMsgWrongArgumentType, "item", 1)));
  ExpectError(page, u"items.item()", Message(kMsgWrongArgumentCount, "item"));
  ::Run* paragraph = page->GetBodyRun()->GetFirstChild();
  // Splits "ab" into the runs "a" and "b" behind the script's back. The paragraph then has four
  // child runs but still three child nodes, since adjacent text runs count as one: "ab", the <b>
  // and "d".
  ASSERT_TRUE(page->GetRunFactory().SplitText(paragraph->GetFirstChild(), 1));
  EXPECT_EQ(Evaluate(page, u"document.body.childNodes[0].childNodes.length"), "3");
}

TEST_F(NodeClassesTest, TheEventObjectReadsTheLastKeyEvent) {
  CorvelDoc* page = OpenPage("event.htm", "<html><body><p>x</p></body></html>");
  // Fills the record by hand in place of a form item. The source is a run of the page, which the
  // event object hands out as a node object, hence srcElement.tagName.
  ScriptEventRecord record;
  record.type = u"keydown";
  record.source = page->GetBodyRun()->GetFirstChild();
  record.keyCode = 13;
  record.shift = true;
  SetCurrentScriptEvent(record);
  EXPECT_EQ(Evaluate(page,
                     u"[event.type, event.keyCode, event.srcElement.tagName, event.shiftKey, event.altKey]"
                     u".join()"),
            "keydown,13,P,true,false");
  // An undeclared name on the event object is an error too, reported with the same message as a
  // node that has left its document.
  ExpectError(page, u"event.undeclared", api_test::Utf8(FormatScriptMessage(kMsgNodeNotInDocument)));
  // The record belongs to no page and would outlive this test. Putting the default back keeps
  // "nullevent" true for tests that expect no event.
  SetCurrentScriptEvent(ScriptEventRecord{});
}

}  // namespace
