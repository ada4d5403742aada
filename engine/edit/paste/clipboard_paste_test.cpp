// Copy, paste, drag data and template regions through the real clipboard
// (the toolkit's, offscreen) on pages opened from files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/css/rules/style_set.h"
#include "engine/document/commands/clipboard_formats.h"
#include "engine/document/commands/doc_copy.h"
#include "engine/document/commands/html_format_header.h"
#include "engine/edit/contexts/edit_test_page.h"
#include "engine/edit/paste/doc_insert_elements.h"
#include "engine/edit/paste/doc_paste.h"
#include "engine/edit/paste/foreign_paste.h"
#include "engine/edit/paste/paste_services.h"
#include "engine/edit/paste/selection_clipboard.h"
#include "engine/edit/paste/splice_source.h"
#include "engine/markup/writer/html_output.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "foundation/neighbours/neighbour_services.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/test_files.h"
#include "platform/win/clipboard/clipboard.h"
#include "platform/win/clipboard/data_object.h"
#include "platform/win/system/message_box.h"

namespace {

// Checks copying and pasting inside one process, mostly by comparing markup before and after. A
// typical test opens a page in the fixture's doc_, copies a range into a DataObject or onto the
// clipboard, pastes at the end of the body and reads the page back. Others call single steps
// directly, such as header reading, the nesting check, template regions and wrapping. The message
// box hook, the two service tables and the role byte are global, so whoever fills them has to put
// them back before the next test runs.
std::string Utf8OfWide(const std::string& bytes) {
  // Two bytes make one UTF-16 unit, so an odd last byte is dropped. Copying with memcpy avoids
  // reading the byte string through a pointer of the wrong alignment.
  std::u16string text(bytes.size() / 2, u'\0');
  if (!text.empty()) std::memcpy(text.data(), bytes.data(), text.size() * 2);
  // Cuts at the first null, since the clipboard blocks carry a terminator. When there is none,
  // find gives npos and substr keeps the whole text.
  return pl::ToUtf8(text.substr(0, text.find(u'\0')));
}

// An "HTML Format" block with a SourceURL line, offsets of ten digits.
std::string WithSourceUrl(const std::string& page, const std::string& url) {
  // Both marks have to be in the page, because their positions go straight into the offsets below.
  const std::string start = "<!--StartFragment-->", end = "<!--EndFragment-->";
  auto make = [&](size_t headerSize) {
    char numbers[200];
    // The fragment starts behind its opening mark and ends before the closing one. For a page
    // beginning with <html><body><!--StartFragment--> the mark is at 12 and 20 characters long, so
    // StartFragment is the header size plus 32.
    std::snprintf(numbers, sizeof numbers,
                  "Version:0.9\r\nStartHTML:%010zu\r\nEndHTML:%010zu\r\nStartFragment:%010zu\r\nEndFragment:%010zu\r\n",
                  headerSize, headerSize + page.size(), headerSize + page.find(start) + start.size(),
                  headerSize + page.find(end));
    return std::string(numbers) + "SourceURL:" + url + "\r\n";
  };
  // The offsets count from the start of the header, so its own length has to be known first. The
  // inner call with 0 is there to measure it; the padding to ten digits makes the second header
  // just as long.
  const std::string header = make(make(0).size());
  return header + page;
}

// Fixture that records message boxes instead of showing them and offers ranges, clipboard fillers
// and a paste at the end of the body. Run is written with a leading :: because inside a fixture
// the plain name finds testing::Test::Run.
class ClipboardPaste : public EditTestPage {
 protected:
  ClipboardPaste() {
    // The hook answers OK at once, so code that asks the user goes on without waiting, and the
    // text is kept for the test to check.
    pl::SetMessageBoxHook([this](const pl::MessageBoxRequest& request) {
      messages_.push_back(pl::ToUtf8(request.text));
      return IDOK;
    });
  }
  // The hook captures this, so it must not outlive the fixture.
  ~ClipboardPaste() override { pl::SetMessageBoxHook(nullptr); }

  // Takes the content of the element without its own tags; Span below takes the element itself,
  // which matters when its class has to be copied too.
  RunRange InsideOf(::Run* run) {
    RunRange range;
    range.Set(run, kOffsetInsideStart, run, kOffsetInsideEnd, 2);
    return range;
  }
  RunRange Span(::Run* run) {
    RunRange range;
    range.SetRunSpan(run, run);
    return range;
  }
  // Start and end are the same position, behind the last content of the body, which makes the
  // range empty.
  RunRange BodyCaret() {
    RunRange caret;
    caret.Set(doc_->GetBodyRun(), kOffsetInsideEnd, doc_->GetBodyRun(), kOffsetInsideEnd, 2);
    return caret;
  }
  std::string Inside(CorvelDoc& doc, ::Run* element) {
    CString text;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has to
    // return a string.
    EXPECT_EQ(WriteRangeToText(doc, InsideOf(element), text, 10, 0, kWriteModeSource, nullptr), S_OK);
    return pl::ToUtf8(text.View());
  }
  // Markup as a paste into the element leaves it: template-instance markup
  // gives way to its content, and a splice drops the layout blanks after
  // block tags and before leading blocks, which the page's source layout
  // puts back as it likes.
  std::string WithoutLayoutBlanks(const CString& markup) {
    // The work is done on a tree that is not attached to the page, so the document under test
    // keeps its content.
    RunFactory& factory = doc_->GetRunFactory();
    ::Run* copy = factory.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
    EXPECT_EQ(ParseMarkupIntoRun(*doc_, copy, markup, TAG_BODY), S_OK);
    // Done before the trimming, so that blanks next to the removed instance markup count as blanks
    // next to real content.
    UnwrapTemplateInstanceMarkup(*doc_, copy);
    RunRange working = InsideOf(copy), result = working;
    TrimBlockWhitespace(WritingTagRules(), factory, working, result);
    const HTMLTagRules& rules = WritingTagRules();
    // Removes one leading blank per pass. With two blanks before a paragraph, the first two passes
    // take one each and the third stops at the paragraph; blanks before inline markup such as <b>
    // stay.
    while (::Run* first = copy->FirstChildRaw()) {
      if (!first->IsText() || first->tag != TEXT_BLANK) break;
      ::Run* next = first->NextRaw();
      while (next && next->IsText() && next->tag == TEXT_BLANK) next = next->NextRaw();
      // Blanks followed by text, or by nothing at all, are content and stay.
      if (!next || !next->IsTagged()) break;
      const int tag = next->tag;
      if (!rules.IsBlockTag(tag) && !rules.IsParagraphBreaker(tag) && tag != TAG_UL && tag != TAG_OL &&
          tag != TAG_DIR && tag != TAG_MENU && tag != TAG_DL)
        break;
      // Taken out of the tree before it is freed, so that FirstChildRaw finds the next run in the
      // following pass.
      first->Unlink();
      factory.Free(first);
    }
    const std::string text = Inside(*doc_, copy);
    // The tree belongs to this function, as nothing has attached it to the page, and can go once
    // its text is written.
    factory.Free(copy);
    return text;
  }
  std::string Format(const DataObject& data, UINT format) { return Utf8OfWide(data.GetBytes(format)); }

  // A failing ASSERT in this helper leaves the helper and not the test that called it; the test
  // goes on with the failure recorded.
  static void PutOnClipboard(UINT format, const std::string& bytes) {
    DataObject data;
    data.SetBytes(format, bytes.data(), bytes.size());
    ASSERT_TRUE(data.SetClipboard());
  }
  static void PutText(const std::u16string& text) {
    DataObject data;
    // Includes the terminating null, so even an empty text puts two bytes on the clipboard.
    data.SetBytes(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * 2);
    ASSERT_TRUE(data.SetClipboard());
  }

  // The result is 1 when the paste was dealt with and 0 when it was cancelled or forbidden. A 1
  // does not prove that the page changed: the refused template table further down returns it too.
  int PasteAtEnd() {
    SelectionClipboard commands(*doc_);
    return commands.Paste(BodyCaret(), false, 0, true, nullptr, nullptr, false);
  }

  // Texts of the message boxes raised during the test, in the order they came.
  std::vector<std::string> messages_;
};

TEST_F(ClipboardPaste, CopiedImageCarriesItsOutsideMapOnceAndTextCopiesCarryNoMarkup) {
  Open("<p><img src=\"a.gif\" usemap=\"#Nav\"></p><map name=\"nav\"><area href=\"x.html\"></map><p>tail</p>");
  const ClipboardFormats& f = GetClipboardFormats();
  std::unique_ptr<DataObject> data;
  // The range holds just the image. The map lies outside it and comes along because the image's
  // usemap names it, the match ignoring case: #Nav finds nav.
  ASSERT_EQ(CopyRangeToDataSource(*doc_, data, InsideOf(FindTag(TAG_P, 0)), false, kCopyMarkup, true), S_OK);
  const std::string markup = Format(*data, f.markupUnicode);
  EXPECT_EQ(markup, "<img src=\"a.gif\" usemap=\"#Nav\"><map name=\"nav\"><area href=\"x.html\"></map>");
  // The form in the page's code page ends with a single null byte, while the Unicode form ends
  // with a two-byte one.
  EXPECT_EQ(data->GetBytes(f.markupPage), markup + std::string(1, '\0'));

  // The map copied with the image is not written a second time.
  RunRange both(RunPos{FindTag(TAG_P, 0), kOffsetBefore}, RunPos{FindTag(TAG_MAP, 0), kOffsetAfter}, 2);
  ASSERT_EQ(CopyRangeToDataSource(*doc_, data, both, false, kCopyMarkup, true), S_OK);
  const std::string twice = Format(*data, f.markupUnicode);
  // First and last hit at the same place means that there is no second map.
  EXPECT_EQ(twice.find("<map"), twice.rfind("<map")) << twice;

  // A text copy leaves out both markup forms but still says where it came from and in which
  // encoding.
  ASSERT_EQ(CopyRangeToDataSource(*doc_, data, InsideOf(FindTag(TAG_P, 1)), false, kCopyText, true), S_OK);
  EXPECT_FALSE(data->HasFormat(f.markupUnicode));
  EXPECT_FALSE(data->HasFormat(f.markupPage));
  EXPECT_EQ(Format(*data, CF_UNICODETEXT), "tail");
  EXPECT_TRUE(data->HasFormat(f.sourceUrl));
  EXPECT_EQ(data->GetBytes(f.docEncoding).size(), 2u);

  // An empty range puts nothing anywhere.
  RunRange caret = BodyCaret();
  // The data object of the previous copy is still held here, so the null check below shows that a
  // failed copy also lets go of the old result.
  EXPECT_EQ(CopyRangeToDataSource(*doc_, data, caret, false, kCopyMarkup, true), E_FAIL);
  EXPECT_EQ(data, nullptr);
}

TEST_F(ClipboardPaste, CharactersOutsideTheCodePageStayWholeInTheUnicodeForm) {
  OpenPage(
      "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\"></head>"
      "<body><p>caf\xE9 </p></body></html>");
  // Offset -1 means the end of the text run, so the inserted character lands behind the blank
  // after the accented letter.
  RunRange end(RunPos{InText(u"caf"), -1}, RunPos{InText(u"caf"), -1}, 2);
  ASSERT_EQ(doc_->InsertText(end, u"\u263A", 1), S_OK);
  std::unique_ptr<DataObject> data;
  ASSERT_EQ(CopyRangeToDataSource(*doc_, data, InsideOf(FindTag(TAG_P, 0)), false, kCopyMarkup, true), S_OK);
  const ClipboardFormats& f = GetClipboardFormats();
  const std::string wide = data->GetBytes(f.markupUnicode);
  // The units are compared directly, without the conversion to UTF-8 that Format would make.
  std::u16string text(wide.size() / 2, u'\0');
  std::memcpy(text.data(), wide.data(), text.size() * 2);
  EXPECT_EQ(text.substr(0, text.find(u'\0')), u"caf\u00E9 \u263A");
  const std::string page = data->GetBytes(f.markupPage);
  // The accented letter is one byte in the page's code page, so these five bytes are three
  // letters, that byte and the blank.
  EXPECT_EQ(page.substr(0, 5), "caf\xE9 ");
  EXPECT_EQ(page.find("\xE2\x98\xBA"), std::string::npos);  // not in the page's code page
  const int codePage = doc_->GetEncoding();
  // The encoding is stored as a 16-bit number with the low byte first: code page 1252, which is
  // 0x04E4, would give the bytes E4 04.
  EXPECT_EQ(data->GetBytes(f.docEncoding),
            std::string({static_cast<char>(codePage & 0xFF), static_cast<char>((codePage >> 8) & 0xFF)}));
}

TEST_F(ClipboardPaste, StyleDataCarriesTheRulesOfTheClassesUsed) {
  OpenPage(
      "<html><head><style>.note { color: red }\n.warn { color: blue }\n.other { color: green }</style></head>"
      "<body><p class=\"note\">a</p><p class=\"warn\">b</p><p>c</p></body></html>");
  const ClipboardFormats& f = GetClipboardFormats();
  std::unique_ptr<DataObject> data;
  // Runs from before the first paragraph to after the second, so their own tags and classes are
  // inside it and the third paragraph is not.
  RunRange two(RunPos{FindTag(TAG_P, 0), kOffsetBefore}, RunPos{FindTag(TAG_P, 1), kOffsetAfter}, 2);
  ASSERT_EQ(CopyRangeToDataSource(*doc_, data, two, false, kCopyMarkup, true), S_OK);
  const std::string style = Format(*data, f.styleData);
  EXPECT_NE(style.find(".note"), std::string::npos) << style;
  EXPECT_NE(style.find(".warn"), std::string::npos) << style;
  // No element in the range uses this class, so its rule stays behind.
  EXPECT_EQ(style.find(".other"), std::string::npos) << style;

  ASSERT_EQ(CopyRangeToDataSource(*doc_, data, Span(FindTag(TAG_P, 2)), false, kCopyMarkup, true), S_OK);
  // With no class in use the format is left out altogether rather than offered empty.
  EXPECT_FALSE(data->HasFormat(f.styleData));
}

// A STYLE that imports a sheet that imports another: the copied rules keep
// the cascade's order, so that pasted on a page of their own the STYLE's
// own rule still wins over the imported ones.
TEST_F(ClipboardPaste, StyleDataOfNestedImportsKeepsTheImportingSheetsRulesLast) {
  // Both sheets are on disk before the page is opened, so its imports can be found.
  scratch_.Write("inner.css", ".note { color: green }\n");
  scratch_.Write("outer.css", "@import \"inner.css\";\n.note { color: blue }\n");
  OpenPage(
      "<html><head><style>@import \"outer.css\";\n.note { color: red }\n</style></head>"
      "<body><p class=\"note\">a</p></body></html>");
  // Reads the colour the cascade arrives at, not the attribute or rule text. The marker for a
  // missing value makes a failed lookup show up plainly in the failure message.
  const auto color = [&](::Run* element) {
    SmartPointer<StyleSet> set = doc_->GetStyleLookupTable().GetComputedStyle(element, kStyleLayout);
    CString text;
    return set && set->GetPropertyText(STYLE_PROP_COLOR, text) ? pl::ToUtf8(text.View()) : std::string("<none>");
  };
  // Makes sure the imports and the cascade work on the source page before the copied order is
  // judged.
  ASSERT_EQ(color(FindTag(TAG_P, 0)), "red");
  const ClipboardFormats& f = GetClipboardFormats();
  std::unique_ptr<DataObject> data;
  ASSERT_EQ(CopyRangeToDataSource(*doc_, data, Span(FindTag(TAG_P, 0)), false, kCopyMarkup, true), S_OK);
  const std::string style = Format(*data, f.styleData);
  // The three selectors are equally specific, so the last rule wins and red has to come after
  // blue, and blue after green. Since npos is larger than any position, red being found and the
  // two comparisons together also prove that the other two are there.
  const size_t green = style.find("green"), blue = style.find("blue"), red = style.find("red");
  ASSERT_NE(red, std::string::npos) << style;
  EXPECT_LT(green, blue) << style;
  EXPECT_LT(blue, red) << style;

  ASSERT_TRUE(data->SetClipboard());
  // This page has no rule for the class, so the colour found after the paste has to come from the
  // pasted rules.
  OpenPage("<html><head><style>.other { color: gray }\n</style></head><body><p>x</p></body></html>");
  ASSERT_EQ(PasteAtEnd(), 1);
  ::Run* pasted = FindTag(TAG_P, 1);
  ASSERT_NE(pasted, nullptr) << SourceOf(*doc_);
  EXPECT_EQ(color(pasted), "red") << SourceOf(*doc_);
}

TEST(HtmlFormatHeader, OffsetsAreCheckedBeforeUse) {
  const std::string page = "<html><body><!--StartFragment--><b>x</b><!--EndFragment--></body></html>";
  const std::string good = MakeHtmlFormat(page);
  struct Case {
    const char* name;
    std::string data;
    bool valid;
  };
  // Gives a header of 105 bytes whatever the numbers are: the width of ten covers the minus sign
  // as well, so -5 is written as -000000005.
  auto header = [](long startHtml, long endHtml, long startFragment, long endFragment) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "Version:0.9\r\nStartHTML:%010ld\r\nEndHTML:%010ld\r\nStartFragment:%010ld\r\nEndFragment:%010ld\r\n",
                  startHtml, endHtml, startFragment, endFragment);
    return std::string(text);
  };
  const std::string body = "<p>a</p>";
  // With 105 bytes of header and 8 of body, the offsets of the two fragment cases lie inside the
  // data and fail for their order alone: 70 comes before the html start at 80, and 90 lies past
  // the html end at 80. In the case before them, 5000 lies past the 113 bytes there are.
  const Case cases[] = {
      {"good", good, true},
      {"missing EndFragment", "Version:0.9\r\nStartHTML:10\r\nEndHTML:20\r\nStartFragment:10\r\n" + body, false},
      {"end past the data", header(0, 5000, 0, 10) + body, false},
      {"fragment before html", header(80, 88, 70, 88) + body, false},
      {"fragment past html end", header(70, 80, 75, 90) + body, false},
      {"negative", header(-5, 10, 0, 5) + body, false},
      {"not a number", "StartHTML:x\r\nEndHTML:1\r\nStartFragment:0\r\nEndFragment:1\r\n" + body, false},
      {"huge number", "StartHTML:99999999999999999999999\r\nEndHTML:1\r\nStartFragment:0\r\nEndFragment:1\r\n", false},
  };
  for (const Case& c : cases) {
    HtmlFormatHeader read;
    EXPECT_EQ(ReadCFHTMLHeader(c.data, read), c.valid) << c.name;
  }
  // A StartHTML past the first '<' starts the html there.
  const std::string lateHeader = header(9000, 9000, 9000, 9000);
  const long start = static_cast<long>(lateHeader.size());
  const long end = start + static_cast<long>(body.size());
  // The body begins at 105, but the header claims 108, which is behind the <p>.
  const std::string late = header(start + 3, end, start + 3, end) + body;
  ASSERT_EQ(header(start + 3, end, start + 3, end).size(), lateHeader.size());
  HtmlFormatHeader read;
  ASSERT_TRUE(ReadCFHTMLHeader(late, read));
  // The reader has moved the start back from 108 to 105, where the tag begins.
  EXPECT_EQ(late.substr(read.startHtml, 3), "<p>");
  EXPECT_EQ(read.endHtml, late.size());
}

TEST_F(ClipboardPaste, ForeignHtmlLosesFormControlsAndGetsAbsoluteLinks) {
  Open("<p>x</p>");
  const std::string page =
      "<html><body><!--StartFragment--><a name=\"top\"></a><form action=\"go\"><input name=\"q\">"
      "<select><option>1</option></select><textarea>t</textarea><button>b</button></form>"
      "<img src=\"pics/a.gif\"><a href=\"#top\">up</a><script>x()</script><!--EndFragment--></body></html>";
  HtmlFormatHeader header;
  const std::string block = MakeHtmlFormat(page);
  // Shows that the block has a readable header, so a failing paste below cannot be blamed on it.
  ASSERT_TRUE(ReadCFHTMLHeader(block, header));
  const std::string withSource = WithSourceUrl(page, "http://example.com/dir/page.html");
  PutOnClipboard(GetClipboardFormats().html, block);
  ASSERT_EQ(PasteAtEnd(), 1);
  const std::string body = Body();
  // The input field stays even though the form around it goes.
  EXPECT_NE(body.find("<input name=\"q\">"), std::string::npos) << body;
  for (const char* gone : {"<form", "<select", "<textarea", "<button", "<script"})
    EXPECT_EQ(body.find(gone), std::string::npos) << gone << " in " << body;

  // With a source page the links leave relative form; the anchor that came
  // along keeps its link.
  DataObject html;
  // Handed to the reader directly, without the clipboard, so that the prepared markup can be
  // looked at before it is pasted.
  html.SetBytes(GetClipboardFormats().html, withSource.data(), withSource.size());
  std::unique_ptr<DataObject> prepared;
  // Starts as true, so the check below proves that the call itself has set it to false.
  bool cancelled = true;
  ASSERT_EQ(ReadHTMLFormat(*doc_, html, prepared, &cancelled, false), S_OK);
  EXPECT_FALSE(cancelled);
  const std::string markup = Format(*prepared, GetClipboardFormats().markupUnicode);
  // The address is resolved against the folder of the source page: dir/page.html and pics/a.gif
  // give dir/pics/a.gif.
  EXPECT_NE(markup.find("src=\"http://example.com/dir/pics/a.gif\""), std::string::npos) << markup;
  EXPECT_NE(markup.find("href=\"#top\""), std::string::npos) << markup;

  // Without fragment comments the whole body content comes.
  Open("<p>x</p>");
  KeepSourceLayout();
  PutOnClipboard(GetClipboardFormats().html, MakeHtmlFormat("<html><body><p>a</p><p>b</p></body></html>"));
  ASSERT_EQ(PasteAtEnd(), 1);
  EXPECT_EQ(Body(), "<p>x</p><p>a</p><p>b</p>");

  // Bad offsets fail cleanly: nothing pasted.
  const std::string before = Body();
  std::string broken = block;
  // Skips the 8 characters of the name and overwrites exactly the ten digits. The block keeps its
  // length and the other offsets stay right, so the end past the data is the one thing wrong.
  broken.replace(broken.find("EndHTML:") + 8, 10, "9999999999");
  DataObject bad;
  bad.SetBytes(GetClipboardFormats().html, broken.data(), broken.size());
  EXPECT_EQ(ReadHTMLFormat(*doc_, bad, prepared, &cancelled, false), E_FAIL);
  EXPECT_EQ(Body(), before);
}

// The role byte as the two functions below see it: 1 at rest, 0 while it is held.
int roleByte = 1;
// What the script function answers: 6 lets the paste go on and 14 cancels it.
int scriptAnswer = 6;
int scriptMode = 0;
// Counts the holds, so that a test can tell that the byte was really taken and not just found
// unchanged.
int holds = 0;
// Returns the value from before the hold, which the caller hands back to RestoreRoleByte.
int HoldRoleByte() {
  ++holds;
  const int old = roleByte;
  roleByte = 0;
  return old;
}
void RestoreRoleByte(int value) { roleByte = value; }
int RunPasteScript(CorvelDoc*, int mode) {
  scriptMode = mode;
  EXPECT_EQ(roleByte, 1);  // held only while the foreign markup was parsed
  return scriptAnswer;
}
TEST_F(ClipboardPaste, ACopyOffersOtherProgramsHtmlAndPastesBackAsItsOwnMarkup) {
  Open("<p>A <b>bold</b> <a href=\"x.html\">word</a></p>");
  RunRange paragraph = InsideOf(doc_->GetBodyRun());
  // Despite its name the range covers all the content of the body, so the fragment below contains
  // the <p> tags.
  ASSERT_EQ(CopyToClipboard(*doc_, paragraph, false, kCopyMarkup), S_OK);
  std::unique_ptr<DataObject> offered = ClipboardData();
  ASSERT_TRUE(offered && offered->HasFormat(GetClipboardFormats().html));
  std::string html, fragment;
  ASSERT_TRUE(HtmlFormatFragment(offered->GetBytes(GetClipboardFormats().html), html, fragment));
  EXPECT_EQ(fragment, "<p>A <b>bold</b> <a href=\"x.html\">word</a></p>");
  // The own markup, not the system's HTML, comes back in: nothing is made
  // absolute or cleaned.
  EXPECT_EQ(PasteAtEnd(), 1);
  EXPECT_EQ(Body(),
            "<p>A <b>bold</b> <a href=\"x.html\">word</a></p>\n<p>A <b>bold</b> <a href=\"x.html\">word</a></p>\n");
}

TEST_F(ClipboardPaste, HtmlOfAnotherProgramWithoutFragmentMarksPastesAsMarkup) {
  Open("<p>x</p>");
  PutOnClipboard(GetClipboardFormats().html,
                 MakeHtmlFormat("<meta charset=\"utf-8\"><b>Flour</b> from the <em>mill</em>"));
  EXPECT_EQ(PasteAtEnd(), 1);
  // Without marks to go by, the content still arrives with its tags and not as escaped text.
  EXPECT_NE(Body().find("<b>Flour</b> from the <em>mill</em>"), std::string::npos) << Body();
}

// Plays a role that may not insert anything.
bool ForbidEverything(CorvelDoc*, ::Run*) { return false; }

TEST_F(ClipboardPaste, TheCleanUpScriptAndTheRoleDecideAboutForeignPastes) {
  Open("<p>x</p>");
  PasteServices& services = GetPasteServices();
  services.holdRoleByte = &HoldRoleByte;
  services.restoreRoleByte = &RestoreRoleByte;
  services.runPasteManager = &RunPasteScript;
  const std::string block =
      MakeHtmlFormat("<html><body><!--StartFragment--><p>new</p><!--EndFragment--></body></html>");
  // Put on the clipboard once and pasted three times, so the answers of the services are the only
  // thing that differs between the attempts.
  PutOnClipboard(GetClipboardFormats().html, block);

  scriptAnswer = 14;  // the script cancels
  EXPECT_EQ(PasteAtEnd(), 0);
  EXPECT_EQ(scriptMode, 6);
  // The foreign markup was parsed under one hold before the script was asked, and the cancelled
  // paste still restored the byte.
  EXPECT_EQ(holds, 1);
  EXPECT_EQ(Body(), "<p>x</p>");
  EXPECT_EQ(roleByte, 1);

  scriptAnswer = 6;
  // The script agrees now, so the refusal can come from the role check alone.
  services.contentAllowedForRole = &ForbidEverything;
  EXPECT_EQ(PasteAtEnd(), 0);
  EXPECT_EQ(Body(), "<p>x</p>");

  // With no role function set, the content counts as allowed.
  services.contentAllowedForRole = nullptr;
  EXPECT_EQ(PasteAtEnd(), 1);
  EXPECT_NE(Body().find("<p>new</p>"), std::string::npos) << Body();
  EXPECT_EQ(roleByte, 1);

  // The byte comes back however its scope is left.
  try {
    // Leaving the scope by an exception runs the destructor, which has to restore the byte just as
    // a normal exit does.
    RoleByteHold hold;
    EXPECT_EQ(roleByte, 0);
    throw std::runtime_error("parse");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(roleByte, 1);
  // Puts the defaults back into the global table, so later tests do not call these functions.
  services = PasteServices();
}

// The active document frame's page address, as the site manager reports it.
CString activeAddress;
// Together with the next three functions this forms the chain from active view to frame to manager
// to address. The pointers are mere tokens: they have to be non-null, and the functions here
// ignore what they are given.
CorvelView* ActiveView() { return reinterpret_cast<CorvelView*>(&activeAddress); }
HWND FrameOf(CorvelView*) { return reinterpret_cast<HWND>(&activeAddress); }
FileStateManager* ManagerOf(HWND) { return reinterpret_cast<FileStateManager*>(&activeAddress); }
CString AddressOf(FileStateManager*, bool) { return activeAddress; }

TEST_F(ClipboardPaste, LinksOfContentFromAnotherPageArriveAbsolute) {
  FoundationNeighbourServices& services = GetFoundationNeighbourServices();
  services.getActiveCorvelView = &ActiveView;
  services.viewFrameWindow = &FrameOf;
  services.fileStateManagerFromFrame = &ManagerOf;
  services.fileStateManagerGetURL = &AddressOf;
  struct Case {
    const char16_t* target;
    const char* expected;
  };
  // Links stay as written when both pages are in the same folder and become absolute otherwise.
  // Folder names are compared with their case, so DOCS counts as another folder than docs. A link
  // to a place in the source page gets the whole page address in front of its #here.
  const Case cases[] = {
      {u"http://example.com/docs/page.html", "<p><img src=\"pics/a.gif\"><a href=\"#here\">h</a></p>"},
      {u"http://example.com/other/page.html",
       "<p><img src=\"http://example.com/docs/pics/a.gif\"><a "
       "href=\"http://example.com/docs/page.html#here\">h</a></p>"},
      {u"http://example.com/DOCS/page.html",
       "<p><img src=\"http://example.com/docs/pics/a.gif\"><a "
       "href=\"http://example.com/docs/page.html#here\">h</a></p>"},
  };
  for (const Case& c : cases) {
    Open("<p><img src=\"pics/a.gif\"><a href=\"#here\">h</a></p>");
    KeepSourceLayout();
    // The address has to be the source's while copying and the target's while pasting, hence the
    // change between the two steps.
    activeAddress = u"http://example.com/docs/page.html";
    ASSERT_EQ(CopyToClipboard(*doc_, InsideOf(doc_->GetBodyRun()), false, kCopyMarkup), S_OK);
    Open("");
    KeepSourceLayout();
    activeAddress = c.target;
    ASSERT_EQ(PasteAtEnd(), 1);
    EXPECT_EQ(Body(), c.expected) << pl::ToUtf8(c.target);
  }
  // The table is global, so the functions are taken out again before another test copies or
  // pastes.
  services.getActiveCorvelView = nullptr;
  services.viewFrameWindow = nullptr;
  services.fileStateManagerFromFrame = nullptr;
  services.fileStateManagerGetURL = nullptr;
}

TEST_F(ClipboardPaste, PastedClassClashingWithThePageIsRenamed) {
  OpenPage("<html><head><style>.note { color: red }</style></head><body><p>x</p></body></html>");
  const ClipboardFormats& f = GetClipboardFormats();
  // Markup and rules go into one object because setting the clipboard replaces what it held; two
  // objects would leave just the second.
  auto put = [&](const std::u16string& markup, const std::u16string& style) {
    DataObject data;
    data.SetBytes(f.markupUnicode, markup.c_str(), (markup.size() + 1) * 2);
    data.SetBytes(f.styleData, style.c_str(), (style.size() + 1) * 2);
    ASSERT_TRUE(data.SetClipboard());
  };
  put(u"<p class=\"note\">n</p>", u".note { color: blue }");
  ASSERT_EQ(PasteAtEnd(), 1);
  std::string page = SourceOf(*doc_);
  // The page's rule of that name says red and the pasted one blue, so the pasted class gets a
  // number appended in both the markup and the rule.
  EXPECT_NE(page.find("<p class=\"note1\">n</p>"), std::string::npos) << page;
  EXPECT_NE(page.find(".note1"), std::string::npos) << page;

  // The same rule as the page's: the name stays and nothing is added.
  put(u"<p class=\"note\">m</p>", u".note { color: red }");
  // Each rule in this page has one opening brace, so the braces count the rules. The text is still
  // the page as the first paste left it.
  const size_t rules = std::count(page.begin(), page.end(), '{');
  ASSERT_EQ(PasteAtEnd(), 1);
  page = SourceOf(*doc_);
  EXPECT_NE(page.find("<p class=\"note\">m</p>"), std::string::npos) << page;
  EXPECT_EQ(static_cast<size_t>(std::count(page.begin(), page.end(), '{')), rules) << page;
}

TEST_F(ClipboardPaste, PastedAutoCreatedClassReusesTheSameRule) {
  OpenPage("<html><head><style>.style1 { color: red }</style></head><body><p>x</p></body></html>");
  // The rule body equals the page's style1 under another name, so the element should take the
  // page's name and bring no rule along.
  const std::u16string markup = u"<p class=\"style7\">n</p>", style = u".style7 { color: red }";
  DataObject data;
  data.SetBytes(GetClipboardFormats().markupUnicode, markup.c_str(), (markup.size() + 1) * 2);
  data.SetBytes(GetClipboardFormats().styleData, style.c_str(), (style.size() + 1) * 2);
  ASSERT_TRUE(data.SetClipboard());
  ASSERT_EQ(PasteAtEnd(), 1);
  const std::string page = SourceOf(*doc_);
  EXPECT_NE(page.find("<p class=\"style1\">n</p>"), std::string::npos) << page;
  EXPECT_EQ(page.find("style7"), std::string::npos) << page;
}

TEST_F(ClipboardPaste, WholePageSendsTitleAndMetaToTheHead) {
  OpenPage("<html><head><title>old</title></head><body><p>x</p></body></html>");
  PutText(u"");
  const std::u16string markup =
      u"<html><head><title>new</title><meta name=\"keywords\" content=\"k\"></head><body bgcolor=\"#FFFFFF\"><p>y</p>"
      u"</body></html>";
  DataObject data;
  data.SetBytes(GetClipboardFormats().markupUnicode, markup.c_str(), (markup.size() + 1) * 2);
  ASSERT_TRUE(data.SetClipboard());
  ASSERT_EQ(PasteAtEnd(), 1);
  const std::string page = SourceOf(*doc_);
  // Divides head from body, which lets the check on the meta tell that it went into the head and
  // not to the caret.
  const size_t head = page.find("</head>");
  EXPECT_NE(page.find("<title>new</title>"), std::string::npos) << page;
  EXPECT_EQ(page.find("<title>old"), std::string::npos) << page;
  EXPECT_LT(page.find("<meta name=\"keywords\""), head) << page;
  // The attributes of the pasted body tag move to the page's own body, while its content goes in
  // at the caret behind the old paragraph.
  EXPECT_NE(page.find("<body bgcolor=\"#FFFFFF\">"), std::string::npos) << page;
  EXPECT_LT(page.find("<p>x</p>"), page.find("<p>y</p>")) << page;
}

TEST_F(ClipboardPaste, ServerOutputGroupsDoNotNest) {
  struct Case {
    const char* target;  // the text the paste goes into
    const char16_t* pasted;
    bool refused;
  };
  // A group of either kind may not end up inside a group of either kind. Depth makes no
  // difference, as the case with the div shows, nor does the case of the tag name. Two groups side
  // by side are fine, while one nested in the other within the pasted markup itself is refused
  // even in free text.
  const Case cases[] = {
      {"out", u"<bqoutput>#a#</bqoutput>", true},
      {"mail", u"<div><bqoutput>#a#</bqoutput></div>", true},
      {"mail", u"<BQMAIL>#a#</BQMAIL>", true},
      {"out", u"<p>plain</p>", false},
      {"free", u"<bqoutput>#a#</bqoutput><bqmail>#b#</bqmail>", false},
      {"free", u"<bqoutput><div><bqmail>#b#</bqmail></div></bqoutput>", true},
  };
  for (const Case& c : cases) {
    Open("<p>free</p><bqoutput><p>out</p></bqoutput><bqmail><p>mail</p></bqmail>");
    KeepSourceLayout();
    // Widens the text character by character, which is correct for the plain ASCII names used
    // here.
    const std::u16string target(c.target, c.target + std::strlen(c.target));
    ::Run* tree = doc_->GetRunFactory().CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
    ASSERT_EQ(ParseMarkupIntoRun(*doc_, tree, c.pasted, TAG_BODY), S_OK);
    // An empty range behind the first character, inside the paragraph whose text names the place.
    const RunRange at = Between(target, 1, target, 1);
    EXPECT_EQ(CheckServerMarkupNesting(*doc_, at, tree) != S_OK, c.refused) << c.target << " " << pl::ToUtf8(c.pasted);
    // The check neither takes nor attaches the tree, so it is freed here.
    doc_->GetRunFactory().Free(tree);
  }
  // A range that ends inside a group is inside it too.
  Open("<p>free</p><bqoutput><p>out</p></bqoutput>");
  ::Run* tree = doc_->GetRunFactory().CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  ASSERT_EQ(ParseMarkupIntoRun(*doc_, tree, u"<bqoutput>#a#</bqoutput>", TAG_BODY), S_OK);
  EXPECT_EQ(CheckServerMarkupNesting(*doc_, Between(u"free", 1, u"out", 1), tree), kPasteNestedServerMarkup);
  doc_->GetRunFactory().Free(tree);
  // The refused paste changes nothing.
  KeepSourceLayout();
  const std::string before = Body();
  RunRange range = Between(u"out", 1, u"out", 1);
  // The insertion runs inside an open edit; after the refusal the edit is rolled back, not ended,
  // and the body has to read as before.
  ASSERT_TRUE(doc_->BeginEdit(range, EditDescriptor(kTestOpcode)) >= 0);
  EXPECT_EQ(InsertMarkupAtRange(*doc_, range, u"<bqoutput>#a#</bqoutput>", 0, CString()), kPasteNestedServerMarkup);
  doc_->RollBackEdit();
  EXPECT_EQ(Body(), before);
}

TEST_F(ClipboardPaste, AnImpliedHtmlGivesWayToItsParts) {
  Open("<p>x</p>");
  RunFactory& factory = doc_->GetRunFactory();
  ::Run* tree = factory.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  ASSERT_EQ(
      ParseMarkupIntoRun(*doc_, tree, u"<html><head><title>new</title></head><body><p>y</p></body></html>", TAG_BODY),
      S_OK);
  ::Run* html = tree->FirstChildRaw();
  ASSERT_TRUE(html && html->tag == TAG_HTML);
  ::Run* head = html->FirstChildRaw();
  ASSERT_TRUE(head && head->tag == TAG_HEAD);
  ::Run* body = head->NextRaw();
  ASSERT_TRUE(body && body->tag == TAG_BODY);
  // Written tags stay; so does an implied element right after the other.
  EXPECT_FALSE(MergeImpliedTags(*doc_, html, head));
  // An element counts as implied when both its start and end tag are marked as omitted, which is
  // how the parser's written tags are turned into implied ones here.
  for (::Run* run : {html, head}) {
    run->internalAttrs.SetString(ATTR_OMIT_START_TAG, u"1");
    run->internalAttrs.SetString(ATTR_OMIT_END_TAG, u"1");
  }
  EXPECT_FALSE(MergeImpliedTags(*doc_, head, head));
  EXPECT_FALSE(MergeImpliedTags(*doc_, html, nullptr));
  // Puts the head behind the body, so that the implied element is the direct right neighbour of
  // the other one.
  head->Unlink();
  head->InsertAfterSibling(body);
  EXPECT_FALSE(MergeImpliedTags(*doc_, head, body)) << "the implied head right after the body";
  // Restores the order of head and body, on which the checks after the merge depend.
  body->Unlink();
  body->InsertAfterSibling(head);
  // The html is dissolved and its children take its place, so the head is now the first child of
  // the container with the body next to it.
  EXPECT_TRUE(MergeImpliedTags(*doc_, html, head));
  ASSERT_EQ(tree->FirstChildRaw(), head);
  EXPECT_EQ(head->NextRaw(), body);
  factory.Free(tree);

  // A whole page whose HTML was only implied pastes as one written out.
  OpenPage("<html><head><title>old</title></head><body><p>x</p></body></html>");
  tree = factory.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  ASSERT_EQ(
      ParseMarkupIntoRun(*doc_, tree, u"<html><head><title>new</title></head><body><p>y</p></body></html>", TAG_BODY),
      S_OK);
  html = tree->FirstChildRaw();
  // Just the html is marked this time; head and body remain written tags.
  html->internalAttrs.SetString(ATTR_OMIT_START_TAG, u"1");
  html->internalAttrs.SetString(ATTR_OMIT_END_TAG, u"1");
  RunRange caret = BodyCaret();
  ASSERT_TRUE(doc_->BeginEdit(caret, EditDescriptor(kTestOpcode)) >= 0);
  EXPECT_EQ(PasteRunTree(*doc_, caret, tree, true, 0, 1, CString()), S_OK);
  doc_->EndEdit();
  factory.Free(tree);
  const std::string page = SourceOf(*doc_);
  EXPECT_NE(page.find("<title>new</title>"), std::string::npos) << page;
  EXPECT_LT(page.find("<p>x</p>"), page.find("<p>y</p>")) << page;
  // The second search begins one character behind the first hit, so finding nothing means that no
  // second html element got into the page.
  EXPECT_EQ(page.find("<html>", page.find("<html>") + 1), std::string::npos) << page;
}

TEST_F(ClipboardPaste, TextOnlyClipboardPastesAsText) {
  Open("<p>x</p>");
  PutText(u"<b>1</b> & 2");
  ASSERT_EQ(PasteAtEnd(), 1);
  const std::string body = Body();
  // The characters that mean something in markup arrive escaped, so the text shows on the page
  // just as it was on the clipboard.
  EXPECT_NE(body.find("&lt;b&gt;1&lt;/b&gt; &amp; 2"), std::string::npos) << body;
  EXPECT_EQ(body.find("<b>"), std::string::npos) << body;
}

TEST_F(ClipboardPaste, TemplateTableCellsAreRefused) {
  Open("<p>x</p>");
  const std::u16string markup =
      u"<table TLCOPYTYPE=\"1\"><!-- TemplateBeginRepeat name=\"r\" --><tr><td>c</td></tr>"
      u"<!-- TemplateEndRepeat --></table>";
  DataObject data;
  data.SetBytes(GetClipboardFormats().markupUnicode, markup.c_str(), (markup.size() + 1) * 2);
  ASSERT_TRUE(data.SetClipboard());
  const std::string before = Body();
  // The refusal is reported by a message box and not by the result, which is why 1 comes back
  // although the body is unchanged.
  EXPECT_EQ(PasteAtEnd(), 1);
  EXPECT_EQ(Body(), before);
  ASSERT_EQ(messages_.size(), 1u);

  // Cells outside template markup are no reason to refuse.
  ::Run* plain = doc_->GetRunFactory().CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  ASSERT_EQ(ParseMarkupIntoRun(*doc_, plain, u"<table><tr><td>c</td></tr></table>", TAG_BODY), S_OK);
  // The table has rows and cells but no template comments, which shows that it is the template
  // markup that counts.
  EXPECT_FALSE(RunTreeHasTemplateMarkup(plain));
  doc_->GetRunFactory().Free(plain);
}

TEST_F(ClipboardPaste, EditableRegionIsWrittenAsACommentPair) {
  Open("<p>x</p>");
  RunRange caret = BodyCaret();
  // The range is empty, so the region is filled with its own name in braces.
  ASSERT_EQ(InsertTemplateRegion(*doc_, caret, true, u"Main", kTemplateEditableTag), S_OK);
  EXPECT_NE(Body().find("<!-- TemplateBeginEditable name=\"Main\" -->{Main}<!-- TemplateEndEditable -->"),
            std::string::npos)
      << Body();
  // A region has to have a name.
  EXPECT_EQ(InsertTemplateRegion(*doc_, caret, true, u"", kTemplateEditableTag), E_FAIL);
}

TEST_F(ClipboardPaste, BlockRegionsLeaveParagraphsAndListRegionsStayInTheList) {
  struct Case {
    const char* name;
    const char* body;
    const char16_t* from;
    int fromOffset;
    const char16_t* to;
    int toOffset;
    int tag;
    const char* expected;
  };
  // In the first case b and c are selected: the rest, a and d, joins into one paragraph, and the
  // region follows with the selected parts in paragraphs of their own. In the second both
  // paragraphs are selected whole, and no empty one may be left in front of the region. In the
  // third the comments go inside the list around its items.
  const Case cases[] = {
      {"inside a paragraph", "<p>ab</p><p>cd</p>", u"ab", 1, u"cd", 1, kTemplateEditableTag,
       "<p>ad</p><!-- TemplateBeginEditable name=\"R\" --><p>b</p><p>c</p><!-- TemplateEndEditable -->"},
      {"emptied paragraph", "<p>ab</p><p>cd</p><p>e</p>", u"ab", 0, u"cd", 2, kTemplateEditableTag,
       "<!-- TemplateBeginEditable name=\"R\" --><p>ab</p><p>cd</p><!-- TemplateEndEditable --><p>e</p>"},
      {"whole list", "<ul><li>a</li><li>b</li></ul>", u"a", 0, u"b", 1, kTemplateRepeatTag,
       "<ul><!-- TemplateBeginRepeat name=\"R\" --><li>a</li><li>b</li><!-- TemplateEndRepeat --></ul>"},
  };
  for (const Case& c : cases) {
    Open(c.body);
    KeepSourceLayout();
    RunRange range(RunPos{InText(c.from), c.fromOffset}, RunPos{InText(c.to), c.toOffset}, 2);
    // The list case needs the content of the list element itself, so the range between the two
    // texts is replaced.
    if (c.tag == kTemplateRepeatTag) range = InsideOf(FindTag(TAG_UL, 0));
    ASSERT_EQ(InsertTemplateRegion(*doc_, range, false, u"R", c.tag), S_OK) << c.name;
    EXPECT_EQ(Body(), c.expected) << c.name;
  }
}

TEST_F(ClipboardPaste, InsertedRunsAndElementsReplaceTheRange) {
  OpenPage(
      "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
      "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
      "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t</title></head><body><p>abc</p></body></html>");
  KeepSourceLayout();
  ::Run* text = InText(u"abc");
  // Covers the single letter b, which the line break then replaces, splitting the text into a and
  // c.
  RunRange middle(RunPos{text, 1}, RunPos{text, 2}, 2);
  ::Run* br = doc_->GetRunFactory().CreateEmptyTag(TAG_BR, nullptr, nullptr, false);
  ASSERT_EQ(InsertRun(*doc_, middle, br), S_OK);
  // The tag is closed with a slash because the page declares itself as XHTML.
  EXPECT_EQ(Body(), "<p>a<br />c</p>");

  RunRange end(RunPos{InText(u"c"), -1}, RunPos{InText(u"c"), -1}, 2);
  // The content is given as markup, so the i element is parsed and does not arrive as text.
  ASSERT_EQ(InsertElementWithContent(*doc_, end, TAG_B, u"<i>x</i>y"), S_OK);
  EXPECT_EQ(Body(), "<p>a<br />c<b><i>x</i>y</b></p>");
  EXPECT_EQ(doc_->GetUndoDescriptor()->GetOpcode(), 44);
}

TEST_F(ClipboardPaste, WrappingSplitsTextAndAnEmptyRangeLeavesTheCaretInside) {
  Open("<p>abcdef</p>");
  ::Run* text = InText(u"abcdef");
  // Offsets 2 to 4 select cd, and the text run is split into ab, cd and ef around the new element.
  RunRange middle(RunPos{text, 2}, RunPos{text, 4}, 2);
  ASSERT_EQ(WrapRangeInElement(*doc_, middle, TAG_B, true), S_OK);
  EXPECT_EQ(Body(), "<p>ab<b>cd</b>ef</p>");
  RunRange caret(RunPos{InText(u"ef"), 1}, RunPos{InText(u"ef"), 1}, 2);
  ASSERT_EQ(WrapRangeInElement(*doc_, caret, TAG_I, true), S_OK);
  // The range is passed by reference and moved into the new element, so typing would go on inside
  // it.
  EXPECT_EQ(caret.start.run->tag, TAG_I);
  // A line break cannot hold content, so it cannot wrap anything.
  EXPECT_EQ(WrapRangeInElement(*doc_, caret, TAG_BR, true), E_FAIL);
}

// Copy then paste of every sample page's body into the same page emptied
// gives the same markup back, apart from the layout blanks a paste leaves to
// the page's source layout.
TEST_F(ClipboardPaste, EverySamplePageRoundTripsThroughTheClipboard) {
  int pages = 0;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(std::filesystem::path(pl::SourceDir()) / "samples/site")) {
    const std::string name = entry.path().string();
    if (!entry.is_regular_file() || !(name.ends_with(".html") || name.ends_with(".htm"))) continue;
    std::ifstream in(name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    OpenPage(bytes.str());
    // A page of body content, or a fragment that has none (an include).
    ::Run* content = doc_->GetBodyRun();
    // When the body is missing or empty, the content of the root is taken instead.
    if (!content || !content->FirstChildRaw()) content = doc_->GetRootRun();
    CString markup;
    // Taken before the page is replaced below, as it is the text the pasted result is measured
    // against.
    ASSERT_EQ(WriteRangeToText(*doc_, InsideOf(content), markup, 10, 0, kWriteModeSource, nullptr), S_OK);
    ASSERT_EQ(CopyToClipboard(*doc_, InsideOf(content), false, kCopyMarkup), S_OK) << name;

    // The same page with its body emptied (same encoding, same head); a
    // fragment or a template instance, whose body may not be edited, goes
    // into a page of its own.
    const bool ownPage = content == doc_->GetRootRun() || doc_->IsTemplateInstance();
    OpenPage(ownPage ? std::string() : bytes.str());
    KeepSourceLayout();
    // Needs the newly opened page, whose run factory and tag rules it works with, and leaves that
    // page's own content alone.
    const std::string expected = WithoutLayoutBlanks(markup);
    // Empties the body but keeps the head, so the classes of the copied content meet the same
    // rules again.
    doc_->GetRunFactory().FreeChildren(doc_->GetBodyRun());
    ASSERT_EQ(PasteAtEnd(), 1) << name;
    EXPECT_EQ(Inside(*doc_, doc_->GetBodyRun()), expected) << name;
    ++pages;
  }
  // Guards against a loop that found too few pages, or none, and so passed without checking them.
  // The number has to follow when a sample page is added or removed.
  EXPECT_EQ(pages, 14);
}

}  // namespace
