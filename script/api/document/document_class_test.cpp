// The Document object over real pages: its properties, the names of its
// elements, and a kept object whose page has closed.
#include <string>

#include "foundation/files/file_url_paths.h"
#include "script/api/api_test_fixture.h"
#include "script/runtime/js_roots.h"

namespace {

using api_test::ScriptApiTest;

// Lets the two plain native functions below reach a root owned by the running test. It is null
// outside that test, so they may be called only while it is set.
JSRootedValue* g_kept = nullptr;

// Called without an argument it stores undefined, which is what get(0) gives past the end.
bool Keep(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  g_kept->Set(args.get(0));
  args.rval().setUndefined();
  return true;
}

// The value may come from another page's compartment, so it is wrapped for the calling script.
// This is how one page's script gets to use another page's document.
bool Kept(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().set(g_kept->Get());
  return JS_WrapValue(cx, args.rval());
}

class DocumentClassTest : public ScriptApiTest {
 protected:
  // Puts both functions on the page's own window. The page's scope is made first, because the
  // window is taken from it, and its realm is entered before defining. A failed assertion leaves
  // only this helper, not the test that called it.
  void DefineNatives(CorvelDoc* page) {
    CString ignored;
    ASSERT_EQ(EnsureDocumentJSScope(page, ignored), 1);
    JSContext* cx = GetJSContext();
    JS::RootedObject window(cx, GetDocumentScope(page));
    JSAutoRealm realm(cx, window);
    ASSERT_TRUE(JS_DefineFunction(cx, window, "keep", Keep, 1, 0));
    ASSERT_TRUE(JS_DefineFunction(cx, window, "kept", Kept, 0, 0));
  }
};

// Comparing with === against the elements found by tag name shows that a property returns the same
// script object for an element, not a second one for it.
TEST_F(DocumentClassTest, PropertiesOfSamplePages) {
  const struct {
    const char* page;
    const char16_t* script;
    const char* answer;
  } cases[] = {
      {"about.html", u"Array.isArray(document.forms) + ',' + document.forms.length", "true,0"},
      {"contact.html",
       u"document.forms.length + ',' + (document.forms[0] === document.getElementsByTagName('FORM')[0])", "1,true"},
      {"frames/index.html", u"String(document.body === document.getElementsByTagName('FRAMESET')[0])", "true"},
      {"about.html", u"String(document.body === document.getElementsByTagName('BODY')[0])", "true"},
      {"about.html", u"String(document.documentElement === document.getElementsByTagName('HTML')[0])", "true"},
      {"index.html", u"document.images.length > 0", "true"},
      {"about.html", u"document.layers.length", "0"},
      {"about.html", u"document.documentType", "HTML"},
      {"about.html", u"[document.parentWindow === window, document.browser !== null && typeof document.browser].join()",
       "true,object"},
  };
  // Each case opens its page anew and closes it again, so script variables and changes do not
  // carry over. The page and script are printed on failure because every case shares this one
  // check.
  for (const auto& c : cases) {
    CorvelDoc* page = OpenSample(c.page);
    EXPECT_EQ(Evaluate(page, c.script), c.answer) << c.page << ": " << api_test::Utf8(c.script);
    CloseAll();
  }
}

TEST_F(DocumentClassTest, URLIsEmptyUntitledAndAFileURLForAPath) {
  CorvelDoc* untitled = NewUntitled();
  EXPECT_EQ(Evaluate(untitled, u"'[' + document.URL + ']'"), "[]");
  // Setting the path is enough to change the answer, since the getter reads it on each call.
  untitled->SetPathName(u"C:\\site\\a.htm", FALSE);
  // The drive's colon comes back as a bar and the backslashes as slashes.
  EXPECT_EQ(Evaluate(untitled, u"document.URL"), "file:///C|/site/a.htm");
  CorvelDoc* page = OpenPage("b.htm", "<html><body></body></html>");
  CString url;
  // This page's path is known only at run time, so the expected text is made with the same
  // conversion that the getter uses.
  PathToFileURL(page->GetPathName().GetString(), url);
  EXPECT_EQ(Evaluate(page, u"document.URL"), api_test::Utf8(url));
}

TEST_F(DocumentClassTest, TempURLReadsBackAndTheOtherPropertiesIgnoreWrites) {
  CorvelDoc* page = OpenPage("w.htm", "<html><body><form name='f'></form></body></html>");
  // tempURL is no property of the class, so it starts undefined and the write makes an ordinary
  // property. The others have a setter that ignores the value: forms still holds its one form
  // after being set to 5.
  EXPECT_EQ(Evaluate(page,
                     u"var before = typeof document.tempURL; document.tempURL = 'x.htm';"
                     u"document.URL = 'y'; document.forms = 5; document.body = 1; document.documentType = 2;"
                     u"[before, document.tempURL, document.URL == 'y', document.forms.length,"
                     u" typeof document.body, document.documentType === 2].join()"),
            "undefined,x.htm,false,1,object,false");
  // Strict code throws when it writes to an accessor without a setter. Reaching the return shows
  // that the empty setter prevents this.
  EXPECT_EQ(Evaluate(page, u"(function () { 'use strict'; document.URL = 'y'; return typeof document.URL; })()"),
            "string");
}

TEST_F(DocumentClassTest, ElementsAreReadByTheirNamesWithCase) {
  // The page holds one case for each rule: a name used once, a name used twice, an element with
  // only an id, an id equal to a class property, and a named option inside a SELECT.
  CorvelDoc* page = OpenPage("n.htm",
                             "<html><body><form name='order'><input name='qty'><input name='qty'>"
                             "<input id='note'></form><p id='forms'>shadowed</p>"
                             "<select name='pick'><option name='inner'>a</option></select></body></html>");
  const struct {
    const char16_t* script;
    const char* answer;
  } cases[] = {
      {u"String(document.order === document.forms[0])", "true"},
      {u"Array.isArray(document.qty) + ',' + document.qty.length", "true,2"},
      {u"typeof document.note", "object"},
      {u"typeof document.Order + ',' + typeof document.QTY", "undefined,undefined"},
      // A property of the class wins over an element's name.
      {u"Array.isArray(document.forms)", "true"},
      // The contents of a SELECT are not searched.
      {u"typeof document.pick + ',' + typeof document.inner", "object,undefined"},
      {u"typeof document.nothing", "undefined"},
  };
  for (const auto& c : cases) EXPECT_EQ(Evaluate(page, c.script), c.answer) << api_test::Utf8(c.script);
}

// A script can hold a Document longer than its page lives. After the close it must neither work on
// the old page nor fall back to the page of the calling script.
TEST_F(DocumentClassTest, AKeptDocumentOfAClosedPageActsOnNoPage) {
  JSRootedValue kept;
  g_kept = &kept;
  CorvelDoc* closing = OpenPage("closing.htm", "<html><body><form></form></body></html>");
  CorvelDoc* other = OpenPage("other.htm", "<html><body><form></form><form></form></body></html>");
  // Both pages need the functions: one stores its document, the other reads it back.
  DefineNatives(closing);
  DefineNatives(other);
  Evaluate(closing, u"keep(document)");
  // The kept page has one form and the calling page two, so 1 proves that the kept object answers
  // for its own page.
  EXPECT_EQ(Evaluate(other, u"kept().forms.length"), "1");
  Close(closing);
  // Each use ends the script without an error of its own: the runtime's
  // header of a script stopped without a message (3043) is all there is.
  for (const char16_t* script :
       {u"kept().forms", u"kept().URL", u"kept().getElementsByTagName('FORM').length", u"kept().body"}) {
    // The expected header is built by the runtime's own formatter, so the test does not depend on
    // its wording.
    CString header;
    FormatJSErrorText(other, CString(u"test"), header);
    const std::string answer = Evaluate(other, script, false);
    EXPECT_EQ(answer, api_test::Utf8(header)) << api_test::Utf8(script);
    // The header must name the page whose script was running, not the closed one.
    EXPECT_NE(answer.find("other.htm"), std::string::npos) << answer;
  }
  // The root is emptied to let the document go, and the pointer is cleared before the local it
  // points to leaves scope.
  kept.Set(JS::UndefinedValue());
  g_kept = nullptr;
}

}  // namespace
