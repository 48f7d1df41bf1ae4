/*
 * Takes originals into the ledger in two ways: put_photo receives one file in chunks, and
 * register_route hands a list of the page's files to register_photos. A chunk is checked, then
 * written through the folder writer; only after the last one is the finished file measured and
 * recorded, so put_photo does not record a copy before it is complete. A check or step that fails
 * ends the request with its own error reply.
 */
#include "photos/store_routes.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "app/server_state.hpp"
#include "common/file_io.hpp"
#include "desktop_api/folder_registry.hpp"
#include "desktop_api/folder_write.hpp"
#include "desktop_api/replies.hpp"
#include "photos/library_folder.hpp"
#include "photos/photo_id.hpp"
#include "photos/photo_request.hpp"
#include "photos/register.hpp"
#include "server/request_helpers.hpp"

namespace quilmora::photos {
namespace {

using desktop_api::reply_error;

// Two writer errors get their own status, 413 for too_large and 409 for offset; the others take
// the general file error mapping.
ApiReply chunk_failure(const Error& error) {
  if (error.code == "too_large") return reply_error(413, "too_large");
  if (error.code == "offset") return reply_error(409, "offset");
  return io_error_reply(error);
}

}  // namespace

ApiReply put_photo(PhotoLedger& ledger, ApiRequest& request, DesktopApiState& state) {
  const auto& query = request.query;
  const auto id = server::query_param(query, "id");
  const auto extension = photo_extension(server::query_param(query, "ext").value_or(""));
  const auto offset = desktop_api::parse_write_offset(server::query_param(query, "off"));
  if (!id || !is_photo_id(*id) || !extension || !offset) return reply_error(400, "bad_request");
  const bool last = server::query_param(query, "last") == "1";
  const auto name = first_characters(server::query_param(query, "name").value_or(""), kMaxNameCharacters);
  // Refused before the turn is taken or a folder is made. A body without a declared length passes
  // here and goes on to write_chunk.
  if (request.declared_length && *request.declared_length > kPutChunkLimit) return reply_error(413, "too_large");

  // Kept until the function returns, so that writing the last chunk and recording the file fall
  // into one turn for this id.
  const auto turn = ledger.write_turns->take(*id);
  // Taken afresh for every chunk: after a change of library folder the next chunk finds no part file (409).
  const auto library = library_folder(ledger, state);
  if (*offset == 0 && !create_folders(library, 0777)) return io_error_reply(file_error(errno));
  UniqueFd root(::open(library.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  // Once the offset is above 0, a missing folder means that the part file is missing too, so it
  // gets the same 409 as a wrong offset. At offset 0 the folder was just made, and its absence is
  // a plain file error.
  if (!root) return *offset > 0 && errno == ENOENT ? reply_error(409, "offset") : io_error_reply(file_error(errno));
  const auto target = copy_target_path(library, *id, *extension);
  desktop_api::FolderTarget place{
      library.native(), {target.parent_path().filename().native(), target.filename().native()}, std::move(root)};
  // The chunk goes through the folder writer's part file: registered, never through a link, renamed after fsync.
  auto written = desktop_api::write_chunk(
      state, place,
      {.offset = *offset, .last = last, .declared_length = request.declared_length, .body = request.body.get()});
  if (!written) return chunk_failure(written.error());

  nlohmann::ordered_json reply;
  reply["ok"] = true;
  if (!last) {
    reply["size"] = *written;
    return ordered_reply(std::move(reply));
  }
  // Read from the finished file, so that the record carries the size and time found on disk.
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0) return io_error_reply(file_error(errno));
  const auto size = static_cast<std::uint64_t>(info.st_size);
  // The record it replaces is dropped as it is: a linked original of the user is never touched here.
  if (auto failed =
          put_photo_record(ledger, *id,
                           Record{target.native(), StorageMode::Copy, name.empty() ? *id + "." + *extension : name,
                                  size, unix_ms(info.st_mtim)})) {
    return std::move(*failed);
  }
  reply["size"] = size;
  return ordered_reply(std::move(reply));
}

ApiReply register_route(PhotoLedger& ledger, DesktopApiState& state, const nlohmann::json& body) {
  if (!body.is_object()) return reply_error(400, "bad_request");
  const auto items = body.find("items");
  if (items == body.end() || !items->is_array()) return reply_error(400, "bad_request");
  // Counted before parsing, so an oversized list is refused without building its items.
  if (items->size() > kMaxRegisterItems) return reply_error(413, "too_large");
  const auto parsed = parse_register_items(*items);
  if (!parsed) return reply_error(400, "bad_request");
  auto answers = register_photos(ledger, state, *parsed);
  if (auto* refused = std::get_if<ApiReply>(&answers)) return std::move(*refused);
  nlohmann::ordered_json reply;
  reply["results"] = register_results_json(std::get<std::vector<RegisterAnswer>>(answers));
  return ordered_reply(std::move(reply));
}

}  // namespace quilmora::photos
