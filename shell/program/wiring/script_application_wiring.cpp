/*
 * Runs the wiring of the application-side script services as one step, and undoes it in exactly
 * the reverse order. A new pair belongs in both functions, at mirrored places, so that what was
 * wired last is still taken out first.
 */
#include "shell/program/wiring/script_application_wiring.h"

#include "shell/program/wiring/script_application_image_view.h"
#include "shell/program/wiring/script_application_insert_bar.h"
#include "shell/program/wiring/script_application_layout_boxes.h"
#include "shell/program/wiring/script_application_shell.h"
#include "shell/program/wiring/script_application_table_heights.h"
#include "shell/program/wiring/script_application_toolbars.h"
#include "shell/program/wiring/script_application_view_styles.h"

void WireScriptApplication() {
  WireScriptApplicationShell();
  WireScriptToolbarSet();
  WireScriptLayoutBoxes();
  WireScriptAssetInsertion();
  WireScriptImageView();
  WireScriptTableHeights();
  WireScriptViewStyles();
}

void UnwireScriptApplication() {
  UnwireScriptViewStyles();
  UnwireScriptTableHeights();
  UnwireScriptImageView();
  UnwireScriptAssetInsertion();
  UnwireScriptLayoutBoxes();
  UnwireScriptToolbarSet();
  UnwireScriptApplicationShell();
}
