/*
 * Keeps the list of service slots that are expected to be empty and explains each empty slot in
 * the log. LogEmptyServiceSlots takes the current slots from ListServiceSlots, joins table and
 * slot into one name and looks that name up in kSeams, so an entry counts only if its text matches
 * exactly. What the entry holds then picks the wording. Slots are judged as they stand at the
 * call, so it belongs after the tables have been filled.
 */
#include "shell/program/seams.h"

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/neighbours/empty_slot.h"
#include "shell/program/service_tables.h"

namespace {

constexpr std::string_view kNoSiteWindow = "this program makes no site window";
// A site previews through its server, and names URLs in server code, only
// by a server model.
constexpr std::string_view kNoServerModel = "this program registers no server model";

// An entry that sets neverMade writes {} for piece, as the fields are filled by position. The
// lookup is linear, so the sorted order is for readers only.
const std::vector<Seam> kSeams = {
    // Entries of subsystems up to 17 name the piece of that subsystem still to
    // come, or what the program never makes.
    {"ApplicationNeighbours.previousFocusInSitePanel", 29, {}, kNoSiteWindow},
    {"ApplicationNeighbours.showFTPLog", 29, {}, kNoSiteWindow},
    {"BatchFileState.focusedViewHasOneFile", 27, {}, kNoSiteWindow},
    {"DocumentSaveServices.offerSiteSetup", 23},
    {"FileBrowserServices.selectSiteComboText", 27, {}, kNoSiteWindow},
    {"FileBrowserServices.siteComboText", 27, {}, kNoSiteWindow},
    {"LinkFinderServices.serverModelURLPatterns", 31, {}, kNoServerModel},
    {"LinkFixServices.reapplyDocumentStyles", 26, {}, "the document rebuilds its own styles"},
    {"LinkFixServices.updateLibraryItem", 23},
    {"ObjectCommandServices.siteFilesChanged", 29, {}, kNoSiteWindow},
    {"OpenDocumentNeighbours.selectInSiteFiles", 27, {}, kNoSiteWindow},
    {"OpenWithNeighbours.refreshSiteFiles", 29, {}, kNoSiteWindow},
    {"PreviewServices.sitePreviewsThroughServer", 19, {}, kNoServerModel},
    {"RectTransformServices.adjustEdgeMovements", 11, "the layout view's drawing, moving and resizing of boxes"},
    {"RectTransformServices.collectObjectEdges", 11, "the layout view's drawing, moving and resizing of boxes"},
    {"RectTransformServices.objectSnappingOn", 11, "the layout view's drawing, moving and resizing of boxes"},
    {"RectTransformServices.snapPointToTableCells", 9, "the layout view's drawing, moving and resizing of boxes"},
    {"RectTransformServices.viewMode", 11, "the layout view's drawing, moving and resizing of boxes"},
    {"ScriptApiNeighbours.tagSelectorRun", 12, {}, "this program makes no tag selector bar"},
    {"SiteListServices.cancelSiteWindowConnect", 29, {}, kNoSiteWindow},
    {"SiteListServices.closeSiteWindowLater", 29, {}, kNoSiteWindow},
    {"SiteListServices.refreshSitePanel", 29, {}, kNoSiteWindow},
    {"SiteListServices.resetSiteMapView", 29, {}, kNoSiteWindow},
    {"SiteListServices.setSiteWindowOperation", 29, {}, kNoSiteWindow},
    {"SiteListServices.showSite", 29, {}, kNoSiteWindow},
    {"SiteListServices.sitePanelFlag", 29, {}, kNoSiteWindow},
    {"SiteListServices.siteWindowBusy", 29, {}, kNoSiteWindow},
    {"SpacerImageServices.markSiteFileViewForRefresh", 27, {}, kNoSiteWindow},
};

}  // namespace

// The span views kSeams itself, so it must not be asked for while another file's globals are being
// initialized, when kSeams may not be built yet.
std::span<const Seam> WaitingSeams() { return kSeams; }

void LogEmptyServiceSlots() {
  for (const ServiceSlot& slot : ListServiceSlots()) {
    if (slot.filled) continue;
    const std::string name = std::string(slot.table) + "." + std::string(slot.slot);
    const auto seam = std::find_if(kSeams.begin(), kSeams.end(), [&](const Seam& s) { return s.slot == name; });
    // This case comes before the others because seam is end() here and must not be read.
    if (seam == kSeams.end()) {
      NoteEmptySlot(name, "");
      continue;
    }
    // Tested before piece and subsystem, so SiteListServices.showSite is logged as staying empty
    // and its number 29 is not mentioned.
    if (!seam->neverMade.empty()) {
      NoteEmptySlot(name, "stays empty: " + std::string(seam->neverMade));
      continue;
    }
    // LinkFixServices.updateLibraryItem has no piece and gives "waits for subsystem 23";
    // RectTransformServices.viewMode has one, which replaces its number 11.
    std::string waitsFor =
        seam->piece.empty() ? "subsystem " + std::to_string(seam->subsystem) : std::string(seam->piece);
    NoteEmptySlot(name, "waits for " + waitsFor);
  }
}
