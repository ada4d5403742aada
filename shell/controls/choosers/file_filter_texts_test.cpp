// The file dialogs' filter descriptions as the shipped texts make them: the
// filter list adds each pattern in brackets, so no text carries its own.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/test_files.h"
#include "platform/res/resource_library.h"
#include "shell/controls/choosers/file_kinds.h"
#include "shell/controls/choosers/pxfile_dialog.h"

namespace {

// Each description of a filter text ("description|patterns|types|...")
// that names a pattern in brackets more than once.
std::vector<std::string> Doubled(const CString& filter) {
  std::vector<std::string> doubled;
  const std::string text = pl::ToUtf8(filter.View());
  const std::regex entry(R"re(([^|]+)\|([^|]+)\|[^|]*\|)re");
  for (std::sregex_iterator at(text.begin(), text.end(), entry), end; at != end; ++at) {
    const std::string description = (*at)[1].str();
    const std::string bracketed = "(" + (*at)[2].str() + ")";
    const size_t first = description.find(bracketed);
    if (first == std::string::npos || description.find(bracketed, first + 1) != std::string::npos)
      doubled.push_back(description);
  }
  return doubled;
}

TEST(RawTextFileFilters, EveryFileKindNamesItsPatternsOnce) {
  pl::InstallStringResourceLoader();
  const HINSTANCE previous = AfxGetResourceHandle();
  AfxSetResourceHandle(pl::LoadResourceLibrary(pl::FromNative(pl::SourceDir() + "/resources").c_str()));
  for (int kind = 0; kind < kFileKindCount; ++kind)
    EXPECT_TRUE(Doubled(FileKindFilter(kind)).empty())
        << kind << ": " << ::testing::PrintToString(Doubled(FileKindFilter(kind)));
  AfxSetResourceHandle(previous);
}

TEST(RawTextFileFilters, TheConnectionKeyFilterNamesItsPatternOnce) {
  const std::string strings = pl::ReadFileBytes(pl::SourceConfigDir() + "/Strings/connection_keys.xml");
  std::smatch found;
  ASSERT_TRUE(std::regex_search(strings, found, std::regex(R"re(id="siteexport/save/filetype" value="([^"]*)")re")));
  FileFilterList filter;
  filter.Init();
  filter.Add(pl::FromUtf8(found[1].str()).c_str(), CString(u"*.stc|TEXT"));
  EXPECT_EQ(pl::ToUtf8(filter.text.View()), "Connection Keys (*.stc)|*.stc|TEXT|");
}

}  // namespace
