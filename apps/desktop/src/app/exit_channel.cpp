/*
 * Lets any thread or a termination signal wake one blocked thread and hand it an exit code. A
 * requester stores its code in an atomic and then writes to an eventfd, which `wait` polls beside
 * a signalfd. The exit signals must be blocked before other threads start, or their default action
 * could end the process before the signalfd reports them.
 */
#include "app/exit_channel.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <thread>

#include "common/detached_thread.hpp"
#include "common/thread_name.hpp"

namespace quilmora {

ExitChannel::ExitChannel() : event_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void ExitChannel::request(int code) {
  int none = -1;
  // -1 means no request yet, so only the first exchange succeeds: 0 followed by 3 leaves 0.
  // Storing before the write lets the woken thread find the code.
  code_.compare_exchange_strong(none, code);
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto written = ::write(event_.get(), &one, sizeof one);
}

int ExitChannel::wait(const sigset_t& signals) {
  UniqueFd signal_fd(::signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK));
  for (;;) {
    pollfd watched[2] = {{event_.get(), POLLIN, 0}, {signal_fd.get(), POLLIN, 0}};
    const int ready = ::poll(watched, signal_fd ? 2 : 1, -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return 0;
    }
    // Looked at before the signal, so a request's code wins when both are ready.
    if (watched[0].revents != 0) {
      const int code = code_.load();
      if (code >= 0) return code;
      std::uint64_t drained = 0;
      // Without this read the eventfd would stay readable and the loop would spin.
      [[maybe_unused]] const auto got = ::read(event_.get(), &drained, sizeof drained);
    }
    if (signal_fd && watched[1].revents != 0) return 0;
  }
}

sigset_t exit_signals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGHUP);
  return signals;
}

void block_exit_signals() {
  const auto signals = exit_signals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
}

std::function<void()> make_exit_request(std::shared_ptr<ExitChannel> channel) {
  return [channel = std::move(channel)] {
    // When no thread can be made no exit is asked for; the caller's reply has gone out all the same.
    start_detached_thread(2 * 1024 * 1024, [channel] {
      set_current_thread_name("qmr-exit");
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      channel->request(0);
    });
  };
}

}  // namespace quilmora
