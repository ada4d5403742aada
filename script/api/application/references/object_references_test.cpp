// getObjectRefs and getObjectTags over pages written for each case, through
// the application object and the window alike.
#include <string>
#include <vector>

#include "script/api/api_test_fixture.h"
#include "script/api/application/references/object_references.h"

namespace {

using api_test::ScriptApiTest;

// Opens a fresh page for each expression and has its layer tags worked out before the script runs.
class ObjectReferencesTest : public ScriptApiTest {
 protected:
  // The body is wrapped in HTML and BODY tags, and the counter gives each call a file name of its
  // own: refs1.htm, refs2.htm and so on.
  std::string Refs(const std::string& body, const char16_t* call) {
    CorvelDoc* page = OpenPage("refs" + std::to_string(++pages_) + ".htm", "<html><body>" + body + "</body></html>");
    // Positioned boxes become layers as the page's views would have them.
    RunRange all;
    // Spans the root's whole content, so the layer tags are evaluated for the entire page.
    all.Set(page->GetRootRun(), kOffsetInsideStart, page->GetRootRun(), kOffsetInsideEnd, 2);
    page->ReEvaluateLayerTags(all, false);
    return Evaluate(page, call);
  }
  int pages_ = 0;
};

// Besides the plain forms, the cases pin down less obvious results. An unnamed positioned DIV
// reads "unnamed <div>" itself, yet the layer inside it is still reached through layers[0]. A call
// without tag names lists the head as well, although the source writes none.
TEST_F(ObjectReferencesTest, ReferencesOfEachKindOfElement) {
  // An empty expected text marks a call that has to fail instead of one that returns an empty
  // result.
  const struct {
    const char* body;
    const char16_t* call;
    const char* expected;
  } cases[] = {
      {"<a href='x.htm'>x</a><a name='top'>t</a>", u"tl.getObjectRefs('NS', 'document', 'A').join()",
       "document.links[0],document.anchors[0]"},
      {"<form name='f'><input type='radio' name='size'><input type='radio' name='size'></form>",
       u"getObjectRefs('IE', 'document', 'INPUT').join()", "document.f.size[0],document.f.size[1]"},
      {"<form><input type='radio' name='size'><input type='radio' name='size'></form>",
       u"tl.getObjectRefs('IE', 'document', 'input/radio').join()",
       "document.forms[0].size[0],document.forms[0].size[1]"},
      {"<div id='box' style='position:absolute; left:10px'><img name='pic' src='a.gif'></div>",
       u"tl.getObjectRefs('nav', 'document', 'IMG').join()", "document.layers['box'].document.pic"},
      {"<div id='box' style='position:absolute; left:10px'><img name='pic' src='a.gif'></div>",
       u"tl.getObjectRefs('IE', 'document', 'IMG', 'DIV').join()", "document.all['box'],document.pic"},
      {"<div style='position:absolute'><div id='in' style='position:absolute'><img name='p'></div></div>",
       u"tl.getObjectRefs('N', 'document', 'IMG', 'LAYER').join('|')",
       "unnamed <div>|document.layers[0].document.layers['in']|document.layers[0].document.layers['in'].document.p"},
      {"<a>none</a><map name='m'><area href='a.htm'></map><img id='only'>",
       u"tl.getObjectRefs('IE', 'document', 'A', 'AREA', 'IMG').join('|')",
       "unnamed <a>|unnamed <area>|document.all['only']"},
      {"<img id='only'><div id='d'>x</div><object id='o'></object>",
       u"tl.getObjectRefs('N', 'document', 'IMG', 'DIV', 'OBJECT').join('|')",
       "cannot reference <img>|cannot reference <div>|cannot reference <object>"},
      {"<form id='g'><img name='i'></form><input name='loose'>",
       u"tl.getObjectRefs('N', 'document', 'IMG', 'INPUT').join('|')", "document.g.i|unnamed <input>"},
      {"<embed name='e1' src='a.swf'><embed name='e1' src='b.swf'>",
       u"tl.getObjectRefs('IE', 'document', 'EMBED').join('|')", "document.e1[0]|document.e1[1]"},
      {"<p id='x'>a</p>", u"tl.getObjectRefs('IE', 'document').join('|')",
       "unnamed <html>|unnamed <head>|unnamed <body>|document.x"},
      {"<p>a</p>", u"tl.getObjectRefs('IE', 'nowhere.htm')", ""},
  };
  for (const auto& c : cases) {
    if (std::string(c.expected).empty()) {
      // The failing case needs no layers, so it opens its page directly rather than through Refs.
      CorvelDoc* page = OpenPage("bad.htm", "<html><body>" + std::string(c.body) + "</body></html>");
      // Only the native's name is looked for, which leaves the wording of the message free to
      // change.
      EXPECT_NE(Evaluate(page, c.call, false).find("getObjectRefs"), std::string::npos);
      continue;
    }
    // The body is printed on failure because all cases share this one check.
    EXPECT_EQ(Refs(c.body, c.call), c.expected) << c.body;
  }
}

// The second INPUT has no TYPE on purpose: it passes whichever types are asked for.
TEST_F(ObjectReferencesTest, TagsByTypeAndArgumentErrors) {
  CorvelDoc* page = OpenPage("tags.htm",
                             "<html><body><form><input type='radio' name='a'>\n<input name='b'>"
                             "<input type='text' name='c'></form></body></html>");
  // "INPUT/RADIO" leaves the type RADIO. The first field matches it, the second passes with its
  // empty type, and the text field is left out.
  EXPECT_EQ(Evaluate(page, u"getObjectTags('document', 'INPUT/RADIO').join('|')"),
            "<input type='radio' name='a'>|<input name='b'>");
  // The blanks around the name are trimmed, and a bare "input" wants every type.
  EXPECT_EQ(Evaluate(page, u"tl.getObjectTags('document', ' input ').length"), "3");
  // Two names add up to the types "RADIOTEXT", in which both RADIO and TEXT are found, so all
  // three fields are taken.
  EXPECT_EQ(Evaluate(page, u"tl.getObjectTags('document', 'input/radio', 'INPUT/text').length"), "3");
  // The source breaks the line inside the form with a bare LF; the split finds CR LF only because
  // the native rewrites it.
  EXPECT_EQ(Evaluate(page, u"tl.getObjectTags('document', 'FORM')[0].split('\\r\\n').length > 1"), "true");
  // Too few arguments are reported under the name of the native called: none for getObjectTags
  // here, and one where getObjectRefs needs two.
  EXPECT_NE(Evaluate(page, u"tl.getObjectTags()", false).find("getObjectTags"), std::string::npos);
  EXPECT_NE(Evaluate(page, u"tl.getObjectRefs('IE')", false).find("getObjectRefs"), std::string::npos);
  // The conversion throws the value 1, and the script must see the native's own argument error in
  // its place.
  EXPECT_NE(
      Evaluate(page, u"tl.getObjectRefs({toString: function() { throw 1; }}, 'document')", false).find("getObjectRefs"),
      std::string::npos);
}

// Goes through Refs although it mostly lists markup, so that layer tags are evaluated first.
// "LAYER" then takes the ILAYER and the positioned picture but not the plain one, and "INPUT/TEXT"
// also takes the field without a TYPE.
TEST_F(ObjectReferencesTest, LayersTakeInlineLayersAndPositionedPicturesAndTypesFilterInputs) {
  const struct {
    const char* body;
    const char16_t* call;
    const char* expected;
  } cases[] = {
      {"<ilayer name='strip'>s</ilayer><img name='plain' src='a.gif'>"
       "<img name='placed' src='b.gif' style='position:absolute; left:4px; top:4px'>",
       u"tl.getObjectTags('document', 'LAYER').join('|')",
       "<ilayer name='strip'>s</ilayer>|<img name='placed' src='b.gif' style='position:absolute; left:4px; top:4px'>"},
      {"<form><input name='a'><input type='TEXT' name='b'><input type='checkbox' name='c'></form>",
       u"tl.getObjectTags('document', 'INPUT/TEXT').join('|')", "<input name='a'>|<input type='TEXT' name='b'>"},
      {"<form><input name='a'><input type='text' name='b'><input type='checkbox' name='c'></form>",
       u"tl.getObjectTags('document', 'INPUT/*').length", "3"},
  };
  for (const auto& c : cases) EXPECT_EQ(Refs(c.body, c.call), c.expected) << c.body;
}

// Calls the two text functions directly, so no page or script is needed.
TEST(ObjectReferenceText, PrefixesAndNumbering) {
  // The argument is compared without regard to case, and the prefix comes out in lower case.
  EXPECT_EQ(ObjectReferencePrefix(u"PARENT"), CString(u"parent."));
  EXPECT_EQ(ObjectReferencePrefix(u"parent.main"), CString(u"parent.frames['main'].document."));
  EXPECT_EQ(ObjectReferencePrefix(u"parent.frames[1]"), CString(u"parent.frames[1].document."));
  EXPECT_EQ(ObjectReferencePrefix(u"file:///x.htm"), CString(u"document."));

  // The fifth entry already reads like a numbered one, to make a fresh number collide with it.
  std::vector<CString> refs = {u"document.a",    u"unnamed <a>", u"document.a", u"unnamed <a>",
                               u"document.a[1]", u"parent.b",    u"document.a"};
  // The first turn makes the third entry "document.a[1]" and the last "document.a[2]". The third
  // now equals the fifth, so its own turn gives them "[1][0]" and "[1][1]". The unnamed entries
  // stay alike.
  NumberDuplicateReferences(refs);
  const std::vector<CString> expected = {u"document.a[0]",    u"unnamed <a>", u"document.a[1][0]", u"unnamed <a>",
                                         u"document.a[1][1]", u"parent.b",    u"document.a[2]"};
  EXPECT_EQ(refs, expected);
}

}  // namespace
