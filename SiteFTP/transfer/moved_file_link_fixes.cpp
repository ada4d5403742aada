/*
 * Gathers the moved site files and a list of recorded moves, then hands them to the site services
 * when Apply is called. What is held stays until Clear or destruction, so a second Apply repeats
 * the same calls.
 */
#include "SiteFTP/transfer/moved_file_link_fixes.h"

void MovedFileLinkFixes::SetSiteFiles(std::unique_ptr<SiteLinkOwner> owner, std::unique_ptr<MovedSiteFiles> moved) {
  owner_ = std::move(owner);
  moved_ = std::move(moved);
}

void MovedFileLinkFixes::AddMove(const CString& oldAddress, const CString& newAddress, const CString& text3,
                                 const CString& text4) {
  if (!moves_) moves_ = std::make_unique<std::vector<Move>>();
  moves_->push_back({oldAddress, newAddress, text3, text4});
}

void MovedFileLinkFixes::Apply() {
  // A moved-files object with a count of zero is the same as none: the link update is skipped, but
  // recorded moves still run.
  const bool movedFiles = moved_ && moved_->GetCount() > 0;
  if (!movedFiles && (!moves_ || moves_->empty())) return;
  SiteFileServices* services = GetSiteFileServices();
  if (!services) return;
  if (movedFiles) services->UpdateLinksForMovedFiles(owner_.get(), *moved_);
  if (!moves_) return;
  for (const Move& move : *moves_) services->FixImageLink(move.text3, move.text4, move.oldAddress, move.newAddress);
}

void MovedFileLinkFixes::Clear() {
  owner_.reset();
  moved_.reset();
  moves_.reset();
}
