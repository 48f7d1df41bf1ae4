#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "server/reply.hpp"
#include "server/request.hpp"

namespace quilmora {
struct ServerState;
}

namespace quilmora::server {

enum class RouteKind {
  ApiProxy,
  DecodedPhoto,
  ExportRead,
  PhotoFile,
  CarryFile,
  DesktopApi,
  PageFile,
  MethodNotAllowed
};

// Which handler answers, from the method and the raw path alone; the first matching rule wins.
RouteKind classify_route(std::string_view method, std::string_view path);

// The outcome of validating a page-file path, before any file is looked up.
struct PagePath {
  std::string relative;  // decoded, without leading or trailing "/"
};
struct RedirectToAlbum {};
struct PagePathError {
  std::uint16_t status;  // 400 or 404
};
using PagePathOutcome = std::variant<PagePath, RedirectToAlbum, PagePathError>;

PagePathOutcome resolve_page_path(std::string_view raw_path);

// Exactly one reply for an admitted request; every failure becomes a reply.
Reply route_request(Request& request, ServerState& state);

}  // namespace quilmora::server
