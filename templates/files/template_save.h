// Saving a page as a template of one of the user's sites, and the message
// shown when no site may hold templates.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelDoc;

// True when the site list holds a site that is not only a server
// configuration.
bool HasSiteForTemplates();
// Tells the user that templates need a site; the message's button opens
// the site window.
void ShowTemplatesUnavailable();
// The template file a page saved under the name goes to: the Templates
// folder of the site holding the page (else the first site that may hold
// templates), the name cut at its last "." and the template extension.
// Empty without such a site.
CString TemplatePathForName(const CString& pagePath, const CString& name);
// Saves the page as a template under the name (the user picks site and
// name when it is empty): its title and "head" regions are added, a
// template without editable regions is saved only when the user agrees.
// True when the template was saved.
bool SaveDocumentAsTemplate(CorvelDoc& doc, const CString& name);
