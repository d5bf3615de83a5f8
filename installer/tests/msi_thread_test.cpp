/*
 * Runs TMSIJob requests through TMSIThread::Execute with a mocked installer API and a fake system
 * of files, folders and short paths. The thread writes a transfer file of name and value pairs
 * under C:\TEMP, named by the product code, and calls the job's preparePackage hook. It then
 * installs, repairs, applies a patch or opens the package for removal, and deletes the transfer
 * file afterwards, even after a cancel or a failure. The tests check the installer calls and their
 * order, and the command lines built from the request. They also check how done, failed,
 * rebootNeeded and errorText are set, and, in the first test, that the wake callback runs once.
 */
#include "installer/msi_thread.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "installer/tests/fake_installer_system.h"
#include "installer/tests/mock_installer_api.h"
#include "core/message_table.h"

namespace corvane {
namespace {

using testing::_;
using testing::Eq;
using testing::InSequence;
using testing::NiceMock;
using testing::Return;

constexpr const char* kProduct = "{11111111-2222-3333-4444-555555555555}";
// The transfer file is named by the product code inside C:\TEMP.
constexpr const char* kTransferFile = "C:\\TEMP\\{11111111-2222-3333-4444-555555555555}";

class MSIThread : public testing::Test {
protected:
  MSIThread() {
    job.request.operation = TInstallerOperation::Install;
    job.request.packagePath = "C:\\Users\\me\\Local Settings\\kel1\\demo.msi";
    job.request.dataFolder = "C:\\Setup\\data\\";
    job.request.productCode = kProduct;
    // ALLUSERS becomes ALLUSERS=1 on the command line and is left out of the transfer file; the
    // other variables are written to it in this order.
    job.request.variables = {{"TITLE", "Demo"}, {"SILENT", "TRUE"}, {"ALLUSERS", "TRUE"}, {"PASSWORD", "secret"}};
    job.request.properties = {"AFILES0", "TRUE"};
    // The package's folder maps to a short form, which is what appears after the data folder in
    // SOURCELIST.
    system.shortPaths["C:\\Users\\me\\Local Settings\\kel1\\"] = "C:\\USERS\\me\\LOCALS~1\\kel1\\";
    system.shortPaths["C:\\Setup\\data\\"] = "C:\\Setup\\data\\";
    // Counts the preparations and notes whether the transfer file already exists at the moment
    // preparation runs.
    job.preparePackage = [this] {
      ++preparations;
      transferFileDuringPreparation = system.files.contains(kTransferFile);
      return std::optional<std::string>();
    };
    // This default product state leads to a first install's ADDLOCAL=ALL command line; tests that
    // need another state override it.
    ON_CALL(api, QueryProductState(_)).WillByDefault(Return(2));
  }

  void Execute() {
    // The wake callback only counts its calls.
    TMSIThread thread(job, {api, system, boxes, messages, progress, bar}, [this] { ++wakes; });
    thread.Execute();
  }

  class TNoBoxes : public TInstallerMessageBoxes {
  public:
    // Every box is answered with 1.
    int Show(TWindowHandle, const std::string&, const std::string&, unsigned, bool) override { return 1; }
  };

  NiceMock<test::TMockInstallerApi> api;
  test::TFakeInstallerSystem system;
  TNoBoxes boxes;
  TMessageTable messages;
  TProgressState progress;
  THandlerProgress bar;
  TMSIJob job;
  int preparations = 0;
  bool transferFileDuringPreparation = false;
  int wakes = 0;
};

TEST_F(MSIThread, InstallWritesTheTransferFileRunsTheInstallerAndRemovesTheFile) {
  std::string transferDuringInstall;
  {
    InSequence order;
    // The internal UI level and the external handler are set before InstallProduct, and the
    // handler is removed with filter 0 afterwards.
    EXPECT_CALL(api, SetInternalUI(kUiLevelNoneSourceResOnly));
    EXPECT_CALL(api, SetExternalUI(_, kMessageFilterAllButFilesInUse));
    EXPECT_CALL(api, InstallProduct(job.request.packagePath,
                                    "ADDLOCAL=ALL ALLUSERS=1 ARPSYSTEMCOMPONENT=1 ARPNOREMOVE=1 ARPNOMODIFY=1 "
                                    "ARPNOREPAIR=1 SRCDIR=C:\\Setup\\data\\ "
                                    "SOURCELIST=C:\\Setup\\data\\;C:\\USERS\\me\\LOCALS~1\\kel1\\ "
                                    "MEDIAPACKAGEPATH=\\Setup\\ REBOOT=R "))
        .WillOnce([&] {
          // Captures the transfer file as it stands while the installer runs.
          transferDuringInstall = system.files[kTransferFile];
          return 0u;
        });
    EXPECT_CALL(api, SetExternalUI(_, 0));
  }
  // Without a logPath, no installer log is enabled.
  EXPECT_CALL(api, EnableLog(_, _, _)).Times(0);
  Execute();

  EXPECT_TRUE(job.done);
  EXPECT_FALSE(job.failed);
  EXPECT_EQ(wakes, 1);
  EXPECT_EQ(preparations, 1);
  EXPECT_TRUE(transferFileDuringPreparation);
  // Each entry is a name, a value and a $ex line, all ended by CR LF. SourceDir and
  // MEDIAPACKAGEPATH come first, then the properties, then the variables without ALLUSERS.
  EXPECT_EQ(transferDuringInstall,
            "SourceDir\r\nC:\\Setup\\data\\\r\n$ex\r\nMEDIAPACKAGEPATH\r\n\\Setup\\\r\n$ex\r\n"
            "AFILES0\r\nTRUE\r\n$ex\r\nTITLE\r\nDemo\r\n$ex\r\nSILENT\r\nTRUE\r\n$ex\r\n"
            "PASSWORD\r\nsecret\r\n$ex\r\n");
  // The file is created exactly once and is gone after the run.
  EXPECT_EQ(system.created, std::vector<std::string>{kTransferFile});
  EXPECT_FALSE(system.files.contains(kTransferFile));
  // At the end the bar reads Windows Installer at 100 of 0..100.
  EXPECT_EQ(progress.Snapshot(), (TProgressValues{"Windows Installer", 0, 100, 100}));
}

TEST_F(MSIThread, InstalledProductIsRepairedAndARestartIsReported) {
  // With kInstallStateDefault the product counts as installed, so the command line starts with a
  // REINSTALL of all features.
  EXPECT_CALL(api, QueryProductState(kProduct)).WillRepeatedly(Return(kInstallStateDefault));
  EXPECT_CALL(api, InstallProduct(_, testing::StartsWith("REINSTALL=ALL REINSTALLMODE=vomus ALLUSERS=1 ")))
      .WillOnce(Return(3010u));
  Execute();
  // A return of 3010 is read as success that needs a restart: the job is not failed, rebootNeeded
  // is set and errorText stays empty.
  EXPECT_FALSE(job.failed);
  EXPECT_TRUE(job.rebootNeeded);
  EXPECT_EQ(job.errorText, "");
}

TEST_F(MSIThread, CancelBeforeTheInstallerMakesNoInstallerCallAndStillRemovesTheFile) {
  // With cancel already requested, the transfer file is still created and removed, but the
  // installer and its UI handler are never touched.
  job.cancelRequest = true;
  EXPECT_CALL(api, InstallProduct(_, _)).Times(0);
  EXPECT_CALL(api, SetExternalUI(_, _)).Times(0);
  Execute();
  EXPECT_TRUE(job.done);
  EXPECT_EQ(system.created.size(), 1u);
  EXPECT_TRUE(system.files.empty());
}

TEST_F(MSIThread, FailureTakesTheSystemMessageWithoutItsPeriod) {
  EXPECT_CALL(api, InstallProduct(_, _)).WillOnce(Return(1603u));
  Execute();
  EXPECT_TRUE(job.failed);
  // The fake system's text for 1603 is used without its final period.
  EXPECT_EQ(job.errorText, "Fatal error during installation");
  EXPECT_TRUE(system.files.empty());
}

TEST_F(MSIThread, FailureWithoutSystemTextFallsBackToTheInstallersLastError) {
  // With no system text for 1722, the last installer message set during the install becomes the
  // error text.
  EXPECT_CALL(api, InstallProduct(_, _)).WillOnce([this] {
    job.lastInstallerMessage = "Error 1722. A custom action failed.";
    return 1722u;
  });
  Execute();
  EXPECT_EQ(job.errorText, "Error 1722. A custom action failed.");

  // The fixture's job is reused, so its failed flag and last message are reset first; the second
  // run has neither text and gets the general one.
  job.failed = false;
  job.lastInstallerMessage.clear();
  EXPECT_CALL(api, InstallProduct(_, _)).WillOnce(Return(1722u));
  Execute();
  EXPECT_EQ(job.errorText, "General setup failure");
}

TEST_F(MSIThread, TransferFileThatCannotBeCreatedFailsTheJobBeforeTheInstaller) {
  // Creating the transfer file fails with code 5. Its system text becomes the error, and neither
  // preparation nor the installer runs.
  system.createError = 5;
  EXPECT_CALL(api, InstallProduct(_, _)).Times(0);
  Execute();
  EXPECT_TRUE(job.failed);
  EXPECT_EQ(job.errorText, "Access is denied");
  EXPECT_EQ(preparations, 0);
}

TEST_F(MSIThread, StaleTransferFileIsReplacedByANewOne) {
  // A file already at the transfer path is replaced, and nothing remains after the run.
  system.files[kTransferFile] = "planted";
  EXPECT_CALL(api, InstallProduct(_, _)).WillOnce(Return(0u));
  Execute();
  EXPECT_FALSE(job.failed);
  EXPECT_TRUE(system.files.empty());
}

TEST_F(MSIThread, RemovalSetsPropertiesOnTheOpenPackage) {
  job.request.operation = TInstallerOperation::Remove;
  job.request.variables = {{"ALLUSERS", "FALSE"}};
  EXPECT_CALL(api, OpenPackage(job.request.packagePath)).WillOnce([this](const std::string&) {
    // The reply's handle wraps value 42 with the mock, so closing it is seen as CloseHandle(42).
    return TInstallerReply<TInstallerHandle>{0, TInstallerHandle(api, 42)};
  });
  {
    InSequence order;
    // ALLUSERS of FALSE is set as an empty property. REMOVE=ALL and the same folder, media and
    // REBOOT values as on the install command line follow, before the INSTALL action.
    EXPECT_CALL(api, SetProperty(42, "ALLUSERS", ""));
    EXPECT_CALL(api, SetProperty(42, "REMOVE", "ALL"));
    EXPECT_CALL(api, SetProperty(42, "SRCDIR", "C:\\Setup\\data\\"));
    EXPECT_CALL(api, SetProperty(42, "SOURCELIST", "C:\\Setup\\data\\;C:\\USERS\\me\\LOCALS~1\\kel1\\"));
    EXPECT_CALL(api, SetProperty(42, "MEDIAPACKAGEPATH", "\\Setup\\"));
    EXPECT_CALL(api, SetProperty(42, "REBOOT", "R"));
    EXPECT_CALL(api, DoAction(42, "INSTALL")).WillOnce(Return(0u));
    // A restart is learned by asking the run mode after a successful INSTALL action.
    EXPECT_CALL(api, GetMode(42, TRunMode::RebootAtEnd)).WillOnce(Return(true));
    EXPECT_CALL(api, CloseHandle(42));
  }
  EXPECT_CALL(api, InstallProduct(_, _)).Times(0);
  Execute();
  EXPECT_FALSE(job.failed);
  EXPECT_TRUE(job.rebootNeeded);

  job.rebootNeeded = false;
  EXPECT_CALL(api, OpenPackage(_)).WillOnce([this](const std::string&) {
    return TInstallerReply<TInstallerHandle>{0, TInstallerHandle(api, 43)};
  });
  // After a failed INSTALL action the run mode is never asked and rebootNeeded stays false, but
  // the handle is still closed.
  EXPECT_CALL(api, SetProperty(43, _, _)).Times(6);
  EXPECT_CALL(api, CloseHandle(43));
  EXPECT_CALL(api, DoAction(43, "INSTALL")).WillOnce(Return(1603u));
  EXPECT_CALL(api, GetMode(43, _)).Times(0);
  Execute();
  EXPECT_TRUE(job.failed);
  EXPECT_FALSE(job.rebootNeeded);
}

TEST_F(MSIThread, PatchRegistersItsSourceTwiceAndIsNeverPrepared) {
  job.request.operation = TInstallerOperation::Patch;
  job.request.packagePath = "C:\\W\\demo.msp";
  job.request.dataFolder = "D:\\Patch Source\\";
  // The patch source folder already exists in the fake system.
  system.folders.insert("D:\\Patch Source\\");
  {
    InSequence order;
    // The source is added first with an empty user name and then for HOST\me, both before
    // ApplyPatch; the SRCDIR and SRCDIREX values are quoted here.
    EXPECT_CALL(api, SourceListAddSource(kProduct, "", "D:\\Patch Source\\"));
    EXPECT_CALL(api, SourceListAddSource(kProduct, "HOST\\me", "D:\\Patch Source\\"));
    EXPECT_CALL(api, ApplyPatch("C:\\W\\demo.msp",
                                "ADDLOCAL=ALL ALLUSERS=1 SRCDIR=\"D:\\Patch Source\\\" "
                                "SRCDIREX=\"D:\\Patch Source\\\" "))
        .WillOnce(Return(1641u));
  }
  Execute();
  EXPECT_EQ(preparations, 0);
  // A return of 1641 also sets rebootNeeded.
  EXPECT_TRUE(job.rebootNeeded);
  // A patch never creates its source folder.
  EXPECT_EQ(system.folders, std::set<std::string>{"D:\\Patch Source\\"});
}

TEST_F(MSIThread, LogHeaderComesBeforeTheInstallersLog) {
  job.request.logPath = "C:\\Logs\\setup.log";
  // The header's title and time form the first line of the log, which is written before the
  // installer's log is enabled in append-and-flush mode.
  job.logHeader = {"Demo - Corvane Wizard", "1/2/2025 10:11:12"};
  EXPECT_CALL(api, EnableLog(kLogModeAllButFilesInUse, "C:\\Logs\\setup.log", kLogAppendAndFlushEachLine))
      .WillOnce([this] {
        EXPECT_TRUE(system.files["C:\\Logs\\setup.log"].starts_with(
            "=== Demo - Corvane Wizard: Applying Changes @1/2/2025 10:11:12 ===\r\n\r\n*** Variables ***\r\n\r\n"));
        return 0u;
      });
  Execute();
  // The log's folder is created as well.
  EXPECT_TRUE(system.folders.contains("C:\\Logs\\"));
}

TEST_F(MSIThread, MissingInstallerEndsTheJob) {
  EXPECT_CALL(api, QueryProductState(_)).WillOnce([](const std::string&) -> int {
    // A bind error from the first installer call ends the job as done and failed, with the error's
    // text and no transfer file left.
    throw TInstallerBindError::LibraryNotFound("msi.dll");
  });
  Execute();
  EXPECT_TRUE(job.done);
  EXPECT_TRUE(job.failed);
  EXPECT_EQ(job.errorText, "Library not found: msi.dll");
  EXPECT_TRUE(system.files.empty());
}

}  // namespace
}  // namespace corvane
