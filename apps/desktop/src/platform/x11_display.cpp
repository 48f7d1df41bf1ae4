#include "platform/x11_display.hpp"

#include <mutex>
#include <vector>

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

}  // namespace

void X11Display::Closer::operator()(_XDisplay* display) const { XCloseDisplay(display); }

X11Display::X11Display(_XDisplay* display, std::unique_ptr<bool> broken)
    : display_(display), broken_(std::move(broken)) {}
X11Display::X11Display(X11Display&&) noexcept = default;
X11Display& X11Display::operator=(X11Display&&) noexcept = default;
X11Display::~X11Display() = default;

bool x_display_opens(const std::string& display_name) {
  Display* display = XOpenDisplay(display_name.c_str());
  if (!display) return false;
  XCloseDisplay(display);
  return true;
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
