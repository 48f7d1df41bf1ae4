/*
 * Lowers the process's soft descriptor limit to 256, calls raise_descriptor_limit, and expects
 * both its result and the limit then in force to equal the hard limit.
 */
#include "platform/descriptor_limit.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

namespace quilmora::platform {
namespace {

TEST(DescriptorLimit, SoftLimitIsRaisedToTheHardLimit) {
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  if (saved.rlim_max <= 256) GTEST_SKIP() << "the hard limit leaves nothing to raise";
  rlimit lowered = saved;
  lowered.rlim_cur = 256;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);

  const auto raised = raise_descriptor_limit();
  rlimit now{};
  ::getrlimit(RLIMIT_NOFILE, &now);
  ::setrlimit(RLIMIT_NOFILE, &saved);
  // Checked only after the saved limits are restored, so a failure here cannot leave them lowered
  // for later tests.
  ASSERT_TRUE(raised);
  EXPECT_EQ(now.rlim_cur, saved.rlim_max);
  EXPECT_EQ(*raised, saved.rlim_max);
}

}  // namespace
}  // namespace quilmora::platform
