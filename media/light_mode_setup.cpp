/*
 * Builds a runnable setup in place of a script file F and undoes it on destruction. Build writes
 * the engine image followed by F's content to F.to, moves F to F.nox, then moves F.to onto F.
 * PlaceArchiveLibrary copies kel.dll beside F. The destructor acts only after a successful Build,
 * so a failed Build leaves F as it was.
 */
#include "media/light_mode_setup.h"

#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "core/path_text.h"
#include "core/pe_image.h"
#include "core/text_rules.h"

namespace corvane {
namespace {

constexpr std::string_view kArchiveLibrary = "kel.dll";

}  // namespace

TLightModeSetup::TLightModeSetup(TFileSystem& files, std::string enginePath, std::string scriptFile)
    : files_(files), enginePath_(std::move(enginePath)), scriptFile_(std::move(scriptFile)) {}

bool TLightModeSetup::Build() {
  const std::optional<std::string> engine = files_.ReadWholeFile(enginePath_);
  const std::optional<std::string> script = files_.ReadWholeFile(scriptFile_);
  if (!engine || !script) return false;
  // Trailing data is cut off: with the last section at 0x300 holding 0x80 bytes, the image is the
  // first 0x380 bytes. A file that is not a readable image fails here, before anything is written.
  const std::optional<std::string> image = ImageWithoutAppendedData(*engine);
  if (!image) return false;
  const std::string built = scriptFile_ + ".to";
  const std::string original = scriptFile_ + ".nox";
  // A half-written setup is never left behind, nor run.
  if (!files_.WriteFile(built, {*image, *script})) {
    files_.RemoveFile(built);
    return false;
  }
  if (!files_.Move(scriptFile_, original)) {
    files_.RemoveFile(built);
    return false;
  }
  if (!files_.Move(built, scriptFile_)) {
    // The original is moved back before the built file is removed, so F exists again.
    files_.Move(original, scriptFile_);
    files_.RemoveFile(built);
    return false;
  }
  built_ = true;
  return true;
}

// Copying the engine's own kel.dll onto itself, and deleting it afterwards,
// would leave the running engine without its archive library.
bool TLightModeSetup::SharesEngineFolder() const {
  return EqualIgnoringCase(FolderPart(enginePath_), FolderPart(scriptFile_));
}

void TLightModeSetup::PlaceArchiveLibrary() {
  if (SharesEngineFolder()) return;
  placedLibrary_ = files_.Copy(std::string(FolderPart(enginePath_)) + std::string(kArchiveLibrary),
                               std::string(FolderPart(scriptFile_)) + std::string(kArchiveLibrary));
}

TLightModeSetup::~TLightModeSetup() {
  if (!built_) return;
  // Only a library this object copied is removed; an existing one beside the engine stays.
  if (placedLibrary_) files_.RemoveFile(std::string(FolderPart(scriptFile_)) + std::string(kArchiveLibrary));
  files_.RemoveFile(scriptFile_);
  files_.Move(scriptFile_ + ".nox", scriptFile_);
}

}  // namespace corvane
