#pragma once
// A shader program built from files under the content's shaders/. Each stage is a list of files
// joined in order (shared pieces first); the files carry no #version line, the loader gives the
// one of the context. A failure names the file and the line the driver complained about.

#include <epoxy/gl.h>

#include <string>
#include <vector>

namespace lintas {

class GlProgram {
public:
    // Builds the program; false, with error saying which file and line failed, when it cannot.
    bool build(const std::vector<std::string>& vertexFiles, const std::vector<std::string>& fragmentFiles,
               std::string& error);
    ~GlProgram();

    void use() const { glUseProgram(id_); }
    GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }
    GLuint id() const { return id_; }

private:
    GLuint id_ = 0;
};

// Turns the driver's log ("0:12(5): error ...", "0(12) : error ...") into lines that name the
// files: "content/shaders/lit.frag:12: error ...". The files were joined in order, file i
// starting at line firstLines[i] of the whole.
std::string nameShaderErrors(const std::string& driverLog, const std::vector<std::string>& files,
                             const std::vector<int>& firstLines);

}  // namespace lintas
