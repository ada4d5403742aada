// The administration dialog's tests: a site on the loopback FTP server
// whose settings file names the user's role first (so he may administer
// it), the program's dialog templates and string tables, the pages
// registered, and the notices the dialog sends recorded.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/commctrl/common_controls.h"
#include "platform/dlg/control_styles.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/reg/profile.h"
#include "server/admin/admin_neighbours.h"
#include "server/admin/dialog/administration_dialog.h"
#include "server/admin/dialog/administration_pages.h"
#include "server/admin/settings_file/settings_file_places.h"
#include "server/admin/testing/site_files_test_support.h"
#include "shell/app/corvel_app.h"
#include "shell/dialogs/progress/progress.h"

struct SentAdministrationNotice {
  std::string site;
  int event;
};

// Static so that RecordNotice, which has no fixture at hand, can reach it. It outlives a test,
// hence the clear in SetUp.
inline std::vector<SentAdministrationNotice>& SentAdministrationNotices() {
  static std::vector<SentAdministrationNotice> notices;
  return notices;
}

class AdministrationTest : public SiteFilesTest {
 protected:
  // The base makes the site and its server first; what follows changes that site and writes onto
  // that server. The role named in m_GroupName stands first in the settings file, and
  // m_HubFileName is the name WriteServerSettings writes to by default, so these must be changed
  // together.
  void SetUp() override {
    SiteFilesTest::SetUp();
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    InitCommonControls();
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory Administration Dialog Test");
    UseResourceLibrary();
    app_.LoadEditableExtensions();
    RegisterAdministrationPages();
    site_->m_GroupName = u"Admins";
    site_->m_HubFileName = CString(pl::FromUtf8(kSettingsName));
    WriteServerSettings(SettingsFile(Role("Admins") + Role("Writers")));
    SentAdministrationNotices().clear();
    // The former hook is kept for TearDown, since the neighbours object outlives the fixture.
    formerNotice_ = std::exchange(GetAdminNeighbours().withNotice, &RecordNotice);
  }
  void TearDown() override {
    GetAdminNeighbours().withNotice = formerNotice_;
    // The automation set by Automate captures this fixture, so it must be gone before the fixture
    // is.
    pl::SetDialogAutomation(nullptr);
    DestroyProgressDialog();
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
    SiteFilesTest::TearDown();
  }

  // Takes the place of the real hook, so it has to carry out the change itself; the notice is
  // listed after the change has run.
  static void RecordNotice(const CString& site, int event, const std::function<void()>& change) {
    change();
    SentAdministrationNotices().push_back({AdminUtf8(site), event});
  }
  static void Click(HWND dialog, int id) {
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
    // The click may have ended the dialog, so messages are pumped only while it is still open.
    if (!pl::DialogEnded(dialog)) dlgtest::Pump(dialog);
  }
  static bool IsAdministrationDialog(HWND dialog) { return ::GetDlgItem(dialog, TreeListDialog::kPageList) != nullptr; }
  // Answers the administration dialog with onDialog and every other dialog
  // (the password question) with the button given.
  void Automate(std::function<void(HWND)> onDialog, int otherAnswer = IDOK) {
    pl::SetDialogAutomation([this, onDialog, otherAnswer](HWND dialog) {
      if (!IsAdministrationDialog(dialog)) {
        ++otherDialogs_;
        Click(dialog, otherAnswer);
        return;
      }
      // Counted before the handler runs, so onDialog already finds its own dialog included.
      ++administrationDialogs_;
      onDialog(dialog);
    });
  }
  std::string SettingsPath() const { return ServerPath(std::string("_qv/") + kSettingsName); }
  std::string LockPath() const { return SettingsPath() + ".LCK"; }
  std::string ServerSettings() const { return pl::ScratchFolder::Read(SettingsPath()); }
  // The text (none) stands for a missing lock file, which keeps it apart from a lock file that is
  // empty.
  std::string LockOwner() const {
    return std::filesystem::exists(LockPath()) ? pl::ScratchFolder::Read(LockPath()) : std::string("(none)");
  }
  std::string MyLockName() const {
    CString name;
    site_->GetCheckOutName(name);
    return Utf8(name);
  }

  CorvelApp app_;
  int administrationDialogs_ = 0;
  int otherDialogs_ = 0;
  AdminNeighbours::WithNotice formerNotice_ = nullptr;
};
