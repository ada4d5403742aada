/*
 * Decides which map commands are enabled and runs those the view handles itself. OnCmdMsg sends
 * update requests to UpdateCommand and commands to RunCommand, and whatever they decline goes on
 * to the base class. Enabling depends on the current site and on the model's selection, both read
 * afresh at each request. Commands for the local files view pass through Forward, which hands over
 * the selected paths before the operation runs. The put, check-in and link-visibility handlers can
 * also be called directly, without the enabling rules.
 */
#include <algorithm>
#include <array>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "platform/afx/msg_map.h"
#include "platform/base/strings/numbered_text.h"
#include "siteviews/map/site_map_model.h"
#include "siteviews/map/site_map_node.h"
#include "siteviews/map/site_view.h"

namespace {

// Commands that need a current site; 32375 to 32377 also show the model's
// display options as check marks.
constexpr std::array<UINT, 9> kSiteMapNeedsSite = {32375, 32376, 32377, 40028, 32778, 40048, 32779, 40070, 40052};
// Commands that need a current site with a local root folder.
constexpr std::array<UINT, 8> kSiteMapNeedsLocalRoot = {30009, 32349, 32350, 32354, 32383, 32384, 32386, 40050};
// Commands that need selected nodes or the rename field.
constexpr std::array<UINT, 25> kSiteMapNeedsNodes = {40036, 57608, 32348, 32368, 32370, 32372, 32378, 32379, 32388,
                                                     32391, 32792, 57632, 57634, 57635, 57637, 57638, 57639, 57643,
                                                     57645, 30193, 30194, 31448, 31450, 32053, 32347};
// Both ends belong to the range, which follows the same rule as the list above.
constexpr UINT kSiteMapNodeCommandsFirst = 30200;
constexpr UINT kSiteMapNodeCommandsLast = 30219;
// Disabled by the rule the file views share; the view has no handler.
constexpr std::array<UINT, 8> kSiteMapAlwaysOff = {32034, 32035, 32036, 40029, 40030, 40053, 40056, 40058};
// Enabled without a rule.
constexpr std::array<UINT, 5> kSiteMapAlwaysOn = {57636, 57641, 32051, 32055, 30192};

constexpr UINT kSiteMapShowTitles = 32375;
constexpr UINT kSiteMapShowHidden = 32376;
constexpr UINT kSiteMapShowDependents = 32377;
constexpr UINT kSiteMapDefineText = 7142;
constexpr UINT kSiteMapConnectText = 7042;

template <size_t N>
bool SiteMapListed(const std::array<UINT, N>& list, UINT id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

bool SiteMapHasSelection() {
  std::vector<SiteMapNode*> nodes;
  GetSiteMapModel().GetSelectedNodes(nodes);
  return !nodes.empty();
}

}  // namespace

SiteMapNode* CSiteView::SingleSelectedNode() const {
  std::vector<SiteMapNode*> nodes;
  GetSiteMapModel().GetSelectedNodes(nodes);
  // Null both for an empty selection and for several nodes.
  return nodes.size() == 1 ? nodes.front() : nullptr;
}

// True means the command's state is settled here; false leaves it to the base class. The groups
// are tested in order and the first match decides.
bool CSiteView::UpdateCommand(UINT id, CCmdUI* ui) {
  const CSiteInfo* site = CSites::Get().GetCurrentSite();
  const bool selection = SiteMapHasSelection();
  // Sets the check mark only. These three ids are also in kSiteMapNeedsSite, so the block below
  // enables or disables them.
  if (id == kSiteMapShowTitles || id == kSiteMapShowHidden || id == kSiteMapShowDependents) {
    CString home;
    int columns = 0, width = 0;
    BOOL titles = FALSE, hidden = FALSE, dependents = FALSE;
    std::vector<SiteMapColumnWidth> widths;
    GetSiteMapModel().GetSettings(home, columns, width, titles, hidden, dependents, widths);
    const BOOL option = id == kSiteMapShowTitles ? titles : id == kSiteMapShowHidden ? hidden : dependents;
    ui->SetCheck(option ? 1 : 0);
  }
  if (SiteMapListed(kSiteMapNeedsSite, id)) {
    if (id == 40028) ui->SetText(LoadNumberedText(kSiteMapDefineText));
    // Without a current site no server connection is open.
    if (id == 40052) ui->SetText(LoadNumberedText(kSiteMapConnectText));
    // These four act on nodes as well: with a current site but nothing selected they stay
    // disabled.
    const bool nodesToo = id == 32778 || id == 40048 || id == 32779 || id == 40070;
    // Limits 40052 alone, which also needs a site with a remote side defined; for other ids this
    // is true.
    const bool network = id != 40052 || (site && site->IsRemoteDefined());
    ui->Enable(site && network && (!nodesToo || selection));
    return true;
  }
  if (SiteMapListed(kSiteMapNeedsLocalRoot, id)) {
    ui->Enable(site && !site->IsLocalRootEmpty());
    return true;
  }
  if (id == 32374) {
    // Only the map's root cannot take it.
    SiteMapNode* single = SingleSelectedNode();
    // The first test matters when the tree is empty: no single node and no root are both null, and
    // comparing them alone would disable the command. Several selected nodes also leave it
    // enabled.
    ui->Enable(!single || single != GetSiteMapModel().Root());
    return true;
  }
  if (SiteMapListed(kSiteMapNeedsNodes, id) || (id >= kSiteMapNodeCommandsFirst && id <= kSiteMapNodeCommandsLast)) {
    ui->Enable(selection);
    return true;
  }
  if (SiteMapListed(kSiteMapAlwaysOff, id)) {
    ui->Enable(FALSE);
    return true;
  }
  // 32017 and the listed ids each have a case in RunCommand, so enabling them needs neither a site
  // nor a selection.
  if (SiteMapListed(kSiteMapAlwaysOn, id) || id == 32017) {
    ui->Enable(TRUE);
    return true;
  }
  return false;
}

BOOL CSiteView::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
  if (code == CN_UPDATE_COMMAND_UI && extra && UpdateCommand(id, static_cast<CCmdUI*>(extra))) return TRUE;
  // A non-null handlerInfo means the framework is only asking who handles the command, so nothing
  // may run then.
  if (code == CN_COMMAND && !handlerInfo && RunCommand(id)) return TRUE;
  return CScrollView32::OnCmdMsg(id, code, extra, handlerInfo);
}

bool CSiteView::RunCommand(UINT id) {
  // Forward takes a pointer so that null can mean no operation; these constants give it something
  // to point to.
  static constexpr SiteMapLocalOperation kFind = SiteMapLocalOperation::kFind;
  static constexpr SiteMapLocalOperation kReplace = SiteMapLocalOperation::kReplace;
  switch (id) {
    case 57636: Forward(&kFind); return true;
    case 57641: Forward(&kReplace); return true;
    case 32051:
    // Passes the selection to the local files view and runs nothing there.
    case 32055: Forward(nullptr); return true;
    case 30192:
      // Counts as handled even without a site window, so the command does not travel further.
      if (SiteMapSiteWindow* window = GetSiteMapSiteWindow())
        window->RunLocalOperation(SiteMapLocalOperation::kPreferences);
      return true;
    case 32374:
      // Acts on a selected node, of which there is none.
      return true;
    case 32017:
      // Repaints before the scroll sizes are computed, since OnDraw sets the extent they use.
      Invalidate(TRUE);
      UpdateWindow();
      UpdateScrollSizes();
      return true;
    default: return false;
  }
}

void CSiteView::Forward(const SiteMapLocalOperation* operation) {
  SiteMapSiteWindow* window = GetSiteMapSiteWindow();
  std::vector<CString> paths;
  GetSiteMapModel().GetSelectedPaths(paths);
  if (window) {
    // The selection must arrive before the operation, which works on the local files view's own
    // selection. With nothing selected an empty list is sent, and that view's selection is emptied
    // too.
    window->SelectLocalPaths(paths);
    if (operation) window->RunLocalOperation(*operation);
  }
  // Of the operations, check-in alone also repaints the map, with or without a site window.
  if (operation && *operation == SiteMapLocalOperation::kCheckIn) {
    Invalidate(TRUE);
    UpdateWindow();
  }
  // Activation and focus come last, after the operation has run in the other view.
  TakeSiteFocus();
  SetFocus();
}

void CSiteView::OnPutSelection() {
  static constexpr SiteMapLocalOperation kPut = SiteMapLocalOperation::kPut;
  Forward(&kPut);
}

void CSiteView::OnCheckInSelection() {
  static constexpr SiteMapLocalOperation kCheckIn = SiteMapLocalOperation::kCheckIn;
  Forward(&kCheckIn);
}

void CSiteView::OnToggleLinkVisibility() {
  std::vector<SiteMapNode*> nodes;
  GetSiteMapModel().GetSelectedNodes(nodes);
  // Flips each node's own mark separately: 0 becomes 1 and 7 becomes 0, so a mixed selection stays
  // mixed. A node below a marked one still counts as hidden after its own mark is cleared, because
  // IsHidden climbs to the root.
  for (SiteMapNode* node : nodes) node->hidden = node->hidden ? 0 : 1;
  Invalidate(TRUE);
  UpdateWindow();
  UpdateScrollSizes();
  SetFocus();
}
