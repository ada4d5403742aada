/*
 * Decides which runs of a page document stand for server markup and hangs the external renderer's
 * output under them as nested run trees. Edit events set or lift the typing suppression and record
 * a changed range. When the selection is committed, that range goes to UpdateRange, which walks it
 * and then climbs from its start to the nearest renderable ancestor. Both paths end in RenderRun,
 * which gets markup from the renderer manager, parses it into a fresh container and links that to
 * the run. Document, view and style calls go through the RenderServices slots.
 */
#include "engine/markup/rendering/render_dom_builder.h"

#include "engine/markup/rendering/external_renderer_manager.h"
#include "engine/markup/rendering/render_services.h"
#include "engine/model/documents/model_neighbours.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/positions/run_walker.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/runs/text_run_queries.h"

namespace {

// IsTyping compares these with EditDescriptor::GetOpcode, so they must equal the opcodes the
// editor gives to those three edits.
constexpr int kOpcodeInsertText = 122;
constexpr int kOpcodeDeleteKey = 23;
constexpr int kOpcodeBackspaceKey = 6;

bool IsTyping(int opcode) {
  return opcode == kOpcodeInsertText || opcode == kOpcodeDeleteKey || opcode == kOpcodeBackspaceKey;
}

int TagIdNamed(const char16_t* name) { return TagNameToId(name, false); }

bool IsTag(const Run* run, const char16_t* name) { return run->tag == TagIdNamed(name); }

// Elements of the data-grid kind render only without their edit buttons.
bool HasEditButtonSwitch(const Run* run) {
  return run->kind == RUN_ELEMENT && (IsTag(run, u"ASP:DATAGRID") || IsTag(run, u"ASP:DATALIST"));
}

int ShowEditButtonAttr() {
  // The id is looked up on the first call and then kept.
  static const int id = AttrNameToId(u"showEditButton", false, true);
  return id;
}

// Says whether run->tag can be looked up as a name; IsRenderable asks this before it touches the
// tag.
bool HasTagId(const Run* run) {
  switch (run->kind) {
    case RUN_EMPTY_TAG:
    case RUN_CONTAINER:
    case RUN_ELEMENT:
    case RUN_OBJECT_ELEMENT: return true;
    case RUN_DIRECTIVE:
    case RUN_VERBATIM:
      // Server blocks carry the tag registered with their delimiters.
      return run->tag >= kFirstRunTimeTagId;
    default: return false;
  }
}

// A tag met at run time whose name has a name-space prefix ("asp:label").
bool IsPrefixedRunTimeTag(int tag) {
  if (tag < kFirstRunTimeTagId) return false;
  const char16_t* name = TagIdToName(tag);
  // The search starts at the second character, so a prefix of at least one character is needed:
  // "asp:label" matches, ":label" does not. The name[0] test keeps name + 1 inside an empty name.
  return name && name[0] && std::u16string_view(name + 1).find(u':') != std::u16string_view::npos;
}

// The output element of the application server renders when it holds
// dynamic content, with nothing but lock markers and blank text beside it.
bool IsRenderableServerOutput(const Run* run) {
  if (run->kind != RUN_ELEMENT || !IsTag(run, u"bqoutput")) return false;
  // Stays false for an element that is empty or holds only blank text, which is therefore not
  // renderable.
  bool content = false;
  for (const Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) {
    if (IsBlankTaggedText(child)) continue;
    const bool lock = child->kind == RUN_EMPTY_TAG && (IsTag(child, u"QV:BEGINLOCK") || IsTag(child, u"QV:ENDLOCK"));
    const bool dynamic = child->kind == RUN_ELEMENT && IsTag(child, u"QV_DYNAMIC_CONTENT");
    if (!lock && !dynamic) return false;
    content = true;
  }
  return content;
}

// The walk of a range: server runs outside rendered elements are rendered,
// everything else loses its rendering.
struct ServerTagConverter : RunScanner {
  RenderDOMBuilder* builder = nullptr;
  Run* renderedElement = nullptr;
  bool rendered = false;

  // The walker calls this on entering and on leaving a run. While renderedElement is set, the walk
  // is below a rendered element, whose replacement already covers its content, so the runs there
  // only lose old renderings.
  static int Visit(RunWalker* walker, Run* run, int, int leaving, void*) {
    auto* self = static_cast<ServerTagConverter*>(walker);
    if (leaving) {
      if (run == self->renderedElement) self->renderedElement = nullptr;
      return kWalkContinue;
    }
    if (self->renderedElement) {
      self->builder->DropRendering(run);
      return kWalkContinue;
    }
    if (self->builder->IsRenderable(run)) {
      // When rendering fails, renderedElement stays null, so the children are still considered one
      // by one. RenderRun has already dropped the old rendering by then.
      if (self->builder->RenderRun(run)) {
        self->rendered = true;
        if (run->IsContainer()) self->renderedElement = run;
      }
    } else {
      self->builder->DropRendering(run);
    }
    return kWalkContinue;
  }

  explicit ServerTagConverter(RenderDOMBuilder* owner) : builder(owner) {
    // Every run kind gets the same callback, because runs that are not renderable must be visited
    // too in order to lose stale renderings.
    for (int kind = RUN_TEXT; kind <= RUN_OBJECT_ELEMENT; ++kind) callbacks[kind] = &Visit;
  }
};

}  // namespace

RenderDOMBuilder::RenderDOMBuilder(CorvelDoc* document) : document_(document) {
  const RenderServices& services = GetRenderServices();
  // A null document, an empty slot or a negative answer leaves the builder unregistered, and the
  // destructor then removes nothing.
  registered_ = document_ && services.addListener && services.addListener(document_, this, cookie_) >= 0;
}

RenderDOMBuilder::~RenderDOMBuilder() {
  if (registered_ && GetRenderServices().removeListener) GetRenderServices().removeListener(document_, this, cookie_);
}

// ---- the document's events ------------------------------------------------------

int RenderDOMBuilder::OnEditBegin(const RunRange&, const EditDescriptor* descriptor) {
  // An edit without a descriptor counts as opcode 0, which is not typing, and so ends a running
  // suppression.
  const int opcode = descriptor ? descriptor->GetOpcode() : 0;
  if (IsTyping(opcode)) {
    ++suppressionDepth_;
    typing_ = true;
  } else if (typing_) {
    typing_ = false;
    --suppressionDepth_;
  }
  return 0;
}

int RenderDOMBuilder::OnRangeChanged(const RunRange& range, int) {
  // The range arrives const, so a copy is normalized. Only the newest range is held: a further
  // change before OnSelectionCommitted replaces it.
  RunRange copy = range;
  copy.start.Normalize();
  copy.end.Normalize();
  pending_ = copy;
  return 0;
}

int RenderDOMBuilder::OnRangeWillChange(const RunRange&, int) { return 0; }

int RenderDOMBuilder::OnSelectionCommitted(const RunRange&) {
  if (pending_) {
    // The range is copied and pending_ cleared before rendering starts, so one recorded change is
    // handled by one commit only.
    const RunRange range = *pending_;
    pending_.reset();
    UpdateRange(range);
  }
  return 0;
}

int RenderDOMBuilder::OnEditEnd() {
  // typing_ guards the counter: if another edit has already lifted the suppression in OnEditBegin,
  // nothing is subtracted a second time.
  if (typing_) {
    typing_ = false;
    --suppressionDepth_;
  }
  return 0;
}

int RenderDOMBuilder::OnDeferredRefresh() { return 0; }
int RenderDOMBuilder::OnRefresh(int, int) { return 0; }

// ---- rendering --------------------------------------------------------------------

bool RenderDOMBuilder::IsRenderable(Run* run) const {
  if (!run || !HasTagId(run)) return false;
  if (!TagHasLibraryText(run->tag, false) && !IsPrefixedRunTimeTag(run->tag)) return false;
  // The page's server language matters only for elements and empty tags; the other tagged kinds
  // are accepted here. On a BQML page an element must also pass IsRenderableServerOutput, and an
  // empty tag cannot, since that asks for RUN_ELEMENT.
  if (run->kind != RUN_ELEMENT && run->kind != RUN_EMPTY_TAG) return true;
  const RenderServices& services = GetRenderServices();
  const bool bqml = services.serverLanguage && services.serverLanguage(document_).CompareNoCase(u"BQML") == 0;
  return !bqml || IsRenderableServerOutput(run);
}

bool RenderDOMBuilder::DropRendering(Run* run) {
  if (!run || !run->NestedTop()) return false;
  Run* nested = run->NestedTop();
  // Both links are cut before the tree is freed, so the run never points at freed runs.
  run->SetNestedTop(nullptr);
  nested->SetNestedHost(nullptr);
  const RenderServices& services = GetRenderServices();
  if (RunFactory* factory = services.runFactory ? services.runFactory(document_) : nullptr) factory->Free(nested);
  return true;
}

bool RenderDOMBuilder::RenderRun(Run* run) {
  // The old rendering goes first, so each failing return below leaves the run with no rendering
  // instead of an outdated one.
  DropRendering(run);
  const bool editButtons = HasEditButtonSwitch(run);
  if (editButtons) {
    CString shown;
    run->GetAttributeInto(ShowEditButtonAttr(), u"", shown, false);
    // shown keeps the value read before this write. A missing or empty attribute becomes "false"
    // and rendering goes on, while "true" in any letter case refuses the run on the next line.
    if (shown.IsEmpty()) run->SetAttribute(ShowEditButtonAttr(), u"false", nullptr);
    if (shown.CompareNoCase(u"true") == 0) return false;
  }
  CString text;
  if (!GetExternalRendererManager().Render(run, document_, text)) return false;
  const RenderServices& services = GetRenderServices();
  RunFactory* factory = services.runFactory ? services.runFactory(document_) : nullptr;
  if (!factory || !services.parseMarkupInto) return false;
  Run* container = factory->CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  if (!container) return false;
  // Until it is linked to the run, the container belongs to this method, so each failing path from
  // here on must free it.
  if (services.parseMarkupInto(document_, text, container) != 0) {
    factory->Free(container);
    return false;
  }
  // The link has two directions and both must succeed. If the second fails, the first is undone
  // before the container is freed.
  if (!run->SetNestedTop(container) || !container->SetNestedHost(run)) {
    run->SetNestedTop(nullptr);
    factory->Free(container);
    return false;
  }
  // The switch is repeated on the rendered table, provided the table is the first run of the
  // replacement.
  if (editButtons) {
    Run* first = container->FirstChildRaw();
    if (first && first->kind == RUN_ELEMENT && first->tag == TAG_TABLE)
      first->SetAttribute(ShowEditButtonAttr(), u"false", nullptr);
  }
  return true;
}

bool RenderDOMBuilder::CanRender() const { return !IsSuppressed() && GetExternalRendererManager().HasRenderers(); }

bool RenderDOMBuilder::RenderRange(const RunRange& range) {
  if (!CanRender()) return false;
  // The walk follows the source tree, never into renderings.
  NestedWalkModeScope sourceTree(0);
  // One converter serves the whole walk and collects in rendered whether at least one run got a
  // rendering; styles are applied again only then.
  ServerTagConverter converter(this);
  converter.Walk(range, nullptr);
  if (converter.rendered) ReapplyStyles(range);
  return converter.rendered;
}

bool RenderDOMBuilder::UpdateRange(const RunRange& range) {
  if (!CanRender()) return false;
  bool rendered = RenderRange(range);
  bool again = false;
  // Climbs from the range's start run to the root. Ancestors that are not renderable lose their
  // rendering, and the first renderable one is rendered again and ends the climb, so runs above it
  // stay untouched.
  for (Run* run = range.start.run; run; run = run->parent) {
    if (IsRenderable(run)) {
      BeginRenderBracket(range);
      again = RenderRun(run);
      EndRenderBracket();
      break;
    }
    DropRendering(run);
  }
  if (again) ReapplyStyles(range);
  return rendered || again;
}

bool RenderDOMBuilder::RefreshAll() {
  // Checked before the bracket opens, so the view hears nothing when rendering is suppressed or no
  // renderer is loaded.
  if (!CanRender()) return false;
  Run* root = NeighbourDocumentRootRun(document_);
  if (!root) return false;
  RunRange whole;
  whole.Set(root, kOffsetInsideStart, root, kOffsetInsideEnd, 2);
  BeginRenderBracket(whole);
  const bool rendered = RenderRange(whole);
  EndRenderBracket();
  return rendered;
}

void RenderDOMBuilder::BeginRenderBracket(const RunRange& range) {
  // Kept until EndRenderBracket so that the view gets the same range before and after; each Begin
  // needs its End.
  renderRange_ = range;
  if (GetRenderServices().viewWillRender) GetRenderServices().viewWillRender(document_, renderRange_);
}

void RenderDOMBuilder::EndRenderBracket() {
  if (GetRenderServices().viewRendered) GetRenderServices().viewRendered(document_, renderRange_);
  renderRange_ = RunRange();
}

void RenderDOMBuilder::ReapplyStyles(const RunRange& range) {
  const RenderServices& services = GetRenderServices();
  // Without the lookup slot the range counts as free of style content and nothing is restyled.
  // Style-sheet content rebuilds the whole document, styled runs only the range.
  const int answer = services.styleContentOfRange ? services.styleContentOfRange(document_, range) : kNoStyleContent;
  if (answer == kHoldsStyleContent && services.rebuildStyles) {
    services.rebuildStyles(document_);
  } else if (answer == kStyledRunsInRange && services.reapplyStyles) {
    services.reapplyStyles(document_, range);
  }
}
