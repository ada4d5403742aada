// Dragging a group by its title to another group: the drag phantom follows
// the mouse through the system's move loop, a hollow drop phantom marks the
// header the group would join, and a drop there moves the group's current
// panel into that group.
#include <memory>
#include <vector>

#include "platform/win/paint/rect.h"
#include "shell/controls/panels/feedback/dock_outline.h"
#include "shell/controls/panels/feedback/drag_phantom.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/floater_frame.h"
#include "shell/controls/panels/panel_sites.h"

namespace {

struct ContainerDrag {
  CFloaterContainer* source = nullptr;
  // Where the cursor holds the phantom, from its top-left corner.
  POINT grip{0, 0};
  CFloaterContainer* target = nullptr;
  std::unique_ptr<DockOutline> outline;
};

RECT HeaderOnScreen(CFloaterContainer* container) {
  RECT r;
  container->GetWindowRect(&r);
  r.bottom = r.top + kHeaderHeight;
  return r;
}

// The header of another shown group under the screen point.
CFloaterContainer* HeaderUnder(POINT screen, CFloaterContainer* source) {
  PanelManagerSite* manager = GetPanelManagerSite();
  if (!manager) return nullptr;
  std::vector<CFloaterContainer*> containers;
  manager->GetContainers(containers);
  for (CFloaterContainer* c : containers) {
    if (c == source || !c->m_hWnd || !c->IsWindowVisible() || !c->HasHeader()) continue;
    const RECT header = HeaderOnScreen(c);
    if (::PtInRect(&header, screen)) return c;
  }
  return nullptr;
}

void MarkTarget(ContainerDrag& drag, CFloaterContainer* target) {
  if (target == drag.target) return;
  // The outline's phantom goes with it.
  drag.outline.reset();
  drag.target = target;
  if (!target) return;
  const RECT r = HeaderOnScreen(target);
  drag.outline = std::make_unique<DockOutline>(target);
  drag.outline->outline = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
  drag.outline->Draw(false);
}

void FollowPhantom(const RECT& phantom, void* data) {
  auto& drag = *static_cast<ContainerDrag*>(data);
  MarkTarget(drag, HeaderUnder(POINT{phantom.left + drag.grip.x, phantom.top + drag.grip.y}, drag.source));
}

}  // namespace

bool CFloaterContainer::CanBeDragged() {
  return GetPanelManagerSite() && IsCurrentPanelDockable() && (expanded_ || tabs_.size() == 1);
}

void CFloaterContainer::DragToOtherGroup(POINT screen) {
  if (!m_hWnd || !CanBeDragged()) return;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  hoverCapture_ = false;
  RECT place;
  GetWindowRect(&place);
  ContainerDrag drag;
  drag.source = this;
  drag.grip = POINT{screen.x - place.left, screen.y - place.top};
  CDragPhantom* phantom = GetDragPhantom();
  if (!phantom->Create(0, place, this, nullptr)) return;
  phantom->SetMovingCallback(&FollowPhantom, &drag);
  phantom->ShowWindow(SW_SHOWNOACTIVATE);
  phantom->TrackMove(screen.x, screen.y);
  phantom->SetMovingCallback(nullptr, nullptr);
  phantom->ShowWindow(SW_HIDE);
  MarkTarget(drag, nullptr);
  POINT drop;
  if (!phantom->GetDropPoint(&drop)) return;
  if (CFloaterContainer* target = HeaderUnder(POINT{drop.x + drag.grip.x, drop.y + drag.grip.y}, this))
    MoveCurrentPanelTo(target);
}
