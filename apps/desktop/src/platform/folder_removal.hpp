#pragma once

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <span>
#include <vector>

#include "common/result.hpp"

namespace quilmora::platform {

// Deletes `folder` with everything in it. Links are removed, never followed, so a link inside the tree (or in the
// folder's own place) cannot lead the deletion elsewhere. A folder that does not exist counts as removed. Error
// "io" when something stayed.
Status remove_folder_tree(const std::filesystem::path& folder);

// Removes the folders, in order, from a process of its own that outlives this one: about three seconds after the
// call, and again three seconds later for whatever the ending program and its browser were still writing. No shell
// is involved. Errors: "path" for an empty list or a folder that is not a plain absolute path (nothing is started
// then), else the system's text when the process cannot be started.
Status schedule_folder_removal(std::span<const std::filesystem::path> folders);

// What a removal takes, in this order in each pass: single files (a link is removed itself), whole folder trees
// (as remove_folder_tree), then folders only when they are empty, deepest first.
struct RemovalPlan {
  std::vector<std::filesystem::path> files;
  std::vector<std::filesystem::path> trees;
  std::vector<std::filesystem::path> empty_folders;
};

// How a scheduled removal runs.
struct RemovalSchedule {
  // Before each of the two passes.
  std::chrono::seconds pause{3};
  // An open descriptor of a lock file on which the caller holds an exclusive flock, or -1. The removal's process
  // keeps it open, and with it the lock, until its last pass has ended, so an installation can wait for the end.
  int held_lock = -1;
  // Starts the removal's own process, from a child of the caller; tests make it fail.
  pid_t (*fork_worker)() = ::fork;
};

// The same for a plan, with the same two passes and errors; an empty plan is "path". The removal's process is
// started from a short-lived child, whose end the call awaits: when it could not start its own process, the call
// fails with the system's text and nothing will be removed.
Status schedule_removal(const RemovalPlan& plan, const RemovalSchedule& schedule = {});

// One pass of the plan's removal, in this process, at once; failures to remove are not reported.
Status remove_planned_now(const RemovalPlan& plan);

}  // namespace quilmora::platform
