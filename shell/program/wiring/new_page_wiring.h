// The new-page dialog behind the workspace's New Page action, and the
// new-page core the link dialog's new-page mode hosts.
#pragma once

#include <memory>

class NewPageServices;

void WireNewPageDialog();
void UnwireNewPageDialog();
// A blank new page starts as the file of the default document type; the
// rest the former services answer.
std::unique_ptr<NewPageServices> MakeBlankPageServices(NewPageServices& former);
