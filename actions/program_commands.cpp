#include "actions/program_commands.h"

#include <string>

#include "core/path_text.h"
#include "core/text_rules.h"
#include "script/command_catalogue.h"
#include "script/command_table.h"
#include "script/result_forms.h"
#include "script/run_context.h"

namespace corvane {
namespace {

// The system's error codes that "Run Program As" tells apart.
constexpr unsigned long kErrorFileNotFound = 2;
constexpr unsigned long kErrorAccessDenied = 5;
constexpr unsigned long kErrorPrivilegeNotHeld = 1314;
constexpr unsigned long kErrorLogonFailure = 1326;

// Stored when a user name is given outside the NT family; no start is tried then.
constexpr std::int32_t kUserNameOn9x = -1;
// Stored by "Run Program" when neither shell launch started the program.
constexpr std::int64_t kNotStarted = -1;
// Each pass asks at most one window to close without waiting, so the same window may be asked
// again while it is still open.
constexpr int kTerminatePasses = 10;

void StoreCode(TRunContext& run, std::size_t line, std::int64_t code) {
  StorePlainResult(run, line, std::to_string(code));
}

void RunProgramCommand(TRunContext& run, TProgramCommandServices& services) {
  const TProgramStart start{run.NormalisedLine(1), run.NormalisedLine(3), IsTrue(run.Line(2)), IsTrue(run.Line(4))};
  const std::optional<std::int64_t> exitCode =
      RunProgramOnWorker(run, services.workers,
                         [&services, &start]() -> std::optional<std::int64_t> { return services.programs.Run(start); });
  // An empty result from the worker stores -1.
  StoreCode(run, 5, exitCode.value_or(kNotStarted));
}

void RunProgramAsCommand(TRunContext& run, TProgramCommandServices& services) {
  TRunAsRequest request;
  // The program path is quoted so blanks in it do not split the command line; the parameters
  // follow after one blank.
  request.commandLine = "\"" + run.NormalisedLine(1) + "\" " + run.NormalisedLine(3);
  request.workingFolder = run.NormalisedLine(2);
  // A missing or non-numeric mode gives 1, hidden in the request's list of modes.
  request.windowMode = ParseDecimalInteger(run.SubstitutedLine(4)).value_or(1);
  request.user = run.NormalisedLine(5);
  request.password = run.NormalisedLine(6);
  request.domain = run.NormalisedLine(7);
  request.wait = IsTrue(run.Line(9));
  request.environment = run.NormalisedLine(10);
  std::optional<std::int64_t> result;
  if (!request.user.empty() && !run.Host().system.IsNtFamily()) {
    result = kUserNameOn9x;
  } else {
    result = RunProgramOnWorker(run, services.workers, [&services, &request]() -> std::optional<std::int64_t> {
      const TRunAsOutcome outcome = services.processes.RunAs(request);
      // The exit code is unsigned 32-bit, so it is stored as 0 or more and never meets the
      // negative failure codes.
      if (outcome.failure) return RunAsResultCode(*outcome.failure);
      return outcome.exitCode;
    });
  }
  const bool otherUser = !request.user.empty();
  // An empty result counts as a start failure with no system error: -10 for another user, -11 for
  // the current one.
  StoreCode(run, 8,
            result.value_or(RunAsResultCode({otherUser ? TRunAsStep::StartAsUser : TRunAsStep::StartAsCurrentUser})));
}

// Both parts empty match nothing; one empty part matches every window.
void TerminateProgramCommand(TRunContext& run, TProgramCommandServices& services) {
  const std::string titlePart = run.NormalisedLine(1);
  const std::string classPart = run.NormalisedLine(2);
  if (titlePart.empty() && classPart.empty()) {
    return;
  }
  for (int pass = 0; pass < kTerminatePasses; ++pass) {
    for (const TTopWindow& window : services.processes.TopLevelWindows()) {
      // Case-sensitive substring matching; an empty part is found in every text.
      if (window.className.find(classPart) != std::string::npos && window.title.find(titlePart) != std::string::npos) {
        services.processes.AskToClose(window.window);
        // Only the first matching window in the system's order is asked on each pass.
        break;
      }
    }
  }
}

void CheckProcessCommand(TRunContext& run, TProgramCommandServices& services) {
  const std::string name = run.SubstitutedLine(1);
  bool running = false;
  if (const std::optional<std::vector<std::string>> paths = services.processes.ProcessPaths()) {
    for (const std::string& path : *paths) {
      // Compares only each path's file name with the substituted name, letter case ignored; when
      // the system gives no list, the process counts as not running.
      running = running || EqualIgnoringCase(FileNamePart(path), name);
    }
  }
  StorePlainResult(run, 2, BooleanText(running));
}

bool RegisterLibrary(TProgramCommandServices& services, const std::string& path, TServerRegistration registration) {
  const std::string_view extension = ExtensionPart(path);
  // A type library must exist before it is registered; the other two kinds leave that check to the
  // system calls.
  if (EqualIgnoringCase(extension, ".TLB")) {
    return services.files.FileExists(path) && services.processes.RegisterTypeLibrary(path, registration);
  }
  if (EqualIgnoringCase(extension, ".EXE")) {
    return services.processes.StartServerProgram(path, registration);
  }
  // Anything that is neither a type library nor an executable is treated as an in-process server.
  return services.processes.RegisterInProcessServer(path, registration);
}

void RegisterLibraryCommand(TRunContext& run, TProgramCommandServices& services) {
  const TServerRegistration registration =
      IsTrue(run.Line(2)) ? TServerRegistration::Register : TServerRegistration::Unregister;
  const bool done = RegisterLibrary(services, run.NormalisedLine(1), registration);
  StorePlainResult(run, 3, BooleanText(done));
}

// Both generations of the native image tool, each where it is installed.
void GenerateNativeImagesCommand(TRunContext& run, TProgramCommandServices& services) {
  // Quoted so blanks in the assembly path survive on the tool's command line.
  const std::string assembly = "\"" + run.SubstitutedLine(1) + "\"";
  const std::string framework = services.processes.WindowsFolder() + "Microsoft.NET\\Framework\\";
  const struct {
    std::string tool;
    std::string parameters;
  } tools[] = {{framework + "v1.1.4322\\ngen.exe", assembly},
               {framework + "v2.0.50727\\ngen.exe", "install " + assembly}};
  // The older tool takes the assembly alone and the newer one needs the install verb; each runs
  // only if its file exists, and one after the other.
  for (const auto& tool : tools) {
    if (services.files.FileExists(tool.tool)) {
      services.processes.RunToolHandlingMessages(tool.tool, tool.parameters);
    }
  }
}

}  // namespace

// Example: a logon failing with error 1326 gives -3, and a start as another user failing with
// error 2 gives -9.
std::int32_t RunAsResultCode(const TRunAsFailure& failure) {
  switch (failure.step) {
    case TRunAsStep::Logon:
      switch (failure.systemError) {
        case kErrorPrivilegeNotHeld:
          return -2;
        case kErrorLogonFailure:
          return -3;
        case kErrorAccessDenied:
          return -4;
        default:
          return -5;
      }
    case TRunAsStep::WindowStation:
      return -6;
    case TRunAsStep::Desktop:
      return -7;
    case TRunAsStep::StartAsUser:
      switch (failure.systemError) {
        case kErrorPrivilegeNotHeld:
          return -8;
        case kErrorFileNotFound:
          return -9;
        default:
          return -10;
      }
    case TRunAsStep::StartAsCurrentUser:
      return -11;
  }
  // Reached only for a step outside the enumeration's values, which is reported like a failed
  // start as the current user.
  return -11;
}

void RegisterProgramCommands(TCommandTable& table, TProgramCommandServices& services) {
  // bind pairs each command with the services reference, which must outlive the table.
  const auto bind = [&services](void (*command)(TRunContext&, TProgramCommandServices&)) {
    return [&services, command](TRunContext& run) { command(run, services); };
  };
  table.Register(TCommand::RunProgram, bind(RunProgramCommand));
  table.Register(TCommand::RunProgramAs, bind(RunProgramAsCommand));
  table.Register(TCommand::TerminateProgram, bind(TerminateProgramCommand));
  table.Register(TCommand::CheckProcess, bind(CheckProcessCommand));
  table.Register(TCommand::RegisterLibrary, bind(RegisterLibraryCommand));
  table.Register(TCommand::GenerateNativeImages, bind(GenerateNativeImagesCommand));
}

}  // namespace corvane
