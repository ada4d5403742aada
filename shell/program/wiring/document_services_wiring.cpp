#include "shell/program/wiring/document_services_wiring.h"

#include "engine/edit/contexts/single_line_paragraphs.h"
#include "engine/edit/paste/paste_services.h"
#include "script/api/roles/role_settings.h"
#include "shell/program/wiring/document_services_choosers.h"
#include "shell/program/wiring/document_services_commands.h"
#include "shell/program/wiring/document_services_links.h"
#include "shell/program/wiring/document_services_panels.h"
#include "shell/program/wiring/document_services_saving.h"
#include "shell/program/wiring/document_services_sites.h"
#include "shell/program/wiring/document_services_views.h"

void WireDocumentServices() {
  WireDocumentCommandServices();
  WireDocumentSaveServices();
  WireSiteServices();
  WirePanelAndPreviewServices();
  WireViewServices();
  WireChooserServices();
  WireLinkServices();
  GetPasteServices().roleUsesCssForSingleLineParagraphs = [] {
    const RoleSettings* role = CurrentRoleSettings();
    return role && role->editSingleLineParagraphsUseCss;
  };
  GetPasteServices().convertSingleLineParagraphs = [](CorvelDoc* doc, int) {
    ConvertSelectedSingleLineParagraphs(*doc);
  };
}

void UnwireDocumentServices() {
  GetPasteServices().roleUsesCssForSingleLineParagraphs = nullptr;
  GetPasteServices().convertSingleLineParagraphs = nullptr;
  UnwireLinkServices();
  UnwireChooserServices();
  UnwireViewServices();
  UnwirePanelAndPreviewServices();
  UnwireSiteServices();
  UnwireDocumentSaveServices();
  UnwireDocumentCommandServices();
}
