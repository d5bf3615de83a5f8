// A stand-in for Windows Installer, for the engine's logic tests.
#pragma once

#include <gmock/gmock.h>

#include "installer/installer_api.h"

namespace corvane::test {

// Every installer call the engine makes goes through these mocked members, so tests can script
// replies with ON_CALL or EXPECT_CALL and check the arguments and the order of calls.
class TMockInstallerApi : public TInstallerApi {
public:
  // The thread and instance tests give this reply a default with ON_CALL, because it decides
  // between first install, repair and maintenance.
  MOCK_METHOD(int, QueryProductState, (const std::string&), (override));
  MOCK_METHOD(TInstallerReply<std::string>, GetProductInfo, (const std::string&, const std::string&), (override));
  MOCK_METHOD(unsigned, EnableLog, (std::uint32_t, const std::string&, std::uint32_t), (override));
  MOCK_METHOD(int, SetInternalUI, (int), (override));
  // The thread tests expect this twice: once with a message filter before the install and once
  // with filter 0 afterwards.
  MOCK_METHOD(void, SetExternalUI, (TInstallerUiHandler, std::uint32_t), (override));
  MOCK_METHOD(unsigned, InstallProduct, (const std::string&, const std::string&), (override));
  MOCK_METHOD(unsigned, ApplyPatch, (const std::string&, const std::string&), (override));
  MOCK_METHOD(unsigned, SourceListAddSource, (const std::string&, const std::string&, const std::string&), (override));
  // Calls that open something reply with a status and a TInstallerHandle. A handle built as
  // TInstallerHandle(api, 42) comes back to this mock as CloseHandle(42) when it is closed.
  MOCK_METHOD(TInstallerReply<TInstallerHandle>, OpenPackage, (const std::string&), (override));
  MOCK_METHOD(unsigned, SetProperty, (TInstallerHandleValue, const std::string&, const std::string&), (override));
  MOCK_METHOD(unsigned, DoAction, (TInstallerHandleValue, const std::string&), (override));
  // In the removal test this is asked only after a successful DoAction.
  MOCK_METHOD(bool, GetMode, (TInstallerHandleValue, TRunMode), (override));
  MOCK_METHOD(unsigned, CloseHandle, (TInstallerHandleValue), (override));
  MOCK_METHOD(TInstallerReply<TInstallerHandle>, OpenDatabase, (const std::string&, TDatabaseOpenMode), (override));
  MOCK_METHOD(TInstallerReply<TInstallerHandle>, DatabaseOpenView, (TInstallerHandleValue, const std::string&),
              (override));
  MOCK_METHOD(unsigned, ViewExecute, (TInstallerHandleValue), (override));
  MOCK_METHOD(unsigned, ViewExecuteWithParameters, (TInstallerHandleValue, TInstallerHandleValue), (override));
  MOCK_METHOD(TInstallerReply<TInstallerHandle>, ViewFetch, (TInstallerHandleValue), (override));
  MOCK_METHOD(TInstallerHandle, CreateRecord, (unsigned), (override));
  MOCK_METHOD(unsigned, RecordSetString, (TInstallerHandleValue, unsigned, const std::string&), (override));
  MOCK_METHOD(unsigned, ViewModify, (TInstallerHandleValue, TViewModifyMode, TInstallerHandleValue), (override));
  MOCK_METHOD(unsigned, ViewClose, (TInstallerHandleValue), (override));
  MOCK_METHOD(unsigned, DatabaseCommit, (TInstallerHandleValue), (override));
  MOCK_METHOD(TInstallerReply<TInstallerHandle>, GetSummaryInformation, (TInstallerHandleValue, unsigned), (override));
  MOCK_METHOD(unsigned, SummaryInfoSetString, (TInstallerHandleValue, unsigned, const std::string&), (override));
  MOCK_METHOD(unsigned, SummaryInfoPersist, (TInstallerHandleValue), (override));
};

}  // namespace corvane::test
