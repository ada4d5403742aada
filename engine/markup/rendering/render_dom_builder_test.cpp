/*
 * Exercises the builder against a fake document that counts the calls it receives, with a real
 * renderer manager and parser behind it. The fixture installs lambdas in the global service
 * tables, and these lead each call back to the FakeDocument through the document pointer. One
 * renderer, a table template filled from the text attribute, serves all the tests. They cover
 * registration, what is renderable, range and edit-driven rendering, suppression while typing,
 * data grids and the case without renderers.
 */
#include "engine/markup/rendering/render_dom_builder.h"

#include <gtest/gtest.h>

#include "engine/markup/parser/html_parser_context.h"
#include "engine/markup/parser/parse_flags.h"
#include "engine/markup/rendering/external_renderer_manager.h"
#include "engine/markup/rendering/render_services.h"
#include "engine/model/documents/model_neighbours.h"
#include "engine/model/documents/model_services.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_test_tree.h"
#include "foundation/markup_lexing/entity_encoder.h"

namespace {

// The page document as the builder sees it through the installed services.
struct FakeDocument {
  static inline FakeDocument* active = nullptr;
  RunFactory* factory = nullptr;
  ::Run* root = nullptr;
  CString serverLanguage;
  int styleAnswer = kNoStyleContent;
  int listeners = 0;
  int rebuilds = 0;
  int reapplied = 0;
  int willRender = 0;
  int rendered = 0;
  int parses = 0;

  // The pointer is only a handle: the builder never dereferences it and passes it to the services,
  // where Of casts it back. It must not reach code that uses it as a real CorvelDoc.
  CorvelDoc* AsDoc() { return reinterpret_cast<CorvelDoc*>(this); }
  static FakeDocument& Of(CorvelDoc* doc) { return *reinterpret_cast<FakeDocument*>(doc); }
};

// Stands behind the parseMarkupInto slot and returns the parser's own result, of which the builder
// accepts only 0. The counter lets a test show that no parsing took place.
int ParseInto(CorvelDoc* doc, const CString& markup, ::Run* container) {
  FakeDocument& document = FakeDocument::Of(doc);
  ++document.parses;
  EntityEncoder encoder(nullptr, 65001);
  HTMLParserContext context(nullptr, nullptr, &encoder, document.factory);
  return context.ParseString(markup.GetString(), markup.GetLength(), container, kParseMarkup, 0, 0);
}

class RenderDOMBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The service tables are global to the process, so their contents are saved here and put back
    // in TearDown; otherwise the lambdas would leak into other tests.
    savedServices_ = GetRenderServices();
    savedRoot_ = GetModelNeighbours().documentRootRun;
    savedLibraryText_ = GetRunModelServices().tagHasLibraryText;
    // The tag library gives the application server's output element a text.
    GetRunModelServices().tagHasLibraryText = [](int tag) { return tag == TagNameToId(u"bqoutput", false); };
    document_.factory = &tree_.Factory();
    document_.root = tree_.Top();
    FakeDocument::active = &document_;
    RenderServices& services = GetRenderServices();
    // Hands out cookie 7 and returns the new listener count, which is positive and so means
    // success to the builder.
    services.addListener = [](CorvelDoc* doc, EditListener*, DWORD_PTR& cookie) {
      cookie = 7;
      return ++FakeDocument::Of(doc).listeners;
    };
    services.removeListener = [](CorvelDoc* doc, EditListener*, DWORD_PTR cookie) {
      // The count falls only if the same cookie comes back, so a builder that lost its cookie
      // would leave listeners at 1.
      if (cookie == 7) --FakeDocument::Of(doc).listeners;
    };
    services.runFactory = [](CorvelDoc* doc) { return FakeDocument::Of(doc).factory; };
    services.parseMarkupInto = &ParseInto;
    services.serverLanguage = [](CorvelDoc* doc) { return FakeDocument::Of(doc).serverLanguage; };
    services.styleContentOfRange = [](CorvelDoc* doc, const RunRange&) { return FakeDocument::Of(doc).styleAnswer; };
    services.rebuildStyles = [](CorvelDoc* doc) { ++FakeDocument::Of(doc).rebuilds; };
    services.reapplyStyles = [](CorvelDoc* doc, const RunRange&) { ++FakeDocument::Of(doc).reapplied; };
    services.viewWillRender = [](CorvelDoc* doc, const RunRange&) { ++FakeDocument::Of(doc).willRender; };
    services.viewRendered = [](CorvelDoc* doc, const RunRange&) { ++FakeDocument::Of(doc).rendered; };
    GetModelNeighbours().documentRootRun = [](CorvelDoc* doc) { return FakeDocument::Of(doc).root; };

    ExternalRenderer label;
    label.tags.push_back({u"rdom:label", u""});
    label.tags.push_back({u"bqoutput", u""});
    label.tags.push_back({u"ASP:DATAGRID", u""});
    // An attribute condition with an empty pattern accepts each value that is present and stores
    // it as T. It is optional, so runs without a text attribute, such as the grids below, do not
    // fail it.
    label.conditions.emplace_back(kConditionAttribute, u"text", u"", std::vector<CString>{u"T"}, true);
    label.functionOrTemplate = u"<table><tr><td>@@T@@</td></tr></table>";
    GetExternalRendererManager().AddRenderer(std::move(label));
  }
  void TearDown() override {
    // The renderer manager is global as well and has to be emptied, or the next SetUp would add a
    // second copy of the renderer.
    GetExternalRendererManager().ClearRenderers();
    GetRenderServices() = savedServices_;
    GetModelNeighbours().documentRootRun = savedRoot_;
    GetRunModelServices().tagHasLibraryText = savedLibraryText_;
    FakeDocument::active = nullptr;
  }

  ::Run* ServerLabel(::Run* parent, const char16_t* text) {
    ::Run* run = tree_.Element(parent, TagNameToId(u"rdom:label", false));
    run->attrs.SetWithExtra(AttrNameToId(u"text", false, true), text, nullptr, true);
    return run;
  }

  // Follows first children down from the nested tree to the first text run. The result is empty
  // when the run has no rendering or the descent ends at a run without children.
  static CString RenderedText(const ::Run* run) {
    CString out;
    if (!run->NestedTop()) return out;
    // table > tr > td > text
    const ::Run* cell = run->NestedTop()->FirstChildRaw();
    while (cell && !cell->IsText()) cell = cell->FirstChildRaw() ? cell->FirstChildRaw() : nullptr;
    if (cell) cell->GetText(out);
    return out;
  }

  RenderServices savedServices_;
  ::Run* (*savedRoot_)(CorvelDoc*) = nullptr;
  bool (*savedLibraryText_)(int) = nullptr;
  TestTree tree_;
  FakeDocument document_;
};

TEST_F(RenderDOMBuilderTest, RegistersForItsLifetime) {
  {
    RenderDOMBuilder builder(document_.AsDoc());
    EXPECT_TRUE(builder.IsRegistered());
    EXPECT_EQ(document_.listeners, 1);
  }
  // The closed scope has destroyed the builder, so its destructor must have handed the cookie
  // back.
  EXPECT_EQ(document_.listeners, 0);
}

// Checks both rule sets of IsRenderable on the same tree by switching the page's server language
// between the expectations.
TEST_F(RenderDOMBuilderTest, ServerTagsAreRenderableAndApplicationServerPagesOnlyTheirOutput) {
  RenderDOMBuilder builder(document_.AsDoc());
  ::Run* label = ServerLabel(document_.root, u"x");
  ::Run* paragraph = tree_.Element(document_.root, TAG_P);
  ::Run* text = tree_.Text(document_.root, u"t");
  ::Run* output = tree_.Element(document_.root, TagNameToId(u"bqoutput", false));
  // Blank text and a lock marker are allowed beside the dynamic content, so this element must
  // still pass.
  tree_.Text(output, u"  ");
  tree_.EmptyTag(output, TagNameToId(u"QV:BEGINLOCK", false));
  tree_.Element(output, TagNameToId(u"QV_DYNAMIC_CONTENT", false));
  ::Run* plainOutput = tree_.Element(document_.root, TagNameToId(u"bqoutput", false));
  tree_.Text(plainOutput, u" ");
  EXPECT_TRUE(builder.IsRenderable(label));
  EXPECT_FALSE(builder.IsRenderable(paragraph));
  EXPECT_FALSE(builder.IsRenderable(text));
  // From here elements must also pass the server output check: the prefixed label, renderable a
  // moment ago, now fails.
  document_.serverLanguage = u"BQML";
  EXPECT_FALSE(builder.IsRenderable(label));
  EXPECT_FALSE(builder.IsRenderable(plainOutput));  // only blank text inside
  EXPECT_TRUE(builder.IsRenderable(output));
  // With another language the content no longer matters, and the library text installed in SetUp
  // is enough for the blank output element.
  document_.serverLanguage = u"";
  EXPECT_TRUE(builder.IsRenderable(plainOutput));
  document_.serverLanguage = u"bqml";
  // Plain words are neither blank, lock marker nor dynamic content, so the element that passed
  // above now fails. The lower-case language shows that its letter case is ignored.
  tree_.Text(output, u"words");
  EXPECT_FALSE(builder.IsRenderable(output));
}

TEST_F(RenderDOMBuilderTest, RangesRenderServerRunsAsNestedTreesAndDropWhatNoLongerApplies) {
  RenderDOMBuilder builder(document_.AsDoc());
  ::Run* first = ServerLabel(document_.root, u"one");
  ::Run* paragraph = tree_.Element(document_.root, TAG_P);
  ::Run* second = ServerLabel(paragraph, u"two");
  ::Run* inner = ServerLabel(second, u"inner");
  tree_.Nest(paragraph);  // a stale rendering
  document_.styleAnswer = kStyledRunsInRange;

  // The walk renders first, clears the stale tree of the paragraph, renders second inside it and
  // then skips inner, because second already has a rendering.
  EXPECT_TRUE(builder.RefreshAll());
  EXPECT_EQ(RenderedText(first), u"one");
  EXPECT_EQ(RenderedText(second), u"two");
  EXPECT_EQ(first->NestedTop()->NestedHost(), first);
  EXPECT_EQ(inner->NestedTop(), nullptr);  // inside a rendered element
  EXPECT_EQ(paragraph->NestedTop(), nullptr);
  // One bracket spans the whole refresh, however many runs are rendered in it, and styles are
  // applied again once after the walk.
  EXPECT_EQ(document_.willRender, 1);
  EXPECT_EQ(document_.rendered, 1);
  EXPECT_EQ(document_.reapplied, 1);
  EXPECT_EQ(document_.rebuilds, 0);

  // Editing the text re-renders the enclosing server element.
  first->SetAttribute(AttrNameToId(u"text", false, true), u"changed", nullptr);
  RunRange inside;
  // The range lies inside the label, so the climb in UpdateRange starts at the label itself and
  // renders it again.
  inside.Set(first, kOffsetInsideStart, first, kOffsetInsideEnd, 2);
  document_.styleAnswer = kHoldsStyleContent;
  // The null descriptor makes this a non-typing edit, so the commit two calls later may render.
  builder.OnEditBegin(inside, nullptr);
  builder.OnRangeChanged(inside, 0);
  builder.OnSelectionCommitted(inside);
  builder.OnEditEnd();
  EXPECT_EQ(RenderedText(first), u"changed");
  // UpdateRange can restyle twice, once within RenderRange and once after the climb, so only a
  // lower bound is checked.
  EXPECT_GE(document_.rebuilds, 1);

  EXPECT_TRUE(builder.DropRendering(first));
  // The first call removed the nested tree, so the second finds none and answers false.
  EXPECT_FALSE(builder.DropRendering(first));
  EXPECT_EQ(first->NestedTop(), nullptr);
}

// Runs each typing opcode through a full edit, then lets a different edit begin inside a typing
// one.
TEST_F(RenderDOMBuilderTest, TypingSuppressesRenderingUntilAnotherEdit) {
  RenderDOMBuilder builder(document_.AsDoc());
  ::Run* label = ServerLabel(document_.root, u"x");
  RunRange around;
  around.SetRunSpan(label, label);
  for (int opcode : {122, 23, 6}) {
    const EditDescriptor typing(opcode);
    builder.OnEditBegin(around, &typing);
    EXPECT_TRUE(builder.IsSuppressed());
    builder.OnRangeChanged(around, opcode);
    // The commit takes the pending range, but CanRender refuses while the depth is above zero, so
    // the label stays without a rendering.
    builder.OnSelectionCommitted(around);
    EXPECT_EQ(label->NestedTop(), nullptr);
    EXPECT_FALSE(builder.RefreshAll());
    builder.OnEditEnd();
    EXPECT_FALSE(builder.IsSuppressed());
  }
  const EditDescriptor typing(122);
  const EditDescriptor other(28);
  builder.OnEditBegin(around, &typing);
  builder.OnEditBegin(around, &other);  // a nested other edit lifts it
  EXPECT_FALSE(builder.IsSuppressed());
  // The nested edit has already cleared typing_, so this end leaves the depth at 0 and the
  // rendering below goes ahead.
  builder.OnEditEnd();
  EXPECT_FALSE(builder.IsSuppressed());
  EXPECT_TRUE(builder.RenderRange(around));
  EXPECT_EQ(RenderedText(label), u"x");
}

TEST_F(RenderDOMBuilderTest, DataGridsRenderOnlyWithoutEditButtons) {
  RenderDOMBuilder builder(document_.AsDoc());
  const int showEditButton = AttrNameToId(u"showEditButton", false, true);
  ::Run* grid = tree_.Element(document_.root, TagNameToId(u"ASP:DATAGRID", false));
  // RenderRun is called directly, so IsRenderable plays no part; the grid has no showEditButton
  // yet and gets "false" written to it.
  ASSERT_TRUE(builder.RenderRun(grid));
  EXPECT_EQ(CString(grid->GetAttribute(showEditButton, u"", false)), u"false");
  ::Run* table = grid->NestedTop()->FirstChildRaw();
  ASSERT_NE(table, nullptr);
  // The template's table is the first run in the container, so it carries the switch as well.
  EXPECT_EQ(CString(table->GetAttribute(showEditButton, u"", false)), u"false");

  ::Run* editable = tree_.Element(document_.root, TagNameToId(u"ASP:DATAGRID", false));
  // Upper case on purpose: the comparison ignores case, and the refusal comes before the renderer
  // is asked.
  editable->SetAttribute(showEditButton, u"TRUE", nullptr);
  EXPECT_FALSE(builder.RenderRun(editable));
  EXPECT_EQ(editable->NestedTop(), nullptr);
}

TEST_F(RenderDOMBuilderTest, NothingRendersWithoutRenderers) {
  GetExternalRendererManager().ClearRenderers();
  RenderDOMBuilder builder(document_.AsDoc());
  ::Run* label = ServerLabel(document_.root, u"x");
  EXPECT_FALSE(builder.RefreshAll());
  EXPECT_EQ(label->NestedTop(), nullptr);
  // CanRender fails before the bracket opens, so neither the view nor the parser is called.
  EXPECT_EQ(document_.willRender, 0);
  EXPECT_EQ(document_.parses, 0);
}

}  // namespace
