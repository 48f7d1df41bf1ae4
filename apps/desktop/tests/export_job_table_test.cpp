// The export job table: pieces written in sequence order whatever order they arrive in, patches, finishing,
// aborting, splicing, expiry on a fake clock and a disk that fills up; then a seeded model of all of it.
#include "export/job_table.hpp"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "export/finished_export.hpp"
#include "support/export_fixture.hpp"

namespace quilmora::exporting {
namespace {

using testing_support::ExportFixture;

ByteBuffer bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

std::string code_of(const Status& status) { return status ? "ok" : status.error().code; }

template <class T>
std::string code_of(const Result<T>& result) {
  return result ? "ok" : result.error().code;
}

struct JobFixture : ExportFixture {
  std::string open() {
    auto id = open_export_job(exports(), JobSpec{});
    EXPECT_TRUE(id.ok());
    return id ? *id : std::string();
  }
  Status append(const std::string& id, std::uint64_t seq, std::string_view text) {
    return submit_export_chunk(exports(), id, seq, ExportChunk::bytes(bytes_of(text)));
  }
  std::uint64_t written(const std::string& id) {
    auto job = find_export_job(exports(), id);
    std::lock_guard lock((*job)->lock);
    return (*job)->bytes_written;
  }
  std::string read(const std::string& id) {
    auto file = open_finished_export(exports(), id);
    if (!file) return "<" + file.error().code + ">";
    std::string text(file->length, '\0');
    EXPECT_EQ(::read(file->file.get(), text.data(), text.size()), static_cast<ssize_t>(text.size()));
    return text;
  }
};

TEST(ExportJobTable, PiecesAreWrittenInSequenceOrderWhateverOrderTheyArriveIn) {
  JobFixture f;
  const auto id = f.open();
  EXPECT_EQ(id.size(), 24u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  ASSERT_TRUE(f.append(id, 0, "zero,"));
  ASSERT_TRUE(f.append(id, 2, "two"));
  EXPECT_EQ(f.written(id), 5u);                             // 2 waits for 1
  EXPECT_EQ(code_of(f.append(id, 2, "again")), "dup_seq");  // waiting
  EXPECT_EQ(code_of(f.append(id, 0, "again")), "dup_seq");  // written
  EXPECT_EQ(code_of(finish_export_job(f.exports(), id)), "missing_seq");
  ASSERT_TRUE(f.append(id, 1, "one,"));
  EXPECT_EQ(f.written(id), 12u);
  EXPECT_EQ(code_of(finish_export_job(f.exports(), id)), "ok");
  EXPECT_EQ(f.read(id), "zero,one,two");
  EXPECT_EQ(f.read(id), "zero,one,two");  // reading changes nothing
  EXPECT_EQ(code_of(finish_export_job(f.exports(), id)), "state");
  EXPECT_EQ(code_of(f.append(id, 3, "late")), "state");
  EXPECT_EQ(code_of(f.append("000000000000000000000000", 0, "x")), "gone");
}

TEST(ExportJobTable, PatchesApplyInOrderAtFinishAndMustFallInsideTheFile) {
  JobFixture f;
  const auto id = f.open();
  ASSERT_TRUE(f.append(id, 0, "abcd"));
  // Recorded without a check against the file, refused at finish, and gone after that finish.
  ASSERT_TRUE(patch_export_file(f.exports(), id, 0, bytes_of("12345678")));
  EXPECT_EQ(code_of(finish_export_job(f.exports(), id)), "bad_request");
  ASSERT_TRUE(f.append(id, 1, "efgh"));
  ASSERT_TRUE(patch_export_file(f.exports(), id, 1, bytes_of("XY")));
  ASSERT_TRUE(patch_export_file(f.exports(), id, 1, bytes_of("Z")));  // the later patch wins
  ASSERT_TRUE(finish_export_job(f.exports(), id).ok());
  EXPECT_EQ(f.read(id), "aZYdefgh");

  const auto other = f.open();
  EXPECT_EQ(code_of(patch_export_file(f.exports(), other, UINT64_MAX, bytes_of("x"))), "bad_request");
  const ByteBuffer block(65536, 0);
  for (int i = 0; i < 16; ++i) ASSERT_TRUE(patch_export_file(f.exports(), other, 0, block)) << i;
  EXPECT_EQ(code_of(patch_export_file(f.exports(), other, 0, block)), "bad_request");  // the seventeenth
}

TEST(ExportJobTable, JobsIdleForMoreThanAnHourGoWhenAnotherIsOpened) {
  JobFixture f;
  const auto listed = [&](const std::string& id) { return f.exports().jobs->jobs.contains(id); };
  // Opened at the table's base instant: within the first hour nothing may count as idle for an hour.
  const auto idle = f.open();
  const auto busy = f.open();
  f.advance(3599);
  f.open();
  EXPECT_TRUE(listed(idle));
  f.advance(1);
  f.open();
  EXPECT_TRUE(listed(idle));  // exactly an hour
  ASSERT_TRUE(find_export_job(f.exports(), busy).ok());
  f.advance(1);
  f.open();
  EXPECT_FALSE(listed(idle));
  EXPECT_FALSE(f.temporary_files().contains(idle + ".tmp"));
  for (int i = 0; i < 5; ++i) {
    f.advance(1500);
    ASSERT_TRUE(find_export_job(f.exports(), busy).ok()) << i;
    f.open();
  }
  EXPECT_TRUE(listed(busy));
}

TEST(ExportJobTable, AbortDeletesTheFileAndEverySplicedFileStillWaiting) {
  JobFixture f;
  const auto source = f.open();
  ASSERT_TRUE(f.append(source, 0, "page image"));
  ASSERT_TRUE(finish_export_job(f.exports(), source).ok());
  const auto pdf = f.open();
  ASSERT_TRUE(splice_finished_job(f.exports(), pdf, 1, source));  // waits for piece 0
  EXPECT_EQ(f.temporary_files(), (std::set<std::string>{source + ".tmp", pdf + ".tmp"}));
  abort_export_job(f.exports(), pdf);
  abort_export_job(f.exports(), pdf);  // unknown now: ignored
  EXPECT_TRUE(f.temporary_files().empty());
}

TEST(ExportJobTable, SplicesAFinishedJobOnceAndLeavesItUsableWhenRefused) {
  JobFixture f;
  const auto source = f.open();
  ASSERT_TRUE(f.append(source, 0, "IMAGE"));
  const auto pdf = f.open();
  ASSERT_TRUE(f.append(pdf, 0, "head,"));
  EXPECT_EQ(code_of(splice_finished_job(f.exports(), pdf, 1, pdf)), "bad_request");
  EXPECT_EQ(code_of(splice_finished_job(f.exports(), pdf, 1, source)), "state");  // not finished
  ASSERT_TRUE(finish_export_job(f.exports(), source).ok());
  EXPECT_EQ(code_of(splice_finished_job(f.exports(), pdf, 0, source)), "dup_seq");
  EXPECT_EQ(f.read(source), "IMAGE");  // still finished and whole
  ASSERT_TRUE(splice_finished_job(f.exports(), pdf, 1, source));
  EXPECT_EQ(code_of(splice_finished_job(f.exports(), pdf, 2, source)), "gone");
  ASSERT_TRUE(f.append(pdf, 2, ",tail"));
  ASSERT_TRUE(finish_export_job(f.exports(), pdf).ok());
  EXPECT_EQ(f.read(pdf), "head,IMAGE,tail");
  EXPECT_EQ(f.temporary_files(), std::set<std::string>{pdf + ".tmp"});
}

TEST(ExportJobTable, AFullDiskIsStoredAndAnswersEveryLaterWrite) {
  JobFixture f;
  const auto id = f.open();
  f.disk_room = 6;
  ASSERT_TRUE(f.append(id, 0, "fits"));
  ASSERT_TRUE(f.append(id, 2, "waits"));
  EXPECT_EQ(code_of(f.append(id, 1, "too long")), "disk_full");
  f.disk_room.reset();  // space comes back, the job stays broken
  EXPECT_EQ(code_of(f.append(id, 3, "more")), "disk_full");
  EXPECT_EQ(code_of(patch_export_file(f.exports(), id, 0, bytes_of("x"))), "disk_full");
  EXPECT_EQ(code_of(finish_export_job(f.exports(), id)), "disk_full");
  EXPECT_EQ(code_of(set_job_color_table(f.exports(), id, std::make_shared<ColorTable>())), "disk_full");
  abort_export_job(f.exports(), id);
  EXPECT_TRUE(f.temporary_files().empty());
}

TEST(ExportJobTable, BytesWaitingForAnEarlierPieceAreBounded) {
  JobFixture f;
  const auto id = f.open();
  f.exports().pending_limit = 10;
  ASSERT_TRUE(f.append(id, 1, "12345"));
  ASSERT_TRUE(f.append(id, 2, "67890"));
  EXPECT_EQ(code_of(f.append(id, 3, "x")), "too_large");
  // The piece everything waits for is written, not held, and frees the rest.
  ASSERT_TRUE(f.append(id, 0, "0123456789abcdef"));
  EXPECT_EQ(f.written(id), 26u);
  ASSERT_TRUE(f.append(id, 4, "0123456789"));
}

TEST(ExportJobTable, IdsComeFromTheStrongSourceThenTheSecondThenTheClock) {
  const JobIdSource failing = [](std::span<std::uint8_t>) { return false; };
  const JobIdSource ones = [](std::span<std::uint8_t> out) {
    std::fill(out.begin(), out.end(), 0x11);
    return true;
  };
  const JobIdSource twos = [](std::span<std::uint8_t> out) {
    std::fill(out.begin(), out.end(), 0x22);
    return true;
  };
  EXPECT_EQ(draw_job_id(ones, twos), std::string(24, '1'));
  EXPECT_EQ(draw_job_id(failing, twos), std::string(24, '2'));
  const auto from_time = draw_job_id(failing, failing);
  EXPECT_EQ(from_time.size(), 24u);
  EXPECT_EQ(from_time.substr(16), "00000000");  // nanoseconds fill 64 of the 96 bits
  EXPECT_NE(from_time.substr(0, 16), std::string(16, '0'));
}

// --- the model --------------------------------------------------------------------------------------------------

// What the table should do, kept as plainly as possible.
struct ModelJob {
  bool exists = true;
  bool finished = false;
  std::uint64_t next = 0;
  std::map<std::uint64_t, std::string> pending;
  std::string file;
  std::vector<std::pair<std::uint64_t, std::string>> patches;
  std::int64_t last_use = 0;

  std::string add(std::uint64_t seq, const std::string& text) {
    if (!exists) return "gone";
    if (finished) return "state";
    if (seq < next || pending.contains(seq)) return "dup_seq";
    pending[seq] = text;
    for (auto it = pending.find(next); it != pending.end(); it = pending.find(next)) {
      file += it->second;
      pending.erase(it);
      ++next;
    }
    return "ok";
  }
  std::string finish() {
    if (!exists) return "gone";
    if (finished) return "state";
    if (!pending.empty()) return "missing_seq";
    const auto taken = std::move(patches);
    patches.clear();
    for (const auto& [offset, text] : taken) {
      if (offset + text.size() > file.size()) return "bad_request";
      file.replace(offset, text.size(), text);
    }
    finished = true;
    return "ok";
  }
};

// Random appends (in and out of order, duplicates), splices of other finished jobs, patches, finishes, aborts and
// idle hours, each checked against the model, and the file read back once finished.
void run_model(std::uint32_t seed) {
  SCOPED_TRACE("seed " + std::to_string(seed));
  JobFixture f;
  std::mt19937 random(seed);
  const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  const auto text = [&] {
    std::string t(static_cast<std::size_t>(pick(0, 12)), '\0');
    for (auto& c : t) c = static_cast<char>('a' + pick(0, 25));
    return t;
  };
  ModelJob model;
  auto id = f.open();
  std::int64_t now = 0;
  const auto touch = [&] {
    if (model.exists) model.last_use = now;
  };

  for (int step = 0; step < 80; ++step) {
    const int operation = pick(0, 99);
    std::string expected;
    std::string actual;
    if (operation < 45) {
      const auto seq = static_cast<std::uint64_t>(std::max<std::int64_t>(0, std::int64_t(model.next) + pick(-2, 4)));
      const auto piece = text();
      touch();
      expected = model.add(seq, piece);
      actual = code_of(f.append(id, seq, piece));
    } else if (operation < 55) {
      const auto source = f.open();
      const auto piece = text();
      ASSERT_TRUE(f.append(source, 0, piece));
      ASSERT_TRUE(finish_export_job(f.exports(), source).ok());
      const auto seq = model.next + static_cast<std::uint64_t>(pick(0, 2));
      touch();
      expected = model.add(seq, piece);
      actual = code_of(splice_finished_job(f.exports(), id, seq, source));
      if (actual != "ok") abort_export_job(f.exports(), source);
    } else if (operation < 65) {
      const auto offset = static_cast<std::uint64_t>(pick(0, static_cast<int>(model.file.size()) + 4));
      const auto piece = text();
      touch();
      expected = !model.exists ? "gone" : model.finished ? "state" : "ok";
      if (expected == "ok") model.patches.emplace_back(offset, piece);
      actual = code_of(patch_export_file(f.exports(), id, offset, bytes_of(piece)));
    } else if (operation < 80) {
      touch();
      expected = model.finish();
      actual = code_of(finish_export_job(f.exports(), id));
    } else if (operation < 83) {
      abort_export_job(f.exports(), id);
      model.exists = false;
      continue;
    } else {
      // Now and then to exactly an hour since the last use, or a second more.
      const std::int64_t to_boundary = model.last_use + 3600 - now;
      const std::int64_t idle = pick(0, 2) == 0 && to_boundary >= 0 ? to_boundary + pick(0, 1) : pick(0, 2400);
      f.advance(idle);
      now += idle;
      // Opening a job is what drops idle ones; the new job stands for another export of the page.
      abort_export_job(f.exports(), f.open());
      if (model.exists && model.last_use + 3600 < now) model.exists = false;
      continue;
    }
    ASSERT_EQ(actual, expected) << "step " << step << " operation " << operation;
    if (model.finished && model.exists) {
      ASSERT_EQ(f.read(id), model.file) << "step " << step;
    }
    if (!model.exists && step % 10 == 0) {
      // The page starts another export once the job is gone.
      model = ModelJob{};
      model.last_use = now;
      id = f.open();
    }
  }
  if (!model.exists) {
    EXPECT_FALSE(f.temporary_files().contains(id + ".tmp"));
  }
}

// Seeds kept by name for the fault each once caught: 2 dropped a job idle exactly an hour when the expiry test
// was off by one, 1 took a second piece for a waiting sequence number.
TEST(ExportJobTableModel, KeptSeeds) {
  for (const std::uint32_t seed : {2u, 1u}) run_model(seed);
}

TEST(ExportJobTableModel, RandomOperationsMatchTheModel) {
  for (std::uint32_t seed = 1; seed <= 150; ++seed) {
    run_model(seed);
    if (testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace quilmora::exporting
