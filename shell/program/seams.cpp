#include "shell/program/seams.h"

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/neighbours/empty_slot.h"
#include "shell/program/service_tables.h"

namespace {

const std::vector<Seam> kSeams = {
    // Entries of subsystems up to 17 name the piece of that subsystem still to
    // come.
    {"ApplicationNeighbours.insertLinkToDocument", 30},
    {"ApplicationNeighbours.isOfficeDocument", 30},
    {"ApplicationNeighbours.previousFocusInSitePanel", 29},
    {"ApplicationNeighbours.setLockedRegionsEditable", 23},
    {"ApplicationNeighbours.showFTPLog", 29},
    {"BatchFileState.focusedViewHasOneFile", 27},
    {"DocumentSaveServices.offerSiteSetup", 23},
    {"DropServices.excelAvailable", 30},
    {"DropServices.wordAvailable", 30},
    {"FileBrowserServices.selectSiteComboText", 27, "the site window's site bar"},
    {"FileBrowserServices.siteComboText", 27, "the site window's site bar"},
    {"FoundationNeighbourServices.makeReferenceForPage", 21},
    {"LinkFinderServices.serverModelURLPatterns", 31},
    {"LinkFixServices.reapplyDocumentStyles", 26},
    {"LinkFixServices.updateLibraryItem", 23},
    {"ObjectCommandServices.siteFilesChanged", 29},
    {"OpenDocumentNeighbours.selectInSiteFiles", 27},
    {"OpenWithNeighbours.refreshSiteFiles", 29},
    {"PasteServices.contentAllowedForRole", 21},
    {"PasteServices.holdRoleByte", 21},
    {"PasteServices.restoreRoleByte", 21},
    {"PreviewServices.sitePreviewsThroughServer", 19},
    {"RectTransformServices.adjustEdgeMovements", 11, "the layout view's drawing, moving and resizing of boxes"},
    {"RectTransformServices.collectObjectEdges", 11, "the layout view's drawing, moving and resizing of boxes"},
    {"RectTransformServices.objectSnappingOn", 11, "the layout view's drawing, moving and resizing of boxes"},
    {"RectTransformServices.snapPointToTableCells", 9, "the layout view's drawing, moving and resizing of boxes"},
    {"RectTransformServices.viewMode", 11, "the layout view's drawing, moving and resizing of boxes"},
    {"ScriptApiNeighbours.tagSelectorRun", 12, "the editor frame's tag selector bar"},
    {"ScriptApiServices.defineTemplateFunctions", 23},
    {"SiteListDialogNeighbours.beginSiteEdit", 29},
    {"SiteListDialogNeighbours.endSiteEdit", 29},
    {"SiteListDialogNeighbours.refreshSiteBar", 29},
    {"SiteListServices.cancelSiteWindowConnect", 29},
    {"SiteListServices.closeSiteWindowLater", 29},
    {"SiteListServices.refreshSitePanel", 29},
    {"SiteListServices.resetSiteMapView", 29},
    {"SiteListServices.setSiteWindowOperation", 29},
    {"SiteListServices.showSite", 29},
    {"SiteListServices.sitePanelFlag", 29},
    {"SiteListServices.siteWindowBusy", 29},
    {"SpacerImageServices.markSiteFileViewForRefresh", 27},
    {"StartPageNeighbours.templateCategories", 23},
    {"StartPageServices.createExtensionDocument", 23},
    {"StyleOperationHooks.confirmMakeWritable", 26},
    {"ToolbarWindowServices.stylePanelStyleCount", 26},
    {"WorkspaceEventNeighbours.revertReceivedDraft", 18, "the workspace's revert of drafts in review"},
};

}  // namespace

std::span<const Seam> WaitingSeams() { return kSeams; }

void LogEmptyServiceSlots() {
  for (const ServiceSlot& slot : ListServiceSlots()) {
    if (slot.filled) continue;
    const std::string name = std::string(slot.table) + "." + std::string(slot.slot);
    const auto seam = std::find_if(kSeams.begin(), kSeams.end(), [&](const Seam& s) { return s.slot == name; });
    if (seam == kSeams.end()) {
      NoteEmptySlot(name, "");
      continue;
    }
    std::string waitsFor =
        seam->piece.empty() ? "subsystem " + std::to_string(seam->subsystem) : std::string(seam->piece);
    NoteEmptySlot(name, "waits for " + waitsFor);
  }
}
