/*
 * Turns each kind of member access into one Invoke on the target, choosing the call kind and the
 * argument list. The functions that return an object pass the result through RequireObject, so
 * their callers never get null.
 */
#include "media/office/automation_calls.h"

namespace {

// Takes the result by value so that ownership of the object can move out to the caller; the other
// fields are dropped.
std::unique_ptr<AutomationObject> RequireObject(AutomationResult result) {
  if (!result.object) throw AutomationError("no object");
  return std::move(result.object);
}

}  // namespace

std::unique_ptr<AutomationObject> GetAutomationObject(AutomationObject& target, int dispatchId) {
  return RequireObject(target.Invoke(dispatchId, AutomationCall::kPropertyGet, {}));
}

std::unique_ptr<AutomationObject> CallForAutomationObject(AutomationObject& target, int dispatchId,
                                                          const std::vector<AutomationArg>& args) {
  return RequireObject(target.Invoke(dispatchId, AutomationCall::kMethod, args));
}

void CallAutomationMethod(AutomationObject& target, int dispatchId, const std::vector<AutomationArg>& args) {
  target.Invoke(dispatchId, AutomationCall::kMethod, args);
}

AutomationResult GetAutomationProperty(AutomationObject& target, int dispatchId) {
  return target.Invoke(dispatchId, AutomationCall::kPropertyGet, {});
}

void PutAutomationProperty(AutomationObject& target, int dispatchId, const AutomationArg& value) {
  target.Invoke(dispatchId, AutomationCall::kPropertyPut, {value});
}
