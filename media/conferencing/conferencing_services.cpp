/*
 * Hands out one process-wide ConferencingServices, built on the first call.
 */
#include "media/conferencing/conferencing_services.h"

ConferencingServices& GetConferencingServices() {
  static ConferencingServices services;
  return services;
}
