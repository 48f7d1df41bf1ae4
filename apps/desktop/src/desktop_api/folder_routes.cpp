/*
 * Turns folder requests into JSON replies. folder_route reads the id and relative path from the
 * query and hands them to one helper per command. Helpers that work below a folder first resolve
 * the pair to a checked target; list, mkdir and remove then walk from its open handle. Errors from
 * the lower layers pass through reply_failure_of, so one kind of failure reads the same whichever
 * command met it. folder_pick stands apart because it produces an id instead of taking one.
 */
#include "desktop_api/folder_routes.hpp"

#include <algorithm>

#include "app/server_state.hpp"
#include "desktop_api/folder_access.hpp"
#include "desktop_api/folder_paths.hpp"
#include "desktop_api/folder_registry.hpp"
#include "desktop_api/folder_write.hpp"
#include "desktop_api/part_files.hpp"
#include "desktop_api/replies.hpp"
#include "platform/file_manager.hpp"
#include "server/request_helpers.hpp"

namespace quilmora::desktop_api {
namespace {

using nlohmann::json;

ApiReply reply_failure_of(const Error& error) { return reply_folder_result(folder_error_kind(error)); }

// Only an unregistered id is an error here. A registered folder that has been deleted or unmounted
// still answers 200 with "exists" false, along with its name and path. The error_code overload
// keeps is_directory from throwing on an unreadable path.
ApiReply reply_status(const DesktopApiState& state, const std::string& id) {
  const auto path = folder_path_by_id(state, id);
  if (!path) return reply_folder_result(FolderErrorKind::NotFound);
  std::error_code failure;
  const bool exists = std::filesystem::is_directory(*path, failure);
  return {200, {{"exists", exists}, {"id", id}, {"name", folder_name_text(*path)}, {"path", *path}}};
}

ApiReply reply_list(const DesktopApiState& state, const std::string& id, const std::string& relative) {
  auto target = resolve_folder_path(state, id, relative);
  if (!target) return reply_failure_of(target.error());
  auto folder = open_folder_beneath(target->handle.get(), target->segments, CreateFolders::No);
  if (!folder) {
    // A subfolder that does not exist yet lists as empty, while a registered folder that is itself
    // gone has already failed in resolve_folder_path.
    if (folder.error().code == kMissing) return {200, {{"files", json::array()}}};
    return reply_failure_of(folder.error());
  }
  auto names = list_plain_files(folder->get());
  if (!names) return reply_failure_of(names.error());
  // Part files hold unfinished writes, and a name that is not UTF-8 cannot be carried in JSON
  // text.
  std::erase_if(*names,
                [](const std::string& name) { return name.ends_with(kPartFileSuffix) || !is_valid_utf8(name); });
  // Byte order of the UTF-8 names: "B.jpg" before "a.jpg", the same on every machine.
  std::sort(names->begin(), names->end());
  return {200, {{"files", std::move(*names)}}};
}

ApiReply reply_mkdir(const DesktopApiState& state, const std::string& id, const std::string& relative) {
  auto target = resolve_folder_path(state, id, relative);
  if (!target) return reply_failure_of(target.error());
  // Opening with CreateFolders::Yes is what makes the folders; the handle is not needed afterwards
  // and closes on return.
  auto folder = open_folder_beneath(target->handle.get(), target->segments, CreateFolders::Yes);
  if (!folder) return reply_failure_of(folder.error());
  return reply_ok();
}

ApiReply reply_remove(const DesktopApiState& state, const std::string& id, const std::string& relative) {
  // Empty means the registered folder itself, which has no segments: the size() - 1 below would
  // wrap around and back() would have nothing to return.
  if (relative.empty()) return reply_folder_result(FolderErrorKind::BadPath);
  auto target = resolve_folder_path(state, id, relative);
  if (!target) return reply_failure_of(target.error());
  // For "a/b/c.jpg" the parents are "a" and "b"; "c.jpg" is then removed relative to the open
  // handle of "b".
  const std::span<const std::string> parents(target->segments.data(), target->segments.size() - 1);
  auto folder = open_folder_beneath(target->handle.get(), parents, CreateFolders::No);
  if (!folder) {
    // No folder on the way: the file is not there either.
    if (folder.error().code == kMissing || folder.error().code == kNotFolder) return reply_ok();
    return reply_failure_of(folder.error());
  }
  if (auto removed = remove_file_beneath(folder->get(), target->segments.back()); !removed) {
    return reply_failure_of(removed.error());
  }
  return reply_ok();
}

ApiReply reply_reveal(const DesktopApiState& state, const std::string& id, const std::string& relative,
                      const Revealer& reveal) {
  auto target = resolve_folder_path(state, id, relative);
  if (!target) return reply_failure_of(target.error());
  // A Revealer takes a path, not a handle, so the checked target is turned back into text here.
  if (!reveal(target->path())) return reply_folder_result(FolderErrorKind::Io);
  return reply_ok();
}

ApiReply reply_write(ApiRequest& request, DesktopApiState& state, const std::string& id, const std::string& relative) {
  // A malformed offset is refused before the body is read or a part file touched. It must not fall
  // back to 0, which would start the file anew.
  const auto offset = parse_write_offset(server::query_param(request.query, "off"));
  if (!offset) return reply_error(400, "bad_request");
  ChunkWrite chunk;
  chunk.offset = *offset;
  // Only the exact text "1" finishes the file; with anything else the part file stays and waits
  // for the next chunk.
  chunk.last = server::query_param(request.query, "last") == "1";
  chunk.declared_length = request.declared_length;
  // Borrowed from the request, which outlives the write; a null body is copied as zero bytes.
  chunk.body = request.body.get();
  auto size = write_folder_file(state, id, relative, chunk);
  if (!size) return reply_failure_of(size.error());
  // The size is the offset plus the bytes copied: 500 bytes at offset 1000 give 1500, the offset
  // the next chunk must use.
  return {200, {{"ok", true}, {"size", *size}}};
}

}  // namespace

Revealer system_revealer() {
  return [](const std::filesystem::path& path) { return platform::reveal_in_file_manager(path); };
}

ApiReply folder_route(std::string_view command, ApiRequest& request, DesktopApiState& state, const Revealer& reveal) {
  const auto id = server::query_param(request.query, "id").value_or("");
  const auto relative = server::query_param(request.query, "rel").value_or("");
  if (command == "status") return reply_status(state, id);
  if (command == "list") return reply_list(state, id, relative);
  if (command == "write") return reply_write(request, state, id, relative);
  if (command == "mkdir") return reply_mkdir(state, id, relative);
  if (command == "remove") return reply_remove(state, id, relative);
  if (command == "reveal") return reply_reveal(state, id, relative, reveal);
  if (command == "forget") {
    if (auto forgotten = forget_folder(state, id); !forgotten) return reply_failure_of(forgotten.error());
    return reply_ok();
  }
  return reply_error(404, "not_found");
}

ApiReply folder_pick(const std::string& title, DesktopApiState& state) {
  // Without a dialog installed the reply is the same as for a dialog the user closed.
  const auto picked = state.pick_folder ? state.pick_folder(title, read_last_folder(state)) : std::nullopt;
  if (!picked) return {200, {{"cancelled", true}}};
  auto folder = register_picked_folder(state, picked->native());
  if (!folder) return reply_failure_of(folder.error());
  return {200, {{"id", folder->id}, {"name", folder->name}, {"path", folder->path}}};
}

}  // namespace quilmora::desktop_api
