/*
 * Hands the script layer's behavior parsing to the engine as function pointers: one rewrites
 * behavior arguments when links are fixed, two find URLs, in an attribute and in a script.
 * Unwiring clears the same three in reverse.
 */
#include "shell/program/wiring/script_behavior_links.h"

#include "engine/document/commands/link_finder.h"
#include "engine/document/commands/link_fix_services.h"
#include "script/documents/behavior_link_services.h"

void WireScriptBehaviorLinks() {
  GetLinkFixServices().rewriteBehaviourArguments = RewriteBehaviorArguments;
  LinkFinderServices& finder = GetLinkFinderServices();
  finder.findBehaviorURLsInAttribute = FindBehaviorURLsInAttribute;
  finder.findBehaviorURLsInScript = FindBehaviorURLsInScript;
}

void UnwireScriptBehaviorLinks() {
  LinkFinderServices& finder = GetLinkFinderServices();
  finder.findBehaviorURLsInScript = nullptr;
  finder.findBehaviorURLsInAttribute = nullptr;
  GetLinkFixServices().rewriteBehaviourArguments = nullptr;
}
