/*
 * Runs MarkupTokenizer over short inputs and compares what it reports with literal event lists.
 * Most tests use a RecordingParserContext, which writes events down as lines with their positions,
 * and then check Joined(), single Lines() entries and the result of Run. Small derived contexts
 * act from inside an event, replacing or rewinding the source, refusing push-back or answering for
 * references, so the order of calls within an event is part of what is tested. Where a test loops
 * over feeds, one expectation has to hold for all of them, which keeps in-place, handler-fed and
 * chunked reading alike.
 */
#include "foundation/markup_lexing/markup_tokenizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "foundation/markup_lexing/markup_text_source.h"
#include "foundation/markup_lexing/recording_parser_context.h"
#include "foundation/markup_lexing/server_markup_delimiters.h"

namespace {

using Feed = RecordingParserContext::Feed;

// Every run below passes this flag but one, which passes 0 to show delimiters read as plain
// characters.
constexpr int kServer = MarkupTokenizer::kFlagServerMarkup;

// Directive types as the engine would give the built-in languages.
constexpr int kAspType = 4101;
// Differs from the type above so that an expected Directive line shows which language's delimiter
// matched, not merely that a block was found.
constexpr int kPhpType = 4102;
// Gives the number as text, to be spliced into an expected event list. Neighbouring literals join
// by themselves, so the table needs plus signs only around these calls.
std::string Asp() { return std::to_string(kAspType); }
std::string Php() { return std::to_string(kPhpType); }

// One row of the table: an input and the complete event list it must give. The whole text is
// compared, so an extra, missing or misplaced event fails the row.
struct EventCase {
  // Printed with a failure. All rows share one test body, so this is what tells them apart.
  const char* what;
  // Positions in the events are offsets into this string, counted in UTF-16 units.
  std::u16string input;
  // One line per event, the last one ended by a line break too. An owning string, because some
  // rows are put together at run time from Asp() and Php().
  std::string events;
};

// The parameter is the way the input reaches the tokenizer. Expectations do not depend on it, so a
// difference between feeds shows up as a failure of one instance alone.
class TokenizerEvents : public ::testing::TestWithParam<Feed> {};

// Every case runs with the text read in place, character by character
// through a handler, and in place with plain text handed over in stretches;
// all must give the same events and positions.
TEST_P(TokenizerEvents, Table) {
  // Has to come before the first run, since the rows with server blocks need their delimiters
  // registered. The body runs once per feed, so the same registration is repeated within one
  // process and must do no harm the second time.
  RegisterBuiltInServerDelimiters(ServerMarkupDelimiters(), kAspType, kPhpType);
  // In the first row StartTag is @3 because the blank after "P" is already counted, yet that blank
  // still opens the attribute's source text " class=", and the attribute ends @10. At the end of
  // input no such character exists, so "<p" gives @2. The number before the position of
  // EndStartTag is 0 for a closed tag, 2 where the input ends inside the tag and 3 where it ends
  // inside a quoted value. A Directive shows its type, text, length and then 1 if it was never
  // closed.
  const EventCase cases[] = {
      {"element with attribute and text", u"<P class=x>Hi</p>",
       "StartTag \"P\" @3\n"
       "SetAttribute \"class\" \"x\" \" class=\" \"x\" @10\n"
       "EndStartTag \"\" 0 @11\n"
       "BeginText @11\nCharacters \"Hi\" @13\nFlushText @13\n"
       "EndTag \"p\" @17\n"
       "EndEndTag \"\" 0 @17\n"
       "EndOfInput @17\n"},
      {"server block inside a quoted value", u"<a href=\"<%=u%>\">",
       "StartTag \"a\" @3\n"
       "SetAttribute \"href\" \"<%=u%>\" \" href=\\\"\" \"<%=u%>\" @16\n"
       "EndStartTag \"\" 0 @17\n"
       "EndOfInput @17\n"},
      {"quotes and blanks of a server block do not end an unquoted value", u"<a x=<%= \"a>b\" %> y>",
       "StartTag \"a\" @3\n"
       "SetAttribute \"x\" \"<%= \\\"a>b\\\" %>\" \" x=\" \"<%= \\\"a>b\\\" %>\" @17\n"
       "SetAttribute \"y\" none \" y\" \"\" @19\n"
       "EndStartTag \"\" 0 @20\n"
       "EndOfInput @20\n"},
      {"server blocks inside tag and attribute names", u"<a<%=t%>b c<%=v%>d=1 e></a<%=t%>b>",
       "StartTag \"a<%=t%>b\" @10\n"
       "SetAttribute \"c<%=v%>d\" \"1\" \" c<%=v%>d=\" \"1\" @20\n"
       "SetAttribute \"e\" none \" e\" \"\" @22\n"
       "EndStartTag \"\" 0 @23\n"
       "EndTag \"a<%=t%>b\" @34\n"
       "EndEndTag \"\" 0 @34\n"
       "EndOfInput @34\n"},
      {"server block where an attribute would stand", u"<input <%=on%>>",
       "StartTag \"input\" @7\n"
       "SetAttribute \"<%=on%>\" none \" <%=on%>\" \"\" @14\n"
       "EndStartTag \"\" 0 @15\n"
       "EndOfInput @15\n"},
      {"server blocks in text, their markup unread", u"a<% if x > 1 %>b<?php echo '</p>'; ?><%x",
       "BeginText @0\nCharacters \"a\" @1\nFlushText @1\n"
       "Directive " +
           Asp() +
           " \"<% if x > 1 %>\" 14 0 @15\n"
           "BeginText @15\nCharacters \"b\" @16\nFlushText @16\n"
           "Directive " +
           Php() +
           " \"<?php echo '</p>'; ?>\" 21 0 @37\n"
           "Directive " +
           Asp() +
           " \"<%x\" 3 1 @40\n"
           "EndOfInput @40\n"},
      {"script content is raw text up to its own end tag", u"<script>if(a<b)</x></script>",
       "StartTag \"script\" @8\n"
       "EndStartTag \"\" 0 @8\n"
       "BeginText @8\nCharacters \"if(a<b)</x>\" @19\nFlushText @19\n"
       "EndTag \"script\" @28\n"
       "EndEndTag \"\" 0 @28\n"
       "EndOfInput @28\n"},
      {"raw end tag in another case with a trailer; references stay", u"<STYLE>a&amp;</styles></Style >x",
       "StartTag \"STYLE\" @7\n"
       "EndStartTag \"\" 0 @7\n"
       "BeginText @7\nCharacters \"a&amp;</styles>\" @22\nFlushText @22\n"
       "EndTag \"Style\" @30\n"
       "EndEndTag \" \" 0 @31\n"
       "BeginText @31\nCharacters \"x\" @32\nFlushText @32\n"
       "EndOfInput @32\n"},
      {"a server block hides a raw end tag", u"<script><%=\"</script>\"%></script>",
       "StartTag \"script\" @8\n"
       "EndStartTag \"\" 0 @8\n"
       "BeginText @8\nCharacters \"<%=\\\"</script>\\\"%>\" @24\nFlushText @24\n"
       "EndTag \"script\" @33\n"
       "EndEndTag \"\" 0 @33\n"
       "EndOfInput @33\n"},
      {"unclosed raw text runs to the end", u"<textarea><b>",
       "StartTag \"textarea\" @10\n"
       "EndStartTag \"\" 0 @10\n"
       "BeginText @10\nCharacters \"<b>\" @13\nFlushText @13\n"
       "EndOfInput @13\n"},
      {"named references with and without \";\"", u"AT&T &amp; &foo; &copy2 &lt",
       "BeginText @0\nCharacters \"AT&T \" @5\n"
       "EntityReference \"&\" \"&amp;\" 5 @10\n"
       "Characters \" &foo; &copy2 \" @24\n"
       "EntityReference \"<\" \"&lt\" 3 @27\n"
       "FlushText @27\n"
       "EndOfInput @27\n"},
      {"numeric references, bad code points, 1252 controls",
       u"&#65;&#x42&#0;&#xD800;&#1114112;&#99999999999999999999;&#128;&#;",
       "BeginText @0\n"
       "EntityReference \"A\" \"&#65;\" 5 @5\n"
       "EntityReference \"B\" \"&#x42\" 5 @10\n"
       "EntityReference \"\\u{FFFD}\" \"&#0;\" 4 @14\n"
       "EntityReference \"\\u{FFFD}\" \"&#xD800;\" 8 @22\n"
       "EntityReference \"\\u{FFFD}\" \"&#1114112;\" 10 @32\n"
       "EntityReference \"\\u{FFFD}\" \"&#99999999999999999999;\" 23 @55\n"
       "EntityReference \"€\" \"&#128;\" 6 @61\n"
       "Characters \"&#;\" @64\n"
       "FlushText @64\n"
       "EndOfInput @64\n"},
      {"a character beyond the first plane", u"&#x1F600;",
       "BeginText @0\nEntityReference \"😀\" \"&#x1F600;\" 9 @9\nFlushText @9\nEndOfInput @9\n"},
      {"references in values; a bare name before \"=\" is a query parameter", u"<a href=\"?a=1&copy=2&amp;b=&lt\">",
       "StartTag \"a\" @3\n"
       "SetAttribute \"href\" \"?a=1&copy=2&b=<\" \" href=\\\"\" \"?a=1&copy=2&amp;b=&lt\" @31\n"
       "EndStartTag \"\" 0 @32\n"
       "EndOfInput @32\n"},
      {"\"<\" not opening markup is text", u"a < b <3 </ p> <",
       "BeginText @0\nCharacters \"a < b <3 </ p> <\" @16\nFlushText @16\nEndOfInput @16\n"},
      {"end tag in any case with junk before \">\"", u"</P foo=\"x\">",
       "EndTag \"P\" @4\n"
       "EndEndTag \" foo=\\\"x\\\"\" 0 @12\n"
       "EndOfInput @12\n"},
      {"unquoted, valueless and duplicate attributes; empty-element trailer",
       u"<input checked  value=x value='y' disabled />",
       "StartTag \"input\" @7\n"
       "SetAttribute \"checked\" none \" checked\" \"\" @14\n"
       "SetAttribute \"value\" \"x\" \"  value=\" \"x\" @23\n"
       "SetAttribute \"value\" \"y\" \" value='\" \"y\" @33\n"
       "SetAttribute \"disabled\" none \" disabled\" \"\" @42\n"
       "EndStartTag \" /\" 0 @45\n"
       "EndOfInput @45\n"},
      {"blanks around \"=\" and an empty value", u"<td width = 5 nowrap= >",
       "StartTag \"td\" @4\n"
       "SetAttribute \"width\" \"5\" \" width = \" \"5\" @13\n"
       "SetAttribute \"nowrap\" \"\" \" nowrap= \" \"\" @22\n"
       "EndStartTag \"\" 0 @23\n"
       "EndOfInput @23\n"},
      {"a stray \"/\" stays with the next attribute", u"<br/><p / x>",
       "StartTag \"br\" @4\n"
       "EndStartTag \"/\" 0 @5\n"
       "StartTag \"p\" @8\n"
       "SetAttribute \"x\" none \" / x\" \"\" @11\n"
       "EndStartTag \"\" 0 @12\n"
       "EndOfInput @12\n"},
      {"attribute value cut by the end of input", u"<a b=\"c",
       "StartTag \"a\" @3\n"
       "SetAttribute \"b\" \"c\" \" b=\\\"\" \"c\" @7\n"
       "EndStartTag \"\" 3 @7\n"
       "EndOfInput @7\n"},
      {"attribute name at the end of input", u"<a b",
       "StartTag \"a\" @3\nSetAttribute \"b\" none \" b\" \"\" @4\nEndStartTag \"\" 2 @4\nEndOfInput @4\n"},
      {"\"=\" at the end of input", u"<a b=",
       "StartTag \"a\" @3\nSetAttribute \"b\" \"\" \" b=\" \"\" @5\nEndStartTag \"\" 2 @5\nEndOfInput @5\n"},
      {"tag name at the end of input", u"<p", "StartTag \"p\" @2\nEndStartTag \"\" 2 @2\nEndOfInput @2\n"},
      {"end tag at the end of input", u"</p x", "EndTag \"p\" @4\nEndEndTag \" x\" 2 @5\nEndOfInput @5\n"},
      {"unclosed comment runs to the end", u"<!--x", "Directive 0 \"--x\" 3 1 @5\nEndOfInput @5\n"},
      {"comments, short comments and conditional comments", u"<!-- a -- b --><!----><!--><!---><![if IE]>",
       "Directive 0 \"-- a -- b --\" 12 0 @15\n"
       "Directive 0 \"----\" 4 0 @22\n"
       "Directive 0 \"--\" 2 0 @27\n"
       "Directive 0 \"---\" 3 0 @33\n"
       "Directive 0 \"[if IE]\" 7 0 @43\n"
       "EndOfInput @43\n"},
      {"markup inside a comment is not read", u"<!-- <meta content=\"charset=x\"> --><p>",
       "Directive 0 \"-- <meta content=\\\"charset=x\\\"> --\" 32 0 @35\n"
       "StartTag \"p\" @38\nEndStartTag \"\" 0 @38\n"
       "EndOfInput @38\n"},
      {"declaration, processing instructions, CDATA", u"<!DOCTYPE html><?xml v=\"1\"?><?x a>b?><![CDATA[a<b&amp;]]>",
       "Directive 0 \"DOCTYPE html\" 12 0 @15\n"
       "ProcessingInstruction \"<?xml v=\\\"1\\\"?>\" 13 0 @28\n"
       "ProcessingInstruction \"<?x a>\" 6 0 @34\n"
       "BeginText @34\nCharacters \"b?>\" @37\nFlushText @37\n"
       "CDataStart @46\n"
       "BeginText @46\nCharacters \"a<b&amp;\" @54\nFlushText @54\n"
       "CDataEnd 0 @57\n"
       "EndOfInput @57\n"},
      {"a DOCTYPE's internal subset holds declarations and quoted brackets",
       u"<!doctype r [<!ENTITY e \"a]>\"><!-- > -->]><r>",
       "Directive 0 \"doctype r [<!ENTITY e \\\"a]>\\\"><!-- > -->]\" 39 0 @42\n"
       "StartTag \"r\" @45\nEndStartTag \"\" 0 @45\n"
       "EndOfInput @45\n"},
      {"a subset that never closes leaves the first '>' the end", u"<!DOCTYPE r [x>y",
       "Directive 0 \"DOCTYPE r [x\" 12 0 @15\n"
       "BeginText @15\nCharacters \"y\" @16\nFlushText @16\n"
       "EndOfInput @16\n"},
      {"unclosed CDATA and declaration", u"<![CDATA[x<!DOCTYPE",
       "CDataStart @9\nBeginText @9\nCharacters \"x<!DOCTYPE\" @19\nFlushText @19\nCDataEnd 1 @19\nEndOfInput @19\n"},
      {"custom tag names", u"<@item a=1></@item>",
       "StartTag \"@item\" @7\n"
       "SetAttribute \"a\" \"1\" \" a=\" \"1\" @10\n"
       "EndStartTag \"\" 0 @11\n"
       "EndTag \"@item\" @19\n"
       "EndEndTag \"\" 0 @19\n"
       "EndOfInput @19\n"},
      {"expressions inside application-server output", u"#a# <bqoutput>#Foo(\"<\")# #b;c#</bqoutput>#d#",
       "BeginText @0\nCharacters \"#a# \" @4\nFlushText @4\n"
       "StartTag \"bqoutput\" @14\n"
       "EndStartTag \"\" 0 @14\n"
       "BeginText @14\nCharacters \"#Foo(\\\"<\\\")# #b;c#\" @30\nFlushText @30\n"
       "EndTag \"bqoutput\" @41\n"
       "EndEndTag \"\" 0 @41\n"
       "BeginText @41\nCharacters \"#d#\" @44\nFlushText @44\n"
       "EndOfInput @44\n"},
      {"expressions in values of application-server tags", u"<bqset v=\"#f(\"a\")#\" w=#x y#>",
       "StartTag \"bqset\" @7\n"
       "SetAttribute \"v\" \"#f(\\\"a\\\")#\" \" v=\\\"\" \"#f(\\\"a\\\")#\" @19\n"
       "SetAttribute \"w\" \"#x y#\" \" w=\" \"#x y#\" @27\n"
       "EndStartTag \"\" 0 @28\n"
       "EndOfInput @28\n"},
  };
  for (const EventCase& c : cases) {
    // A new context per row, so that no recorded line, open text or raw-text state carries over
    // from the row before.
    RecordingParserContext context(&DocumentEntityEncoder());
    // Unclosed tags, comments and quotes are among the rows, and they too must give kDone: the
    // content of a page never fails a run.
    EXPECT_EQ(context.Run(c.input, kServer, GetParam()), MarkupTokenizer::kDone) << c.what;
    // EXPECT and not ASSERT, so that one wrong row does not hide the results of those after it.
    EXPECT_EQ(context.Joined(), c.events) << c.what;
  }
}

// Makes four tests out of Table, numbered 0 to 3 in this order, so the number of a failing test
// tells its feed. A new feed is covered only once it is added here and to the feed lists inside
// the tests below.
INSTANTIATE_TEST_SUITE_P(EveryFeed, TokenizerEvents,
                         ::testing::Values(Feed::kDirect, Feed::kHandler, Feed::kStretches, Feed::kChunks));

// An event answering false ends the run at once with -2; nothing follows.
TEST(MarkupTokenizer, StoppingEventEndsTheRun) {
  // Occurrences count from 1 among events of the same name. In the second row a=1 is the first
  // SetAttribute and content the second, which answers false, so b=2 must not be reported. The
  // refused event is itself still recorded, which is why it can be compared as the last line. For
  // Character the count is of characters, not lines: "abc" stopped at the second leaves "ab".
  const struct {
    const char* event;
    int occurrence;
    std::u16string input;
    const char* lastLine;
  } cases[] = {
      {"StartTag", 1, u"<body><p>", "StartTag \"body\" @6"},
      {"SetAttribute", 2, u"<meta a=1 content=\"x\" b=2>",
       "SetAttribute \"content\" \"x\" \" content=\\\"\" \"x\" @21"},
      {"EndStartTag", 1, u"<p>text", "EndStartTag \"\" 0 @3"},
      {"EndTag", 1, u"</title>x", "EndTag \"title\" @8"},
      {"EndEndTag", 1, u"</title>x", "EndEndTag \"\" 0 @8"},
      {"Character", 2, u"abc", "Characters \"ab\" @2"},
      {"BeginText", 1, u"<p>abc", "BeginText @3"},
      {"FlushText", 1, u"ab<p>", "FlushText @2"},
      {"EntityReference", 1, u"&amp;x", "EntityReference \"&\" \"&amp;\" 5 @5"},
      {"Directive", 2, u"<!--a--><!DOCTYPE x><p>", "Directive 0 \"DOCTYPE x\" 9 0 @20"},
      {"ProcessingInstruction", 1, u"<?xml?><p>", "ProcessingInstruction \"<?xml?>\" 7 0 @7"},
      {"CDataStart", 1, u"<![CDATA[x]]>", "CDataStart @9"},
  };
  // Every feed stops at the same event, text read in stretches too.
  for (Feed feed : {Feed::kDirect, Feed::kHandler, Feed::kStretches, Feed::kChunks}) {
    for (const auto& c : cases) {
      // The occurrence count belongs to the context, so a context used for two runs would stop the
      // second one at the wrong event.
      RecordingParserContext context(&DocumentEntityEncoder());
      context.StopAt(c.event, c.occurrence);
      EXPECT_EQ(context.Run(c.input, kServer, feed), MarkupTokenizer::kStopped) << c.event << " " << int(feed);
      // Characters a handler-fed source is handed back are no event.
      std::vector<std::string> events = context.Lines();
      // Such a line is written after the refused event. Left in, it would be the last line in
      // place of the event the row names.
      std::erase_if(events, [](const std::string& line) { return line.starts_with("PushBack "); });
      // ASSERT here, because back() on an empty vector is undefined; it leaves the whole test, not
      // just this row.
      ASSERT_FALSE(events.empty()) << c.event;
      EXPECT_EQ(events.back(), c.lastLine) << c.event << " " << int(feed);
    }
  }
}

// The end of input is reported once; its answer cannot turn a finished run
// into a failed one.
TEST(MarkupTokenizer, EndOfInputAnswerDoesNotFailTheRun) {
  RecordingParserContext context(&DocumentEntityEncoder());
  // Has the context answer false to the end of input, the one event after which there is nothing
  // left to stop.
  context.StopAt("EndOfInput", 1);
  EXPECT_EQ(context.Run(u"<p>x", kServer), MarkupTokenizer::kDone);
  // Being the last line, it shows both that the event was delivered and that nothing followed its
  // refused answer.
  EXPECT_EQ(context.Lines().back(), "EndOfInput @4");
}

// The end of the input is no character: U+FFFF inside a text neither cuts
// the page short nor changes, whichever feed reads it, so that a page
// holding one saves unchanged.
TEST(MarkupTokenizer, NonCharacterFFFFInTheTextDoesNotEndIt) {
  // The character stands once in text and once in a quoted value, as the two are scanned by
  // different code. An end marker of -1 squeezed into a char16_t would be 0xFFFF, the same as this
  // character, so the end has to be kept as an int outside the range of characters.
  const std::u16string input = u"a\uFFFFb<p title=\"\uFFFF\">c";
  for (Feed feed : {Feed::kDirect, Feed::kStretches, Feed::kChunks, Feed::kHandler}) {
    SCOPED_TRACE(static_cast<int>(feed));
    RecordingParserContext context(&DocumentEntityEncoder());
    EXPECT_EQ(context.Run(input, kServer, feed), MarkupTokenizer::kDone);
    // The backslash is doubled: this is the escaped spelling the recorder writes, not the
    // character itself.
    const std::string ch = "\\u{FFFF}";
    // The character counts as one position like others: "a", U+FFFF and "b" end @3, "<p " ends @6,
    // and title="…" with one character in its quotes takes nine more, up to @15.
    EXPECT_EQ(context.Joined(), "BeginText @0\nCharacters \"a" + ch + "b\" @3\nFlushText @3\n" + "StartTag \"p\" @6\n" +
                                    "SetAttribute \"title\" \"" + ch + "\" \" title=\\\"\" \"" + ch + "\" @15\n" +
                                    "EndStartTag \"\" 0 @16\n" +
                                    "BeginText @16\nCharacters \"c\" @17\nFlushText @17\n" + "EndOfInput @17\n");
  }
}

// Lines count CR LF, CR and LF once each, also across the buffer a handler
// fills (its front is dropped as the text is consumed).
TEST(MarkupTokenizer, LinesCountEveryLineEndStyleOnce) {
  RecordingParserContext context(&DocumentEntityEncoder());
  // Adds the line number to the recorded lines, as " L" and the number after the position.
  context.RecordLines(true);
  context.Run(u"a\r\nb\rc\nd<p>", kServer);
  EXPECT_EQ(context.Lines()[3], "StartTag \"p\" @11 L4");

  std::u16string longText;
  for (int i = 0; i < 10000; ++i) longText += u"ab\r\n";
  longText += u"<p>";
  for (Feed feed : {Feed::kDirect, Feed::kHandler, Feed::kChunks}) {
    RecordingParserContext counted(&DocumentEntityEncoder());
    counted.RecordLines(true);
    counted.Run(longText, kServer, feed);
    ASSERT_GE(counted.Lines().size(), 3u);
    EXPECT_EQ(counted.Lines()[3], "StartTag \"p\" @40003 L10001");
  }
}

// Line ends counted a block at a time agree with a count one character at a
// time, whatever the mix of styles and wherever a CR LF pair falls against
// the blocks and the dropped fronts of the buffer: with CR, LF and CR LF
// mixed, and with LF alone (counted a wider step at a time), as text (its lines asked a stretch at a time) and in a
// comment (a whole page's lines asked at once).
TEST(MarkupTokenizer, LinesAgreeWithACharacterByCharacterCount) {
  // Without CR the same steps add LF in its place and in equal number, so both variants have the
  // same length and differ only in the style of their line ends.
  for (const bool withCR : {true, false}) {
    for (const bool inComment : {false, true}) {
      std::u16string text;
      // A fixed start value, set anew for each variant, makes the text the same in every run, so a
      // failure can be repeated.
      unsigned seed = 7;
      while (text.size() < 100000) {
        // Unsigned arithmetic wraps on overflow by definition, which this generator relies on;
        // with a signed type it would be undefined.
        seed = seed * 1103515245u + 12345u;
        // Taken from the upper bits, since the low bits of such a generator repeat after short
        // periods. Values 3 and 4 fall to the default, which adds 0 to 12 letters. With 0 added
        // line ends can touch, so a lone CR followed by a lone LF forms a pair as well.
        switch ((seed >> 16) % 5) {
          case 0: text += withCR ? u"\r\n" : u"\n\n"; break;
          case 1: text += withCR ? u'\r' : u'\n'; break;
          case 2: text += u'\n'; break;
          default: text.append((seed >> 8) % 13, u'x');
        }
      }
      int ends = 0;
      // The plain count to compare with: a CR always ends a line, an LF only if no CR stands right
      // before it. For CR LF LF CR that is 1 + 0 + 1 + 1 = 3. The test for i being 0 keeps the
      // look back inside the text.
      for (size_t i = 0; i < text.size(); ++i)
        ends += text[i] == u'\r' || (text[i] == u'\n' && (!i || text[i - 1] != u'\r'));
      // Done after counting, which is harmless because the delimiters hold no line end; they only
      // shift where the line ends fall by four characters.
      if (inComment) text = u"<!--" + text + u"-->";
      // Taken before the tag is appended, so the 3 stands for "<p>" and gives the position just
      // past it.
      const std::string at = std::to_string(text.size() + 3);
      text += u"<p>";
      for (Feed feed : {Feed::kDirect, Feed::kHandler, Feed::kChunks}) {
        RecordingParserContext counted(&DocumentEntityEncoder());
        counted.RecordLines(true);
        counted.Run(text, kServer, feed);
        const std::string expected = "StartTag \"p\" @" + at + " L" + std::to_string(ends + 1);
        // Looks for the whole line instead of using an index, because the tag follows one
        // Directive in the comment variant but several text events in the other.
        EXPECT_NE(std::find(counted.Lines().begin(), counted.Lines().end(), expected), counted.Lines().end())
            << int(feed) << " " << withCR << " " << inComment;
      }
    }
  }
}

// A context that counts the characters its handler delivered finds each
// event's position with the tokenizer's read-ahead correction.
class CountingContext : public IHTMLParserContext {
 public:
  explicit CountingContext(std::u16string_view text) : IHTMLParserContext(&DocumentEntityEncoder()), source_(text) {
    // Passes the context itself as the handler's owner, so that each character goes through its
    // own Read and is counted before the tokenizer gets it.
    SetTextHandler(&CountingContext::Read, this);
  }
  bool StartTag(std::u16string_view name) override { return Check(u"StartTag", name); }
  bool SetAttribute(std::u16string_view name, std::u16string_view, std::u16string_view, std::u16string_view,
                    bool) override {
    return Check(u"SetAttribute", name);
  }
  bool EndEndTag(std::u16string_view, int) override { return Check(u"EndEndTag", u""); }
  // Unlike the other events this one answers with an int: the character itself to go on,
  // kStopParse to end the run.
  int Character(char16_t ch) override { return Check(u"Character", u"") ? ch : kStopParse; }
  bool Directive(int, std::u16string_view, int, bool) override { return Check(u"Directive", u""); }

  // Names of the events whose position did not add up, each ended by ";". Empty at the end of a
  // good run, and otherwise shown in the failure message.
  std::u16string mismatches;
  // Counts the comparisons, since a run that reported no events would also leave mismatches empty.
  int checks = 0;

 private:
  // Static so that it fits a plain function pointer; self is the owner given to SetTextHandler,
  // hence the cast back to this class.
  static bool Read(void* self, char16_t& ch) {
    auto* context = static_cast<CountingContext*>(self);
    // A failed read at the end of the source delivers nothing and must not be counted, or later
    // positions would be off by one.
    if (!MarkupTextSource::Read(&context->source_, ch)) return false;
    ++context->delivered_;
    return true;
  }
  bool Check(std::u16string_view event, std::u16string_view what) {
    ++checks;
    const MarkupTokenizer* tokenizer = GetTokenizer();
    // What was delivered plus the correction must be the position. If 12 characters were handed
    // over when an event ends at 11, the correction has to be -1. It can never be above 0, as an
    // event cannot end past what was read.
    if (delivered_ + tokenizer->GetReadAheadCorrection() != tokenizer->GetPosition() ||
        tokenizer->GetReadAheadCorrection() > 0) {
      mismatches += std::u16string(event) + u" " + std::u16string(what) + u";";
    }
    // Goes on after a mismatch too, so that one run collects them all.
    return true;
  }

  MarkupTextSource source_;
  int delivered_ = 0;
};

TEST(MarkupTokenizer, ReadAheadCorrectionGivesEventPositions) {
  std::u16string text;
  // A row should give 11 checks: the start tag, two attributes, two characters on each side of the
  // reference, the end of the end tag, the comment, and CR and LF. A thousand rows give 11000,
  // which the lower bound of 10000 below relies on.
  for (int i = 0; i < 1000; ++i) text += u"<td width=5 nowrap>x &amp; y</td><!-- c -->\r\n";
  CountingContext context(text);
  // Declared after the context it points to, so it is destroyed first. During events the context
  // finds it through GetTokenizer().
  MarkupTokenizer tokenizer(&context, kServer);
  EXPECT_EQ(tokenizer.Run(), MarkupTokenizer::kDone);
  EXPECT_GT(context.checks, 10000);
  EXPECT_EQ(context.mismatches, u"");
}

// Replacing the character source from an event (as the localising filter
// does) inserts the new characters right after the event; they are read as
// markup, and the old source goes on where the event ended.
class SplicingContext : public RecordingParserContext {
 public:
  SplicingContext() : RecordingParserContext(&DocumentEntityEncoder()) {}

  bool EndStartTag(std::u16string_view trailer, int flags) override {
    // Recorded before the source is changed, so the line carries the position at which the
    // insertion starts.
    const bool go = RecordingParserContext::EndStartTag(trailer, flags);
    if (inserting_) {
      inserting_ = false;
      // The old handler and its owner must be saved before SetTextHandler replaces them, since
      // Replay needs both to go back to the original source.
      savedHandler_ = GetTextHandler();
      savedOwner_ = GetTextHandlerOwner();
      SetTextHandler(&SplicingContext::Replay, this);
    }
    return go;
  }
  bool StartTag(std::u16string_view name) override {
    // Set anew at each start tag, so the inserted "<b>" turns it off and its own EndStartTag
    // inserts nothing.
    inserting_ = name == u"insert";
    return RecordingParserContext::StartTag(name);
  }

 private:
  // The replay hands back the original source itself after its last
  // character, from inside the handler call.
  static bool Replay(void* self, char16_t& ch) {
    auto* context = static_cast<SplicingContext*>(self);
    if (context->next_ < context->replay_.size()) {
      ch = context->replay_[context->next_++];
      return true;
    }
    // Puts the old source back and answers with its next character in the same call. Returning
    // false here would be taken for the end of input, and the rest of the page would be lost. The
    // source thus changes while the tokenizer is still waiting for this very character.
    context->SetTextHandler(context->savedHandler_, context->savedOwner_);
    return context->ReadChar(ch);
  }

  bool inserting_ = false;
  std::u16string replay_ = u"<b>&amp;</b>";
  // Index of the next character to replay; once it reaches the length of replay_, the saved
  // handler takes over.
  size_t next_ = 0;
  TextHandler savedHandler_ = nullptr;
  void* savedOwner_ = nullptr;
};

TEST(MarkupTokenizer, SourceReplacedFromAnEventIsReadInPlace) {
  for (Feed feed : {Feed::kDirect, Feed::kHandler}) {
    SplicingContext context;
    // Inserted characters count as input: "x<insert/>" ends @10, the 12 characters of the replay
    // bring that to @22, and the "y" of the old source ends @23.
    EXPECT_EQ(context.Run(u"x<insert/>y<i>", kServer, feed), MarkupTokenizer::kDone);
    EXPECT_EQ(context.Joined(),
              "BeginText @0\nCharacters \"x\" @1\nFlushText @1\n"
              "StartTag \"insert\" @9\n"
              "EndStartTag \"/\" 0 @10\n"
              "StartTag \"b\" @13\nEndStartTag \"\" 0 @13\n"
              "BeginText @13\nEntityReference \"&\" \"&amp;\" 5 @18\nFlushText @18\n"
              "EndTag \"b\" @22\nEndEndTag \"\" 0 @22\n"
              "BeginText @22\nCharacters \"y\" @23\nFlushText @23\n"
              "StartTag \"i\" @26\nEndStartTag \"\" 0 @26\n"
              "EndOfInput @26\n");
  }
}

// Characters read ahead when the source changes go back to the context; when
// it cannot take them they are read before the new source.
class SwitchingContext : public RecordingParserContext {
 public:
  explicit SwitchingContext(bool acceptPushBack)
      : RecordingParserContext(&DocumentEntityEncoder()), accept_(acceptPushBack), replacement_(u"Z") {}

  bool SetAttribute(std::u16string_view name, std::u16string_view value, std::u16string_view sourceText,
                    std::u16string_view rawValue, bool hasValue) override {
    const bool go = RecordingParserContext::SetAttribute(name, value, sourceText, rawValue, hasValue);
    // Switches from inside the event, when the tokenizer has already read past "x" to see whether
    // a "=" follows.
    if (name == u"x") SetTextHandler(&ReadReplacement, &replacement_);
    return go;
  }
  bool PushBack(std::u16string_view text, int count) override {
    // Only notes the characters and does not call the base class, so no PushBack line shifts the
    // indexes used in the test. Nor does it keep them for reading again: when it answers true,
    // they are gone.
    pushedBack = std::u16string(text.substr(0, count));
    return accept_;
  }

  std::u16string pushedBack;

 private:
  static bool ReadReplacement(void* source, char16_t& ch) { return MarkupTextSource::Read(source, ch); }

  bool accept_;
  MarkupTextSource replacement_;
};

TEST(MarkupTokenizer, ReadAheadGoesBackWhenTheSourceChanges) {
  {
    SwitchingContext context(true);
    // The event for "x" ends @4, after which " y" has been read ahead. The context accepts it, so
    // the next thing read is "Z", ending @5. It is read as text, as the tag being scanned is given
    // up with its source; the old ">" is never read.
    context.Run(u"<a x y>", kServer, Feed::kHandler);
    EXPECT_EQ(context.pushedBack, u" y");
    EXPECT_EQ(context.Lines()[2], "BeginText @4");
    EXPECT_EQ(context.Lines()[3], "Characters \"Z\" @5");
  }
  {
    SwitchingContext context(false);
    // Refused characters stay with the tokenizer: " y" comes before "Z" as one text of three
    // characters, from @4 to @7.
    context.Run(u"<a x y>", kServer, Feed::kHandler);
    EXPECT_EQ(context.pushedBack, u" y");
    EXPECT_EQ(context.Lines()[3], "Characters \" yZ\" @7");
  }
}

// A context that rewinds its source from an event (a charset declared late)
// has the tokenizer start again and say so.
class RestartingContext : public RecordingParserContext {
 public:
  RestartingContext() : RecordingParserContext(&DocumentEntityEncoder()) {}
  bool SetAttribute(std::u16string_view name, std::u16string_view value, std::u16string_view sourceText,
                    std::u16string_view rawValue, bool hasValue) override {
    const bool go = RecordingParserContext::SetAttribute(name, value, sourceText, rawValue, hasValue);
    // The second reading meets the same attribute again; without restarted_ it would rewind again
    // and the run would never end.
    if (name == u"charset" && !restarted_) {
      restarted_ = true;
      // The cast holds only if the handler's owner is a MarkupTextSource, so this context suits
      // just the feeds that set one. The source is rewound before Restart() is called, as the
      // tokenizer then reads it from where it stands.
      static_cast<MarkupTextSource*>(GetTextHandlerOwner())->SetPosition(0);
      GetTokenizer()->Restart();
    }
    return go;
  }

 private:
  bool restarted_ = false;
};

TEST(MarkupTokenizer, RestartReadsTheRewoundSourceAgain) {
  for (Feed feed : {Feed::kDirect, Feed::kHandler}) {
    RestartingContext context;
    // The interrupted tag gets no EndStartTag in the first reading: RestartParse follows the
    // attribute directly, and positions begin at 0 again.
    EXPECT_EQ(context.Run(u"ab<meta charset=x><p>", kServer, feed), MarkupTokenizer::kDone);
    EXPECT_EQ(context.Joined(),
              "BeginText @0\nCharacters \"ab\" @2\nFlushText @2\n"
              "StartTag \"meta\" @8\n"
              "SetAttribute \"charset\" \"x\" \" charset=\" \"x\" @17\n"
              "RestartParse @0\n"
              "BeginText @0\nCharacters \"ab\" @2\nFlushText @2\n"
              "StartTag \"meta\" @8\n"
              "SetAttribute \"charset\" \"x\" \" charset=\" \"x\" @17\n"
              "EndStartTag \"\" 0 @18\n"
              "StartTag \"p\" @21\nEndStartTag \"\" 0 @21\n"
              "EndOfInput @21\n");
  }
}

// XML rules: references need ";", processing instructions end at "?>".
TEST(MarkupTokenizer, XmlOptionReadsReferencesAndInstructionsStrictly) {
  RecordingParserContext context(&DocumentEntityEncoder());
  context.SetOptions(kParserOptionXml);
  // Under HTML rules the instruction would end at its first ">" and "&amp" would decode without
  // ";". Here the instruction runs on to @10, while "&amp" and the final "&#65" stay characters.
  EXPECT_EQ(context.Run(u"<?pi a>b?>&amp &amp;&apos;&#65", kServer), MarkupTokenizer::kDone);
  EXPECT_EQ(context.Joined(),
            "ProcessingInstruction \"<?pi a>b?>\" 10 0 @10\n"
            "BeginText @10\nCharacters \"&amp \" @15\n"
            "EntityReference \"&\" \"&amp;\" 5 @20\n"
            "EntityReference \"'\" \"&apos;\" 6 @26\n"
            "Characters \"&#65\" @30\nFlushText @30\n"
            "EndOfInput @30\n");
}

// Without the server-markup flag delimiters are ordinary characters.
TEST(MarkupTokenizer, ServerMarkupNeedsItsFlag) {
  RecordingParserContext context(&DocumentEntityEncoder());
  // The quoted value reads the same with or without the flag, as the table shows. The block after
  // the tag makes the difference: it comes as characters and not as a Directive.
  context.Run(u"<a href=\"<%=u%>\"><%x%>", 0);
  EXPECT_EQ(context.Joined(),
            "StartTag \"a\" @3\n"
            "SetAttribute \"href\" \"<%=u%>\" \" href=\\\"\" \"<%=u%>\" @16\n"
            "EndStartTag \"\" 0 @17\n"
            "BeginText @17\nCharacters \"<%x%>\" @22\nFlushText @22\n"
            "EndOfInput @22\n");
}

// Entities are decoded only where the context answers for them (a title
// reader answers inside TITLE only); elsewhere references stay text.
class TitleOnlyEntities : public RecordingParserContext {
 public:
  TitleOnlyEntities() : RecordingParserContext(&DocumentEntityEncoder()) {}
  bool StartTag(std::u16string_view name) override {
    // Set before the base class records the tag, and by start tags alone: "<i>" turns decoding
    // off, an end tag would not.
    inTitle_ = name == u"title";
    return RecordingParserContext::StartTag(name);
  }
  bool LookupEntityByName(std::u16string_view name, EntityMatch& match) override {
    // Answering false means the name is unknown here, which leaves the reference in the text as it
    // was written.
    return inTitle_ && RecordingParserContext::LookupEntityByName(name, match);
  }
  char32_t LookupEntityByCode(char32_t code) override {
    // Zero is the answer for a code that is not to be decoded; the source text then stays, as
    // "&#33;" does after "<i>".
    return inTitle_ ? RecordingParserContext::LookupEntityByCode(code) : 0;
  }

 private:
  bool inTitle_ = false;
};

TEST(MarkupTokenizer, ContextDecidesWhichReferencesDecode) {
  TitleOnlyEntities context;
  // Both references appear on each side of "<i>", so the same spelling is seen decoded and kept,
  // by name and by number.
  context.Run(u"<title>A&amp;B&#33;<i>&amp;&#33;", kServer);
  EXPECT_EQ(context.Joined(),
            "StartTag \"title\" @7\nEndStartTag \"\" 0 @7\n"
            "BeginText @7\nCharacters \"A\" @8\n"
            "EntityReference \"&\" \"&amp;\" 5 @13\n"
            "Characters \"B\" @14\n"
            "EntityReference \"!\" \"&#33;\" 5 @19\nFlushText @19\n"
            "StartTag \"i\" @22\nEndStartTag \"\" 0 @22\n"
            "BeginText @22\nCharacters \"&amp;&#33;\" @32\nFlushText @32\n"
            "EndOfInput @32\n");
}

// A context already in raw text when the run starts (a fragment parsed inside
// SCRIPT) gets everything as characters.
class RawFromTheStart : public RecordingParserContext {
 public:
  RawFromTheStart() : RecordingParserContext(&DocumentEntityEncoder()) {}
  // Says the run begins in raw text. No start tag was read that could name the end tag to look
  // for, so even "</script>" is text.
  bool InRawText() override { return true; }
  bool OutsideRawText() override { return false; }
};

TEST(MarkupTokenizer, RawTextFromTheStartRunsToTheEnd) {
  RawFromTheStart context;
  context.Run(u"a<b></script>&amp;", kServer);
  EXPECT_EQ(context.Joined(), "BeginText @0\nCharacters \"a<b></script>&amp;\" @18\nFlushText @18\nEndOfInput @18\n");
}

// A run that stops leaves a text source just after what it consumed, so
// the caller can read on from there.
TEST(MarkupTokenizer, StoppedRunLeavesTheSourceAfterTheLastEvent) {
  RecordingParserContext context(&DocumentEntityEncoder());
  // The second start tag is "<body ", so the run stops at 6 + 6 = 12, with the blank after the
  // name consumed and "class" still unread.
  context.StopAt("StartTag", 2);
  // Kept by the test rather than set up by the context's Run, so that its position can be asked
  // for after the run.
  MarkupTextSource source(u"<head><body class=x>rest");
  context.SetTextSource(&source);
  MarkupTokenizer tokenizer(&context, kServer);
  EXPECT_EQ(tokenizer.Run(), MarkupTokenizer::kStopped);
  EXPECT_EQ(source.Position(), 12u);
}

}  // namespace
