#pragma once

// The routes under "/__desktop/ports": where the page's albums are, and the restart and carry-over that bring
// albums stored under another port to the usual one. Served in the main window's runs only.
//
//   GET  ports                    {"port","usualPort","requested","places":[{"port","albums","accounts"}],"carry"}
//                                 with "accounts" [{"account","albums","carried"}] or null when never counted
//   POST ports/albums             {"albums": n, "accounts": {id: n}}: this run's port's albums, in all and per owner
//   POST ports/restart            {"port": n}: ends the run and starts the program again on that port
//   POST ports/carry              {"from": n}: starts bringing the albums under port n to the usual port
//   POST ports/carry/put?name=    one backup file of the run that collects
//   POST ports/carry/collected    {"albums","accounts","account","left":[{"name","code"}]}: the backups of the
//                                 account's albums are done, those left behind named; restarts on the usual port
//   GET  ports/carry/file?name=   one backup file, for the run that delivers (served by the router)
//   POST ports/carry/end          {"carried": bool}: ends the carry-over and drops its backups
//
// Every port a request names must be the usual one or one whose origin holds data in the browser profile: a
// restart never goes anywhere else.

#include <string_view>

#include "desktop_api/dispatch.hpp"
#include "server/reply.hpp"

namespace quilmora::desktop_api {

// `command` is what follows "ports" ("", "albums", "restart", "carry", "carry/put", "carry/collected",
// "carry/end"), the method already checked.
ApiReply places_route(std::string_view command, ApiRequest& request, DesktopApiState& state);

// GET "ports/carry/file": the backup named by "name", only to the run that delivers a carry-over.
server::Reply serve_carry_file(std::string_view query, DesktopApiState& state);

}  // namespace quilmora::desktop_api
