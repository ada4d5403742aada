/*
 * Runs selectors through the whole style path instead of calling the matcher: a selector is
 * written as a rule into the page's STYLE element, and an element counts as matched when its
 * computed style holds that rule's declaration. One table of cases covers the kinds of selector;
 * two further tests check which of several matching rules wins and how far an edit beside an
 * element must restyle. Runs are changed directly, so the table has to be told of an edit before
 * styles are asked again.
 */
#include "engine/css/matching/style_selector_match.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/css/matching/style_test_page.h"
#include "engine/css/parsing/style_test_support.h"

namespace {

// A small page whose elements have names for the table:
//   html lang=en-GB
//     head
//     body
//       div#main.box title="Main box"
//         p1.first.lead title="intro-text"   "Hi"
//         p2 title="hello world"             "Yo"
//         span1                              (nothing inside)
//         p3 lang=fr                         "Salut"
//         ul  li1 li2 li3 li4 li5
//       a1 href=x.htm
//       a2 name=top
//       p4                                   " " b1 (a blank is content)
//       em1                                  a directive only
class SelectorMatchPage {
 public:
  // Get throws for a name not yet given, so a parent is named first. Naming must follow page
  // order, since Matching reports in naming order.
  SelectorMatchPage() {
    Name("html", page_.Element(nullptr, TAG_HTML, {{ATTR_LANG, u"en-GB"}}));
    head_ = Name("head", page_.Element(Get("html"), TAG_HEAD));
    style_ = page_.Style(head_, u"");
    ::Run* body = Name("body", page_.Element(Get("html"), TAG_BODY));
    ::Run* div = Name(
        "div", page_.Element(body, TAG_DIV, {{ATTR_ID, u"main"}, {ATTR_CLASS, u"box"}, {ATTR_TITLE, u"Main box"}}));
    page_.Text(Name("p1", page_.Element(div, TAG_P, {{ATTR_CLASS, u"first lead"}, {ATTR_TITLE, u"intro-text"}})),
               u"Hi");
    // Blank text between p1 and p2 must not count as a sibling: p + p still finds p2.
    page_.Text(div, u"\n");
    page_.Text(Name("p2", page_.Element(div, TAG_P, {{ATTR_TITLE, u"hello world"}})), u"Yo");
    Name("span1", page_.Element(div, TAG_SPAN));
    page_.Text(Name("p3", page_.Element(div, TAG_P, {{ATTR_LANG, u"fr"}})), u"Salut");
    ::Run* ul = Name("ul", page_.Element(div, TAG_UL));
    for (int i = 1; i <= 5; ++i) Name("li" + std::to_string(i), page_.Element(ul, TAG_LI));
    Name("a1", page_.Element(body, TAG_A, {{ATTR_HREF, u"x.htm"}}));
    Name("a2", page_.Element(body, TAG_A, {{ATTR_NAME, u"top"}}));
    ::Run* p4 = Name("p4", page_.Element(body, TAG_P));
    // Blank text is enough to keep p4 out of :empty, yet b1 beside it is still an :only-child, as
    // only elements count there.
    page_.Text(p4, u" ");
    Name("b1", page_.Element(p4, TAG_B));
    Name("em1", page_.Element(body, TAG_EM))->AppendChild(page_.Factory().CreateDirective());
  }

  // The names of the elements the selector matches, in page order.
  std::string Matching(const char16_t* selector) {
    const std::u16string css = std::u16string(selector) + u" { z-index: 7 }";
    ::Run* text = style_->FirstChildRaw();
    // The former rule is cleared first; left in place, its matches would be reported for this
    // selector too.
    text->DeleteText(0, text->AsText()->length);
    text->InsertText(0, css.data(), static_cast<int>(css.size()));
    page_.Table().InvalidateStyles();
    std::string names;
    for (const auto& [order, entry] : order_) {
      SmartPointer<StyleSet> set = page_.Table().GetComputedStyle(entry.second, kStyleLayout);
      CString text;
      // No style set and a set without z-index both mean no match, so a selector the parser
      // refuses looks like one that matches nothing.
      if (set && set->GetPropertyText(STYLE_PROP_Z_INDEX, text) && text == CString(u"7"))
        names += (names.empty() ? "" : " ") + entry.first;
    }
    return names;
  }

  ::Run* Get(const std::string& name) { return byName_.at(name); }
  StyleTestPage& Page() { return page_; }

 private:
  ::Run* Name(const std::string& name, ::Run* run) {
    byName_[name] = run;
    // The size is read before the new entry exists, so keys run 0, 1, 2 in naming order; byName_
    // would sort a1 before html.
    order_[static_cast<int>(order_.size())] = {name, run};
    return run;
  }

  StyleTestPage page_;
  ::Run* head_ = nullptr;
  ::Run* style_ = nullptr;
  // Both maps only point at runs. The tree belongs to page_, so an entry is left dangling once a
  // test frees its run.
  std::map<std::string, ::Run*> byName_;
  std::map<int, std::pair<std::string, ::Run*>> order_;
};

// An empty matches expects that no named element is hit. The STYLE run has no name, so :only-child
// lists b1 alone although STYLE is the one child of HEAD.
struct SelectorCase {
  const char16_t* selector;
  const char* matches;  // element names in page order
};

// Each kind of selector, matching some elements and missing others.
constexpr SelectorCase kCases[] = {
    {u"[title]", "div p1 p2"},
    {u"p[title]", "p1 p2"},
    {u"[title=\"hello world\"]", "p2"},
    {u"[title=hello]", ""},
    {u"[title~=world]", "p2"},
    {u"[title~=wor]", ""},
    {u"[title~=\"hello world\"]", ""},
    {u"[lang|=en]", "html"},
    {u"[lang|=fr]", "p3"},
    {u"[lang|=e]", ""},
    {u"[title^=intro]", "p1"},
    {u"[title^=\"\"]", ""},
    {u"[title$=box]", "div"},
    {u"[title*=\"o w\"]", "p2"},
    {u"[title*=xyz]", ""},
    {u"[TITLE=\"Main box\"]", "div"},
    {u"[title=]", ""},
    {u"p + p", "p2"},
    {u"span + p", "p3"},
    {u"p1 + span", ""},
    {u".first ~ p", "p2 p3"},
    {u"li + li + li", "li3 li4 li5"},
    {u"p ~ ul > li", "li1 li2 li3 li4 li5"},
    {u":root", "html"},
    {u"body:root", ""},
    {u"li:first-child", "li1"},
    {u"div > :first-child", "p1"},
    {u"li:last-child", "li5"},
    {u":only-child", "b1"},
    {u"li:nth-child(2n+1)", "li1 li3 li5"},
    {u"li:nth-child(odd)", "li1 li3 li5"},
    {u"li:nth-child(even)", "li2 li4"},
    {u"li:nth-child(3)", "li3"},
    {u"li:nth-child(-n+2)", "li1 li2"},
    {u"li:nth-child(n+4)", "li4 li5"},
    {u"li:nth-last-child(2)", "li4"},
    {u"div > p:nth-of-type(2)", "p2"},
    {u"div > p:nth-last-of-type(1)", "p3"},
    {u"p:first-of-type", "p1 p4"},
    {u"p:last-of-type", "p3 p4"},
    {u"span:only-of-type", "span1"},
    {u"li:nth-child(foo)", ""},
    {u"div > :not(p)", "span1 ul"},
    {u"li:not(:first-child):not(:last-child)", "li2 li3 li4"},
    {u"p:not([title])", "p3 p4"},
    {u"a:not(:hover)", "a1 a2"},
    {u"div :not(.lead):not(li):not(ul)", "p2 span1 p3"},
    {u":empty", "span1 li1 li2 li3 li4 li5 a1 a2 b1 em1"},
    {u"p:empty", ""},
    {u"p:lang(fr)", "p3"},
    {u"div:lang(en)", "div"},
    {u"p:lang(en-gb)", "p1 p2 p4"},
    {u"p:lang(e)", ""},
    {u"a:link", "a1"},
    {u"a:visited", ""},
    {u"a:hover", ""},
    {u"p:focus", ""},
    {u"p:active", ""},
    {u"p::first-line", ""},
    {u"p:unknown-state", ""},
};

TEST(SelectorMatchTable, EachSelectorKindMatchesTheElementsCssSays) {
  SelectorMatchPage page;
  // The cases share one page, as Matching replaces the whole rule each time. For
  // li:nth-child(-n+2), n = 0 gives 2, n = 1 gives 1 and larger n give no position, so li1 and li2
  // are expected.
  for (const SelectorCase& test : kCases) {
    EXPECT_EQ(page.Matching(test.selector), test.matches) << U8(test.selector);
  }
}

TEST(SelectorMatchTable, NegationsAndAttributesCountTowardsSpecificity) {
  SelectorMatchPage page;
  // Each of the four selectors weighs 101, one element name and one class-like condition, so the
  // later rule wins where two match: p1 has both a title and the class lead, p2 only a title.
  page.Page().Style(page.Get("head"),
                    u"li:not(.x) { color: red } li.y { color: green }"
                    u" p[title] { color: blue } p.lead { color: olive }");
  page.Page().Table().InvalidateStyles();
  auto color = [&](const std::string& name) {
    SmartPointer<StyleSet> set = page.Page().Table().GetComputedStyle(page.Get(name), kStyleLayout);
    CString text;
    return set && set->GetPropertyText(STYLE_PROP_COLOR, text) ? U8(text.View()) : "<none>";
  };
  // :not(.x) weighs as a class: the later li.y rule of the same weight wins.
  page.Get("li2")->SetAttribute(ATTR_CLASS, u"y", nullptr);
  page.Page().Table().DropComputedStyles();
  EXPECT_EQ(color("li1"), "red");
  EXPECT_EQ(color("li2"), "green");
  // [title] weighs as a class too: p.lead comes later and wins.
  EXPECT_EQ(color("p1"), "olive");
  EXPECT_EQ(color("p2"), "blue");
}

TEST(SelectorMatchTable, AnEditBesideAnElementRestylesWhatStructuralSelectorsSee) {
  SelectorMatchPage page;
  StyleTestPage& test = page.Page();
  test.Style(page.Get("head"), u"li:last-child { color: red } li + li { margin-top: 4px } ul:empty { color: blue }");
  StyleLookupTable& table = test.Table();
  auto value = [&](::Run* run, int property) {
    SmartPointer<StyleSet> set = table.GetComputedStyle(run, kStyleLayout);
    CString text;
    return set && set->GetPropertyText(property, text) ? U8(text.View()) : "<none>";
  };
  ::Run* ul = page.Get("ul");
  // This read also makes the table compute li5 while it is still the last item, so the check after
  // the edit shows that the old answer was replaced.
  EXPECT_EQ(value(page.Get("li5"), STYLE_PROP_COLOR), "red");
  EXPECT_EQ(value(page.Get("li4"), STYLE_PROP_COLOR), "<none>");

  // A sixth item: the fifth is no longer the last.
  ::Run* sixth = test.Element(ul, TAG_LI);
  // The range covers the new item alone; li5 lies outside it and must still lose its colour, since
  // li:last-child depends on siblings.
  table.ReapplyStylesToRange(StyleTestPage::Over(sixth));
  EXPECT_EQ(value(page.Get("li5"), STYLE_PROP_COLOR), "<none>");
  EXPECT_EQ(value(sixth, STYLE_PROP_COLOR), "red");
  EXPECT_EQ(value(sixth, STYLE_PROP_MARGIN_TOP), "4px");

  // The first item goes: the second has nothing before it.
  ::Run* first = page.Get("li1");
  const RunRange removed = StyleTestPage::Over(first);
  // Asked while li1 is still in the tree, because removed names that run at both ends. After Free
  // neither first nor removed may be used.
  const RunRange scope = table.RestyleScope(removed);
  EXPECT_EQ(scope.start.run, page.Get("div"));  // :empty looks one level further up
  test.Factory().Free(first);
  // With li1 gone, the edit is described as the inside of its former parent.
  RunRange inside(2);
  inside.Set(ul, kOffsetInsideStart, ul, kOffsetInsideEnd, 2);
  table.ReapplyStylesToRange(inside);
  EXPECT_EQ(value(page.Get("li2"), STYLE_PROP_MARGIN_TOP), "<none>");
  EXPECT_EQ(value(page.Get("li3"), STYLE_PROP_MARGIN_TOP), "4px");

  // Without such selectors an edit restyles its own range only.
  StyleTestPage plain;
  plain.Style(nullptr, u"p { color: red }");
  ::Run* p = plain.Element(nullptr, TAG_P);
  // The answer is not used; the call lets the table work with the sheet once before the scope is
  // asked.
  plain.Table().GetComputedStyle(p, kStyleLayout);
  EXPECT_EQ(plain.Table().RestyleScope(StyleTestPage::Over(p)), StyleTestPage::Over(p));
}

}  // namespace
