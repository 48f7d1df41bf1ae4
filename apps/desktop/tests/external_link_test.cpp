/*
 * Checks how a web or mail address is handed to the desktop's opener and how that opener is looked
 * up on PATH. The link tests pass `open_external_url` a fake starter that writes each launch into
 * a log, so they check both the returned bool and what would have been started. The last test
 * builds real scratch folders and gives `find_program` an environment of its own.
 */
#include "window/external_link.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <vector>

#include "platform/program_path.hpp"
#include "temp_folder.hpp"

namespace quilmora {
namespace {

struct Started {
  std::filesystem::path program;
  std::vector<std::string> arguments;
};

// The returned starter holds `log` by reference, so the vector must outlive it. The arguments are
// copied out because a span does not own its strings. `succeeds` is what the starter reports back
// after logging.
ProgramStarter recorder(std::vector<Started>& log, bool succeeds = true) {
  return [&log, succeeds](const std::filesystem::path& program, std::span<const std::string> arguments) {
    log.push_back({program, {arguments.begin(), arguments.end()}});
    return succeeds;
  };
}

TEST(ExternalLink, OpensTheNormalizedAddressAsOneArgument) {
  const struct {
    const char* text;
    const char* handed_over;
  } cases[] = {
      {"HTTPS://Example.COM:443/a b?q=1#x y", "https://example.com/a%20b?q=1#x%20y"},
      {"http://münchen.de/", "http://xn--mnchen-3ya.de/"},
      {"mailto:hotro@quilmora.com", "mailto:hotro@quilmora.com"},
      {"https://x.com/; rm -rf ~", "https://x.com/;%20rm%20-rf%20~"},
  };
  // The first case drops the default port 443, lower-cases scheme and host, and turns the spaces
  // in path and fragment into %20. In the last case the text after ";" stays inside the single
  // argument, so it cannot become a command of its own.
  for (const auto& expected : cases) {
    std::vector<Started> log;
    EXPECT_TRUE(open_external_url(expected.text, recorder(log))) << expected.text;
    // Stops the test here on a wrong count, since the next lines index `log[0]`.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].program.filename(), "xdg-open");
    EXPECT_EQ(log[0].arguments, std::vector<std::string>{expected.handed_over});
  }
}

TEST(ExternalLink, RefusesOtherSchemesControlCharactersAndBadAddresses) {
  // "\xC2\x85" is the UTF-8 form of U+0085, a control character beyond the ASCII range, so a check
  // of single bytes below 0x20 would miss it.
  for (const char* text : {"ftp://example.com/", "file:///etc/passwd", "javascript:alert(1)", "data:,x",
                           "https://exa\nmple.com/", "https://example.com/\t", "https://example.com/\x7F",
                           "https://example.com/\xC2\x85", "not a url", "https://exa mple.com/"}) {
    std::vector<Started> log;
    EXPECT_FALSE(open_external_url(text, recorder(log))) << text;
    // A false result is not enough: the refusal has to come before anything is started.
    EXPECT_TRUE(log.empty()) << text;
  }
}

TEST(ExternalLink, AHandlerThatCannotStartIsAFailure) {
  std::vector<Started> log;
  EXPECT_FALSE(open_external_url("https://example.com/", recorder(log, false)));
  // One entry shows that the start was tried once and that the false result comes from the
  // starter, not from a refused address.
  EXPECT_EQ(log.size(), 1u);
}

TEST(ProgramPath, TakesTheFirstAbsoluteFolderOfThePath) {
  testing_support::TempFolder scratch;
  for (const char* folder : {"first", "second", "relative"}) {
    testing_support::write_text(scratch / folder / "xdg-open", "#!/bin/sh\n");
    ::chmod((scratch / folder / "xdg-open").c_str(), 0755);
  }
  testing_support::write_text(scratch / "plain/xdg-open", "not executable");
  // The entries in order are a relative one, an empty one, "plain" with a file that lacks the
  // execute bit, then "second" and "first". The search has to pass over the first three, so the
  // answer is "second", by its place in PATH.
  const std::map<std::string, std::string> variables = {{"PATH", "relative::" + (scratch / "plain").native() + ":" +
                                                                     (scratch / "second").native() + ":" +
                                                                     (scratch / "first").native()}};
  const platform::EnvironmentLookup environment = [&](std::string_view name) -> std::optional<std::string> {
    const auto found = variables.find(std::string(name));
    return found == variables.end() ? std::nullopt : std::optional(found->second);
  };
  EXPECT_EQ(platform::find_program("xdg-open", environment), scratch / "second" / "xdg-open");
  // A name found in no PATH folder still gives a path, under /usr/bin, rather than an empty
  // result.
  EXPECT_EQ(platform::find_program("no-such-tool", environment), "/usr/bin/no-such-tool");
}

}  // namespace
}  // namespace quilmora
