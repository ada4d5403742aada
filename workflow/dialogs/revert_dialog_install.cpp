/*
 * Hands the site manager a factory that builds a RevertDialog, with the stored callback, for each
 * chooser it is asked for. The factory is a function-local static, so the pointer given to
 * SetRevertDialogFactory stays good between calls, and a second install just replaces the
 * callback.
 */
#include "workflow/dialogs/revert_dialog_install.h"

#include <memory>
#include <utility>

#include "SiteManager/workflow/revert_dialog.h"
#include "workflow/dialogs/revert_dialog.h"

namespace {

class RevertDialogChooser final : public RollbackChooser {
 public:
  explicit RevertDialogChooser(const std::function<void()>& afterRevert) : dialog_(nullptr) {
    dialog_.SetAfterRevert(afterRevert);
  }
  int Fill(const CString& address) override { return dialog_.LoadVersions(address); }
  int DoModal() override { return static_cast<int>(dialog_.DoModal()); }

 private:
  RevertDialog dialog_;
};

class RevertDialogMaker final : public RevertDialogFactory {
 public:
  std::unique_ptr<RollbackChooser> Make() override { return std::make_unique<RevertDialogChooser>(afterRevert); }
  std::function<void()> afterRevert;
};

RevertDialogMaker& InstalledRevertDialogs() {
  static RevertDialogMaker maker;
  return maker;
}

}  // namespace

void InstallRevertDialogs(std::function<void()> afterRevert) {
  InstalledRevertDialogs().afterRevert = std::move(afterRevert);
  SetRevertDialogFactory(&InstalledRevertDialogs());
}

void RemoveRevertDialogs() {
  // Compared by address: a factory that other code has put in place since stays installed.
  if (&GetRevertDialogFactory() == &InstalledRevertDialogs()) SetRevertDialogFactory(nullptr);
  InstalledRevertDialogs().afterRevert = nullptr;
}
