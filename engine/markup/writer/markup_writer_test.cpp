/*
 * Checks the markup writer by building small run trees by hand, writing them out and comparing the
 * result with exact strings. A tree comes from the fixture's run builder, which can attach the
 * forms a parser would have kept: tag names, attribute prefixes and raw values, trailers and
 * entity names. The fixture's two helpers turn a tree or a range into text with a new writer per
 * call, so declared entities and caches do not pass from one expectation to the next. Tests that
 * need a sink, a failing range, a single run or the collected class names drive a writer directly
 * and must set its encoder themselves.
 */
#include "engine/markup/writer/markup_writer.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/markup/tags/tag_library_list.h"
#include "engine/markup/writer/markup_test_runs.h"
#include "engine/markup/writer/markup_writer_size.h"
#include "foundation/markup_lexing/entity_encoder.h"
#include "foundation/markup_lexing/parser_context.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/scratch_folder.h"

namespace {

class MarkupWriterTest : public ::testing::Test {
 protected:
  // The range runs from inside the start of top to inside its end, so the children are written and
  // nothing for top itself.
  std::u16string Write(::Run* top, MarkupWriteSettings settings = {}) {
    RunRange range;
    range.Set(top, kOffsetInsideStart, top, kOffsetInsideEnd, 2);
    return WriteRange(range, settings);
  }
  // Settings are taken by value, so filling in the fixture's encoder does not reach the caller's
  // copy. Success is expected here, so a range that should fail has to go to a writer directly.
  std::u16string WriteRange(const RunRange& range, MarkupWriteSettings settings = {}) {
    if (!settings.encoder) settings.encoder = &encoder_;
    MarkupWriter writer(settings);
    EXPECT_TRUE(writer.WriteRange(range));
    return writer.Text();
  }

  // Writers hold this by pointer, so it has to outlive them. A test that needs another encoder
  // sets its own in the settings, and the helper then leaves it alone.
  EntityEncoder encoder_{nullptr, 65001};
  MarkupTestRuns runs_;
};

TEST_F(MarkupWriterTest, KeptFormsAreWrittenAsRead) {
  ::Run* top = runs_.Top();
  ::Run* p = runs_.Element(top, TAG_P, u"P");
  // The start tag keeps "P" and the end tag "p": the two names are kept apart, so each must come
  // back in its own case.
  MarkupTestRuns::Internal(p, ATTR_ORIG_END_TAG_NAME, u"p");
  MarkupTestRuns::Internal(p, ATTR_END_TAG_TRAILER, u" junk");
  // The form string holds everything before the value: white space, name, equals sign and opening
  // quote, if any. The two strings after it are the decoded value and its raw source; the title
  // below shows that the raw one is written.
  MarkupTestRuns::ReadAttribute(p, ATTR_CLASS, u"\n   CLASS = ", u"x", u"x");
  MarkupTestRuns::ReadAttribute(p, ATTR_TITLE, u" title='", u"a&b", u"a&amp;b");
  MarkupTestRuns::ReadAttribute(p, ATTR_NOWRAP, u" nowrap", u"", u"");
  MarkupTestRuns::Internal(p, ATTR_START_TAG_TRAILER, u" /");
  runs_.Text(p, u"Hi ");
  // The missing semicolon is kept: ReferencedChar strips one only if present, finds the no-break
  // space by name, and that equals the run's text.
  runs_.Entity(p, u"\u00A0", u"&nbsp");
  // A name shorter than two characters is compared with the text itself, so this lone ampersand
  // stays bare instead of becoming a reference.
  runs_.Entity(p, u"&", u"&");
  runs_.Entity(p, u"\u00E9", u"&#xE9;");
  ::Run* br = runs_.EmptyTag(top, TAG_BR, u"br");
  MarkupTestRuns::Internal(br, ATTR_WHITESPACE_AFTER_TAG, u"\n");
  // The dashes belong to the directive's text; the writer adds only "<!" and ">".
  runs_.Directive(top, kDirectiveDeclaration, u"-- note --");
  EXPECT_EQ(Write(top), u"<P\n   CLASS = x title='a&amp;b' nowrap />Hi &nbsp&&#xE9;</p junk><br>\n<!-- note -->");
}

TEST_F(MarkupWriterTest, ImpliedTagsAreNotWritten) {
  ::Run* top = runs_.Top();
  runs_.Directive(top, kDirectiveDeclaration, u"DOCTYPE html");
  ::Run* html = runs_.Implied(top, TAG_HTML);
  ::Run* head = runs_.Implied(html, TAG_HEAD);
  ::Run* title = runs_.Element(head, TAG_TITLE, u"title");
  runs_.Text(title, u"T");
  ::Run* body = runs_.Implied(html, TAG_BODY);
  ::Run* li = runs_.Element(body, TAG_LI, u"li");
  // Unlike the implied elements, li has a start tag to write; this mark suppresses only its end
  // tag.
  MarkupTestRuns::Internal(li, ATTR_OMIT_END_TAG, u"1");
  runs_.Text(li, u"one");
  EXPECT_EQ(Write(top), u"<!DOCTYPE html><title>T</title><li>one");
}

// An edited value has lost its raw form: it is encoded and quoted, keeping
// the attribute's own quote when it had one.
TEST_F(MarkupWriterTest, EditedAttributesAreEncodedAndQuoted) {
  // With a double quote kept, inner double quotes become references; with a single quote kept, the
  // apostrophe does. A value that had no quote gets double quotes, even a plain 20. A bare nowrap
  // stays bare while its value is empty. In the last case the server block and the existing
  // "&amp;" pass through without being encoded again.
  struct Case {
    const char16_t* form;
    const char16_t* raw;
    const char16_t* newValue;
    const char16_t* expected;
  } cases[] = {
      {u" title=\"", u"a", u"x \"y\" & <z>", u"<p title=\"x &quot;y&quot; &amp; &lt;z>\"></p>"},
      {u" title='", u"a", u"it's", u"<p title='it&#39;s'></p>"},
      {u" width=", u"10", u"10 px", u"<p width=\"10 px\"></p>"},
      {u" width=", u"10", u"20", u"<p width=\"20\"></p>"},
      {u" nowrap", u"", u"", u"<p nowrap></p>"},
      {u" nowrap", u"", u"nowrap", u"<p nowrap=\"nowrap\"></p>"},
      {u" href=\"", u"a", u"<%= url %>?a=1&amp;b=2", u"<p href=\"<%= url %>?a=1&amp;b=2\"></p>"},
  };
  for (const Case& c : cases) {
    ::Run* top = runs_.Top();
    ::Run* p = runs_.Element(top, TAG_P, u"p");
    // The letter after the leading space picks the attribute: t for title, w for width, n for
    // nowrap, anything else href. A new case with another attribute needs its own branch here.
    const int attr = c.form[1] == u't'   ? ATTR_TITLE
                     : c.form[1] == u'w' ? ATTR_WIDTH
                     : c.form[1] == u'n' ? ATTR_NOWRAP
                                         : ATTR_HREF;
    MarkupTestRuns::ReadAttribute(p, attr, c.form, c.raw, c.raw);
    p->SetAttribute(attr, c.newValue, nullptr);
    EXPECT_EQ(Write(top), c.expected) << pl::ToUtf8(c.form);
  }
}

TEST_F(MarkupWriterTest, NewRunsTakeTheProfilesCase) {
  for (bool upper : {false, true}) {
    ::Run* top = runs_.Top();
    ::Run* td = runs_.Element(top, TAG_TD);
    // Set without a read form, so there is no kept name or quote: case comes from the settings and
    // the value gets double quotes.
    td->attrs.SetStringValue(ATTR_ALIGN, u"center");
    runs_.EmptyTag(td, TAG_IMG);
    MarkupWriteSettings settings;
    settings.tagsUpperCase = settings.attrsUpperCase = upper;
    EXPECT_EQ(Write(top, settings), upper ? u"<TD ALIGN=\"center\"><IMG></TD>" : u"<td align=\"center\"><img></td>");
  }
}

// "Force Tag Case" and "Force Attr Case" recase kept names of HTML tags and
// attributes; comment-form elements and run-time tags keep theirs.
TEST_F(MarkupWriterTest, ForcedCaseChangesOnlyWithTheFlag) {
  ::Run* top = runs_.Top();
  ::Run* p = runs_.Element(top, TAG_P, u"p");
  MarkupTestRuns::ReadAttribute(p, ATTR_ALIGN, u" Align=\"", u"left", u"left");
  ::Run* region = runs_.Element(top, TAG_QVTINSTANCE_EDITABLE);
  // The kept names begin with "!--" and the trailers end in "--", so ordinary tag brackets around
  // them yield a comment for each of the two tags.
  MarkupTestRuns::Internal(region, ATTR_ORIG_START_TAG_NAME, u"!-- InstanceBeginEditable");
  MarkupTestRuns::Internal(region, ATTR_ORIG_END_TAG_NAME, u"!-- InstanceEndEditable");
  MarkupTestRuns::Internal(region, ATTR_START_TAG_TRAILER, u" --");
  MarkupTestRuns::Internal(region, ATTR_END_TAG_TRAILER, u" --");
  MarkupTestRuns::ReadAttribute(region, ATTR_NAME, u" name=\"", u"main", u"main");
  const std::u16string region_text = u"<!-- InstanceBeginEditable name=\"main\" --><!-- InstanceEndEditable -->";

  MarkupWriteSettings settings;
  // These give the case for names the writer has to make up. Every name in this tree was kept, so
  // the first expectation shows no change.
  settings.tagsUpperCase = settings.attrsUpperCase = true;
  EXPECT_EQ(Write(top, settings), u"<p Align=\"left\"></p>" + region_text);
  // The flags add up over the next expectations: first only P changes case, then Align too, while
  // the region's text stays the same in all three.
  settings.forceTagCase = true;
  EXPECT_EQ(Write(top, settings), u"<P Align=\"left\"></P>" + region_text);
  settings.forceAttrCase = true;
  EXPECT_EQ(Write(top, settings), u"<P ALIGN=\"left\"></P>" + region_text);
}

// Attributes an edit gave a new element go in their tag library's order; an
// element read from markup keeps its own order.
TEST_F(MarkupWriterTest, AddedAttributesOfNewElementsFollowTheLibrary) {
  // The library lists src, alt and width but not border, so the test can also show where an
  // unlisted attribute goes.
  pl::ScratchFolder scratch;
  scratch.Write("libs/html.vtm", R"(<taglibrary name="TLTagLibrary_html">
  <tag name="img" endtag="no"><attrib name="src"/><attrib name="alt"/><attrib name="width"/></tag>
</taglibrary>)");
  // The registry is shared beyond this test, so its folder is remembered here and put back at the
  // end.
  const CString folder = GetTagLibraryRegistry().GetFolder();
  GetTagLibraryRegistry().SetFolder(CString(pl::FromUtf8(scratch / "libs")));
  ::Run* top = runs_.Top();
  ::Run* fresh = runs_.EmptyTag(top, TAG_IMG);
  ::Run* read = runs_.EmptyTag(top, TAG_IMG, u"img");
  MarkupTestRuns::ReadAttribute(read, ATTR_WIDTH, u" width=", u"1", u"1");
  // Both images get the same edits in an order that is the reverse of the library's, so the
  // library's order cannot come about by chance.
  for (::Run* img : {fresh, read}) {
    img->SetAttribute(ATTR_BORDER, u"0", nullptr);
    img->SetAttribute(ATTR_ALT, u"b", nullptr);
    img->SetAttribute(ATTR_SRC, u"a", nullptr);
  }
  fresh->SetAttribute(ATTR_WIDTH, u"1", nullptr);
  // The new image has src, alt and width sorted by the library and the unlisted border last. The
  // read one keeps its unquoted width in front and takes the others in the order they were set.
  EXPECT_EQ(Write(top),
            u"<img src=\"a\" alt=\"b\" width=\"1\" border=\"0\">"
            u"<img width=1 border=\"0\" alt=\"b\" src=\"a\">");
  // Without this, later tests would look for libraries in this test's scratch folder. The
  // expectation above does not stop the test when it fails, so this line is still reached.
  GetTagLibraryRegistry().SetFolder(folder);
}

TEST_F(MarkupWriterTest, EntityRunsKeepTheirNameOnlyWhileItStandsForTheText) {
  // A name is kept only if it decodes to exactly the run's text. "&#128;" is looked up as the euro
  // sign, so it stays; "&lt;" gives one character, not "<b>", so that text is encoded afresh.
  // Leading zeros do no harm, since the digits are added up to 65. Code 0x110000 is where
  // NumericCode stops counting, and the lookup turns it into U+FFFD.
  struct Case {
    const char16_t* text;
    const char16_t* name;
    const char16_t* expected;
  } cases[] = {
      {u"&", u"&amp;", u"&amp;"},
      {u"&", u"&amp", u"&amp"},
      {u"<", u"&#60;", u"&#60;"},
      {u"\u20AC", u"&#128;", u"&#128;"},
      {u"x", u"&amp;", u"x"},
      {u"<b>", u"&lt;", u"&lt;b>"},
      {u"\"", u"\"", u"\""},
      {u"a", u"&bogus;", u"a"},
      {u"\uFFFD", u"&#0;", u"&#0;"},
      {u"A", u"&#000000000065;", u"&#000000000065;"},
      {u"\uFFFD", u"&#x110000;", u"&#x110000;"},
  };
  for (const Case& c : cases) {
    ::Run* top = runs_.Top();
    runs_.Entity(top, c.text, c.name);
    EXPECT_EQ(Write(top), c.expected) << pl::ToUtf8(c.name);
  }
  // An entity run edited to plain text is written encoded.
  ::Run* top = runs_.Top();
  ::Run* amp = runs_.Entity(top, u"&", u"&amp;");
  amp->DeleteText(0, 1);
  amp->InsertText(0, u"a&b", 3);
  // PutText consults the kept name only for runs tagged as entities, so changing the tag sends the
  // new text through normal encoding.
  amp->tag = TEXT_NONBLANK;
  EXPECT_EQ(Write(top), u"a&amp;b");
}

// A reference to an entity of the page's own DTD subset is written as it
// was while its text is the declared value; edited, or outside the page that
// declares it, it is written as its text.
TEST_F(MarkupWriterTest, EntitiesTheDocTypeDeclaresKeepTheirReferences) {
  // Each declaration tests one rule of NoteDeclaredEntities: p is a parameter entity and is
  // skipped, the second pub does not replace the first, ext has no quoted value after its name and
  // is skipped, and q has a double quote inside single quotes.
  const std::u16string_view doctype =
      u"DOCTYPE r [\n<!ENTITY % p \"x\">\n<!ENTITY pub \"Orvn Press\">\n<!ENTITY pub 'later'>\n"
      u"<!ENTITY ext SYSTEM \"e.txt\">\n<!ENTITY q '\"'>]";
  const struct {
    const char16_t* text;
    const char16_t* name;
    const char16_t* expected;
  } cases[] = {
      {u"Orvn Press", u"&pub;", u"&pub;"},
      {u"later", u"&pub;", u"later"},
      {u"Orvn", u"&pub;", u"Orvn"},
      {u"\"", u"&q;", u"&q;"},
      {u"x", u"&p;", u"x"},
      {u"file", u"&ext;", u"file"},
  };
  for (const auto& c : cases) {
    ::Run* top = runs_.Top();
    // The directive has to come before the entity run: declarations are noted while the DOCTYPE is
    // being written, and the reference is checked against them afterwards.
    runs_.Directive(top, 0, doctype);
    runs_.Entity(top, c.text, c.name);
    EXPECT_EQ(Write(top), u"<!" + std::u16string(doctype) + u">" + c.expected) << pl::ToUtf8(c.name);
    ::Run* alone = runs_.Top();
    // The same reference without a DOCTYPE is unknown to the new writer, so the text is written
    // even where it matched above.
    runs_.Entity(alone, c.text, c.name);
    EXPECT_EQ(Write(alone), c.text) << pl::ToUtf8(c.name);
  }
}

TEST_F(MarkupWriterTest, TextIsEncodedUnlessRaw) {
  ::Run* top = runs_.Top();
  runs_.Text(top, u"a < b & c \u00A0 \u00E9");
  ::Run* script = runs_.Element(top, TAG_SCRIPT, u"script");
  runs_.Text(script, u"if (a < b && c) {}");
  ::Run* area = runs_.Element(top, TAG_TEXTAREA, u"textarea");
  // IsRawTextParent leaves out tags whose raw text is decoded on reading, so text in a textarea is
  // encoded while text in a script is not.
  runs_.Text(area, u"x < y");
  ::Run* style = runs_.Element(top, TAG_DIV, u"div");
  ::Run* raw = runs_.Text(style, u"<![CDATA[&]]>");
  // Only the presence of this attribute is tested, not its value. It makes this one run raw
  // although its parent div is not.
  MarkupTestRuns::Internal(raw, ATTR_EMIT_WITHOUT_ENTITY_ENCODING, u"1");
  // An XML CDATA section, closed and not.
  for (bool closed : {true, false}) {
    ::Run* cdata = runs_.Element(top, TAG_CONTENT_CDATA);
    MarkupTestRuns::Internal(cdata, ATTR_XML_CDATA_TAG, u"1");
    // An unclosed section gets no "]]>", which is why the expected text ends right after the
    // content.
    if (!closed) MarkupTestRuns::Internal(cdata, ATTR_UNCLOSED_DIRECTIVE, u"1");
    MarkupTestRuns::Internal(runs_.Text(cdata, u"a<b"), ATTR_EMIT_WITHOUT_ENTITY_ENCODING, u"1");
  }
  EXPECT_EQ(Write(top),
            u"a &lt; b &amp; c \u00A0 \u00E9<script>if (a < b && c) {}</script><textarea>x &lt; y</textarea>"
            u"<div><![CDATA[&]]></div><![CDATA[a<b]]><![CDATA[a<b");

  MarkupWriteSettings sourceOnly;
  // Makes all text raw, so a style sheet needs no raw parent element around it.
  sourceOnly.options = kWriteSourceOnly;
  ::Run* sheet = runs_.Top();
  runs_.Text(sheet, u"a > b { content: \"&\" }");
  EXPECT_EQ(Write(sheet, sourceOnly), u"a > b { content: \"&\" }");

  MarkupWriteSettings ascii;
  // References start at 127, so the tilde (126) stays. The last character before it is a surrogate
  // pair and must become one reference, 119070, not two.
  ascii.options = kWriteAsciiOnly;
  ::Run* wide = runs_.Top();
  runs_.Text(wide, u"\u00E9\u65E5\U0001D11E~");
  EXPECT_EQ(Write(wide, ascii), u"&eacute;&#26085;&#119070;~");

  // Only the encoder is set here, not the settings' code page, and its page 1252 decides: it holds
  // the first two characters but not the third.
  EntityEncoder latin{nullptr, 1252};
  MarkupWriteSettings inLatin;
  inLatin.encoder = &latin;
  ::Run* western = runs_.Top();
  runs_.Text(western, u"\u00E9\u20AC\u65E5");
  EXPECT_EQ(Write(western, inLatin), u"\u00E9\u20AC&#26085;");

  // Characters the target code page cannot hold become references.
  MarkupWriteSettings cyrillic;
  // Here the code page is set apart from the UTF-8 encoder. Page 1251 holds the Cyrillic letter
  // but not the accented one, which has a name and so gets a named reference.
  cyrillic.codePage = 1251;
  ::Run* russian = runs_.Top();
  runs_.Text(russian, u"\u0416\u00E9");
  EXPECT_EQ(Write(russian, cyrillic), u"\u0416&eacute;");
}

// A text far longer than the writer's chunk (a plain-text page is one text
// run) reaches the sink in pieces of about a chunk, whole, and is measured
// whole without a piece going to the sink.
TEST_F(MarkupWriterTest, ALongTextReachesTheSinkAPieceAtATime) {
  struct Pieces : IMarkupWriteSink {
    bool Take(std::u16string_view text) override {
      // The view does not own its characters, so each piece is copied.
      taken.emplace_back(text);
      return true;
    }
    std::vector<std::u16string> taken;
  } sink;
  std::u16string text, expected;
  // The lines come to 150,890 characters, and each "&" adds four, giving 166,890 written. At no
  // more than 33,000 a piece that takes at least six pieces.
  for (int line = 0; line < 4000; ++line) {
    const std::u16string words = u"line " + pl::FromUtf8(std::to_string(line)) + u" of cats & dogs, long enough";
    text += words + u"\n";
    expected += words.substr(0, words.find(u'&')) + u"&amp;" + words.substr(words.find(u'&') + 1) + u"\n";
  }
  ::Run* top = runs_.Top();
  ::Run* run = runs_.Text(top, text);
  MarkupWriteSettings settings;
  settings.encoder = &encoder_;
  MarkupWriter writer(settings);
  writer.SetSink(&sink);
  // Measured before anything is written, so the empty sink proves that measuring hands nothing on.
  // The position checked at the end would also be too large if measuring had moved it.
  EXPECT_EQ(writer.WrittenLength(run, 0, static_cast<int>(text.size())), expected.size());
  EXPECT_TRUE(sink.taken.empty());
  RunRange range;
  range.Set(top, kOffsetInsideStart, top, kOffsetInsideEnd, 2);
  ASSERT_TRUE(writer.WriteRange(range));
  // The writer hands on full chunks as it goes, so the pieces can be joined only after this call.
  ASSERT_TRUE(writer.Finish());
  std::u16string joined;
  for (const std::u16string& piece : sink.taken) {
    // The limit leaves some slack: PutEncoded looks for a full chunk only after a reference or
    // line break, so a piece can overrun by the plain text in between.
    EXPECT_LE(piece.size(), 33000u);
    joined += piece;
  }
  EXPECT_GT(sink.taken.size(), 3u);
  EXPECT_EQ(joined, expected);
  EXPECT_EQ(writer.Position(), expected.size());
}

TEST_F(MarkupWriterTest, SizeMeasureCountsTheBytesOfTheCodePage) {
  ::Run* top = runs_.Top();
  runs_.Text(runs_.Element(top, TAG_P, u"p"), u"\u00E9\u65E5\U0001D11E");
  // The markup is seven ASCII characters plus three others. UTF-8 gives 7+2+3+4 = 16 and UTF-16
  // gives 14+2+2+4 = 22. Page 932 holds only the middle one, in two bytes, so the others become
  // "&eacute;" and "&#119070;": 7+8+2+9 = 26. UTF-32 gives 10 times 4 = 40.
  struct Case {
    int codePage;
    long long bytes;
  } cases[] = {{65001, 16}, {1200, 22}, {932, 26}, {12000, 40}};
  for (const Case& c : cases) {
    EntityEncoder encoder(nullptr, c.codePage);
    MarkupSizeSubject page;
    page.root = top;
    page.encoder = &encoder;
    page.codePage = c.codePage;
    EXPECT_EQ(MarkupWriterSizeMeasure(page), c.bytes) << c.codePage;
  }
  // A subject with nothing set gives -1, which keeps it apart from a page of zero bytes.
  EXPECT_EQ(MarkupWriterSizeMeasure(MarkupSizeSubject{}), -1);
}

// Long texts are scanned several characters at a time: a character that
// needs work is found wherever it falls, in text and raw, in every line-break
// mode, and with an entity map that names characters of its own.
TEST_F(MarkupWriterTest, CharactersNeedingWorkAreFoundAnywhereInLongTexts) {
  // The entry with code -1 ends the map; lookups walk until they meet it.
  const EntityEntry quoteAndEacute[] = {{'"', u"quot"}, {0xE9, u"eacute"}, {-1, nullptr}};
  // 3338 is 13*256+10, a carriage return followed by a line feed.
  struct Mode {
    int lineBreakMode;
    const EntityEntry* entityMap;
    const char16_t* lineBreak;
  } modes[] = {{10, nullptr, u"\n"}, {13, nullptr, u"\r"}, {3338, nullptr, u"\r\n"}, {10, quoteAndEacute, u"\n"}};
  struct Special {
    std::u16string source, text, raw;  // raw: inside a script
  };
  for (const Mode& mode : modes) {
    const std::u16string br = mode.lineBreak;
    const bool named = mode.entityMap != nullptr;
    // Built anew for each mode, because the expected text depends on its line break and on whether
    // it has an entity map. The zero character is made by count, since a literal would end at it
    // and give an empty string.
    const Special specials[] = {
        {u"&", u"&amp;", u"&"},
        {u"<", u"&lt;", u"<"},
        {u"\n", br, br},
        {u"\r\n", br, br},
        {u"\r", br, br},
        {std::u16string(1, u'\0'), u"\uFFFD", u"\uFFFD"},
        {u"\"", named ? u"&quot;" : u"\"", u"\""},
        {u"\u00E9", named ? u"&eacute;" : u"\u00E9", u"\u00E9"},
        {u"\u65E5", u"\u65E5", u"\u65E5"},
    };
    MarkupWriteSettings settings;
    settings.lineBreakMode = mode.lineBreakMode;
    settings.entityMap = mode.entityMap;
    for (const Special& special : specials) {
      // The quick scan takes eight characters at a time, so twenty positions cover every place in
      // a block and the remainder done one by one. At 7 the CR LF pair straddles the first two
      // blocks. Repeating the character at the very end checks that a closing CR does not look
      // past the text.
      for (size_t at = 0; at < 20; ++at) {
        const std::u16string before(at, u'x'), after(20 - at, u'y');
        ::Run* top = runs_.Top();
        runs_.Text(top, before + special.source + after + special.source);
        runs_.Text(runs_.Element(top, TAG_SCRIPT, u"script"), before + special.source + after);
        EXPECT_EQ(Write(top, settings), before + special.text + after + special.text + u"<script>" + before +
                                            special.raw + after + u"</script>")
            << "mode " << (&mode - modes) << " special " << (&special - specials) << " at " << at;
      }
    }
  }
}

TEST_F(MarkupWriterTest, LineEndsFollowTheMode) {
  ::Run* top = runs_.Top();
  // One break of each kind; the CR LF pair must give one break, not two.
  runs_.Text(top, u"a\nb\r\nc\rd");
  runs_.Directive(top, kDirectiveDeclaration, u"--\nx\n--");
  ::Run* p = runs_.Element(top, TAG_P, u"p");
  // Breaks occur both in the form before the name and in the value, and both must follow the mode
  // although they are kept source.
  MarkupTestRuns::ReadAttribute(p, ATTR_CLASS, u"\nclass=\"", u"a\nb", u"a\nb");
  for (auto [mode, br] : {std::pair{10, u"\n"}, {13, u"\r"}, {3338, u"\r\n"}}) {
    MarkupWriteSettings settings;
    settings.lineBreakMode = mode;
    const std::u16string n = br;
    EXPECT_EQ(Write(top, settings), u"a" + n + u"b" + n + u"c" + n + u"d<!--" + n + u"x" + n + u"-->" + u"<p" + n +
                                        u"class=\"a" + n + u"b\"></p>");
  }
}

TEST_F(MarkupWriterTest, DirectivesByType) {
  // Declarations gain "<!" and ">", processing instructions "<?" and "?>". An instruction whose
  // text already starts with "<?" gets neither, whatever it ends with, and type 4100 has no prefix
  // and is written as it stands. The unclosed mark drops only the closer, so "pi" gives "<?pi".
  struct Case {
    int type;
    const char16_t* markup;
    bool unclosed;
    const char16_t* expected;
  } cases[] = {
      {kDirectiveDeclaration, u"-- c --", false, u"<!-- c -->"},
      {kDirectiveDeclarationAlt, u"DOCTYPE x", false, u"<!DOCTYPE x>"},
      {kDirectiveDeclaration, u"--open", true, u"<!--open"},
      {kDirectiveProcessingInstruction, u"xml version=\"1.0\"", false, u"<?xml version=\"1.0\"?>"},
      {kDirectiveProcessingInstruction, u"<?pi in html>", false, u"<?pi in html>"},
      {kDirectiveProcessingInstruction, u"<?php echo 1 ?>", false, u"<?php echo 1 ?>"},
      {kDirectiveProcessingInstruction, u"pi", true, u"<?pi"},
      {4100, u"<% if a < b %>", false, u"<% if a < b %>"},
  };
  for (const Case& c : cases) {
    ::Run* top = runs_.Top();
    ::Run* d = runs_.Directive(top, c.type, c.markup);
    if (c.unclosed) MarkupTestRuns::Internal(d, ATTR_UNCLOSED_DIRECTIVE, u"1");
    EXPECT_EQ(Write(top), c.expected);
  }
  ::Run* top = runs_.Top();
  runs_.Verbatim(top, u"</b junk>");
  EXPECT_EQ(Write(top), u"</b junk>");
}

TEST_F(MarkupWriterTest, LayoutCellsAndObjectElements) {
  ::Run* top = runs_.Top();
  ::Run* tr = runs_.Element(top, TAG_TR, u"tr");
  ::Run* empty = runs_.Element(tr, TAG_TD, u"td");
  // Only an empty layout cell gets the marker comment; its neighbour has the same mark but also
  // text, and is written without one.
  MarkupTestRuns::Internal(empty, ATTR_LAYOUT_CELL, u"1");
  ::Run* full = runs_.Element(tr, TAG_TD, u"td");
  MarkupTestRuns::Internal(full, ATTR_LAYOUT_CELL, u"1");
  runs_.Text(full, u"x");
  ::Run* object = runs_.ObjectElement(top, TAG_OBJECT);
  runs_.Text(object, u"shown content");
  EXPECT_EQ(Write(top), u"<tr><td><!--TLLayoutEmptyCell--></td><td>x</td></tr><object></object>");
  // Until this mark is set, the object's child runs are left out of the output. The second writing
  // changes two independent things at once: the object's content appears and the cell marker goes.
  MarkupTestRuns::Internal(object, ATTR_GEN_OBJ_SUBRUNS, u"1");
  MarkupWriteSettings noMarkers;
  noMarkers.options = kWriteNoLayoutMarkers;
  EXPECT_EQ(Write(top, noMarkers), u"<tr><td></td><td>x</td></tr><object>shown content</object>");
}

TEST_F(MarkupWriterTest, RangesWriteWhatLiesBetweenTheirEnds) {
  ::Run* top = runs_.Top();
  ::Run* p = runs_.Element(top, TAG_P, u"p");
  ::Run* text = runs_.Text(p, u"hello");
  ::Run* b = runs_.Element(p, TAG_B, u"b");
  ::Run* bold = runs_.Text(b, u"bold");
  runs_.Text(p, u"end");
  ::Run* comment = runs_.Directive(top, kDirectiveDeclaration, u"--c--");

  struct Case {
    ::Run* startRun;
    // In an element, 0 lies before the start tag, 1 after it, 0x7fffffff before the end tag and -1
    // after that. In text and directives offsets count characters, and a directive's "<!" is not
    // counted: 2 to 3 in "--c--" is "c".
    int startOffset;
    ::Run* endRun;
    int endOffset;
    // Balanced writing closes what the range opened and opens what it only closes. From inside the
    // bold text to the comment, b and p end within the range, so "<p><b>" is put in front.
    int options;
    const char16_t* expected;
  } cases[] = {
      {p, 0, p, 1, 0, u"<p>"},
      {p, 0x7fffffff, p, -1, 0, u"</p>"},
      {p, 1, p, 0x7fffffff, 0, u"hello<b>bold</b>end"},
      {text, 2, bold, 2, 0, u"llo<b>bo"},
      {text, 2, bold, 2, kWriteBalanced, u"llo<b>bo</b>"},
      {bold, 1, comment, 0, kWriteBalanced, u"<p><b>old</b>end</p>"},
      {comment, 2, comment, 3, 0, u"c"},
      {text, 1, text, 1, 0, u""},
      {b, 0, b, -1, 0, u"<b>bold</b>"},
  };
  for (const Case& c : cases) {
    RunRange range;
    range.Set(c.startRun, c.startOffset, c.endRun, c.endOffset, 2);
    MarkupWriteSettings settings;
    settings.options = c.options;
    EXPECT_EQ(WriteRange(range, settings), c.expected);
  }
  // An end before the start cannot be reached.
  RunRange reversed;
  reversed.Set(bold, 0, text, 0, 2);
  MarkupWriteSettings settings;
  settings.encoder = &encoder_;
  MarkupWriter writer(settings);
  EXPECT_FALSE(writer.WriteRange(reversed));
}

TEST_F(MarkupWriterTest, DeepNestingIsWrittenWithoutRecursion) {
  // Deep enough that one call per level would risk running out of stack.
  constexpr int kDepth = 100000;
  ::Run* top = runs_.Top();
  ::Run* parent = top;
  for (int i = 0; i < kDepth; ++i) parent = runs_.Element(parent, TAG_DIV);
  runs_.Text(parent, u"x");
  const std::u16string out = Write(top);
  // Each level adds "<div>" and "</div>", 5+6 = 11 characters, and the text adds one.
  EXPECT_EQ(out.size(), kDepth * 11u + 1);
  EXPECT_TRUE(out.starts_with(u"<div><div>"));
  // The opening tags fill the first 500,000 characters, so this starts two tags before the text
  // and takes 10+1+12 = 23.
  EXPECT_EQ(out.substr(kDepth * 5 - 10, 23), u"<div><div>x</div></div>");
}

TEST_F(MarkupWriterTest, NormalizingIgnoresKeptFormsAndClassesAreCollected) {
  ::Run* top = runs_.Top();
  ::Run* p = runs_.Element(top, TAG_P, u"P");
  MarkupTestRuns::ReadAttribute(p, ATTR_CLASS, u" CLASS=", u"note", u"note");
  ::Run* span = runs_.Element(p, TAG_SPAN, u"span");
  MarkupTestRuns::ReadAttribute(span, ATTR_CLASS, u" class='", u"warn", u"warn");
  ::Run* em = runs_.Element(p, TAG_EM, u"em");
  MarkupTestRuns::ReadAttribute(em, ATTR_CLASS, u" class=", u"note", u"note");
  MarkupWriteSettings settings;
  settings.encoder = &encoder_;
  settings.normalize = true;
  settings.options = kWriteCollectClasses;
  MarkupWriter writer(settings);
  // WriteRun includes the run's own tags, unlike the fixture's helper, which writes only what is
  // inside its root.
  ASSERT_TRUE(writer.WriteRun(p));
  EXPECT_EQ(writer.Text(), u"<p class=\"note\"><span class=\"warn\"></span><em class=\"note\"></em></p>");
  // Three elements have a class but "note" occurs twice, so each name is collected once, in order
  // of first appearance. The assertion guards the indexing below.
  ASSERT_EQ(writer.ClassNames().size(), 2u);
  EXPECT_EQ(writer.ClassNames()[0], u"note");
  EXPECT_EQ(writer.ClassNames()[1], u"warn");
}

// A translator's lock is written as the markup it was made from, unless the
// range ends inside it; a lock without its end is written as it stands.
TEST_F(MarkupWriterTest, UntranslatedWritingPutsTheLockedMarkupBackInPlaceOfItsLock) {
  ::Run* top = runs_.Top();
  runs_.Text(top, u"a");
  ::Run* lock = runs_.EmptyTag(top, TAG_QV_BEGINLOCK, u"QV:BeginLock");
  // The locked markup is kept percent-encoded: %3C, %22 and %3E are "<", a double quote and ">".
  // Untranslated writing has to decode it.
  MarkupTestRuns::ReadAttribute(lock, ATTR_ORIG, u" orig=\"", u"%3C!--#include file=%22x.htm%22 --%3E",
                                u"%3C!--#include file=%22x.htm%22 --%3E");
  ::Run* shown = runs_.Text(top, u"shown");
  runs_.EmptyTag(top, TAG_QV_ENDLOCK, u"QV:EndLock");
  runs_.Text(top, u"b");
  ::Run* unended = runs_.EmptyTag(top, TAG_QV_BEGINLOCK, u"QV:BeginLock");
  MarkupTestRuns::ReadAttribute(unended, ATTR_ORIG, u" orig=\"", u"y", u"y");
  MarkupWriteSettings untranslated;
  untranslated.options = kWriteUntranslated;
  // The decoded markup replaces everything from the lock's start to its end, so "shown" is gone
  // too. The second lock has no end to replace up to and keeps its tag.
  EXPECT_EQ(Write(top, untranslated), u"a<!--#include file=\"x.htm\" -->b<QV:BeginLock orig=\"y\">");
  EXPECT_EQ(Write(top),
            u"a<QV:BeginLock orig=\"%3C!--#include file=%22x.htm%22 --%3E\">shown<QV:EndLock>b"
            u"<QV:BeginLock orig=\"y\">");
  RunRange intoLock;
  // The range stops two characters into the locked text, before the end tag, so the lock's own tag
  // and "sh" are written even with the untranslated option.
  intoLock.Set(top, kOffsetInsideStart, shown, 2, 2);
  EXPECT_EQ(WriteRange(intoLock, untranslated), u"a<QV:BeginLock orig=\"%3C!--#include file=%22x.htm%22 --%3E\">sh");
}

}  // namespace
