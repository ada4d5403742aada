// Where the content of a page's parameters, regions and repeats goes when
// the template applied to it lacks them: the command "OrphanedContent"
// asks the user, once per scope (the page, then each repeat nested in it),
// and the answers are kept per scope key so that a later page of the same
// run with the same orphans is not asked again.
#pragma once

#include "platform/base/strings/cstring.h"
#include "templates/apply/region_reconcile.h"

class TemplateInstanceData;

// The command's destinations that send content nowhere.
inline constexpr char16_t kOrphanChooseDestination[] = u"_QV:choose";
inline constexpr char16_t kOrphanNowhereDestination[] = u"_QV:nowhere";

// False when the user cancelled; the answers made for a cancelled scope
// are not kept.
bool ResolveOrphanedContent(TemplateInstanceData& page, TemplateInstanceData& templateData,
                            RegionNameDecisions& answers, const CString& pagePath, int encoding);
