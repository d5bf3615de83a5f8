/*
 * Implements the Windows side of Apply Changes outside msi.dll. TWinInstallerSystem and
 * TWinRegistrationSystem mostly forward to the file system, system facts and registry they were
 * built with. The private file, the log header, system messages and the current folder are handled
 * here with direct system calls. For the private file, TProcessUser reads the process token's user
 * SID and TUserOnlySecurity turns it into security attributes whose protected DACL admits only
 * that SID. Message boxes and the folder browser are direct calls with the given owner window.
 */
#include "platform/installer/win_apply_services.h"

#include <windows.h>
#include <aclapi.h>
#include <shlobj.h>

#include <memory>
#include <vector>

#include "platform/win_handles.h"

namespace corvane {
namespace {

// Up to what the system's message table gives for one code.
constexpr DWORD kSystemMessageLength = 10241;

// The SID of the process's user, inside the token information it came with.
class TProcessUser {
public:
  // If the token cannot be opened or read, the buffer stays empty and Sid gives null.
  TProcessUser() {
    TKernelHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Out())) return;
    DWORD size = 0;
    // This first call, with no buffer, only reports the size the TOKEN_USER data needs.
    GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
    buffer_.resize(size);
    // Any failure, including a reported size of 0, leaves an empty buffer.
    if (size == 0 || !GetTokenInformation(token.Get(), TokenUser, buffer_.data(), size, &size)) buffer_.clear();
  }
  // The SID points into buffer_, so it is usable only while this object lives.
  PSID Sid() const { return buffer_.empty() ? nullptr : reinterpret_cast<const TOKEN_USER*>(buffer_.data())->User.Sid; }

private:
  std::vector<BYTE> buffer_;
};

// A security descriptor whose DACL lets the one user in and inherits nothing.
class TUserOnlySecurity {
public:
  explicit TUserOnlySecurity(PSID user) {
    // A null user leaves valid_ false and the attributes zeroed.
    if (user == nullptr) return;
    // Room for the ACL header, one allowed entry and the user's SID.
    const DWORD aclSize = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(user);
    acl_.resize(aclSize);
    auto* acl = reinterpret_cast<PACL>(acl_.data());
    // The chain stops at the first failing call and leaves valid_ false. SE_DACL_PROTECTED keeps
    // the parent folder's entries from being inherited.
    valid_ = InitializeAcl(acl, aclSize, ACL_REVISION) && AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_ALL, user) &&
             InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) &&
             SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE) &&
             SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
    // attributes_ points at descriptor_, and the descriptor points into acl_, so the object must
    // stay where it was built. The handle made with these attributes is not inheritable.
    attributes_ = {sizeof(attributes_), &descriptor_, FALSE};
  }
  bool Valid() const { return valid_; }
  SECURITY_ATTRIBUTES* Attributes() { return &attributes_; }

private:
  std::vector<BYTE> acl_;
  SECURITY_DESCRIPTOR descriptor_{};
  SECURITY_ATTRIBUTES attributes_{};
  bool valid_ = false;
};

bool WriteAll(HANDLE file, const void* data, std::size_t size) {
  DWORD written = 0;
  // One WriteFile call; a short write counts as a failure just as an error does.
  return ::WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
}

std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  // The first call measures the wide length in the ANSI code page, and the second converts. Empty
  // text returns early because a zero-length conversion reports failure.
  const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

// Frees what the shell allocated for an item list.
struct TItemListFree {
  void operator()(LPITEMIDLIST list) const { CoTaskMemFree(list); }
};

}  // namespace

std::string TWinInstallerSystem::TemporaryFolder() { return files_.TemporaryFolder(); }

std::optional<std::string> TWinInstallerSystem::ShortPath(const std::string& path) {
  std::string shortPath = files_.ShortPath(path);
  // An empty result from the file system means there is no short form, reported as nullopt.
  if (shortPath.empty()) return std::nullopt;
  return shortPath;
}

bool TWinInstallerSystem::FolderExists(const std::string& folder) { return files_.FolderExists(folder); }

bool TWinInstallerSystem::CreateFolders(const std::string& folder) { return files_.CreateFolders(folder); }

unsigned TWinInstallerSystem::CreatePrivateFile(const std::string& path, std::string_view content) {
  const TProcessUser user;
  // The SID must outlive the ACL setup, which copies it into the single allowed entry.
  TUserOnlySecurity security(user.Sid());
  // A failure that set no error code is reported as access denied.
  if (!security.Valid()) return GetLastError() != 0 ? GetLastError() : ERROR_ACCESS_DENIED;
  TKernelHandle file(
      CreateFileA(path.c_str(), GENERIC_WRITE, 0, security.Attributes(), CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) return GetLastError();
  if (!WriteAll(file.Get(), content.data(), content.size())) {
    const DWORD error = GetLastError();
    // A write that failed without an error code, such as a short write, becomes ERROR_WRITE_FAULT;
    // 0 below means success.
    return error != 0 ? error : ERROR_WRITE_FAULT;
  }
  return 0;
}

void TWinInstallerSystem::RemoveFile(const std::string& path) { files_.RemoveFile(path); }

void TWinInstallerSystem::WriteLogHeader(const std::string& path, const std::string& text) {
  // CREATE_ALWAYS replaces an earlier log, and others may read it while it is open. A log that
  // cannot be created is skipped without a report.
  TKernelHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) return;
  if (!facts_.IsNtFamily()) {
    WriteAll(file.Get(), text.data(), text.size());
    return;
  }
  // On the NT family the header goes out as UTF-16 code units with no byte order mark.
  const std::wstring wide = Wide(text);
  WriteAll(file.Get(), wide.data(), wide.size() * sizeof(wchar_t));
}

std::string TWinInstallerSystem::CurrentUserName() {
  const std::string name = facts_.UserName();
  // On the NT family the name is qualified as domain, backslash, name; an empty name is returned
  // unqualified.
  if (name.empty() || !facts_.IsNtFamily()) return name;
  return facts_.UserDomain() + "\\" + name;
}

std::string TWinInstallerSystem::SystemMessage(unsigned code) {
  std::string text(kSystemMessageLength, '\0');
  // Language 0 lets the system choose. On failure the length is 0, so the text is empty. The
  // length excludes the terminator.
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                      text.data(), kSystemMessageLength, nullptr);
  text.resize(length);
  return text;
}

std::string TWinInstallerSystem::CurrentFolder() {
  // The first call returns the size with the terminator; the second returns the length without it,
  // which the resize keeps.
  const DWORD length = GetCurrentDirectoryA(0, nullptr);
  std::string folder(length, '\0');
  folder.resize(GetCurrentDirectoryA(length, folder.data()));
  return folder;
}

// A failure to change folder is not reported.
void TWinInstallerSystem::SetCurrentFolder(const std::string& folder) { SetCurrentDirectoryA(folder.c_str()); }

int TWinInstallerMessageBoxes::Show(TWindowHandle owner, const std::string& caption, const std::string& text,
                                    unsigned style, bool neutralLanguage) {
  const auto window = reinterpret_cast<HWND>(owner);
  if (neutralLanguage) {
    // The language given to MessageBoxExA applies to the box's predefined button texts; both calls
    // return the chosen button's code.
    return MessageBoxExA(window, text.c_str(), caption.c_str(), style, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
  }
  return MessageBoxA(window, text.c_str(), caption.c_str(), style);
}

std::optional<std::string> TWinSourceFolderPrompt::Browse(TWindowHandle owner, const std::string& prompt) {
  BROWSEINFOA browse{};
  browse.hwndOwner = reinterpret_cast<HWND>(owner);
  browse.lpszTitle = prompt.c_str();
  browse.ulFlags = BIF_RETURNONLYFSDIRS;
  // Null when the user cancels. Otherwise the item list is freed with CoTaskMemFree when chosen
  // leaves scope.
  const std::unique_ptr<ITEMIDLIST, TItemListFree> chosen(SHBrowseForFolderA(&browse));
  if (!chosen) return std::nullopt;
  std::string folder(MAX_PATH, '\0');
  // Fails for a chosen item with no file system path; the path written is at most MAX_PATH
  // characters.
  if (!SHGetPathFromIDListA(chosen.get(), folder.data())) return std::nullopt;
  // Cuts the string at the terminator the shell wrote.
  folder.resize(folder.find('\0'));
  return folder;
}

bool TWinRegistrationSystem::Exists(const std::string& path) {
  // True for either a file or a folder at the path.
  return files_.FileExists(path) || files_.FolderExists(path);
}

void TWinRegistrationSystem::CreateFolders(const std::string& folder) { files_.CreateFolders(folder); }

// RemoveDirectoryA removes only an empty folder; a folder with contents stays, and the result is
// not reported.
void TWinRegistrationSystem::RemoveEmptyFolder(const std::string& folder) { RemoveDirectoryA(folder.c_str()); }

void TWinRegistrationSystem::CopyOver(const std::string& from, const std::string& to) {
  // The target's attributes are cleared before the copy is made over it.
  files_.ClearAttributes(to);
  files_.Copy(from, to);
}

void TWinRegistrationSystem::WriteFile(const std::string& path, const std::string& content) {
  files_.WriteFile(path, {content});
}

void TWinRegistrationSystem::RemoveFile(const std::string& path) { files_.RemoveFile(path); }

void TWinRegistrationSystem::DeleteFolderTree(const std::string& folder) { files_.DeleteFolderTree(folder); }

bool TWinRegistrationSystem::MoveFolder(const std::string& from, const std::string& to) {
  return files_.Move(from, to);
}

void TWinRegistrationSystem::DeleteAtRestart(const std::string& path) {
  // A null destination schedules deletion at the next restart instead of a move; the result is not
  // reported.
  MoveFileExA(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

void TWinRegistrationSystem::WriteRegistryString(const TRegistryString& value) {
  // The root and key name select the key, and the value is written as a string.
  registry_.Write({value.root, value.key}, value.name, TRegistryValue::String(value.value));
}

void TWinRegistrationSystem::DeleteRegistryKey(const TUnregisteredKey& key) {
  registry_.DeleteKey({key.root, key.key});
}

}  // namespace corvane
