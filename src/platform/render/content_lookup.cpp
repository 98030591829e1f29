/*
 * Finds a resource on disk by testing root / folder / (name + extension) until a regular file
 * turns up; the short overload only supplies the current engine's roots to the longer one, which
 * does the search.
 */
#include "platform/render/content_lookup.h"

#include <filesystem>

#include "platform/scene/engine.h"

namespace lintas {

std::string findContentFile(const std::string& folder, const std::string& name,
                            std::initializer_list<const char*> extensions) {
    return findContentFile(Engine::current().contentRoots(), folder, name, extensions);
}

std::string findContentFile(const std::vector<std::string>& roots, const std::string& folder, const std::string& name,
                            std::initializer_list<const char*> extensions) {
    std::filesystem::path relative(name);
    if (name.empty() || relative.is_absolute()) return "";
    for (const auto& part : relative)
        if (part == "..") return "";
    // Roots are the outer loop, so an earlier root wins with its last extension over a later root
    // with its first.
    for (const std::string& root : roots)
        for (const char* ext : extensions) {
            std::filesystem::path p = std::filesystem::path(root) / folder / (name + ext);
            if (std::filesystem::is_regular_file(p)) return p.string();
        }
    return "";
}

}  // namespace lintas
