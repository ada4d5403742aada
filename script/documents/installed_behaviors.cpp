/*
 * Holds the one shared set of behavior services and turns an unfilled callback into a null list.
 */
#include "script/documents/installed_behaviors.h"

BehaviorListServices& GetBehaviorListServices() {
  static BehaviorListServices services;
  return services;
}

const InstalledBehaviorList* InstalledBehaviors() {
  const BehaviorListServices& services = GetBehaviorListServices();
  return services.installedBehaviors ? services.installedBehaviors() : nullptr;
}
