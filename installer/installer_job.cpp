/*
 * Turns an installer job request into what Windows Installer is given. That covers the operation,
 * the transfer records and their file text, the command line or removal properties, and the
 * settings read from script variables. TransferRecords runs record values through TNormaliser,
 * which substitutes script variables and collapses doubled backslashes, and it leaves out
 * variables named like the installer's own properties. The remaining functions map installer
 * result codes to verdicts and result words, and build the failure text and the log header. Each
 * function works only on its arguments, with no shared state.
 */
#include "installer/installer_job.h"

#include "core/latin_case_mapping.h"

#include <algorithm>
#include <array>
#include <span>

#include "core/path_text.h"
#include "script/comma_text.h"
#include "script/name_index.h"
#include "script/substitution.h"
#include "core/text_rules.h"

namespace corvane {
namespace {

// Windows Installer's own properties, which a script variable must not set.
constexpr auto kReservedPropertyNames = std::to_array<std::string_view>({"ACTION",
                                                                         "ALLUSERS",
                                                                         "ARPAUTHORIZEDCDFPREFIX",
                                                                         "ARPCOMMENTS",
                                                                         "ARPCONTACT",
                                                                         "ARPINSTALLLOCATION",
                                                                         "ARPNOMODIFY",
                                                                         "ARPNOREMOVE",
                                                                         "ARPNOREPAIR",
                                                                         "ARPPRODUCTICON",
                                                                         "ARPREADME",
                                                                         "ARPSIZE",
                                                                         "ARPSYSTEMCOMPONENT",
                                                                         "ARPURLINFOABOUT",
                                                                         "ARPURLUPDATEINFO",
                                                                         "AVAILABLEFREEREG",
                                                                         "CCP_DRIVE",
                                                                         "DEFAULTUIFONT",
                                                                         "DISABLEADVTSHORTCUTS",
                                                                         "DISABLEMEDIA",
                                                                         "DISABLEROLLBACK",
                                                                         "EXECUTEACTION",
                                                                         "EXECUTEMODE",
                                                                         "FASTOEM",
                                                                         "INSTALLLEVEL",
                                                                         "LIMITUI",
                                                                         "LOGACTION",
                                                                         "MEDIAPACKAGEPATH",
                                                                         "MSINODISABLEMEDIA",
                                                                         "MSIENFORCEUPGRADECOMPONENTRULES",
                                                                         "PRIMARYFOLDER",
                                                                         "PRIVILEGED",
                                                                         "PROMPTROLLBACKCOST",
                                                                         "REBOOT",
                                                                         "REBOOTPROMPT",
                                                                         "ROOTDRIVE",
                                                                         "SEQUENCE",
                                                                         "SHORTFILENAMES",
                                                                         "TRANSFORMS",
                                                                         "TRANSFORMSATSOURCE",
                                                                         "TRANSFORMSSECURE",
                                                                         "DATE",
                                                                         "TIME",
                                                                         "ADDDEFAULT",
                                                                         "ADDLOCAL",
                                                                         "ADDSOURCE",
                                                                         "ADVERTISE",
                                                                         "COMPADDLOCAL",
                                                                         "COMPADDSOURCE",
                                                                         "FILEADDDEFAULT",
                                                                         "FILEADDLOCAL",
                                                                         "FILEADDSOURCE",
                                                                         "MSIPATCHREMOVE",
                                                                         "PATCH",
                                                                         "REINSTALL",
                                                                         "REINSTALLMODE",
                                                                         "REMOVE",
                                                                         "ALPHA",
                                                                         "BORDERSIDE",
                                                                         "BORDERTOP",
                                                                         "CAPTIONHEIGHT",
                                                                         "COLORBITS",
                                                                         "INTEL",
                                                                         "INTEL64",
                                                                         "MSIAMD64",
                                                                         "PHYSICALMEMORY",
                                                                         "SCREENX",
                                                                         "SCREENY",
                                                                         "TEXTHEIGHT",
                                                                         "VIRTUALMEMORY",
                                                                         "AFTERREBOOT",
                                                                         "COSTINGCOMPLETE",
                                                                         "INSTALLED",
                                                                         "MSICHECKCRCS",
                                                                         "MSIUIHIDECANCEL",
                                                                         "MSIUIPROGRESSONLY",
                                                                         "MSIUISOURCERESONLY",
                                                                         "NOCOMPANYNAME",
                                                                         "NOUSERNAME",
                                                                         "OUTOFDISKSPACE",
                                                                         "OUTOFNORBDISKSPACE",
                                                                         "PRESELECTED",
                                                                         "PRIMARYVOLUMEPATH",
                                                                         "PRIMARYVOLUMESPACEAVAILABLE",
                                                                         "PRIMARYVOLUMESPACEREMAINING",
                                                                         "PRIMARYVOLUMESPACEREQUIRED",
                                                                         "PRODUCTLANGUAGE",
                                                                         "REPLACEINUSEFILES",
                                                                         "RESUME",
                                                                         "ROLLBACKDISABLED",
                                                                         "UILEVEL",
                                                                         "UPDATESTARTED",
                                                                         "UPGRADINGPRODUCTCODE",
                                                                         "VERSIONMSI",
                                                                         "ADMINPROPERTIES",
                                                                         "COMPANYNAME",
                                                                         "LOGONUSER",
                                                                         "MSIHIDDENPROPERTIES",
                                                                         "PIDKEY",
                                                                         "PRODUCTID",
                                                                         "USERLANGUAGEID",
                                                                         "USERNAME",
                                                                         "USERSID",
                                                                         "ADMINTOOLSFOLDER",
                                                                         "APPDATAFOLDER",
                                                                         "COMMONAPPDATAFOLDER",
                                                                         "COMMONFILES64FOLDER",
                                                                         "COMMONFILESFOLDER",
                                                                         "DESKTOPFOLDER",
                                                                         "FAVORITESFOLDER",
                                                                         "FONTSFOLDER",
                                                                         "LOCALAPPDATAFOLDER",
                                                                         "MYPICTURESFOLDER",
                                                                         "PERSONALFOLDER",
                                                                         "PROGRAMFILES64FOLDER",
                                                                         "PROGRAMFILESFOLDER",
                                                                         "PROGRAMMENUFOLDER",
                                                                         "SENDTOFOLDER",
                                                                         "STARTMENUFOLDER",
                                                                         "STARTUPFOLDER",
                                                                         "SYSTEM16FOLDER",
                                                                         "SYSTEM64FOLDER",
                                                                         "SYSTEMFOLDER",
                                                                         "TEMPFOLDER",
                                                                         "TEMPLATEFOLDER",
                                                                         "WINDOWSFOLDER",
                                                                         "WINDOWSVOLUME",
                                                                         "PATCHNEWPACKAGECODE",
                                                                         "PATCHNEWSUMMARYCOMMENTS",
                                                                         "PATCHNEWSUMMARYSUBJECT",
                                                                         "ARPHELPLINK",
                                                                         "ARPHELPTELEPHONE",
                                                                         "DISKPROMPT",
                                                                         "ISADMINPACKAGE",
                                                                         "LEFTUNI",
                                                                         "MANUFACTURER",
                                                                         "MediaSourceDir",
                                                                         "MSIINSTANCEGUID",
                                                                         "MSINEWINSTANCE",
                                                                         "PIDTEMPLATE",
                                                                         "PRODUCTCODE",
                                                                         "PRODUCTNAME",
                                                                         "PRODUCTSTATE",
                                                                         "PRODUCTVERSION",
                                                                         "UPGRADECODE",
                                                                         "ADMINUSER",
                                                                         "COMPUTERNAME",
                                                                         "MSINTPRODUCTTYPE",
                                                                         "MSINTSUITEBACKOFFICE",
                                                                         "MSINTSUITEDATACENTER",
                                                                         "MSINTSUITEENTERPRISE",
                                                                         "MSINTSUITESMALLBUSINESS",
                                                                         "MSINTSUITESMALLBUSINESSRESTRICTED",
                                                                         "MSINTSUITEWEBSERVER",
                                                                         "MSINTSUITEPERSONAL",
                                                                         "MSINETASSEMBLYSUPPORT",
                                                                         "MSIWIN32ASSEMBLYSUPPORT",
                                                                         "OLEADVTSUPPORT",
                                                                         "REDIRECTEDDLLSUPORT",
                                                                         "REMOTEADMINTS",
                                                                         "SERVICEPACKLEVEL",
                                                                         "SERVICEPACKLEVELMINOR",
                                                                         "SHAREDWINDOWS",
                                                                         "SHELLADVTSUPPORT",
                                                                         "SYSTEMLANGUAGEID",
                                                                         "TERMINALSERVER",
                                                                         "TTCSUPPORT",
                                                                         "VERSION9X",
                                                                         "VERSIONDATABASE",
                                                                         "VERSIONNT",
                                                                         "VERSIONNT64",
                                                                         "WINDOWSBUILD",
                                                                         "ORIGINALDATABASE",
                                                                         "SourceDir",
                                                                         "SRCDIR",
                                                                         "CLEANUPUNINSTALLROLLBACK",
                                                                         "CLIENTPROCESSID",
                                                                         "CLIENTUILEVEL",
                                                                         "CURRENTDIRECTORY",
                                                                         "DATABASE",
                                                                         "SUPPORTDIR",
                                                                         "PACKAGECODE",
                                                                         "PACKAGECODECHANGING",
                                                                         "SOURCEDIRPRODUCT"});

// Each record takes three CRLF-ended lines: the name, the value, then this marker.
constexpr std::string_view kTransferRecordEnd = "$ex";
// Sent only on the non-patch command line. Through the installer's ARP properties, it hides the
// product's own Add/Remove Programs entry and offers no remove, modify or repair there.
constexpr std::string_view kArpHidden = "ARPSYSTEMCOMPONENT=1 ARPNOREMOVE=1 ARPNOMODIFY=1 ARPNOREPAIR=1 ";

std::string QuotedIf(bool quote, std::string_view value) {
  // Any quote already inside the value is left unescaped.
  return quote ? "\"" + std::string(value) + "\"" : std::string(value);
}

// The trailing space lets entries be chained: Entry("SRCDIR", "C:\\x") gives "SRCDIR=C:\x ".
std::string Entry(std::string_view name, std::string_view value) {
  return std::string(name) + "=" + std::string(value) + " ";
}

// When the run is not for all users, ALLUSERS is passed as an explicit empty value.
std::string AllUsersEntry(const TJobSettings& settings) { return settings.allUsers ? "ALLUSERS=1 " : "ALLUSERS=\"\" "; }

class TNormaliser {
public:
  TNormaliser(std::span<const TVariable> variables, const TCaseMapping* letterCase)
      : variables_(variables), index_(letterCase ? *letterCase : portableCase_) {
    // Built once over the variables. variables_ is only a view, so the request's vector must
    // outlive the normaliser.
    index_.Rebuild(variables);
  }
  std::string operator()(std::string_view text) const {
    return CollapseDoubledBackslashes(Substitute(text, variables_, index_));
  }

private:
  // Must stay declared before index_, which may hold a reference to it.
  const TLatinCaseMapping portableCase_;
  std::span<const TVariable> variables_;
  TNameIndex index_;
};

}  // namespace

// Install wins over uninstall: (true, true) gives Install, and (false, false) gives Advertise.
TInstallerOperation OperationOf(bool install, bool uninstall) {
  if (install) return TInstallerOperation::Install;
  return uninstall ? TInstallerOperation::Remove : TInstallerOperation::Advertise;
}

// With no short path, or an empty one, the long path is returned and marked for quoting. A short
// path is quoted only when it still has a space, so "C:\PROGRA~1\X" needs no quotes.
TShortForm ShortFormOf(const std::string& path, const std::optional<std::string>& shortPath) {
  if (!shortPath || shortPath->empty()) return {path, true};
  return {*shortPath, shortPath->find(' ') != std::string::npos};
}

// "D:\Media\Data\" loses its trailing backslash, then its last part, then its drive, which gives
// "\Media\".
std::string MediaPackageFolderOf(std::string_view dataFolder) {
  const std::string parent = WithTrailingBackslash(FolderPart(WithoutTrailingBackslash(dataFolder)));
  return parent.substr(DrivePart(parent).size());
}

bool IsReservedPropertyName(std::string_view name) {
  // A case-insensitive linear scan, so the mixed-case entries such as "SourceDir" match any
  // spelling.
  return std::ranges::any_of(kReservedPropertyNames,
                             [name](std::string_view reserved) { return EqualIgnoringCase(name, reserved); });
}

// Records come out in a fixed order: SourceDir, then SRCDIREX for a patch or MEDIAPACKAGEPATH
// otherwise, then the recorded property pairs, then the variables not reserved. Names are never
// normalised or checked for duplicates; only the values of properties and variables are.
std::vector<TTransferRecord> TransferRecords(const TInstallerJobRequest& request, const TJobFolders& folders) {
  std::vector<TTransferRecord> records;
  records.push_back({"SourceDir", folders.dataFolder});
  if (request.operation == TInstallerOperation::Patch) {
    records.push_back({"SRCDIREX", folders.dataFolder});
  } else {
    records.push_back({"MEDIAPACKAGEPATH", folders.mediaPackageFolder});
  }
  const TNormaliser normalised(request.variables, request.letterCase);
  const std::vector<std::string>& properties = request.properties;
  for (std::size_t i = 0; i < properties.size(); i += 2) {
    // Properties form a flat name, value list, so an odd count gives the last name an empty value:
    // {"A", "x", "B"} yields A=x and B="".
    records.push_back({properties[i], normalised(i + 1 < properties.size() ? properties[i + 1] : "")});
  }
  for (const TVariable& variable : request.variables) {
    // The reserved check ignores case, so a variable spelled "allusers" is left out too.
    if (!IsReservedPropertyName(variable.name)) records.push_back({variable.name, normalised(variable.value)});
  }
  return records;
}

std::string TransferFileText(const std::vector<TTransferRecord>& records) {
  std::string text;
  for (const TTransferRecord& record : records) {
    // One record {SourceDir, C:\x} becomes "SourceDir\r\nC:\x\r\n$ex\r\n".
    text += record.name + "\r\n" + record.value + "\r\n" + std::string(kTransferRecordEnd) + "\r\n";
  }
  return text;
}

std::string TransferFilePath(std::string_view temporaryFolder, std::string_view productCode) {
  // The file carries the product code as its name, with no extension, directly in the temporary
  // folder.
  return WithTrailingBackslash(temporaryFolder) + std::string(productCode);
}

TJobSettings JobSettingsOf(const std::vector<TVariable>& variables) {
  TJobSettings settings;
  for (const TVariable& variable : variables) {
    // A later variable with the same name overrides an earlier one. SILENT accepts TRUE in any
    // case, but ALLUSERS must be exactly "TRUE". A missing variable leaves the TJobSettings
    // default.
    if (EqualIgnoringCase(variable.name, "SILENT")) settings.silent = EqualIgnoringCase(variable.value, "TRUE");
    if (EqualIgnoringCase(variable.name, "TITLE")) settings.caption = variable.value;
    if (EqualIgnoringCase(variable.name, "ALLUSERS")) settings.allUsers = variable.value == "TRUE";
  }
  return settings;
}

std::string SourceListOf(const TJobFolders& folders) {
  // One set of quotes wraps both folders when either needs them: "D:\Data\;D:\Msi\" quoted as a
  // whole.
  return QuotedIf(folders.msiQuote || folders.dataQuote, folders.dataFolder + ";" + folders.msiFolder);
}

std::string InstallerCommandLine(TInstallerOperation operation, bool productInstalled, const TJobSettings& settings,
                                 const TJobFolders& folders) {
  const std::string source = QuotedIf(folders.dataQuote, folders.dataFolder);
  // A patch gets no ARP entries, no SOURCELIST, MEDIAPACKAGEPATH or REBOOT=R, and passes the data
  // folder as both SRCDIR and SRCDIREX.
  if (operation == TInstallerOperation::Patch) {
    return "ADDLOCAL=ALL " + AllUsersEntry(settings) + Entry("SRCDIR", source) + Entry("SRCDIREX", source);
  }
  std::string first = "ADDLOCAL=ALL ";
  // An installed product is reinstalled whatever the operation asked for. Only an uninstalled
  // product can be advertised, and every other case, Remove included, starts with ADDLOCAL=ALL.
  if (productInstalled) {
    first = "REINSTALL=ALL REINSTALLMODE=vomus ";
  } else if (operation == TInstallerOperation::Advertise) {
    first = "ADVERTISE=ALL ";
  }
  // REBOOT=R keeps the installer from restarting the machine itself. A needed restart is then
  // expected back as a result code for VerdictOf.
  return first + AllUsersEntry(settings) + std::string(kArpHidden) + Entry("SRCDIR", source) +
         Entry("SOURCELIST", SourceListOf(folders)) +
         Entry("MEDIAPACKAGEPATH", QuotedIf(folders.dataQuote, folders.mediaPackageFolder)) + "REBOOT=R ";
}

std::vector<std::pair<std::string, std::string>> RemovalProperties(const TJobSettings& settings,
                                                                   const TJobFolders& folders) {
  // The same values as the command line, as name and value pairs, with REMOVE=ALL, no ARP entries,
  // and ALLUSERS set to an empty value when the run is not for all users.
  return {{"ALLUSERS", settings.allUsers ? "1" : ""},
          {"REMOVE", "ALL"},
          {"SRCDIR", QuotedIf(folders.dataQuote, folders.dataFolder)},
          {"SOURCELIST", SourceListOf(folders)},
          {"MEDIAPACKAGEPATH", QuotedIf(folders.dataQuote, folders.mediaPackageFolder)},
          {"REBOOT", "R"}};
}

TInstallerVerdict VerdictOf(unsigned installerResult) {
  constexpr unsigned kSuccess = 0;
  constexpr unsigned kRebootInitiated = 1641;
  constexpr unsigned kRebootRequired = 3010;
  if (installerResult == kSuccess) return TInstallerVerdict::Success;
  // Both reboot codes count as a needed restart. Every other non-zero code, including
  // no-more-items, counts as a failure.
  if (installerResult == kRebootRequired || installerResult == kRebootInitiated) {
    return TInstallerVerdict::RestartNeeded;
  }
  return TInstallerVerdict::Failed;
}

// Strips trailing spaces, control characters, DEL and periods, and stops at the first other
// character: "Access denied.\r\n" becomes "Access denied". Bytes above 127 are kept, because the
// comparison is unsigned.
std::string TrimmedSystemMessage(std::string_view message) {
  while (!message.empty()) {
    const auto last = static_cast<unsigned char>(message.back());
    if (last > 32 && last != 127 && last != '.') break;
    message.remove_suffix(1);
  }
  return std::string(message);
}

std::string FailureText(std::string errorText, std::string_view lastInstallerMessage, std::string_view generalFailure) {
  // Falls back from the job's own error to the installer's last message, then to the general
  // failure text.
  if (errorText.empty()) errorText = lastInstallerMessage;
  if (errorText.empty()) errorText = generalFailure;
  // Drops the final period only when it is the first one, so "Disk full." loses it but "Error in
  // v1.2." keeps it.
  if (!errorText.empty() && errorText.find('.') == errorText.size() - 1) errorText.pop_back();
  return errorText;
}

std::string_view ResultWord(TJobResult result) {
  switch (result) {
    case TJobResult::Failed:
      return "ERROR";
    case TJobResult::Cancelled:
      return "CANCEL";
    case TJobResult::Completed:
      return "COMPLETE";
    case TJobResult::RestartNeeded:
      return "REBOOT";
  }
  // Reached only for a value outside the enumeration.
  return "ERROR";
}

std::vector<std::string> LogHeaderLines(const TLogHeader& header, const TInstallerJobRequest& request,
                                        const TJobFolders& folders) {
  // Section titles alternate with their values in a fixed order. An empty value still gives a line
  // of its own.
  return {"=== " + header.caption + ": Applying Changes @" + header.timestamp + " ===",
          "*** Variables ***",
          ExportCommaText(request.variables),
          "*** Properties ***",
          JoinCommaText(request.properties),
          "*** MSI Database ***",
          request.packagePath,
          "*** GUID ***",
          request.productCode,
          "*** Data Directory ***",
          folders.dataFolder,
          "*** Media Directory ***",
          folders.mediaPackageFolder,
          "*** MSI Directory ***",
          folders.msiFolder};
}

std::string LogHeaderText(const std::vector<std::string>& lines) {
  std::string text;
  // Every line, the last included, is followed by a blank line, so each one ends in two CRLF
  // pairs.
  for (const std::string& line : lines)
    text += line + "\r\n\r\n";
  return text;
}

}  // namespace corvane
