#pragma once

// The export writer's part of the shell's state: the job table, the body slots and the folder of the jobs'
// temporary files. Built at start-up; the locked parts sit behind pointers so that the record can be assembled
// and moved before it is shared.

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "export/export_slots.hpp"

namespace quilmora::exporting {

struct ExportJob;

struct JobTable {
  std::mutex mutex;  // the jobs lock: held only for lookups, insertion, removal and the expiry scan
  std::map<std::string, std::shared_ptr<ExportJob>> jobs;
};

// Writes of the job files go through here, so tests can make the disk fill up.
using PositionedWrite = std::function<ssize_t(int file, const void* data, std::size_t size, off_t offset)>;

}  // namespace quilmora::exporting

namespace quilmora {

struct ExportState {
  // "export-tmp" in the working data folder, emptied at every start.
  std::filesystem::path tmp_dir;
  // Job times are whole seconds since this instant, read from `clock`.
  std::chrono::steady_clock::time_point started{};
  std::function<std::chrono::steady_clock::time_point()> clock = [] { return std::chrono::steady_clock::now(); };
  std::chrono::seconds job_expiry{3600};
  // Bytes that may wait in memory in one job for an earlier sequence number.
  std::uint64_t pending_limit = 1ull << 30;
  std::unique_ptr<exporting::JobTable> jobs = std::make_unique<exporting::JobTable>();
  std::unique_ptr<exporting::ExportSlots> slots = std::make_unique<exporting::ExportSlots>(2);
  exporting::PositionedWrite write = ::pwrite;
};

}  // namespace quilmora
