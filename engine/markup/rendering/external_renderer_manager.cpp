/*
 * Finds the replacement text of a run by testing the renderers in the order they were added and
 * using the first match, either as a filled-in template or as a call into the server model's page.
 * Pages are opened on first need, kept by model name and closed with the manager. Services may be
 * unset, so each is tested before it is called. Source mode is off for the whole of a render and
 * comes back on every way out.
 */
#include "engine/markup/rendering/external_renderer_manager.h"

#include "engine/markup/rendering/render_services.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run.h"
#include "foundation/config/app_folders.h"

namespace {

// The program's source-mode switch, off while a run is rendered.
class SourceModeOff {
 public:
  SourceModeOff() {
    const RenderServices& services = GetRenderServices();
    // Remembers only a mode that was on, so a switch found off is never touched.
    saved_ = services.sourceMode && services.sourceMode();
    if (saved_ && services.setSourceMode) services.setSourceMode(false);
  }
  ~SourceModeOff() {
    if (saved_ && GetRenderServices().setSourceMode) GetRenderServices().setSourceMode(true);
  }
  // A copy would switch the mode back on a second time, perhaps too early.
  SourceModeOff(const SourceModeOff&) = delete;
  SourceModeOff& operator=(const SourceModeOff&) = delete;

 private:
  bool saved_;
};

}  // namespace

// A tag id without a name can match only a "*" entry. The result points into tags and lasts until
// that list changes.
const RendererTagEntry* ExternalRenderer::EntryFor(const Run* run) const {
  const char16_t* name = TagIdToName(run->tag);
  for (const RendererTagEntry& entry : tags) {
    if (entry.tagName == u"*" || (name && entry.tagName.CompareNoCase(name) == 0)) return &entry;
  }
  return nullptr;
}

// Parameters are put in one after another, so a marker that arrives inside a value is replaced too
// if its own parameter comes later. Markers without a parameter stay in the text.
CString ExpandRendererTemplate(const CString& textTemplate, const RendererParameters& parameters) {
  CString text = textTemplate;
  for (const auto& [name, value] : parameters) {
    CString marker(u"@@");
    marker += CString(name);
    marker += u"@@";
    text.Replace(marker, value);
  }
  return text;
}

ExternalRendererManager::~ExternalRendererManager() {
  const RenderServices& services = GetRenderServices();
  for (auto& [model, page] : pages_) {
    if (page && services.closeRendererPage) services.closeRendererPage(page);
  }
}

ExternalRendererManager& GetExternalRendererManager() {
  // The services outlive the manager, whose destruction closes pages through them.
  GetRenderServices();
  static ExternalRendererManager manager;
  return manager;
}

// Nothing is put between the configuration folder and "Translators", so the folder's path must end
// in a separator.
CString ExternalRendererManager::RendererPagePath(const CString& serverModel) {
  CString path = GetAppConfigurationFolder();
  path += u"Translators\\";
  path += serverModel;
  path += u"\\ExternalRenderers.htm";
  return path;
}

bool ExternalRendererManager::Render(Run* run, CorvelDoc* document, CString& text) {
  // Emptied first, so a run that no renderer matches does not leave the caller's old text behind.
  text.Empty();
  SourceModeOff sourceModeOff;
  document_ = document;
  matches_.clear();
  if (run->kind == RUN_ELEMENT || run->kind == RUN_EMPTY_TAG) {
    for (ExternalRenderer& renderer : renderers_) {
      const RendererTagEntry* entry = renderer.EntryFor(run);
      if (!entry) continue;
      RendererParameters parameters;
      bool passed = true;
      for (RendererCondition& condition : renderer.conditions) {
        if (!condition.Evaluate(run)) {
          passed = false;
          break;
        }
        // When two conditions set the same name, the later one wins. The map belongs to this
        // renderer's attempt, so a failed renderer leaves nothing to the next.
        for (const auto& [name, value] : condition.Parameters()) parameters[name] = value;
      }
      // Holds pointers into renderers_, which adding or clearing renderers can make invalid; the
      // next render clears the matches before using any.
      if (passed) matches_.emplace(run, RendererMatch{&renderer, entry, std::move(parameters)});
    }
  }
  if (!matches_.empty()) {
    // All keys are the same run, and a multimap keeps equal keys in the order of insertion, so
    // begin() is the renderer added first.
    const RendererMatch& match = matches_.begin()->second;
    if (match.renderer->resultKind == ExternalRenderer::kTextTemplate) {
      text = ExpandRendererTemplate(match.renderer->functionOrTemplate, match.parameters);
    } else {
      text = CallRendererFunction(match.renderer->functionOrTemplate, run);
    }
  }
  document_ = nullptr;
  return !text.IsEmpty();
}

CString ExternalRendererManager::CallRendererFunction(const CString& name, Run* run) {
  const RenderServices& services = GetRenderServices();
  const std::u16string model(serverModel_.View());
  auto found = pages_.find(model);
  if (found == pages_.end()) {
    CorvelDoc* page = services.openRendererPage ? services.openRendererPage(RendererPagePath(serverModel_)) : nullptr;
    // A null page is stored as well, so a model whose page failed to open is not tried again.
    found = pages_.emplace(model, page).first;
  }
  CorvelDoc* page = found->second;
  CString result;
  if (!page || !services.pageDefinesFunction || !services.pageDefinesFunction(page, name)) return result;
  // A status other than 0 discards whatever the function had already written to result.
  if (!services.callPageFunction || services.callPageFunction(page, name, run, result) != 0) result.Empty();
  return result;
}
