// What the publishing-server page of a site's administration asks of the
// key manager, answered over the program's list of publishing servers, and
// the connection wizard and inbox check it hands keys out with.
#pragma once

class AdminKeyManagerServices;

AdminKeyManagerServices& ProgramKeyManagerCalls();
