/*
 * Each hot spot action is a single Windows call: the sound plays asynchronously, the command line
 * starts shown, and the target goes to the shell's default verb.
 */
#include "platform/dialogs/win_hot_spot_actions.h"

#include <windows.h>
#include <mmsystem.h>
#include <shellapi.h>

namespace corvane {

void TWinHotSpotActions::PlaySoundFile(const std::string& file) { sndPlaySoundA(file.c_str(), SND_ASYNC); }

void TWinHotSpotActions::RunProgram(const std::string& commandLine) { WinExec(commandLine.c_str(), SW_SHOW); }

void TWinHotSpotActions::OpenWithShell(const std::string& target) {
  ShellExecuteA(nullptr, nullptr, target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace corvane
