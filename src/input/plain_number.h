#pragma once
// Numbers on the dashboard and the diagnostic overlay: the shortest text that reads back as the
// same float (0.5, 1, -0.35, 1234.567).

#include <charconv>
#include <string>

namespace lintas {

inline std::string plainNumber(float v) {
    char buf[32];
    auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    return std::string(buf, end);
}

}  // namespace lintas
