#include "window/app_window.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

#include "app/shell_log.hpp"
#include "desktop_api/shell_routes.hpp"
#include "platform/x11_display.hpp"
#include "server/gate.hpp"
#include "window/close_guard.hpp"
#include "window/external_link.hpp"

namespace quilmora {
namespace {

using nlohmann::json;
using std::chrono::milliseconds;

// The start script runs in the top-level document only.
std::string top_frame_only(std::string_view script) { return "if(window.top===window){" + std::string(script) + "}"; }

// The close guard's hook in the page. Chromium puts a window close, and every departure of the page, to the
// page's before-unload handlers; this one asks to stay while the shell says an export runs, or while the page says
// it has work that is unsaved or still being written (a torn-down page aborts its storage writes), and the question
// reaches the shell as a "beforeunload" dialog, which the close guard answers, or the page for a reload the user
// started. It runs before the page's own handlers, so the page counts a value still in a field as unsaved. A
// departure the page starts itself (a link, a form, a reload from script) fires the navigate event first, in the
// same task, and is not held.
constexpr std::string_view kCloseHoldScript =
    "if(window.top===window){(function(){var leaving=false;"
    "if(window.navigation){navigation.addEventListener('navigate',function(){"
    "leaving=true;setTimeout(function(){leaving=false;},0);});}"
    "addEventListener('beforeunload',function(e){if(leaving)return;var work=window.__quilmoraUnsavedWork;"
    "if(window.__quilmoraHoldClose===true||(typeof work==='function'&&work()===true)){"
    "e.preventDefault();e.returnValue='';}});})();}";
// Asked of a reload held for unsaved work: true once the page has saved it, or the user chose to leave it behind;
// false when the page stays; "asking" once the page has put it to the user, and asked again, the user's answer. A
// page without the hook has nothing of its own to say, and the reload goes ahead.
constexpr std::string_view kReloadRequestedExpression =
    "(function(){var ask=window.__quilmoraReloadRequested;if(typeof ask!=='function')return true;"
    "return Promise.resolve(ask()).then(function(go){return go===true||(go==='asking'&&'asking');});})()";
// Asked once a kept close is answered: whether the page still has work that a close would lose.
constexpr std::string_view kUnsavedWorkExpression =
    "(function(){var work=window.__quilmoraUnsavedWork;return typeof work==='function'&&work()===true;})()";

// Navigations that fetch nothing (mailto, about, data, blob, file and other schemes) never pass the document
// request interception, and Chromium carries some of them out at once: a data or about address replaces the page
// with an error or blank page, and mail addresses go to Chromium's own handler. This hook, in a script world of
// its own that the page can neither see nor change, stops each one the page starts in the top frame and hands its
// address to the shell, which puts it to the navigation policy. Web addresses go on to the interception; downloads
// and steps through the history are left alone. Script addresses never get here: the page's content security
// policy refuses them.
constexpr std::string_view kNavigationWorld = "quilmora-navigation";
constexpr std::string_view kNavigationGateScript =
    "if(window.top===window&&window.navigation){(function(){var waiting=[],taker=null;"
    "navigation.addEventListener('navigate',function(e){var to=e.destination.url;"
    "var scheme=to.slice(0,to.indexOf(':')).toLowerCase();"
    "if(scheme==='http'||scheme==='https'||!e.cancelable||e.downloadRequest!==null)return;"
    "e.preventDefault();if(taker){var take=taker;taker=null;take(to);}else if(waiting.length<16){waiting.push(to);}});"
    "window.__quilmoraNextNavigation=function(){return waiting.length?Promise.resolve(waiting.shift()):"
    "new Promise(function(resolve){taker=resolve;});};})();}";

// Where the session address carries the key; the gate answers it with the session cookie.
constexpr std::string_view kSessionEntry = "/__k/";

// Tells the page of a kept close, with what it is to do: "confirm" asks the user about the export, "save" saves and
// quits.
std::string close_requested_script(bool ask) {
  return std::string("window.dispatchEvent(new CustomEvent('quilmora:close-requested',{detail:'") +
         (ask ? "confirm" : "save") + "'}))";
}

// The page's viewport and the window's outer size as the page sees them, with the screen's scale. A new page
// first has the window's whole size as its viewport, until the browser has laid out its window around it: the
// numbers are read once the page has drawn twice, which it does only in a window that is laid out and shown.
// A window that is not shown (minimized, on another desktop) draws nothing; its numbers are read after a while.
constexpr std::string_view kViewportExpression =
    "new Promise(function(done){var read=function(){"
    "done([innerWidth,innerHeight,outerWidth,outerHeight,devicePixelRatio]);};setTimeout(read,3000);"
    "requestAnimationFrame(function(){requestAnimationFrame(read);});})";
// Reads of a page that is replaced meanwhile, or whose outer size is not yet the browser's, are tried again.
constexpr int kMeasureTries = 10;
constexpr milliseconds kMeasureRetry{50};

constexpr milliseconds kBoundsPollInterval{1500};
// A new window that never asks for a document (window.open() without an address) is closed after this.
constexpr milliseconds kPopupDecisionLimit{3000};
constexpr milliseconds kPageCloseLimit{5000};
constexpr milliseconds kBrowserCloseLimit{5000};

std::string string_member(const json& object, std::string_view name) {
  if (!object.is_object()) return {};
  const auto found = object.find(name);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::optional<int> int_member(const json& object, std::string_view name) {
  if (!object.is_object()) return std::nullopt;
  const auto found = object.find(name);
  if (found == object.end() || !found->is_number_integer()) return std::nullopt;
  return found->get<int>();
}

const json& object_member(const json& object, std::string_view name) {
  static const json empty = json::object();
  if (!object.is_object()) return empty;
  const auto found = object.find(name);
  return found != object.end() && found->is_object() ? *found : empty;
}

// A window's bounds as DevTools reports them; none unless all four numbers are there.
std::optional<WindowBounds> window_bounds(const json& bounds) {
  const auto left = int_member(bounds, "left");
  const auto top = int_member(bounds, "top");
  const auto width = int_member(bounds, "width");
  const auto height = int_member(bounds, "height");
  if (!left || !top || !width || !height) return std::nullopt;
  return WindowBounds{*left, *top, *width, *height};
}

// The value of a Runtime.evaluate answer when it is an array of `count` finite numbers within the int range.
std::optional<std::vector<double>> evaluated_numbers(const Result<json>& answer, std::size_t count) {
  if (!answer) return std::nullopt;
  const auto& result = object_member(*answer, "result");
  const auto value = result.find("value");
  if (value == result.end() || !value->is_array() || value->size() != count) return std::nullopt;
  std::vector<double> numbers;
  for (const auto& number : *value) {
    if (!number.is_number()) return std::nullopt;
    const auto read = number.get<double>();
    if (!std::isfinite(read) || std::abs(read) > 1e9) return std::nullopt;
    numbers.push_back(read);
  }
  return numbers;
}

// True when a Runtime.evaluate answer's value is the boolean true.
bool evaluated_true(const Result<json>& answer) {
  if (!answer) return false;
  const auto& result = object_member(*answer, "result");
  const auto value = result.find("value");
  return value != result.end() && value->is_boolean() && value->get<bool>();
}

bool evaluated_string(const Result<json>& answer, std::string_view expected) {
  if (!answer) return false;
  const auto& result = object_member(*answer, "result");
  const auto value = result.find("value");
  return value != result.end() && value->is_string() && value->get<std::string>() == expected;
}

// The monitors, from a connection of the loop's own: the look keeper's belongs to its thread.
std::optional<std::vector<platform::ScreenRect>> screen_monitors() {
  auto display = platform::X11Display::open();
  return display ? display->monitors() : std::nullopt;
}

}  // namespace

Result<std::shared_ptr<AppWindow>> AppWindow::open(platform::EventLoop& loop, std::shared_ptr<ServerState> state,
                                                   std::string session_address, WindowSetup setup) {
  auto process = platform::launch_chromium(setup.browser);
  if (!process) return process.error();
  std::shared_ptr<AppWindow> window(
      new AppWindow(loop, std::move(state), std::move(session_address), std::move(setup), std::move(*process)));
  window->connect();
  return window;
}

AppWindow::AppWindow(platform::EventLoop& loop, std::shared_ptr<ServerState> state, std::string session_address,
                     WindowSetup setup, platform::ChromiumProcess process)
    : loop_(loop),
      state_(std::move(state)),
      session_address_(std::move(session_address)),
      setup_(std::move(setup)),
      process_(std::move(process)) {
  if (setup_.saved) bounds_ = *setup_.saved;
}

AppWindow::~AppWindow() {
  stop_hold_listener();
  client_.reset();
  if (process_) process_->terminate(std::chrono::seconds(2));
}

pid_t AppWindow::browser_pid() const { return process_ ? process_->pid() : -1; }

void AppWindow::connect() {
  // Handlers hold the window weakly: work still queued when it is gone does nothing.
  std::weak_ptr<AppWindow> weak = weak_from_this();
  platform::DevToolsClient::Handlers handlers;
  handlers.on_event = [weak](const platform::DevToolsEvent& event) {
    if (auto self = weak.lock()) self->on_event(event);
  };
  handlers.on_bad_message = [weak](std::string_view problem) {
    if (auto self = weak.lock()) self->log("bỏ qua " + std::string(problem));
  };
  handlers.on_closed = [weak] {
    if (auto self = weak.lock()) self->on_browser_closed();
  };
  client_ = std::make_unique<platform::DevToolsClient>(
      process_->take_devtools(), [this_loop = &loop_](std::function<void()> work) { this_loop->post(std::move(work)); },
      std::move(handlers));

  // Every page target, the first one included, is attached paused; new windows are thus seen before they load.
  send("Target.setAutoAttach", {{"autoAttach", true}, {"waitForDebuggerOnStart", true}, {"flatten", true}}, {});
  send("Browser.setDownloadBehavior",
       {{"behavior", "allow"}, {"downloadPath", setup_.download_folder.native()}, {"eventsEnabled", false}}, {});
}

void AppWindow::send(std::string_view method, json params, std::string_view session,
                     std::function<void(const Result<json>&)> reply) {
  if (!client_) return;
  platform::DevToolsReply wrapped;
  if (reply) {
    std::weak_ptr<AppWindow> weak = weak_from_this();
    wrapped = [weak, reply = std::move(reply)](Result<json> answer) {
      if (weak.lock()) reply(answer);
    };
  }
  client_->send(method, std::move(params), session, std::move(wrapped));
}

void AppWindow::call_on_page(std::string_view method, json params, std::function<void(const Result<json>&)> reply) {
  if (!client_ || page_session_.empty() || window_gone_ || closing_) {
    reply(make_error("page_unavailable"));
    return;
  }
  send(method, std::move(params), page_session_, std::move(reply));
}

void AppWindow::on_event(const platform::DevToolsEvent& event) {
  const auto& method = event.method;
  const auto& params = event.params;
  if (method == "Target.attachedToTarget") {
    on_attached(params);
  } else if (method == "Fetch.requestPaused") {
    on_request_paused(event);
  } else if (method == "Page.javascriptDialogOpening") {
    if (event.session_id == page_session_) on_dialog(params);
  } else if (method == "Page.frameStartedNavigating") {
    // The browser's own departures (a reload or a step back by key, mouse or DevTools) are announced here
    // before it runs the page's before-unload handlers; same-document steps run none.
    const auto type = string_member(params, "navigationType");
    if (event.session_id == page_session_ && string_member(params, "frameId") == page_target_ &&
        type != "sameDocument" && type != "historySameDocument") {
      departure_ = type == "reload"                 ? Departure::Reload
                   : type == "reloadBypassingCache" ? Departure::ReloadBypassingCache
                                                    : Departure::Elsewhere;
    }
  } else if (method == "Page.frameStoppedLoading") {
    // A departure that ended without a new document (an empty answer, a download) is over as well.
    if (event.session_id == page_session_ && string_member(params, "frameId") == page_target_) {
      departure_ = Departure::None;
      reload_agreed_ = false;
    }
  } else if (method == "Page.frameNavigated") {
    if (event.session_id == page_session_ && string_member(object_member(params, "frame"), "parentId").empty()) {
      on_new_document();
    }
  } else if (method == "Target.detachedFromTarget") {
    const auto session = string_member(params, "sessionId");
    if (!page_session_.empty() && session == page_session_) on_page_gone();
    popups_.erase(session);
  } else if (method == "Target.targetDestroyed") {
    if (!page_target_.empty() && string_member(params, "targetId") == page_target_) on_page_gone();
  } else if (method == "Target.targetCrashed") {
    if (string_member(params, "targetId") == page_target_) log("trang của cửa sổ chính bị dừng đột ngột");
  }
}

void AppWindow::on_attached(const json& params) {
  const auto session = string_member(params, "sessionId");
  const auto& info = object_member(params, "targetInfo");
  const auto target = string_member(info, "targetId");
  const auto type = string_member(info, "type");
  if (session.empty() || target.empty()) return;

  if (type == "page" && page_session_.empty() && !closing_) {
    page_target_ = target;
    page_session_ = session;
    start_hold_listener();
    prepare_page(session);
    return;
  }
  if (type == "page") {
    // A second window: it is never shown for long. Its first document request says where it wanted to go.
    popups_[session] = target;
    send("Fetch.enable", {{"patterns", json::array({{{"urlPattern", "*"}, {"resourceType", "Document"}}})}}, session);
    send("Runtime.runIfWaitingForDebugger", json::object(), session);
    std::weak_ptr<AppWindow> weak = weak_from_this();
    loop_.post_after(kPopupDecisionLimit, [weak, target] {
      if (auto self = weak.lock()) self->send("Target.closeTarget", {{"targetId", target}}, {});
    });
    return;
  }
  // Workers and other targets are not the window's business: let them run and let go of them.
  send("Runtime.runIfWaitingForDebugger", json::object(), session);
  send("Target.detachFromTarget", {{"sessionId", session}}, {});
}

void AppWindow::prepare_page(const std::string& session) {
  // The page navigates only once every command before it has been answered, whatever the answer: a command still
  // on its way to the first document's renderer is lost when the navigation moves the page to a renderer of its
  // own origin, and the start scripts and page events with it.
  auto unanswered = std::make_shared<int>(7);
  const auto answered = [this, unanswered](const Result<json>&) {
    if (--*unanswered == 0) navigate();
  };
  send("Page.enable", json::object(), session, answered);
  send("Page.addScriptToEvaluateOnNewDocument", {{"source", top_frame_only(setup_.start_script)}}, session, answered);
  send("Page.addScriptToEvaluateOnNewDocument", {{"source", std::string(kCloseHoldScript)}}, session, answered);
  send("Page.addScriptToEvaluateOnNewDocument",
       {{"source", std::string(kNavigationGateScript)}, {"worldName", std::string(kNavigationWorld)}}, session,
       answered);
  send("Fetch.enable", {{"patterns", json::array({{{"urlPattern", "*"}, {"resourceType", "Document"}}})}}, session,
       answered);
  send("Runtime.runIfWaitingForDebugger", json::object(), session, answered);
  measure_frame(0, [this, answered] {
    keep_look();
    place_window([answered] { answered(json::object()); });
  });
}

void AppWindow::measure_frame(int attempt, std::function<void()> then) {
  // The first document is the window's own empty page, whose zoom is always 100 %: its viewport is in the
  // window's logical pixels, and its pixel ratio is the screen's scale. It is measured once it has drawn (see
  // kViewportExpression), and again when the read failed (the browser's initial document gave way to that page
  // meanwhile) or when the page's outer size is not yet the browser's.
  send("Browser.getWindowForTarget", {{"targetId", page_target_}}, {},
       [this, attempt, then = std::move(then)](const Result<json>& answer) mutable {
         if (answer) window_id_ = int_member(*answer, "windowId");
         const auto bounds = answer ? window_bounds(object_member(*answer, "bounds")) : std::nullopt;
         send("Runtime.evaluate",
              {{"expression", std::string(kViewportExpression)}, {"returnByValue", true}, {"awaitPromise", true}},
              page_session_, [this, attempt, bounds, then = std::move(then)](const Result<json>& seen) mutable {
                const auto numbers = evaluated_numbers(seen, 5);
                const auto outer = numbers
                                       ? LogicalSize{static_cast<int>((*numbers)[2]), static_cast<int>((*numbers)[3])}
                                       : LogicalSize{};
                const bool settled = numbers && (!bounds || outer == LogicalSize{bounds->width, bounds->height});
                if (!settled && attempt + 1 < kMeasureTries && !closing_) {
                  std::weak_ptr<AppWindow> weak = weak_from_this();
                  loop_.post_after(kMeasureRetry, [weak, attempt, then = std::move(then)]() mutable {
                    if (auto self = weak.lock()) self->measure_frame(attempt + 1, std::move(then));
                  });
                  return;
                }
                if (numbers) {
                  const double ratio = (*numbers)[4];
                  if (ratio > 0 && ratio <= 8) scale_ = ratio;
                  const LogicalSize viewport{static_cast<int>((*numbers)[0]), static_cast<int>((*numbers)[1])};
                  frame_ = window_frame(outer, viewport).value_or(WindowFrame{});
                }
                then();
              });
       });
}

void AppWindow::keep_look() {
  if (!setup_.x11_look || !process_ || closing_) return;
  // The window manager counts the whole window, in the screen's pixels.
  platform::WindowLook look;
  look.title = setup_.browser.title;
  look.icon = platform::net_wm_icon(setup_.icon);
  if (!setup_.resizable) {
    look.minimum = size_hint(setup_.inner, frame_, scale_);
    look.maximum = look.minimum;
  } else if (setup_.minimum.width > 0 && setup_.minimum.height > 0) {
    look.minimum = size_hint(setup_.minimum, frame_, scale_);
  }
  look_keeper_ = std::make_unique<platform::X11WindowKeeper>(process_->pid(), std::move(look));
}

void AppWindow::navigate() {
  if (navigated_ || closing_) return;
  navigated_ = true;
  // The window gets the cookie the gate would give for the session address, straight into its cookie jar, and
  // then opens the start page: the key never becomes an address the browser visited, so it stays out of the
  // profile's history and session files.
  const auto key_at = session_address_.rfind(kSessionEntry);
  const auto key = key_at == std::string::npos ? std::string() : session_address_.substr(key_at + kSessionEntry.size());
  const auto gate = server::GateIdentity::make(state_->desktop.port, key);
  // As the gate's Set-Cookie has it: host-only, Path=/, HttpOnly, SameSite=Strict, no expiry.
  json cookie = {{"name", gate.cookie_name}, {"value", gate.key}, {"url", gate.expected_origin + "/"}};
  cookie["path"] = "/";
  cookie["httpOnly"] = true;
  cookie["secure"] = false;
  cookie["sameSite"] = "Strict";
  auto start = gate.expected_origin + state_->desktop.start_path;
  send("Network.setCookie", std::move(cookie), page_session_,
       [this, start = std::move(start)](const Result<json>& answer) {
         if (answer) return send("Page.navigate", {{"url", start}}, page_session_);
         // A browser that takes no cookie this way still opens the page, through the gate's own entry.
         log("không đặt được cookie phiên qua DevTools: " + answer.error().code);
         send("Page.navigate", {{"url", session_address_}}, page_session_);
       });
  if (setup_.keep_state) poll_bounds();
}

void AppWindow::place_window(std::function<void()> then) {
  if (!window_id_) return then();
  if (setup_.saved) return restore_window(std::move(then));
  const auto outer = outer_size(setup_.inner, frame_);
  if (setup_.centre) return centre_window(outer, std::move(then));
  // Sized before it is maximized: the size is the one it gets back when un-maximized.
  set_window_bounds({{"width", outer.width}, {"height", outer.height}});
  if (setup_.maximize) set_window_bounds({{"windowState", "maximized"}});
  then();
}

void AppWindow::restore_window(std::function<void()> then) {
  const auto restored = restored_bounds(*setup_.saved, frame_, scale_);
  json bounds = {{"width", restored.size.width}, {"height", restored.size.height}};
  if (restored.left && restored.top) {
    bounds["left"] = *restored.left;
    bounds["top"] = *restored.top;
  }
  set_window_bounds(std::move(bounds));
  // Too small after the restore means the default size, centred and maximized; a place that lies on no monitor
  // means centred. A window or a monitor list that cannot be read leaves the window where it is.
  send("Browser.getWindowForTarget", {{"targetId", page_target_}}, {},
       [this, then = std::move(then)](const Result<json>& answer) mutable {
         const auto bounds = answer ? window_bounds(object_member(*answer, "bounds")) : std::nullopt;
         auto finish = [this, then] {
           if (setup_.saved->maximized) set_window_bounds({{"windowState", "maximized"}});
           then();
         };
         if (!bounds) return finish();
         const auto inner = inner_screen_size(*bounds, frame_, scale_);
         if (!inner || inner->width < 320 || inner->height < 240) {
           const auto outer = outer_size(setup_.inner, frame_);
           return centre_window(outer, [this, then = std::move(then)] {
             set_window_bounds({{"windowState", "maximized"}});
             then();
           });
         }
         const auto monitors = setup_.x11_look ? screen_monitors() : std::nullopt;
         if (!monitors) return finish();
         const auto screen = [this](int logical) { return static_cast<int>(screen_pixels(logical, scale_)); };
         if (window_on_screen(screen(bounds->left), screen(bounds->top), screen(bounds->width), *monitors)) {
           return finish();
         }
         centre_window({bounds->width, bounds->height}, std::move(finish));
       });
}

void AppWindow::centre_window(LogicalSize outer, std::function<void()> then) {
  // The screen's free area from the page; the window gets its size there too, or only its size without it.
  send("Runtime.evaluate",
       {{"expression", "[screen.availLeft,screen.availTop,screen.availWidth,screen.availHeight]"},
        {"returnByValue", true}},
       page_session_, [this, outer, then = std::move(then)](const Result<json>& seen) {
         json bounds = {{"width", outer.width}, {"height", outer.height}};
         const auto area = evaluated_numbers(seen, 4);
         if (area && (*area)[2] > 0 && (*area)[3] > 0) {
           const auto at = [&](std::size_t index) { return static_cast<int>((*area)[index]); };
           bounds["left"] = at(0) + std::max(0, (at(2) - outer.width) / 2);
           bounds["top"] = at(1) + std::max(0, (at(3) - outer.height) / 2);
         }
         set_window_bounds(std::move(bounds));
         then();
       });
}

void AppWindow::set_window_bounds(json bounds) {
  if (window_id_) send("Browser.setWindowBounds", {{"windowId", *window_id_}, {"bounds", std::move(bounds)}}, {});
}

void AppWindow::on_new_document() {
  departure_ = Departure::None;
  reload_agreed_ = false;
  held_reload_.reset();
  // Exports run in the page: a document that replaced it (a reload while busy) has none until it says so.
  auto& guard = state_->desktop.close_guard;
  if (guard.exporting.load()) desktop_api::set_exporting(guard, false);
  watch_navigations();
}

void AppWindow::watch_navigations() {
  // The gate's world of the new document; the last document's watch ends with its document.
  const auto document = ++document_count_;
  send("Page.createIsolatedWorld", {{"frameId", page_target_}, {"worldName", std::string(kNavigationWorld)}},
       page_session_, [this, document](const Result<json>& answer) {
         const auto context = answer ? int_member(*answer, "executionContextId") : std::nullopt;
         if (context) take_navigation(document, *context);
       });
}

void AppWindow::take_navigation(std::uint64_t document, int context) {
  if (document != document_count_ || window_gone_ || closing_) return;
  send("Runtime.evaluate",
       {{"expression", "window.__quilmoraNextNavigation()"},
        {"contextId", context},
        {"awaitPromise", true},
        {"returnByValue", true}},
       page_session_, [this, document, context](const Result<json>& answer) {
         // An error is the document going away, or a gate that is not there: either way this watch is over.
         if (!answer || answer->contains("exceptionDetails")) return;
         const auto& value = object_member(*answer, "result");
         const auto address = value.find("value");
         if (document == document_count_ && address != value.end() && address->is_string()) {
           on_stopped_navigation(address->get<std::string>());
         }
         take_navigation(document, context);
       });
}

void AppWindow::on_stopped_navigation(const std::string& address) {
  const auto decision = navigation_policy(address, state_->desktop.port);
  switch (decision.kind) {
    case NavigationDecision::Kind::Allow:
      // The page's own attempt was stopped before it began; the browser's own navigation is not stopped again.
      send("Page.navigate", {{"url", address}}, page_session_);
      return;
    case NavigationDecision::Kind::OpenExternal:
      open_external_url(decision.external);
      return;
    case NavigationDecision::Kind::Deny:
      return;
  }
}

void AppWindow::on_request_paused(const platform::DevToolsEvent& event) {
  const auto& params = event.params;
  const auto request_id = string_member(params, "requestId");
  if (request_id.empty()) return;
  if (popups_.contains(event.session_id)) return on_popup_request(event.session_id, params);

  const auto& request = object_member(params, "request");
  const auto address = string_member(request, "url") + string_member(request, "urlFragment");
  const auto decision = navigation_policy(address, state_->desktop.port);
  if (decision.kind == NavigationDecision::Kind::Allow) {
    send("Fetch.continueRequest", {{"requestId", request_id}}, event.session_id);
    return;
  }
  // "Aborted" keeps the page where it was; other reasons would show an error page in its place.
  send("Fetch.failRequest", {{"requestId", request_id}, {"errorReason", "Aborted"}}, event.session_id);
  // Only the window's own navigations open elsewhere: a frame inside the page that loads another site is refused.
  const bool top_frame = string_member(params, "frameId") == page_target_;
  if (top_frame) departure_ = Departure::None;
  if (decision.kind == NavigationDecision::Kind::OpenExternal && top_frame) open_external_url(decision.external);
}

void AppWindow::on_popup_request(const std::string& session, const json& params) {
  const auto target = popups_[session];
  popups_.erase(session);
  const auto& request = object_member(params, "request");
  const auto address = string_member(request, "url") + string_member(request, "urlFragment");
  send("Fetch.failRequest", {{"requestId", string_member(params, "requestId")}, {"errorReason", "Aborted"}}, session);
  send("Target.closeTarget", {{"targetId", target}}, {});
  // No second window ever: the own origin is refused too; other addresses go to the system as a link would.
  const auto decision = navigation_policy(address, state_->desktop.port);
  if (decision.kind == NavigationDecision::Kind::OpenExternal) open_external_url(decision.external);
}

void AppWindow::on_dialog(const json& params) {
  if (string_member(params, "type") != "beforeunload") return;  // alerts and prompts are the browser's to show
  // The page asked to stay, for an export or for its own unsaved work. The run's end and the reload the page let go
  // go ahead; a reload the user started waits for the page; other departures the browser announced (a step through
  // the history) go ahead; only a close of the window meets the guard.
  const auto departure = std::exchange(departure_, Departure::None);
  const bool agreed = std::exchange(reload_agreed_, false);
  const auto now = std::chrono::steady_clock::now();
  if (!closing_ && !agreed && (departure == Departure::Reload || departure == Departure::ReloadBypassingCache)) {
    return hold_reload(departure == Departure::ReloadBypassingCache, now);
  }
  // Nothing in the page runs while the question is open: the guard first decides as if the page were still
  // saving, and asks the page once it is answered.
  if (closing_ || agreed || departure != Departure::None ||
      close_guard(state_->desktop, now, PageWork::Saving) == CloseVerdict::Pass) {
    send("Page.handleJavaScriptDialog", {{"accept", true}}, page_session_);
    return;
  }
  ++closes_held_;
  send("Page.handleJavaScriptDialog", {{"accept", false}}, page_session_);
  send("Runtime.evaluate", {{"expression", std::string(kUnsavedWorkExpression)}, {"returnByValue", true}},
       page_session_, [this, now](const Result<json>& answer) {
         // A page that cannot answer (gone, or its script failed) has nothing left that it could save.
         on_close_kept(now, evaluated_true(answer) ? PageWork::Saving : PageWork::Saved);
       });
}

void AppWindow::hold_reload(bool bypass_cache, std::chrono::steady_clock::time_point now) {
  if (held_reload_) {
    // The page is still answering the reload before: its answer stands for this one too, which bypasses the cache
    // if either did. While the page asks the user, only the user answers: the key brings the question forward.
    // A page that has not answered at all for the grace period lets this key's reload go ahead.
    held_reload_->bypass_cache = held_reload_->bypass_cache || bypass_cache;
    const bool overdue = !held_reload_->asking_user && now - held_reload_->since >= kCloseGracePeriod;
    if (overdue) held_reload_.reset();
    send("Page.handleJavaScriptDialog", {{"accept", overdue}}, page_session_);
    if (held_reload_ && held_reload_->asking_user) bring_forward();
    return;
  }
  send("Page.handleJavaScriptDialog", {{"accept", false}}, page_session_);
  const auto ask = ++reload_asks_;
  held_reload_ = HeldReload{ask, now, bypass_cache, closes_held_};
  ask_about_reload(ask);
}

void AppWindow::ask_about_reload(std::uint64_t ask) {
  send("Runtime.evaluate",
       {{"expression", std::string(kReloadRequestedExpression)}, {"awaitPromise", true}, {"returnByValue", true}},
       page_session_, [this, ask](const Result<json>& answer) {
         // An answer for a reload already let go, or for a document since replaced, is no answer.
         if (!held_reload_ || held_reload_->ask != ask) return;
         // The page put the reload to the user: it stays held until the user's answer, which the page gives to the
         // same question asked again. Said twice, it is no answer.
         if (!held_reload_->asking_user && evaluated_string(answer, "asking")) {
           held_reload_->asking_user = true;
           return ask_about_reload(ask);
         }
         const auto held = *held_reload_;
         held_reload_.reset();
         // A page that went meanwhile, or whose answer failed, stays as it is: the next reload is held again. A
         // close held meanwhile is the page's to end: reloading now would lose it.
         if (window_gone_ || closing_ || held.closes_held != closes_held_ || !evaluated_true(answer)) return;
         reload_agreed_ = true;
         send("Page.reload", {{"ignoreCache", held.bypass_cache}}, page_session_);
       });
}

void AppWindow::on_close_kept(std::chrono::steady_clock::time_point asked, PageWork page) {
  if (window_gone_ || closing_) return;
  // With nothing of its own to save, the page was held for the export alone: a close the guard lets through ends
  // the run as the window's close would have.
  if (page == PageWork::Saved && close_guard(state_->desktop, asked, PageWork::Saved) == CloseVerdict::Pass) {
    loop_.quit(0);
    return;
  }
  bring_forward();
  send("Runtime.evaluate", {{"expression", close_requested_script(close_asks_about_export(state_->desktop))}},
       page_session_);
}

void AppWindow::start_hold_listener() {
  // Busy reports arrive on request threads; each is answered once the page has the hold, so the window is told
  // at once rather than on a timer that a close could beat.
  auto& guard = state_->desktop.close_guard;
  std::lock_guard lock(guard.mutex);
  guard.hold_listener = [weak = weak_from_this(), loop = &loop_](std::function<void()> passed) {
    loop->post([weak, passed = std::move(passed)] {
      if (auto self = weak.lock()) return self->pass_hold(passed);
      passed();
    });
  };
}

void AppWindow::stop_hold_listener() {
  auto& guard = state_->desktop.close_guard;
  std::lock_guard lock(guard.mutex);
  guard.hold_listener = nullptr;
}

void AppWindow::pass_hold(const std::function<void()>& passed) {
  if (window_gone_ || closing_ || page_session_.empty()) return passed();
  const auto& guard = state_->desktop.close_guard;
  const bool hold = guard.exporting.load() && !guard.close_allowed.load();
  send("Runtime.evaluate", {{"expression", std::string("window.__quilmoraHoldClose=") + (hold ? "true" : "false")}},
       page_session_, [passed](const Result<json>&) { passed(); });
}

void AppWindow::poll_bounds() {
  if (window_gone_ || closing_) return;
  send("Browser.getWindowForTarget", {{"targetId", page_target_}}, {}, [this](const Result<json>& answer) {
    if (answer) remember_bounds(object_member(*answer, "bounds"));
  });
  std::weak_ptr<AppWindow> weak = weak_from_this();
  loop_.post_after(kBoundsPollInterval, [weak] {
    if (auto self = weak.lock()) self->poll_bounds();
  });
}

void AppWindow::remember_bounds(const json& bounds) {
  const auto state = string_member(bounds, "windowState");
  if (state == "minimized" || state == "fullscreen") return;
  bounds_.maximized = state == "maximized";
  if (state != "normal") return;
  const auto seen = window_bounds(bounds);
  const auto place = seen ? stored_place(*seen, frame_, scale_) : std::nullopt;
  if (!place) return;
  bounds_.width = place->width;
  bounds_.height = place->height;
  bounds_.x = place->x;
  bounds_.y = place->y;
}

void AppWindow::bring_forward() {
  if (window_gone_ || page_session_.empty()) return;
  const auto focus = [this] { send("Page.bringToFront", json::object(), page_session_); };
  if (!window_id_) return focus();
  send("Browser.getWindowForTarget", {{"targetId", page_target_}}, {}, [this, focus](const Result<json>& answer) {
    if (answer && string_member(object_member(*answer, "bounds"), "windowState") == "minimized") {
      const auto state = bounds_.maximized ? "maximized" : "normal";
      send("Browser.setWindowBounds", {{"windowId", *window_id_}, {"bounds", {{"windowState", state}}}}, {});
    }
    focus();
  });
}

void AppWindow::on_page_gone() {
  if (window_gone_) return;
  window_gone_ = true;
  stop_hold_listener();
  if (setup_.keep_state && !state_written_) {
    write_window_record(setup_.roaming_dir, "main", bounds_);
    state_written_ = true;
  }
  loop_.quit(0);
}

void AppWindow::on_browser_closed() {
  browser_closed_ = true;
  if (!window_gone_ && !closing_) log("Chromium đã dừng trước khi cửa sổ chính được đóng");
  on_page_gone();
}

void AppWindow::shut_down() {
  closing_ = true;
  stop_hold_listener();
  look_keeper_.reset();
  if (setup_.keep_state && !window_gone_ && !browser_closed_ && !page_target_.empty()) {
    // The last size and place, not the last one the regular look saw.
    auto seen = std::make_shared<bool>(false);
    send("Browser.getWindowForTarget", {{"targetId", page_target_}}, {}, [this, seen](const Result<json>& answer) {
      if (answer) remember_bounds(object_member(*answer, "bounds"));
      *seen = true;
    });
    loop_.run_until([seen] { return *seen; }, kPageCloseLimit);
  }
  if (!window_gone_ && !browser_closed_ && !page_session_.empty()) {
    // Page.close runs the page's before-unload and unload handlers; a before-unload question is answered "leave".
    send("Page.close", json::object(), page_session_);
    loop_.run_until([this] { return window_gone_ || browser_closed_; }, kPageCloseLimit);
  }
  if (setup_.keep_state && !state_written_) {
    write_window_record(setup_.roaming_dir, "main", bounds_);
    state_written_ = true;
  }
  if (!browser_closed_) {
    send("Browser.close", json::object(), {});
    loop_.run_until([this] { return browser_closed_; }, kBrowserCloseLimit);
  }
  client_.reset();
  if (process_) process_->terminate(std::chrono::seconds(2));
}

void AppWindow::log(std::string_view message) { append_shell_log(setup_.log_folder, message); }

}  // namespace quilmora
