// The preference page that says what a dropped Office document becomes;
// it writes "General Preferences" / "Drop Office Action" itself on OK.
#pragma once

#include "shell/dialogs/sheets/list_page.h"

constexpr UINT kPrefsOfficeTemplate = 1130;
constexpr int kDropContentRadio = 10604;

class PrefsOffice : public CListPage {
 public:
  PrefsOffice();

  BOOL InitPage() override;
  int GetPageId() override { return kPrefsOfficeTemplate; }
  void OnApply() override;

  // The radio buttons' order: content, skellion, link, prompt.
  int dropAction;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
};
