#pragma once
// Small one-step components that dress a scene: the cloud layer travelling with the player, a
// picture picked at random, a random livery for the traffic cars, an arrow marker turned about, and
// a list of the scene's pedestrians.

#include <vector>

#include "platform/reflect/describe.h"
#include "platform/render/material.h"

namespace lintas {

// Keeps its object over the player's vehicle (position only), so the clouds never run out.
class CloudScript : public Component {
public:
    Ref<SceneObject> target;     // the object tagged "Player", found when first started

    static void describe(Describe<CloudScript>& d);
    void onStarted() override;
    void onFrame() override;
};

// Shows one of its pictures, picked at random when first started, on the image of its object.
class RandomImage : public Component {
public:
    std::vector<TexturePtr> sprites;   // (scene)

    static void describe(Describe<RandomImage>& d);
    void onStarted() override;
};

// Puts one of the garage's numbered liveries ("Livery/Livery-0" … "Livery/Livery-93"), picked at
// random when first started, on a material the traffic cars share: every car wearing it changes.
class RandomTextureAI : public Component {
public:
    static constexpr int kLiveryCount = 94;
    MaterialPtr vehicleMaterial;       // (scene)

    static void describe(Describe<RandomTextureAI>& d);
    void onStarted() override;
};

// An arrow marker authored pointing the other way: turned about when first started.
class Arrow : public Component {
public:
    void onStarted() override;
};

// Collects the scene's pedestrians (objects tagged "People") when first started.
class FindTag : public Component {
public:
    std::vector<Ref<SceneObject>> objectTag;

    static void describe(Describe<FindTag>& d);
    void onStarted() override;
};

}  // namespace lintas
