#include "shell/program/program_clients.h"

#include <memory>
#include <utility>

#include "SiteFTP/transfer/site_file_services.h"
#include "SiteManager/drafts/new_pages.h"
#include "SiteManager/handlers/page_workflow_services.h"
#include "foundation/clients/scoped_client.h"
#include "server/admin/site_pages/key_manager_services.h"
#include "shell/app/frames/frame_neighbours.h"
#include "shell/app/launch/administration_services.h"
#include "shell/app/services/template_data.h"
#include "shell/program/wiring/key_manager_calls.h"
#include "shell/program/wiring/messaging_wiring.h"
#include "shell/program/wiring/new_page_wiring.h"
#include "shell/program/wiring/publishing_wiring.h"
#include "shell/program/wiring/site_administration_wiring.h"
#include "shell/program/wiring/site_views_wiring.h"
#include "shell/program/wiring/templates_wiring.h"
#include "workflow/messaging/review_workflow_services.h"

namespace {

// A client that answers what it knows and asks the one installed before it
// for the rest, installed for as long as it lives.
template <typename Client>
class Layer {
 public:
  explicit Layer(std::unique_ptr<Client> answers) : answers_(std::move(answers)), install_(answers_.get()) {}

 private:
  std::unique_ptr<Client> answers_;
  ScopedClient<Client> install_;
};

// Members are installed in the order they are declared and uninstalled in
// reverse. A layer keeps the client installed before it, so it must end
// first: the whole list comes after the site administration's role layers,
// installed with that library, and ends before them.
class ProgramClients {
  ScopedClient<FrameNeighbours> frames_{&ConsoleFrameNeighboursOfProgram()};
  ScopedClient<AdministrationServices> administration_{&LaunchedSiteAdministration()};
  ScopedClient<AdminKeyManagerServices> keyManager_{&ProgramKeyManagerCalls()};
  ScopedClient<SiteFileServices> siteFiles_{&ProgramSiteFiles()};
  ScopedClient<TemplateDataServices> templateData_{&TemplateDataImports()};
  // Whether a site works in review and which draft a page hands over; the
  // role's layer below says whether the role may publish.
  Layer<PageWorkflowServices> reviewPages_{std::make_unique<ReviewPageWorkflowServices>(GetPageWorkflowServices())};
  // The replace question and the active workspace, the pages built from
  // templates and the blank page each answer their own calls; the role's
  // layer below keeps the role's rules for dependent files.
  Layer<NewPageServices> askingNewPages_{MakeAskingNewPageServices(GetNewPageServices())};
  Layer<NewPageServices> templateNewPages_{MakeTemplateNewPageServices(GetNewPageServices())};
  Layer<NewPageServices> blankPages_{MakeBlankPageServices(GetNewPageServices())};
};

std::unique_ptr<ProgramClients>& Installed() {
  static std::unique_ptr<ProgramClients> clients;
  return clients;
}

}  // namespace

void InstallProgramClients() {
  if (!Installed()) Installed() = std::make_unique<ProgramClients>();
}

void RemoveProgramClients() { Installed().reset(); }
