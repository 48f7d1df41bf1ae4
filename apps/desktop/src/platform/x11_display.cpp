#include "platform/x11_display.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <mutex>
#include <vector>

#include "common/unique_fd.hpp"
#include "platform/spawn.hpp"

// Last, and this file is built on its own (never in a unity batch): Xlib's macros must reach no other code.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace quilmora::platform {
namespace {

int ignore_protocol_error(Display*, XErrorEvent*) { return 0; }

// Xlib hands out memory that only XFree releases.
struct XFreer {
  void operator()(void* data) const {
    if (data) XFree(data);
  }
};
template <class T>
using XOwned = std::unique_ptr<T, XFreer>;

struct RawProperty {
  XOwned<unsigned char> data;
  int format = 0;
  unsigned long count = 0;
};

std::optional<RawProperty> read_property(Display* display, Window window, Atom property) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  // Up to 64 MiB: more than any icon set a window carries.
  constexpr long kMaxFields = 1L << 24;
  if (XGetWindowProperty(display, window, property, 0, kMaxFields, False, AnyPropertyType, &type, &format, &count,
                         &left, &data) != Success) {
    return std::nullopt;
  }
  RawProperty read{XOwned<unsigned char>(data), format, count};
  if (type == None) return std::nullopt;
  return read;
}

// Xlib hands each 32-bit field over in a long, sign-extended where longs are wider: the field is the low 32 bits.
unsigned long field_at(const RawProperty& read, std::size_t index) {
  return reinterpret_cast<const unsigned long*>(read.data.get())[index] & 0xFFFFFFFFUL;
}

std::optional<unsigned long> cardinal(Display* display, Window window, Atom property) {
  const auto read = read_property(display, window, property);
  if (!read || read->format != 32 || read->count == 0) return std::nullopt;
  return field_at(*read, 0);
}

// The display probe's own process, which writes one byte on `report` once the display opened and closed again.
// Xlib's wait on a silent server and its exit on a lost connection (the handler below leaves before Xlib's exit
// and its message) can end or hold this process only. It keeps none of the caller's other descriptors, and every
// signal stays blocked, so no handler of the caller's runs here; a kill or the end of its parent ends it.
[[noreturn]] void probe_display(const char* display_name, int report, pid_t parent) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(1);
  if (report > 3) ::close_range(3, static_cast<unsigned>(report) - 1, 0);
  ::close_range(static_cast<unsigned>(std::max(report + 1, 3)), ~0U, 0);
  XSetErrorHandler(ignore_protocol_error);
  XSetIOErrorHandler([](Display*) -> int { ::_exit(1); });
  Display* display = XOpenDisplay(display_name);
  if (!display) ::_exit(1);
  XCloseDisplay(display);
  const char opened = 1;
  ::_exit(::write(report, &opened, 1) == 1 ? 0 : 1);
}

// The probe's word by the deadline: whether the display opened, or none while it still waits.
std::optional<bool> probe_word(int report, std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd waiting{report, POLLIN, 0};
    const int ready = ::poll(&waiting, 1, static_cast<int>(std::min<std::int64_t>(left.count(), INT_MAX)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    char opened = 0;
    ssize_t got = 0;
    do {
      got = ::read(report, &opened, 1);
    } while (got < 0 && errno == EINTR);
    // End of file: the probe ended without the byte.
    return got == 1 && opened == 1;
  }
}

}  // namespace

void X11Display::Closer::operator()(_XDisplay* display) const { XCloseDisplay(display); }

X11Display::X11Display(_XDisplay* display, std::unique_ptr<bool> broken)
    : display_(display), broken_(std::move(broken)) {}
X11Display::X11Display(X11Display&&) noexcept = default;
X11Display& X11Display::operator=(X11Display&&) noexcept = default;
X11Display::~X11Display() = default;

bool x_display_opens(const std::string& display_name, std::chrono::milliseconds deadline) {
  // A DISPLAY that names a TCP display which takes the connection and never answers would hold XOpenDisplay for
  // good, and a server lost during XCloseDisplay would end the shell: the probe runs in a process of its own,
  // killed at the deadline, and the shell's own Xlib state (its handlers, its connections) is never touched.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return false;
  UniqueFd report_read(report[0]);
  UniqueFd report_write(report[1]);
  const pid_t parent = ::getpid();
  const pid_t child = fork_signals_blocked();
  if (child == 0) probe_display(display_name.c_str(), report_write.get(), parent);
  if (child < 0) return false;
  report_write.reset();
  const auto word = probe_word(report_read.get(), deadline);
  // The child's pid stays this process's until it is reaped here, so the kill can reach no other process.
  if (!word) ::kill(child, SIGKILL);
  while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  return word.value_or(false);
}

std::optional<X11Display> X11Display::open() {
  // The handler is the process's, set once: the shell has no other Xlib user.
  static std::once_flag handler_set;
  std::call_once(handler_set, [] { XSetErrorHandler(ignore_protocol_error); });
  Display* display = XOpenDisplay(nullptr);
  if (!display) return std::nullopt;
  auto broken = std::make_unique<bool>(false);
  XSetIOErrorExitHandler(
      display, [](Display*, void* flag) { *static_cast<bool*>(flag) = true; }, broken.get());
  return X11Display(display, std::move(broken));
}

int X11Display::descriptor() const { return ConnectionNumber(display_.get()); }

X11Display::AtomId X11Display::atom(const char* name) { return XInternAtom(display_.get(), name, False); }

std::optional<X11Display::WindowId> X11Display::window_of_process(pid_t process) {
  Display* display = display_.get();
  const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
  const Atom protocols_atom = XInternAtom(display, "WM_PROTOCOLS", False);
  std::vector<Window> pending{DefaultRootWindow(display)};
  while (!pending.empty() && !*broken_) {
    const Window window = pending.back();
    pending.pop_back();
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) continue;
    const XOwned<Window> owned(children);
    pending.insert(pending.end(), children, children + count);

    if (cardinal(display, window, pid_atom) != static_cast<unsigned long>(process)) continue;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.override_redirect ||
        attributes.map_state != IsViewable) {
      continue;
    }
    if (read_property(display, window, protocols_atom)) return window;
  }
  return std::nullopt;
}

std::optional<PropertyFields> X11Display::fields(WindowId window, AtomId property) {
  const auto read = read_property(display_.get(), window, property);
  if (!read || read->format != 32) return std::nullopt;
  PropertyFields fields(read->count);
  for (std::size_t index = 0; index < fields.size(); ++index) fields[index] = field_at(*read, index);
  return fields;
}

std::optional<std::string> X11Display::text(WindowId window, AtomId property) {
  const auto read = read_property(display_.get(), window, property);
  if (!read || read->format != 8) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(read->data.get()), read->count);
}

void X11Display::set_fields(WindowId window, AtomId property, AtomId type, std::span<const unsigned long> fields) {
  XChangeProperty(display_.get(), window, property, type, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(fields.data()), static_cast<int>(fields.size()));
}

void X11Display::set_text(WindowId window, AtomId property, AtomId type, std::string_view text) {
  XChangeProperty(display_.get(), window, property, type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
}

std::optional<std::vector<ScreenRect>> X11Display::monitors() {
  Display* display = display_.get();
  int event_base = 0;
  int error_base = 0;
  int major = 0;
  int minor = 0;
  if (*broken_ || !XRRQueryExtension(display, &event_base, &error_base) ||
      XRRQueryVersion(display, &major, &minor) == 0 || major < 1 || (major == 1 && minor < 5)) {
    return std::nullopt;
  }
  int count = 0;
  const std::unique_ptr<XRRMonitorInfo, decltype(&XRRFreeMonitors)> listed(
      XRRGetMonitors(display, DefaultRootWindow(display), True, &count), &XRRFreeMonitors);
  if (!listed || count < 0 || *broken_) return std::nullopt;
  std::vector<ScreenRect> found;
  for (int index = 0; index < count; ++index) {
    const auto& monitor = listed.get()[index];
    found.push_back({monitor.x, monitor.y, monitor.width, monitor.height});
  }
  return found;
}

void X11Display::watch(WindowId window) {
  XSelectInput(display_.get(), window, PropertyChangeMask | StructureNotifyMask);
}

std::optional<X11Display::Event> X11Display::next_event() {
  if (*broken_ || XPending(display_.get()) == 0) return std::nullopt;
  XEvent event{};
  XNextEvent(display_.get(), &event);
  if (event.type == PropertyNotify)
    return Event{Event::Kind::PropertyChanged, event.xproperty.window, event.xproperty.atom};
  if (event.type == DestroyNotify) return Event{Event::Kind::Destroyed, event.xdestroywindow.window, 0};
  return Event{};
}

void X11Display::flush() {
  if (!*broken_) XFlush(display_.get());
}

}  // namespace quilmora::platform
