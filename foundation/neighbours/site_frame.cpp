/*
 * Keeps the remote-root text by moving the caller's by-value copy into the member.
 */
#include "foundation/neighbours/site_frame.h"

#include <utility>

void CSiteFrame::SetRemoteRoot(CString remoteRoot) { remoteRoot_ = std::move(remoteRoot); }
