/*
 * Keeps one program-wide pointer to the outline services, null until set.
 */
#include "engine/layout/lines/block_outline_records.h"

namespace {

OutlineServices* g_services = nullptr;

}  // namespace

OutlineServices* GetOutlineServices() { return g_services; }

// Takes no ownership: pass null before destroying the installed services.
void SetOutlineServices(OutlineServices* services) { g_services = services; }
