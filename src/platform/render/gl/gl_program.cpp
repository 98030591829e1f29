/*
 * Builds GL programs from lists of shader files and turns the driver's complaints back into file
 * names and lines. build compiles the vertex stage, then the fragment stage, then links; each
 * stage reads its files through findContentFile, joins them behind one shared prelude and notes
 * where each file starts. When a stage fails to compile, those starts go to nameShaderErrors,
 * which undoes the joining. These calls, the destructor's included, need a current GL context.
 */
#include "platform/render/gl/gl_program.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/render/content_lookup.h"

namespace lintas {
namespace {

// GLSL 3.30 and GLSL ES 3.00 share what the shaders use; the precision line is for the latter.
constexpr const char* kPrelude = "#version 330 core\nprecision highp float;\nprecision highp sampler2DShadow;\n";

bool readShader(const std::string& name, std::string& path, std::string& text, std::string& error) {
    path = findContentFile("shaders", name, {""});
    if (path.empty()) {
        error = "no shader file '" + name + "' in the content's shaders/";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    // A file that would not open sets the fail bit without the end-of-file bit; having read to the
    // end is no error.
    if (!in && !in.eof()) {
        error = path + ": cannot be read";
        return false;
    }
    text = s.str();
    return true;
}

GLuint compile(GLenum stage, const std::vector<std::string>& names, std::string& error) {
    // Lines count from 1 after the prelude; each file's first line is remembered to name it back.
    std::string source = std::string(kPrelude) + "#line 1\n";
    std::vector<std::string> paths;
    std::vector<int> firstLines;
    int line = 1;
    for (const std::string& name : names) {
        std::string path, text;
        if (!readShader(name, path, text, error)) return 0;
        // Without a closing newline the next file's first line would join this one's last, and the
        // line count below would come out one short.
        if (text.empty() || text.back() != '\n') text += '\n';
        paths.push_back(path);
        firstLines.push_back(line);
        // With files of 40 and 25 lines, firstLines becomes {1, 41}.
        line += static_cast<int>(std::count(text.begin(), text.end(), '\n'));
        source += text;
    }
    GLuint s = glCreateShader(stage);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
        // The reported length counts the closing zero and may be 0; one byte at least keeps the
        // buffer valid, and c_str() below cuts the text at that zero.
        std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
        glGetShaderInfoLog(s, length, nullptr, log.data());
        error = nameShaderErrors(log.c_str(), paths, firstLines);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

std::string nameShaderErrors(const std::string& driverLog, const std::vector<std::string>& files,
                             const std::vector<int>& firstLines) {
    static const std::regex mesa(R"(^\s*(\d+):(\d+)\(\d+\):\s*(.*)$)");
    static const std::regex other(R"(^\s*(?:ERROR:\s*)?(\d+)[:(](\d+)\)?\s*:?\s*(.*)$)");
    std::istringstream in(driverLog);
    std::string line, out;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::smatch m;
        if (std::regex_match(line, m, mesa) || std::regex_match(line, m, other)) {
            int at = std::stoi(m[2].str());
            std::size_t file = 0;
            while (file + 1 < firstLines.size() && firstLines[file + 1] <= at) ++file;
            std::string name = file < files.size() ? files[file] : "shader";
            int local = file < firstLines.size() ? at - firstLines[file] + 1 : at;
            out += name + ":" + std::to_string(local) + ": " + m[3].str() + "\n";
        } else {
            // A line without a position, such as a summary, is put down to the last file, where
            // the stage's own code sits after the shared pieces.
            out += (files.empty() ? std::string("shader") : files.back()) + ": " + line + "\n";
        }
    }
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

bool GlProgram::build(const std::vector<std::string>& vertexFiles, const std::vector<std::string>& fragmentFiles,
                      std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertexFiles, error);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentFiles, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // A shader attached to a program is only marked for deletion and goes when the program does,
    // so both can be let go before the link result is known.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
        glGetProgramInfoLog(p, length, nullptr, log.data());
        // back() needs both lists to hold at least one file.
        error = "linking " + vertexFiles.back() + " with " + fragmentFiles.back() + ": " + log.c_str();
        glDeleteProgram(p);
        return false;
    }
    // The old program is dropped only once the new one has linked, so a failed rebuild leaves the
    // previous program in use.
    if (id_) glDeleteProgram(id_);
    id_ = p;
    return true;
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

}  // namespace lintas
