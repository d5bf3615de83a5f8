// Reads every #include in the tree and refuses the ones that go against the
// layers ARCHITECTURE.md describes: core <- script <- subsystems <- platform.
// Prints file:line and the forbidden edge for each; exits 1 when there is one.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What the code in each top-level folder may include, besides itself.
const std::map<std::string, std::set<std::string>>& AllowedIncludes() {
  static const std::set<std::string> base = {"core", "script"};
  static const std::map<std::string, std::set<std::string>> allowed = {
      {"core", {}},
      {"script", {"core"}},
      {"launcher", base},
      {"dialogs", base},
      // Reloading a product's saved selections needs the feature model.
      {"installer", {"core", "script", "dialogs"}},
      {"media", base},
      {"actions", base},
      // The archive library is a Windows DLL of its own: its own headers and 7-Zip's.
      {"kel", {}},
      // Plug-in libraries are Windows DLLs of their own; they read and write the
      // store with the script engine's comma text.
      {"plugins", base},
      {"platform", {"core", "script", "launcher", "dialogs", "installer", "media", "actions", "kel", "plugins"}},
      // The dialog tool reads and writes dialog files with the engine's own form code.
      {"tools", {"core", "script", "dialogs"}},
  };
  return allowed;
}

// Folders whose code may include anything: they exercise the whole engine.
const std::set<std::string> kUnlayered = {"tests", "bench", "fuzz"};

// Windows headers, refused above platform/ (kel and the plug-ins are Windows libraries).
const std::set<std::string> kWindowsHeaders = {
    "windows.h",  "winbase.h", "winuser.h",  "wingdi.h",   "winreg.h",   "winerror.h", "shlobj.h",
    "shellapi.h", "shlwapi.h", "commctrl.h", "msi.h",      "msiquery.h", "objbase.h",  "ole2.h",
    "objidl.h",   "winver.h",  "wincrypt.h", "tlhelp32.h", "psapi.h",    "unknwn.h",   "oleauto.h"};

std::string FirstComponent(const std::string& path) { return path.substr(0, path.find('/')); }

bool InTestFolder(const std::string& relative) { return relative.find("/tests/") != std::string::npos; }

std::string Lower(std::string text) {
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

struct TViolation {
  std::string where, included, why;
};

// The layer rules for one file; an empty result: the file is not layered.
class TFileRules {
public:
  explicit TFileRules(const std::string& relative) : layer_(FirstComponent(relative)) {
    const auto rules = AllowedIncludes().find(layer_);
    layered_ = rules != AllowedIncludes().end();
    if (layered_) {
      allowed_ = rules->second;
      allowed_.insert(layer_);
      // Unit tests may use the test support and write scripts in source form.
      if (InTestFolder(relative)) allowed_.insert({"tests", "tools"});
    }
  }

  bool Layered() const { return layered_; }
  const std::string& Layer() const { return layer_; }

  // Quoted includes name a path from the top; only repository folders count.
  std::string CheckQuoted(const std::string& included) const {
    const std::string target = FirstComponent(included);
    const bool repositoryFolder = AllowedIncludes().contains(target) || kUnlayered.contains(target);
    if (included.find('/') == std::string::npos || !repositoryFolder || allowed_.contains(target)) return {};
    return layer_ + " may not include " + target;
  }

  std::string CheckAngled(const std::string& included) const {
    if (layer_ == "platform" || layer_ == "kel" || layer_ == "plugins" || !kWindowsHeaders.contains(Lower(included)))
      return {};
    return "a Windows header above platform/";
  }

private:
  std::string layer_;
  bool layered_ = false;
  std::set<std::string> allowed_;
};

void CheckFile(const fs::path& root, const fs::path& file, std::vector<TViolation>& violations) {
  const std::string relative = fs::relative(file, root).generic_string();
  const TFileRules rules(relative);
  if (!rules.Layered()) return;
  static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::ifstream in(file);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::smatch match;
    if (!std::regex_search(line, match, include)) continue;
    const std::string included = match[2];
    const std::string why = match[1] == "\"" ? rules.CheckQuoted(included) : rules.CheckAngled(included);
    if (!why.empty()) violations.push_back({relative + ":" + std::to_string(number), included, why});
  }
}

bool IsSource(const fs::path& path) {
  const std::string extension = path.extension().string();
  return extension == ".h" || extension == ".cpp" || extension == ".c" || extension == ".hpp";
}

bool Skipped(const fs::path& directory) {
  const std::string name = directory.filename().string();
  return name.starts_with("build") || name.starts_with(".");
}

std::vector<TViolation> CheckTree(const fs::path& root) {
  std::vector<TViolation> violations;
  for (auto entry = fs::recursive_directory_iterator(root); entry != fs::recursive_directory_iterator(); ++entry) {
    if (entry->is_directory() && Skipped(entry->path())) {
      entry.disable_recursion_pending();
    } else if (entry->is_regular_file() && IsSource(entry->path())) {
      CheckFile(root, entry->path(), violations);
    }
  }
  std::ranges::sort(violations, {}, &TViolation::where);
  return violations;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: layering_check SOURCE_ROOT\n";
    return 2;
  }
  try {
    const std::vector<TViolation> violations = CheckTree(fs::path(argv[1]));
    for (const TViolation& v : violations) {
      std::cerr << v.where << ": #include " << v.included << ": " << v.why << " (see ARCHITECTURE.md)\n";
    }
    return violations.empty() ? 0 : 1;
  } catch (const std::exception& error) {
    std::cerr << "layering_check: " << error.what() << "\n";
    return 2;
  }
}
