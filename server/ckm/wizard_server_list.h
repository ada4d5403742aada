// The program's list of publishing servers in the form the connection
// wizard asks for it.
#pragma once

class PublishingServerList;

PublishingServerList* GetWizardServerList();
