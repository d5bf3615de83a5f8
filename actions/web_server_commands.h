// The web server commands over the server's administration objects:
// "Create IIS Site", "Create Virtual Folder", "Delete IIS Site", "Delete
// Virtual Folder", "Control IIS Site", "Get IIS Property", "Set IIS Property",
// "Get IIS Site Index" and "IIS Anonymous User". Every failure of the server,
// or its absence, is swallowed: the commands then change nothing and the
// reading ones store "!ERROR!", 0 or an empty text.
#pragma once

#include <string>

#include "actions/automation.h"

namespace corvane {

class TCommandTable;

// The account the web server gives anonymous visitors by default, read from
// a site made for the purpose and deleted again; empty when the server
// cannot say.
std::string WebServerAnonymousUser(TAutomation& automation);

// automation must outlive the table.
void RegisterWebServerCommands(TCommandTable& table, TAutomation& automation);

}  // namespace corvane
