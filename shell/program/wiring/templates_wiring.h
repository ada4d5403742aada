// Templates: applying a template to the open page, detaching it, dropping a
// template on a page, saving a page as a template, the script's
// applyTemplate and the site manager's new pages made from templates.
#pragma once

void WireTemplates();
void UnwireTemplates();
