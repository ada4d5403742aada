// Start-up driver. Until the application shell exists it exercises the parts
// that are built against the embedded sample site and reports what it did.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/base/utf.h"

namespace {

std::filesystem::path SampleSite(int argc, char** argv) {
  if (argc > 1) return argv[1];
  return std::filesystem::path(QUILLORY_SOURCE_DIR) / "samples" / "site";
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path site = SampleSite(argc, argv);
  if (!std::filesystem::is_directory(site)) {
    std::fprintf(stderr, "Quillory: no site folder at %s\n", site.c_str());
    return 1;
  }
  std::size_t pages = 0, bytes = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(site)) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    if (ext == ".htm" || ext == ".html" || ext == ".php" || ext == ".dwt") ++pages;
    bytes += entry.file_size();
  }
  const std::u16string title = pl::FromUtf8(site.filename().string());
  std::printf("Quillory: site \"%s\": %zu pages, %zu bytes\n", pl::ToUtf8(title).c_str(), pages, bytes);
  return 0;
}
