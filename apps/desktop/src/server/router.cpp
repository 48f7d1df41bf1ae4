/*
 * Decides who answers a request. route_request splits the target, classify_route picks a kind from
 * the method and the still encoded path, and the matching handler builds the reply. Page requests
 * go through resolve_page_path, which decodes and checks the path before an asset is looked up,
 * and fall back to index.html for routes of the single-page app.
 */
#include "server/router.hpp"

#include "app/server_state.hpp"
#include "common/utf8.hpp"
#include "desktop_api/dispatch.hpp"
#include "desktop_api/place_routes.hpp"
#include "export/routes.hpp"
#include "photos/routes.hpp"
#include "server/proxy.hpp"
#include "server/request_helpers.hpp"
#include "web/static_files.hpp"

namespace quilmora::server {
namespace {

constexpr std::string_view kDesktopPrefix = "/__desktop/";

std::string_view last_segment(std::string_view relative) {
  const auto slash = relative.rfind('/');
  return slash == std::string_view::npos ? relative : relative.substr(slash + 1);
}

Reply method_not_allowed_for_files() { return build_response(405, {{"Allow", "GET, HEAD"}}, "405"); }

// Without a lookup_asset function, every valid page path ends in the 404 below.
Reply serve_page_file(std::string_view raw_path, const Request& request, const ServerState& state) {
  const auto if_none_match = request.header("If-None-Match");
  const auto outcome = resolve_page_path(raw_path);
  if (std::holds_alternative<RedirectToAlbum>(outcome)) {
    return build_response(302, {{"Location", "/album"}, {"Cache-Control", "no-store"}}, {});
  }
  if (const auto* failure = std::get_if<PagePathError>(&outcome)) return reply_plain_error(failure->status);
  const auto& relative = std::get<PagePath>(outcome).relative;

  if (state.lookup_asset) {
    if (auto file = state.lookup_asset(relative)) {
      return web::serve_static_asset("/" + relative, std::move(*file), if_none_match);
    }
    // Single-page fallback: a path that looks like a file name is a missing file, anything else a route.
    if (last_segment(relative).find('.') == std::string_view::npos) {
      if (auto index = state.lookup_asset("index.html")) {
        return web::serve_static_asset("/index.html", std::move(*index), if_none_match);
      }
    }
  }
  return reply_plain_error(404);
}

}  // namespace

RouteKind classify_route(std::string_view method, std::string_view path) {
  // Tested on the undecoded path and for any method. "/apix" does not match, and neither does
  // "/%61pi/x", which a GET then takes to the page files.
  if (path == "/api" || path.starts_with("/api/")) return RouteKind::ApiProxy;
  // These exact paths must be tested before the general prefix below, which would swallow them.
  // With another method, HEAD included, they go to the desktop API.
  if (method == "GET") {
    if (path == "/__desktop/photos/decoded") return RouteKind::DecodedPhoto;
    if (path == "/__desktop/export/read") return RouteKind::ExportRead;
    if (path == "/__desktop/photos/file") return RouteKind::PhotoFile;
    if (path == "/__desktop/ports/carry/file") return RouteKind::CarryFile;
  }
  if (path.starts_with(kDesktopPrefix)) return RouteKind::DesktopApi;
  if (method == "GET" || method == "HEAD") return RouteKind::PageFile;
  return RouteKind::MethodNotAllowed;
}

PagePathOutcome resolve_page_path(std::string_view raw_path) {
  while (raw_path.starts_with('/')) raw_path.remove_prefix(1);
  // Decoding comes before the segment checks, so "a%2F..%2Fb" is refused as "a/../b". An encoded
  // leading slash, as in "%2Fa", survives the trimming above and is refused for its empty first
  // segment.
  std::string decoded = percent_decode(raw_path, PlusAsSpace::No);
  if (decoded.find('\\') != std::string::npos || has_control_character(decoded)) return PagePathError{400};
  while (!decoded.empty() && decoded.back() == '/') decoded.pop_back();
  // Reached for "/" and for paths made of slashes alone.
  if (decoded.empty()) return RedirectToAlbum{};

  std::string_view rest = decoded;
  for (;;) {
    const auto slash = rest.find('/');
    const auto segment = rest.substr(0, slash);
    if (segment.empty() || segment == "." || segment == "..") return PagePathError{400};
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  // The slash is put back because the site roots are written with one.
  if (is_site_path("/" + decoded)) return PagePathError{404};
  return PagePath{std::move(decoded)};
}

Reply route_request(Request& request, ServerState& state) {
  // Both views point into request.target, so the target must stay unchanged while they are in use.
  const auto [path, query] = split_target(request.target);
  switch (classify_route(request.method, path)) {
    case RouteKind::ApiProxy:
      return forward_api_request(request, state);
    case RouteKind::DecodedPhoto:
      return photos::serve_decoded_photo(query, state);
    case RouteKind::ExportRead:
      return exporting::serve_export_read(query, state.desktop.export_state);
    case RouteKind::PhotoFile:
      return photos::serve_photo_file_route(query, state);
    case RouteKind::CarryFile:
      return desktop_api::serve_carry_file(query, state.desktop);
    case RouteKind::DesktopApi: {
      // Takes the body out of the request, so nothing after this point can read it again.
      desktop_api::ApiRequest api{request.method, std::string(path), std::string(query), request.take_body(),
                                  request.content_length};
      auto answer = desktop_api::dispatch_desktop_api(std::move(api), state.desktop);
      // A plain nlohmann::json sorts its members by name, so an answer that brings an ordered body
      // is dumped from that body directly.
      if (answer.ordered_body) {
        return reply_json_text(answer.status,
                               answer.ordered_body->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
      }
      return reply_json(answer.status, answer.body);
    }
    case RouteKind::PageFile:
      return serve_page_file(path, request, state);
    case RouteKind::MethodNotAllowed:
      return method_not_allowed_for_files();
  }
  // Each case above returns, so this answers only a kind that has no case.
  return reply_plain_error(404);
}

}  // namespace quilmora::server
