// How the site list dialog sorts site definitions and server entries into
// rows, which of its buttons a row allows, and the signature by which it
// notices changes made elsewhere.
#pragma once

#include "platform/base/strings/cstring.h"

class CSiteInfo;
class CSites;
class SiteListServers;

enum class SiteRowKind {
  OrdinarySite = 0,
  ControlledSite = 1,
  ManagedSite = 2,
  DirectEditSite = 3,
  ServerRow = 4,
  NoRow = 5,
};

inline constexpr int kSiteLockedByStartUpPassword = 13;

SiteRowKind SiteKind(const CSiteInfo& site);
bool IsSiteKind(SiteRowKind kind);
// Direct-edit sites and sites whose address is only the scheme never show.
bool IsListedSite(const CSiteInfo& site);
// The address without a final "/ckm" (case-sensitive).
CString StripServiceSuffix(const CString& address);

// Every listed-or-direct site's name, role and managed mark, then every
// server entry's address.
CString BuildSiteListSignature(CSites& sites, const SiteListServers* servers);

// What the selected row allows.
struct SiteRowSelection {
  SiteRowKind kind = SiteRowKind::NoRow;
  int connectionState = 0;
  bool serverEnabled = false;
  // Of a managed site: its server id is still in the server list.
  bool serverListed = false;
  // The site's answer to CanAdminister.
  bool canAdminister = false;
};

struct SiteListButtons {
  bool enableDisable = false;
  bool newSite = true;
  bool rename = false;
  bool edit = false;
  bool import = true;
  bool remove = false;
  bool administer = false;
  // The site's connection handed out as a key.
  bool exportKey = false;
  // The caption offers to enable rather than to disable.
  bool offersEnable = true;
};

SiteListButtons ButtonsFor(const SiteRowSelection& selection);
