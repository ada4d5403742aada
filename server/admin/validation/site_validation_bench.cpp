// Start-up validation of twenty sites on loopback FTP servers, one after
// another as the program checks them when it starts: log in, fetch the
// settings file, read it, check the user's role.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/working_online.h"
#include "SiteManager/site_definition_access.h"
#include "SiteManager/site_test_fixture.h"
#include "engine/document/core/page_services_scope.h"
#include "engine/xml/xml_parser_manager.h"
#include "platform/gdi/gui_runtime.h"
#include "server/admin/records/settings_defaults.h"
#include "server/admin/testing/admin_test_support.h"
#include "server/admin/validation/site_validation.h"

namespace {

constexpr int kSiteCount = 20;
constexpr char kBenchSettingsName[] = "qlhub00112233445566778.qsi";

std::string BenchSettingsFile() {
  return "<?xml version='1.0' encoding='utf-8'?>\r\n\r\n"
         "<orvanel_tessaline_hub write_vers_major='3' read_vers_major='5' read_vers_minor='1'>\r\n"
         "\t<group_list>\r\n\t\t<group_list_item>\r\n\t\t\t<group_name value='Writers' />\r\n"
         "\t\t</group_list_item>\r\n\t</group_list>\r\n</orvanel_tessaline_hub>\r\n";
}

// The sites of one run, each on a server of its own, as the site list
// holds them at start-up.
class ValidatedSites {
 public:
  ValidatedSites() {
    gdi::EnsureGuiApplication();
    InstallXmlPageParser();
    SetSettingsHostLookup(&NoHostResolves);
    SetWorkingOnline(true);
    for (int i = 0; i < kSiteCount; ++i) {
      auto server = std::make_unique<site_testing::SiteOnServer>(
          "ftp", "http://site" + std::to_string(i) + ".example.test/site/");
      std::filesystem::create_directories(server->serverFolder() + "/_qv");
      std::filesystem::create_directories(server->localFolder() + "/_qv");
      std::ofstream(server->serverFolder() + "/_qv/" + kBenchSettingsName, std::ios::binary) << BenchSettingsFile();
      CSiteInfo& site = server->site;
      site.m_SiteName = CString(pl::FromUtf8("Site " + std::to_string(i)));
      site.m_HubFileName = CString(pl::FromUtf8(kBenchSettingsName));
      site.m_GroupName = u"writers";
      site.m_UseMetafile = false;
      CSites::Get().Add(std::move(site));
      servers_.push_back(std::move(server));
    }
  }
  ~ValidatedSites() {
    CSites::Get().RemoveAll();
    RemoveXmlPageParser();
  }

 private:
  PageServicesScope pages_;
  SiteDefinitionAccess access_;
  std::vector<std::unique_ptr<site_testing::SiteOnServer>> servers_;
};

void BM_StartUpValidation(benchmark::State& state) {
  ValidatedSites sites;
  for (auto _ : state) {
    for (int i = 0; i < kSiteCount; ++i) {
      // Each start-up logs in afresh.
      CSites::Get().GetAt(i)->DisconnectChannel();
      if (!ValidateSite(i, true, false, true)) throw std::runtime_error("a site did not validate");
    }
  }
  state.SetItemsProcessed(state.iterations() * kSiteCount);
}

}  // namespace

BENCHMARK(BM_StartUpValidation)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
