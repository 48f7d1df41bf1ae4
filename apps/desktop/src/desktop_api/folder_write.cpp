#include "desktop_api/folder_write.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "desktop_api/folder_access.hpp"
#include "desktop_api/folder_registry.hpp"
#include "desktop_api/part_file_registry.hpp"
#include "desktop_api/part_files.hpp"

namespace quilmora::desktop_api {
namespace {

// Large enough that a chunk costs few trips to the connection's thread and few system calls; small enough to
// allocate for every request.
constexpr std::size_t kCopyBuffer = 1024 * 1024;

Status write_whole(int file, const std::byte* data, std::size_t size) {
  while (size > 0) {
    const auto written = ::write(file, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return file_system_error(errno);
    }
    if (written == 0) return make_error("io", "failed to write whole buffer");
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return ok_status();
}

// Opens an existing part file for appending. O_NONBLOCK keeps a planted FIFO from blocking the request; it changes
// nothing for a regular file, and anything else is refused.
Result<UniqueFd> open_part_file(int folder, const std::string& name) {
  UniqueFd file(::openat(folder, name.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file) {
    if (errno == ELOOP) return make_error(std::string(kLink), name);
    return file_system_error(errno);
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return file_system_error(errno);
  if (!S_ISREG(info.st_mode)) return make_error("io", "the part file is not a plain file");
  if (auto single = refuse_shared_file(info, name); !single) return single.error();
  return file;
}

struct OpenPart {
  UniqueFd folder;
  UniqueFd file;
};

// A continuing chunk: the part file must be there, at exactly the chunk's offset.
Result<OpenPart> continue_part(const FolderTarget& target, std::span<const std::string> parents,
                               const std::string& part_name, std::uint64_t offset) {
  auto folder = open_folder_beneath(target.handle.get(), parents, CreateFolders::No);
  if (!folder) {
    const auto& code = folder.error().code;
    if (code == kMissing || code == kNotFolder) return make_error("offset", "no part file");
    return folder.error();
  }
  auto file = open_part_file(folder->get(), part_name);
  if (!file) return file.error().code == kMissing ? make_error("offset", "no part file") : file.error();
  struct stat info {};
  if (::fstat(file->get(), &info) != 0) return file_system_error(errno);
  if (static_cast<std::uint64_t>(info.st_size) != offset)
    return make_error("offset", "the part file has another length");
  return OpenPart{std::move(*folder), std::move(*file)};
}

// A first chunk: the folders on the way are made, what lies at the target's and the part file's names checked,
// the part file registered before it exists (a crash between the two leaves a name the cleaner skips) and then
// made anew.
Result<OpenPart> start_part(DesktopApiState& state, const FolderTarget& target, std::span<const std::string> parents,
                            const std::string& part_name, const std::string& part_path) {
  auto folder = open_folder_beneath(target.handle.get(), parents, CreateFolders::Yes);
  if (!folder) return folder.error();
  // Refused names are not ours, so they are never listed: the next start would delete them.
  if (auto checked = check_part_target(folder->get(), target.segments.back()); !checked) return checked.error();
  if (auto checked = check_leftover_part(folder->get(), part_name); !checked) return checked.error();
  update_part_registry(state, part_path, PartChange::Add);
  auto file = create_part_file(folder->get(), part_name);
  if (!file) return file.error();  // still listed: an earlier part file of this name may still be there
  return OpenPart{std::move(*folder), std::move(*file)};
}

}  // namespace

std::optional<std::uint64_t> parse_write_offset(const std::optional<std::string>& text) {
  if (!text || text->empty()) return 0;
  std::string_view digits = *text;
  if (digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

Result<std::uint64_t> copy_body_to_file(server::ByteReader* body, std::uint64_t limit, int file) {
  if (body == nullptr) return std::uint64_t{0};
  const auto buffer = std::make_unique<std::byte[]>(kCopyBuffer);
  std::uint64_t copied = 0;
  while (copied < limit) {
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(kCopyBuffer, limit - copied));
    auto got = body->read(std::span<std::byte>(buffer.get(), wanted));
    if (!got) return got.error();
    if (*got == 0) break;
    if (auto written = write_whole(file, buffer.get(), *got); !written) return written.error();
    copied += *got;
  }
  return copied;
}

Result<std::uint64_t> write_chunk(DesktopApiState& state, const FolderTarget& target, const ChunkWrite& chunk) {
  if (chunk.declared_length && *chunk.declared_length > kLargestChunk) return make_error("too_large");
  if (target.segments.empty()) return make_error("bad_path");
  const std::span<const std::string> parents(target.segments.data(), target.segments.size() - 1);
  const auto& name = target.segments.back();
  const auto part_name = part_file_path(name);
  const auto part_path = part_file_path(target.path());

  auto part = chunk.offset > 0 ? continue_part(target, parents, part_name, chunk.offset)
                               : start_part(state, target, parents, part_name, part_path);
  if (!part) return part.error();
  const int folder = part->folder.get();

  auto copied = copy_body_to_file(chunk.body, kLargestChunk + 1, part->file.get());
  std::optional<Error> failure;
  if (!copied) {
    failure = copied.error().code == "disk_full" ? copied.error() : make_error("io", copied.error().detail);
  } else if (*copied > kLargestChunk) {
    failure = make_error("too_large");
  } else if (chunk.declared_length && *chunk.declared_length != *copied) {
    failure = make_error("io", "the body ended before its declared length");
  } else if (chunk.last && ::fsync(part->file.get()) != 0) {
    // The rename below must never put a target in place whose bytes are not on the disk yet.
    failure = file_system_error(errno);
  }
  if (failure) {
    abort_part_file(state, folder, part_name, part_path, std::move(part->file));
    return *failure;
  }
  if (::close(part->file.release()) != 0) {
    const auto closed = file_system_error(errno);
    abort_part_file(state, folder, part_name, part_path, UniqueFd());
    return closed;
  }

  if (chunk.last) {
    // A failed rename keeps the whole part file, still registered: the next start deletes it. The target may
    // have gained a second name since the first chunk.
    if (auto checked = check_part_target(folder, name); !checked) return checked.error();
    if (::renameat(folder, part_name.c_str(), folder, name.c_str()) != 0) return file_system_error(errno);
    // Handles opened with O_PATH cannot be synced; a readable one of the same folder can.
    const UniqueFd readable(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (readable) ::fsync(readable.get());
    update_part_registry(state, part_path, PartChange::Remove);
  }
  return chunk.offset + *copied;
}

Status write_whole_file(DesktopApiState& state, const FolderTarget& target, server::ByteReader& body) {
  if (target.segments.empty()) return make_error("bad_path");
  const std::span<const std::string> parents(target.segments.data(), target.segments.size() - 1);
  const auto& name = target.segments.back();
  const auto part_name = part_file_path(name);
  const auto part_path = part_file_path(target.path());
  auto part = start_part(state, target, parents, part_name, part_path);
  if (!part) return part.error();
  const int folder = part->folder.get();

  auto copied = copy_body_to_file(&body, UINT64_MAX, part->file.get());
  if (!copied) {
    abort_part_file(state, folder, part_name, part_path, std::move(part->file));
    return copied.error().code == "disk_full" ? copied.error() : make_error("io", copied.error().detail);
  }
  if (::fsync(part->file.get()) != 0 || ::close(part->file.release()) != 0) {
    const auto failed = file_system_error(errno);
    abort_part_file(state, folder, part_name, part_path, std::move(part->file));
    return failed;
  }
  Status renamed = check_part_target(folder, name);
  if (renamed && ::renameat(folder, part_name.c_str(), folder, name.c_str()) != 0) renamed = file_system_error(errno);
  if (!renamed) {
    abort_part_file(state, folder, part_name, part_path, UniqueFd());
    return renamed.error();
  }
  const UniqueFd readable(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (readable) ::fsync(readable.get());
  update_part_registry(state, part_path, PartChange::Remove);
  return ok_status();
}

Result<std::uint64_t> write_folder_file(DesktopApiState& state, std::string_view id, std::string_view relative,
                                        const ChunkWrite& chunk) {
  if (relative.empty()) return make_error("bad_path");
  auto target = resolve_folder_path(state, id, relative);
  if (!target) return target.error();
  return write_chunk(state, *target, chunk);
}

}  // namespace quilmora::desktop_api
