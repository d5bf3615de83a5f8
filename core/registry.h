// The system registry: the five roots, both views of a 64-bit system, every
// value type. Data travels as the registry stores it; TRegistryValue reads and
// makes it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

enum class TRegistryRoot { ClassesRoot, CurrentUser, LocalMachine, Users, CurrentConfig };

// Which half of a 64-bit system's registry a key lies in; Default is the one
// of the running program.
enum class TRegistryView { Default, Bits32, Bits64 };

struct TRegistryKeyPath {
  TRegistryRoot root = TRegistryRoot::CurrentUser;
  std::string path;  // below the root, without leading backslash
  TRegistryView view = TRegistryView::Default;
};

enum class TRegistryType { String, ExpandString, MultiString, Number32, Number64, Binary, Other };

class TRegistryValue {
public:
  TRegistryValue() = default;
  // data: as stored, terminating zeros and little-endian numbers included.
  TRegistryValue(TRegistryType type, std::string data, std::uint32_t systemType = 0)
      : type_(type), data_(std::move(data)), systemType_(systemType) {}

  static TRegistryValue String(std::string_view text);
  static TRegistryValue ExpandString(std::string_view text);
  static TRegistryValue MultiString(const std::vector<std::string>& texts);
  static TRegistryValue Number32(std::uint32_t number);
  static TRegistryValue Number64(std::uint64_t number);
  static TRegistryValue Binary(std::string_view bytes);

  TRegistryType Type() const { return type_; }
  // The system's own type code, for Other.
  std::uint32_t SystemType() const { return systemType_; }
  const std::string& Data() const { return data_; }
  // A string type's text, up to its first zero.
  std::string Text() const;
  // A multi-string's texts.
  std::vector<std::string> Texts() const;
  // A number's value (missing bytes are 0).
  std::uint64_t Number() const;

  // The system's type code counts only where the type says no more.
  friend bool operator==(const TRegistryValue& a, const TRegistryValue& b) {
    return a.type_ == b.type_ && a.data_ == b.data_ &&
           (a.type_ != TRegistryType::Other || a.systemType_ == b.systemType_);
  }

private:
  TRegistryType type_ = TRegistryType::Binary;
  std::string data_;
  std::uint32_t systemType_ = 0;
};

enum class TRegistryReadStatus { Found, NoKey, NoValue, ReadError };

struct TRegistryRead {
  TRegistryReadStatus status = TRegistryReadStatus::ReadError;
  TRegistryValue value;  // when Found
};

class TRegistry {
public:
  virtual ~TRegistry() = default;
  // The key is opened for reading only. name empty: the key's default value.
  virtual TRegistryRead Read(const TRegistryKeyPath& key, const std::string& name) = 0;
  virtual bool KeyExists(const TRegistryKeyPath& key) = 0;
  // Creates the key and its parents when missing.
  virtual bool Write(const TRegistryKeyPath& key, const std::string& name, const TRegistryValue& value) = 0;
  // Never creates the key; false when the key or the value is missing.
  virtual bool DeleteValue(const TRegistryKeyPath& key, const std::string& name) = 0;
  // The key with its values and all its subkeys, deepest first.
  virtual bool DeleteKey(const TRegistryKeyPath& key) = 0;
};

// Where a program asks to be started at the next logon.
inline constexpr const char* kRunKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

}  // namespace corvane

namespace corvane {

// A string or expandable string value's text, unexpanded; nothing when the
// key or value is missing, unreadable or of another type.
std::optional<std::string> ReadRegistryString(TRegistry& registry, const TRegistryKeyPath& key,
                                              const std::string& name);

}  // namespace corvane
