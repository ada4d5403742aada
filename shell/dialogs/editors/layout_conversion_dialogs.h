// The choices of converting layers to a table and tables to layers, kept in
// the layout preferences.
#pragma once

#include "shell/dialogs/editors/editor_dialog_services.h"
#include "shell/dialogs/editors/helped_dialog.h"

// One implementation for both directions: kind_ is fixed at construction, goes to the load and
// store callbacks and decides whether the table controls are used.
class CorvelDialogConvertLayout : public CorvelHelpedDialog {
 public:
  static constexpr int kShowGrid = 10604;
  static constexpr int kSnap = 10613;
  static constexpr int kPreventOverlaps = 10614;
  static constexpr int kShowLayersPanel = 10615;
  static constexpr int kTransparentGIFs = 10308;
  static constexpr int kCentreTable = 10309;
  // CheckRadioButton clears the id range from this one to kSmallest, so the two must stay
  // neighbours with no other control's id between them.
  static constexpr int kMostAccurate = 10293;
  static constexpr int kSmallest = 10294;
  static constexpr int kCollapsibleWidth = 10616;

  const LayoutConversionSettings& Settings() const { return settings_; }

 protected:
  CorvelDialogConvertLayout(LayoutConversion kind, UINT templateId, DWORD helpTopic, CWnd* parent);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnAccuracyChoice();

  DECLARE_MESSAGE_MAP()

 private:
  bool ToTable() const { return kind_ == LayoutConversion::kLayersToTable; }

  LayoutConversion kind_;
  // Filled in the constructor and changed after that only by OnOK, so after Cancel Settings()
  // still gives the values from construction.
  LayoutConversionSettings settings_;
};

class CorvelDialogConvertLayers : public CorvelDialogConvertLayout {
 public:
  static constexpr UINT kTemplate = 20526;
  explicit CorvelDialogConvertLayers(CWnd* parent);
};

class CorvelDialogConvertTables : public CorvelDialogConvertLayout {
 public:
  static constexpr UINT kTemplate = 20527;
  explicit CorvelDialogConvertTables(CWnd* parent);
};
