/*
 * Keeps the one factory the revert command gets its dialogs from, and falls back to a built-in one
 * while none is installed.
 */
#include "SiteManager/workflow/revert_dialog.h"

#include "SiteManager/site_manager.h"
#include "platform/win/system/message_box.h"

namespace {

class ListingOnlyDialog : public RollbackChooser {
 public:
  int Fill(const CString& address) override {
    CZFolderList copies;
    // The copies are listed without their notes, since all that matters here is whether there are
    // any.
    return CZSiteManager::GetInstance().ListRollbackCopies(address, copies, true, nullptr, nullptr) && !copies.empty();
  }
  int DoModal() override { return IDCANCEL; }
};

class ListingOnlyFactory : public RevertDialogFactory {
 public:
  std::unique_ptr<RollbackChooser> Make() override { return std::make_unique<ListingOnlyDialog>(); }
};

ListingOnlyFactory& StandIn() {
  // Built on the first call, so it is ready even for a caller that runs during static
  // initialization.
  static ListingOnlyFactory factory;
  return factory;
}

// Not owned: whoever installs a factory keeps it alive until another pointer, or null, takes its
// place.
RevertDialogFactory* installedDialogs = nullptr;

}  // namespace

RevertDialogFactory& GetRevertDialogFactory() { return installedDialogs ? *installedDialogs : StandIn(); }

RevertDialogFactory* SetRevertDialogFactory(RevertDialogFactory* factory) {
  RevertDialogFactory* former = installedDialogs;
  installedDialogs = factory;
  return former;
}
