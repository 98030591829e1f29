#include "platform/services/service_files.h"

#include <filesystem>

namespace lintas {
namespace {

std::string& folder() {
    static std::string f;
    return f;
}

}  // namespace

void ServiceFiles::setDataFolder(std::string f) { folder() = std::move(f); }

const std::string& ServiceFiles::dataFolder() { return folder(); }

std::string ServiceFiles::fileUrl(std::string_view name) {
    if (folder().empty()) return {};
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(folder()) / name, ec);
    if (ec) return {};
    std::string url = "file://";
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (unsigned char ch : path.string()) {
        bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                     ch == '/' || ch == '-' || ch == '_' || ch == '.' || ch == '~';
        if (plain) {
            url += static_cast<char>(ch);
        } else {
            url += '%';
            // High four bits first, then the low four: a space is 32, so 32 >> 4 is 2 and 32 & 15
            // is 0, giving %20.
            url += kHex[ch >> 4];
            url += kHex[ch & 15];
        }
    }
    return url;
}

}  // namespace lintas
