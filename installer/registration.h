// After a successful "Apply Changes": the setup cached in the maintenance
// folder and registered in the system's list of installed programs, or that
// cache and registration removed again after an uninstall. Worked out as a
// plan of file and registry changes, then carried out.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/registry.h"

namespace corvane {

inline constexpr std::string_view kIdentityCacheKey = "SOFTWARE\\Tessaly\\Corvane\\Ident.Cache\\";

// What the registration is decided from.
struct TRegistrationFacts {
  bool install = false;           // "Apply Changes" line 3
  bool uninstall = false;         // line 4
  std::string maintenanceFolder;  // M, of the scope the current ALLUSERS gives
  TRegistryRoot root = TRegistryRoot::CurrentUser;
  std::string enginePath;  // the running setup executable
  std::optional<std::string> preparedPackage;
  bool onDemandMedia = false;  // media layout 2
  std::string productCode;
  std::string revisionCode;
  std::string title;
  std::array<std::string, 5> support;   // publisher, contact, help link, update link, comments
  std::string selections;               // the feature selections file
  std::vector<std::string> properties;  // the recorded property list
  std::string language;                 // chosen language name; empty: none
};

struct TFileCopy {
  std::string from;
  std::string to;
  bool operator==(const TFileCopy&) const = default;
};
struct TFileWrite {
  std::string path;
  std::string content;
  bool operator==(const TFileWrite&) const = default;
};
struct TRegistryString {
  TRegistryRoot root;
  std::string key;
  std::string name;  // empty: the key's default value
  std::string value;
  bool operator==(const TRegistryString&) const = default;
};
struct TUnregisteredKey {
  TRegistryRoot root;
  std::string key;
  bool operator==(const TUnregisteredKey&) const = default;
};

struct TRegistrationPlan {
  std::string advertiseFolder;  // M + "__ad"
  bool advertise = false;       // create it; otherwise removed when empty
  std::string folder;           // M, created for an install
  bool createFolder = false;
  std::vector<TFileCopy> copies;  // read-only attribute of the target cleared, overwritten
  std::vector<TFileWrite> writes;
  std::vector<std::string> deletes;  // files
  bool removeFolder = false;         // M and everything below it; moved aside when it cannot go
  std::vector<TRegistryString> values;
  std::vector<TUnregisteredKey> deletedKeys;
};

TRegistrationPlan PlanRegistration(const TRegistrationFacts& facts);

// The file system and registry as registration changes them. Every failure
// is ignored.
class TRegistrationSystem {
public:
  virtual ~TRegistrationSystem() = default;
  virtual bool Exists(const std::string& path) = 0;
  virtual void CreateFolders(const std::string& folder) = 0;
  // Removes a folder only when it is empty.
  virtual void RemoveEmptyFolder(const std::string& folder) = 0;
  // Clears the target's read-only attribute, then copies over it.
  virtual void CopyOver(const std::string& from, const std::string& to) = 0;
  virtual void WriteFile(const std::string& path, const std::string& content) = 0;
  virtual void RemoveFile(const std::string& path) = 0;
  // Everything below the folder, then the folder.
  virtual void DeleteFolderTree(const std::string& folder) = 0;
  virtual bool MoveFolder(const std::string& from, const std::string& to) = 0;
  // Deleted by the system at the next restart.
  virtual void DeleteAtRestart(const std::string& path) = 0;
  virtual void WriteRegistryString(const TRegistryString& value) = 0;
  virtual void DeleteRegistryKey(const TUnregisteredKey& key) = 0;
};

// Returns the folder a cached copy was moved aside to, if it had to be.
std::optional<std::string> CarryOutRegistration(const TRegistrationPlan& plan, TRegistrationSystem& system,
                                                const std::string& engineFileName);

}  // namespace corvane
