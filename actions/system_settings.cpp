#include "actions/system_settings.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "actions/version_compare.h"
#include "core/path_text.h"
#include "core/text_rules.h"
#include "script/command_table.h"
#include "script/result_forms.h"
#include "script/run_context.h"

namespace corvane {
namespace {

// Bytes per mebibyte (2^20), used to scale the memory thresholds.
constexpr std::uint64_t kMegabyte = 1048576;
// Prefix that ServicePackNumber requires before it reads the trailing digit; the trailing space is
// part of the match.
constexpr std::string_view kServicePackPrefix = "Service Pack ";
// A 9x version 4.10 with a build field above this is the second edition.
constexpr unsigned kSecondEditionBuild = 0x040A08AD;
// LocalMachine keys; RegisteredText picks the NT or the 9x one by the running OS family.
constexpr const char* kNtCurrentVersion = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\";
constexpr const char* k9xCurrentVersion = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\";
// Holds PathWWWRoot and the 32-bit MajorVersion and MinorVersion values read by WebRoot and
// WebServerAtLeast.
constexpr const char* kWebServerKey = "SOFTWARE\\Microsoft\\InetStp";
// WebRoot cuts the "/" or "/," value text found here at its first comma when PathWWWRoot is empty.
constexpr const char* kVirtualRootsKey = "SYSTEM\\CurrentControlSet\\Services\\W3SVC\\Parameters\\Virtual Roots\\";
constexpr const char* kSetupKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Setup";
// Read under CurrentUser for AppData; QuickLaunch appends kQuickLaunchBelowAppData, which already
// ends in a backslash.
constexpr const char* kShellFoldersKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders\\";
constexpr const char* kQuickLaunchBelowAppData = "Microsoft\\Internet Explorer\\Quick Launch\\";
// File in the system folder whose version is compared against kBrowserVersions.
constexpr const char* kBrowserComponent = "shdocvw.dll";
constexpr const char* kVersionFile = "winver.exe";

// Shell folder identifiers the codes name.
constexpr int kProgramFilesFolder = 38;
constexpr int kCommonFilesFolder = 43;
constexpr int kSystemFolder = 37;
constexpr int kWindowsFolder = 36;

using TVersionPair = std::pair<unsigned, unsigned>;

// Threshold tables that InRange indexes from a first code: memory 1–7, screens 8–12, colour depths
// 13–16, system versions 19–26, browser versions 37–52, web server versions 53–58.
constexpr std::array<int, 7> kMemoryMegabytes{32, 64, 128, 256, 512, 1024, 2048};
// Each size is checked in both orientations, so code 9 (1024x768) also accepts a 768x1024 screen.
constexpr std::array<std::pair<int, int>, 5> kScreenSizes{
    {{800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}, {1920, 1440}}};
constexpr std::array<int, 4> kColourDepths{8, 16, 24, 32};
// Compared as (major, minor) pairs in lexicographic order against ReportedVersion, which drops the
// family, so codes 19 and 23 both hold on any system reporting 4.0 or later.
constexpr std::array<TVersionPair, 8> kSystemVersions{
    {{4, 0}, {4, 10}, {4, 11}, {4, 90}, {4, 0}, {5, 0}, {5, 1}, {5, 2}}};
// Threshold for code 69 alone, tried only after every table range has missed.
constexpr TVersionPair kVistaVersion{6, 0};
// Newest first: code 37 needs at least the first entry and code 52 only the last.
constexpr std::array<TVersionNumbers, 16> kBrowserVersions{{{6, 0, 2800, 1106},
                                                            {6, 0, 2600, 0},
                                                            {5, 5, 4807, 2300},
                                                            {5, 5, 4522, 1800},
                                                            {5, 5, 4134, 100},
                                                            {5, 0, 3502, 5400},
                                                            {5, 0, 3314, 2100},
                                                            {5, 0, 2919, 6307},
                                                            {5, 0, 2014, 213},
                                                            {4, 72, 3612, 1707},
                                                            {4, 72, 3110, 3},
                                                            {4, 72, 2106, 7},
                                                            {4, 71, 1712, 5},
                                                            {4, 70, 1300, 0},
                                                            {4, 70, 1215, 0},
                                                            {4, 70, 1155, 0}}};
// WebServerAtLeast compares these as major*10+minor, so code 54 (5.1) needs a combined value of 51
// or more.
constexpr std::array<TVersionPair, 6> kWebServerVersions{{{6, 0}, {5, 1}, {5, 0}, {4, 0}, {3, 0}, {2, 0}}};

// The shell folder of each folder code, for the current user and for all
// users; the codes answered otherwise (9, 10, 26, 27) hold 0, never read.
constexpr std::array<std::pair<int, int>, 28> kFolderIdentifiers{{
    {32, 32}, {33, 33},
    {5, 5},   {6, 31},
    {13, 53}, {39, 54},
    {14, 55}, {19, 19},
    {27, 27}, {0, 0},
    {0, 0},   {48, 47},
    {11, 22}, {7, 24},
    {2, 23},  {26, 35},
    {59, 59}, {0, 25},
    {20, 20}, {40, 62},
    {38, 43}, {8, 8},
    {9, 9},   {kSystemFolder, kSystemFolder},
    {21, 21}, {kWindowsFolder, kWindowsFolder},
    {0, 0},   {0, 0},
}};
// FolderPath's switch answers these codes before kFolderIdentifiers is consulted, which is why
// their rows are never read.
constexpr int kBootFolderCode = 9;
constexpr int kCdRomCode = 10;
constexpr int kQuickLaunchCode = 26;
constexpr int kWebRootCode = 27;

// Returns table[code - first] when code lies in [first, first + N), else none; with the seven
// memory entries and first 1, code 7 gives 2048 and code 8 gives none.
template <std::size_t N, typename T>
std::optional<T> InRange(const std::array<T, N>& table, int code, int first) {
  if (code < first || code >= first + static_cast<int>(N)) return std::nullopt;
  return table[static_cast<std::size_t>(code - first)];
}

// Reports a 9x 4.10 system whose build exceeds kSecondEditionBuild as 4.11; every other version,
// NT ones included, passes through as its own major and minor.
TVersionPair ReportedVersion(const TOsVersion& version) {
  if (!version.ntFamily && version.major == 4 && version.minor == 10 && version.build > kSecondEditionBuild) {
    return {4, 11};
  }
  return {version.major, version.minor};
}

// Only the final character is read, so "Service Pack 3" gives 3. An empty or other text gives 0,
// and because the prefix check runs first, back() is never reached on an empty string.
int ServicePackNumber(const std::string& text) {
  if (!text.starts_with(kServicePackPrefix)) return 0;
  const char last = text.back();
  return last >= '0' && last <= '9' ? last - '0' : 0;
}

// A missing value gives empty text.
std::string RegisteredText(TMachine& machine, const char* name) {
  const char* key = machine.facts.OsVersion().ntFamily ? kNtCurrentVersion : k9xCurrentVersion;
  return ReadRegistryString(machine.registry, {TRegistryRoot::LocalMachine, key}, name).value_or("");
}

// A value counts only when it was found and is a 32-bit number; any other status or type gives
// none.
std::optional<std::uint64_t> RegistryNumber(TMachine& machine, const char* key, const char* name) {
  const TRegistryRead read = machine.registry.Read({TRegistryRoot::LocalMachine, key}, name);
  if (read.status != TRegistryReadStatus::Found || read.value.Type() != TRegistryType::Number32) return std::nullopt;
  return read.value.Number();
}

bool WebServerAtLeast(TMachine& machine, TVersionPair threshold) {
  const std::optional<std::uint64_t> major = RegistryNumber(machine, kWebServerKey, "MajorVersion");
  const std::optional<std::uint64_t> minor = RegistryNumber(machine, kWebServerKey, "MinorVersion");
  return major && minor && *major * 10 + *minor >= threshold.first * 10u + threshold.second;
}

// Full path of a file in the system folder, joined through WithTrailingBackslash.
std::string SystemFile(TMachine& machine, const char* name) {
  return WithTrailingBackslash(machine.shellFolders.SpecialFolder(kSystemFolder)) + name;
}

// 9x systems always get "ADMIN". On NT the groups are tried from Administrators down to Guests,
// the first membership wins, and "ERROR" means none matched.
std::string GroupWord(TSystemFacts& facts) {
  if (!facts.OsVersion().ntFamily) return "ADMIN";
  constexpr std::array<std::pair<TBuiltinGroup, const char*>, 4> kGroups{{{TBuiltinGroup::Administrators, "ADMIN"},
                                                                          {TBuiltinGroup::PowerUsers, "POWER"},
                                                                          {TBuiltinGroup::Users, "USER"},
                                                                          {TBuiltinGroup::Guests, "GUEST"}}};
  for (const auto& [group, word] : kGroups) {
    if (facts.IsMemberOf(group)) return word;
  }
  return "ERROR";
}

// Tries each range in turn. A code outside all of them gives none, which sends SystemSettingAnswer
// on to TextAnswer.
std::optional<bool> ThresholdAnswer(int code, TMachine& machine) {
  if (const auto megabytes = InRange(kMemoryMegabytes, code, 1)) {
    // Two megabytes come off each threshold, so code 1 holds from 30 MB, that is 31457280 bytes.
    return machine.facts.PhysicalMemory() >= static_cast<std::uint64_t>(*megabytes - 2) * kMegabyte;
  }
  if (const auto size = InRange(kScreenSizes, code, 8)) {
    const TScreenFacts screen = machine.facts.Screen();
    const auto [width, height] = *size;
    return (screen.width >= width && screen.height >= height) || (screen.width >= height && screen.height >= width);
  }
  if (const auto bits = InRange(kColourDepths, code, 13)) return machine.facts.Screen().bitsPerPixel >= *bits;
  if (const auto version = InRange(kSystemVersions, code, 19)) {
    return ReportedVersion(machine.facts.OsVersion()) >= *version;
  }
  if (code == 69) return ReportedVersion(machine.facts.OsVersion()) >= kVistaVersion;
  // Codes 27–32 ask for service pack 1–6: code 29 holds when the pack number is at least 3.
  if (code >= 27 && code <= 32) return ServicePackNumber(machine.facts.OsVersion().servicePack) >= code - 26;
  // Holds when the threshold is not newer than the version VersionNumbers derives from the
  // component file's optional version.
  if (const auto threshold = InRange(kBrowserVersions, code, 37)) {
    return !IsNewerVersion(*threshold,
                           VersionNumbers(machine.files.FileVersion(SystemFile(machine, kBrowserComponent))));
  }
  if (const auto threshold = InRange(kWebServerVersions, code, 53)) return WebServerAtLeast(machine, *threshold);
  return std::nullopt;
}

// Single-fact codes are checked first; every other code falls through to ThresholdAnswer.
std::optional<bool> YesNoAnswer(int code, TMachine& machine) {
  switch (code) {
    case 0:
      return machine.facts.IsAdministrator();
    case 17:
      return !machine.facts.OsVersion().ntFamily;
    case 18:
      return machine.facts.OsVersion().ntFamily;
    case 65:
      return machine.facts.IsWow64();
    case 66:
      return machine.facts.IsTabletPc();
    case 67:
      return machine.facts.IsMediaCenter();
    case 68:
      // An unknown server flag counts as false.
      return machine.facts.OsVersion().server.value_or(false);
    default:
      return ThresholdAnswer(code, machine);
  }
}

// Any code not listed here yields empty text, including codes that no range covers.
std::string TextAnswer(int code, TMachine& machine) {
  TSystemFacts& facts = machine.facts;
  switch (code) {
    case 33: {
      const std::optional<std::uint32_t> language = facts.SystemLanguage();
      return language ? std::to_string(*language) : std::string();
    }
    case 34: {
      const std::optional<std::uint32_t> language = facts.SystemLanguage();
      // Only the low 16 bits of the language number are passed to LanguageName.
      return language ? facts.LanguageName(static_cast<std::uint16_t>(*language & 0xFFFF)) : std::string();
    }
    case 35:
      return RegisteredText(machine, "RegisteredOwner");
    case 36:
      return RegisteredText(machine, "RegisteredOrganization");
    case 60:
      return facts.UserName();
    case 61:
      return facts.ComputerName();
    case 62:
      return facts.OsVersion().ntFamily ? facts.UserDomain() : std::string();
    case 63:
      return GroupWord(facts);
    case 64: {
      const std::optional<int> dotsPerInch = facts.Screen().dotsPerInch;
      // An unknown resolution is reported as "-1" rather than as empty text.
      return std::to_string(dotsPerInch.value_or(-1));
    }
    default:
      // 59, the web server's anonymous account, needs the web server's
      // administration objects, which this engine does not drive: empty,
      // as when they are missing.
      return {};
  }
}

// Text up to the first stop character, or the whole text when there is none: "a,b" gives "a".
std::string TextBefore(std::string text, char stop) { return text.substr(0, text.find(stop)); }

// Tries PathWWWRoot, then the virtual roots' "/" value, then their "/," value, and stops at the
// first non-empty result; each virtual-root text is cut at its first comma.
std::string WebRoot(TMachine& machine) {
  const auto read = [&machine](const char* key, const char* name) {
    return ReadRegistryString(machine.registry, {TRegistryRoot::LocalMachine, key}, name).value_or("");
  };
  std::string root = read(kWebServerKey, "PathWWWRoot");
  if (root.empty()) root = TextBefore(read(kVirtualRootsKey, "/"), ',');
  if (root.empty()) root = TextBefore(read(kVirtualRootsKey, "/,"), ',');
  return root;
}

// Tries "A:\" through "Z:\" in order and returns the first CD-ROM root, or empty text when there
// is none.
std::string FirstCdRomDrive(TFileSystem& files) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string root = std::string(1, letter) + ":\\";
    if (files.IsCdRomDrive(root)) return root;
  }
  return {};
}

// A missing AppData gives empty text instead of a path that would start with the appended
// backslash.
std::string QuickLaunch(TMachine& machine) {
  const std::string appData =
      ReadRegistryString(machine.registry, {TRegistryRoot::CurrentUser, kShellFoldersKey}, "AppData").value_or("");
  return appData.empty() ? std::string() : appData + "\\" + kQuickLaunchBelowAppData;
}

// Only the program files and common files folders fall back to the 9x CurrentVersion registry
// values when the shell gives no path.
std::string ShellFolderAnswer(int identifier, TMachine& machine) {
  std::string path = machine.shellFolders.SpecialFolder(identifier);
  if (path.empty() && (identifier == kProgramFilesFolder || identifier == kCommonFilesFolder)) {
    const char* name = identifier == kProgramFilesFolder ? "ProgramFilesDir" : "CommonFilesDir";
    path = ReadRegistryString(machine.registry, {TRegistryRoot::LocalMachine, k9xCurrentVersion}, name).value_or("");
  }
  return path;
}

// allUsers picks the second identifier of the code's row.
std::string FolderPath(int code, bool allUsers, TMachine& machine) {
  switch (code) {
    case kBootFolderCode:
      return ReadRegistryString(machine.registry, {TRegistryRoot::LocalMachine, kSetupKey}, "BootDir").value_or("");
    case kCdRomCode:
      return FirstCdRomDrive(machine.files);
    case kQuickLaunchCode:
      return QuickLaunch(machine);
    case kWebRootCode:
      return WebRoot(machine);
    default:
      break;
  }
  const std::optional<std::pair<int, int>> identifiers = InRange(kFolderIdentifiers, code, 0);
  // Codes below 0 or above 27 give empty text.
  if (!identifiers) return {};
  return ShellFolderAnswer(allUsers ? identifiers->second : identifiers->first, machine);
}

// The returned TMachine holds references into the host and the services, so it must not outlive
// either.
TMachine MachineOf(TRunContext& run, TSystemInfoServices& services) {
  return {run.Host().system, run.Host().registry, services.files, services.shellFolders};
}

void GetSystemSettingsCommand(TRunContext& run, TSystemInfoServices& services) {
  const int code = ReadInteger(run.Line(2));
  TMachine machine = MachineOf(run, services);
  StorePlainResult(run, 1, SystemSettingAnswer(code, machine));
}

void GetFolderLocationCommand(TRunContext& run, TSystemInfoServices& services) {
  const int code = ReadInteger(run.Line(2));
  TMachine machine = MachineOf(run, services);
  StorePlainResult(run, 1, FolderLocationAnswer(code, IsTrue(run.Line(3)), machine));
}

}  // namespace

std::string SystemSettingAnswer(int code, TMachine& machine) {
  // Yes/no codes become boolean text; every other code is looked up as text.
  if (const std::optional<bool> answer = YesNoAnswer(code, machine)) return BooleanText(*answer);
  return TextAnswer(code, machine);
}

std::string FolderLocationAnswer(int code, bool allUsers, TMachine& machine) {
  return WithTrailingBackslash(FolderPath(code, allUsers, machine));
}

void RegisterSystemInfoCommands(TCommandTable& table, TSystemInfoServices& services) {
  // The lambdas capture services by reference, so services must outlive every use of the table's
  // commands.
  table.Register(TCommand::GetSystemSettings, [&services](TRunContext& run) { GetSystemSettingsCommand(run, services); });
  table.Register(TCommand::GetFolderLocation, [&services](TRunContext& run) { GetFolderLocationCommand(run, services); });
}

}  // namespace corvane
