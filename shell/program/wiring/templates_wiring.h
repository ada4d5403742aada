// Templates: applying a template to the open page, detaching it, dropping a
// template on a page, saving a page as a template, the script's
// applyTemplate and the site manager's new pages made from templates, with
// the dialogs that pick the template, the path saved to and where orphaned
// content goes.
#pragma once

void WireTemplates();
void UnwireTemplates();
