/*
 * Passes help requests to a single topic map, made on first use and initialised again on each
 * request for as long as it reports itself uninitialised, so a failed start is retried.
 */
#include "shell/app/services/program_help.h"

#include <memory>

#include "engine/readers/help_topic_map.h"

namespace {

std::unique_ptr<HelpTopicMap>& ProgramHelpMap() {
  static std::unique_ptr<HelpTopicMap> map;
  return map;
}

HelpTopicMap& ReadyProgramHelp() {
  std::unique_ptr<HelpTopicMap>& map = ProgramHelpMap();
  if (!map) map = std::make_unique<HelpTopicMap>();
  if (!map->IsInitialized()) map->Init(map.get());
  return *map;
}

}  // namespace

void ShowProgramContextHelp(DWORD contextNumber) { ReadyProgramHelp().ShowContextHelp(contextNumber); }

void ShowProgramHelpTopic(const CString& topic) { ReadyProgramHelp().ShowTopic(topic); }

void ResetProgramHelp() { ProgramHelpMap().reset(); }
