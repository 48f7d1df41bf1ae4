#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/server_state.hpp"
#include "common/png_reader.hpp"
#include "common/result.hpp"
#include "platform/chromium_launcher.hpp"
#include "platform/devtools_client.hpp"
#include "platform/event_loop.hpp"
#include "platform/x11_window_keeper.hpp"
#include "window/close_guard.hpp"
#include "window/navigation_policy.hpp"
#include "window/window_frame.hpp"
#include "window/window_state.hpp"

namespace quilmora {

// How the one window of a run is built.
struct WindowSetup {
  platform::ChromiumWindowOptions browser;
  // The page's size: the window is made as much larger as the browser's frame around the page needs.
  LogicalSize inner{1440, 900};
  // The setup window is centred; the main window keeps its size, position and maximized state in the roaming
  // folder's ".window-state.json".
  bool centre = false;
  bool keep_state = false;
  // Maximized once its size is set (a first start): the size is then the one it gets back when un-maximized.
  bool maximize = false;
  // The window's size is its only one: neither resized nor maximized.
  bool resizable = true;
  // The page's smallest size, for the window manager; zero for none.
  LogicalSize minimum;
  // The title, icon and size limits are kept on the browser's X11 window (there is an X display).
  bool x11_look = false;
  std::vector<RgbaImage> icon;
  std::filesystem::path roaming_dir;
  // Restored after the browser started: only set when the saved state was usable.
  std::optional<WindowRecord> saved;
  std::string start_script;
  std::filesystem::path download_folder;
  // Where problems with the browser are logged ("shell.log").
  std::filesystem::path log_folder;
};

// The window "main": one browser process with one page, driven over the DevTools pipe. It gives the page the
// session cookie and opens the start page, holds the page to the shell's origin (navigation policy on every
// document request and every top-level navigation that fetches nothing, no second window), runs the start script
// before the page's scripts, sends downloads to the user's download folder, puts closes of the window (never a
// link) to the close guard and lets the user's reloads wait for the page's unsaved work. Everything runs on the
// event loop's thread.
class AppWindow : public std::enable_shared_from_this<AppWindow> {
 public:
  // Starts the browser and the page. The key at the end of `session_address` becomes the page's session cookie;
  // the address itself is visited only when the browser refuses that cookie. Error "spawn" when the browser
  // cannot be started; later failures (a browser that ends, a broken pipe) end the run through the loop instead.
  static Result<std::shared_ptr<AppWindow>> open(platform::EventLoop& loop, std::shared_ptr<ServerState> state,
                                                 std::string session_address, WindowSetup setup);

  AppWindow(const AppWindow&) = delete;
  AppWindow& operator=(const AppWindow&) = delete;
  ~AppWindow();

  // Un-minimizes the window, shows it and gives it the focus; failures are ignored.
  void bring_forward();

  // The end of the run: closes the page (its unload handlers run, a before-unload question is answered "leave"),
  // then the browser, writes the window state and reaps the process. Runs the loop until that is done, a few
  // seconds at most.
  void shut_down();

  // True once the page or the browser is gone.
  bool gone() const { return window_gone_; }
  // The browser ended on its own before it showed a page: the window was never built.
  bool never_shown() const { return browser_closed_ && page_session_.empty() && !closing_; }

  // Sends a DevTools command to the page's session; `reply` runs on the loop with its answer. Without a page (not
  // attached yet, gone, closing) the reply gets error "page_unavailable" at once. On the loop's thread.
  void call_on_page(std::string_view method, nlohmann::json params,
                    std::function<void(const Result<nlohmann::json>&)> reply);

  // The browser's process id, for tests and diagnostics.
  pid_t browser_pid() const;

 private:
  AppWindow(platform::EventLoop& loop, std::shared_ptr<ServerState> state, std::string session_address,
            WindowSetup setup, platform::ChromiumProcess process);

  void connect();
  void send(std::string_view method, nlohmann::json params, std::string_view session,
            std::function<void(const Result<nlohmann::json>&)> reply = {});

  void on_event(const platform::DevToolsEvent& event);
  void on_attached(const nlohmann::json& params);
  void prepare_page(const std::string& session);
  // Learns the window's id, the frame the browser draws around the page and the screen's scale.
  void measure_frame(int attempt, std::function<void()> then);
  // Starts keeping the title, icon and size limits on the browser's X11 window.
  void keep_look();
  // Gives the window its first size and place: the page's size, centred, maximized or restored as the set-up says.
  void place_window(std::function<void()> then);
  void restore_window(std::function<void()> then);
  void centre_window(LogicalSize outer, std::function<void()> then);
  void set_window_bounds(nlohmann::json bounds);
  void navigate();
  void on_new_document();
  void on_request_paused(const platform::DevToolsEvent& event);
  // The gate in the page hands over the navigations it stopped, one at a time, for as long as the document lives.
  void watch_navigations();
  void take_navigation(std::uint64_t document, int context);
  void on_stopped_navigation(const std::string& address);
  void on_popup_request(const std::string& session, const nlohmann::json& params);
  void on_dialog(const nlohmann::json& params);
  // A reload the user started while the page holds unsaved work: kept from happening, and handed to the page, which
  // saves first, or asks the user when it cannot; the shell reloads once the page lets it. A reload key pressed the
  // close guard's grace period after the held one goes ahead, so a page that never answers cannot hold reloads for
  // good; while the page's question is open, a key brings the window forward and never answers the question.
  void hold_reload(bool bypass_cache, std::chrono::steady_clock::time_point now);
  // Asks the page's hook about held reload `ask`, and again once the page says it is asking the user.
  void ask_about_reload(std::uint64_t ask);
  // A close the page asked to keep, once the page said whether it is still saving: the guard's verdict is carried
  // out (the run ends, or the window comes forward and the page is told).
  void on_close_kept(std::chrono::steady_clock::time_point asked, PageWork page);
  void start_hold_listener();
  void stop_hold_listener();
  // Tells the page whether a close is held, then calls `passed`, also when the page cannot be told.
  void pass_hold(const std::function<void()>& passed);
  void poll_bounds();
  void remember_bounds(const nlohmann::json& bounds);
  void on_page_gone();
  void on_browser_closed();
  void log(std::string_view message);

  platform::EventLoop& loop_;
  std::shared_ptr<ServerState> state_;
  std::string session_address_;
  WindowSetup setup_;
  std::optional<platform::ChromiumProcess> process_;
  std::unique_ptr<platform::DevToolsClient> client_;
  std::unique_ptr<platform::X11WindowKeeper> look_keeper_;

  std::string page_target_;
  std::string page_session_;
  std::optional<int> window_id_;
  // Measured on the first page; without it the sizes are the window's own.
  WindowFrame frame_;
  double scale_ = 1;
  // Top-level documents seen so far; a navigation watch belongs to one of them.
  std::uint64_t document_count_ = 0;
  // New windows the page asked for: session to target. Each is closed at its first document request.
  std::map<std::string, std::string> popups_;
  // A departure of the page's document that the browser announced before it runs the page's before-unload
  // handlers: the next before-unload question is not a close.
  enum class Departure { None, Reload, ReloadBypassingCache, Elsewhere };
  Departure departure_ = Departure::None;
  // A reload held for the page's unsaved work, waiting for the page's answer: which ask it is, since when, whether
  // any of its keys bypassed the cache, how many closes had been held when it was asked (a close held meanwhile
  // takes over: the page saves for it and quits, and the reload is dropped), and whether the page has put it to
  // the user.
  struct HeldReload {
    std::uint64_t ask = 0;
    std::chrono::steady_clock::time_point since;
    bool bypass_cache = false;
    std::uint64_t closes_held = 0;
    bool asking_user = false;
  };
  std::optional<HeldReload> held_reload_;
  std::uint64_t reload_asks_ = 0;
  std::uint64_t closes_held_ = 0;
  // The page let a held reload go: the shell's own reload that follows is not held again.
  bool reload_agreed_ = false;
  WindowRecord bounds_;
  bool navigated_ = false;
  bool closing_ = false;
  bool window_gone_ = false;
  bool browser_closed_ = false;
  bool state_written_ = false;
};

}  // namespace quilmora
