// External renderers: for runs that stand for server markup, a replacement
// text that the design view shows instead, produced from a text template or
// by a script function of the server model's renderer page. Each renderer
// names the tags it applies to and the conditions a run must meet.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/markup/rendering/renderer_condition.h"
#include "platform/base/strings/cstring.h"

class CorvelDoc;
struct Run;

struct RendererTagEntry {
  CString tagName;  // "*" for every tag
  CString extra;
};

struct ExternalRenderer {
  enum ResultKind : int { kScriptFunction = 0, kTextTemplate = 1 };

  int resultKind = kTextTemplate;
  CString functionOrTemplate;
  std::vector<RendererCondition> conditions;
  std::vector<RendererTagEntry> tags;

  // The entry that names the run's tag (or "*"), or null.
  const RendererTagEntry* EntryFor(const Run* run) const;
};

struct RendererMatch {
  ExternalRenderer* renderer;
  const RendererTagEntry* tag;
  RendererParameters parameters;
};

// "@@name@@" in the template becomes the parameter of that name.
CString ExpandRendererTemplate(const CString& textTemplate, const RendererParameters& parameters);

class ExternalRendererManager {
 public:
  ExternalRendererManager() = default;
  ~ExternalRendererManager();
  ExternalRendererManager(const ExternalRendererManager&) = delete;
  ExternalRendererManager& operator=(const ExternalRendererManager&) = delete;

  void AddRenderer(ExternalRenderer renderer) { renderers_.push_back(std::move(renderer)); }
  void ClearRenderers() { renderers_.clear(); }
  bool HasRenderers() const { return !renderers_.empty(); }
  // The server model whose renderer page script renderers call.
  void SetServerModel(const CString& name) { serverModel_ = name; }
  const CString& GetServerModel() const { return serverModel_; }

  // The replacement text of the run from the first renderer that matches
  // it; false when none does or the text is empty.
  bool Render(Run* run, CorvelDoc* document, CString& text);

  // The renderer page of a server model: "ExternalRenderers.htm" in its
  // folder under the configuration's "Translators".
  static CString RendererPagePath(const CString& serverModel);

 private:
  CString CallRendererFunction(const CString& name, Run* run);

  std::vector<ExternalRenderer> renderers_;
  std::multimap<const Run*, RendererMatch> matches_;
  CString serverModel_;
  CorvelDoc* document_ = nullptr;               // the document being rendered
  std::map<std::u16string, CorvelDoc*> pages_;  // by server model; null when it would not load
};

// The one manager of the program, made on first use.
ExternalRendererManager& GetExternalRendererManager();
