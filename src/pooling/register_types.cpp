/*
 * Registers the pooling components, the particle recycler and the pool manager, with the type
 * system.
 */
#include "pooling/register_types.h"

#include "pooling/particle_system_recycler.h"
#include "pooling/recycler_manager.h"
#include "platform/reflect/describe.h"

namespace lintas::pooling {

void registerTypes() {
    registerType<Nalmo::ParticleSystemRecycler>();
    registerType<Nalmo::RecyclerManager>();
}

}  // namespace lintas::pooling
