// Times a site's shared settings for scripts/bench: reading and writing a
// settings file of 120 roles, finding the user's role among them (the work
// a role lookup does when its answer is not remembered), and the address
// aliases of a root whose host does not resolve, which the host lookup's
// time bound keeps short. Prints key=value lines.
//   site_settings [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/document/core/page_services_scope.h"
#include "platform/base/strings/utf.h"
#include "server/admin/records/admin_settings.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

CZAdminSettings ManyRoles() {
  CZAdminSettings settings(false, u"http://www.example.test/");
  for (int i = 0; i < 120; ++i) {
    auto role = std::make_unique<CZGroupSettings>(true);
    role->SetName(CString(pl::FromUtf8("Role " + std::to_string(i))));
    role->group_full_edit_access = false;
    role->group_edit_access_list = {CString(u"/a/"), CString(u"/users/@@username@@/")};
    role->group_templates_list = {CString(u"/Templates/a.tlt"), CString(u"/Templates/b.tlt")};
    settings.roles.push_back(std::move(role));
  }
  return settings;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  PageServicesScope services;
  const CZAdminSettings settings = ManyRoles();
  std::vector<double> writes, reads, finds;
  CString text;
  for (int i = 0; i < rounds; ++i) {
    auto start = Clock::now();
    if (!settings.WriteXML(text, true)) return 1;
    writes.push_back(Ms(start));
    start = Clock::now();
    std::unique_ptr<CZAdminSettings> read;
    if (CZAdminSettings::ParseText(text, nullptr, read) != kSettingsGood) return 1;
    reads.push_back(Ms(start));
    start = Clock::now();
    bool found = false;
    for (int key = 0; key < 1000; ++key) settings.FindGroup(u"role 119", found);
    finds.push_back(Ms(start) / 1000);
  }
  const auto start = Clock::now();
  CZAdminSettings aliases(false, u"http://no-such-host.invalid/");
  aliases.FillDefaultAliases();
  std::printf("file_bytes=%d\nwrite_ms=%.3f\nread_ms=%.3f\nfind_role_ms=%.5f\nalias_ms=%.1f\n", text.GetLength(),
              Median(writes), Median(reads), Median(finds), Ms(start));
  return 0;
}
