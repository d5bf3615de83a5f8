// What only the start-up sequence needs from Windows; the sequence itself is
// portable and tested with fakes.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/file_version.h"
#include "core/message_box.h"

namespace corvane {

class TMessageTable;

// The splash picture and the preparation window with its progress bar,
// from their creation until the object is destroyed.
class TPreparationWindows {
public:
  virtual ~TPreparationWindows() = default;
  virtual void SetProgress(int minimum, int maximum, int position) = 0;
  virtual void StepProgress() = 0;
  // The preparation window: the owner of the start-up's message boxes.
  virtual TWindowHandle Window() const = 0;
};

class TStartupHost {
public:
  virtual ~TStartupHost() = default;

  virtual void RestrictToFirstProcessor() = 0;
  virtual std::string RawCommandLine() = 0;
  virtual std::optional<TFileVersion> CommonControlsVersion() = 0;

  // The splash (when the picture exists) and the preparation window, shown and painted.
  virtual std::unique_ptr<TPreparationWindows> ShowPreparation(const std::string& splashPicture,
                                                               const TMessageTable& messages) = 0;
  // Unpacks every item of the archive below the destination, with its folders.
  virtual bool ExtractArchive(const std::string& archive, const std::string& destination) = 0;
};

}  // namespace corvane
