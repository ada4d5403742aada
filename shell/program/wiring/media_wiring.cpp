#include "shell/program/wiring/media_wiring.h"

#include <memory>
#include <vector>

#include "SiteFTP/definitions/site_cache/movie_links.h"
#include "media/player/vyrel_player_manager.h"
#include "media/swf/swf_link_file.h"
#include "media/swf/swf_pictures.h"
#include "shell/program/wiring/movie_preview_host.h"

namespace {

class SWFMovieLinks : public MovieLinks {
 public:
  explicit SWFMovieLinks(const CString& path) : movie_(path, false) {}
  bool IsRead() const { return movie_.IsRead(); }
  const std::vector<CString>& Urls() const override { return movie_.OldLinks(); }
  std::vector<CString>& NewUrls() override { return movie_.NewLinks(); }
  bool Save() override { return movie_.Save(); }

 private:
  SWFLinkFile movie_;
};

std::unique_ptr<MovieLinks> LoadMovieLinks(const CString& path) {
  auto movie = std::make_unique<SWFMovieLinks>(path);
  if (!movie->IsRead()) return nullptr;
  return movie;
}

std::unique_ptr<MoviePreviewHost>& PreviewHost() {
  static std::unique_ptr<MoviePreviewHost> host;
  return host;
}

}  // namespace

void WireMedia() {
  GetMovieLinkServices().load = LoadMovieLinks;
  if (!PluginServices::Installed()) {
    PreviewHost() = std::make_unique<MoviePreviewHost>();
    PluginServices::Install(PreviewHost().get());
  }
}

void UnwireMedia() {
  if (PreviewHost()) {
    if (PluginServices::Installed() == PreviewHost().get()) PluginServices::Install(nullptr);
    PreviewHost().reset();
  }
  GetMovieLinkServices().load = nullptr;
  UnloadVyrelPlayer();
  UnloadSWFFileLibrary();
}
