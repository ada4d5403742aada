// The rollback dialog the revert command shows: it lists the page's
// rollback copies and lets the user preview and restore one. The workspace
// installs the real dialog; until then a dialog that lists the copies and
// closes as cancelled stands in, so a revert never restores unseen.
#pragma once

#include <memory>

#include "platform/base/strings/cstring.h"

class RollbackChooser {
 public:
  static constexpr int kTemplateId = 911;
  virtual ~RollbackChooser() = default;
  // Non-zero when the page's rollback copies could be listed.
  virtual int Fill(const CString& address) = 0;
  // The button that closed it; 2 is Cancel.
  virtual int DoModal() = 0;
};

class RevertDialogFactory {
 public:
  virtual ~RevertDialogFactory() = default;
  // Parented to the last active document frame.
  virtual std::unique_ptr<RollbackChooser> Make() = 0;
};

RevertDialogFactory& GetRevertDialogFactory();
// Installs a factory (null puts the stand-in back); answers the former one.
RevertDialogFactory* SetRevertDialogFactory(RevertDialogFactory* factory);
