// A Word document as the browse pane would show it in place; it does
// nothing, tests only see whether the pane still holds it.
#pragma once

#include <vector>

#include "media/browser/office_document.h"
#include "media/office/automation.h"

class InPlaceDocument final : public HostedOfficeDocument, private AutomationObject {
 public:
  AutomationObject& Object() override { return *this; }
  OfficeDocumentFile* File() override { return nullptr; }
  void HideToolbars() override {}

 private:
  AutomationResult Invoke(int, AutomationCall, const std::vector<AutomationArg>&) override { return {}; }
  int DispatchIdOfName(const CString&, int) override { return -1; }
};
