#pragma once
// The road signs of a terrain: the names of the current, next and previous city, read from the
// stored keys "Kota1" ... "Kota8" by the terrain's number. A missing key shows an empty text.

#include <string>

#include "platform/render/text_mesh.h"
#include "platform/scene/scene_object.h"

namespace lintas {

class SignManager : public Component {
public:
    void onStarted() override;  // fills the signs from the terrain's number

    static void describe(Describe<SignManager>& d);

    std::string currentScene;   // the scene that holds this object
    int currentSceneID = 0, nextSceneID = 0, beforeSceneID = 0;
    Ref<TextMesh> textCurrent, textNext, textBefore;  // each optional
};

}  // namespace lintas
