/*
 * Runs a table of DOCTYPE texts through IsQuirksDocType and compares each answer with the expected
 * layout. Neighbouring rows often differ in one part only, such as the system identifier, so a
 * failing row points at the step that decided it.
 */
#include "engine/document/rendering/rendering_mode.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/strings/utf.h"

namespace {

TEST(RenderingMode, DocTypesChooseTheLayoutAsBrowsersDo) {
  // Some rows hold edge cases: an empty system identifier counts as none, lower case reads like
  // upper case, "x.y" gives version 0 and so falls below 2.00, and an unclosed quote or an
  // identifier without double slashes ends in the standards layout.
  const struct {
    const char16_t* directive;
    bool quirks;
  } cases[] = {
      {u"DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"", true},
      {u"DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" \"http://www.w3.org/TR/html4/loose.dtd\"",
       false},
      {u"DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Frameset//EN\"", true},
      {u"DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" \"\"", true},
      {u"DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\"", false},
      {u"DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Strict//EN\"", false},
      {u"DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\"", true},
      {u"DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\"", true},
      {u"DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 1.0//EN\"", false},
      {u"DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
       u"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\"",
       false},
      {u"DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\"", false},
      {u"DOCTYPE html", false},
      {u"doctype html public \"-//w3c//dtd html 4.0 transitional//en\"", true},
      {u"DOCTYPE HTML PUBLIC \"-//orvanel//tlextension layout-engine 4.0//EN\" \"x\"", true},
      {u"DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\"", false},
      {u"DOCTYPE HTML PUBLIC \"\"", false},
      {u"DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional", false},
      {u"DOCTYPE HTML PUBLIC \"W3C DTD HTML 4.01 Transitional\"", false},
      {u"DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML x.y Transitional//EN\"", false},
      {u"-- a comment --", true},
      {u"", true},
  };
  for (const auto& c : cases) {
    // The directive is printed with a failure, since the rows have no other name.
    EXPECT_EQ(IsQuirksDocType(c.directive), c.quirks) << pl::ToUtf8(c.directive);
  }
}

}  // namespace
