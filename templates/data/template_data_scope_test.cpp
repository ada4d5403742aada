/*
 * Exercises template parameter scopes from C++ and from scripts run in a live engine. The string
 * table is loaded once for the suite because expected error texts are looked up in it, while the
 * page scope is new for each test. Run publishes that scope to scripts as the global `page`,
 * evaluates a snippet and returns its value or its error as text. The tests compare that text, or
 * look at the C++ side of the scope to see what the script or the merge left there.
 */
#include "templates/data/template_data_scope.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/neighbours/app_neighbours.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/test_files.h"
#include "script/runtime/js_api.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/js_strings.h"
#include "shell/controls/choosers/relative_links.h"
#include "templates/data/scope_script_binding.h"

// Named: the tests of the folder share unity batches.
namespace template_data_scope_test {

// Both sides of a comparison are turned into UTF-8 so that gtest can print them when they differ.
std::string Utf8(const CString& text) { return pl::ToUtf8(text.View()); }

// Stands for the template programs' natives, which need an evaluation.
bool ScopeName(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // isObject() is asked first because toObject() may only be called on an object value.
  const bool scope = args.thisv().isObject() && ScopeOfScriptObject(&args.thisv().toObject());
  args.rval().setString(JS_NewStringCopyZ(cx, scope ? "a scope" : "no scope"));
  return true;
}
// The engine reads the table up to JS_FS_END, so new methods go before it. Scripts find `_Which`
// on the page and on repeat entries alike.
constexpr JSFunctionSpec kMethods[] = {JS_FN("_Which", ScopeName, 0, 0), JS_FS_END};

// Expected messages come from the loaded table, so a change of wording in templates.xml does not
// break the tests.
CString Text(const char16_t* key) {
  CString text;
  return GetLocalizedString(text, key);
}

// The page scope is built together with the fixture, before SetUp fetches the context, and is let
// go before the engine stops.
class TemplateData : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    LoadStringFile(CString(pl::FromUtf8(pl::SourceConfigDir() + "/Strings/templates.xml")), u"templates.xml",
                   kDefaultStringTable);
  }
  static void TearDownTestSuite() { FreeStringTables(); }

  void SetUp() override {
    cx_ = GetJSContext();
    ASSERT_NE(cx_, nullptr);
    JS::RootedObject global(cx_, GetJSGlobalObject());
    // Done for each test, since TearDown stops the engine and the classes go with its global. A
    // failed assertion here keeps the test body from running.
    ASSERT_TRUE(InitTemplateInstanceJSClasses(cx_, global, kMethods));
  }
  void TearDown() override {
    // The page may have a script object tied to it, so it is destroyed while the engine still
    // exists.
    page_.reset();
    StopScriptEngine();
  }

  // The script's value as text, or the text of the error it raised.
  bool Run(const char16_t* script, std::string* out) {
    JS::RootedObject global(cx_, GetJSGlobalObject());
    // Scripts and new objects belong to the realm the context is in, so the global's realm is
    // entered before the page object is made.
    JSAutoRealm realm(cx_, global);
    JS::RootedObject page(cx_, page_->GetScriptObject(cx_));
    // Attributes of 0 leave the property configurable, so every Run of a test can define `page`
    // again on the same global. A failure up to the compile step returns false and leaves *out as
    // the caller had it.
    if (!page || !JS_DefineProperty(cx_, global, "page", page, 0)) return false;
    JS::SourceText<char16_t> source;
    const std::u16string_view text(script);
    // Borrowed: the engine neither copies the ownership nor frees the characters, and `script`
    // outlives the evaluation.
    if (!source.init(cx_, text.data(), text.size(), JS::SourceOwnership::Borrowed)) return false;
    JS::CompileOptions options(cx_);
    JS::RootedValue result(cx_);
    const bool ok = JS::Evaluate(cx_, options, source, &result);
    if (!ok) {
      // A script error stays pending on the context. It is taken as the result, so its text
      // reaches the caller, and then cleared so that the next Run starts without it.
      JS_GetPendingException(cx_, &result);
      JS_ClearPendingException(cx_);
    }
    CString value;
    JSValueToCString(cx_, result, value);
    *out = Utf8(value);
    return ok;
  }

  JSContext* cx_ = nullptr;
  // Held by pointer so that a test can destroy the scope early and look at the script object left
  // behind.
  std::unique_ptr<TemplateInstanceData> page_ = std::make_unique<TemplateInstanceData>();
};

TEST_F(TemplateData, ParameterTypesConvertOrSayWhyNot) {
  struct Case {
    int from;
    const char16_t* value;
    int to;
    bool converts;
    const char* result;
    const char16_t* error;
  };
  // A rejected conversion leaves value and type as they were. An accepted one always changes the
  // type but not always the text: empty text becomes the number "0", number "0" becomes boolean
  // "false", yet " 0x1F " turns into a number with its spelling and spaces kept.
  const Case cases[] = {
      {kParamText, u"yes", kParamBoolean, false, "yes", u"templates/error/convert boolean"},
      {kParamText, u"1", kParamBoolean, true, "true", nullptr},
      {kParamNumber, u"0", kParamBoolean, true, "false", nullptr},
      {kParamBoolean, u"true", kParamNumber, true, "1", nullptr},
      {kParamBoolean, u"false", kParamNumber, true, "0", nullptr},
      {kParamText, u"12abc", kParamNumber, false, "12abc", u"templates/error/convert number"},
      {kParamText, u"", kParamNumber, true, "0", nullptr},
      {kParamText, u" 0x1F ", kParamNumber, true, " 0x1F ", nullptr},
      {kParamNumber, u"3", kParamURL, true, "3", nullptr},
  };
  for (const Case& c : cases) {
    TemplateParam param{c.from, c.value};
    CString error;
    EXPECT_EQ(TemplateDataScope::ConvertParamType(cx_, param, c.to, u"p", &error), c.converts) << c.result;
    EXPECT_EQ(Utf8(param.value), c.result);
    EXPECT_EQ(param.type, c.converts ? c.to : c.from);
    if (c.error) {
      CString expected;
      FormatLocalizedString(expected, c.error, CString(c.value), CString(u"p"));
      EXPECT_EQ(Utf8(error), Utf8(expected));
      // Two empty texts would also be equal, so the rejected value, such as "12abc", must be found
      // in the message itself.
      EXPECT_NE(Utf8(error).find(Utf8(CString(c.value))), std::string::npos);
    }
  }
}

// The page brings only `shown` and `old`. The merge adds `color`, `logo` and one entry of `rows`,
// and gives `shown` the declared boolean type while its value reads "true" and not the default's
// "1".
TEST_F(TemplateData, APageLackingARepeatGetsOneEntryWithTheDefaults) {
  TemplateInstanceData declared;
  declared.SetParameter(u"color", kParamColor, u"#fff", false, false, false);
  declared.SetParameter(u"shown", kParamBoolean, u"1", false, true, false);
  declared.SetParameter(u"logo", kParamURL, u"../images/logo.gif", false, false, false);
  RepeatList* rows = declared.AddRepeat(u"rows");
  AddRepeatEntry(*rows, 1252).SetParameter(u"label", kParamText, u"none", false, false, false);
  page_->SetParameter(u"shown", kParamText, u"true", false, false, false);
  page_->SetParameter(u"old", kParamText, u"kept", false, false, false);
  CString error;
  int code = 0;
  InstallRelativeLinkPathNeighbour();
  // Each pair is a base and the site root. "../images/logo.gif" read from /site/Templates/ is
  // /site/images/logo.gif, which seen from /site/page.html is "images/logo.gif".
  ASSERT_TRUE(page_->MergeTemplateDefaults(cx_, declared, {u"file:///C|/site/page.html", u"file:///C|/site/"},
                                           {u"file:///C|/site/Templates/", u"file:///C|/site/"}, &error, &code))
      << Utf8(error);
  GetAppNeighbours().makeRelativeLinkPath = nullptr;
  EXPECT_EQ(Utf8(page_->FindParam(u"color")->value), "#fff");
  EXPECT_TRUE(page_->FindParam(u"color")->passthroughWithoutValue == false);
  EXPECT_EQ(page_->FindParam(u"shown")->type, kParamBoolean);
  EXPECT_EQ(Utf8(page_->FindParam(u"shown")->value), "true");
  EXPECT_EQ(Utf8(page_->FindParam(u"logo")->value), "images/logo.gif");
  ASSERT_NE(page_->FindRepeat(u"rows"), nullptr);
  ASSERT_EQ(page_->FindRepeat(u"rows")->entries.size(), 1u);
  EXPECT_EQ(Utf8(page_->FindRepeat(u"rows")->entries[0]->FindParam(u"label")->value), "none");
  // Of the page's four parameters only `old` is undeclared. The three template parameters are
  // `color`, `shown` and `logo`; `label` sits inside the repeat and is not counted.
  const TemplateDataDifferences differences = ComputeDifferences(*page_, declared);
  ASSERT_EQ(differences.orphanParams.size(), 1u);
  EXPECT_EQ(Utf8(differences.orphanParams[0]), "old");
  EXPECT_EQ(differences.templateParams.size(), 3u);
}

// A name missing from an entry is looked up on the page, so `inner.title` gives "Bakery". The
// entry around it is passed over, so `inner.label` raises an error although `only` has a label.
TEST_F(TemplateData, ScriptsReadEntriesAndThePageButNotEnclosingEntries) {
  page_->SetParameter(u"title", kParamText, u"Bakery", false, false, false);
  page_->SetParameter(u"count", kParamNumber, u"12", false, false, false);
  page_->SetParameter(u"shown", kParamBoolean, u"false", false, false, false);
  // A name made of digits reaches the scope as an integer key, whether the script writes page['2']
  // or page[2].
  page_->SetParameter(u"2", kParamText, u"two", false, false, false);
  page_->SetParameter(u"odd", 9, u"unread", false, false, false);
  TemplateRepeatEntryData& only = AddRepeatEntry(*page_->AddRepeat(u"rows"), 1252);
  only.SetParameter(u"label", kParamText, u"row", false, false, false);
  TemplateRepeatEntryData& nested = AddRepeatEntry(*only.AddRepeat(u"cells"), 1252);
  JS::RootedObject global(cx_, GetJSGlobalObject());
  // Run enters the realm too, but the two entry objects are made before the first Run.
  JSAutoRealm realm(cx_, global);
  JS::RootedObject entry(cx_, only.GetScriptObject(cx_));
  JS::RootedObject inner(cx_, nested.GetScriptObject(cx_));
  ASSERT_TRUE(JS_DefineProperty(cx_, global, "entry", entry, 0));
  ASSERT_TRUE(JS_DefineProperty(cx_, global, "inner", inner, 0));
  struct Case {
    const char16_t* script;
    bool ok;
    std::string result;
  };
  // The sum 13 shows that `count` arrives as a number; as text it would give "121". The sole entry
  // is first and last at once, so both neighbour reads fail. The last row relies on sloppy mode,
  // where a refused assignment or delete passes silently and the constructor is still there
  // afterwards.
  const Case cases[] = {
      {u"page.title + ' ' + (page.count + 1) + ' ' + page.shown", true, "Bakery 13 false"},
      {u"entry._isLast + ' ' + entry._isFirst + ' ' + entry._index + ' ' + entry._numRows", true, "true true 0 1"},
      {u"entry._prevRecord", false, Utf8(Text(u"templates/error/no _prevRecord"))},
      {u"entry._nextRecord", false, Utf8(Text(u"templates/error/no _nextRecord"))},
      {u"entry._parent", false, Utf8(Text(u"templates/error/no _parent"))},
      {u"entry.__parent === null && inner.__parent === entry", true, "true"},
      {u"inner.title", true, "Bakery"},
      {u"inner.label", false, "label"},
      {u"typeof page._x", true, "undefined"},
      {u"with (page) { title + Math.max(1, 2) }", true, "Bakery2"},
      {u"page['2'] + page[2]", true, "twotwo"},
      {u"typeof page.odd", true, "undefined"},
      {u"page._Which() + ' ' + entry._Which()", true, "a scope a scope"},
      {u"[page instanceof TemplateInstance, entry instanceof RepeatEntry, page instanceof RepeatEntry]", true,
       "true,true,false"},
      {u"Object.getPrototypeOf(TemplateInstance.prototype) === Object.getPrototypeOf(RepeatEntry.prototype)", true,
       "true"},
      {u"TemplateInstance = 0; delete TemplateInstance; typeof TemplateInstance", true, "function"},
  };
  for (const Case& c : cases) {
    std::string result;
    EXPECT_EQ(Run(c.script, &result), c.ok) << Utf8(CString(c.script));
    if (c.ok) {
      EXPECT_EQ(result, c.result) << Utf8(CString(c.script));
    } else {
      // Only a part of the error text is required, as the text may hold more than the message; for
      // `inner.label` the name is enough.
      EXPECT_NE(result.find(c.result), std::string::npos) << result;
    }
  }
}

TEST_F(TemplateData, ScriptsWriteParametersByTheirType) {
  page_->SetParameter(u"shown", kParamBoolean, u"false", false, false, false);
  page_->SetParameter(u"count", kParamNumber, u"1", false, false, false);
  page_->SetParameter(u"title", kParamText, u"a", false, false, false);
  struct Case {
    const char16_t* script;
    const char16_t* name;
    bool ok;
    const char* value;
  };
  // The rows share one page and run in order: 'seven' is refused and `count` still reads the "7"
  // of the row before. Booleans follow script truthiness, so the non-empty string 'no' stores
  // "true". A toString that throws empties the text but lets the script go on.
  const Case cases[] = {
      {u"page.shown = 'no'", u"shown", true, "true"},
      {u"page.shown = 0", u"shown", true, "false"},
      {u"page.shown = null", u"shown", true, "false"},
      {u"page.count = '7'", u"count", true, "7"},
      {u"page.count = 'seven'", u"count", false, "7"},
      {u"page.title = 2.5", u"title", true, "2.5"},
      {u"page.title = {toString() { throw 1; }}; 'on'", u"title", true, ""},
  };
  for (const Case& c : cases) {
    std::string result;
    EXPECT_EQ(Run(c.script, &result), c.ok) << Utf8(CString(c.script));
    EXPECT_EQ(Utf8(page_->FindParam(c.name)->value), c.value) << Utf8(CString(c.script));
  }
  std::string result;
  // Assigning an unknown name makes a plain property of the script object, not a template
  // parameter.
  EXPECT_TRUE(Run(u"page.extra = 3; 'extra' in page", &result));
  EXPECT_EQ(result, "true");
  EXPECT_FALSE(page_->HasParam(u"extra"));
}

TEST_F(TemplateData, AScopeGoneLeavesItsObjectFailingEveryRead) {
  page_->SetParameter(u"title", kParamText, u"a", false, false, false);
  JS::RootedObject global(cx_, GetJSGlobalObject());
  JSAutoRealm realm(cx_, global);
  JS::RootedObject object(cx_, page_->GetScriptObject(cx_));
  // A scope hands out the same object each time, so scripts can compare scopes with ===.
  EXPECT_EQ(page_->GetScriptObject(cx_), object.get());
  // The rooted object outlives its scope. A read must then fail with an error, not reach for the
  // destroyed data; TearDown's second reset finds an empty pointer and does nothing.
  page_.reset();
  JS::RootedValue value(cx_);
  EXPECT_FALSE(JS_GetProperty(cx_, object, "title", &value));
  JS_ClearPendingException(cx_);
}

}  // namespace template_data_scope_test
