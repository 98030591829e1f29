/*
 * Makes the world library's component types known to the reflection registry, one registerType
 * call each.
 */
#include "world/register_types.h"

#include "platform/reflect/describe.h"
#include "world/flag_animated_mesh.h"
#include "world/mesh_size.h"
#include "world/scenery_dressing.h"
#include "world/standing_animals.h"
#include "world/terrain_generator.h"
#include "world/walkers.h"

namespace lintas::world {

// The shared bases Walker and StandingAnimal are not registered themselves; their fields reach the
// derived types through inherits() in describe().
void registerTypes() {
    registerType<CharacterWalk>();
    registerType<SapiWalk>();
    registerType<BicycleRun>();
    registerType<CattleController>();
    registerType<ChickenController>();
    registerType<GoatController>();
    registerType<FlagAnimatedMesh>();
    registerType<CloudScript>();
    registerType<RandomImage>();
    registerType<RandomTextureAI>();
    registerType<Arrow>();
    registerType<FindTag>();
    registerType<MeshSize>();
    registerType<TerrainGenerator>();
}

}  // namespace lintas::world
