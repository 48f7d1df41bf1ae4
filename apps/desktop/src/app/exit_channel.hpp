#pragma once

#include <signal.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "common/unique_fd.hpp"

namespace quilmora {

// How the headless run learns that it should end: an exit request of the program (with its exit code) or one of
// the termination signals. Shared by reference between the main thread and whoever may ask for the exit.
class ExitChannel {
 public:
  ExitChannel();
  ExitChannel(const ExitChannel&) = delete;
  ExitChannel& operator=(const ExitChannel&) = delete;

  // Asks the main thread to end the run with `code`; the first request's code holds. Safe from any thread.
  void request(int code);

  // Blocks until a request arrives or one of `signals` (which every thread must block) is delivered; the exit
  // code: the request's, or 0 for a signal.
  int wait(const sigset_t& signals);

 private:
  UniqueFd event_;
  std::atomic<int> code_{-1};
};

// The signals that end a headless run: SIGTERM, SIGINT and SIGHUP.
sigset_t exit_signals();

// Blocks the exit signals in the calling thread, and so in every thread it starts later, so they reach only
// `ExitChannel::wait`. Also ignores SIGPIPE: a closed socket or standard output must not end the program.
void block_exit_signals();

// The `request_exit` callback: returns at once; a thread of its own waits 150 ms (time for the reply that
// announced the exit to leave) and then asks the run to end with exit code 0.
std::function<void()> make_exit_request(std::shared_ptr<ExitChannel> channel);

}  // namespace quilmora
