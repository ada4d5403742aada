/*
 * Keeps the program's one current set of automation servers, falling back to a set that refuses
 * each start; an installed set is not owned here and must outlive its use.
 */
#include "media/office/automation.h"

namespace {

class NoAutomationServers final : public AutomationServers {
 public:
  std::unique_ptr<AutomationObject> Create(const CString&) override { throw AutomationError("not available"); }
};

AutomationServers* g_automationServers = nullptr;

}  // namespace

AutomationServers& GetAutomationServers() {
  static NoAutomationServers none;
  return g_automationServers ? *g_automationServers : none;
}

void SetAutomationServers(AutomationServers* servers) { g_automationServers = servers; }
