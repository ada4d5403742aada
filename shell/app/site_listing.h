// The files of a site folder as the program's headless job walks them. Links
// are followed, so a site may gather folders from elsewhere; an entry that
// cannot be reached (a broken link, a link loop, a folder that cannot be
// read) is set aside with its reason rather than ending the walk, so one odd
// entry never costs the rest of the site.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct SkippedSiteEntry {
  std::filesystem::path path;  // relative to the site folder
  std::string reason;
};

struct SiteListing {
  std::vector<std::filesystem::path> files;  // every regular file, relative, sorted
  std::vector<std::filesystem::path> pages;  // the files that are pages, sorted
  std::vector<SkippedSiteEntry> skipped;     // in walking order
};

// Page extensions match whatever their case: sites copied from other systems
// often carry ".HTML" or ".Htm".
bool IsPageFile(const std::filesystem::path& path);

SiteListing ListSite(const std::filesystem::path& site);

// Copies the listed files under copy; a file that cannot be copied joins
// the skipped entries and leaves the listing.
void CopySiteFiles(const std::filesystem::path& site, const std::filesystem::path& copy, SiteListing& listing);
