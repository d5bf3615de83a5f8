/*
 * Drives the corvane-script tool through RunScriptTool with captured output and error streams, on
 * files in a fresh temporary folder for each test. Expected containers come from compiling the
 * same source in process and serializing it, so the tests compare whole bytes rather than parsed
 * fields. The cases cover compile with and without an engine executable, and dump with its round
 * trip back to the same container. They also cover the exit code and message of each usage, file
 * and input failure, and check's reports, warnings, dialog lookups and JSON output.
 */
#include "tools/corvane-script/script_tool.h"

#include "core/pe_image.h"
#include "core/script_container.h"
#include "core/tests/mini_pe.h"
#include "tools/corvane-script/source_compiler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace corvane::authoring {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using namespace std::string_literals;

// The second command carries a header and a media folder, and "FALSE|" has its "|" only at the
// end, so it is a plain value line.
constexpr const char* kSource =
    "title: Sample\n"
    "script:\n"
    "  Set Variable\n"
    "    TARGETDIR\n"
    "  Install Files [header=H0 media=OFFLINE\\]\n"
    "    app.exe\n"
    "    FALSE|\n"
    "    $TARGETDIR$\n";

struct TRun {
  int code;
  std::string out;
  std::string err;
};

// RunScriptTool writes only to the streams it is given, so each run's output and errors can be
// compared as strings.
TRun RunTool(const std::vector<std::string>& arguments) {
  std::ostringstream out;
  std::ostringstream err;
  const int code = RunScriptTool(arguments, out, err);
  return {code, out.str(), err.str()};
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteBytes(const fs::path& path, std::string_view bytes) {
  // The unnamed stream is closed at the end of the statement, so the file is complete before the
  // next line reads it.
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The file name matters: its last path component seeds the GUIDs and codes the compiler makes, so
// tests pass the name the tool sees.
std::string ContainerOf(const std::string& source, const std::string& fileName) {
  return TScriptContainer(CompileSource(source, fileName)).Serialize();
}

std::string AsText(const test::TBytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A file name as JSON writes it: a Windows path's backslashes doubled.
std::string InJson(const std::string& text) {
  std::string json;
  for (const char c : text) {
    json += c == '\\' ? "\\\\" : std::string(1, c);
  }
  return json;
}

class ScriptTool : public ::testing::Test {
protected:
  void SetUp() override {
    // The steady clock count gives each run its own folder name, so files from another run do not
    // meet this one.
    folder_ = fs::temp_directory_path() /
              ("corvane_script_test_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(folder_);
    // Every test starts with kSource in its folder as setup.cvscript.
    WriteBytes(Path("setup.cvscript"), kSource);
  }

  void TearDown() override { fs::remove_all(folder_); }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  fs::path folder_;
};

TEST_F(ScriptTool, CompileWritesTheContainerOfTheSource) {
  const TRun run = RunTool({"compile", Path("setup.cvscript"), "-o", Path("setup.container")});
  ASSERT_EQ(run.code, kExitOk) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string container = ReadBytes(Path("setup.container"));
  // The same full path the tool was given, so the GUIDs seeded from its name agree.
  EXPECT_EQ(container, ContainerOf(kSource, Path("setup.cvscript")));
  // Command 1 is Install Files, whose header=H0 lands in the header table.
  EXPECT_EQ(TScriptContainer::Parse(container).CommandHeader(1), "H0");
}

// An unstripped MinGW engine carries its symbol table after the image, and an
// engine that went through compile before carries an old container there.
TEST_F(ScriptTool, CompileWithAnEngineAppendsAtTheImageEndDroppingWhatFollowed) {
  const std::string image = AsText(test::MiniPe(240, {{0x400, 0x200}, {0x200, 0x200}}));
  // Only the image and the new container are expected; none of the bytes that followed the image
  // survive.
  const std::string expected = image + ContainerOf(kSource, Path("setup.cvscript"));
  // The s suffix keeps the embedded NUL, where a plain literal would end the string there.
  WriteBytes(Path("engine.exe"), image + "symbol table and strings\0\x01\x02"s + "$\r\n$\r\n");

  TRun run = RunTool({"compile", Path("setup.cvscript"), "--engine", Path("engine.exe"), "-o", Path("setup.exe")});
  ASSERT_EQ(run.code, kExitOk) << run.err;
  EXPECT_EQ(ReadBytes(Path("setup.exe")), expected);

  // Rebuilding in place replaces the container instead of stacking a second.
  run = RunTool({"compile", Path("setup.cvscript"), "-o", Path("setup.exe"), "--engine", Path("setup.exe")});
  ASSERT_EQ(run.code, kExitOk) << run.err;
  EXPECT_EQ(ReadBytes(Path("setup.exe")), expected);

  // Dumping the engine-bound file and compiling the result gives the same container;
  // again.container has no engine, so the image is put before it for the comparison.
  run = RunTool({"dump", Path("setup.exe"), "-o", Path("dumped.cvscript")});
  ASSERT_EQ(run.code, kExitOk) << run.err;
  EXPECT_EQ(run.err, "");
  run = RunTool({"compile", Path("dumped.cvscript"), "-o", Path("again.container")});
  ASSERT_EQ(run.code, kExitOk) << run.err;
  EXPECT_EQ(image + ReadBytes(Path("again.container")), expected);
}

#ifdef _WIN32
// Under Wine the test program itself is a real MinGW engine to append to.
TEST_F(ScriptTool, CompileWithThisMinGwExecutableAsEngine) {
  // Wine shows the host's root as drive Z:, so the build's path to this program is read through
  // it.
  const std::string self = ReadBytes(std::string("Z:") + CORVANE_TEST_EXE);
  const std::optional<std::size_t> imageEnd =
      FindImageEnd({reinterpret_cast<const std::uint8_t*>(self.data()), self.size()});
  ASSERT_TRUE(imageEnd);
  WriteBytes(Path("engine.exe"), self);

  const TRun run =
      RunTool({"compile", Path("setup.cvscript"), "--engine", Path("engine.exe"), "-o", Path("setup.exe")});
  ASSERT_EQ(run.code, kExitOk) << run.err;
  const std::string written = ReadBytes(Path("setup.exe"));
  const std::string container = ContainerOf(kSource, Path("setup.cvscript"));
  EXPECT_EQ(written, self.substr(0, *imageEnd) + container);
  EXPECT_THAT(RunTool({"dump", Path("setup.exe")}).out, HasSubstr("  Install Files [header=H0 media=OFFLINE\\]"));
}
#endif

TEST_F(ScriptTool, DumpWritesSourceToStandardOutput) {
  // Only the last path component seeds the GUIDs, so the bare name gives the same container as the
  // full path compiled elsewhere.
  WriteBytes(Path("setup.container"), ContainerOf(kSource, "setup.cvscript"));
  const TRun run = RunTool({"dump", Path("setup.container")});
  ASSERT_EQ(run.code, kExitOk) << run.err;
  EXPECT_THAT(run.out, HasSubstr("\ntitle: Sample\n"));
  // The dumped source compiles under another name to the same bytes, so the GUIDs and codes it
  // needs are written out in it rather than made again from the name.
  EXPECT_EQ(ContainerOf(run.out, "x.cvscript"), ContainerOf(kSource, "setup.cvscript"));
}

TEST_F(ScriptTool, DumpNotesAContainerCompileWouldWriteDifferently) {
  std::string container = ContainerOf(kSource, "setup.cvscript");
  std::string lf;
  // Dropping every carriage return gives a container compile would not write, but one that dump
  // can still read.
  for (char c : container) {
    if (c != '\r') {
      lf += c;
    }
  }
  WriteBytes(Path("lf.container"), lf);
  const TRun run = RunTool({"dump", Path("lf.container")});
  EXPECT_EQ(run.code, kExitOk);
  EXPECT_THAT(run.err, HasSubstr("lf.container: note: the container is not written the way compile writes one"));
  // The dumped source compiles back to the container compile writes, with its carriage returns,
  // not to the altered one that was read.
  EXPECT_EQ(ContainerOf(run.out, "x.cvscript"), container);
}

TEST_F(ScriptTool, FailuresGiveTheDocumentedExitCodes) {
  WriteBytes(Path("bad.cvscript"), "title: ok\nscript:\n  Set Variable [bogus]\n");
  WriteBytes(Path("damaged.container"), "Set Variable\r\n$\r\n");
  WriteBytes(Path("text.exe"), "not an executable");
  const std::string image = AsText(test::MiniPe(224, {{0x400, 0x200}}));
  // bare.exe ends at its image, symbols.exe has bytes after it that are no container, and cut.exe
  // lacks the image's last byte.
  WriteBytes(Path("bare.exe"), image);
  WriteBytes(Path("symbols.exe"), image + "symbol table");
  WriteBytes(Path("cut.exe"), image.substr(0, image.size() - 1));
  // An output path that is a folder makes opening it for writing fail.
  fs::create_directories(folder_ / "a folder");

  struct Case {
    std::vector<std::string> arguments;
    int code;
    std::string message;
  };
  const Case cases[] = {
      {{}, kExitUsage, "Usage:"},
      {{"build", "x"}, kExitUsage, "unknown command \"build\""},
      {{"compile", Path("setup.cvscript")}, kExitUsage, "compile needs -o OUTPUT"},
      {{"compile", "-o", Path("x")}, kExitUsage, "compile needs an input file"},
      {{"compile", Path("setup.cvscript"), "-o"}, kExitUsage, "-o needs a file name"},
      {{"compile", Path("setup.cvscript"), "-o", Path("x"), "-o", Path("y")}, kExitUsage, "-o is given twice"},
      {{"compile", Path("setup.cvscript"), Path("more"), "-o", Path("x")}, kExitUsage, "is one too many"},
      {{"compile", Path("setup.cvscript"), "-o", Path("x"), "--quiet"}, kExitUsage, "unknown option \"--quiet\""},
      {{"dump", Path("setup.container"), "--engine", Path("e")}, kExitUsage, "unknown option \"--engine\""},
      {{"check", Path("setup.cvscript"), "-o", Path("x")}, kExitUsage, "unknown option \"-o\" for check"},
      {{"compile", Path("setup.cvscript"), "-o", Path("x"), "--format=json"},
       kExitUsage,
       "unknown option \"--format=json\" for compile"},
      {{"check", Path("setup.cvscript"), "--format=xml"}, kExitUsage, "unknown format \"xml\""},
      {{"check", Path("setup.cvscript"), "--resource", Path("nowhere")},
       kExitFileError,
       Path("nowhere") + ": not a folder"},
      {{"compile", Path("missing.cvscript"), "-o", Path("x")},
       kExitFileError,
       Path("missing.cvscript") + ": cannot be opened"},
      {{"compile", Path("setup.cvscript"), "-o", Path("a folder")},
       kExitFileError,
       "a folder: cannot be opened for writing"},
      {{"compile", Path("bad.cvscript"), "-o", Path("x")},
       kExitBadInput,
       Path("bad.cvscript") + ":3: unknown attribute \"bogus\""},
      {{"compile", Path("setup.cvscript"), "--engine", Path("text.exe"), "-o", Path("x")},
       kExitBadInput,
       "text.exe: not a Windows executable"},
      {{"compile", Path("setup.cvscript"), "--engine", Path("cut.exe"), "-o", Path("x")},
       kExitBadInput,
       "cut.exe: not a Windows executable, or cut short"},
      {{"dump", Path("damaged.container")}, kExitBadInput, "section 2 (command GUIDs) ends before"},
      {{"dump", Path("bare.exe")}, kExitBadInput, "bare.exe: the executable carries no script container"},
      {{"dump", Path("symbols.exe")}, kExitBadInput, "the data after the executable image is not a script container"},
      {{"dump", Path("cut.exe")}, kExitBadInput, "cut.exe: not a Windows executable, or cut short"},
  };
  for (const Case& c : cases) {
    const TRun run = RunTool(c.arguments);
    // Each case is labelled by its first and last argument, or "(none)" for the empty argument
    // list.
    const std::string what = c.arguments.empty() ? "(none)" : c.arguments.front() + " ... " + c.arguments.back();
    EXPECT_EQ(run.code, c.code) << what << "\n" << run.err;
    EXPECT_THAT(run.err, HasSubstr(c.message)) << what;
    // No failing run writes to standard output.
    EXPECT_EQ(run.out, "") << what;
  }
  // None of the failing compiles leaves an output file behind.
  EXPECT_FALSE(fs::exists(folder_ / "x"));
}

// Sources the engine's validator refuses, each with the one report the
// engine's first stop gives: at the line where the offending command starts.
TEST_F(ScriptTool, CheckReportsWhereTheEngineWouldStop) {
  // The three parameter lines of a condition, shared by several cases.
  const std::string kCondition = "    0\n    1\n    FALSE\n";
  struct Case {
    const char* what;
    std::string script;  // after "title:" and "script:": the first command is on line 3
    std::string report;  // without the "FILE:" in front of each line
  };
  const Case cases[] = {
      {"an If without End, at the last command", "  Set Variable\n    X\n    1\n  If\n    X\n" + kCondition,
       "6: Insufficient END statements\n"},
      {"more Ends than blocks", "  If\n    SILENT\n" + kCondition + "  End\n  End\n", "9: Too many END statements\n"},
      {"a misspelt command leaves its variable undefined",
       "  Set Varible\n    X\n    1\n  If\n    X\n" + kCondition + "  End\n",
       "3: warning: \"Set Varible\" is neither a command of the engine nor a plug-in of this script: the engine "
       "skips it; did you mean \"Set Variable\"?\n6: Variable not defined: X\n"},
      {"a label inside a block", "  If\n    SILENT\n" + kCondition + "  Label\n    Again\n  End\n",
       "8: LABEL statements cannot be nested inside loops/conditionals\n"},
      {"a label given twice", "  Label\n    Again\n  Label\n    AGAIN\n", "5: LABEL re-defined: AGAIN\n"},
      {"a jump to no label", "  GoTo Label\n    Nowhere\n", "3: LABEL undefined: Nowhere\n"},
      {"a result without its variable", "  Is MSI Setup Installed\n    {PRODUCT}\n", "3: Variable required\n"},
      {"a string command on an undefined variable", "  Convert Case\n    NAME\n    0\n",
       "3: Variable not defined: NAME\n"},
      {"a dialog without its name", "  Display Dialog\n    ||\n", "3: Dialog name not specified\n"},
      {"a message box in a wizard loop",
       "  Wizard Loop\n  MessageBox\n    Title\n    Text\n    0\n    1\n    ||\n  End\n",
       "4: Statements other than DISPLAY DIALOG not allowed inside WIZARD LOOP\n"},
      {"files deleted by no mode", "  Delete Files [header=H1]\n    C:\\x\n    ||\n    FALSE\n    FALSE\n",
       "3: At least one delete mode must be selected\n"},
      {"files installed nowhere", "  Install Files [header=H1]\n    app.exe\n",
       "3: A target folder must be specified for files that are being installed. "
       "The value $TARGETDIR$ represents the destination folder chosen by the user.\n"},
      {"a media block without its address", "  Web Media Block\n    Disk1\n",
       "3: Web Media Block must have a download URL\n"},
      {"two faults: the structure is checked before the condition above it",
       "  If\n    UNDEFINED\n" + kCondition + "  Set Variable\n    A\n    1\n", "8: Insufficient END statements\n"},
      {"two faults in commands: the first", "  Convert Case\n    NAME\n    0\n  GoTo Label\n    Nowhere\n",
       "3: Variable not defined: NAME\n"},
  };
  for (const Case& c : cases) {
    // Each case overwrites faulty.cvscript, so the cases run one after another on the same file.
    WriteBytes(Path("faulty.cvscript"), "title: t\nscript:\n" + c.script);
    const TRun run = RunTool({"check", Path("faulty.cvscript")});
    std::string expected;
    // Puts "FILE:" before each line of a report; every report ends with a line break, so no piece
    // is lost.
    for (std::size_t start = 0, end; (end = c.report.find('\n', start)) != std::string::npos; start = end + 1) {
      expected += Path("faulty.cvscript") + ":" + c.report.substr(start, end + 1 - start);
    }
    // An error gives the bad-input code, and check writes its reports to standard output, leaving
    // the error stream empty.
    EXPECT_EQ(run.code, kExitBadInput) << c.what;
    EXPECT_EQ(run.out, expected) << c.what;
    EXPECT_EQ(run.err, "") << c.what;
  }
}

// Plug-ins are known names in any letter case, disabled lines are never run,
// a command the engine runs ("Hide Dialog") is no warning, and a name far
// from every known one gets no guess.
TEST_F(ScriptTool, CheckWarnsOfCommandsTheEngineWouldSkip) {
  WriteBytes(Path("skips.cvscript"),
             "title: t\n"
             "plugins:\n"
             "  Sample Plug-in\n"
             "script:\n"
             "  sample plug-in\n"       // 5
             "  Sample Plugin\n"        // 6
             "  Code Folding Region\n"  // 7
             "  Nonsense [disabled]\n"  // 8
             "  Hide Dialog\n"          // 9
             "  set variable\n"         // 10
             "    X\n");
  const TRun run = RunTool({"check", Path("skips.cvscript")});
  const std::string file = Path("skips.cvscript");
  // Warnings alone leave the exit code at ok.
  EXPECT_EQ(run.code, kExitOk);
  EXPECT_EQ(run.out,
            file +
                ":6: warning: \"Sample Plugin\" is neither a command of the engine nor a plug-in of this script: "
                "the engine skips it; did you mean \"Sample Plug-in\"?\n" +
                file +
                ":7: warning: \"Code Folding Region\" is neither a command of the engine nor a plug-in of this "
                "script: the engine skips it\n" +
                file +
                ":10: warning: \"set variable\" is neither a command of the engine nor a plug-in of this script: "
                "the engine skips it; did you mean \"Set Variable\"?\n");
}

// Dialog files are found as the engine finds them on Windows: letter case
// ignored, backslashes between folders.
TEST_F(ScriptTool, CheckLooksForDialogFilesInTheResourceFolder) {
  fs::create_directories(folder_ / "res" / "Dialogs");
  // WELCOME.dfm has no rules file beside it; licence.dfm has LICENCE.DFM.kelf in the Dialogs
  // subfolder.
  WriteBytes(folder_ / "res" / "WELCOME.dfm", "");
  WriteBytes(folder_ / "res" / "Dialogs" / "licence.dfm", "");
  WriteBytes(folder_ / "res" / "Dialogs" / "LICENCE.DFM.kelf", "");
  // Lines 2 to 4 given: the engine would read missing ones from the next block.
  const auto display = [](const std::string& dialog) { return "    " + dialog + "\n    ||\n    TRUE\n    ||\n"; };
  WriteBytes(Path("dialogs.cvscript"),
             "title: t\nscript:\n"
             "  Display Dialog\n" +
                 display("Welcome") +                                  // 3: no rules file
                 "  Display Dialog\n" + display("dialogs\\Licence") +  // 8: both there
                 "  Display Dialog [disabled]\n" + display("Gone") +   // 13: never shown
                 "  Display Dialog\n" + display("Finish"));            // 18: neither
  const std::string file = Path("dialogs.cvscript");
  const std::string folder = "\"" + Path("res") + "\"";

  const TRun run = RunTool({"check", file, "--resource", Path("res")});
  EXPECT_EQ(run.code, kExitOk);
  EXPECT_EQ(
      run.out,
      file + ":3: warning: the rules file \"Welcome.dfm.kelf\" is not in the resource folder " + folder + "\n" +  //
          file + ":18: warning: the dialog file \"Finish.dfm\" is not in the resource folder " + folder + "\n" +  //
          file + ":18: warning: the rules file \"Finish.dfm.kelf\" is not in the resource folder " + folder + "\n");
  // Without --resource no dialog files are looked for, so nothing is reported.
  EXPECT_EQ(RunTool({"check", file}).out, "");
}

// JSON cannot carry the engine's 8-bit texts: high bytes and line breaks are escaped.
TEST_F(ScriptTool, CheckInJsonGivesLineCommandIndexAndMessage) {
  WriteBytes(Path("typo.cvscript"),
             "title: t\nscript:\n  Set Varible\n    X\n    1\n  Caf\xE9\n"
             "  Install Files [header=H1]\n    app.exe\n");
  TRun run = RunTool({"check", Path("typo.cvscript"), "--format=json"});
  EXPECT_EQ(run.code, kExitBadInput);
  EXPECT_EQ(run.out,
            "{\"file\": \"" + InJson(Path("typo.cvscript")) +
                "\", \"diagnostics\": [\n"
                "  {\"severity\": \"warning\", \"line\": 3, \"command\": 0, \"message\": \"\\\"Set Varible\\\" is "
                "neither a command of the engine nor a plug-in of this script: the engine skips it; did you "
                "mean \\\"Set Variable\\\"?\"},\n"
                "  {\"severity\": \"warning\", \"line\": 6, \"command\": 1, \"message\": \"\\\"Caf\\u00e9\\\" is "
                "neither a command of the engine nor a plug-in of this script: the engine skips it\"},\n"
                "  {\"severity\": \"error\", \"line\": 7, \"command\": 2, \"message\": \"A target folder must be "
                "specified for files that are being installed.\\u000dThe value $TARGETDIR$ represents the "
                "destination folder chosen by the user.\"}\n"
                "]}\n");

  // A fault in the source format has a line but no command.
  WriteBytes(Path("syntax.cvscript"), "title: t\nscript:\n  Set Variable [bogus]\n");
  run = RunTool({"check", Path("syntax.cvscript"), "--format=json"});
  EXPECT_EQ(run.code, kExitBadInput);
  EXPECT_EQ(run.out, "{\"file\": \"" + InJson(Path("syntax.cvscript")) +
                         "\", \"diagnostics\": [\n"
                         "  {\"severity\": \"error\", \"line\": 3, \"command\": null, \"message\": \"unknown attribute "
                         "\\\"bogus\\\" (known: disabled, header=, media=, guid=, mark=, empty-block)\"}\n"
                         "]}\n");

  // A source without faults gives an empty diagnostics array and exit code ok.
  run = RunTool({"check", Path("setup.cvscript"), "--format=json"});
  EXPECT_EQ(run.code, kExitOk);
  EXPECT_EQ(run.out, "{\"file\": \"" + InJson(Path("setup.cvscript")) + "\", \"diagnostics\": []}\n");
}

// The command names of a verbatim list have lines of their own.
TEST_F(ScriptTool, CheckFindsTheLineOfAVerbatimCommandName) {
  WriteBytes(Path("verbatim.cvscript"),
             "title: t\n"
             "command-names:\n"
             "  Set Variable\n"
             "  If\n"
             "command-guids:\n"
             "  {A0000000-0000-0000-0000-000000000001}\n"
             "  {A0000000-0000-0000-0000-000000000002}\n");
  const TRun run = RunTool({"check", Path("verbatim.cvscript")});
  EXPECT_EQ(run.code, kExitBadInput);
  EXPECT_EQ(run.out, Path("verbatim.cvscript") + ":4: Insufficient END statements\n");
}

TEST_F(ScriptTool, CompileWritesNothingForAScriptTheEngineWouldRefuse) {
  const std::string source =
      "title: t\nscript:\n  Nonsense\n  Does File/Folder Exist\n    R\n    ||\n  If\n    R\n    0\n    1\n    FALSE\n";
  WriteBytes(Path("open.cvscript"), source);
  const std::string file = Path("open.cvscript");

  // The check runs before anything is written, so the error leaves no file, and the refusal names
  // --no-check.
  TRun run = RunTool({"compile", file, "-o", Path("open.container")});
  EXPECT_EQ(run.code, kExitBadInput);
  EXPECT_EQ(run.err, file +
                         ":3: warning: \"Nonsense\" is neither a command of the engine nor a plug-in of this script: "
                         "the engine skips it\n" +
                         file + ":7: Insufficient END statements\n" + "corvane-script: " + Path("open.container") +
                         " not written: the engine would not run this script (--no-check writes it anyway)\n");
  EXPECT_FALSE(fs::exists(folder_ / "open.container"));

  // --no-check writes the same bytes the in-process compile gives, with nothing on the error
  // stream.
  run = RunTool({"compile", file, "--no-check", "-o", Path("open.container")});
  EXPECT_EQ(run.code, kExitOk);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadBytes(Path("open.container")), ContainerOf(source, file));

  // Warnings alone do not stop it.
  WriteBytes(Path("closed.cvscript"), source + "  End\n");
  run = RunTool({"compile", Path("closed.cvscript"), "-o", Path("closed.container")});
  EXPECT_EQ(run.code, kExitOk);
  EXPECT_THAT(run.err, StartsWith(Path("closed.cvscript") + ":3: warning: "));
  EXPECT_EQ(ReadBytes(Path("closed.container")), ContainerOf(source + "  End\n", Path("closed.cvscript")));
}

TEST_F(ScriptTool, HelpShowsTheUsage) {
  // A top-level --help and -h after a command both print the usage to standard output with exit
  // code ok.
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--help"}, {"compile", "-h"}}) {
    const TRun run = RunTool(arguments);
    EXPECT_EQ(run.code, kExitOk);
    EXPECT_THAT(run.out, StartsWith("Usage:\n  corvane-script compile SOURCE -o OUTPUT [--engine ENGINE.exe]\n"));
    EXPECT_THAT(run.out, HasSubstr("Exit codes: 0 done; 1 faulty"));
  }
}

}  // namespace
}  // namespace corvane::authoring
