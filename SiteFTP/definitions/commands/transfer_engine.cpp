#include "SiteFTP/definitions/commands/transfer_engine.h"

namespace {

SiteTransferEngine* installedEngine = nullptr;

}  // namespace

SiteTransferEngine* GetSiteTransferEngine() { return installedEngine; }

SiteTransferEngine* SetSiteTransferEngine(SiteTransferEngine* engine) {
  SiteTransferEngine* previous = installedEngine;
  installedEngine = engine;
  return previous;
}
