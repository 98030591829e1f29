/*
 * Drives a lamp's flashing through coroutines that write texture, colour and atlas offset to the
 * lamp's material. Enabling takes the material and starts an outer routine, which steps through
 * the animation list in a circle and waits for an inner routine to play each entry frame by frame.
 * The last texture set is remembered so that it is written only on a change. A second component
 * switches the lamp on and off each frame by the shader that its renderer wears.
 */
#include "vehicle/strobo_lamp.h"

#include <array>
#include <cmath>

#include "platform/log/log.h"
#include "platform/scene/engine.h"

namespace lintas {
namespace {

// One colour a pass; from the seventh pass on the last one stays.
constexpr std::array<Color, 6> kPassColours{{
    {0, 1, 0, 1},
    {1, 0, 0, 1},
    {0, 0, 1, 1},
    {1, 0.9215686f, 0.0156863f, 1},
    {0, 1, 1, 1},
    {1, 0, 1, 1},
}};

// The offsets of random steps only add up; the atlas repeats, so the fraction shows the same frame
// and keeps its precision over a long drive.
float wrapped(float offset) { return offset - std::floor(offset); }

}  // namespace

void StroboLamp::onEnabled() {
    if (Animations.empty()) return;
    auto* renderer = object().getComponent<Renderer>();
    MaterialPtr own = renderer ? renderer->material() : nullptr;
    if (!own) {
        log::warning("StroboLamp on '" + object().path() + "' has no renderer with a material to flash");
        return;
    }
    mat = own;
    // The material may differ from that of the last enabling, so the remembered texture is read
    // afresh; a stale one could make Play() skip a needed change.
    lastText = mat->texture("_EmissionMap");
    // Sequence() steps before it plays, so -1 makes entry 0 the first.
    animID = -1;
    // The sequence of an earlier enabling flashes a material the lamp no longer wears.
    stopRoutine(sequence_);
    sequence_ = startRoutine(Sequence(mat));
}

Routine StroboLamp::Sequence(MaterialPtr material) {
    while (!Animations.empty()) {
        // With two entries the index runs -1, 0, 1, 0. The size is read each round, so a list that
        // has become shorter wraps to 0 instead of being read past its end.
        animID = animID + 1 >= static_cast<std::int32_t>(Animations.size()) ? 0 : animID + 1;
        anim = Animations[static_cast<std::size_t>(animID)];
        // An entry without a texture or with an FPS of zero, below zero or NaN ends the whole
        // sequence until the next enabling. Play() relies on this test when it divides by FPS.
        if (!anim.AnimTexture || !(anim.FPS > 0)) co_return;
        double before = Time::time();
        co_await Play(material, anim);
        // An entry with no passes shows nothing; a frame goes by so a cycle of them cannot spin.
        if (Time::time() == before) co_await nextFrame();
    }
}

// Both parameters are taken by value, so they live in the coroutine across its waits: changes to
// anim or Animations do not reach an entry in play, and the tile corrections below stay local.
Routine StroboLamp::Play(MaterialPtr material, TAnimation entry) {
    if (entry.XTiles < 1 || entry.YTiles < 1) {
        log::warning("StroboLamp on '" + object().path() + "': an animation of " + std::to_string(entry.XTiles) +
                     " × " + std::to_string(entry.YTiles) + " tiles is played as one tile");
        entry.XTiles = std::max(entry.XTiles, 1);
        entry.YTiles = std::max(entry.YTiles, 1);
    }
    const float sx = 1.0f / static_cast<float>(entry.XTiles);
    const float sy = 1.0f / static_cast<float>(entry.YTiles);
    const float wait = 1.0f / entry.FPS;
    // For 4 × 2 tiles this is scale 0.25 by 0.5 and offset 0, 0.5: the top left frame, as the
    // vertical offset counts from the bottom.
    Vec4 v{sx, sy, 0, 1 - sy};
    bool pong = false;
    if (lastText != entry.AnimTexture) {
        material->setTexture("_EmissionMap", entry.AnimTexture);
        lastText = entry.AnimTexture;
    }
    for (std::int32_t p = 0; p < entry.PlayCount; ++p) {
        // p starts at 0 for each entry, so every entry with passes begins on green again.
        if (p < static_cast<std::int32_t>(kPassColours.size())) material->setColor("_EmissionColor", kPassColours[static_cast<std::size_t>(p)]);
        for (std::int32_t y = 0; y < entry.YTiles; ++y) {
            for (std::int32_t x = 0; x < entry.XTiles; ++x) {
                const float fx = static_cast<float>(x), fy = static_cast<float>(y);
                switch (entry.FramesOrder) {
                    case TOrder::PingPong:
                        if (pong) {
                            // Mirrors the forward order, starting at the bottom right: with 4 × 2
                            // tiles the first offset is 0.75, 0 and the last 0, 0.5.
                            v.z = 1 - sx - sx * fx;
                            v.w = sy * fy;
                        } else {
                            v.z = sx * fx;
                            v.w = 1 - sy - sy * fy;
                        }
                        break;
                    case TOrder::Random:
                        // Each step adds to the offset of the frame before: with 4 columns, 0.75
                        // plus a step of 2 tiles is 1.25, wrapped to 0.25. A step of 0 in both
                        // directions shows the same frame again.
                        v.z = wrapped(v.z + sx * static_cast<float>(Random::range(0, entry.XTiles - 1)));
                        v.w = wrapped(v.w + sy * static_cast<float>(Random::range(0, entry.YTiles - 1)));
                        break;
                    default:
                        v.z = sx * fx;
                        v.w = 1 - sy - sy * fy;
                        break;
                }
                material->setVector("_EmissionMapScaleOffset", v);
                // One wait a tile: 4 × 2 tiles at 10 FPS take about 0.8 seconds a pass.
                co_await waitSeconds(wait);
            }
        }
        // The flag is local to Play(), so each entry starts forwards.
        if (entry.FramesOrder == TOrder::PingPong) pong = !pong;
        if (entry.FramesOrder == TOrder::Order) {
            v.z = 0;
            v.w = 0;
        }
    }
}

void StroboLamp::TAnimation::describe(Describe<TAnimation>& d) {
    d.field("AnimTexture", &TAnimation::AnimTexture)
        .field("FramesOrder", &TAnimation::FramesOrder)
        .field("PlayCount", &TAnimation::PlayCount)
        .field("XTiles", &TAnimation::XTiles)
        .field("YTiles", &TAnimation::YTiles)
        .field("FPS", &TAnimation::FPS);
}

void StroboLamp::describe(Describe<StroboLamp>& d) {
    d.field("Animations", &StroboLamp::Animations)
        .field("anim", &StroboLamp::anim)
        .field("animID", &StroboLamp::animID)
        .field("mat", &StroboLamp::mat)
        .field("lastText", &StroboLamp::lastText);
}

void ControlStrobo::onStarted() {
    rend = object().getComponent<Renderer>();
    sapi = object().getComponent<StroboLamp>();
}

void ControlStrobo::onFrame() {
    // Without a renderer or a StroboLamp on the object, nothing is switched.
    if (!rend || !sapi) return;
    const MaterialPtr& worn = rend->sharedMaterial();
    // The shader is compared, not the material object, since StroboLamp flashes the lamp's own
    // instance. A renderer with no material turns the lamp's component off.
    sapi->setEnabled(worn && worn->shader() == shader1);
}

void ControlStrobo::describe(Describe<ControlStrobo>& d) {
    d.field("rend", &ControlStrobo::rend).field("shader1", &ControlStrobo::shader1).field("sapi", &ControlStrobo::sapi);
}

}  // namespace lintas
