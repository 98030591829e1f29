#pragma once
// Where the outside services keep what they have here: the player's data folder, which the game
// names at start. The offline defaults of the consent query and the remote configuration are files
// in it, reached by file:// addresses.

#include <string>
#include <string_view>

namespace lintas {

class ServiceFiles {
public:
    static void setDataFolder(std::string folder);  // empty: none (tests, before start)
    static const std::string& dataFolder();
    // "file://" + the absolute path of `name` in the data folder, escaped for a URL; empty without
    // a data folder.
    static std::string fileUrl(std::string_view name);
};

}  // namespace lintas
