/*
 * Checks how the raw command line is split into words and how those words become options,
 * overrides and the arguments text handed to the run.
 */
#include "launcher/command_line.h"

#include <gtest/gtest.h>

#include "script/engine_context.h"

namespace corvane {
namespace {

TEST(CommandLine, OptionsAnyCaseFirstMatchWins) {
  // Paths come back lowercased and option letters match in either case; the first /L wins over the
  // later -l, just as the first /k wins over the second.
  TCommandLine line = ParseCommandLine({"/S", "/L=C:\\Logs\\First.LOG", "-l=c:\\second.log", "/m=C:\\Dl\\Setup.EXE",
                                        "-p=D:\\Cache", "/k=SeCrEt", "/k=other"},
                                       "setup.exe ...");
  EXPECT_TRUE(line.silent);
  EXPECT_EQ(line.logPath, "c:\\logs\\first.log");
  EXPECT_EQ(line.selfExtractorPath, "c:\\dl\\setup.exe");
  EXPECT_EQ(line.cachedSetupFolder, "d:\\cache");
  EXPECT_EQ(line.archiveKey, "SeCrEt");  // a password keeps its letter case
  EXPECT_TRUE(line.overrides.empty());
}

TEST(CommandLine, DashSilentAndOverridesInOrder) {
  TCommandLine line =
      ParseCommandLine({"TARGETDIR=C:\\Program Files\\App", "-s", "/TARGETDIR=x", "-A=b", "NAME=a=b", "plain"}, "");
  EXPECT_TRUE(line.silent);
  ASSERT_EQ(line.overrides.size(), 2u);
  EXPECT_EQ(line.overrides[0], (std::pair<std::string, std::string>{"TARGETDIR", "C:\\Program Files\\App"}));
  EXPECT_EQ(line.overrides[1], (std::pair<std::string, std::string>{"NAME", "a=b"}));
}

// Only the exact option counts: /silent and a bare s leave the run interactive.
TEST(CommandLine, NotSilentWithoutTheOption) { EXPECT_FALSE(ParseCommandLine({"/silent", "s"}, "").silent); }

TEST(CommandLine, ArgumentsTextDropsTheProgramPath) {
  struct Case {
    const char* raw;
    const char* expected;
  } cases[] = {
      {"\"C:\\My Setups\\setup.exe\" /s TARGETDIR=C:\\x", "/s TARGETDIR=C:\\x"},
      {"setup.exe /s", "/s"},
      {"setup.exe", ""},
      {"\"C:\\My Setups\\setup.exe\"", ""},
      {"\"unclosed", ""},
  };
  // An unclosed quote around the program path swallows the whole line and leaves no arguments.
  for (const Case& c : cases)
    EXPECT_EQ(ArgumentsText(c.raw), c.expected) << c.raw;
}

TEST(CommandLine, SplitsTheRawLineQuotesGroupingBackslashesPlain) {
  using TWords = std::vector<std::string>;
  struct Case {
    const char* raw;
    TWords words;
  } cases[] = {
      {R"(setup.exe TARGETDIR="C:\My App\" /s)", {"setup.exe", R"(TARGETDIR=C:\My App\)", "/s"}},
      {R"("C:\My Setups\setup.exe" /s)", {R"(C:\My Setups\setup.exe)", "/s"}},
      {R"(setup.exe "TARGETDIR=C:\My App\")", {"setup.exe", R"(TARGETDIR=C:\My App\)"}},
      {R"(setup.exe \\server\share\ a\"b)", {"setup.exe", R"(\\server\share\)", R"(a\b)"}},
      {"setup.exe  \t /s\t-l=x  ", {"setup.exe", "/s", "-l=x"}},
      {R"(setup.exe "" x)", {"setup.exe", "", "x"}},
      {R"(setup.exe a"b c"d)", {"setup.exe", "ab cd"}},
      {R"(setup.exe "unclosed /s)", {"setup.exe", "unclosed /s"}},
      {"", {}},
      {"   ", {}},
  };
  // A backslash never escapes a quote, empty quotes give an empty word, quoted pieces join their
  // neighbours, an unclosed quote runs to the end, and tabs separate like blanks.
  for (const Case& c : cases)
    EXPECT_EQ(SplitCommandLine(c.raw), c.words) << c.raw;
}

// The engine's own split: a closing backslash before a quote keeps /s.
TEST(CommandLine, ParsesTheRawLineWithoutTheProgram) {
  TCommandLine line = ParseCommandLine(R"("C:\My Setups\setup.exe" TARGETDIR="C:\My App\" /s /k=Key)");
  EXPECT_TRUE(line.silent);
  ASSERT_EQ(line.overrides.size(), 1u);
  EXPECT_EQ(line.overrides[0], (std::pair<std::string, std::string>{"TARGETDIR", R"(C:\My App\)"}));
  EXPECT_EQ(line.archiveKey, "Key");
  // argumentsText keeps the raw line's quotes, unlike the split words.
  EXPECT_EQ(line.argumentsText, R"(TARGETDIR="C:\My App\" /s /k=Key)");
  // A single word is the program path, so /s here is not an option.
  EXPECT_FALSE(ParseCommandLine("/s").silent);  // the program's own name is no option
}

// The cached-setup folder and the archive key wait in the run's context for
// Apply Changes and the media archives.
TEST(CommandLine, EveryOptionReachesTheRun) {
  const TEngineContext engine(StartOptionsOf(
      ParseCommandLine(R"(setup.exe /S /l=C:\Log.TXT /m=C:\Sfx.EXE /p="D:\My Cache\" /k=PassWord NAME=v)")));
  const TStartOptions& options = engine.options;
  EXPECT_TRUE(options.silent);
  // The engine's flags take silent from the options as well.
  EXPECT_TRUE(engine.flags.silent);
  EXPECT_EQ(options.logPath, "c:\\log.txt");
  EXPECT_EQ(options.selfExtractorPath, "c:\\sfx.exe");
  EXPECT_EQ(options.cachedSetupFolder, "d:\\my cache\\");
  EXPECT_EQ(options.archiveKey, "PassWord");
  EXPECT_EQ(options.argumentsText, R"(/S /l=C:\Log.TXT /m=C:\Sfx.EXE /p="D:\My Cache\" /k=PassWord NAME=v)");
  EXPECT_EQ(options.overrides, (std::vector<std::pair<std::string, std::string>>{{"NAME", "v"}}));
}

}  // namespace
}  // namespace corvane
