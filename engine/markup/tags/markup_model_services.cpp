#include "engine/markup/tags/markup_model_services.h"

#include "engine/markup/tags/tag_library_list.h"
#include "engine/model/documents/model_neighbours.h"
#include "engine/model/documents/model_services.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"

void InstallMarkupModelServices() {
  RunModelServices& services = GetRunModelServices();
  // The tag libraries of the active document.
  services.tagHasLibraryText = [](int tagId) {
    return GetTagLibraryRegistry().TagHasLibraryText(TagLibraryScope{0, ActiveServerModel()}, tagId);
  };
  // Declaration order, hidden attributes included: the order attributes are
  // written in.
  services.collectTagAttrNames = [](const TagInfo* tag, std::vector<CString>& names) {
    if (tag) tag->CollectChildNames(names, true, false);
  };
  ModelNeighbours& neighbours = GetModelNeighbours();
  neighbours.mapThirdPartyTag = &MapThirdPartyTag;
  neighbours.hasThirdPartyTagSpec = [](int tagId) { return FindThirdPartyTagSpec(tagId) != nullptr; };
  neighbours.tagDefinedByNonHTMLLibrary = [](int tagId) {
    return GetTagLibraryRegistry().IsDefinedByNonHTMLLibrary(tagId);
  };
}
