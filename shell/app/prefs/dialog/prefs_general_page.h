// The general preference page: screen-reader support, kept in the
// dialog's copy of the editing preferences at once, and the spelling
// dictionary, written to the spelling preferences on OK.
#pragma once

#include <vector>

#include "platform/dlg/afx_controls.h"
#include "shell/app/prefs/dictionaries/dictionary_choices.h"
#include "shell/app/prefs/store/general_prefs.h"
#include "shell/dialogs/sheets/list_page.h"

constexpr UINT kPrefsGeneralTemplate = 611;
constexpr int kScreenReaderCheck = 10530;
constexpr int kDictionaryCombo = 10558;

class PrefsGeneral : public CListPage {
 public:
  explicit PrefsGeneral(EditorPrefsBlock* editingPrefs);

  BOOL InitPage() override;
  int GetPageId() override { return kPrefsGeneralTemplate; }
  void OnApply() override;

  SpellingPrefs spelling;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void FillDictionaries();

  EditorPrefsBlock* editingPrefs_;
  CButton screenReaderCheck_;
  CComboBox dictionaryCombo_;
  // Entry i of the list carries choices_[i].
  std::vector<DictionaryChoice> choices_;
};
