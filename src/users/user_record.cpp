#include "users/user_record.h"

namespace qov::users {
UserRecord DecodeUserRecord(const std::uint8_t*) { return {}; }
void EncodeUserRecord(const UserRecord&, std::uint8_t*) {}
std::vector<UserRecord> ScanUserRecords(std::string_view) { return {}; }
std::string UserFilePath(std::string_view d) { return std::string(d) + "USER.HST"; }
std::string CallerNamePattern(std::string_view f, std::string_view l) { return std::string(f) + "*" + std::string(l); }
std::optional<UserFile> UserFile::Open(std::string_view) { return {}; }
bool UserFile::Next(UserRecord&) { return false; }
bool UserFile::SeekRecord(std::uint64_t) { return false; }
std::optional<UserRecord> UserFile::FindByName(std::string_view) { return {}; }
bool UserFile::RewriteLast(const UserRecord&) { return false; }
bool UserFile::RemoveLast(UserRecord&) { return false; }
std::uint64_t UserFile::Count() { return 0; }
std::optional<UserRecord> FindUser(std::string_view, std::string_view, bool*) { return {}; }
}  // namespace qov::users
