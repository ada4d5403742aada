// Templates: applying a template to the open page, detaching it, dropping a
// template on a page, saving a page as a template, the script's
// applyTemplate and the site manager's new pages made from templates, with
// the dialogs that pick the template, the path saved to and where orphaned
// content goes.
#pragma once

#include <memory>

class NewPageServices;
class TemplateDataServices;

void WireTemplates();
void UnwireTemplates();
// New pages built from templates; the rest the former services answer.
std::unique_ptr<NewPageServices> MakeTemplateNewPageServices(NewPageServices& former);
// The XML import of a template-based page's data.
TemplateDataServices& TemplateDataImports();
