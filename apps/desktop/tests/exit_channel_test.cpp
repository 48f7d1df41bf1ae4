/*
 * Checks that waiting on an exit channel ends through a request or a termination signal, and which
 * code it returns.
 */
#include "app/exit_channel.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <thread>

namespace quilmora {
namespace {

TEST(ExitChannel, ExitRequestEndsTheWaitWithCodeZero) {
  auto channel = std::make_shared<ExitChannel>();
  const auto request_exit = make_exit_request(channel);
  const auto asked = std::chrono::steady_clock::now();
  request_exit();  // returns at once; the request follows from a thread of its own
  // With an empty signal set, only the request can end this wait.
  sigset_t none;
  sigemptyset(&none);
  EXPECT_EQ(channel->wait(none), 0);
  EXPECT_GE(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(150));
}

TEST(ExitChannel, FirstCodeHolds) {
  ExitChannel channel;
  channel.request(3);
  channel.request(0);
  sigset_t none;
  sigemptyset(&none);
  EXPECT_EQ(channel.wait(none), 3);
}

TEST(ExitChannel, TerminationSignalEndsTheWait) {
  // Blocking comes before the thread starts, since a new thread inherits the mask; otherwise
  // SIGTERM could kill the process.
  block_exit_signals();
  ExitChannel channel;
  std::thread sender([] { ::kill(::getpid(), SIGTERM); });
  EXPECT_EQ(channel.wait(exit_signals()), 0);
  sender.join();
}

}  // namespace
}  // namespace quilmora
