// The shapes of one dispatch call shared by the Office member functions.
#pragma once

#include "media/office/automation.h"

// A property whose value is an object; no object is a failure.
std::unique_ptr<AutomationObject> GetAutomationObject(AutomationObject& target, int dispatchId);
// A method whose result is an object; no object is a failure.
std::unique_ptr<AutomationObject> CallForAutomationObject(AutomationObject& target, int dispatchId,
                                                          const std::vector<AutomationArg>& args);
void CallAutomationMethod(AutomationObject& target, int dispatchId, const std::vector<AutomationArg>& args);
AutomationResult GetAutomationProperty(AutomationObject& target, int dispatchId);
void PutAutomationProperty(AutomationObject& target, int dispatchId, const AutomationArg& value);
