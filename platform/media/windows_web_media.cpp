/*
 * Builds the media step from the Windows services it owns and registers its command.
 */
#include "platform/media/windows_web_media.h"

namespace corvane {

TWindowsWebMedia::TWindowsWebMedia(TCommandTable& table, TFileSystem& files, TMediaPlaces& places)
    : step_({files, workers_, library_, downloader_, prompts_, places}) {
  RegisterWebMediaCommand(table, step_);
}

}  // namespace corvane
