/*
 * Holds the single set of preview slots, built on first use.
 */
#include "engine/view/commands/preview_services.h"

PreviewServices& GetPreviewServices() {
  static PreviewServices services;
  return services;
}
