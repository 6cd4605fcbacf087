/*
 * Makes folders that only the current user can reach. The user's and the default owner's SIDs are
 * read from the process token. create_owner_only creates the folder with a protected access list
 * that has one entry, for the user, and fails if the name exists. make_private_dir falls back to
 * accepting an existing folder that is real, not a link, and owned by the user or the default
 * owner. make_private_temp_dir instead tries fresh random names under the temp folder until one is
 * new.
 */
#include "platform/private_dir.h"

#include <windows.h>

#include <aclapi.h>
#include <objbase.h>

#include <cwchar>
#include <vector>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/windows/wide.h"

namespace tallyra::platform {
namespace {

// One entry of the process token (TokenUser or TokenOwner), or nothing.
std::vector<unsigned char> token_information(TOKEN_INFORMATION_CLASS kind) {
  Handle token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.out())) return {};
  DWORD size = 0;
  // This first call, with no buffer, only asks for the size, so its failure is expected. A size of
  // 0 means the query itself failed.
  GetTokenInformation(token.get(), kind, nullptr, 0, &size);
  if (size == 0) return {};
  std::vector<unsigned char> buffer(size);
  if (!GetTokenInformation(token.get(), kind, buffer.data(), size, &size)) return {};
  return buffer;
}

PSID user_sid(const std::vector<unsigned char>& user) {
  return user.empty() ? nullptr : reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid;
}

PSID owner_sid(const std::vector<unsigned char>& owner) {
  return owner.empty() ? nullptr : reinterpret_cast<const TOKEN_OWNER*>(owner.data())->Owner;
}

// Creates `dir` with an access list that is not inherited from its parent and grants the user
// full control, passed on to everything created inside.
bool create_owner_only(const std::filesystem::path& dir, PSID user) {
  // The ACE's SidStart field is a DWORD that the SID overlays, so that DWORD is subtracted before
  // the SID's own length is added.
  const DWORD acl_size =
      sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + GetLengthSid(user);
  std::vector<unsigned char> acl_storage(acl_size);
  auto* acl = reinterpret_cast<PACL>(acl_storage.data());
  SECURITY_DESCRIPTOR descriptor{};
  // SE_DACL_PROTECTED keeps the parent folder's entries from being inherited, so the user's entry
  // is the only one.
  if (!InitializeAcl(acl, acl_size, ACL_REVISION) ||
      !AddAccessAllowedAceEx(acl, ACL_REVISION, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE,
                             FILE_ALL_ACCESS, user) ||
      !InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
      !SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE) ||
      !SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED)) {
    return false;
  }
  // The descriptor points into acl_storage, so both must stay alive until CreateDirectoryW
  // returns.
  SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
  return CreateDirectoryW(dir.c_str(), &attributes) != 0;
}

// An existing `dir`: a real folder whose owner is the user or the token's default owner.
bool is_own_folder(const std::filesystem::path& dir, PSID user, PSID default_owner) {
  // The reparse-point flag opens a link itself, so the attribute test below sees the link and
  // refuses it.
  Handle folder(CreateFileW(dir.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!folder.valid()) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(folder.get(), &info)) return false;
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return false;
  }
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(folder.get(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                      nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  const bool own =
      owner != nullptr &&
      (EqualSid(owner, user) || (default_owner != nullptr && EqualSid(owner, default_owner)));
  // The owner SID points into the descriptor, so the comparison must be made before the descriptor
  // is freed.
  LocalFree(descriptor);
  return own;
}

}  // namespace

bool make_private_dir(const std::filesystem::path& dir) {
  if (dir.has_parent_path()) create_dirs(dir.parent_path());
  const auto user = token_information(TokenUser);
  const auto owner = token_information(TokenOwner);
  if (user_sid(user) == nullptr) return false;
  if (create_owner_only(dir, user_sid(user))) return true;
  // An existing folder is kept only if is_own_folder accepts it; any other creation error fails.
  if (GetLastError() != ERROR_ALREADY_EXISTS) return false;
  return is_own_folder(dir, user_sid(user), owner_sid(owner));
}

std::optional<std::filesystem::path> make_private_temp_dir(std::string_view prefix,
                                                           std::error_code& error) {
  // This reads GetLastError, so it must run right after the call that failed.
  const auto failed = [&error] {
    error = std::error_code(static_cast<int>(GetLastError()), std::system_category());
    return std::nullopt;
  };
  const auto user = token_information(TokenUser);
  if (user_sid(user) == nullptr) return failed();
  const std::filesystem::path base = temp_dir();
  // Each of the 16 attempts uses a fresh GUID of 32 hex digits after the prefix. A name clash
  // moves on to the next attempt.
  for (int attempt = 0; attempt < 16; ++attempt) {
    GUID guid{};
    if (CoCreateGuid(&guid) != S_OK) return failed();
    wchar_t name[40];
    swprintf(name, 40, L"%08lx%04x%04x%02x%02x%02x%02x%02x%02x%02x%02x",
             static_cast<unsigned long>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0],
             guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
             guid.Data4[6], guid.Data4[7]);
    const std::filesystem::path dir = join_path(base, std::string(prefix) + from_wide(name));
    // Creation fails when the name exists: nothing made by someone else is ever taken.
    if (create_owner_only(dir, user_sid(user))) {
      error.clear();
      return dir;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) return failed();
  }
  return failed();
}

}  // namespace tallyra::platform
