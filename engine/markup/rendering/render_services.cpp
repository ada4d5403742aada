/*
 * Holds the single process-wide table of service slots, built on first use.
 */
#include "engine/markup/rendering/render_services.h"

RenderServices& GetRenderServices() {
  static RenderServices services;
  return services;
}
