#include "engine/markup/rendering/external_renderer_manager.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "engine/markup/rendering/render_services.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_test_tree.h"
#include "platform/base/strings/utf.h"

namespace {

// The script engine's regular expressions stand in as the standard
// library's (the tests use ASCII only).
void* CompileRegExp(const CString& expression, bool, bool ignoreCase) {
  // The expression lives on the heap behind a void pointer and is the caller's until FreeRegExp
  // takes it back.
  auto flags = std::regex::ECMAScript;
  if (ignoreCase) flags |= std::regex::icase;
  return new std::regex(pl::ToUtf8(expression.View()), flags);
}

// Returns the offset of the match in the whole text, or -1, with its length and its groups.
// Offsets count UTF-8 bytes, which agree with character positions for ASCII alone.
int ExecRegExp(void* regExp, const CString& text, int start, int& length, CStringArray& groups) {
  const std::string subject = pl::ToUtf8(text.View());
  std::smatch match;
  // Tested before begin() + start is formed, since an iterator beyond the end is not allowed.
  if (start > static_cast<int>(subject.size()) ||
      !std::regex_search(subject.begin() + start, subject.end(), match, *static_cast<std::regex*>(regExp)))
    return -1;
  // Group 0 is the whole match and is left out, so the first capture becomes element 0.
  for (size_t i = 1; i < match.size(); ++i) groups.Add(CString(pl::FromUtf8(match[i].str())));
  length = static_cast<int>(match.length(0));
  // The position counts from start. Searching "a1 b2 c3" from 2 finds "b2" at 1, which gives 3.
  return start + static_cast<int>(match.position(0));
}

void FreeRegExp(void* regExp) { delete static_cast<std::regex*>(regExp); }

// A renderer page of the fake script layer.
struct FakePage {
  CString path;
  int calls = 0;
  // Starts as true so that a later false can only come from a call made with source mode off.
  bool sourceModeDuringCall = true;
};

struct FakeScriptLayer {
  // The fakes are static functions without an object of their own, so they reach the current
  // test's layer through this pointer; SetUp sets it and TearDown clears it.
  static inline FakeScriptLayer* active = nullptr;
  std::vector<FakePage*> opened;
  bool sourceMode = true;

  static CorvelDoc* Open(const CString& path) {
    auto* page = new FakePage{path};
    active->opened.push_back(page);
    // The pointer is only a handle: the fakes cast it back, and nothing may use it as a real
    // document.
    return reinterpret_cast<CorvelDoc*>(page);
  }
  // Frees the page when its manager is destroyed, so the pointers in opened may be read only while
  // that manager lives.
  static void Close(CorvelDoc* page) { delete reinterpret_cast<FakePage*>(page); }
  static bool Defines(CorvelDoc*, const CString& name) { return name == u"renderLabel" || name == u"failing"; }
  static int Call(CorvelDoc* doc, const CString& name, Run* run, CString& result) {
    auto* page = reinterpret_cast<FakePage*>(doc);
    ++page->calls;
    page->sourceModeDuringCall = active->sourceMode;
    if (name == u"failing") {
      // Leaves some text behind along with the error status, to show that the manager throws it
      // away.
      result = u"partial";
      return 1;
    }
    result = u"<b>";
    result += run->GetAttributeByName(u"text", u"?");
    result += u"</b>";
    return 0;
  }
};

class ExternalRendererManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The services are shared by the whole program, so a full copy is kept for TearDown. Managers
    // local to a test body are gone by then and have closed their pages through the fakes.
    saved_ = GetRenderServices();
    RenderServices& services = GetRenderServices();
    services.compileRegExp = &CompileRegExp;
    services.execRegExp = &ExecRegExp;
    services.freeRegExp = &FreeRegExp;
    services.openRendererPage = &FakeScriptLayer::Open;
    services.closeRendererPage = &FakeScriptLayer::Close;
    services.pageDefinesFunction = &FakeScriptLayer::Defines;
    services.callPageFunction = &FakeScriptLayer::Call;
    services.sourceMode = [] { return FakeScriptLayer::active->sourceMode; };
    services.setSourceMode = [](bool on) { FakeScriptLayer::active->sourceMode = on; };
    FakeScriptLayer::active = &script_;
  }
  void TearDown() override {
    GetRenderServices() = saved_;
    FakeScriptLayer::active = nullptr;
  }

  ::Run* Label(std::u16string_view text) {
    ::Run* run = tree_.Element(top_, TagNameToId(u"rtest:Label", false));
    // As read from markup: the attribute order is the written one.
    const CString value(text);
    run->attrs.SetWithExtra(AttrNameToId(u"text", false, true), value, nullptr, true);
    tree_.Text(run, u"inner");
    return run;
  }

  RenderServices saved_;
  FakeScriptLayer script_;
  TestTree tree_;
  ::Run* top_ = tree_.Top();
};

struct ConditionCase {
  int type;
  const char16_t* attribute;
  const char16_t* pattern;
  bool optional;
  bool passes;
  const char16_t* parameter;  // the value of "P", or null when none is set
};

// Each row tries one subject against the same label. An empty pattern asks only that the attribute
// exists and gives its whole value, a plain pattern ignores case, and one between slashes is a
// regular expression whose case counts unless "i" follows. A missing attribute or the unknown type
// 9 passes only when optional.
TEST_F(ExternalRendererManagerTest, ConditionsMatchTheirSubjects) {
  ::Run* label = Label(u"Hello");
  const ConditionCase cases[] = {
      {kConditionTagName, u"", u"LABEL", false, true, nullptr},
      {kConditionTagName, u"", u"panel", false, false, nullptr},
      {kConditionAttribute, u"TEXT", u"", false, true, u"Hello"},
      {kConditionAttribute, u"missing", u"", false, false, nullptr},
      {kConditionAttribute, u"missing", u"", true, true, nullptr},
      {kConditionAttribute, u"text", u"/^(H)ell(o)$/", false, true, u"H"},
      {kConditionAttribute, u"text", u"/^hello$/", false, false, nullptr},
      {kConditionAttribute, u"text", u"/^hello$/i", false, true, nullptr},
      {kConditionStartTag, u"", u"/text=\"([a-z]+)\"/gi", false, true, u"Hello"},
      {kConditionContent, u"", u"INNER", false, true, nullptr},
      {kConditionElement, u"", u"/(inner)<\\/rtest/i", false, true, u"inner"},
      {kConditionEndTag, u"", u"/</", false, true, nullptr},
      {9, u"", u"x", false, false, nullptr},
      {9, u"", u"x", true, true, nullptr},
  };
  for (const ConditionCase& c : cases) {
    SCOPED_TRACE(pl::ToUtf8(std::u16string_view(c.pattern)) + " type " + std::to_string(c.type));
    // A new condition for each row keeps the parameters of one case out of the next. The names
    // take the groups in order: /^(H)ell(o)$/ gives "P" the "H".
    RendererCondition condition(c.type, c.attribute, c.pattern, {u"P", u"Q"}, c.optional);
    EXPECT_EQ(condition.Evaluate(label), c.passes);
    const auto found = condition.Parameters().find(u"P");
    if (c.parameter) {
      ASSERT_NE(found, condition.Parameters().end());
      EXPECT_EQ(found->second, c.parameter);
    } else {
      // Passing does not imply a parameter: a pattern without groups sets none.
      EXPECT_EQ(found, condition.Parameters().end());
    }
  }
}

TEST_F(ExternalRendererManagerTest, GlobalPatternsKeepTheLastMatchAndPlainTextCountsEveryCase) {
  ::Run* label = Label(u"a1 b2 c3");
  // The pattern matches a1, b2 and c3 in turn, and each match overwrites the parameters, so "c"
  // and "3" remain.
  RendererCondition global(kConditionAttribute, u"text", u"/([a-z])([0-9])/g", {u"L", u"D"});
  ASSERT_TRUE(global.Evaluate(label));
  EXPECT_EQ(global.Parameters().at(u"L"), u"c");
  EXPECT_EQ(global.Parameters().at(u"D"), u"3");
  RendererCondition first(kConditionAttribute, u"text", u"/([a-z])([0-9])/", {u"L"});
  ASSERT_TRUE(first.Evaluate(label));
  EXPECT_EQ(first.Parameters().at(u"L"), u"a");
  // The pattern has two groups but only one name was given, so the second group is dropped.
  EXPECT_EQ(first.Parameters().size(), 1u);
  EXPECT_EQ(CountOccurrencesNoCase(u"aAa", u"a"), 3);
  // Matches do not overlap: "AA" is found at 0 and at 2, not at 1.
  EXPECT_EQ(CountOccurrencesNoCase(u"aaaa", u"AA"), 2);
  EXPECT_EQ(CountOccurrencesNoCase(u"a", u""), 0);
}

// Three renderers are added in a fixed order, and the label passes both the second and the third,
// so the expected text shows that order decides.
TEST_F(ExternalRendererManagerTest, TheFirstMatchingRendererProducesTheText) {
  ExternalRendererManager manager;
  ::Run* label = Label(u"World");
  CString text;
  EXPECT_FALSE(manager.Render(label, nullptr, text));  // no renderers

  ExternalRenderer never;
  // The tag fits every run, so it is the missing attribute alone that rules this renderer out.
  never.tags.push_back({u"*", u""});
  never.conditions.emplace_back(kConditionAttribute, u"missing", u"", std::vector<CString>{u"X"});
  never.functionOrTemplate = u"never";
  manager.AddRenderer(std::move(never));
  ExternalRenderer label1;
  label1.tags.push_back({u"rtest:panel", u""});
  // The first entry names another tag; this one must be found behind it and in spite of its case.
  label1.tags.push_back({u"RTEST:LABEL", u""});
  label1.conditions.emplace_back(kConditionAttribute, u"text", u"", std::vector<CString>{u"TEXT"});
  // The group takes what follows the colon in the tag's name, so "KIND" becomes "Label".
  label1.conditions.emplace_back(kConditionTagName, u"", u"/^rtest:(\\w+)$/i", std::vector<CString>{u"KIND"});
  // One marker stands twice, to show that all its places are filled, and @@OTHER@@ has no
  // parameter, so it must come out unchanged.
  label1.functionOrTemplate = u"<span class=\"@@KIND@@\">@@TEXT@@ @@TEXT@@ @@OTHER@@</span>";
  manager.AddRenderer(std::move(label1));
  ExternalRenderer second;
  second.tags.push_back({u"*", u""});
  second.functionOrTemplate = u"second";
  manager.AddRenderer(std::move(second));

  ASSERT_TRUE(manager.Render(label, nullptr, text));
  EXPECT_EQ(text, u"<span class=\"Label\">World World @@OTHER@@</span>");
  ::Run* p = tree_.Element(top_, TAG_P);
  ASSERT_TRUE(manager.Render(p, nullptr, text));
  // The paragraph has no entry in the label renderer and fails the first one's condition, which
  // leaves the "*" renderer without conditions.
  EXPECT_EQ(text, u"second");
  EXPECT_FALSE(manager.Render(label->FirstChildRaw(), nullptr, text));  // text is never rendered
  // The variable still held "second" from the call before, so this shows that a failed render
  // empties it.
  EXPECT_TRUE(text.IsEmpty());
}

// Follows one script renderer through opening, calling and source mode, then two more whose
// function fails or does not exist.
TEST_F(ExternalRendererManagerTest, ScriptRenderersCallTheServerModelsPageLoadedOnce) {
  ExternalRendererManager manager;
  ExternalRenderer byScript;
  byScript.resultKind = ExternalRenderer::kScriptFunction;
  byScript.functionOrTemplate = u"renderLabel";
  byScript.tags.push_back({u"rtest:label", u""});
  manager.AddRenderer(std::move(byScript));
  manager.SetServerModel(u"ASP.NET");
  ::Run* label = Label(u"x<y");
  CString text;
  // Two rounds are needed to tell the page cache from the call: the page must be opened once but
  // called twice.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(manager.Render(label, nullptr, text));
    // The "<" from the attribute arrives as it is, so the manager passes on the function's text
    // without escaping it.
    EXPECT_EQ(text, u"<b>x<y</b>");
  }
  ASSERT_EQ(script_.opened.size(), 1u);
  EXPECT_EQ(script_.opened[0]->path, ExternalRendererManager::RendererPagePath(u"ASP.NET"));
  EXPECT_GE(script_.opened[0]->path.Find(u"Translators\\ASP.NET\\ExternalRenderers.htm"), 0);
  EXPECT_EQ(script_.opened[0]->calls, 2);
  EXPECT_FALSE(script_.opened[0]->sourceModeDuringCall);
  EXPECT_TRUE(script_.sourceMode);  // restored

  // A separate manager starts with no renderers and no pages, so nothing from the working case can
  // answer for it.
  ExternalRendererManager failing;
  ExternalRenderer broken;
  broken.resultKind = ExternalRenderer::kScriptFunction;
  broken.functionOrTemplate = u"failing";
  broken.tags.push_back({u"*", u""});
  failing.AddRenderer(std::move(broken));
  ExternalRenderer undefined;
  undefined.resultKind = ExternalRenderer::kScriptFunction;
  // The fake layer does not define this name, so the manager must give up before making the call.
  undefined.functionOrTemplate = u"notThere";
  undefined.tags.push_back({u"*", u""});
  ExternalRendererManager missing;
  missing.AddRenderer(std::move(undefined));
  EXPECT_FALSE(failing.Render(label, nullptr, text));
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_FALSE(missing.Render(label, nullptr, text));
}

}  // namespace
