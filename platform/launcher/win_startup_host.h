// The start-up sequence's view of Windows.
#pragma once

#include <functional>

#include "launcher/startup_host.h"

namespace corvane {

// Windows side of the start-up host; its only state is the extractor handed in at construction.
class TWinStartupHost : public TStartupHost {
public:
  using TExtractor = std::function<bool(const std::string& archive, const std::string& destination)>;
  // The extractor may be empty, in which case ExtractArchive returns false for every archive.
  explicit TWinStartupHost(TExtractor extractor) : extractor_(std::move(extractor)) {}

  void RestrictToFirstProcessor() override;
  std::string RawCommandLine() override;
  std::optional<TFileVersion> CommonControlsVersion() override;
  std::unique_ptr<TPreparationWindows> ShowPreparation(const std::string& splashPicture,
                                                       const TMessageTable& messages) override;
  bool ExtractArchive(const std::string& archive, const std::string& destination) override;

private:
  TExtractor extractor_;
};

}  // namespace corvane
