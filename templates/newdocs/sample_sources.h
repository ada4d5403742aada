// The sample each new page was made from, kept until the page is first
// saved: that save offers to copy the files the sample's references reach.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelDoc;

void SetSourceSamplePath(CorvelDoc& page, const CString& samplePath);
// Empty when the page came from no sample or has been saved since (a page
// that took another name or a path is no longer the one made).
CString GetSourceSamplePath(CorvelDoc& page);
void ForgetSourceSamplePath(CorvelDoc& page);
