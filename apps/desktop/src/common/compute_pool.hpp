#pragma once

#include <oneapi/tbb/task_arena.h>
#include <cstddef>

namespace quilmora {

// The process-wide data-parallel pool that photo decoding and the export writer run their parallel work on.
// Created once at start with a size from the performance setting; a later call keeps the first pool. False
// when a pool existed already or could not be made.
bool create_compute_pool(std::size_t workers);

// The pool to run parallel work in (`compute_arena().execute([&] { tbb::parallel_for(...); })`). Before
// `create_compute_pool`, or when it failed, oneTBB's own default pool serves.
tbb::task_arena& compute_arena();

// The worker count of the created pool; 0 when none was created.
std::size_t compute_pool_size();

}  // namespace quilmora
