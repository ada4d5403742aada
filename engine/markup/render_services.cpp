/*
 * Makes the one RenderServices object on first use and shares it.
 */
#include "engine/markup/render_services.h"

RenderServices& GetRenderServices() {
  static RenderServices services;
  return services;
}
