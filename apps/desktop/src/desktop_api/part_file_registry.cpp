/*
 * Keeps the set of unfinished part files and its saved list in step as writers start, finish or
 * give up.
 */
#include "desktop_api/part_file_registry.hpp"

#include <fcntl.h>

#include <set>

#include "app/server_state.hpp"
#include "desktop_api/part_files.hpp"

namespace quilmora::desktop_api {

void update_part_registry(DesktopApiState& state, const std::string& part_path, PartChange change) {
  state.live_parts.with([&](std::set<std::string>& parts) {
    if (change == PartChange::Add) {
      parts.insert(part_path);
    } else {
      parts.erase(part_path);
    }
    // Saved while the lock is held, so that a slower writer cannot overwrite a newer list with an
    // older one.
    if (!state.parts_file.empty()) (void)save_part_file_list(state.parts_file, parts);
  });
}

void abort_part_file(DesktopApiState& state, int folder, const std::string& part_name, const std::string& part_path,
                     UniqueFd file) {
  file.reset();
  ::unlinkat(folder, part_name.c_str(), 0);
  // Unregistered last: a crash before this leaves the path listed for the next start.
  update_part_registry(state, part_path, PartChange::Remove);
}

}  // namespace quilmora::desktop_api
