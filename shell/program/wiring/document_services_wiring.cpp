/*
 * Brings the page documents' service tables up and down as one unit. Wiring runs the separate
 * groups one after another and then fills the paste table directly, since that has no group of its
 * own. Unwiring empties the paste table first and then takes the groups in the reverse order. A
 * group added to one function needs its counterpart at the mirrored place in the other.
 */
#include "shell/program/wiring/document_services_wiring.h"

#include "engine/edit/contexts/single_line_paragraphs.h"
#include "engine/edit/paste/paste_services.h"
#include "engine/model/documents/model_services.h"
#include "script/api/roles/paste_role_rules.h"
#include "shell/program/wiring/bookmarks_wiring.h"
#include "shell/program/wiring/document_services_choosers.h"
#include "shell/program/wiring/document_services_commands.h"
#include "shell/program/wiring/document_services_links.h"
#include "shell/program/wiring/document_services_panels.h"
#include "shell/program/wiring/document_services_saving.h"
#include "shell/program/wiring/document_services_sites.h"
#include "shell/program/wiring/document_services_views.h"
#include "shell/program/wiring/preview_wiring.h"

void WireDocumentServices() {
  WireDocumentCommandServices();
  WireDocumentSaveServices();
  WireSiteServices();
  WirePanelAndPreviewServices();
  WirePreviewBrowsers();
  WireBookmarks();
  WireViewServices();
  WireChooserServices();
  WireLinkServices();
  // One rule for every edit: with no role the style form is the default.
  GetPasteServices().roleUsesCssForSingleLineParagraphs = ServiceUsesCssForSingleLineParagraphs;
  // The int is not used, and the document is dereferenced at once, so a paste has to pass a real
  // one.
  GetPasteServices().convertSingleLineParagraphs = [](CorvelDoc* doc, int) {
    ConvertSelectedSingleLineParagraphs(*doc);
  };
  // A paste brings in only what the role's user could make by hand.
  GetPasteServices().holdRoleByte = HoldSingleLineParagraphRule;
  // Counterpart of holdRoleByte above; the two are set and cleared together so that a rule that
  // was held can be restored.
  GetPasteServices().restoreRoleByte = RestoreSingleLineParagraphRule;
  GetPasteServices().contentAllowedForRole = PastedContentAllowedForRole;
  GetPasteServices().pastesWordProcessorTextOnly = PastesWordProcessorTextOnly;
}

// The document commands are wired first and therefore cleared last.
void UnwireDocumentServices() {
  GetPasteServices().pastesWordProcessorTextOnly = nullptr;
  GetPasteServices().contentAllowedForRole = nullptr;
  GetPasteServices().restoreRoleByte = nullptr;
  GetPasteServices().holdRoleByte = nullptr;
  GetPasteServices().roleUsesCssForSingleLineParagraphs = nullptr;
  GetPasteServices().convertSingleLineParagraphs = nullptr;
  UnwireLinkServices();
  UnwireChooserServices();
  UnwireViewServices();
  UnwireBookmarks();
  UnwirePreviewBrowsers();
  UnwirePanelAndPreviewServices();
  UnwireSiteServices();
  UnwireDocumentSaveServices();
  UnwireDocumentCommandServices();
}
