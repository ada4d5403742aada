/*
 * Gives the program its movie links, its office document checks and links, and a plug-in host for
 * the design view. The host is made here only if none is installed yet, and is kept in a static
 * pointer so that the end of the program can tell its own host from another. Unwiring goes from
 * users to providers: first the host and its pictures, then the calls, and the movie libraries
 * last.
 */
#include "shell/program/wiring/media_wiring.h"

#include <memory>
#include <vector>

#include "SiteFTP/definitions/site_cache/movie_links.h"
#include "engine/view/drop/drop_services.h"
#include "engine/view/drop/dropped_file_kinds.h"
#include "engine/view/services/view_shell_services.h"
#include "engine/view/view/corvel_view.h"
#include "media/office/office_suite.h"
#include "media/player/vyrel_player_manager.h"
#include "media/plugins/plugin_host_services.h"
#include "media/plugins/plugin_support.h"
#include "media/swf/swf_link_file.h"
#include "media/swf/swf_pictures.h"
#include "script/api/application/application_neighbours.h"

namespace {

// Wraps one SWFLinkFile for its whole life. The lists are handed out by reference, so they must
// not be used after this object is gone.
class SWFMovieLinks : public VyrelMovieLinks {
 public:
  explicit SWFMovieLinks(const CString& path) : movie_(path, false) {}
  bool IsRead() const { return movie_.IsRead(); }
  const std::vector<CString>& Urls() const override { return movie_.OldLinks(); }
  std::vector<CString>& NewUrls() override { return movie_.NewLinks(); }
  bool Save() override { return movie_.Save(); }

 private:
  SWFLinkFile movie_;
};

std::unique_ptr<VyrelMovieLinks> LoadMovieLinks(const CString& path) {
  auto movie = std::make_unique<SWFMovieLinks>(path);
  // The file is opened in the constructor, which returns no result, so success is asked for here.
  // A caller gets either a movie that was read or null.
  if (!movie->IsRead()) return nullptr;
  return movie;
}

// The application's plug-in support and the host over it.
struct ProgramPluginHost {
  // The order of these two members matters: services is given the address of support, so support
  // must be made first and destroyed last.
  PluginSupport support;
  PluginServices services{&support};
};

std::unique_ptr<ProgramPluginHost>& PluginHost() {
  static std::unique_ptr<ProgramPluginHost> host;
  return host;
}

CString PluginWindowMimeType(CWnd* window) {
  auto* plugin = dynamic_cast<NetscapePlugin*>(window);
  return plugin ? plugin->mimeType : CString();
}

// The editing view takes a Word or Excel document as content once the
// office suite can convert it; as a link, always.
bool ViewTakesOfficeDocument(CView*, const CString& path, bool asContent) {
  return IsInsertableOfficeFile(path, asContent);
}

// A script's link to a document goes in as a dropped one does: at the
// view's selection, under the file's address, which the script is given.
bool InsertLinkToDocument(CView* view, const CString& path, CString& linkText) {
  CorvelView* editor = CorvelView::CastToCorvelView(view);
  if (!editor) return false;
  // A failed insertion leaves linkText empty and answers false; a view that is no editing view
  // returns earlier and leaves linkText as the caller passed it.
  linkText = editor->InsertFileLink(path);
  return !linkText.IsEmpty();
}

}  // namespace

void WireMedia() {
  GetMovieLinkServices().load = LoadMovieLinks;
  GetDropServices().wordAvailable = IsOfficeSuiteInstalled;
  GetDropServices().excelAvailable = IsOfficeSuiteInstalled;
  GetApplicationNeighbours().isOfficeDocument = ViewTakesOfficeDocument;
  GetApplicationNeighbours().insertLinkToDocument = InsertLinkToDocument;
  GetViewShellServices().pluginMimeType = PluginWindowMimeType;
  // If another host is already installed it stays, and PluginHost() remains empty, which makes
  // UnwireMedia skip its host block.
  if (!LivePluginHost::Installed()) {
    PluginHost() = std::make_unique<ProgramPluginHost>();
    LivePluginHost::Install(&PluginHost()->services);
  }
}

void UnwireMedia() {
  if (PluginHost()) {
    // Only this host is taken out; one installed over it later is left alone. This must come
    // before the reset, since the installed pointer leads into the object that the reset destroys.
    if (LivePluginHost::Installed() == &PluginHost()->services) LivePluginHost::Install(nullptr);
    PluginHost()->services.ReleasePictures();
    PluginHost().reset();
  }
  GetViewShellServices().pluginMimeType = nullptr;
  GetApplicationNeighbours().insertLinkToDocument = nullptr;
  GetApplicationNeighbours().isOfficeDocument = nullptr;
  GetDropServices().excelAvailable = nullptr;
  GetDropServices().wordAvailable = nullptr;
  GetMovieLinkServices().load = nullptr;
  // The libraries go last, once the pictures are released and the calls that could ask for movie
  // links are cleared.
  UnloadVyrelPlayer();
  UnloadSWFFileLibrary();
}
