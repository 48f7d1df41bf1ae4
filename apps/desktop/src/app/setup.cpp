#include "app/setup.hpp"

#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "app/resource_limits.hpp"
#include "app/session_key.hpp"
#include "app/settings_file.hpp"
#include "app/shell_log.hpp"
#include "app/working_folders.hpp"
#include "common/compute_pool.hpp"
#include "common/file_io.hpp"
#include "common/thread_name.hpp"
#include "context/product.hpp"
#include "desktop_api/folder_registry_file.hpp"
#include "desktop_api/part_files.hpp"
#include "platform/descriptor_limit.hpp"
#include "platform/folder_removal.hpp"
#include "platform/known_folders.hpp"
#include "platform/single_instance.hpp"
#include "platform/system_info.hpp"
#include "server/gate.hpp"
#include "server/http_listener.hpp"
#include "server/request_slots.hpp"
#include "update/update_client.hpp"
#include "update/update_key.hpp"
#include "update/updates_folder.hpp"
#include "window/dialog_callbacks.hpp"

namespace quilmora {
namespace {

std::string without_trailing_slashes(std::string_view text) {
  while (text.ends_with('/')) text.remove_suffix(1);
  return std::string(text);
}

// The cleaner of the part files an earlier run left behind. It runs beside the rest of set-up but is waited for
// before the gate admits anything, so it can never delete a file, or the list, of the new run.
class PartFileCleaner {
 public:
  PartFileCleaner(std::vector<std::string> listed, std::filesystem::path list_file) {
    try {
      thread_ = std::thread([listed = std::move(listed), list_file = std::move(list_file)] {
        set_current_thread_name("qmr-part-clean");
        remove_part_files(listed, list_file);
      });
    } catch (const std::system_error&) {
      // No thread: the same work on this one, which must finish before the gate anyway.
      remove_part_files(listed, list_file);
    }
  }
  PartFileCleaner(const PartFileCleaner&) = delete;
  PartFileCleaner& operator=(const PartFileCleaner&) = delete;
  ~PartFileCleaner() { finish(); }

  void finish() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};

// How long the end of the run waits for admitted requests (a reply that announced the exit, a download) to finish.
constexpr std::chrono::seconds kRequestDrainLimit{5};

std::string port_line(std::uint16_t usual, std::uint16_t port) {
  return "cổng " + std::to_string(usual) + " bận, dùng cổng " + std::to_string(port) + " (album cũ sẽ không thấy)";
}

std::string requested_port_line(std::uint16_t port) {
  return "mở lại ở cổng " + std::to_string(port) + " theo yêu cầu (album lưu ở cổng này)";
}

}  // namespace

RunningShell::RunningShell(std::shared_ptr<ServerState> state, std::unique_ptr<server::HttpListener> listener,
                           std::string session_address)
    : state_(std::move(state)),
      listener_(std::move(listener)),
      slots_(std::make_shared<server::RequestSlots>()),
      session_address_(std::move(session_address)) {}

RunningShell::~RunningShell() {
  stop();
  // A request thread still writing its reply uses the listener's connections: those stay until the process ends.
  if (requests_outlived_) static_cast<void>(listener_.release());
}

bool RunningShell::start_gate(std::string session_key) {
  auto identity = server::GateIdentity::make(listener_->port(), std::move(session_key));
  try {
    gate_ = std::thread([listener = listener_.get(), identity = std::move(identity), state = state_, slots = slots_] {
      server::request_gate(*listener, identity, state, slots);
    });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void RunningShell::stop() {
  if (listener_) listener_->stop();
  if (gate_.joinable()) gate_.join();
  const auto deadline = std::chrono::steady_clock::now() + kRequestDrainLimit;
  while (slots_->in_flight() > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  requests_outlived_ = slots_->in_flight() > 0;
  photos::stop_read_ahead(state_->desktop.photos);
}

std::uint16_t RunningShell::port() const { return listener_->port(); }

Result<std::unique_ptr<RunningShell>> setup(const SetupInputs& inputs) {
  const auto& environment = inputs.environment;
  const bool setup_window = shows_setup_window(inputs.mode);

  const auto real_data_dir = real_data_folder(environment);
  if (!real_data_dir) {
    return make_error("setup", "không tìm thấy thư mục dữ liệu của người dùng (LOCALAPPDATA, XDG_DATA_HOME, HOME)");
  }

  // The working data folder: the real one, or a private one under the temporary folder for the setup window.
  std::filesystem::path data_dir = *real_data_dir;
  if (setup_window) {
    const auto temporary = setup_data_folder(environment);
    // Without a private folder the files below would land in a shared place or wherever the program was started.
    if (!temporary) return make_error("setup", "Quilmora không tạo được thư mục tạm riêng cho trình cài đặt.");
    data_dir = *temporary;
  }
  // A failure here shows up in the file operations below, each of which tolerates it.
  create_folders(data_dir, 0700);

  // Every local connection takes a descriptor: at the inherited soft limit (often 1024) a thousand idle
  // connections of another local process would use them all. A failure keeps the inherited limit.
  static_cast<void>(platform::raise_descriptor_limit());

  // The listener: the fixed ports first, so the page's origin (and the albums it stored) stays the same.
  auto listener =
      inputs.bind_listener(setup_window ? PortPreference::AnyFree : PortPreference::Preferred, inputs.ports);
  if (!listener) {
    append_shell_log(data_dir, "không mở được cổng nào");
    return make_error("setup", "Quilmora không mở được cổng mạng nội bộ (127.0.0.1).");
  }

  const std::uint16_t port = (*listener)->port();
  const bool requested_port = !setup_window && inputs.ports.requested == port && port != inputs.ports.usual;
  if (requested_port) {
    append_shell_log(data_dir, requested_port_line(port));
  } else if (!setup_window && port != inputs.ports.usual) {
    append_shell_log(data_dir, port_line(inputs.ports.usual, port));
  }

  // The compute pool, sized by the performance setting read before anything else uses the pool.
  const auto performance_mode = settings_text(read_settings_file(data_dir), "performance.mode");
  create_compute_pool(compute_pool_size(performance_mode, platform::logical_processor_count()));

  // The session key; it lives in memory only.
  auto session_key = draw_session_key();
  if (!session_key) return make_error("setup", "không sinh được mã bí mật: " + session_key.error().detail);

  const auto roaming_dir = roaming_app_folder(environment);
  InstallInfo install{
      .install_dir = inputs.install_folder.value_or(std::filesystem::path()),
      .data_dir = *real_data_dir,
      .roaming_dir = roaming_dir.value_or(std::filesystem::path()),
      .identifier = std::string(kAppIdentifier),
      .mode = inputs.mode,
  };

  // The updater. Only an installed copy started from its install folder may replace itself.
  auto updater = std::make_shared<Updater>();
  if (inputs.mode == LaunchMode::Run && !install.install_dir.empty() &&
      runs_from_install_folder(install.install_dir, inputs.executable)) {
    updater->installed_exe = install.install_dir / kInstalledExecutableName;
  }
  if (inputs.mode == LaunchMode::Run) updater->verifying_key = decode_update_key(kUpdatePublicKey);
  updater->site_origin = update_site_origin(environment);
  updater->feed_url = updater->site_origin + "/ban-cai/quilmora-latest.json";
  updater->updates_dir = *real_data_dir / "updates";
  if (updater->enabled()) {
    if (const auto running = parse_version(kVersion)) clean_updates_folder(updater->updates_dir, *running);
    if (inputs.update_loop) {
      try {
        std::thread([loop = inputs.update_loop, updater] {
          set_current_thread_name("qmr-update");
          loop(updater);
        }).detach();
      } catch (const std::system_error&) {
        return make_error("setup", "không mở được luồng cập nhật");
      }
    }
  }

  auto state = std::make_shared<ServerState>();

  const auto api_base = platform::non_empty(environment, "QUILMORA_API_BASE");
  state->api_base = without_trailing_slashes(api_base ? *api_base : std::string(kSiteOrigin));
  state->origin = std::string(kSiteOrigin);
  state->client_header = client_header();
  state->data_dir = data_dir;
  state->dev_routes = false;
  state->lookup_asset = inputs.lookup_asset;

  auto& desktop = state->desktop;
  desktop.folders_file = data_dir / "folders.json";
  auto loaded = load_folder_registry(desktop.folders_file);
  desktop.folders_file_writable = loaded.use == FolderFileUse::Rewrite;
  desktop.folders.with([&](FolderRegistry& folders) { folders = std::move(loaded.folders); });

  // Part files of an earlier run that ended without its clean-up.
  desktop.parts_file = data_dir / "folder-parts.json";
  std::optional<PartFileCleaner> cleaner;
  if (auto listed = load_part_file_list(desktop.parts_file)) cleaner.emplace(std::move(*listed), desktop.parts_file);

  photos::PhotoCacheLimits photo_limits;
  photo_limits.byte_budget = photo_byte_budget(platform::physical_memory_bytes());
  desktop.photos = photos::load_photo_ledger(data_dir, inputs.lookup_paths, photo_limits,
                                             [data_dir](std::string_view line) { append_shell_log(data_dir, line); });

  // Every run starts with an empty export folder; both failures are left to the export routes.
  desktop.export_state.tmp_dir = data_dir / "export-tmp";
  (void)platform::remove_folder_tree(desktop.export_state.tmp_dir);
  create_folders(desktop.export_state.tmp_dir, 0700);
  desktop.export_state.started = std::chrono::steady_clock::now();
  desktop.export_state.job_expiry = std::chrono::seconds(3600);
  desktop.export_state.slots =
      std::make_unique<exporting::ExportSlots>(exporting::export_slot_count(platform::logical_processor_count()));

  desktop.settings_file = data_dir / "settings.json";
  desktop.settings.with([&](nlohmann::json& settings) { settings = read_settings_file(data_dir); });
  desktop.install = std::move(install);
  desktop.request_exit = inputs.request_exit;
  desktop.pick_folder = make_pick_folder(platform::DialogTools::find(environment));
  desktop.pick_file = make_pick_file(platform::DialogTools::find(environment));
  desktop.updater = std::move(updater);
  desktop.port = port;
  desktop.usual_port = inputs.ports.usual;
  desktop.requested_port = requested_port;
  desktop.profile_folder = main_profile_folder(data_dir);
  desktop.places_file = data_dir / "album-places.json";
  desktop.places.with(
      [&](desktop_api::AlbumPlaces& places) { places = desktop_api::read_album_places(desktop.places_file); });
  desktop.carry_folder = data_dir / "carry-over";
  if (!setup_window) desktop.restart_on = inputs.restart_on;
  desktop.start_path = setup_window ? "/setup.html" : "/album";
  desktop.desktop_icons = inputs.desktop_icons;
  desktop.application_running = [environment] {
    return !platform::SingleInstance::wait_until_free(single_instance_key(environment), std::chrono::milliseconds(0),
                                                      environment);
  };

  // The gate, last: from here on requests are answered.
  if (cleaner) cleaner->finish();
  auto session_address = "http://127.0.0.1:" + std::to_string(port) + "/__k/" + *session_key;
  auto shell = std::make_unique<RunningShell>(state, std::move(*listener), std::move(session_address));
  if (!shell->start_gate(std::move(*session_key))) return make_error("setup", "không mở được luồng máy chủ nội bộ");
  return shell;
}

}  // namespace quilmora
