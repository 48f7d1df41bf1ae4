/*
 * Opens a ledger photo in the default program or a chosen application, shows it in the file
 * manager, and keeps the list of such applications. A photo request first turns the id into a file
 * and passes on any refusal. Applications are stored only as id, name and path; whether one can
 * run is worked out from the path again whenever it is added, listed or started, so a changed or
 * missing program is noticed without touching the list. Changes to the list are made and saved
 * inside one callback on it.
 */
#include "photos/open_with.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

#include "app/server_state.hpp"
#include "common/ascii.hpp"
#include "common/digest.hpp"
#include "common/unique_fd.hpp"
#include "common/utf8.hpp"
#include "common/white_space.hpp"
#include "desktop_api/replies.hpp"
#include "desktop_api/request_body.hpp"
#include "photos/ledger_files.hpp"
#include "photos/photo_id.hpp"
#include "photos/photo_request.hpp"
#include "platform/file_manager.hpp"
#include "platform/program_path.hpp"
#include "platform/spawn.hpp"

namespace quilmora::photos {
namespace {

using desktop_api::reply_error;
using ordered_json = nlohmann::ordered_json;

// Desktop entries are a few hundred bytes; anything far larger is not one.
constexpr std::size_t kDesktopEntryLimit = 64 * 1024;

// One answer for a malformed application id, an unknown one and a program that can no longer be
// run.
ApiReply app_gone() { return reply_error(404, "app_gone"); }

std::optional<std::string> read_small_file(const std::string& path) {
  // O_NONBLOCK keeps the open from waiting when the path is a named pipe; the regular-file test on
  // the open descriptor then turns such a path away.
  UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat info {};
  if (!file || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<std::uint64_t>(info.st_size) > kDesktopEntryLimit) {
    return std::nullopt;
  }
  // The size read above fixes the buffer, so bytes appended later are ignored. If the file has
  // become shorter, read returns 0 early and the final resize cuts off the unfilled zero bytes.
  std::string text(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t filled = 0;
  while (filled < text.size()) {
    const auto got = ::read(file.get(), text.data() + filled, text.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    filled += static_cast<std::size_t>(got);
  }
  text.resize(filled);
  return text;
}

// The program a desktop entry's command names: an absolute path as it is, a bare name through the search path.
std::optional<std::filesystem::path> entry_program(const DesktopEntry& entry,
                                                   const platform::EnvironmentLookup& environment) {
  // Taking the first element relies on parse_desktop_entry, which accepts only an Exec line that
  // names its program.
  const auto& first = entry.exec.front();
  std::filesystem::path program =
      first.find('/') == std::string::npos ? platform::find_program(first, environment) : std::filesystem::path(first);
  if (!platform::is_executable_file(program)) return std::nullopt;
  return program;
}

// The photo id of the body's "id", checked, and the original's file; the refusal otherwise.
std::variant<PhotoFile, ApiReply> photo_of(const PhotoLedger& ledger, const nlohmann::json& body) {
  // The id is checked for its form before the ledger is asked, so a malformed one gives 400 here,
  // while other refusals come from find_photo_file.
  const auto id = desktop_api::body_string(body, "id");
  if (!id || !is_photo_id(*id)) return reply_error(400, "bad_request");
  return find_photo_file(ledger, *id);
}

bool start_detached(const std::filesystem::path& program, std::vector<std::string> arguments) {
  return platform::spawn_detached(program, arguments);
}

ApiReply app_reply(const AppEntry& entry) {
  ordered_json app;
  app["id"] = entry.id;
  app["name"] = entry.name;
  ordered_json reply;
  reply["app"] = std::move(app);
  return ordered_reply(std::move(reply));
}

}  // namespace

// Without a desktop entry the file is the only argument. With one, the first expanded element is
// the program and is dropped, because the caller starts the already resolved path and passes
// arguments separately: "viewer --open %f" with /p/a.jpg becomes "--open" and "/p/a.jpg". The
// erase needs the expansion to hold at least that one element.
std::vector<std::string> app_arguments(const UsableApp& app, std::string_view file) {
  if (!app.entry) return {std::string(file)};
  auto expanded = expand_desktop_exec(*app.entry, app.path, file);
  expanded.erase(expanded.begin());
  return expanded;
}

std::optional<UsableApp> usable_app(const std::string& path, const platform::EnvironmentLookup& environment) {
  // The path has to survive being stored. Writing the list replaces bytes that are not UTF-8, and
  // the saved path would then name another file; a relative path would depend on the working
  // directory.
  if (path.empty() || path.front() != '/' || !is_valid_utf8(path) || has_control_character(path)) {
    return std::nullopt;
  }
  if (path.ends_with(".desktop")) {
    const auto text = read_small_file(path);
    auto entry = text ? parse_desktop_entry(*text) : std::nullopt;
    if (!entry) return std::nullopt;
    auto program = entry_program(*entry, environment);
    if (!program) return std::nullopt;
    // Copied, not moved, because the entry goes into the result as well and its own name is still
    // needed to fill in %c.
    auto name = entry->name;
    return UsableApp{std::move(name), std::move(*program), std::move(entry), path};
  }
  // Anything that is not a desktop entry has to be executable itself. It carries no entry, which
  // is how app_arguments knows to pass just the file.
  if (!platform::is_executable_file(path)) return std::nullopt;
  return UsableApp{app_display_name(path), path, std::nullopt, path};
}

// The first 8 bytes of the digest give 16 hex digits, so an id is 18 characters with its prefix.
// It depends on the path alone, which is how adding the same program twice is recognised.
std::string app_id(std::string_view path) {
  const auto digest = sha256(path);
  return "a_" + to_hex(std::span<const std::uint8_t>(digest.data(), 8));
}

std::string app_display_name(std::string_view path) {
  const auto slash = path.rfind('/');
  auto name = path.substr(slash == std::string_view::npos ? 0 : slash + 1);
  // Only the last suffix goes, and a leading dot is not taken for one: "/opt/viewer.bin" becomes
  // "Viewer", "tool-1.2" becomes "Tool-1" and ".tool" stays as it is. The capital is made for
  // ASCII letters only.
  if (const auto dot = name.rfind('.'); dot != std::string_view::npos && dot != 0) name = name.substr(0, dot);
  std::string shown(trim_white_space(name));
  if (!shown.empty() && shown.front() >= 'a' && shown.front() <= 'z')
    shown.front() = static_cast<char>(shown.front() - 'a' + 'A');
  return shown;
}

// An empty result means the list was written; a value is the error reply to send. Both callers in
// this file run it inside the callback on the list, so the saved text matches the list they have
// just changed.
std::optional<ApiReply> write_photo_apps(const PhotoLedger& ledger, const std::vector<AppEntry>& apps) {
  if (auto written = ledger.write_file(ledger.apps_file, serialize_photo_apps(apps)); !written) {
    return io_error_reply(written.error());
  }
  return std::nullopt;
}

ApiReply open_photo(const PhotoLedger& ledger, const nlohmann::json& body) {
  auto found = photo_of(ledger, body);
  if (auto* refused = std::get_if<ApiReply>(&found)) return std::move(*refused);
  // The desktop's default program for the file's type.
  const auto tools = platform::FileManagerTools::find(ledger.environment);
  // The executable test comes first and short-circuits, so without a usable xdg-open nothing is
  // started and the reply is the I/O error.
  return reply_ok_or_io(platform::is_executable_file(tools.xdg_open) &&
                        start_detached(tools.xdg_open, {std::get<PhotoFile>(found).path.native()}));
}

ApiReply reveal_photo(const PhotoLedger& ledger, const nlohmann::json& body) {
  auto found = photo_of(ledger, body);
  if (auto* refused = std::get_if<ApiReply>(&found)) return std::move(*refused);
  return reply_ok_or_io(platform::reveal_in_file_manager(std::get<PhotoFile>(found).path,
                                                         platform::FileManagerTools::find(ledger.environment)));
}

ApiReply open_photo_with(PhotoLedger& ledger, const nlohmann::json& body) {
  auto found = photo_of(ledger, body);
  if (auto* refused = std::get_if<ApiReply>(&found)) return std::move(*refused);
  const auto& photo = std::get<PhotoFile>(found);
  // A malformed application id is answered like an unknown one.
  const auto id = desktop_api::body_string(body, "appId");
  if (!id || !is_app_id(*id)) return app_gone();
  // Returns a copy, so the lock on the list is free again before the program is checked on disk
  // and started.
  const auto entry = ledger.apps.with([&](const std::vector<AppEntry>& apps) -> std::optional<AppEntry> {
    const auto at = std::find_if(apps.begin(), apps.end(), [&](const AppEntry& app) { return app.id == *id; });
    if (at == apps.end()) return std::nullopt;
    return *at;
  });
  if (!entry) return app_gone();
  // Judged afresh from the stored path: a desktop entry edited since it was added runs with its
  // present command line.
  const auto app = usable_app(entry->path, ledger.environment);
  if (!app) return app_gone();
  return reply_ok_or_io(start_detached(app->program, app_arguments(*app, photo.path.native())));
}

ApiReply list_photo_apps(PhotoLedger& ledger) {
  // Created explicitly as an array, since a default JSON value is null; with no usable application
  // the reply then holds an empty list.
  auto list = ordered_json::array();
  ledger.apps.with([&](const std::vector<AppEntry>& apps) {
    for (const auto& entry : apps) {
      // A program that is gone is hidden, not removed: it may come back with its disk.
      if (!usable_app(entry.path, ledger.environment)) continue;
      ordered_json app;
      app["id"] = entry.id;
      app["name"] = entry.name;
      list.push_back(std::move(app));
    }
  });
  ordered_json reply;
  reply["apps"] = std::move(list);
  return ordered_reply(std::move(reply));
}

ApiReply remove_photo_app(PhotoLedger& ledger, const nlohmann::json& body) {
  const auto id = desktop_api::body_string(body, "appId");
  if (!id || !is_app_id(*id)) return reply_error(400, "bad_request");
  auto failed = ledger.apps.with([&](std::vector<AppEntry>& apps) {
    // An id that is not in the list removes nothing; the list is still written and the answer is
    // ok, so repeating a removal does no harm.
    std::erase_if(apps, [&](const AppEntry& app) { return app.id == *id; });
    return write_photo_apps(ledger, apps);
  });
  if (failed) return std::move(*failed);
  return desktop_api::reply_ok();
}

ApiReply add_photo_app(PhotoLedger& ledger, desktop_api::ApiRequest& request, DesktopApiState& state) {
  const auto body = desktop_api::read_json_body(request);
  // The body only supplies the dialog's title. If it cannot be read the dialog is still shown,
  // with whatever title dialog_title gives for none.
  const auto title = desktop_api::dialog_title(body ? desktop_api::body_string(*body, "title") : std::nullopt);
  // The dialog runs before the list is locked, so other requests can use the list while the user
  // is choosing. Without a file picker the answer is the same as for a cancelled choice.
  const auto picked = state.pick_file ? state.pick_file(title) : std::nullopt;
  if (!picked) return {200, {{"cancelled", true}}};
  const auto app = usable_app(picked->native(), ledger.environment);
  if (!app) return reply_error(400, "bad_request");

  AppEntry added{app_id(app->path), app->name, app->path};
  auto failed = ledger.apps.with([&](std::vector<AppEntry>& apps) -> std::optional<ApiReply> {
    // For a program already listed, the stored entry is returned with its stored name, and neither
    // the order nor the file changes.
    const auto known =
        std::find_if(apps.begin(), apps.end(), [&](const AppEntry& entry) { return entry.id == added.id; });
    if (known != apps.end()) {
      added = *known;
      return std::nullopt;
    }
    // New entries go to the end, so the front one is the oldest. A full list gives that one up and
    // stays at kMaxApps entries.
    if (apps.size() >= kMaxApps) apps.erase(apps.begin());
    apps.push_back(added);
    return write_photo_apps(ledger, apps);
  });
  if (failed) return std::move(*failed);
  return app_reply(added);
}

}  // namespace quilmora::photos
