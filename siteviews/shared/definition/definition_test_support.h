// For tests of site definition editing: a registry of the test's own, an
// empty site list read from it (so that saving writes), and the program's
// resource library for the numbered texts.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/sites/scratch_registry_test_support.h"
#include "platform/base/strings/utf.h"
#include "platform/res/resource_library.h"
#include "platform/shell/shell_folders.h"
#include "platform/win/system/message_box.h"

namespace definition_testing {

class SiteListTest : public site_registry_testing::ScratchRegistry {
 protected:
  void SetUp() override {
    ScratchRegistry::SetUp();
    CSites::Get().RemoveAll();
    CSites::Get().LoadFromRegistry();
    pl::InstallStringResourceLoader();
    previousResources_ = AfxGetResourceHandle();
    AfxSetResourceHandle(pl::LoadResourceLibrary((pl::GetConfigurationFolderPath() + u"CZResources.dll").c_str()));
  }
  void TearDown() override {
    AfxSetResourceHandle(previousResources_);
    CSites::Get().RemoveAll();
    ScratchRegistry::TearDown();
  }
  static CSiteInfo* AddSite(const char16_t* name, const char16_t* root) {
    CSiteInfo site;
    site.m_SiteName = name;
    site.m_LocalDirectory = root;
    return CSites::Get().Add(std::move(site));
  }
  static std::string Texts(const std::vector<pl::MessageBoxRequest>& shown) {
    std::string all;
    for (const auto& box : shown) all += pl::ToUtf8(box.text) + "\n";
    return all;
  }

 private:
  HINSTANCE previousResources_ = nullptr;
};

}  // namespace definition_testing
