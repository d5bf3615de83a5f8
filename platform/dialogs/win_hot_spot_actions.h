// What a page's hot spots do on Windows: sounds played asynchronously,
// programs started shown, mail and web links to the shell.
#pragma once

#include "dialogs/html_page.h"

namespace corvane {

class TWinHotSpotActions final : public dialogs::THotSpotActions {
public:
  void PlaySoundFile(const std::string& file) override;
  void RunProgram(const std::string& commandLine) override;
  void OpenWithShell(const std::string& target) override;
};

}  // namespace corvane
