/*
 * Runs FindCssReferences over a table of small style texts and compares both lists with the
 * expected ones, order included. The rows cover quoted and bare addresses, mixed case, spaces
 * inside the parentheses, and text that must yield nothing.
 */
#include "media/browser/css_references.h"

#include <gtest/gtest.h>

namespace {

using Addresses = std::vector<std::u16string>;

TEST(CssReferencesTest, FindsImportsAndPicturesAsWritten) {
  struct Case {
    std::u16string css;
    Addresses imports;
    Addresses pictures;
  };
  const Case cases[] = {
      {u"@import \"base.css\";", {u"base.css"}, {}},
      {u"@IMPORT url( 'print.css' ) print;", {u"print.css"}, {}},
      {u"@import url(a.css); p { color: red }", {u"a.css"}, {}},
      {u"body { background: #fff url(pics/back.png) repeat-x }", {}, {u"pics/back.png"}},
      {u"div { background-image: URL(\"a b.gif\") }", {}, {u"a b.gif"}},
      {u"/* @import \"no.css\"; url(no.png) */ p { }", {}, {}},
      {u"p:after { content: \"url(no.png)\" }", {}, {}},
      {u"@import 'one.css'; @import 'two.css'; li { list-style-image: url(dot.png) }",
       {u"one.css", u"two.css"},
       {u"dot.png"}},
      {u"p { background: url() }", {}, {}},
  };
  for (const Case& c : cases) {
    const CssReferences found = FindCssReferences(c.css);
    // The failing CSS is printed to identify its row. Copying it character by character into a
    // narrow string suits these rows because they are plain ASCII.
    EXPECT_EQ(found.imports, c.imports) << std::string(c.css.begin(), c.css.end());
    EXPECT_EQ(found.pictures, c.pictures) << std::string(c.css.begin(), c.css.end());
  }
}

}  // namespace
