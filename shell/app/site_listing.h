// The files of a site folder as the program's headless job walks them. Links
// within the site are followed; an entry that cannot be reached or read (a
// broken link, a link loop, a link leading out of the site folder, a folder
// that cannot be read, a pipe or other entry that is not a file) is set
// aside with its reason rather than ending the walk, so one odd entry never
// costs the rest of the site.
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

// Copies the listed files under copy, each writable by the owner; a file
// that cannot be copied joins the skipped entries and leaves the listing.
void CopySiteFiles(const std::filesystem::path& site, const std::filesystem::path& copy, SiteListing& listing);
