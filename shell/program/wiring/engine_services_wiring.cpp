/*
 * Runs the seven wiring functions that fill the engine's service tables, and their counterparts in
 * exactly the reverse order, so each group is taken down while those wired before it are still in
 * place. No state is kept here; the caller pairs the two calls.
 */
#include "shell/program/wiring/engine_services_wiring.h"

#include "shell/program/wiring/engine_services_desktop.h"
#include "shell/program/wiring/engine_services_documents.h"
#include "shell/program/wiring/engine_services_model.h"
#include "shell/program/wiring/engine_services_rendering.h"
#include "shell/program/wiring/engine_services_snapping.h"
#include "shell/program/wiring/engine_services_styles.h"
#include "shell/program/wiring/engine_services_views.h"

void WireEngineServices() {
  WireDesktopServices();
  WireDocumentNeighbours();
  WireViewNeighbours();
  WireModelNeighbours();
  WireRenderingNeighbours();
  WireSnappingNeighbours();
  WireStyleOperationNeighbours();
}

void UnwireEngineServices() {
  UnwireStyleOperationNeighbours();
  UnwireSnappingNeighbours();
  UnwireRenderingNeighbours();
  UnwireModelNeighbours();
  UnwireViewNeighbours();
  UnwireDocumentNeighbours();
  UnwireDesktopServices();
}
