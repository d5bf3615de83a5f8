// The engine's own fixed messages: 115 lines in a fixed order, English by
// default, replaced as a whole by a message file (lang.loc or a shared
// translation file). Entries are numbered from 1, as in the message file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Every entry by its line in the message file. Lines 91 to 111 are reserved:
// a message file carries them, the engine shows none of them.
enum class TMessage : int {
  CommonControlsTooOld = 1,
  SetupResourceNotFound = 2,
  SetupResourceDamaged = 3,
  SetupDatabaseNotFound = 4,
  RuntimeErrorInInstall = 5,
  Bytes = 6,
  Kilobytes = 7,
  Megabytes = 8,
  GetUndefinedVariable = 9,
  SetUndefinedVariable = 10,
  Copying = 11,
  UnableToCopyData = 12,
  DownloadingWebMedia = 13,
  UnableToDownloadData = 14,
  ExtractingWebMedia = 15,
  UnableToExtractDownload = 16,
  LocateSetupSources = 17,
  SetupSourcesNotFound = 18,
  GeneralSetupFailure = 19,
  RuntimeErrorInScript = 20,
  PercentComplete = 21,
  BytesReceived = 22,
  Wizard = 23,
  PreparingWizard = 24,
  RetryDownloadCaption = 25,
  RetryDownloadQuestion = 26,
  ProxyInformation = 27,
  ProxyServer = 28,
  ProxyPort = 29,
  DownloadExitResumes = 30,
  Yes = 31,
  No = 32,
  RetryExtractionCaption = 33,
  RetryExtractionQuestion = 34,
  DownloadFreshCopy = 35,
  ExtractAgain = 36,
  ExtractionExitPreserves = 37,
  Ok = 38,
  Cancel = 39,
  ConfirmCancel = 40,
  ProxyUser = 41,
  ProxyPassword = 42,
  FatalError = 43,
  Error = 44,
  Warning = 45,
  Message = 46,
  FilesInUse = 47,
  OutOfDiskSpace = 48,
  DownloadFailedCheckConnection = 49,
  WouldYouLike = 50,
  ResumeBrokenDownload = 51,
  DownloadNewCopy = 52,
  DownloadCancelResumes = 53,
  Blank54 = 54,
  LocatingResource = 55,
  Connecting = 56,
  Redirecting = 57,
  BeginningTransfer = 58,
  Transferring = 59,
  FinishingTransfer = 60,
  BeginningComponentDownload = 61,
  InstallingComponents = 62,
  FinishingComponentDownload = 63,
  ResumingDownload = 64,
  RequestingData = 65,
  ClassIdAvailable = 66,
  DownloadDataRecognized = 67,
  SavingDownloadInformation = 68,
  BeginningSyncOperation = 69,
  FinishingSyncOperation = 70,
  BeginningUpload = 71,
  Uploading = 72,
  FinishingUpload = 73,
  ProtocolClassId = 74,
  Encoding = 75,
  DownloadDataVerified = 76,
  ClassInstallLocation = 77,
  Decoding = 78,
  LoadingDataHandler = 79,
  ContentDispositionAttach = 80,
  DownloadDataFiltered = 81,
  ClsidCanInstantiate = 82,
  ComServicesUnavailable = 83,
  DirectBind = 84,
  UnrecognizedDownloadData = 85,
  DetectingProxy = 86,
  AcceptRanges = 87,
  PendingOperations = 88,
  SelectLanguageCaption = 89,
  SelectLanguagePrompt = 90,
  Reserved91 = 91,
  Reserved92 = 92,
  Reserved93 = 93,
  Reserved94 = 94,
  Reserved95 = 95,
  Reserved96 = 96,
  Reserved97 = 97,
  Reserved98 = 98,
  Reserved99 = 99,
  Reserved100 = 100,
  Reserved101 = 101,
  Reserved102 = 102,
  Reserved103 = 103,
  Reserved104 = 104,
  Reserved105 = 105,
  Reserved106 = 106,
  Reserved107 = 107,
  Reserved108 = 108,
  Reserved109 = 109,
  Reserved110 = 110,
  Reserved111 = 111,
  FlashMovieFailed = 112,
  InstallOnLocalDrive = 113,
  InstallEntireFeature = 114,
  FeatureUnavailable = 115,
};

class TMessageTable {
public:
  static constexpr int kCount = 115;

  TMessageTable();  // the built-in English texts

  // Reserved entries and numbers outside 1 to 115 read as empty text.
  const std::string& Text(TMessage message) const;

  // Plain 8-bit text, one message per line (CR LF or LF), read up to line
  // 115; lines it lacks become empty. The reserved lines 91 to 111 are read
  // and ignored. Replaces the table on the main thread, between commands.
  void LoadMessageFile(std::string_view content);

private:
  std::vector<std::string> texts_;  // index = number - 1
};

// The caption of every engine message box: the bare title when branding is
// off, else the title followed by " - " and the "Corvane Wizard" entry, or
// that entry alone while no title is known.
std::string WizardCaption(const TMessageTable& messages, std::string_view title, bool brandOff);

}  // namespace corvane
