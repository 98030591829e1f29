#pragma once
// A waving flag as a flip-book of meshes: the frames are the meshes of the children of a container
// object, in child order, and the flag's own mesh holder shows one of them at a time. Flags start
// staggered, at random frames, speeds and turns, and one that no camera sees is not advanced, so
// it keeps its frame until it is seen again.
//
// currentFrame is a position along the frames; the frame shown is its whole part. Looping, it runs
// forwards and wraps to the start; ping-pong, it starts backwards (pingPongToggle false) and turns
// at each end. Without loop the flag plays once and then hides.

#include <vector>

#include "platform/reflect/describe.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

namespace lintas {

class FlagAnimatedMesh : public Component {
public:
    void Play();                  // from a (random) start frame, at a newly drawn speed
    void RandomizePlaySpeed();
    void RandomRotate();          // a whole number of degrees about each flagged local axis

    // --- Settings (scene) ---
    Ref<SceneObject> meshContainerFBX;     // its children carry the frame meshes
    float playSpeed = 1;                   // frames per second
    float playSpeedRandom = 0;             // > 0: the speed is drawn from playSpeed ± this
    bool randomSpeedLoop = false;          // a new speed after every loop
    float updateInterval = 0.05f;          // base delay, seconds, before the first play
    bool randomRotateX = false, randomRotateY = false, randomRotateZ = false;
    bool randomStartFrame = true;
    bool randomRotateLoop = false;         // turn again after every loop
    bool loop = true;
    bool pingPong = false;
    bool playOnAwake = true;
    Vec2 randomStartDelay{0, 0};           // seconds before the renderer is shown and the flag moves

    // --- State ---
    std::vector<Ref<MeshFilter>> meshCache;
    int meshCacheCount = 0;
    Ref<SceneObject> meshCached;           // the container the cache was built from
    Ref<MeshFilter> meshFilter;
    Ref<Renderer> rendererComponent;
    float currentSpeed = 0;
    float currentFrame = 0;
    float startDelay = 0;
    float startDelayCounter = 0;
    bool pingPongToggle = false;           // true while running forwards in ping-pong
    static float updateSeed;               // the stagger shared by every flag

    static void describe(Describe<FlagAnimatedMesh>& d);
    void onStarted() override;
    void onFrame() override;

private:
    void BuildCache();
    bool Advance();                        // false when the flag has stopped at its end
    void ShowFrame();
};

}  // namespace lintas
