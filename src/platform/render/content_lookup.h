#pragma once
// Where the content's resources are: a resource name is a path below one folder of a content root
// ("Livery/Livery-5" below textures/), found in the current engine's roots in their order.

#include <initializer_list>
#include <string>
#include <vector>

namespace lintas {

// The first file `folder`/`name` + one of `extensions` in the content roots; "" when there is none or
// the name reaches outside the folder.
std::string findContentFile(const std::string& folder, const std::string& name,
                            std::initializer_list<const char*> extensions);
// The same in the roots given, touching no engine: for the thread that reads a scene file.
std::string findContentFile(const std::vector<std::string>& roots, const std::string& folder, const std::string& name,
                            std::initializer_list<const char*> extensions);

}  // namespace lintas
