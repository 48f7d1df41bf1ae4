/*
 * Turns the part of a path after "/__desktop/" and the request's method into one handler call.
 * Most names are first looked up in a table for their family, so an unknown name answers 404 and a
 * known one with the wrong method 405 before a handler sees the request; "settings" and
 * "photos/apps/add" are matched by hand instead. The order in dispatch_desktop_api decides what a
 * launch mode can reach: export, photos and settings come first, then the gate for the setup
 * window, then update and install, and the shell's own routes last.
 */
#include "desktop_api/dispatch.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "app/server_state.hpp"
#include "desktop_api/folder_routes.hpp"
#include "desktop_api/font_route.hpp"
#include "desktop_api/install_routes.hpp"
#include "desktop_api/machine_info.hpp"
#include "desktop_api/place_routes.hpp"
#include "desktop_api/replies.hpp"
#include "desktop_api/request_body.hpp"
#include "desktop_api/settings_mirror.hpp"
#include "desktop_api/shell_routes.hpp"
#include "desktop_api/update_routes.hpp"
#include "export/routes.hpp"
#include "photos/open_with.hpp"
#include "photos/photo_routes.hpp"
#include "window/external_link.hpp"

namespace quilmora::desktop_api {
namespace {

// The closing "/" is part of the match: "/__desktop" alone answers 404, and "/__desktop/info"
// leaves "info".
constexpr std::string_view kPrefix = "/__desktop/";

// The name is the whole sub-route in the shell and update tables, but only what follows "photos/"
// or "export/" in the other two. "open" therefore stands in three tables for three different
// routes.
struct Route {
  std::string_view name;
  std::string_view method;
};

// Names are compared whole and byte for byte: no case folding, no trailing "/" folding, no decoding.
template <std::size_t N>
const Route* find_route(const std::array<Route, N>& table, std::string_view name) {
  // The first row with the name wins, so a name can have only one method per table; a second row
  // for it would never be found. The pointer stays valid because the tables live as long as the
  // program.
  const auto found = std::find_if(table.begin(), table.end(), [&](const Route& route) { return route.name == name; });
  return found == table.end() ? nullptr : &*found;
}

// A new row also needs a branch in shell_route, unless its name begins with "ports/" or
// "folders/": whatever has no branch there is treated as a folder command.
constexpr auto kShellRoutes = std::to_array<Route>({
    {"info", "GET"},
    {"open", "POST"},
    {"busy", "POST"},
    {"quit", "POST"},
    {"fonts", "GET"},
    {"machine", "GET"},
    {"folders/status", "GET"},
    {"folders/list", "GET"},
    {"folders/pick", "POST"},
    {"folders/write", "POST"},
    {"folders/mkdir", "POST"},
    {"folders/remove", "POST"},
    {"folders/forget", "POST"},
    {"folders/reveal", "POST"},
    {"ports", "GET"},
    {"ports/albums", "POST"},
    {"ports/restart", "POST"},
    {"ports/carry", "POST"},
    {"ports/carry/put", "POST"},
    {"ports/carry/collected", "POST"},
    {"ports/carry/end", "POST"},
    {"ports/carry/file", "GET"},
});

constexpr auto kUpdateInstallRoutes = std::to_array<Route>({
    {"update", "GET"},
    {"update/check", "POST"},
    {"update/start", "POST"},
    {"update/apply", "POST"},
    {"install/mode", "GET"},
    {"install/run", "POST"},
    {"install/quit", "POST"},
    {"install/uninstall", "POST"},
});

// "apps/add" has no row because dispatch_desktop_api handles it before it calls photos_family.
constexpr auto kPhotosCommands = std::to_array<Route>({
    {"register", "POST"},
    {"put", "POST"},
    {"file", "GET"},
    {"decoded", "GET"},
    {"status", "POST"},
    {"relink", "POST"},
    {"prefetch", "POST"},
    {"forget", "POST"},
    {"info", "POST"},
    {"open", "POST"},
    {"reveal", "POST"},
    {"open-with", "POST"},
    {"apps", "GET"},
    {"apps/remove", "POST"},
    {"rekey", "POST"},
    {"summary", "GET"},
});

// "read" needs its row although export_family never passes it on: without it a POST to
// "export/read" would answer 404 instead of 405.
constexpr auto kExportCommands = std::to_array<Route>({
    {"slots", "POST"},
    {"open", "POST"},
    {"color", "POST"},
    {"band", "POST"},
    {"append", "POST"},
    {"copy", "POST"},
    {"patch", "POST"},
    {"finish", "POST"},
    {"save", "POST"},
    {"abort", "POST"},
    {"read", "GET"},
});

ApiReply not_found() { return reply_error(404, "not_found"); }
ApiReply method_not_allowed() { return reply_error(405, "method_not_allowed"); }

// In these two modes dispatch_desktop_api closes the shell and update routes, apart from "info".
bool serves_setup_window(LaunchMode mode) { return mode == LaunchMode::Install || mode == LaunchMode::Uninstall; }

ApiReply export_family(std::string_view command, ApiRequest& request, DesktopApiState& state) {
  const auto* route = find_route(kExportCommands, command);
  if (route == nullptr) return not_found();
  // The router serves the GET form of "read" itself; any request for it that arrives here is the wrong method.
  if (request.method != route->method || command == "read") return method_not_allowed();
  return exporting::export_route(state.export_state, command, request, state);
}

ApiReply photos_family(std::string_view command, ApiRequest& request, DesktopApiState& state) {
  // The bounds are the shortest and longest names in the table, "put" (3) and "apps/remove" (11).
  // A longer command added there stays a 404 until the upper bound grows with it.
  if (command.size() < 3 || command.size() > 11) return not_found();
  const auto* route = find_route(kPhotosCommands, command);
  if (route == nullptr) return not_found();
  // The router serves the GET forms of "file" and "decoded" itself.
  if (command == "file" || command == "decoded" || request.method != route->method) return method_not_allowed();
  return photos::handle_photos_route(state.photos, command, request, state);
}

ApiReply shell_route(std::string_view name, ApiRequest& request, DesktopApiState& state) {
  const auto* route = find_route(kShellRoutes, name);
  if (route == nullptr) return not_found();
  if (request.method != route->method) return method_not_allowed();

  if (name == "info") return shell_info(state);
  if (name == "open") return open_route(request, [](std::string_view url) { return quilmora::open_external_url(url); });
  if (name == "busy") return busy_route(request, state);
  if (name == "quit") return quit_route(state);
  if (name == "fonts") return list_font_families();
  if (name == "machine") return machine_info();
  // The bare name becomes the empty command; the longer ones lose "ports/", so "ports/carry/put"
  // arrives as "carry/put".
  if (name == "ports") return places_route("", request, state);
  if (name.starts_with("ports/")) {
    // The router serves the GET form of "carry/file" itself.
    if (name == "ports/carry/file") return method_not_allowed();
    return places_route(name.substr(std::string_view("ports/").size()), request, state);
  }

  // Every other name in the table has returned by now, so the name begins with "folders/" and the
  // cut is in range. A shorter name that got this far, such as one of five letters, would make
  // substr throw.
  const auto command = name.substr(std::string_view("folders/").size());
  if (command == "pick") {
    // The title is optional: a body that cannot be read as JSON is not refused, it only leaves the
    // dialog without a title from the page.
    const auto body = read_json_body(request);
    return folder_pick(dialog_title(body ? body_string(*body, "title") : std::nullopt), state);
  }
  return folder_route(command, request, state);
}

ApiReply update_install_route(std::string_view name, ApiRequest& request, DesktopApiState& state) {
  const auto* route = find_route(kUpdateInstallRoutes, name);
  if (route == nullptr) return not_found();
  if (request.method != route->method) return method_not_allowed();

  if (name == "install/mode") return install_mode_route(state);
  if (name == "install/run") return install_run_route(request, state);
  if (name == "install/quit") return install_quit_route(state);
  if (name == "install/uninstall") return install_uninstall_route(request, state);
  if (name == "update") return update_route(state);
  if (name == "update/check") return update_check_route(state, system_update_effects());
  if (name == "update/start") return update_start_route(state, system_update_effects());
  // Only "update/apply" is left here. A row added to the table without a branch above would end up
  // applying an update.
  return update_apply_route(state, system_update_effects());
}

}  // namespace

// The request is taken by value because it owns the body reader. The sub-route and every command
// cut from it are views into request.path, so the path must stay unchanged until the handler is
// done.
ApiReply dispatch_desktop_api(ApiRequest request, DesktopApiState& state) {
  if (!request.path.starts_with(kPrefix)) return not_found();
  const std::string_view sub_route = std::string_view(request.path).substr(kPrefix.size());

  // The export, photos and settings routes come before the launch mode's gate: the setup window reaches them too.
  if (sub_route.starts_with("export/")) return export_family(sub_route.substr(7), request, state);
  // Must come before the "photos/" branch, whose table does not know this name and would answer
  // 404.
  if (sub_route == "photos/apps/add") {
    return request.method == "POST" ? photos::add_photo_app(state.photos, request, state) : method_not_allowed();
  }
  if (sub_route.starts_with("photos/")) return photos_family(sub_route.substr(7), request, state);
  if (sub_route == "settings") {
    if (request.method == "GET") return get_settings(state);
    if (request.method == "POST") return post_settings(request, state);
    return method_not_allowed();
  }

  // "update" is a route by itself, but a bare "install" is not: it falls through to the shell
  // table and answers 404.
  const bool update_or_install =
      sub_route == "update" || sub_route.starts_with("update/") || sub_route.starts_with("install/");
  // The prefix is tested again because update_install_route also knows the update names: with only
  // update_or_install as the test, "update/apply" would run from the setup window.
  if (serves_setup_window(state.install.mode)) {
    if (sub_route == "info") return shell_route(sub_route, request, state);
    if (sub_route.starts_with("install/")) return update_install_route(sub_route, request, state);
    return not_found();
  }
  if (update_or_install) return update_install_route(sub_route, request, state);
  return shell_route(sub_route, request, state);
}

}  // namespace quilmora::desktop_api
