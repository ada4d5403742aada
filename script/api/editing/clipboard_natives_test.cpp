// The clipboard, pasted-markup, behavior and link rows of the Document
// object on real pages, and the HTML clipboard block they make.
#include <string>
#include <vector>

#include "platform/base/strings/utf.h"
#include "platform/win/clipboard/clipboard.h"
#include "script/api/editing/clipboard_natives.h"
#include "script/api/view_test_fixture.h"

namespace {

using api_test::EditRecorder;
using api_test::Utf8;
using api_test::ViewNativesTest;

// The header value of a name in a block.
size_t HeaderNumber(const std::string& block, const std::string& name) {
  // The colon keeps the search off the markers in the markup, which also contain StartFragment and
  // EndFragment. At most ten characters are read, and stoul stops at the first one that is not a
  // digit. A name that is absent gives npos.
  const size_t at = block.find(name + ":");
  return at == std::string::npos ? std::string::npos : std::stoul(block.substr(at + name.size() + 1, 10));
}

// Offsets are checked by reading the block at the place they name, so the header and the text must
// agree byte for byte.
TEST(ScriptHtmlFormat, OffsetsCountBytesOfUtf8) {
  const std::string block = MakeScriptHtmlFormat(
      CString(u"<html><body class=\"x\">\u00e9t\u00e9 caf\u00e9</body></html>"), CString(u"http://example.com/a b"));
  const size_t start = HeaderNumber(block, "StartFragment");
  // Both fragment offsets point at the markers themselves. The distance checked below is therefore
  // 20 bytes of start marker, a line break of 2, 11 bytes for the eight characters of text and
  // another line break of 2, which makes 35.
  const size_t end = HeaderNumber(block, "EndFragment");
  EXPECT_EQ(block.compare(start, 20, "<!--StartFragment-->"), 0) << block;
  EXPECT_EQ(block.compare(end, 18, "<!--EndFragment-->"), 0) << block;
  // EndHTML is an exclusive bound: it equals the block's size, so nothing follows the markup.
  EXPECT_EQ(HeaderNumber(block, "EndHTML"), block.size());
  EXPECT_EQ(block.compare(HeaderNumber(block, "StartHTML"), 6, "<html>"), 0);
  // Three accented letters take six bytes between the markers.
  EXPECT_EQ(end - start, std::string("<!--StartFragment-->\r\n\u00e9t\u00e9 caf\u00e9\r\n").size());
  // The address is written as given, with its space unescaped, and an empty line parts the header
  // from the markup.
  EXPECT_NE(block.find("SourceURL:http://example.com/a b\r\n\r\n<html>"), std::string::npos);
  std::string html, fragment;
  ASSERT_TRUE(HtmlFormatFragment(block, html, fragment)) << "other programs read it as the clipboard's";

  // A long address has room: nothing is cut.
  const std::string longURL(3000, 'u');
  const std::string longBlock = MakeScriptHtmlFormat(CString(u"<body>x</body>"), CString(pl::FromUtf8(longURL)));
  EXPECT_NE(longBlock.find(longURL + "\r\n"), std::string::npos);
  // Without the BODY's tags the markers' offsets are the text's bounds.
  const std::string bare = MakeScriptHtmlFormat(CString(u"<b>bold</b>"), CString());
  EXPECT_EQ(HeaderNumber(bare, "StartFragment"), HeaderNumber(bare, "StartHTML"));
  EXPECT_EQ(HeaderNumber(bare, "EndFragment"), HeaderNumber(bare, "EndHTML"));
  // The header still has its StartFragment and EndFragment lines, so the search uses the tail of a
  // marker, which a header line cannot match.
  EXPECT_EQ(bare.find("Fragment-->"), std::string::npos);
}

TEST(ScriptStatements, SplitOutsideStringsAndBrackets) {
  // The semicolons inside the quotes and the braces split nothing, and the escaped quote does not
  // end its string. The comment at the end adds no fifth statement, although it holds a semicolon.
  EXPECT_EQ(SplitScriptStatements(CString(u" a(1); b('x;y');\nif (c) { d(); e(); } ; f(\"q\\\";\") // g;\n")),
            (std::vector<CString>{u"a(1)", u"b('x;y')", u"if (c) { d(); e(); }", u"f(\"q\\\";\")"}));
  EXPECT_TRUE(SplitScriptStatements(CString(u" ; ")).empty());
}

using ClipboardNativesTest = ViewNativesTest;

// The markup is pasted over the bar in the paragraph, and what arrived is then looked up in the
// page's source.
TEST_F(ClipboardNativesTest, PastedMarkupIsWhatLiesBetweenTheMarkers) {
  CorvelDoc* page = OpenPage("paste.htm", "<html><body><p>before|after</p></body></html>");
  Select(page, "|", "|", true);
  EXPECT_EQ(Evaluate(page,
                     u"String(document.pasteInHTML("
                     u"'<html><head><title>no</title></head><body><b>b\u00f6ld</b></body></html>', "
                     u"'http://example.com/'))"),
            "null");
  const std::string source = Source(page);
  // The source is compared as UTF-8, where the accented letter is the two bytes c3 b6.
  EXPECT_NE(source.find("<b>b\xc3\xb6ld</b>"), std::string::npos) << source;
  // The page's own text must stay free of the letters "no", or this search would find them there
  // instead of in the pasted title.
  EXPECT_EQ(source.find("no"), std::string::npos) << "the head stays out: " << source;
  // One argument is too few, and the error text names the function that was called.
  const std::string error = Evaluate(page, u"document.pasteInHTML('x')", false);
  EXPECT_NE(error.find("pasteInHTML"), std::string::npos) << error;
}

TEST_F(ClipboardNativesTest, WholeMarkupIsReplacedAsOneEdit) {
  CorvelDoc* page = OpenPage("outer.htm", "<html><body><p>old</p></body></html>");
  EditRecorder recorder;
  EditListenerNode* node = nullptr;
  page->AddListener(&recorder, 0, &node);
  // The string after the call would be the script's result if the script went on. Its absence,
  // together with the old paragraph still in place, shows that the call ended the script before
  // changing the page.
  const std::string silent =
      Evaluate(page, u"document.setOuterHTML('<html><body><p>x</p></body></html>', true, 1); 'went on'", false);
  EXPECT_EQ(silent.find("went on"), std::string::npos);
  EXPECT_NE(Source(page).find("<p>old</p>"), std::string::npos);
  Evaluate(page, u"document.setOuterHTML('<html><body><p>new</p></body></html>')");
  EXPECT_NE(Source(page).find("<p>new</p>"), std::string::npos) << Source(page);
  ASSERT_FALSE(recorder.opcodes.empty());
  // Without a second argument the first recorded edit is 28; with false, below, it is 29.
  EXPECT_EQ(recorder.opcodes.front(), 28);
  // Emptied so that front() is the first opcode of the second call and not the one left by the
  // first.
  recorder.opcodes.clear();
  Evaluate(page, u"document.setOuterHTML('<html><body><p>newer</p></body></html>', false)");
  ASSERT_FALSE(recorder.opcodes.empty());
  EXPECT_EQ(recorder.opcodes.front(), 29);
  page->RemoveListener(&recorder);
}

// For a selected table the answer depends on its cells: one cell with text is enough, while a cell
// holding a space counts as empty. A selection outside the table gets true in both cases.
TEST_F(ClipboardNativesTest, LinksNeedAFilledCellOfAWholeTable) {
  const struct {
    const char* cells;
    const char* answer;
  } cases[] = {
      {"<td></td><td> </td>", "false"},
      {"<td></td><td>text</td>", "true"},
  };
  for (const auto& c : cases) {
    CorvelDoc* page = OpenPage(
        "link.htm", std::string("<html><body><p>p</p><table><tr>") + c.cells + "</tr></table><p>q</p></body></html>");
    Select(page, "<table>", "</table>", true);
    EXPECT_EQ(Evaluate(page, u"String(document.canCreateCZLink())"), c.answer) << c.cells;
    // This text first occurs in the paragraph before the table. Without the last argument the
    // selection is empty, as the copying test below also relies on.
    Select(page, "p</p>", "p</p>");
    EXPECT_EQ(Evaluate(page, u"String(document.canCreateCZLink())"), "true");
    Close(page);
  }
  CorvelDoc* form = OpenPage("form.htm", "<html><body><form><input name=\"i\"></form></body></html>");
  Select(form, "<input", ">", true);
  EXPECT_EQ(Evaluate(form, u"String(document.canCreateCZLink())"), "false");
}

TEST_F(ClipboardNativesTest, BehaviorsOnlyOnTheRunningScriptsPage) {
  // The slots are plain function pointers, so the lambdas cannot capture. The log is static for
  // that reason, and it is cleared because it would keep entries from an earlier run of the test.
  static std::vector<std::string> calls;
  calls.clear();
  ClipboardNeighbours& n = GetClipboardNeighbours();
  n.behaviorPanel = [] { return true; };
  n.addBehavior = [](const CString& event, const CString& action, int position) {
    calls.push_back("add " + Utf8(event) + " " + Utf8(action) + " " + std::to_string(position));
    return true;
  };
  n.getBehavior = [](const CString&, int, CString& action) {
    // The same text is answered for any position, so the two getBehavior calls below differ by
    // what the native makes of it: an array of statements without a position, the unsplit string
    // with one.
    action = u"first(1); second('a;b');";
    return true;
  };
  n.removeBehavior = [](const CString& event, int position) {
    calls.push_back("remove " + Utf8(event) + " " + std::to_string(position));
    return true;
  };
  CorvelDoc* page = OpenPage("behaviors.htm", "<html><body><p>x</p></body></html>");
  CorvelDoc* other = OpenPage("other.htm", "<html><body><p>y</p></body></html>");
  Evaluate(page, u"document.addBehavior('onClick', 'go()')");
  EXPECT_EQ(Evaluate(page, u"document.getBehavior('onClick').join('|')"), "first(1)|second('a;b')");
  EXPECT_EQ(Evaluate(page, u"document.getBehavior('onClick', 0)"), "first(1); second('a;b');");
  // With no arguments the event is empty and the position -1, which is why the expected log entry
  // has two spaces in a row.
  Evaluate(page, u"document.removeBehavior()");
  // Through a page that is not running the script: a silent failure.
  SetJSCurrentDocument(page);
  CString result;
  // The script runs in one page while the other is set as current. A nonzero result, no final
  // string and no onLoad entry in the log show that the panel's slot was not reached.
  EXPECT_NE(JSEvaluateInDocument(nullptr, other, u"document.addBehavior('onLoad', 'x()'); 'went on'", u"test.js",
                                 CString(), 1, u"test", &result, 0, true, true, false, true, 0, false),
            0);
  EXPECT_EQ(Utf8(result).find("went on"), std::string::npos);
  EXPECT_EQ(calls, (std::vector<std::string>{"add onClick go() -1", "remove  -1"}));
}

}  // namespace

namespace {

TEST_F(ClipboardNativesTest, CopiedTextPastesBack) {
  CorvelDoc* page = OpenPage("copy.htm", "<html><body><p>one two</p><p>|</p></body></html>");
  Select(page, "two", "two", true);
  EXPECT_EQ(Evaluate(page, u"String(document.canClipCopyText())"), "true");
  Evaluate(page, u"document.clipCopyText()");
  // The bar is selected so that the paste replaces it; the expected source has no bar left.
  Select(page, "|", "|", true);
  Evaluate(page, u"document.clipPasteText()");
  EXPECT_NE(Source(page).find("<p>one two</p><p>two</p>"), std::string::npos) << Source(page);
  Select(page, "one", "one");
  EXPECT_EQ(Evaluate(page, u"String(document.canClipCopyHTML())"), "false") << "an empty selection";
}

}  // namespace
