/*
 * Tracks which local port holds which albums and moves an account's albums to the usual port
 * across restarts. A carry-over starts in the Collect stage, where the run on the source port
 * stores backup files. carry_collected then switches the record to Deliver and restarts on the
 * usual port, whose run fetches the files and closes with end_carry. The record in `places` is
 * what links these runs, so every change to it goes through change_places, which saves it before
 * the new state counts.
 */
#include "desktop_api/place_routes.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "app/server_state.hpp"
#include "common/file_io.hpp"
#include "desktop_api/folder_access.hpp"
#include "desktop_api/folder_registry.hpp"
#include "desktop_api/folder_write.hpp"
#include "desktop_api/replies.hpp"
#include "desktop_api/request_body.hpp"
#include "platform/browser_profile.hpp"
#include "platform/folder_removal.hpp"
#include "server/request_helpers.hpp"

namespace quilmora::desktop_api {
namespace {

using nlohmann::json;

// A whole number from 0 to `largest` in the body's member; none for anything else (a fraction, a text, a sign).
std::optional<std::uint64_t> body_count(const json& body, std::string_view key, std::uint64_t largest) {
  if (!body.is_object()) return std::nullopt;
  const auto found = body.find(key);
  // The JSON parser stores only whole numbers without a minus sign as unsigned, so -1 and 5.0 both
  // end here.
  if (found == body.end() || !found->is_number_unsigned()) return std::nullopt;
  const auto value = found->get<std::uint64_t>();
  if (value > largest) return std::nullopt;
  return value;
}

std::optional<std::uint16_t> body_port(const json& body, std::string_view key) {
  // The range is checked at 64 bits, before the cast: 70000 would otherwise wrap round to port
  // 4464.
  const auto value = body_count(body, key, 65535);
  if (!value || *value == 0) return std::nullopt;
  return static_cast<std::uint16_t>(*value);
}

// What the page counts of this port's albums: all of them, and per account.
struct AlbumReport {
  std::uint64_t albums = 0;
  AccountCounts accounts;
};

std::optional<AlbumReport> body_album_report(const json& body) {
  const auto albums = body_count(body, "albums", kLargestAlbumCount);
  if (!albums) return std::nullopt;
  const auto found = body.find("accounts");
  // A missing "accounts" refuses the whole report, so a total is not stored without its split by
  // account.
  auto accounts = found == body.end() ? std::nullopt : account_counts_from(*found);
  if (!accounts) return std::nullopt;
  return AlbumReport{.albums = *albums, .accounts = std::move(*accounts)};
}

// The run that collected: its port's albums, the account whose albums it backed up and those it left behind.
struct CollectedReport {
  AlbumReport counts;
  std::string account;
  std::vector<LeftBehind> left;
};

std::optional<CollectedReport> body_collected(const json& body) {
  auto counts = body_album_report(body);
  // Looked up only once the counts are good, so a single test below covers a failure of either.
  auto account = counts ? body_string(body, "account") : std::nullopt;
  if (!account || !is_account_id(*account)) return std::nullopt;
  const auto found = body.find("left");
  // "left" has to be present in the body; leaving it out is a bad request and does not mean that
  // nothing was left behind.
  auto left = found == body.end() ? std::nullopt : left_behind_from(*found);
  if (!left) return std::nullopt;
  return CollectedReport{.counts = std::move(*counts), .account = std::move(*account), .left = std::move(*left)};
}

// Ports a restart may go to: the usual one, and those whose origin holds data in the profile.
bool is_known_place(const DesktopApiState& state, std::uint16_t port) {
  // The usual port is accepted even with no data stored under it, and without reading the profile.
  if (port == state.usual_port) return true;
  const auto stored = platform::loopback_database_ports(state.profile_folder);
  // The binary search needs the ports in ascending order; in an unsorted list it could miss one
  // that is there.
  return std::binary_search(stored.begin(), stored.end(), port);
}

// Changes the record under its lock: the change holds once its file is written. A refusal of `change`, or the
// failed write, is the reply.
template <class Change>
std::optional<ApiReply> change_places(DesktopApiState& state, Change&& change) {
  return state.places.with([&](AlbumPlaces& places) -> std::optional<ApiReply> {
    // The change is made on a copy, so a refusal or a failed write leaves the shared record
    // exactly as it was.
    AlbumPlaces changed = places;
    if (auto refused = change(changed)) return refused;
    // An unchanged record counts as success and costs no write, for example when the page reports
    // the same counts again.
    if (changed == places) return std::nullopt;
    if (auto written = write_album_places(state.places_file, changed); !written) {
      return reply_folder_result(write_failure_kind(written.error()));
    }
    places = std::move(changed);
    return std::nullopt;
  });
}

// The carry folder made anew: whatever an earlier carry-over left there was a copy.
bool reset_carry_folder(const DesktopApiState& state) {
  (void)platform::remove_folder_tree(state.carry_folder);
  // The removal's result is ignored; only whether the folder can be created decides the answer.
  // Mode 0700 keeps other users out of the backups.
  return create_folders(state.carry_folder, 0700);
}

std::vector<std::string> carry_files(const DesktopApiState& state) {
  std::vector<std::string> names;
  const UniqueFd folder(::open(state.carry_folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  // A folder that cannot be opened or listed yields no names and no error, so places_status can
  // still answer.
  if (!folder) return names;
  auto listed = list_plain_files(folder.get());
  if (!listed) return names;
  for (auto& name : *listed) {
    // The same test guards put_carry_file and serve_carry_file, so a name listed here is one the
    // page may ask for.
    if (is_carry_file_name(name)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Each account's albums under the port, and how many of them were brought to the usual port.
json account_list(const AlbumPlaces& places, std::uint16_t port) {
  const auto counted = places.accounts.find(port);
  // Null says that the port was never counted, while an empty list says that it was counted and no
  // account was named.
  if (counted == places.accounts.end()) return nullptr;
  const auto carried = places.carried.find(port);
  json list = json::array();
  for (const auto& [account, albums] : counted->second) {
    std::uint64_t brought = 0;
    if (carried != places.carried.end()) {
      const auto mark = carried->second.find(account);
      // The mark dates from the end of a carry-over and the count may have fallen since: with 5
      // brought and 3 albums now, 3 is reported.
      if (mark != carried->second.end()) brought = std::min(mark->second, albums);
    }
    list.push_back({{"account", account}, {"albums", albums}, {"brought", brought}});
  }
  return list;
}

ApiReply places_status(DesktopApiState& state) {
  const auto stored = platform::loopback_database_ports(state.profile_folder);
  // Works on a copy, so the lock is not held while the reply is built and the carry folder is
  // read.
  const auto places = state.places.with([](const AlbumPlaces& record) { return record; });
  json list = json::array();
  for (const auto port : stored) {
    const auto albums = places.albums.find(port);
    list.push_back({{"port", port},
                    {"albums", albums == places.albums.end() ? json(nullptr) : json(albums->second)},
                    {"accounts", account_list(places, port)}});
  }
  json carry = nullptr;
  if (places.carry) {
    // The file names and the albums left behind are given only in the Deliver stage; during
    // Collect the backups are still being written, so both lists are empty.
    const bool deliver = places.carry->stage == CarryStage::Deliver;
    json left = json::array();
    if (deliver) {
      for (const auto& album : places.carry->left) left.push_back({{"name", album.name}, {"code", album.code}});
    }
    carry = {{"from", places.carry->from},
             {"to", places.carry->to},
             {"stage", deliver ? "deliver" : "collect"},
             {"files", deliver ? json(carry_files(state)) : json::array()},
             {"left", std::move(left)}};
  }
  return {200,
          {{"port", state.port},
           {"usualPort", state.usual_port},
           {"requested", state.requested_port},
           {"places", std::move(list)},
           {"carry", std::move(carry)}}};
}

// Ends this run so that the program starts again on `port`, as "quit" does: the reply leaves first.
ApiReply restart_on(DesktopApiState& state, std::uint16_t port) {
  // Without a restart hook, or when it declines the port, the run carries on and the page gets a
  // 500.
  if (!state.restart_on || !state.restart_on(port)) return reply_error(500, "restart");
  // Allowed before the exit is requested, so that the close guard does not stand in the way of it.
  state.close_guard.close_allowed.store(true);
  if (state.request_exit) state.request_exit();
  return {200, {{"ok", true}, {"restart", true}}};
}

ApiReply report_albums(ApiRequest& request, DesktopApiState& state) {
  const auto body = read_json_body(request);
  auto report = body ? body_album_report(*body) : std::nullopt;
  if (!report) return reply_error(400, "bad_request");
  if (auto refused = change_places(state, [&](AlbumPlaces& places) -> std::optional<ApiReply> {
        // Filed under this run's own port; the body names none, so a page cannot report for
        // another one.
        places.albums[state.port] = report->albums;
        // Moving out of the report is fine because change_places calls the change at most once.
        places.accounts[state.port] = std::move(report->accounts);
        return std::nullopt;
      })) {
    return *refused;
  }
  return reply_ok();
}

ApiReply restart_route(ApiRequest& request, DesktopApiState& state) {
  const auto body = read_json_body(request);
  const auto port = body ? body_port(*body, "port") : std::nullopt;
  // The current port is refused too, as a restart there would lead nowhere new.
  if (!port || *port == state.port || !is_known_place(state, *port)) return reply_error(400, "bad_port");
  // A running export would be cut off by the restart, so the page is told to wait.
  if (state.close_guard.exporting.load()) return reply_error(409, "busy");
  return restart_on(state, *port);
}

ApiReply start_carry(ApiRequest& request, DesktopApiState& state) {
  const auto body = read_json_body(request);
  const auto from = body ? body_port(*body, "from") : std::nullopt;
  // The usual port is where albums are brought to, so it cannot also be their source.
  if (!from || *from == state.usual_port || !is_known_place(state, *from)) return reply_error(400, "bad_port");
  // Albums gather on the usual port, from the port that holds them.
  if (state.port != *from && state.port != state.usual_port) return reply_error(409, "place");
  if (state.close_guard.exporting.load()) return reply_error(409, "busy");
  // Comes before the record changes: if it fails, no carry-over is recorded that has nowhere to
  // put its files.
  if (!reset_carry_folder(state)) return reply_error(500, "io");
  if (auto refused = change_places(state, [&](AlbumPlaces& places) -> std::optional<ApiReply> {
        // Replaces any carry-over still on record. The account, its album count and the albums
        // left behind are filled in later by carry_collected.
        places.carry = CarryOver{.from = *from, .to = state.usual_port, .stage = CarryStage::Collect};
        return std::nullopt;
      })) {
    return *refused;
  }
  // This run already is the one that collects, so the page can begin sending backups at once.
  if (state.port == *from) return {200, {{"ok", true}, {"restart", false}}};
  auto restarted = restart_on(state, *from);
  // No run on the source port will follow, so the carry-over just recorded is withdrawn. The reply
  // stays the restart's error, whether or not the withdrawal could be saved.
  if (restarted.status != 200) {
    (void)change_places(state, [](AlbumPlaces& places) -> std::optional<ApiReply> {
      places.carry.reset();
      return std::nullopt;
    });
  }
  return restarted;
}

// The carry-over when this run is the one that `stage` needs; none otherwise.
std::optional<CarryOver> carry_here(DesktopApiState& state, CarryStage stage) {
  return state.places.with([&](const AlbumPlaces& places) -> std::optional<CarryOver> {
    if (!places.carry || places.carry->stage != stage) return std::nullopt;
    // Collecting belongs to the source port and delivering to the destination: for a carry-over
    // from 4100 to 4000, the run on 4100 matches Collect and the run on 4000 matches Deliver.
    const auto here = stage == CarryStage::Collect ? places.carry->from : places.carry->to;
    if (here != state.port) return std::nullopt;
    return places.carry;
  });
}

ApiReply put_carry_file(ApiRequest& request, DesktopApiState& state) {
  if (!carry_here(state, CarryStage::Collect)) return reply_error(409, "carry");
  const auto name = server::query_param(request.query, "name");
  // The name becomes a file in the carry folder, so it must pass the carry-file rule before any
  // path is built from it.
  if (!name || !is_carry_file_name(*name)) return reply_error(400, "bad_name");
  if (!request.body) return reply_error(400, "bad_request");
  FolderTarget target{.folder = state.carry_folder.native(), .segments = {*name}, .handle = {}};
  target.handle = UniqueFd(::open(state.carry_folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  // start_carry made this folder; if it cannot be opened there is nowhere to collect into, hence
  // the same 409 as for no carry-over.
  if (!target.handle) return reply_error(409, "carry");
  if (auto written = write_whole_file(state, target, *request.body); !written) {
    return reply_folder_result(folder_error_kind(written.error()));
  }
  return reply_ok();
}

ApiReply carry_collected(ApiRequest& request, DesktopApiState& state) {
  const auto body = read_json_body(request);
  auto report = body ? body_collected(*body) : std::nullopt;
  if (!report) return reply_error(400, "bad_request");
  std::uint16_t to = 0;
  if (auto refused = change_places(state, [&](AlbumPlaces& places) -> std::optional<ApiReply> {
        // Checked inside the change, not through carry_here, so that nothing can alter the
        // carry-over between the check and the update.
        if (!places.carry || places.carry->stage != CarryStage::Collect || places.carry->from != state.port) {
          return reply_error(409, "carry");
        }
        const auto owned = report->counts.accounts.find(report->account);
        // An account missing from the counts owns no albums, so 0 is stored. end_carry uses this
        // figure as its upper limit.
        places.carry->albums = owned == report->counts.accounts.end() ? 0 : owned->second;
        places.carry->account = report->account;
        places.carry->left = report->left;
        places.albums[state.port] = report->counts.albums;
        places.accounts[state.port] = report->counts.accounts;
        // Saved together with the counts and before the restart, because the next run learns from
        // the file alone that it has to deliver.
        places.carry->stage = CarryStage::Deliver;
        // Copied out for use after the lock is released, and taken from the record so that the
        // restart matches the port that carry_here will expect.
        to = places.carry->to;
        return std::nullopt;
      })) {
    return *refused;
  }
  // A restart that cannot start leaves the backups waiting: the page asks again with "ports/restart".
  return restart_on(state, to);
}

// How many of the carried account's albums are on the usual port once the carry-over ends: a whole number, or
// null for a carry-over given up.
struct CarryEnd {
  std::optional<std::uint64_t> arrived;
};

std::optional<CarryEnd> body_carry_end(const json& body) {
  if (!body.is_object()) return std::nullopt;
  const auto found = body.find("arrived");
  if (found == body.end()) return std::nullopt;
  // Only an explicit null gives up the carry-over; a body without the member was refused above.
  if (found->is_null()) return CarryEnd{};
  const auto arrived = body_count(body, "arrived", kLargestAlbumCount);
  if (!arrived) return std::nullopt;
  return CarryEnd{.arrived = arrived};
}

ApiReply end_carry(ApiRequest& request, DesktopApiState& state) {
  const auto body = read_json_body(request);
  const auto ended = body ? body_carry_end(*body) : std::nullopt;
  if (!ended) return reply_error(400, "bad_request");
  if (auto refused = change_places(state, [&](AlbumPlaces& places) -> std::optional<ApiReply> {
        // Ending when nothing is under way succeeds without a write, so the page can repeat the
        // request.
        if (!places.carry) return std::nullopt;
        const auto& carry = *places.carry;
        // Only the run that delivered can say which albums arrived, and only the carried account's albums went:
        // no more of them than it had when they were backed up.
        if (ended->arrived && carry.stage == CarryStage::Deliver && carry.to == state.port && carry.albums &&
            !carry.account.empty()) {
          // Replaces an earlier mark and does not add to it. If the account had 10 albums when
          // they were backed up and the page reports 12 arrived, 10 is stored.
          places.carried[carry.from][carry.account] = std::min(*ended->arrived, *carry.albums);
        }
        // Must follow the mark above: `carry` refers into the value that this destroys.
        places.carry.reset();
        return std::nullopt;
      })) {
    // When the record cannot be saved, the carry-over still stands, so its backups are kept.
    return *refused;
  }
  (void)platform::remove_folder_tree(state.carry_folder);
  return reply_ok();
}

}  // namespace

ApiReply places_route(std::string_view command, ApiRequest& request, DesktopApiState& state) {
  if (command.empty()) return places_status(state);
  if (command == "albums") return report_albums(request, state);
  if (command == "restart") return restart_route(request, state);
  if (command == "carry") return start_carry(request, state);
  if (command == "carry/put") return put_carry_file(request, state);
  if (command == "carry/collected") return carry_collected(request, state);
  if (command == "carry/end") return end_carry(request, state);
  return reply_error(404, "not_found");
}

server::Reply serve_carry_file(std::string_view query, DesktopApiState& state) {
  if (state.install.mode != LaunchMode::Run) return server::reply_error(404, "not_found");
  // Backups are handed out only after carry_collected has moved the stage on, and only to the run
  // on the destination port.
  if (!carry_here(state, CarryStage::Deliver)) return server::reply_error(409, "carry");
  const auto name = server::query_param(query, "name");
  if (!name || !is_carry_file_name(*name)) return server::reply_error(400, "bad_name");
  const UniqueFd folder(::open(state.carry_folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  // A folder that failed to open gives -1 here, so the one test below answers 404 for that case as
  // well.
  UniqueFd file(folder ? ::openat(folder.get(), name->c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC) : -1);
  struct stat info {};
  // Type and size are read from the open handle, so they describe the very file that is sent, even
  // if the name is replaced meanwhile.
  if (!file || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return server::reply_error(404, "not_found");
  }
  return server::reply_file({{"Content-Type", "application/octet-stream"}, {"Cache-Control", "no-store"}},
                            std::move(file), static_cast<std::uint64_t>(info.st_size));
}

}  // namespace quilmora::desktop_api
