// The export routes through the desktop dispatcher: what each command reads and the order of its checks, body
// slots, a whole JPEG and TIFF assembled from bands, and what happens to a finished file.
#include "export/routes.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "app/server_state.hpp"
#include "common/file_io.hpp"
#include "desktop_api/part_files.hpp"
#include "export/band_route.hpp"
#include "export/color_table.hpp"
#include "export/export_slots.hpp"
#include "export/tiff_strips.hpp"
#include "server/router.hpp"
#include "support/api_request.hpp"
#include "support/export_fixture.hpp"

namespace quilmora::exporting {
namespace {

using desktop_api::ApiReply;
using nlohmann::json;
using testing_support::BodyOptions;
using testing_support::call;
using testing_support::ExportFixture;
using testing_support::kFolderId;
using testing_support::read_text;

// The build supplies this folder as a macro; the JPEG assembly case reads its reference picture
// and raw pixels from below it.
const std::filesystem::path kGolden = QUILMORA_GOLDEN_DIR;

// Gives an empty string when the reply has no "error" key, so a success never matches an error
// code. The body must be a JSON object, because value() throws on other types.
std::string error_of(const ApiReply& reply) { return reply.body.value("error", std::string()); }

// A colour-table body for a table of this kind; with the same flag only its length matters.
std::string color_body(BandInput input, int bits) { return std::string(color_body_length(input, bits), '\0'); }

// Requests go through the desktop dispatcher, except read, which calls the read route's function
// itself because that route answers with a stream and not with JSON.
struct RouteFixture : ExportFixture {
  // The route carries its query string with it, so callers do their own percent-encoding.
  ApiReply post(const std::string& route, std::string body = {}, BodyOptions options = {}) {
    return call(state, "POST", "export/" + route, std::move(body), options);
  }
  // A refused spec is recorded as a failure but does not stop the caller, which then goes on with
  // whatever "job" the reply held, or an empty id.
  std::string open(const json& spec) {
    const auto reply = post("open", spec.dump());
    EXPECT_EQ(reply.status, 200) << spec.dump() << " " << reply.body.dump();
    return reply.body.value("job", std::string());
  }
  std::string open_jpeg(int width, int height) {
    return open({{"kind", "jpeg"}, {"quality", 1}, {"width", width}, {"height", height}});
  }
  // Installs a same-space table: 8-bit pixels are copied (times 257 for 16 bits).
  void same_colors(const std::string& job, int bits) {
    // The zeros in the body are fine because same=1 makes only the length count. An ASSERT here
    // leaves this helper, not the calling test, which runs on without a table.
    ASSERT_EQ(
        post("color?job=" + job + "&input=u8&bits=" + std::to_string(bits) + "&same=1", color_body(BandInput::U8, bits))
            .status,
        200);
  }
  // The extra text is put straight after the rows value, so it must start with "&", as in
  // "&slot=0&len=128".
  ApiReply band(const std::string& job, int seq, int y, int rows, std::string pixels, const std::string& extra = "") {
    return post("band?job=" + job + "&seq=" + std::to_string(seq) + "&y=" + std::to_string(y) +
                    "&rows=" + std::to_string(rows) + extra,
                std::move(pixels));
  }
  // A refusal comes back as its status in angle brackets, such as "<409>", so a caller can compare
  // content and refusals in the same way. The stream must carry a length, since the buffer is
  // sized from it. One read has to fill that buffer: a short one would leave NUL bytes at the end
  // and fail the caller's comparison.
  std::string read(const std::string& job) {
    auto reply = serve_export_read("job=" + job, state.export_state);
    if (reply.status != 200) return "<" + std::to_string(reply.status) + ">";
    auto& stream = std::get<server::StreamBody>(reply.body);
    std::string bytes(static_cast<std::size_t>(*stream.length), '\0');
    auto got = stream.reader->read(std::as_writable_bytes(std::span(bytes)));
    EXPECT_TRUE(got.ok());
    EXPECT_EQ(reply.header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(reply.header("Cache-Control"), "no-store");
    return bytes;
  }
  // A "file" job needs no colour table or bands, so a single piece with sequence number 0 is
  // enough to finish it. The finish reply must count exactly the bytes sent.
  std::string finished_job(const std::string& content) {
    const auto job = open({{"kind", "file"}});
    EXPECT_EQ(post("append?job=" + job + "&seq=0", content).status, 200);
    EXPECT_EQ(post("finish?job=" + job).body, json({{"bytes", content.size()}}));
    return job;
  }
};

// Job x was never opened, yet the answer is 405 and not "gone": the method is judged before the
// job is looked up. An unknown command is 404 even with the right method.
TEST(ExportRoutes, MethodsAndCommandsAreCheckedFirst) {
  RouteFixture f;
  EXPECT_EQ(f.post("read?job=x").status, 405);
  EXPECT_EQ(error_of(f.post("read?job=x")), "method_not_allowed");
  EXPECT_EQ(call(f.state, "GET", "export/open").status, 405);
  EXPECT_EQ(error_of(f.post("status")), "not_found");
  EXPECT_EQ(f.post("status").status, 404);
}

TEST(ExportRoutes, OpenChecksTheJobSpec) {
  RouteFixture f;
  // Quality must be a JSON number above 0 and at most 1, so 0.001 passes while 0, 1.5 and "1"
  // fail. Sizes and bits must be written as integers: 10.0 and 8.0 are refused although quality
  // 1.0 is not. JPEG sides stop at 65535, and rowsPerStrip runs from 1 to 4294967295 and may
  // exceed the height. Names are case-sensitive, and a file job ignores extra keys.
  const std::vector<std::pair<std::string, int>> cases = {
      {R"({"kind":"jpeg","quality":0,"width":10,"height":10})", 400},
      {R"({"kind":"jpeg","quality":1,"width":10,"height":10})", 200},
      {R"({"kind":"jpeg","quality":1.0,"width":10,"height":10})", 200},
      {R"({"kind":"jpeg","quality":0.001,"width":65535,"height":1})", 200},
      {R"({"kind":"jpeg","quality":1.5,"width":10,"height":10})", 400},
      {R"({"kind":"jpeg","quality":"1","width":10,"height":10})", 400},
      {R"({"kind":"jpeg","quality":1,"width":65536,"height":10})", 400},
      {R"({"kind":"jpeg","quality":1,"width":10.0,"height":10})", 400},
      {R"({"kind":"jpeg","quality":1,"width":-10,"height":10})", 400},
      {R"({"kind":"jpeg","quality":1,"width":0,"height":10})", 400},
      {R"({"kind":"jpeg","quality":1,"width":10})", 400},
      {R"({"kind":"tiff","bits":16,"compression":"lzw","rowsPerStrip":4294967295,"width":3,"height":3})", 200},
      {R"({"kind":"tiff","bits":12,"compression":"lzw","rowsPerStrip":4,"width":3,"height":3})", 400},
      {R"({"kind":"tiff","bits":8.0,"compression":"lzw","rowsPerStrip":4,"width":3,"height":3})", 400},
      {R"({"kind":"tiff","bits":8,"compression":"LZW","rowsPerStrip":4,"width":3,"height":3})", 400},
      {R"({"kind":"tiff","bits":8,"compression":"none","rowsPerStrip":0,"width":3,"height":3})", 400},
      {R"({"kind":"tiff","bits":8,"compression":"none","rowsPerStrip":4294967296,"width":3,"height":3})", 400},
      {R"({"kind":"file","anything":[1,2]})", 200},
      {R"({"kind":"File"})", 400},
      {R"(["kind","file"])", 400},
      {R"({"kind":"file")", 400},
  };
  for (const auto& [body, status] : cases) {
    const auto reply = f.post("open", body);
    EXPECT_EQ(reply.status, status) << body;
    if (status == 400) {
      EXPECT_EQ(error_of(reply), "bad_request") << body;
    }
  }
  // Blank text is not JSON either, so getting 413 instead of 400 shows that the length is judged
  // before the body is parsed.
  EXPECT_EQ(f.post("open", std::string(65537, ' ')).status, 413);
}

TEST(ExportRoutes, CountersTakeDigitsWithOneOptionalPlus) {
  RouteFixture f;
  const auto job = f.open({{"kind", "file"}});
  // In turn: a trailing letter, a minus sign, nothing at all, an exponent, a leading space, and
  // 2^64, which is one more than a 64-bit counter can hold.
  for (const std::string seq : {"7a", "-1", "", "1e3", " 1", "18446744073709551616"}) {
    EXPECT_EQ(error_of(f.post("append?job=" + job + "&seq=" + seq, "x")), "bad_request") << seq;
  }
  EXPECT_EQ(error_of(f.post("append?job=" + job, "x")), "bad_request");
  EXPECT_EQ(error_of(f.post("append?seq=0", "x")), "bad_request");
  EXPECT_EQ(f.post("append?job=" + job + "&seq=%2B7", "seven").status, 200);  // "+7", percent-encoded
  EXPECT_EQ(f.post("append?job=" + job + "&seq=0", "zero").status, 200);
  // Pieces 0 and 7 have arrived but 1 to 6 have not, so 7 is still waiting and the job cannot
  // finish. Its number is taken all the same, which is why sending 7 again below is a duplicate.
  EXPECT_EQ(error_of(f.post("finish?job=" + job)), "missing_seq");
  EXPECT_EQ(error_of(f.post("append?job=" + job + "&seq=7", "again")), "dup_seq");
  // Aborting an id that no job has still answers ok, so a page may abort twice or late without
  // handling an error. Leaving the id out is still refused.
  EXPECT_EQ(f.post("abort?job=ffffffffffffffffffffffff").body, json({{"ok", true}}));
  EXPECT_EQ(error_of(f.post("abort")), "bad_request");
}

TEST(ExportRoutes, AppendRefusesADeclaredLengthOverItsLimitUnread) {
  RouteFixture f;
  const auto job = f.open({{"kind", "file"}});
  bool touched = false;
  // The helper is told not to declare a length, so that the next statement can declare one that
  // does not match the one-byte body.
  auto request = testing_support::api_request("POST", "export/append?job=" + job + "&seq=0", "x",
                                              {.declare_length = false, .touched = &touched});
  // One byte over 1 GiB. The real body is tiny, so the refusal can rest on the declared length
  // alone, and the flag shows that nothing was read to reach it.
  request.declared_length = 1073741825;
  const auto reply = desktop_api::dispatch_desktop_api(std::move(request), f.state);
  EXPECT_EQ(reply.status, 413);
  EXPECT_EQ(error_of(reply), "too_large");
  EXPECT_FALSE(touched);
  // A body that breaks off, or is shorter than it said, is a bad request.
  EXPECT_EQ(error_of(f.post("append?job=" + job + "&seq=0", "x", {.fail = true})), "bad_request");
  auto short_body = testing_support::api_request("POST", "export/append?job=" + job + "&seq=0", "xy");
  // Two bytes are sent where three are promised, so the body ends early without the reader itself
  // failing.
  short_body.declared_length = 3;
  EXPECT_EQ(error_of(desktop_api::dispatch_desktop_api(std::move(short_body), f.state)), "bad_request");
}

TEST(ExportRoutes, ColorChecksTheQueryTheJobAndTheBody) {
  RouteFixture f;
  // Three jobs with different needs: the JPEG job takes 8-bit tables, the 16-bit TIFF job takes
  // 16-bit ones, and the file job has no use for a table.
  const auto jpeg = f.open_jpeg(8, 8);
  const auto tiff16 = f.open(
      {{"kind", "tiff"}, {"bits", 16}, {"compression", "none"}, {"rowsPerStrip", 8}, {"width", 8}, {"height", 8}});
  const auto file = f.open({{"kind", "file"}});
  const auto body8 = color_body(BandInput::U8, 8);
  struct Case {
    std::string query;
    std::string body;
    int status;
    // Left empty where the call should succeed; the loop then checks the status alone.
    std::string error;
  };
  // The first two cases both succeed on the same JPEG job, so a later table may follow an earlier
  // one. The length cases need an otherwise valid query: one sends a byte too many, another sends
  // a u8 table's body while asking for f16.
  const std::vector<Case> cases = {
      {"job=" + jpeg + "&input=u8&bits=8&same=1", body8, 200, ""},
      {"job=" + jpeg + "&input=u8&bits=%2B8&same=0", body8, 200, ""},
      {"job=" + jpeg + "&input=U8&bits=8&same=1", body8, 400, "bad_request"},
      {"job=" + jpeg + "&input=u8&bits=8&same=2", body8, 400, "bad_request"},
      {"job=" + jpeg + "&input=u8&bits=256&same=1", body8, 400, "bad_request"},
      {"input=u8&bits=8&same=1", body8, 400, "bad_request"},
      {"job=" + jpeg + "&input=u8&bits=16&same=1", color_body(BandInput::U8, 16), 400, "bad_request"},
      {"job=" + tiff16 + "&input=u8&bits=8&same=1", body8, 400, "bad_request"},
      {"job=" + tiff16 + "&input=f16&bits=16&same=1", color_body(BandInput::F16, 16), 200, ""},
      {"job=" + file + "&input=u8&bits=8&same=1", body8, 400, "bad_request"},
      {"job=" + jpeg + "&input=u8&bits=8&same=1", body8 + "x", 400, "bad_request"},
      {"job=" + jpeg + "&input=f16&bits=8&same=1", body8, 400, "bad_request"},
      {"job=000000000000000000000000&input=u8&bits=8&same=1", body8, 404, "gone"},
  };
  for (const auto& c : cases) {
    const auto reply = f.post("color?" + c.query, c.body);
    EXPECT_EQ(reply.status, c.status) << c.query;
    if (!c.error.empty()) {
      EXPECT_EQ(error_of(reply), c.error) << c.query;
    }
  }
  // One byte over 1 MiB is answered with 413, while a smaller body of the wrong length gets 400 as
  // above.
  EXPECT_EQ(f.post("color?job=" + jpeg + "&input=u8&bits=8&same=1", std::string(1048577, '\0')).status, 413);
  ASSERT_EQ(f.post("append?job=" + jpeg + "&seq=0", "head").status, 200);
  ASSERT_EQ(f.post("finish?job=" + jpeg).status, 200);
  // The query and body are the ones accepted at the start; only finishing the job has changed, so
  // the refusal comes from its state.
  EXPECT_EQ(error_of(f.post("color?job=" + jpeg + "&input=u8&bits=8&same=1", body8)), "state");
}

TEST(ExportRoutes, BandsMustComeAfterAColorTableAndCoverWholeBlocks) {
  RouteFixture f;
  const auto job = f.open_jpeg(4, 20);
  // Four pixels across, four bytes each: 8 rows make 128 bytes.
  const auto pixels = [](int rows) { return std::string(static_cast<std::size_t>(4 * rows * 4), '\x40'); };
  EXPECT_EQ(error_of(f.band(job, 1, 0, 8, pixels(8))), "state");
  f.same_colors(job, 8);
  struct Case {
    int y;
    int rows;
    int status;
  };
  // The image is 20 rows high and is cut at multiples of 8, so the good bands are 0 to 7, 8 to 15
  // and the short last one, 16 to 19. The refused ones end inside a block, start inside one, are
  // empty, run past the bottom (16 + 8 = 24), or start below it.
  for (const Case c : {Case{0, 12, 400}, Case{4, 8, 400}, Case{0, 0, 400}, Case{16, 8, 400}, Case{24, 1, 400},
                       Case{0, 8, 200}, Case{8, 8, 200}, Case{16, 4, 200}}) {
    // The refused bands at rows 0 and 4 also used number 1, and the good band at row 0 still gets
    // it: a refused band does not use up its sequence number.
    const auto reply = f.band(job, c.y / 8 + 1, c.y, c.rows, pixels(c.rows));
    EXPECT_EQ(reply.status, c.status) << c.y << "+" << c.rows;
    if (c.status == 200) {
      // Piece 0 is never sent, so these bands are still waiting to be written; the reply gives the
      // encoded size anyway.
      EXPECT_GT(reply.body["bytes"].get<int>(), 0);
    }
  }
  EXPECT_EQ(error_of(f.band(job, 1, 0, 8, pixels(8))), "dup_seq");
  // A body that is not the band's length, short or long.
  EXPECT_EQ(error_of(f.band(job, 9, 0, 8, pixels(8).substr(1))), "bad_request");
  EXPECT_EQ(error_of(f.band(job, 9, 0, 8, pixels(8) + "x")), "bad_request");
  EXPECT_EQ(f.exports().slots->claimed(), 0u);
}

TEST(ExportRoutes, ABandOverItsLimitIsRefusedBeforeAPixelIsRead) {
  RouteFixture f;
  // 41,605 x 1,613 x 4 = 268,435,460 bytes: four over the limit.
  const auto job = f.open_jpeg(41605, 1613);
  f.same_colors(job, 8);
  bool touched = false;
  // No length is declared and the body is empty, so the size can come only from the job's width
  // and the rows in the query.
  auto request = testing_support::api_request("POST", "export/band?job=" + job + "&seq=1&y=0&rows=1613", "",
                                              {.declare_length = false, .touched = &touched});
  const auto reply = desktop_api::dispatch_desktop_api(std::move(request), f.state);
  EXPECT_EQ(reply.status, 413);
  EXPECT_EQ(error_of(reply), "too_large");
  EXPECT_FALSE(touched);
}

TEST(ExportRoutes, SlotsAreAQuarterOfTheProcessorsFromTwoToSix) {
  // The count is the processors divided by 4, rounded down, then held between 2 and 6. So 11 gives
  // 2 and 12 gives 3, 23 gives 5 and 24 gives 6, and 32 would give 8 but stays at 6.
  for (const auto& [processors, slots] : std::vector<std::pair<std::size_t, std::size_t>>{
           {1, 2}, {8, 2}, {11, 2}, {12, 3}, {16, 4}, {20, 5}, {23, 5}, {24, 6}, {32, 6}, {256, 6}}) {
    EXPECT_EQ(export_slot_count(processors), slots) << processors;
  }
  RouteFixture f;
  EXPECT_EQ(f.post("slots").body, json({{"slots", 2}, {"size", 67108864}}));
  EXPECT_EQ(f.post("slots").body, json({{"slots", 2}, {"size", 67108864}}));  // a reload: the same table
}

TEST(ExportRoutes, BodySlotsRefuseWhatTheyCannotHoldAndKeepNoClaim) {
  RouteFixture f;
  const auto job = f.open_jpeg(4, 8);
  f.same_colors(job, 8);
  // 4 pixels by 8 rows by 4 bytes is 128 bytes, the one length that fits this band.
  const std::string pixels(4 * 8 * 4, '\x10');
  const auto with_slot = [&](const std::string& slot, std::size_t len) {
    return "&slot=" + slot + "&len=" + std::to_string(len);
  };
  // The slot and length are the ones that work later on; they are refused here because the slots
  // command has not been sent.
  EXPECT_EQ(error_of(f.band(job, 1, 0, 8, pixels, with_slot("0", 128))), "bad_request");  // no slots asked yet
  ASSERT_EQ(f.post("slots").status, 200);
  struct Case {
    std::string extra;
    std::string body;
    std::string error;
  };
  const std::vector<Case> cases = {
      {with_slot("2", 128), pixels, "bad_request"},            // beyond the table
      {with_slot("0", 127), pixels, "bad_request"},            // one byte short of the band
      {with_slot("0", 67108865), pixels, "bad_request"},       // beyond the slot
      {with_slot("x", 128), pixels, "bad_request"},            // not an index
      {"&slot=0", pixels, "bad_request"},                      // no length
      {with_slot("0", 128), pixels.substr(8), "bad_request"},  // a short body
      {with_slot("1", 128), pixels + "more", "bad_request"},   // a long body
  };
  // The same job and sequence number serve for each case, since a refusal uses up neither. The
  // claim count is checked after each one because a claim left behind would keep that slot busy
  // for later bands.
  for (const auto& c : cases) {
    EXPECT_EQ(error_of(f.band(job, 1, 0, 8, c.body, c.extra)), c.error) << c.extra;
    EXPECT_EQ(f.exports().slots->claimed(), 0u) << c.extra;
  }
  for (const auto& body : {pixels.substr(8), pixels + "more"}) {
    // Sent without a length, the body is read into the slot and found short or long there.
    EXPECT_EQ(error_of(f.post("band?job=" + job + "&seq=1&y=0&rows=8" + with_slot("0", 128), body,
                              {.declare_length = false})),
              "bad_request");
    EXPECT_EQ(f.exports().slots->claimed(), 0u);
  }
  {
    // While this claim on slot 0 lives, a band naming that slot is turned away with "state" rather
    // than made to wait. The inner scope ends the claim, so the count after the next band can be
    // 0.
    auto held = f.exports().slots->claim(0, 16);
    ASSERT_TRUE(held.ok());
    EXPECT_EQ(error_of(f.band(job, 1, 0, 8, pixels, with_slot("0", 128))), "state");
  }
  EXPECT_EQ(f.band(job, 1, 0, 8, pixels, with_slot("1", 128)).status, 200);
  EXPECT_EQ(f.exports().slots->claimed(), 0u);
}

TEST(ExportRoutes, ABandWithoutASlotWaitsForAFreeClaimBeforeItIsRead) {
  RouteFixture f;
  const auto job = f.open_jpeg(4, 8);
  f.same_colors(job, 8);
  // The fixture has two slots, so these two claims take up all the room. Both must be held before
  // the thread starts, or the band would go straight through.
  auto first = f.exports().slots->claim_any();
  auto second = f.exports().slots->claim_any();
  std::atomic<bool> touched = false;
  // Hands out one full band of 128 bytes and raises the flag at the first read. The flag is atomic
  // because the band's thread sets it while the test's thread looks at it.
  struct WatchedBody final : server::ByteReader {
    std::atomic<bool>* touched;
    std::string bytes = std::string(128, '\x20');
    std::size_t at = 0;
    Result<std::size_t> read(std::span<std::byte> out) override {
      *touched = true;
      const auto count = std::min(out.size(), bytes.size() - at);
      std::memcpy(out.data(), bytes.data() + at, count);
      at += count;
      return count;
    }
  };
  // Stays 0 until the dispatcher returns, so 0 means that the request is still being held.
  std::atomic<int> status = 0;
  std::thread band([&] {
    auto request = testing_support::api_request("POST", "export/band?job=" + job + "&seq=1&y=0&rows=8");
    auto body = std::make_unique<WatchedBody>();
    body->touched = &touched;
    request.body = std::move(body);
    request.declared_length = 128;
    status = desktop_api::dispatch_desktop_api(std::move(request), f.state).status;
  });
  // However long it is given, the body stays unread while both claims are held.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // The pause can miss a read that comes too early, but a slow machine cannot make it fail
  // wrongly, since the band stays blocked while both claims are held.
  EXPECT_FALSE(touched.load());
  EXPECT_EQ(status.load(), 0);
  // Assigning an empty claim gives the second one back, which lets the band proceed. It has to
  // come before the join, which would otherwise wait for a thread that cannot finish.
  second = SlotClaim();
  band.join();
  EXPECT_TRUE(touched.load());
  EXPECT_EQ(status.load(), 200);
  EXPECT_EQ(f.exports().slots->claimed(), 1u);  // only the test's own
}

// The page's header, the shell's bands and the end marker make the page's whole file.
TEST(ExportRoutes, AJpegAssembledFromBandsEqualsThePageFile) {
  RouteFixture f;
  const auto golden = read_file_bytes(kGolden / "jpeg-bands/17x9-q1.jpg");
  const auto rgb = read_file_bytes(kGolden / "jpeg-bands/17x9-q1.rgb.bin");
  ASSERT_TRUE(golden.ok() && rgb.ok());
  std::string rgba;
  // The golden pixels have three bytes each and a band takes four, so an opaque alpha byte is
  // added to each.
  for (std::size_t i = 0; i < rgb->size(); i += 3) rgba += rgb->substr(i, 3) + '\xFF';
  const auto job = f.open_jpeg(17, 9);
  ASSERT_EQ(f.post("slots").status, 200);
  f.same_colors(job, 8);
  // Out of order, one through a slot and one in its body.
  ASSERT_EQ(f.post("append?job=" + job + "&seq=3", "\xFF\xD9").status, 200);
  // Rows 0 to 7 take 17 x 8 x 4 = 544 bytes, so this band is the ninth row alone, 68 bytes. It is
  // encoded before the rows above it have arrived, so its bytes cannot depend on them.
  const auto last = f.band(job, 2, 8, 1, rgba.substr(17 * 8 * 4));
  ASSERT_EQ(last.status, 200);
  const auto first = f.band(job, 1, 0, 8, rgba.substr(0, 17 * 8 * 4), "&slot=1&len=" + std::to_string(17 * 8 * 4));
  ASSERT_EQ(first.status, 200);
  // The golden file's first 613 bytes are its header. With piece 0 in place, the waiting pieces 1,
  // 2 and 3 can follow it into the file.
  ASSERT_EQ(f.post("append?job=" + job + "&seq=0", golden->substr(0, 613)).status, 200);
  const auto finished = f.post("finish?job=" + job);
  ASSERT_EQ(finished.status, 200);
  EXPECT_EQ(finished.body["bytes"], golden->size());
  // Header, both bands and the two-byte end marker must add up to the whole file, so the sizes in
  // the band replies have to be exact.
  EXPECT_EQ(613 + first.body["bytes"].get<std::size_t>() + last.body["bytes"].get<std::size_t>() + 2, golden->size());
  EXPECT_EQ(f.read(job), *golden);
}

TEST(ExportRoutes, ATiffAssemblesHeadStripsAndTailWithThePatchedHead) {
  RouteFixture f;
  const int width = 5;
  const int height = 10;
  // Ten rows at four to a strip make strips of 4, 4 and 2 rows. The first band of 8 rows therefore
  // holds two strips and the second band one.
  const auto job = f.open({{"kind", "tiff"},
                           {"bits", 16},
                           {"compression", "lzw"},
                           {"rowsPerStrip", 4},
                           {"width", width},
                           {"height", height}});
  f.same_colors(job, 16);
  std::string rgba;
  MappedBand samples;
  samples.bits = 16;
  for (int i = 0; i < width * height; ++i) {
    // The cast wraps the value at 256, so pixel 37 gets 259 - 256 = 3.
    const auto v = static_cast<std::uint8_t>(i * 7);
    rgba += std::string{static_cast<char>(v), static_cast<char>(v + 1), static_cast<char>(v + 2), '\0'};
    // The same-space table widens by 257, which takes 0 to 0 and 255 to 65535. These are the
    // samples that the route should reach from the same pixels, alpha left out.
    for (int c = 0; c < 3; ++c) samples.samples16.push_back(static_cast<std::uint16_t>((v + c) % 256 * 257));
  }
  // Encodes the whole picture in one go, so the comparison also shows that cutting it into bands
  // at strip edges changes no strip.
  const auto expected = encode_tiff_strips(samples, {width, height, 4, TiffCompression::Lzw});
  // Eight zero bytes hold the place of the head; the patch at offset 0 replaces them when the job
  // is finished.
  ASSERT_EQ(f.post("append?job=" + job + "&seq=0", std::string(8, '\0')).status, 200);
  const auto first = f.band(job, 1, 0, 8, rgba.substr(0, width * 8 * 4));
  const auto second = f.band(job, 2, 8, 2, rgba.substr(width * 8 * 4));
  ASSERT_EQ(first.status, 200);
  ASSERT_EQ(second.status, 200);
  EXPECT_EQ(first.body, json({{"strips", {expected[0].size(), expected[1].size()}}}));
  EXPECT_EQ(second.body, json({{"strips", {expected[2].size()}}}));
  ASSERT_EQ(f.post("append?job=" + job + "&seq=3", "TAIL").status, 200);
  // The length 8 is given because the text contains a NUL byte, at which a plain string literal
  // would be cut off.
  ASSERT_EQ(f.post("patch?job=" + job + "&offset=0", std::string("II*\0HEAD", 8)).status, 200);
  ASSERT_EQ(f.post("finish?job=" + job).status, 200);
  std::string file = std::string("II*\0HEAD", 8);
  for (const auto& strip : expected) file.append(strip.begin(), strip.end());
  EXPECT_EQ(f.read(job), file + "TAIL");
}

TEST(ExportRoutes, AFullDiskAnswersEveryLaterBandWith507) {
  RouteFixture f;
  const auto job = f.open_jpeg(8, 32);
  f.same_colors(job, 8);
  const std::string pixels(8 * 8 * 4, '\x55');
  f.disk_room = 0;
  // Number 0 is used so that the band is written at once. A later number would only wait in memory
  // and never meet the full disk.
  EXPECT_EQ(f.band(job, 0, 0, 8, pixels).status, 507);
  f.disk_room.reset();
  // There is room again by now, so this 507 comes from the failure the job has kept. Finishing the
  // job meets it as well.
  const auto later = f.band(job, 1, 8, 8, pixels);
  EXPECT_EQ(later.status, 507);
  EXPECT_EQ(error_of(later), "disk_full");
  EXPECT_EQ(f.post("finish?job=" + job).status, 507);
}

TEST(ExportRoutes, SaveMovesTheFinishedFileIntoTheFolderOnce) {
  RouteFixture f;
  // The mask is in force only while the job is made and is put back before the save. The mode
  // checked at the end, 0666 without 027 = 0640, is therefore settled when the temporary file is
  // made, not when it is moved.
  const auto old_mask = ::umask(027);
  const auto job = f.finished_job("print bytes");
  ::umask(old_mask);
  const auto unfinished = f.open({{"kind", "file"}});
  struct Case {
    std::string query;
    int status;
    std::string error;
  };
  // None of these may use up the job, which is read back whole afterwards. A path with ".." is
  // refused even though a/../b.jpg would stay inside the folder, and CON is a reserved device name
  // on Windows.
  const std::vector<Case> refused = {
      {"job=" + job + "&id=" + kFolderId, 400, "bad_path"},  // no rel
      {"job=" + job + "&rel=a.jpg", 400, "bad_request"},     // no id
      {"id=" + kFolderId + "&rel=a.jpg", 400, "bad_request"},
      {"job=" + unfinished + "&id=" + kFolderId + "&rel=a.jpg", 409, "state"},
      {"job=" + job + "&id=" + kFolderId + "&rel=a/../b.jpg", 400, "bad_path"},
      {"job=" + job + "&id=" + kFolderId + "&rel=CON.jpg", 400, "bad_path"},
      {"job=" + job + "&id=ffffffffffffffffffffffff&rel=a.jpg", 404, "not_found"},
  };
  for (const auto& c : refused) {
    const auto reply = f.post("save?" + c.query);
    EXPECT_EQ(reply.status, c.status) << c.query;
    EXPECT_EQ(error_of(reply), c.error) << c.query;
  }
  EXPECT_EQ(f.read(job), "print bytes");  // still there for another try
  const auto target = f.photos / "Album_ban-in" / "trang 01-02.jpg";
  // The encoded slash is decoded into a folder separator and %20 into a space, so the file lands
  // one folder down.
  ASSERT_EQ(f.post("save?job=" + job + "&id=" + kFolderId + "&rel=Album_ban-in%2Ftrang%2001-02.jpg").status, 200);
  EXPECT_EQ(read_text(target), "print bytes");
  EXPECT_EQ(testing_support::mode_of(target), 0640u);  // 0666 less the umask
  // A save takes the job out of the table, so neither a second save nor a read finds it.
  EXPECT_EQ(error_of(f.post("save?job=" + job + "&id=" + kFolderId + "&rel=again.jpg")), "gone");
  EXPECT_EQ(f.read(job), "<404>");
  EXPECT_TRUE(f.temporary_files().count(unfinished + ".tmp"));
  // The unfinished job's file is the one left: the saved job's temporary file was moved away, not
  // copied and left behind.
  EXPECT_EQ(f.temporary_files().size(), 1u);
}

TEST(ExportRoutes, SaveToAFolderThatIsGoneIsAConflict) {
  RouteFixture f;
  const auto job = f.finished_job("x");
  // The folder's id stays registered while its directory is deleted. That is why the answer is 409
  // "gone" and not the 404 "not_found" that an unknown id gets.
  std::filesystem::remove_all(f.photos);
  const auto reply = f.post("save?job=" + job + "&id=" + kFolderId + "&rel=a.jpg");
  EXPECT_EQ(reply.status, 409);
  EXPECT_EQ(error_of(reply), "gone");
}

TEST(ExportRoutes, SaveToAnotherVolumeCopiesThroughThePartFile) {
  RouteFixture f;
  struct stat temp_info {};
  struct stat shm_info {};
  // A rename cannot cross file systems, so the copying path runs only if the two device numbers
  // differ. Where they are the same, or /dev/shm is absent, the case is skipped.
  if (::stat(f.temp.path().c_str(), &temp_info) != 0 || ::stat("/dev/shm", &shm_info) != 0 ||
      temp_info.st_dev == shm_info.st_dev) {
    GTEST_SKIP() << "no second file system at /dev/shm";
  }
  char pattern[] = "/dev/shm/quilmora-export-XXXXXX";
  // mkdtemp writes the name it chose back into the array, so the path must be built after this
  // call.
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::filesystem::path other(pattern);
  f.state.folders.with([&](FolderRegistry& folders) { folders["aaaaaaaaaaaaaaaaaaaaaaaa"] = other.native(); });
  const auto job = f.finished_job(std::string(100000, 'z'));
  // The new directory is empty, so the save also has to create "sub" before it can place the file
  // there.
  const auto reply = f.post("save?job=" + job + "&id=aaaaaaaaaaaaaaaaaaaaaaaa&rel=sub%2Fsheet.tif");
  EXPECT_EQ(reply.status, 200) << reply.body.dump();
  EXPECT_EQ(read_text(other / "sub" / "sheet.tif"), std::string(100000, 'z'));
  // Once the copy is complete, three things must be gone: the part file beside the target, its
  // entry among the live parts, and the job's temporary file.
  EXPECT_FALSE(std::filesystem::exists(other / "sub" / ("sheet.tif" + std::string(kPartFileSuffix))));
  EXPECT_TRUE(f.live_parts().empty());
  EXPECT_TRUE(f.temporary_files().empty());
  // This directory lies outside the fixture's own folders, so it is removed by hand.
  std::filesystem::remove_all(other);
}

TEST(ExportRoutes, ReadAndCopyRefuseJobsThatAreNotFinishedOrGone) {
  RouteFixture f;
  const auto open = f.open({{"kind", "file"}});
  EXPECT_EQ(f.read(open), "<409>");
  EXPECT_EQ(f.read("000000000000000000000000"), "<404>");
  const auto done = f.finished_job("abc");
  const auto pdf = f.open({{"kind", "file"}});
  // The refused copies all name piece 0, and the later good one still gets that number. A job may
  // not be copied into itself, and the source must be named and finished.
  EXPECT_EQ(error_of(f.post("copy?job=" + pdf + "&seq=0&from=" + pdf)), "bad_request");
  EXPECT_EQ(error_of(f.post("copy?job=" + pdf + "&seq=0")), "bad_request");
  EXPECT_EQ(error_of(f.post("copy?job=" + pdf + "&seq=0&from=" + open)), "state");
  EXPECT_EQ(f.post("copy?job=" + pdf + "&seq=0&from=" + done).status, 200);
  // The first copy used up its source, so the second finds no such job, although piece 1 is free.
  EXPECT_EQ(error_of(f.post("copy?job=" + pdf + "&seq=1&from=" + done)), "gone");
  ASSERT_EQ(f.post("finish?job=" + pdf).status, 200);
  EXPECT_EQ(f.read(pdf), "abc");
}

}  // namespace
}  // namespace quilmora::exporting
