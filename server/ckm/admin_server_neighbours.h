// What the server entries take from the connection setup beside them.
// Until it installs its slot the neutral answer applies.
#pragma once

class CSiteInfo;

struct AdminServerNeighbours {
  // The site definition the open connection wizard edits (none).
  const CSiteInfo* (*siteInConnectionWizard)() = nullptr;
};

AdminServerNeighbours& GetAdminServerNeighbours();
