#pragma once
// Keeps a reference to the mesh on its object for the authoring tools that size things by it.

#include "platform/reflect/describe.h"
#include "platform/render/mesh.h"
#include "platform/scene/component.h"

namespace lintas {

class MeshSize : public Component {
public:
    Ref<MeshFilter> meshFilter;

    static void describe(Describe<MeshSize>& d);
};

}  // namespace lintas
