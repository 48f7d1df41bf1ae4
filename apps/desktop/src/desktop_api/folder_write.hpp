#pragma once

// Chunked writes into a registered folder. A file grows in its part file ("<target>.quilmora-part") beside the
// target, one request per chunk of at most 64 MiB, and the final chunk renames it onto the target, so the target
// is either the old file or the whole new one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "server/reply.hpp"

namespace quilmora {
struct DesktopApiState;
}

namespace quilmora::desktop_api {

struct FolderTarget;

// The largest chunk one request may carry.
inline constexpr std::uint64_t kLargestChunk = 64ull * 1024 * 1024;

// "off": missing or empty is 0; otherwise decimal digits with an optional leading "+" that fit 64 bits unsigned.
// None for anything else (a sign "-", an exponent, a blank, a value too large).
std::optional<std::uint64_t> parse_write_offset(const std::optional<std::string>& text);

// Copies the body into the open file until the body ends or `limit` bytes are copied, whichever comes first; what
// lies beyond the limit stays unread. The bytes pass through one buffer of fixed size, so memory use does not grow
// with the chunk. Errors: the reader's own (the client stopped sending), or the write's "disk_full" or "io".
Result<std::uint64_t> copy_body_to_file(server::ByteReader* body, std::uint64_t limit, int file);

struct ChunkWrite {
  std::uint64_t offset = 0;
  bool last = false;
  std::optional<std::uint64_t> declared_length;
  server::ByteReader* body = nullptr;
};

// Writes one chunk of the target (which names a file: its segments are not empty) and returns the part file's
// length after it (the target's after the final chunk). A chunk at offset 0 makes the missing folders on the way,
// registers the part file and makes it anew (a leftover is removed, never truncated); a later chunk must find the
// part file at exactly its offset, else "offset" and the part file is left as it is. A failed copy deletes the part
// file with every earlier chunk. A part file or target that has a second name (a hard link) is refused with "io"
// and left as it is, as is anything but a plain file at the part file's name; a symbolic link there is "link".
// Errors: "too_large", "offset", "link", "disk_full", "io".
Result<std::uint64_t> write_chunk(DesktopApiState& state, const FolderTarget& target, const ChunkWrite& chunk);

// Writes the whole body to the target (which names a file) in one pass through its part file, whatever its
// length: folders on the way made, the part file made anew, fsynced, renamed over the target and the folder
// synced. Any failure deletes and unregisters the part file. Errors: "link", "disk_full", "io".
Status write_whole_file(DesktopApiState& state, const FolderTarget& target, server::ByteReader& body);

// The "folders/write" operation: an empty relative path is "bad_path" before the id is looked up, then the path
// is resolved (its errors as they are) and the chunk written.
Result<std::uint64_t> write_folder_file(DesktopApiState& state, std::string_view id, std::string_view relative,
                                        const ChunkWrite& chunk);

}  // namespace quilmora::desktop_api
