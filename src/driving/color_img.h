#pragma once
// Switches a dashboard graphic between colours by index (the backlighting of the instruments).

#include <vector>

#include "platform/ui/graphic.h"

namespace lintas {

class ColorImg : public Component {
public:
    void setColor(int index);   // colours the image and the raw image with entry `index`
    void toogleColor();         // entry 1 when entry 0 was applied last, else entry 0

    bool isActive = true;       // reacts at all
    Ref<Image> image;           // at creation: the image on the same object when empty
    Ref<RawImage> rawImage;     // at creation: the raw image on the same object when both are empty
    bool updateOnEnable = false;   // re-applies the current colour each time it is shown
    bool updateIndexZero = false;  // at creation: the graphic's present colour becomes entry 0
    int indexColor = 0;         // the index last applied
    std::vector<Color> colors{Color{0, 0, 0, 1}, Color{0, 0, 0, 1}};

    static void describe(Describe<ColorImg>& d);
    void onCreated() override;
    void onEnabled() override;
};

}  // namespace lintas
