#pragma once
// Set the file browser up for music or for video when they start: one filter beside all files,
// that filter chosen on opening, archives, programs and shortcuts never listed, and one quick link
// to the device's music or movies folder (the desktop's own music or videos folder where the
// phone's does not exist).

#include "platform/reflect/describe.h"
#include "platform/scene/component.h"

namespace lintas {

class BrowserMP3 : public Component {
public:
    static void describe(Describe<BrowserMP3>& d);
    void onStarted() override;
};

class BrowserVideo : public Component {
public:
    static void describe(Describe<BrowserVideo>& d);
    void onStarted() override;
};

}  // namespace lintas
