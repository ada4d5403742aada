/*
 * Keeps one shared set of hooks, built on first use.
 */
#include "engine/view/frames/frameset_services.h"

FramesetServices& GetFramesetServices() {
  static FramesetServices services;
  return services;
}
