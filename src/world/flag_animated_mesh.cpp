/*
 * Plays a flip-book by swapping one mesh filter's mesh for the cached meshes of a container's
 * children. onStarted builds the cache if needed and can schedule Play, which sets the start
 * frame, speed and turn. After the start delay, onFrame calls Advance to move currentFrame, and
 * ShowFrame turns that position into a mesh. When a flag that does not loop reaches its end,
 * Advance disables the component and onFrame hides the renderer; Play enables the component again.
 */
#include "world/flag_animated_mesh.h"

#include <algorithm>

#include "platform/log/log.h"
#include "platform/scene/engine.h"

namespace lintas {

float FlagAnimatedMesh::updateSeed = 0;

void FlagAnimatedMesh::onStarted() {
    // A cache already built from this container is kept; only a changed container is read again.
    if (meshContainerFBX && meshContainerFBX != meshCached) BuildCache();
    startDelay = Random::range(randomStartDelay.x, randomStartDelay.y);
    // Staggers the first Play by 0.0005 s from one flag to the next. With the default interval of
    // 0.05 the seed starts over after about 100 flags, so the wait stays near 0.1 s at most.
    updateSeed += 0.0005f;
    if (playOnAwake) invoke("Play", updateInterval + updateSeed);
    if (updateSeed >= updateInterval) updateSeed = 0;
    // Needed when the cache was kept, as BuildCache is otherwise what fetches the renderer.
    if (!rendererComponent) rendererComponent = object().getComponent<Renderer>();
}

void FlagAnimatedMesh::BuildCache() {
    rendererComponent = object().getComponent<Renderer>();
    meshFilter = object().getComponent<MeshFilter>();
    meshCache.clear();
    // A child without a mesh filter still takes a slot, so frame numbers follow child order;
    // ShowFrame skips the empty slot.
    for (const auto& child : meshContainerFBX->children()) meshCache.emplace_back(child->getComponent<MeshFilter>());
    meshCacheCount = static_cast<int>(meshCache.size());
    if (meshCacheCount == 0)
        log::warning("FlagAnimatedMesh on '" + object().path() + "': '" + meshContainerFBX->path() +
                     "' has no children to take frames from");
    meshCached = meshContainerFBX;
    currentFrame = Random::value() * static_cast<float>(meshCacheCount);
    ShowFrame();
}

void FlagAnimatedMesh::Play() {
    // Drops a Play still pending from onStarted, which would otherwise restart the flag.
    cancelInvoke();
    currentFrame = randomStartFrame ? Random::value() * static_cast<float>(meshCacheCount) : 0;
    ShowFrame();
    setEnabled(true);
    RandomizePlaySpeed();
    RandomRotate();
}

// With playSpeed 10 and playSpeedRandom 3 the speed falls between 7 and 13.
void FlagAnimatedMesh::RandomizePlaySpeed() {
    currentSpeed = playSpeedRandom > 0 ? Random::range(playSpeed - playSpeedRandom, playSpeed + playSpeedRandom) : playSpeed;
}

void FlagAnimatedMesh::RandomRotate() {
    if (!randomRotateX && !randomRotateY && !randomRotateZ) return;
    Vec3 e = transform().localEulerAngles();
    if (randomRotateX) e.x = static_cast<float>(Random::range(0, 360));
    if (randomRotateY) e.y = static_cast<float>(Random::range(0, 360));
    if (randomRotateZ) e.z = static_cast<float>(Random::range(0, 360));
    transform().setLocalEulerAngles(e);
}

void FlagAnimatedMesh::onFrame() {
    startDelayCounter += Time::delta();
    if (startDelayCounter <= startDelay) return;
    if (rendererComponent) rendererComponent->setEnabled(true);
    if (!Advance() && rendererComponent) rendererComponent->setEnabled(false);
}

// Returns true off screen too, since false would make onFrame hide the renderer.
bool FlagAnimatedMesh::Advance() {
    // Off screen the flag keeps its frame.
    if (!rendererComponent || !rendererComponent->isVisible()) return true;
    const float count = static_cast<float>(meshCacheCount);
    const float step = currentSpeed * Time::delta();
    bool looped = false;
    if (pingPong) {
        currentFrame += pingPongToggle ? step : -step;
        if (currentFrame <= 0) {
            currentFrame = 0;
            pingPongToggle = true;
            looped = true;
        } else if (currentFrame >= count) {
            // With 10 frames, reaching 10 sets the position to 9, the last frame, and turns back.
            currentFrame = count - 1;
            pingPongToggle = false;
            looped = true;
        }
    } else {
        currentFrame += step;
        // With 10 frames, 10.3 becomes -0.3, so the overshoot lengthens frame 0; a position beyond
        // 11 would fall below -1 and restarts at 0 instead.
        if (currentFrame > count + 1) {
            currentFrame = 0;
            looped = true;
        } else if (currentFrame >= count) {
            currentFrame = count - currentFrame;  // in -1..0: still frame 0
            looped = true;
        }
    }
    if (looped) {
        if (!loop) setEnabled(false);
        if (randomSpeedLoop) RandomizePlaySpeed();
        if (randomRotateLoop) RandomRotate();
    }
    ShowFrame();
    return enabled();
}

void FlagAnimatedMesh::ShowFrame() {
    // An empty cache must stop here: last would be -1, and clamp needs its lower bound not above
    // its upper.
    if (!meshFilter || meshCacheCount == 0) return;
    // A start drawn at the very end, or a speed below zero, would point past the frames.
    const float last = static_cast<float>(meshCacheCount - 1);
    const auto frame = static_cast<std::size_t>(std::clamp(currentFrame, 0.0f, last));
    // meshCacheCount is a field of its own and could differ from the vector's size, so the index
    // is checked against the vector too.
    if (frame < meshCache.size() && meshCache[frame]) meshFilter->mesh = meshCache[frame]->mesh;
}

void FlagAnimatedMesh::describe(Describe<FlagAnimatedMesh>& d) {
    d.field("meshContainerFBX", &FlagAnimatedMesh::meshContainerFBX)
        .field("meshCache", &FlagAnimatedMesh::meshCache)
        .field("meshCacheCount", &FlagAnimatedMesh::meshCacheCount)
        .field("meshCached", &FlagAnimatedMesh::meshCached)
        .field("meshFilter", &FlagAnimatedMesh::meshFilter)
        .field("rendererComponent", &FlagAnimatedMesh::rendererComponent)
        .field("playSpeed", &FlagAnimatedMesh::playSpeed)
        .field("playSpeedRandom", &FlagAnimatedMesh::playSpeedRandom)
        .field("randomSpeedLoop", &FlagAnimatedMesh::randomSpeedLoop)
        .field("currentSpeed", &FlagAnimatedMesh::currentSpeed)
        .field("currentFrame", &FlagAnimatedMesh::currentFrame)
        .field("updateInterval", &FlagAnimatedMesh::updateInterval)
        .field("randomRotateX", &FlagAnimatedMesh::randomRotateX)
        .field("randomRotateY", &FlagAnimatedMesh::randomRotateY)
        .field("randomRotateZ", &FlagAnimatedMesh::randomRotateZ)
        .field("randomStartFrame", &FlagAnimatedMesh::randomStartFrame)
        .field("randomRotateLoop", &FlagAnimatedMesh::randomRotateLoop)
        .field("loop", &FlagAnimatedMesh::loop)
        .field("pingPong", &FlagAnimatedMesh::pingPong)
        .field("playOnAwake", &FlagAnimatedMesh::playOnAwake)
        .field("randomStartDelay", &FlagAnimatedMesh::randomStartDelay)
        .field("startDelay", &FlagAnimatedMesh::startDelay)
        .field("startDelayCounter", &FlagAnimatedMesh::startDelayCounter)
        .field("pingPongToggle", &FlagAnimatedMesh::pingPongToggle)
        .staticField("updateSeed", &FlagAnimatedMesh::updateSeed)
        .op("Play", &FlagAnimatedMesh::Play)
        .op("RandomizePlaySpeed", &FlagAnimatedMesh::RandomizePlaySpeed)
        .op("RandomRotate", &FlagAnimatedMesh::RandomRotate);
}

}  // namespace lintas
