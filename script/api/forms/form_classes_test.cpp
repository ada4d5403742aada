// The form classes on pages written for each case: which class an element
// gets, and what each property reads and writes in the page.
#include <string>

#include "script/api/api_test_fixture.h"
#include "script/api/forms/plugin_properties.h"

namespace {

using api_test::ScriptApiTest;

// Each test gets a fresh fixture from GoogleTest, so pages_ starts at 0 and the first page is
// form1.htm; counting up before use keeps the names apart when one test opens several pages.
class FormClassesTest : public ScriptApiTest {
 protected:
  CorvelDoc* Page(const std::string& body) {
    return OpenPage("form" + std::to_string(++pages_) + ".htm", "<html><body>" + body + "</body></html>");
  }
  std::string Markup(CorvelDoc* page, const char16_t* tag) {
    return Evaluate(page, (u"document.getElementsByTagName('" + std::u16string(tag) + u"')[0].outerHTML").c_str());
  }
  int pages_ = 0;
};

// The types are spelled 'Submit' and 'hidden' and once left out, so the choice of FormBut or
// FormElt is checked for mixed case and for a missing TYPE.
TEST_F(FormClassesTest, ClassesOfElements) {
  CorvelDoc* page = Page(
      "<form name='f'><input type='Submit' name='go'><input type='hidden' name='h'><input name='plain'>"
      "<select name='s'><option>a</option></select><img name='i' src='a.gif'></form>"
      "<layer id='l'></layer><embed src='a.swf'>");
  // The form holds five elements but its list counts four: the image is left out, which puts the
  // select at index 3.
  EXPECT_EQ(Evaluate(page,
                     u"var e = document.getElementsByTagName('form')[0].elements;"
                     u"[e.length, e[0] instanceof FormBut, e[1] instanceof FormElt, e[2] instanceof FormElt,"
                     u" e[3] instanceof Select, e[3].options[0] instanceof Option].join()"),
            "4,true,true,true,true,true");
  // The form's layers are empty because the layer follows the form's end tag. f.plain finds the
  // input by its NAME.
  EXPECT_EQ(Evaluate(page,
                     u"var f = document.getElementsByTagName('form')[0];"
                     u"[f.images.length, f.images[0] instanceof Image, f.plain.tagName, f.layers.length,"
                     u" document.getElementsByTagName('layer')[0] instanceof Layer,"
                     u" document.getElementsByTagName('embed')[0] instanceof Plugin, f.name].join()"),
            "1,true,INPUT,0,true,true,f");
}

// Variables such as r and s stay on the page between Evaluate calls, so the steps build on each
// other and their order matters.
TEST_F(FormClassesTest, ButtonsFieldsAndSelects) {
  CorvelDoc* page = Page(
      "<form name='a'><input type='radio' name='size' checked><input type='RADIO' name='size'></form>"
      "<form name='b'><input type='radio' name='size' checked></form>"
      "<form><input name='t' value='one'><select multiple><option>x</option><option selected>y</option>"
      "<option selected>z</option></select><select><option>p</option></select></form>");
  // r[0] loses its check although the two types differ in case; r[2] has the same name but sits in
  // another form and keeps its own.
  Evaluate(page, u"var r = document.getElementsByTagName('input'); r[1].checked = true");
  EXPECT_EQ(Evaluate(page, u"[r[0].checked, r[1].checked, r[2].checked].join()"), "false,true,true");
  Evaluate(page, u"r[1].checked = 'yes'");
  EXPECT_EQ(Evaluate(page, u"r[1].checked"), "true") << "not a boolean: nothing";

  EXPECT_EQ(Evaluate(page, u"r[3].value"), "one");
  // Inputs are counted over the whole document: two in form a, one in form b, so r[3] is the text
  // field.
  Evaluate(page, u"r[3].value = 'two'; r[3].selection = [1, 2]");
  EXPECT_EQ(Evaluate(page, u"r[3].getAttribute('value') + ':' + typeof r[3].selection"), "two:undefined");

  Evaluate(page, u"var s = document.getElementsByTagName('select')");
  // No option of the second select carries SELECTED, which reads as -1. In the first, y and z both
  // do, and the lower index, 1, is the answer.
  EXPECT_EQ(Evaluate(page, u"s[1].selectedIndex"), "-1");
  EXPECT_EQ(Evaluate(page, u"s[0].selectedIndex"), "1");
  Evaluate(page, u"s[0].selectedIndex = 0");
  EXPECT_EQ(Evaluate(page, u"[s[0].options[0].selected, s[0].options[1].selected, s[0].options[2].selected]"),
            "true,false,false")
      << "the others cleared even in a MULTIPLE select";
  // Unlike selectedIndex, an option's own selected property respects MULTIPLE: option 0 stays
  // chosen beside option 2.
  Evaluate(page, u"s[0].options[2].selected = true");
  EXPECT_EQ(Evaluate(page, u"[s[0].options[0].selected, s[0].options[2].selected]"), "true,true");
  Evaluate(page, u"s[1].options[0].text = 'changed'");
  EXPECT_EQ(Evaluate(page, u"s[1].options[0].text"), "changed");
  EXPECT_EQ(Evaluate(page, u"'[' + s[1].editText + ']'"), "[]");
}

TEST_F(FormClassesTest, OptionsArraysWriteBack) {
  CorvelDoc* page =
      Page("<form><select><option>One</option><option>Two</option><option>Three</option></select></form>");
  // Storing at index 5 of three options leaves holes at 3 and 4. They are closed up, so the new
  // Option ends at index 3 and both lengths are 4.
  Evaluate(page,
           u"var s = document.getElementsByTagName('select')[0]; var o = s.options;"
           u"o[5] = new Option('Five', 'five')");
  EXPECT_EQ(Evaluate(page, u"s.options.length + ':' + o.length"), "4:4");
  // The Option is now bound: its text comes from the run, its value has become an attribute, and
  // the select hands out the very object that was stored.
  EXPECT_EQ(Evaluate(page, u"o[3].text + ':' + o[3].getAttribute('value') + ':' + (o[3] === s.options[3])"),
            "Five:five:true");
  // A null removes its place: Two, Three and Five move down by one.
  Evaluate(page, u"o[0] = null");
  EXPECT_EQ(Evaluate(page, u"s.options.length + ':' + s.options[0].text"), "3:Two");
  // A number is neither an Option nor null, so the store is reported as an error and the select
  // keeps its three options.
  const std::string refused = Evaluate(page, u"s.options[0] = 5", false);
  EXPECT_EQ(Evaluate(page, u"s.options.length"), "3");
  EXPECT_NE(refused.find("Option"), std::string::npos) << refused;
  // With no arguments the text is an own empty string, value is not defined at all, and selected
  // finds no run to read.
  EXPECT_EQ(Evaluate(page, u"var free = new Option(); free.text + ':' + typeof free.value + ':' + free.selected"),
            ":undefined:undefined");
}

TEST_F(FormClassesTest, ImagesAndLayers) {
  CorvelDoc* page = Page("<img src='a.gif'><layer left='12px' visibility='hide'></layer>");
  Evaluate(page, u"var i = document.getElementsByTagName('img')[0]; i.src = 'b.gif'");
  EXPECT_EQ(Evaluate(page, u"i.src"), "b.gif");
  Evaluate(page, u"var l = document.getElementsByTagName('layer')[0]");
  // The unit is dropped from '12px', and the missing top and zIndex read as 0.
  EXPECT_EQ(Evaluate(page, u"[l.left, l.top, l.visibility, l.zIndex].join()"), "12,0,hide,0");
  // The word 'show' reads back as 'visible', while 'Show' below comes back as written: the match
  // depends on case.
  Evaluate(page, u"l.visibility = 'show'; l.top = 30; l.zIndex = 2");
  EXPECT_EQ(Evaluate(page, u"[l.visibility, l.top, l.zIndex].join()"), "visible,30,2");
  Evaluate(page, u"l.visibility = 'Show'");
  EXPECT_EQ(Evaluate(page, u"l.visibility"), "Show");
  EXPECT_EQ(Evaluate(page, u"l.document === l.document"), "true");
}

TEST_F(FormClassesTest, PluginsAskTheirLiveInstanceFirst) {
  CorvelDoc* page = Page("<embed src='a.swf' quality='high' loop='true'>");
  Evaluate(page, u"var p = document.getElementsByTagName('embed')[0]");
  EXPECT_EQ(Evaluate(page, u"p.quality"), "high") << "no live plug-in: the attribute";
  // Static, so that the lambda below can store into it without a capture.
  static CString taken;
  PluginPropertyNeighbours& n = GetPluginPropertyNeighbours();
  // The three answers are covered: quality comes from the live instance, broken fails, and other
  // names such as loop fall back to the attribute.
  n.read = [](CorvelDoc*, ::Run*, const CString& name, CString& value) {
    if (name == u"quality") {
      value = u"live";
      return PluginAnswer::kValue;
    }
    return name == u"broken" ? PluginAnswer::kFailed : PluginAnswer::kNone;
  };
  // Returning false hands the write on to the attribute, which is how loop gets its new value.
  n.write = [](CorvelDoc*, ::Run*, const CString& name, const CString& value) {
    if (name != u"volume") return false;
    taken = value;
    return true;
  };
  EXPECT_EQ(Evaluate(page, u"[p.quality, p.loop].join()"), "live,true");
  Evaluate(page, u"p.broken", false);
  Evaluate(page, u"p.volume = 7; p.loop = 'false'");
  EXPECT_EQ(taken, CString(u"7"));
  // The volume was taken by the instance and never reached the element; loop did.
  EXPECT_EQ(Evaluate(page, u"p.getAttribute('volume') + ':' + p.getAttribute('loop')"), "undefined:false");
  // The neighbours outlive this test, so they are emptied again for the tests that follow.
  n = PluginPropertyNeighbours{};
}

}  // namespace
