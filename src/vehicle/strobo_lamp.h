#pragma once
// Strobe lamps: a lens whose glow plays a flip-book from a texture atlas while its emission colour
// steps through green, red, blue, yellow, cyan and magenta, one colour a pass over the atlas.
// StroboLamp loops over its Animations for ever from each enabling; ControlStrobo on the same lamp
// enables it exactly while the lamp wears the strobe material (the cockpit's strobe switch swaps
// the lens material).
//
// Material properties written: "_EmissionMap", "_EmissionColor" and "_EmissionMapScaleOffset"
// (scale x, scale y, offset x, offset y of the emission texture).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/reflect/describe.h"
#include "platform/render/renderer.h"

namespace lintas {

class StroboLamp : public Component {
public:
    enum class TOrder : std::int32_t {
        Order = 0,     // left to right, top row first
        PingPong = 1,  // forwards on even passes, backwards on odd ones
        Random = 2,    // random steps across the atlas, adding up
    };

    struct TAnimation {
        TexturePtr AnimTexture;            // atlas of XTiles × YTiles frames
        TOrder FramesOrder = TOrder::Order;
        std::int32_t PlayCount = 10;       // passes over the atlas
        std::int32_t XTiles = 1, YTiles = 1;
        float FPS = 10;

        static void describe(Describe<TAnimation>& d);
    };

    std::vector<TAnimation> Animations;
    TAnimation anim;                       // the entry playing
    std::int32_t animID = -1;              // its index
    MaterialPtr mat;                       // the lamp's own material instance
    TexturePtr lastText;                   // the texture last put on the material

    static void describe(Describe<StroboLamp>& d);
    void onEnabled() override;             // starts a new sequence

private:
    Routine Sequence(MaterialPtr material);
    Routine Play(MaterialPtr material, TAnimation entry);
    RoutineHandle sequence_;
};

class ControlStrobo : public Component {
public:
    Ref<Renderer> rend;                    // the lamp's renderer, taken when first started
    std::string shader1;                   // the strobe material's shader (scene)
    Ref<StroboLamp> sapi;                  // the sequencer on the same object

    static void describe(Describe<ControlStrobo>& d);
    void onStarted() override;
    void onFrame() override;
};

}  // namespace lintas
