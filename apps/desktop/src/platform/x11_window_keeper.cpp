#include "platform/x11_window_keeper.hpp"

#include <poll.h>
#include <sys/eventfd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

#include "common/thread_name.hpp"
#include "platform/x11_display.hpp"

namespace quilmora::platform {
namespace {

using WindowId = X11Display::WindowId;
using AtomId = X11Display::AtomId;

struct LookAtoms {
  explicit LookAtoms(X11Display& display)
      : wm_name(display.atom("WM_NAME")),
        net_wm_name(display.atom("_NET_WM_NAME")),
        utf8_string(display.atom("UTF8_STRING")),
        net_wm_icon(display.atom("_NET_WM_ICON")),
        cardinal(display.atom("CARDINAL")),
        normal_hints(display.atom("WM_NORMAL_HINTS")),
        size_hints(display.atom("WM_SIZE_HINTS")),
        motif_hints(display.atom("_MOTIF_WM_HINTS")) {}

  AtomId wm_name;
  AtomId net_wm_name;
  AtomId utf8_string;
  AtomId net_wm_icon;
  AtomId cardinal;
  AtomId normal_hints;
  AtomId size_hints;
  AtomId motif_hints;
};

// Writes each part of the look that differs from the window's property; `changed` names the one property that
// changed, or 0 for all. A property already as wanted is left alone, so the notice of our own write ends there.
// Returns how many properties were written.
int apply_look(X11Display& display, WindowId window, const LookAtoms& atoms, const WindowLook& look, AtomId changed) {
  const auto concerns = [changed](AtomId property) { return changed == 0 || changed == property; };
  int written = 0;
  if (!look.title.empty()) {
    for (const AtomId property : {atoms.net_wm_name, atoms.wm_name}) {
      if (concerns(property) && display.text(window, property) != look.title) {
        display.set_text(window, property, atoms.utf8_string, look.title);
        ++written;
      }
    }
  }
  if (!look.icon.empty() && concerns(atoms.net_wm_icon) && display.fields(window, atoms.net_wm_icon) != look.icon) {
    display.set_fields(window, atoms.net_wm_icon, atoms.cardinal, look.icon);
    ++written;
  }
  if (look.minimum.width > 0 && look.minimum.height > 0 && concerns(atoms.normal_hints)) {
    const auto now = display.fields(window, atoms.normal_hints).value_or(PropertyFields());
    const auto wanted = normal_hints_with(now, look.minimum, look.maximum);
    if (wanted != now) {
      display.set_fields(window, atoms.normal_hints, atoms.size_hints, wanted);
      ++written;
    }
  }
  if (look.maximum && concerns(atoms.motif_hints)) {
    const auto now = display.fields(window, atoms.motif_hints).value_or(PropertyFields());
    const auto wanted = motif_hints_fixed(now);
    if (wanted != now) {
      display.set_fields(window, atoms.motif_hints, atoms.motif_hints, wanted);
      ++written;
    }
  }
  display.flush();
  return written;
}

// Bounds the writes within a span of time: a browser changes its title or icon a few times per page, while a
// client that writes back whatever we write would keep both busy for ever.
class WriteBudget {
 public:
  // False once more than the budget was written within one span.
  bool spend(int writes) {
    const auto now = std::chrono::steady_clock::now();
    if (now - span_start_ > kSpan) {
      span_start_ = now;
      spent_ = 0;
    }
    spent_ += writes;
    return spent_ <= kWritesPerSpan;
  }

 private:
  static constexpr auto kSpan = std::chrono::seconds(10);
  static constexpr int kWritesPerSpan = 200;
  std::chrono::steady_clock::time_point span_start_ = std::chrono::steady_clock::now();
  int spent_ = 0;
};

// Waits for the X connection (when given) or the wake-up, `timeout_ms` at most (-1: no limit); true when woken.
bool wait(int wake, int connection, int timeout_ms) {
  pollfd watched[2] = {{wake, POLLIN, 0}, {connection, POLLIN, 0}};
  const int count = connection >= 0 ? 2 : 1;
  while (::poll(watched, count, timeout_ms) < 0) {
    if (errno != EINTR) return true;
  }
  return (watched[0].revents & POLLIN) != 0;
}

void keep_look(int wake, pid_t browser, const WindowLook& look, std::chrono::milliseconds find_limit) {
  auto display = X11Display::open();
  if (!display) return;
  const LookAtoms atoms(*display);

  std::optional<WindowId> window;
  const auto give_up = std::chrono::steady_clock::now() + find_limit;
  while (!(window = display->window_of_process(browser))) {
    if (display->broken() || std::chrono::steady_clock::now() >= give_up || wait(wake, -1, 100)) return;
  }
  // Watched before the first write: a change the browser makes after it is seen.
  display->watch(*window);
  WriteBudget budget;
  budget.spend(apply_look(*display, *window, atoms, look, 0));

  for (;;) {
    while (const auto event = display->next_event()) {
      // A stop is seen between events too: a window that keeps changing must not hold the thread.
      if (wait(wake, -1, 0)) return;
      if (event->window != *window) continue;
      if (event->kind == X11Display::Event::Kind::Destroyed) return;
      if (event->kind == X11Display::Event::Kind::PropertyChanged &&
          !budget.spend(apply_look(*display, *window, atoms, look, event->property))) {
        return;
      }
    }
    if (display->broken()) return;
    display->flush();
    if (wait(wake, display->descriptor(), -1)) return;
  }
}

}  // namespace

X11WindowKeeper::X11WindowKeeper(pid_t browser, WindowLook look, std::chrono::milliseconds find_limit)
    : wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (!wake_) return;
  try {
    thread_ = std::thread([wake = wake_.get(), browser, look = std::move(look), find_limit] {
      set_current_thread_name("qmr-x11-window");
      // Nothing may leave the thread: a look that cannot be kept is only a look.
      try {
        keep_look(wake, browser, look, find_limit);
      } catch (...) {
      }
    });
  } catch (const std::system_error&) {
    // Without a thread the window keeps the browser's look.
  }
}

X11WindowKeeper::~X11WindowKeeper() {
  if (!thread_.joinable()) return;
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto written = ::write(wake_.get(), &one, sizeof one);
  thread_.join();
}

}  // namespace quilmora::platform
