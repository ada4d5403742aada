// What the page-state handlers need of the review workflow, the user's
// role, the image editor and the browser's cache. Those services install
// their own; until then a site has no review workflow, no role, no
// work-in-progress records, and pages have no image-editing notes.
#pragma once

#include "SiteFTP/definitions/site_info.h"
#include "foundation/clients/scoped_client.h"
#include "platform/base/strings/cstring.h"

class PageWorkflowServices {
 public:
  virtual ~PageWorkflowServices() = default;
  // The shared settings' review-workflow flag.
  virtual bool ReviewWorkflowOn(const CSiteInfo& /*site*/) { return false; }
  // False when the user has no role in the site.
  virtual bool RoleMayPublish(const CSiteInfo& /*site*/) { return false; }
  // The address a work-in-progress record hands over for the page; false
  // when no record names it.
  virtual bool FindWorkInProgressAddress(const CString& /*address*/, CString& /*handedOver*/) { return false; }
  virtual void RemoveImageEditingNotes(const CString& /*address*/) {}
  virtual void ForgetPageImages(const CString& /*address*/) {}
  // The image editor's companion file of a local image; empty when none.
  virtual CString CompanionFile(const CString& /*localPath*/) { return CString(); }
  // This platform keeps no browser cache of its own.
  virtual void ForgetCachedAddress(const CString& /*address*/) {}
};

// The installed services (ScopedClient<PageWorkflowServices>), or else the
// base answers; never null.
PageWorkflowServices& GetPageWorkflowServices();
template <>
ClientSlot<PageWorkflowServices>& InstalledSlot<PageWorkflowServices>();
