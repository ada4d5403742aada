/*
 * Translates the drag source now active into plain facts for the drop code, and installs or
 * removes the function pointers through which that code asks for them. Binding replaces both
 * pointers and unbinding clears both.
 */
#include "script/menus/insert_bar/pod_drop_facts.h"

#include "engine/view/drop/drop_services.h"
#include "media/swf/swf_link_file.h"
#include "script/menus/insert_bar/pod_drag_source.h"
#include "shell/app/drag/corvel_drag_source.h"

bool DescribeCurrentDrag(DropDragSourceFacts& facts) {
  CorvelDragSource* source = GetCurrentDragSource();
  if (!source) return false;
  // Cleared first so that nothing from an earlier drag survives; with no drag under way the
  // caller's facts stay untouched.
  facts = DropDragSourceFacts();
  facts.siteFile = DraggedSiteFile{source->fileURL, source->kind, source->siteRootURL, source->templateFile,
                                   source->libraryItemFile};
  // Every other drag the program starts carries a page's selection.
  auto* button = dynamic_cast<CPodDragSource*>(source);
  facts.selectionDrag = !button && source->fileURL.IsEmpty();
  facts.refusesDrop = source->refuseDrop;
  if (button) {
    facts.insertBar = true;
    facts.layerObject = button->IsLayer();
    // Empty for a source built from a button, since only the layer constructor sets the markup.
    facts.text = button->Markup();
  }
  return true;
}

void BindInsertBarDropServices() {
  DropServices& services = GetDropServices();
  services.currentDragSource = &DescribeCurrentDrag;
  services.vyrelMovieSize = &ReadMovieFrameSize;
}

void UnbindInsertBarDropServices() {
  DropServices& services = GetDropServices();
  services.currentDragSource = nullptr;
  services.vyrelMovieSize = nullptr;
}
