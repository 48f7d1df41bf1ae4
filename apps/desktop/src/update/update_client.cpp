/*
 * Provides what checks and downloads have in common: one HTTP client, built on first use and kept
 * in the updater, and the site origin, which an environment variable may replace.
 */
#include "update/update_client.hpp"

#include <string>

#include "context/product.hpp"
#include "platform/whatwg_url.hpp"

namespace quilmora {

server::HttpClient& update_http_client(Updater& updater) {
  return *updater.http_client.get_or_init([] {
    return std::make_shared<server::HttpClient>(server::HttpClientSettings{
        .user_agent = "Quilmora-App/" + std::string(kVersion),
        .connect_timeout = std::chrono::seconds(15),
        .stall_timeout = std::chrono::seconds(60),
        .max_redirects = 5,
    });
  });
}

std::string update_site_origin(const platform::EnvironmentLookup& environment) {
  const auto given = platform::non_empty(environment, "QUILMORA_UPDATE_ORIGIN");
  if (!given) return std::string(kSiteOrigin);
  const auto url = platform::parse_url(*given);
  if (!url || !url->host || !(url->scheme == "https" || (url->scheme == "http" && *url->host == "127.0.0.1"))) {
    return std::string(kSiteOrigin);
  }
  auto origin = url->scheme + "://" + *url->host;
  if (url->port) origin += ":" + std::to_string(*url->port);
  // The origin rebuilt from its parts must equal the given text, which rules out a path or query:
  // a value ending in "/" is rebuilt without it, differs, and gives kSiteOrigin.
  return origin == *given ? origin : std::string(kSiteOrigin);
}

}  // namespace quilmora
