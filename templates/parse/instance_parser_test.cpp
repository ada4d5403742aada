/*
 * Feeds short page texts to the instance parser and checks what a parse leaves behind: the
 * regions, parameters and repeats in the data, the parse facts, the result of Parse and the
 * messages sent to the error sink. ParsedInstance runs the whole parse in its constructor, so a
 * test builds one and reads its members. The test of behavior handlers drives the parser itself,
 * because it needs a lookup object that ParsedInstance does not pass. Expected region names and
 * messages go through the localized lookup, so the checks hold with or without string tables.
 * Other tests cover file recognition, text capture, the prologue and title operations and number
 * conversion.
 */
#include "templates/parse/instance_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/document/core/corvel_doc_test_support.h"
#include "foundation/markup_lexing/entity_encoder.h"
#include "platform/base/strings/utf.h"
#include "templates/parse/data_capture_parser.h"
#include "templates/parse/template_text_ops.h"

namespace {

// Owns what the parser is given pointers or references to, so the results outlive the parser,
// which is local to the constructor. Encoder, data and reports are declared below the constructor,
// yet as members they are complete before its body runs. One object stands for one parse.
struct ParsedInstance {
  explicit ParsedInstance(const std::string& page) {
    InstanceParser parser(&encoder, data, false, nullptr);
    // The sink is set before Parse because messages arrive while it runs. The lambda captures
    // nothing and finds its object again through the user pointer. Each message ends in a newline,
    // so several can be kept and searched in one string.
    parser.SetErrorSink(
        [](void* user, const CString& message) {
          static_cast<ParsedInstance*>(user)->reports += pl::ToUtf8(message.View()) + "\n";
        },
        this);
    ok = parser.Parse(CString(pl::FromUtf8(page)), u"page.html");
    // The facts are copied out here because the parser is gone when the constructor returns.
    facts = parser.Facts();
  }
  // The content of an editable region of the page's data, or "<none>".
  std::string Editable(const char16_t* name) {
    // A region that exists but holds nothing gives an empty string, so tests can tell it from a
    // region that was never stored.
    const EditableContent* content = data.FindEditable(name);
    return content ? pl::ToUtf8(content->content.View()) : "<none>";
  }

  EntityEncoder encoder{nullptr, -1};
  TemplateInstanceData data;
  InstanceParseFacts facts;
  bool ok = false;
  std::string reports;
};

// The region names as the parser finds them: the string tables' texts, or
// the keys when no table is loaded.
const char16_t* InstanceRegionText(const char16_t* key) {
  const char16_t* text = LookupLocalizedString(key);
  return text && *text ? text : key;
}

// The fixed start of a key's message, as a report begins with it.
std::string InstanceMessageStart(const char16_t* key) {
  const std::string text = pl::ToUtf8(InstanceRegionText(key));
  // Cuts before the first placeholder or ampersand, whichever comes earlier. A character that is
  // absent gives npos, the largest value, so min picks the other one; with neither present the
  // whole text is kept. A text such as "Bad value %s in tag" gives "Bad value ".
  return text.substr(0, std::min(text.find('%'), text.find('&')));
}

TEST(InstanceParser, APageWithoutInstanceMarkupGivesItsHeadAndBody) {
  // The head region is expected without the title and the content-type element, leaving only the
  // style rule. The body region holds what stands between the body tags, not the tags themselves.
  ParsedInstance page(
      "<html><head><title>T</title><meta http-equiv=\"Content-Type\" content=\"text/html\"><style>p{}</style>"
      "</head><body><p>text</p></body></html>");
  EXPECT_TRUE(page.ok) << page.reports;
  EXPECT_FALSE(page.data.isInstance);
  EXPECT_EQ(page.Editable(InstanceRegionText(u"templates/head region")), "<style>p{}</style>");
  EXPECT_EQ(page.Editable(InstanceRegionText(u"templates/body region")), "<p>text</p>");
  // Here the head has nothing left once its title is gone and the body is a single space, so no
  // region may be stored at all, not even an empty one.
  ParsedInstance blank("<html><head><title>T</title></head><body> </body></html>");
  EXPECT_TRUE(blank.ok) << blank.reports;
  EXPECT_TRUE(blank.data.Editables().empty());
}

TEST(InstanceParser, ReadsTheInstanceMarkupInItsForms) {
  // Each row is a complete page that must parse without failing and count as an instance,
  // whichever markup family it uses. The escaped space in the older comment is looked up decoded,
  // as "my region". Digits alone are accepted as an editable region's name, although the problem
  // table below refuses them for parameters and repeats.
  const struct {
    const char* name;
    std::string page;
    const char16_t* region;
    const char* content;
  } cases[] = {
      {"editable comments before the instance marker are ignored",
       "<!-- InstanceBeginEditable name=\"early\" -->x<!-- InstanceEndEditable --><html><!-- InstanceBegin "
       "template=\"/t.dwt\" --><body><!-- InstanceBeginEditable name=\"a\" -->A<!-- InstanceEndEditable -->"
       "</body><!-- InstanceEnd --></html>",
       u"a", "A"},
      {"a self-closed editable tag",
       "<html><QVTInstance:FileInstance template=\"/t.dwt\"><body>"
       "<QVTInstance:Editable name=\"e\"/></body></QVTInstance:FileInstance></html>",
       u"e", ""},
      {"an older editable comment with an escaped space",
       "<html><!-- #BeginTemplate \"/t.dwt\" --><body><!-- #BeginEditable \"my%20region\" -->R<!-- #EndEditable -->"
       "</body><!-- #EndTemplate --></html>",
       u"my region", "R"},
      {"a digits-only editable name",
       "<html><!-- InstanceBegin template=\"/t.dwt\" --><body>"
       "<!-- InstanceBeginEditable name=\"123\" -->N<!-- InstanceEndEditable --></body><!-- InstanceEnd --></html>",
       u"123", "N"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ParsedInstance page(c.page);
    EXPECT_TRUE(page.ok) << page.reports;
    EXPECT_TRUE(page.data.isInstance);
    EXPECT_EQ(page.Editable(c.region), c.content);
  }
  // The table looks up one region for each page, so the first page is parsed again to show that
  // its comment ahead of the instance marker left no region behind.
  ParsedInstance early(cases[0].page);
  EXPECT_EQ(early.Editable(u"early"), "<none>");
  EXPECT_EQ(early.data.templateRef, u"/t.dwt");
}

TEST(InstanceParser, CodeOutsideTheHTMLElementBecomesTwoRegions) {
  // The two outer regions come together or not at all: a comment before the element, or text after
  // it, is enough for both. An XML declaration, a doctype and a language directive do not count as
  // content. When the instance marker says the outside is locked, neither region is stored, even
  // with content on both sides.
  const struct {
    const char* name;
    std::string before;
    std::string after;
    const char* locked;
    const char* beforeRegion;
    const char* afterRegion;
  } cases[] = {
      {"declarations only", "<?xml version=\"1.0\"?><!DOCTYPE html><%@LANGUAGE=\"VBSCRIPT\"%>", "", "false", "<none>",
       "<none>"},
      {"a comment", "<!-- note -->", "", "false", "<!-- note -->", ""},
      {"text after the end", "<!DOCTYPE html>", "tail", "false", "", "tail"},
      {"locked by the instance", "<!-- note -->", "tail", "true", "<none>", "<none>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ParsedInstance page(c.before + "<html><!-- InstanceBegin template=\"/t.dwt\" codeOutsideHTMLIsLocked=\"" +
                        c.locked + "\" --><body></body><!-- InstanceEnd --></html>" + c.after);
    EXPECT_TRUE(page.ok) << page.reports;
    EXPECT_EQ(page.Editable(InstanceRegionText(u"templates/region before HTML")), c.beforeRegion);
    EXPECT_EQ(page.Editable(InstanceRegionText(u"templates/region after HTML")), c.afterRegion);
  }
}

TEST(InstanceParser, ProblemsAreReportedAndStopTheParse) {
  const std::string instance = "<html><!-- InstanceBegin template=\"/t.dwt\" --><body>";
  const std::string end = "</body><!-- InstanceEnd --></html>";
  // The result and the report are separate columns because a message need not fail the parse: the
  // boolean written True is reported, yet the page is still ok. Every body stands between the same
  // instance start and end, so a failure comes from the row's own markup.
  const struct {
    const char* name;
    std::string body;
    bool ok;
    const char16_t* report;
  } cases[] = {
      {"one name twice in one entry",
       "<!-- InstanceBeginRepeat name=\"r\" --><!-- InstanceBeginRepeatEntry -->"
       "<!-- InstanceBeginEditable name=\"x\" --><!-- InstanceEndEditable -->"
       "<!-- InstanceBeginEditable name=\"x\" --><!-- InstanceEndEditable -->"
       "<!-- InstanceEndRepeatEntry --><!-- InstanceEndRepeat -->",
       false, u"templates/error/duplicate editables"},
      {"one name in two entries",
       "<!-- InstanceBeginRepeat name=\"r\" --><!-- InstanceBeginRepeatEntry -->"
       "<!-- InstanceBeginEditable name=\"x\" --><!-- InstanceEndEditable --><!-- InstanceEndRepeatEntry -->"
       "<!-- InstanceBeginRepeatEntry --><!-- InstanceBeginEditable name=\"x\" --><!-- InstanceEndEditable -->"
       "<!-- InstanceEndRepeatEntry --><!-- InstanceEndRepeat -->",
       true, u""},
      {"a space around the equals sign", "<QVTInstance:Param name = \"v\" type=\"text\" value=\"1\"/>", false,
       u"templates/error/malformed tag"},
      {"an unquoted value holding a quote", "<QVTInstance:Param name=a\"b type=\"text\" value=\"1\"/>", false,
       u"templates/error/malformed tag"},
      {"a boolean written True", "<!-- InstanceParam name=\"b\" type=\"boolean\" value=\"True\" -->", true,
       u"templates/error/bad boolean value"},
      {"a name beginning with an underscore", "<!-- InstanceParam name=\"_b\" type=\"text\" value=\"1\" -->", false,
       u"templates/error/underscore begins name"},
      {"a name holding a less-than", "<!-- InstanceParam name=\"a&lt;b\" type=\"text\" value=\"1\" -->", false,
       u"templates/error/bad name character"},
      {"a parameter named by digits", "<!-- InstanceParam name=\"12\" type=\"text\" value=\"1\" -->", false,
       u"templates/error/name is number"},
      {"a repeat named by digits", "<!-- InstanceBeginRepeat name=\"12\" --><!-- InstanceEndRepeat -->", false,
       u"templates/error/name is number"},
      {"letters then digits", "<!-- InstanceParam name=\"a12\" type=\"number\" value=\"0x1F\" -->", true, u""},
      {"an end tag inside an open repeat",
       "<QVTInstance:Repeat name=\"r\"></QVTInstance:Editable></QVTInstance:Repeat>", false,
       u"templates/error/bad instance Repeat subtag"},
      {"an end comment inside an open repeat",
       "<!-- InstanceBeginRepeat name=\"r\" --><!-- InstanceEndEditable --><!-- InstanceEndRepeat -->", false,
       u"templates/error/bad instance Repeat subcomment"},
      {"an older editable comment between entries",
       "<!-- InstanceBeginRepeat name=\"r\" --><!-- #BeginEditable \"x\" --><!-- #EndEditable -->"
       "<!-- InstanceEndRepeat -->",
       false, u"templates/error/bad instance Repeat subcomment"},
      {"a template comment between entries",
       "<!-- InstanceBeginRepeat name=\"r\" --><!-- TemplateExpr expr=\"a\" --><!-- InstanceEndRepeat -->", false,
       u"templates/error/bad instance Repeat subcomment"},
      {"an older editable end between entries",
       "<!-- InstanceBeginRepeat name=\"r\" --><!-- #EndEditable --><!-- InstanceEndRepeat -->", false,
       u"templates/error/bad instance Repeat subcomment"},
      {"markup between entries of a repeat tag",
       "<QVTInstance:Repeat name=\"r\"><p>x</p><QVTInstance:RepeatEntry></QVTInstance:RepeatEntry>"
       "</QVTInstance:Repeat>",
       false, u"templates/error/bad instance Repeat subtag"},
      {"markup inside an entry of a repeat tag",
       "<QVTInstance:Repeat name=\"r\"><QVTInstance:RepeatEntry><p>x</p></QVTInstance:RepeatEntry>"
       "</QVTInstance:Repeat>",
       true, u""},
      {"an attribute on an indented line of its own",
       "<QVTInstance:Param\r\n    name=\"v\"\r\n\ttype=\"text\" value=\"1\"/>", true, u""},
      {"a tab before the equals sign", "<QVTInstance:Param name\t=\"v\" type=\"text\" value=\"1\"/>", false,
       u"templates/error/malformed tag"},
      {"an older editable comment inside an entry",
       "<!-- InstanceBeginRepeat name=\"r\" --><!-- InstanceBeginRepeatEntry --><!-- #BeginEditable \"x\" -->"
       "<!-- #EndEditable --><!-- InstanceEndRepeatEntry --><!-- InstanceEndRepeat -->",
       true, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ParsedInstance page(instance + c.body + end);
    EXPECT_EQ(page.ok, c.ok) << page.reports;
    // A row without a report key demands silence, so an unexpected message fails it even when the
    // result is right. A row with a key asks only that the message occurs somewhere, so further
    // messages may accompany it.
    if (*c.report) {
      EXPECT_NE(page.reports.find(InstanceMessageStart(c.report)), std::string::npos) << page.reports;
    } else {
      EXPECT_EQ(page.reports, "");
    }
  }
  // The well-formed counterpart of the malformed rows: the same kind of tag, without a space
  // around the equals sign, must store its parameter.
  ParsedInstance captured(instance + "<QVTInstance:Param name=\"v\" type=\"text\" value=\"1\"/>" + end);
  ASSERT_NE(captured.data.FindParam(u"v"), nullptr) << captured.reports;
  EXPECT_EQ(captured.data.FindParam(u"v")->value, u"1");
  // Index 4 is the row with the boolean written True, so a row inserted above it shifts this check
  // to another body. The parse goes on after that value, but the parameter must not be stored.
  ParsedInstance boolean(instance + cases[4].body + end);
  EXPECT_EQ(boolean.data.FindParam(u"b"), nullptr);
}

TEST(InstanceParser, MarkersAndDeclarationsSetTheFacts) {
  // XHTML in capitals inside the public identifier does not make this an XHTML doctype, while the
  // lower-case system identifier of the next page does. The fact keeps the declaration exactly as
  // the page wrote it.
  ParsedInstance capitals("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD XHTML 1.0//EN\"><html><body></body></html>");
  EXPECT_FALSE(capitals.data.hasXHTMLDoctype);
  EXPECT_EQ(capitals.facts.doctype, u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD XHTML 1.0//EN\">");
  ParsedInstance xhtml("<?xml version=\"1.0\"?><!DOCTYPE html SYSTEM \"xhtml1.dtd\"><html><body></body></html>");
  EXPECT_TRUE(xhtml.data.hasXHTMLDoctype) << pl::ToUtf8(xhtml.facts.doctype.View()) << xhtml.reports;
  EXPECT_EQ(xhtml.facts.xmlDeclaration, u"<?xml version=\"1.0\"?>");
  EXPECT_TRUE(xhtml.facts.sawHtmlStart && xhtml.facts.sawHtmlEnd) << xhtml.reports;
  // An end marker alone is enough to mark the page as an instance, and the parse fails because
  // nothing was opened. Both must hold together: the data and facts stay filled in after a failed
  // parse.
  ParsedInstance endOnly("<html><body></body><!-- InstanceEnd --></html>");
  EXPECT_FALSE(endOnly.ok);
  EXPECT_TRUE(endOnly.data.isInstance);
  EXPECT_TRUE(endOnly.facts.sawInstanceMarker);
}

TEST(InstanceParser, RepeatEntriesTakeTheCodePageThePageIsReadIn) {
  // The encoding names the page declares are looked up in the program's
  // tables.
  DocumentTestServices services;
  const struct {
    const char* charset;
    int codePage;
  } cases[] = {{"utf-8", 65001}, {"windows-1252", 1252}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.charset);
    // The charset is declared in the head, ahead of the repeat, so the code page is known by the
    // time the entry is created.
    ParsedInstance page(std::string("<html><!-- InstanceBegin template=\"/t.dwt\" --><head><meta "
                                    "http-equiv=\"Content-Type\" content=\"text/html; charset=") +
                        c.charset +
                        "\"></head><body><!-- InstanceBeginRepeat name=\"r\" --><!-- InstanceBeginRepeatEntry -->"
                        "<!-- InstanceEndRepeatEntry --><!-- InstanceEndRepeat --></body><!-- InstanceEnd --></html>");
    ASSERT_TRUE(page.ok) << page.reports;
    // These three checks stop the test on failure, since the lines after them dereference the
    // repeat and index its first entry.
    RepeatList* repeat = page.data.FindRepeat(u"r");
    ASSERT_NE(repeat, nullptr);
    ASSERT_EQ(repeat->entries.size(), 1u);
    EXPECT_EQ(repeat->entries[0]->Encoding(), c.codePage);
    // The encoder was handed over by pointer, so the parse is seen to have set the caller's
    // encoder as well as the entry.
    EXPECT_EQ(page.encoder.GetCodePage(), c.codePage);
  }
}

// The behaviors panel, as far as the parser asks it: handlers holding
// "refreshing" call an action that wants its behaviors refreshed.
class BehaviorLookupDouble final : public InstanceBehaviorLookup {
 public:
  bool HandlerCallsRefreshingAction(int, const CString& inputType, const CString& eventName,
                                    const CString& handler) override {
    // The question is recorded before it is answered, so refused handlers show up in the list too.
    // A click handler on a button gives "onClick/button"; on a link, which has no input type, it
    // gives "onClick/".
    asked.push_back(pl::ToUtf8(eventName.View()) + "/" + pl::ToUtf8(inputType.View()));
    // Find gives a position, and the handlers in the table begin with the word, so position 0 must
    // count as found.
    return handler.Find(u"refreshing") >= 0;
  }
  // Holds the questions in the order they were asked; the test compares the whole list, so an
  // extra, missing or reordered question fails it.
  std::vector<std::string> asked;
};

TEST(InstanceParser, AnEditableRegionsHandlerCallingARefreshingActionAsksForARefresh) {
  // In the input row the handler stands before the type attribute, yet the question must already
  // carry "button", so it cannot be asked until the type has been read. The second input follows a
  // handler that already asked for a refresh, and no question about it is expected. A handler in
  // the locked part is not asked about at all.
  const struct {
    const char* name;
    const char* locked;
    const char* editable;
    bool refresh;
    std::vector<std::string> asked;
  } cases[] = {
      {"a link's handler", "", "<a href=\"#\" onClick=\"refreshing()\">x</a>", true, {"onClick/"}},
      {"an input's handler waits for its type",
       "",
       "<input onClick=\"refreshing()\" type=\"button\"><input type=\"text\" onBlur=\"plain()\">",
       true,
       {"onClick/button"}},
      {"an action without the flag", "", "<a href=\"#\" onClick=\"plain()\">x</a>", false, {"onClick/"}},
      {"handlers of the locked part", "<a href=\"#\" onClick=\"refreshing()\">x</a>", "<p>y</p>", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EntityEncoder encoder(nullptr, -1);
    TemplateInstanceData data;
    BehaviorLookupDouble behaviors;
    InstanceParser parser(&encoder, data, false, &behaviors);
    // The locked markup goes ahead of the editable region and the editable markup inside it, so
    // the same link can be tried on both sides of the boundary.
    ASSERT_TRUE(
        parser.Parse(CString(pl::FromUtf8(std::string("<html><!-- InstanceBegin template=\"/t.dwt\" --><body>") +
                                          c.locked + "<!-- InstanceBeginEditable name=\"e\" -->" + c.editable +
                                          "<!-- InstanceEndEditable --></body><!-- InstanceEnd --></html>")),
                     u"page.html"));
    EXPECT_EQ(data.refreshBehaviors, c.refresh);
    EXPECT_EQ(data.callsBehaviors, c.refresh);
    EXPECT_EQ(behaviors.asked, c.asked);
  }
}

TEST(InstanceParser, InstanceFilesAreKnownByTheirMarkers) {
  ScratchFolder scratch("instance_files");
  // A marker counts even when nothing closes it, as the tag row shows. The marker in lower case
  // does not count, nor does one in a file with an image's extension.
  const struct {
    const char* name;
    const char* text;
    bool instance;
  } cases[] = {
      {"page.html", "<html><!-- InstanceBegin template=\"/t.dwt\" --></html>", true},
      {"old.htm", "<html><!-- #BeginTemplate \"/t.dwt\" --></html>", true},
      {"tags.html", "<QVTInstance:FileInstance template=\"/t.dwt\">", true},
      {"plain.html", "<html><!-- instancebegin --></html>", false},
      {"image.JPG", "<!-- InstanceBegin -->", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsTemplateInstanceFile(scratch.Write(c.name, c.text)), c.instance) << c.name;
  // This path is never written, so a file that cannot be opened must give false instead of an
  // error.
  EXPECT_FALSE(IsTemplateInstanceFile(scratch.Path("missing.html")));
}

// The whole text as a region's content is captured.
class WholeTextCapture final : public DataCaptureParser {
 public:
  // The base class is constructed before data_, so at this point its address may be stored but the
  // object must not be used yet.
  WholeTextCapture() : DataCaptureParser(nullptr, true, &data_) {}
  CString captured;

 protected:
  bool FinishParse() override {
    // The range runs from 0 to the source length, end exclusive, so the capture covers markers at
    // the very edges of the text.
    captured = CaptureText(0, static_cast<int>(GetSource().size()));
    return true;
  }

 private:
  TemplateInstanceData data_;
};

TEST(DataCaptureParser, StrippingTakesCDataMarkersOut) {
  // The second text never closes its section, and the opening marker must still go: removal does
  // not wait for a matching pair.
  for (const char16_t* text : {u"<![CDATA[x]]>", u"<![CDATA[x"}) {
    WholeTextCapture parser;
    EXPECT_TRUE(parser.ParseText(text, u"t"));
    EXPECT_EQ(parser.captured, u"x");
  }
}

TEST(TemplateTextOps, ReplacePrologueAndTitleStripping) {
  // With neither declaration in the text both are appended, the XML declaration first, although
  // the arguments come in the other order.
  EXPECT_EQ(ReplacePrologue(u"<p>x</p>", u"<!DOCTYPE d>", u"<?xml x?>", false), u"<p>x</p><?xml x?><!DOCTYPE d>");
  // With skipping on, each old declaration takes its newline along: the XML declaration covers 0
  // to 10 and the doctype 10 to 23, so nothing is left between them and the element follows
  // directly.
  EXPECT_EQ(ReplacePrologue(u"<?xml a?>\n<!doctype b>\n<html>", u"<!DOCTYPE d>", u"<?xml x?>", true),
            u"<?xml x?><!DOCTYPE d><html>");
  EXPECT_EQ(ReplacePrologue(u"<!DOCTYPE b><html>", u"", u"", false), u"<html>");
  EXPECT_EQ(EscapeMarkupText(u"<a href=\"x\">&</a>"), u"&lt;a href=&quot;x&quot;&gt;&amp;&lt;/a&gt;");
  // The capitals in the title's opening tag must not hide it, and the title's text goes with its
  // tags. Only the link element is left.
  CString head(u"<TITLE>t</title><meta http-equiv=\"Content-Type\" content=\"x\"><link>");
  StripDocumentTitle(head);
  EXPECT_EQ(head, u"<link>");
}

}  // namespace

TEST(DataCaptureParser, NumberValuesConvertAsTheScriptEngineConvertsStrings) {
  // Outer spaces, exponents, a leading point and the 0x, 0o and 0b prefixes convert. A sign before
  // a prefix, a digit outside the radix (the 2 in 0b102), an unfinished exponent and a decimal
  // comma do not. Infinity is a number here, while NaN is refused because it is what a failed
  // conversion yields.
  const struct {
    const char* value;
    bool declared;
  } cases[] = {
      {" 12 ", true}, {"1e3", true},   {".5", true},        {"", true},       {"0x1F", true},  {"0X1f", true},
      {"0o17", true}, {"0b101", true}, {"-0x1F", false},    {"0b102", false}, {"0x-1", false}, {"0o8", false},
      {"abc", false}, {"1e", false},   {"-Infinity", true}, {"NaN", false},   {"1,5", false},
  };
  for (const auto& c : cases) {
    ParsedInstance page(std::string("<html><!-- InstanceBegin template=\"/t.dwt\" --><body>"
                                    "<!-- InstanceParam name=\"n\" type=\"number\" value=\"") +
                        c.value + "\" --></body><!-- InstanceEnd --></html>");
    // A value that does not convert leaves the parse ok. It costs only the parameter, which is not
    // stored, and brings one kind of message; the two checks below tie both to the same column.
    EXPECT_TRUE(page.ok) << c.value;
    EXPECT_EQ(page.data.FindParam(u"n") != nullptr, c.declared) << c.value;
    EXPECT_EQ(page.reports.find(InstanceMessageStart(u"templates/error/bad number value")) != std::string::npos,
              !c.declared)
        << c.value << ": " << page.reports;
  }
}
