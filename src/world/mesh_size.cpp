/*
 * Lists the one mesh reference for reflection and adds no behaviour.
 */
#include "world/mesh_size.h"

namespace lintas {

void MeshSize::describe(Describe<MeshSize>& d) { d.field("meshFilter", &MeshSize::meshFilter); }

}  // namespace lintas
