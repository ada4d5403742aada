// The behaviors the behaviors panel has installed, as the helpers that
// relink behavior calls need them. The behaviors' owner fills the services;
// while they are empty there is no behaviors panel.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

class CorvelDoc;

struct InstalledBehavior {
  CString functionName;  // what the behavior's calls name
  // The behavior document, whose script defines identifyBehaviorArguments.
  CorvelDoc* document = nullptr;
};
using InstalledBehaviorList = std::vector<InstalledBehavior>;

struct BehaviorListServices {
  // The behaviors panel's behavior documents, loaded on first use; null
  // while there is no behaviors panel.
  const InstalledBehaviorList* (*installedBehaviors)() = nullptr;
};

BehaviorListServices& GetBehaviorListServices();

// The installed behaviors, or null without the behaviors panel.
const InstalledBehaviorList* InstalledBehaviors();
