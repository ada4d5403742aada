/*
 * Collects what the resolver knows about one run and leaves the choice of its layout role to
 * LayoutRoleOf.
 */
#include "engine/layout/styles/display_class.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/runs/run.h"

int ViewStyleResolver::GetLayoutRole(Run* run, int entering, Run* listStart, int atItemStart) {
  ElementRoleFacts facts;
  facts.displayClass = GetDisplayClass(run);
  facts.absolute = IsAbsoluteLayer(run);
  facts.relative = IsRelativeLayer(run);
  // Only a tagged run is asked for a float side; others count as 0.
  facts.floatSide = run->IsTagged() ? GetFloat(run, nullptr) : 0;
  int inputsRead = 0;
  return LayoutRoleOf(run, facts, entering, listStart, atItemStart, displayFlags, HasDocument(), &inputsRead);
}
