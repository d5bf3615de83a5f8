/*
 * Checks the pure helpers behind the installer job: the command line and removal properties built
 * from the operation, settings and folders, and the choice of operation. Also covered are the
 * short-form and media-package folder rules, reserved property names, the transfer file and its
 * text, and the settings read from variables. The rest maps installer result codes to verdicts and
 * words, picks and trims failure text, and lays out the log header.
 */
#include "installer/installer_job.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane {
namespace {

// Folders with no spaces and no quote flags, whose command-line tail is kPlainTail.
TJobFolders PlainFolders() {
  return {.msiFolder = "C:\\WORK\\KEL1\\", .dataFolder = "C:\\SETUP\\DATA\\", .mediaPackageFolder = "\\SETUP\\"};
}

// Every entry ends in a space, the last one included. SOURCELIST is the data folder, then the work
// folder, joined by a semicolon.
constexpr const char* kPlainTail =
    "ARPSYSTEMCOMPONENT=1 ARPNOREMOVE=1 ARPNOMODIFY=1 ARPNOREPAIR=1 SRCDIR=C:\\SETUP\\DATA\\ "
    "SOURCELIST=C:\\SETUP\\DATA\\;C:\\WORK\\KEL1\\ MEDIAPACKAGEPATH=\\SETUP\\ REBOOT=R ";

TEST(InstallerCommandLine, FirstEntryFollowsTheOperationAndTheInstalledProduct) {
  struct TCase {
    TInstallerOperation operation;
    bool installed;
    const char* expectedStart;
  };
  // An installed product always gets the reinstall entry, whatever the operation.
  const TCase cases[] = {
      {TInstallerOperation::Install, false, "ADDLOCAL=ALL "},
      {TInstallerOperation::Install, true, "REINSTALL=ALL REINSTALLMODE=vomus "},
      {TInstallerOperation::Advertise, false, "ADVERTISE=ALL "},
      {TInstallerOperation::Advertise, true, "REINSTALL=ALL REINSTALLMODE=vomus "},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(InstallerCommandLine(c.operation, c.installed, {.allUsers = true}, PlainFolders()),
              std::string(c.expectedStart) + "ALLUSERS=1 " + kPlainTail);
  }
}

TEST(InstallerCommandLine, OnlyAnExactTrueMakesAnAllUsersInstall) {
  // The name matches in any case, but only the value "TRUE" sets allUsers: "true" and "-1" both
  // give ALLUSERS="".
  for (const char* value : {"true", "True", "-1", "FALSE", ""}) {
    const TJobSettings settings = JobSettingsOf({{"ALLUSERS", value}});
    EXPECT_EQ(InstallerCommandLine(TInstallerOperation::Install, false, settings, PlainFolders()),
              std::string("ADDLOCAL=ALL ALLUSERS=\"\" ") + kPlainTail)
        << value;
  }
  EXPECT_TRUE(JobSettingsOf({{"allusers", "TRUE"}}).allUsers);
}

TEST(InstallerCommandLine, QuoteFlagsQuoteTheirValuesAndEitherQuotesTheSourceList) {
  TJobFolders folders{.msiFolder = "C:\\Work Folder\\",
                      .msiQuote = true,
                      .dataFolder = "C:\\SETUP\\DATA\\",
                      .mediaPackageFolder = "\\SETUP\\"};
  // msiQuote quotes the whole SOURCELIST, not just its work-folder half.
  EXPECT_EQ(InstallerCommandLine(TInstallerOperation::Install, false, {}, folders),
            "ADDLOCAL=ALL ALLUSERS=\"\" ARPSYSTEMCOMPONENT=1 ARPNOREMOVE=1 ARPNOMODIFY=1 ARPNOREPAIR=1 "
            "SRCDIR=C:\\SETUP\\DATA\\ SOURCELIST=\"C:\\SETUP\\DATA\\;C:\\Work Folder\\\" "
            "MEDIAPACKAGEPATH=\\SETUP\\ REBOOT=R ");
  folders = {.msiFolder = "C:\\WORK\\",
             .dataFolder = "D:\\My Setup\\data\\",
             .dataQuote = true,
             .mediaPackageFolder = "\\My Setup\\"};
  // dataQuote quotes SRCDIR and SOURCELIST, and MEDIAPACKAGEPATH is quoted as well, since it comes
  // from the same data folder.
  EXPECT_EQ(InstallerCommandLine(TInstallerOperation::Install, false, {}, folders),
            "ADDLOCAL=ALL ALLUSERS=\"\" ARPSYSTEMCOMPONENT=1 ARPNOREMOVE=1 ARPNOMODIFY=1 ARPNOREPAIR=1 "
            "SRCDIR=\"D:\\My Setup\\data\\\" SOURCELIST=\"D:\\My Setup\\data\\;C:\\WORK\\\" "
            "MEDIAPACKAGEPATH=\"\\My Setup\\\" REBOOT=R ");
  // A patch keeps ADDLOCAL and ALLUSERS, drops the ARP entries, SOURCELIST, MEDIAPACKAGEPATH and
  // REBOOT, and adds SRCDIREX with the same value as SRCDIR.
  EXPECT_EQ(InstallerCommandLine(TInstallerOperation::Patch, false, {.allUsers = true}, folders),
            "ADDLOCAL=ALL ALLUSERS=1 SRCDIR=\"D:\\My Setup\\data\\\" SRCDIREX=\"D:\\My Setup\\data\\\" ");
}

TEST(InstallerCommandLine, RemovalSetsTheSameValuesAsProperties) {
  TJobFolders folders = PlainFolders();
  folders.dataQuote = true;
  using TPairs = std::vector<std::pair<std::string, std::string>>;
  // The quotes belong to the values themselves. ALLUSERS is "" unless allUsers is set, when it is
  // "1".
  EXPECT_EQ(RemovalProperties({}, folders), (TPairs{{"ALLUSERS", ""},
                                                    {"REMOVE", "ALL"},
                                                    {"SRCDIR", "\"C:\\SETUP\\DATA\\\""},
                                                    {"SOURCELIST", "\"C:\\SETUP\\DATA\\;C:\\WORK\\KEL1\\\""},
                                                    {"MEDIAPACKAGEPATH", "\"\\SETUP\\\""},
                                                    {"REBOOT", "R"}}));
  EXPECT_EQ(RemovalProperties({.allUsers = true}, folders).front().second, "1");
}

TEST(InstallerOperation, LinesThreeAndFourChooseIt) {
  EXPECT_EQ(OperationOf(true, false), TInstallerOperation::Install);
  // Install wins when both flags are set.
  EXPECT_EQ(OperationOf(true, true), TInstallerOperation::Install);
  EXPECT_EQ(OperationOf(false, true), TInstallerOperation::Remove);
  EXPECT_EQ(OperationOf(false, false), TInstallerOperation::Advertise);
}

TEST(JobFolders, ShortFormsAndTheMediaPackageFolder) {
  EXPECT_EQ(ShortFormOf("C:\\Long Name\\", "C:\\LONGNA~1\\").path, "C:\\LONGNA~1\\");
  EXPECT_FALSE(ShortFormOf("C:\\Long Name\\", "C:\\LONGNA~1\\").quote);
  // No short form, or one that keeps a space: the long form, quoted.
  EXPECT_TRUE(ShortFormOf("C:\\Long Name\\", std::nullopt).quote);
  EXPECT_EQ(ShortFormOf("C:\\Long Name\\", std::nullopt).path, "C:\\Long Name\\");
  EXPECT_TRUE(ShortFormOf("C:\\Long Name\\", "C:\\Long Name\\").quote);

  // Drops the drive, or a UNC host and share, along with the last folder; the trailing backslash
  // is optional. "\\host\share\setup\data\" gives "\setup\".
  EXPECT_EQ(MediaPackageFolderOf("C:\\Setup\\data\\"), "\\Setup\\");
  EXPECT_EQ(MediaPackageFolderOf("C:\\Setup\\data"), "\\Setup\\");
  EXPECT_EQ(MediaPackageFolderOf("\\\\host\\share\\setup\\data\\"), "\\setup\\");
}

TEST(ReservedPropertyNames, AnyCaseOfAnInstallerPropertyIsReserved) {
  for (const char* name : {"reboot", "REBOOT", "SourceDir", "SOURCEDIR", "VersionMsi", "SOURCEDIRPRODUCT", "ACTION",
                           "mediasourcedir", "TARGETDIR_NOT", "SUPPORTDIR"}) {
    // Matching is exact and case-insensitive: "TARGETDIR_NOT" is not reserved, and TARGETDIR
    // itself is allowed.
    EXPECT_EQ(IsReservedPropertyName(name), std::string_view(name) != "TARGETDIR_NOT") << name;
  }
  for (const char* name : {"TARGETDIR", "TITLE", "SILENT", "MYVALUE", ""}) {
    EXPECT_FALSE(IsReservedPropertyName(name)) << name;
  }
}

TEST(TransferFile, RecordsInOrderWithNormalisedValuesAndMultiLineValues) {
  TInstallerJobRequest request;
  request.operation = TInstallerOperation::Install;
  // Variables get their doubled backslashes collapsed, except a leading UNC pair, and $NEWLINE$
  // becomes CRLF; the reserved "reboot" is dropped.
  request.variables = {{"TARGETDIR", "C:\\\\Program Files\\\\App\\"},
                       {"reboot", "Force"},
                       {"NOTES", "one$NEWLINE$two"},
                       {"UNC", "\\\\host\\\\share"},
                       {"PASSWORD", "secret"}};
  request.properties = {"AREGISTRY0", "TRUE", "PREGISTRY0_1", "$TARGETDIR$bin"};
  const std::vector<TTransferRecord> records = TransferRecords(request, PlainFolders());
  // SourceDir and MEDIAPACKAGEPATH come first, then the property pairs with $TARGETDIR$ expanded,
  // then the variables in their given order.
  const std::vector<TTransferRecord> expected = {{"SourceDir", "C:\\SETUP\\DATA\\"},
                                                 {"MEDIAPACKAGEPATH", "\\SETUP\\"},
                                                 {"AREGISTRY0", "TRUE"},
                                                 {"PREGISTRY0_1", "C:\\Program Files\\App\\bin"},
                                                 {"TARGETDIR", "C:\\Program Files\\App\\"},
                                                 {"NOTES", "one\r\ntwo"},
                                                 {"UNC", "\\\\host\\share"},
                                                 {"PASSWORD", "secret"}};
  EXPECT_EQ(records, expected);

  // Each record is name, value and "$ex", each ending in CRLF, so an empty value leaves an empty
  // line.
  EXPECT_EQ(TransferFileText({{"NOTES", "one\r\ntwo"}, {"EMPTY", ""}}),
            "NOTES\r\none\r\ntwo\r\n$ex\r\nEMPTY\r\n\r\n$ex\r\n");
  // The folder and name are simply joined, which relies on the folder's trailing backslash.
  EXPECT_EQ(TransferFilePath("C:\\TEMP\\", "{GUID}"), "C:\\TEMP\\{GUID}");
}

TEST(TransferFile, PatchNamesTheSourceFolderTwice) {
  TInstallerJobRequest request;
  request.operation = TInstallerOperation::Patch;
  // A patch has no properties or variables here, and no MEDIAPACKAGEPATH record.
  const std::vector<TTransferRecord> records = TransferRecords(request, PlainFolders());
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0], (TTransferRecord{"SourceDir", "C:\\SETUP\\DATA\\"}));
  EXPECT_EQ(records[1], (TTransferRecord{"SRCDIREX", "C:\\SETUP\\DATA\\"}));
}

TEST(JobSettings, SilentAndCaptionFromTheVariables) {
  // Unlike ALLUSERS, SILENT accepts "true" in any case, but "-1" is not silent; TITLE gives the
  // caption.
  const TJobSettings settings = JobSettingsOf({{"silent", "true"}, {"TITLE", "My Product"}});
  EXPECT_TRUE(settings.silent);
  EXPECT_EQ(settings.caption, "My Product");
  EXPECT_FALSE(JobSettingsOf({{"SILENT", "-1"}}).silent);
}

TEST(InstallerOutcome, ResultCodesAndWords) {
  EXPECT_EQ(VerdictOf(0), TInstallerVerdict::Success);
  // 3010 and 1641 both mean a restart is needed; the other nonzero codes shown fail.
  EXPECT_EQ(VerdictOf(3010), TInstallerVerdict::RestartNeeded);
  EXPECT_EQ(VerdictOf(1641), TInstallerVerdict::RestartNeeded);
  EXPECT_EQ(VerdictOf(1603), TInstallerVerdict::Failed);
  EXPECT_EQ(VerdictOf(1602), TInstallerVerdict::Failed);
  EXPECT_EQ(ResultWord(TJobResult::Failed), "ERROR");
  EXPECT_EQ(ResultWord(TJobResult::Cancelled), "CANCEL");
  EXPECT_EQ(ResultWord(TJobResult::Completed), "COMPLETE");
  EXPECT_EQ(ResultWord(TJobResult::RestartNeeded), "REBOOT");
}

TEST(InstallerOutcome, FailureTextFallsBackAndLosesASinglePeriodAtItsEnd) {
  struct TCase {
    const char* own;
    const char* last;
    const char* expected;
  };
  // The command's own text wins over the last error, which is used only when the own text is
  // empty; the fallback applies when both are empty. A final period is dropped only when it is the
  // string's first period, so "Disk full." loses it but ".." and "Version 1.0. Fatal." keep
  // theirs.
  const TCase cases[] = {
      {"Fatal error during installation.", "ignored", "Fatal error during installation"},
      {"Version 1.0. Fatal.", "", "Version 1.0. Fatal."},  // its first period is not its last character
      {"", "Error 1722. A program failed", "Error 1722. A program failed"},
      {"", "Disk full.", "Disk full"},
      {"", "", "General setup failure"},
      {"..", "", ".."},
      {".", "", ""},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(FailureText(c.own, c.last, "General setup failure"), c.expected) << c.own << "|" << c.last;
  }
  EXPECT_EQ(TrimmedSystemMessage("Fatal error during installation.\r\n"), "Fatal error during installation");
  // The system message loses all trailing whitespace and every trailing period.
  EXPECT_EQ(TrimmedSystemMessage("Ends in dots... \t"), "Ends in dots");
  EXPECT_EQ(TrimmedSystemMessage(""), "");
}

TEST(LogHeader, LinesInOrderEachFollowedByAnEmptyLine) {
  TInstallerJobRequest request;
  request.packagePath = "C:\\WORK\\KEL1\\demo.msi";
  request.productCode = "{P}";
  request.variables = {{"A", "1"}, {"B", "two words"}};
  request.properties = {"AX", "TRUE"};
  // The first entry is the caption and the second the timestamp shown in the first line.
  const std::vector<std::string> lines =
      LogHeaderLines({"Demo - Corvane Wizard", "12/12/2026 14:15:00"}, request, PlainFolders());
  const std::vector<std::string> expected = {"=== Demo - Corvane Wizard: Applying Changes @12/12/2026 14:15:00 ===",
                                             "*** Variables ***",
                                             "A,1,B,\"two words\"",
                                             "*** Properties ***",
                                             "AX,TRUE",
                                             "*** MSI Database ***",
                                             "C:\\WORK\\KEL1\\demo.msi",
                                             "*** GUID ***",
                                             "{P}",
                                             "*** Data Directory ***",
                                             "C:\\SETUP\\DATA\\",
                                             "*** Media Directory ***",
                                             "\\SETUP\\",
                                             "*** MSI Directory ***",
                                             "C:\\WORK\\KEL1\\"};
  EXPECT_EQ(lines, expected);
  // Each line is followed by CRLF and then an empty CRLF line.
  EXPECT_EQ(LogHeaderText({"a", "b"}), "a\r\n\r\nb\r\n\r\n");
}

}  // namespace
}  // namespace corvane
