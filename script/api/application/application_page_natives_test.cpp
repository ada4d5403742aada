// The application's page natives on real pages and the real clipboard.
#include <cstring>
#include <string>

#include "platform/base/system/global_memory.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/clipboard/clipboard.h"
#include "script/api/api_test_fixture.h"
#include "script/runtime/script_messages.h"

namespace {

using api_test::ScriptApiTest;

// The clipboard needs a movable block, which GHND gives, zero-filled. Once SetClipboardData
// accepts the block the system owns it, so the tests do not free what they pass on.
HGLOBAL Block(const void* data, size_t size) {
  HGLOBAL block = GlobalAlloc(GHND, size);
  std::memcpy(GlobalLock(block), data, size);
  GlobalUnlock(block);
  return block;
}

class ApplicationPageNativesTest : public ScriptApiTest {
 protected:
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }

  // For scripts that are meant to fail: the tests search the returned text for the expected
  // message.
  std::string Error(CorvelDoc* page, const char16_t* script) { return Evaluate(page, script, false); }
};

// The variables a and b become globals of the page's window, so the later scripts on the same page
// can still use them.
TEST_F(ApplicationPageNativesTest, ScriptMadePagesAreIndependentUntilReleased) {
  CorvelDoc* page = OpenPage("open.htm", "<html><body><p>open</p></body></html>");
  EXPECT_EQ(
      Evaluate(page,
               u"var a = tl.getNewDocumentDOM(), b = tl.getNewDocumentDOM();"
               u"a.body.innerHTML = '<p>first</p>';"
               u"[a === b, a.body.innerHTML.indexOf('<p>first</p>') >= 0, b.body.innerHTML.indexOf('first')].join()"),
      "false,true,-1");
  // An open page's document is not the script's to close.
  Evaluate(page, u"tl.releaseDocument(document); tl.releaseDocument(a)");
  // The first release named the open page, whose body is still there; the second closed a alone,
  // so b still answers with an element, node type 1.
  EXPECT_EQ(Evaluate(page, u"document.body.innerHTML"), "<p>open</p>");
  EXPECT_EQ(Evaluate(page, u"b.body.nodeType"), "1");
  EXPECT_NE(Error(page, u"tl.releaseDocument()")
                .find(api_test::Utf8(FormatScriptMessage(kMsgWrongArgumentCount, "releaseDocument"))),
            std::string::npos);
  EXPECT_NE(Error(page, u"tl.releaseDocument(5)")
                .find(api_test::Utf8(FormatScriptMessage(kMsgWrongArgumentType, "releaseDocument", 1))),
            std::string::npos);
}

TEST_F(ApplicationPageNativesTest, TheRunningPageByOffsets) {
  const std::string markup = "<html><body><p>one <b>two</b></p></body></html>";
  CorvelDoc* page = OpenPage("offsets.htm", markup);
  const std::string bold = std::to_string(markup.find("<b>"));
  // The closing tag is four characters long, so the end lies one past the element. For this markup
  // the offsets are 19 and 29.
  const std::string boldEnd = std::to_string(markup.find("</b>") + 4);
  EXPECT_EQ(Evaluate(page, u"var b = document.getElementsByTagName('b')[0]; tl.nodeToOffsets(b).join()"),
            bold + "," + boldEnd);
  // The offsets are plain digits, so widening them one character at a time is enough.
  const std::u16string lookup = u"tl.offsetsToNode(" + std::u16string(bold.begin(), bold.end()) + u", " +
                                std::u16string(boldEnd.begin(), boldEnd.end()) + u") === b";
  EXPECT_EQ(Evaluate(page, reinterpret_cast<const char16_t*>(lookup.c_str())), "true");
  EXPECT_EQ(Evaluate(page, u"tl.nodeExists(b) + ',' + tl.nodeExists(null)"), "true,false");
  EXPECT_NE(Error(page, u"tl.setSelection(5, 3)")
                .find(api_test::Utf8(FormatScriptMessage(kMsgWrongArgumentType, "setSelection", 2))),
            std::string::npos);
  // The same call succeeds while the page's own script runs and fails once no page is the running
  // one.
  EXPECT_EQ(Evaluate(page, u"tl.setSelection(3, 5)"), "undefined");
  EXPECT_NE(ErrorWithoutRunningPage(page, u"tl.setSelection(3, 5)")
                .find(api_test::Utf8(FormatScriptMessage(kMsgNoRunningDocument, "setSelection", 2))),
            std::string::npos);
}

TEST_F(ApplicationPageNativesTest, ClipboardTextPrefersTheProgramsMarkupUnlessTextOnly) {
  CorvelDoc* page = OpenPage("clip.htm", "<html><body></body></html>");
  const std::u16string wideMarkup = u"<b>wide</b>";
  const std::string plain = "plain";
  const std::u16string widePlain = u"plain";
  // Emptying the opened clipboard must come before the new data, and it must be closed again
  // before the script runs, because the native opens it for itself.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // The sizes take in the closing null: 11 characters and a null make 24 bytes here, and 13 narrow
  // ones and a null make 14 below.
  SetClipboardData(RegisterClipboardFormat(u"TlUH"), Block(wideMarkup.c_str(), (wideMarkup.size() + 1) * 2));
  SetClipboardData(RegisterClipboardFormat(u"TlHt"), Block("<b>narrow</b>", 14));
  SetClipboardData(CF_UNICODETEXT, Block(widePlain.c_str(), (widePlain.size() + 1) * 2));
  SetClipboardData(CF_TEXT, Block(plain.c_str(), plain.size() + 1));
  CloseClipboard();
  // The program's two formats hold different text, so the answer shows that the wide one was
  // chosen. Passing true skips both and reaches the plain text.
  EXPECT_EQ(Evaluate(page, u"tl.getClipboardText()"), "<b>wide</b>");
  EXPECT_EQ(Evaluate(page, u"tl.getClipboardText(true)"), "plain");
  EXPECT_EQ(Evaluate(page, u"tl.canPasteFormatted()"), "true");
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // With CF_TEXT alone put on the clipboard, the read has to fall through the program's two
  // formats to the plain ones.
  SetClipboardData(CF_TEXT, Block(plain.c_str(), plain.size() + 1));
  CloseClipboard();
  EXPECT_EQ(Evaluate(page, u"tl.getClipboardText() + ',' + tl.canPasteFormatted()"), "plain,false");
  EXPECT_EQ(Evaluate(page, u"tl.canImportWord() + ',' + tl.canImportExcel()"), "false,false");
}

}  // namespace
