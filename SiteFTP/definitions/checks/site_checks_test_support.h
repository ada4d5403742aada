// Test support of the site checks and file commands: a program set-up of
// their own (settings and keychain in a scratch folder, the shipped site
// texts and numbered messages, message boxes recorded and answered from a
// script) and prompts answered by the test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SiteFTP/definitions/checks/site_prompts.h"
#include "SiteFTP/definitions/site_info.h"
#include "foundation/config/config_test_fixture.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/testing/wide_text.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "platform/reg/profile.h"
#include "platform/res/resource_library.h"
#include "platform/shell/shell_folders.h"
#include "platform/win/system/message_box.h"

namespace site_checks_testing {

// Writes its steps into a vector that belongs to the ScriptedPrompts that made it. The code under
// test owns and destroys the progress object, so steps kept in the object itself would be gone
// before the test could look at them.
class ScriptedProgress : public SiteProgress {
 public:
  explicit ScriptedProgress(std::vector<std::pair<int, int>>* steps, int cancelAfter)
      : steps_(steps), cancelAfter_(cancelAfter) {}
  void SetProgress(int position, int total) override { steps_->emplace_back(position, total); }
  void SetText(const CString& value) override { text = value; }
  void SetTitle(const CString& value) override { title = value; }
  void SetFlags(int) override {}
  // With cancelAfter 2 the third SetProgress call turns this true, and with 0 the first one does.
  // A negative number means the check is not cancelled.
  bool IsCancelled() override { return cancelAfter_ >= 0 && static_cast<int>(steps_->size()) > cancelAfter_; }

  CString text;
  CString title;

 private:
  // Not owned. Progress objects made by the same ScriptedPrompts share it, so the step count for
  // cancelling runs on from one to the next.
  std::vector<std::pair<int, int>>* steps_;
  int cancelAfter_;
};

// Every prompt is recorded; the answers are the test's functions (cancel
// when none is set).
class ScriptedPrompts : public SitePrompts {
 public:
  // Installs itself for its lifetime and keeps the set it replaces, which the destructor puts
  // back. Nested instances must therefore end in the reverse order of their creation.
  ScriptedPrompts() : previous_(SetSitePrompts(this)) {}
  ~ScriptedPrompts() override { SetSitePrompts(previous_); }

  std::unique_ptr<SiteProgress> MakeProgress() override {
    return std::make_unique<ScriptedProgress>(&progressSteps, cancelAfterSteps);
  }
  bool AskSiteLogin(const CSiteInfo&, SiteLoginPrompt& prompt) override {
    // Copied before the answer function runs, so the record shows what the prompt offered and not
    // what the test filled in.
    siteLogins.push_back(prompt);
    return siteLogin && siteLogin(prompt);
  }
  bool AskHttpLogin(HttpLoginPrompt& prompt) override {
    httpLogins.push_back(prompt);
    return httpLogin && httpLogin(prompt);
  }
  bool AcceptCertificate(const CSiteInfo&, const CString&, const CString& fingerprint) override {
    certificates.push_back(fingerprint);
    return acceptCertificate;
  }
  void EditSites(CSiteInfo* site) override { editedSites.push_back(site); }

  std::function<bool(SiteLoginPrompt&)> siteLogin;
  std::function<bool(HttpLoginPrompt&)> httpLogin;
  bool acceptCertificate = false;
  int cancelAfterSteps = -1;
  std::vector<SiteLoginPrompt> siteLogins;
  std::vector<HttpLoginPrompt> httpLogins;
  std::vector<CString> certificates;
  std::vector<CSiteInfo*> editedSites;
  std::vector<std::pair<int, int>> progressSteps;

 private:
  SitePrompts* previous_;
};

// The fixture moves the registry and configuration folders of the environment into a scratch
// folder before it loads the string tables, and TearDown undoes this.
class SiteChecksTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    // The numbered messages come from the built resource library, found
    // before the configuration folder is replaced by the test's own.
    pl::InstallStringResourceLoader();
    const HINSTANCE resources =
        pl::LoadResourceLibrary((pl::GetConfigurationFolderPath() + u"CZResources.dll").c_str());
    ConfigurationTest::SetUp();
    AfxSetResourceHandle(resources);
    // Read before the variables are overwritten below. One that was not set stays without a value,
    // which tells TearDown to unset it instead of leaving it empty.
    for (auto& [name, old] : savedEnvironment_) {
      if (const char* value = std::getenv(name)) old = value;
    }
    setenv("QUILLORY_REGISTRY_DIR", (std::filesystem::path(scratch_.path()) / "registry").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (std::filesystem::path(scratch_.path()) / "config").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvn", u"Quillory 3");
    // The shipped texts must lie in the test's own folder before LoadStringTables reads them.
    WriteShared("Strings/sites.xml", pl::ReadFileBytes(pl::SourceDir() + "/config/Strings/sites.xml"));
    LoadStringTables();
  }
  void TearDown() override {
    pl::AppProfile().SetRegistryKey(u"", u"");
    for (const auto& [name, old] : savedEnvironment_) {
      if (old) {
        setenv(name, old->c_str(), 1);
      } else {
        unsetenv(name);
      }
    }
    ConfigurationTest::TearDown();
  }
  // Looks a text up by its key, so tests compare with the shipped wording without repeating it.
  static CString Text(const char16_t* key) {
    CString text;
    return GetLocalizedString(text, key);
  }
  std::vector<std::u16string> Shown() const {
    std::vector<std::u16string> texts;
    for (const pl::MessageBoxRequest& box : boxes_.Shown()) texts.push_back(box.text);
    return texts;
  }

  pl::ScriptedMessageBoxes boxes_;
  // As a member it is installed before SetUp and taken out after TearDown, and googletest makes a
  // new one for each test.
  ScriptedPrompts prompts_;

 private:
  pl::ScratchFolder scratch_{"ql-site-checks"};
  std::pair<const char*, std::optional<std::string>> savedEnvironment_[2] = {{"QUILLORY_REGISTRY_DIR", {}},
                                                                             {"XDG_CONFIG_HOME", {}}};
};

using text_testing::Wide;

}  // namespace site_checks_testing
