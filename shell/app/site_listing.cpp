/*
 * Walks a site folder without recursion, sorts what it finds into regular files and skipped
 * entries with a reason, and picks the pages out of the files by extension. ListSite keeps a stack
 * of folders; ListFolder reads one of them, adds to the listing and pushes the subfolders it
 * meets. Paths are kept relative to the site, so CopySiteFiles can apply one listing to both the
 * source and the copy. It expects a listing already filled by ListSite, and shortens it to what
 * was copied.
 */
#include "shell/app/site_listing.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <system_error>
#include <utility>

namespace {

using FolderIdentity = std::pair<dev_t, ino_t>;

// The ancestors belong to this one path, not to the whole walk: a link to a sibling folder is
// followed and its files appear under both paths, while a folder met again below itself is a loop.
struct PendingFolder {
  std::filesystem::path relative;
  std::vector<FolderIdentity> ancestors;  // the folder itself last
};

bool IdentifyFolder(const std::filesystem::path& folder, FolderIdentity& identity) {
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0) return false;
  identity = {st.st_dev, st.st_ino};
  return true;
}

// A missing target counts as a broken link only if the entry itself is a link; a file deleted
// during the walk gets the system's message.
std::string UnreachableReason(const std::filesystem::path& entry, const std::error_code& error) {
  if (error == std::errc::too_many_symbolic_link_levels) return "link loop";
  std::error_code ignored;
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(entry, ignored)) &&
      error == std::errc::no_such_file_or_directory)
    return "broken link";
  return error.message();
}

// A link whose target lies outside the site folder (the site itself
// counts as inside: a link to it is a loop).
bool LeadsOutOf(const std::filesystem::path& root, const std::filesystem::path& entry) {
  std::error_code error;
  if (!std::filesystem::is_symlink(std::filesystem::symlink_status(entry, error))) return false;
  const std::filesystem::path target = std::filesystem::canonical(entry, error);
  if (error) return false;
  // Compares whole path components: with the root /srv/site, the target /srv/site/a uses up the
  // root and is inside, while /srv/site2 differs at the last component and is outside.
  const auto [rootEnd, targetAt] = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
  return rootEnd != root.end();
}

void ListFolder(const std::filesystem::path& site, const std::filesystem::path& root, const PendingFolder& folder,
                SiteListing& listing, std::vector<PendingFolder>& pending) {
  std::error_code error;
  std::filesystem::directory_iterator it(site / folder.relative, error);
  for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    const std::filesystem::path relative = folder.relative / it->path().filename();
    std::error_code statusError;
    const std::filesystem::file_status status = std::filesystem::status(it->path(), statusError);
    if (statusError) {
      listing.skipped.push_back({relative, UnreachableReason(it->path(), statusError)});
    } else if (LeadsOutOf(root, it->path())) {
      // The check covers the site; what lies elsewhere is not its to read.
      listing.skipped.push_back({relative, "link leads out of the site"});
    } else if (std::filesystem::is_regular_file(status)) {
      listing.files.push_back(relative);
    } else if (std::filesystem::is_directory(status)) {
      FolderIdentity identity;
      if (!IdentifyFolder(it->path(), identity)) {
        listing.skipped.push_back({relative, "folder cannot be read"});
      } else if (std::find(folder.ancestors.begin(), folder.ancestors.end(), identity) != folder.ancestors.end()) {
        // A link back to a folder that holds it would be walked forever.
        listing.skipped.push_back({relative, "link loop"});
      } else {
        PendingFolder child{relative, folder.ancestors};
        child.ancestors.push_back(identity);
        pending.push_back(std::move(child));
      }
    } else {
      // A pipe, socket or device would block or never end when read.
      listing.skipped.push_back({relative, "not a file"});
    }
  }
  // Reached when opening the folder fails or reading stops midway; entries read before that stay
  // listed. The site folder itself has an empty relative path and is shown as a dot.
  if (error) {
    const std::string shown = folder.relative.empty() ? "." : folder.relative.string();
    listing.skipped.push_back({shown, "folder cannot be read (" + error.message() + ")"});
  }
}

void CollectPages(SiteListing& listing) {
  // Clearing lets this run again after CopySiteFiles has shortened the files.
  listing.pages.clear();
  for (const std::filesystem::path& file : listing.files) {
    if (IsPageFile(file)) listing.pages.push_back(file);
  }
}

}  // namespace

bool IsPageFile(const std::filesystem::path& path) {
  static const char* const kPageExtensions[] = {".htm", ".html", ".php", ".asp", ".dwt", ".lbi"};
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return std::find(std::begin(kPageExtensions), std::end(kPageExtensions), extension) != std::end(kPageExtensions);
}

// Walks with an explicit stack: sites may nest deeper than the call stack.
SiteListing ListSite(const std::filesystem::path& site) {
  SiteListing listing;
  PendingFolder root;
  FolderIdentity identity;
  if (IdentifyFolder(site, identity)) root.ancestors.push_back(identity);
  std::vector<PendingFolder> pending{std::move(root)};
  std::error_code error;
  // Link targets are compared in resolved form, so the root must be resolved too; otherwise a site
  // reached through a link would see its own inner links as leading out.
  const std::filesystem::path canonicalSite = std::filesystem::weakly_canonical(site, error);
  while (!pending.empty()) {
    // Taken off the stack before the call, because ListFolder pushes to pending and could move the
    // element a reference pointed to.
    const PendingFolder folder = std::move(pending.back());
    pending.pop_back();
    ListFolder(site, canonicalSite, folder, listing, pending);
  }
  std::sort(listing.files.begin(), listing.files.end());
  std::sort(listing.skipped.begin(), listing.skipped.end(),
            [](const SkippedSiteEntry& a, const SkippedSiteEntry& b) { return a.path < b.path; });
  CollectPages(listing);
  return listing;
}

void CopySiteFiles(const std::filesystem::path& site, const std::filesystem::path& copy, SiteListing& listing) {
  std::vector<std::filesystem::path> copied;
  for (const std::filesystem::path& file : listing.files) {
    std::error_code error;
    std::filesystem::create_directories((copy / file).parent_path(), error);
    // Follows links, so a linked file arrives as a regular file; a file already present at the
    // target is an error.
    if (!error) std::filesystem::copy_file(site / file, copy / file, error);
    // The copy is the check's own to save over, read-only pages (a
    // check-in site's) too.
    if (!error)
      std::filesystem::permissions(copy / file, std::filesystem::perms::owner_write, std::filesystem::perm_options::add,
                                   error);
    if (error) {
      listing.skipped.push_back({file, "cannot be copied (" + error.message() + ")"});
    } else {
      copied.push_back(file);
    }
  }
  listing.files = std::move(copied);
  CollectPages(listing);
}
