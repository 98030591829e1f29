#pragma once
// The route screen: the start city on the origin panel, then the destination on the destination
// panel, where the start city cannot be picked; the destination stores the route and starts the
// trip. It also publishes the eight cities' display names in the store ("Kota1" ... "Kota8").

#include <array>
#include <string>

#include "platform/reflect/describe.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace lintas {

class MenuManager;

class MapManager : public Component {
public:
    void TombolOrigin(int nomor);
    void TombolDestination(int nomor);

    Ref<MenuManager> menuManager;
    std::string Satu, Dua, Tiga, Empat, Lima, Enam, Tujuh, Delapan;  // display names of cities 1 to 8
    Ref<SceneObject> PanelOrigin, PanelDestination;
    Ref<Text> Kota1, Kota2, Kota3, Kota4, Kota5, Kota6, Kota7, Kota8;
    Ref<Text> KotaDestination1, KotaDestination2, KotaDestination3, KotaDestination4, KotaDestination5,
        KotaDestination6, KotaDestination7, KotaDestination8;
    Ref<Button> Destination1, Destination2, Destination3, Destination4, Destination5, Destination6, Destination7,
        Destination8;

    static void describe(Describe<MapManager>& d);
    void onCreated() override;

private:
    std::array<std::string*, 8> names();
    std::array<Ref<Text>*, 8> originLabels();
    std::array<Ref<Text>*, 8> destinationLabels();
    std::array<Ref<Button>*, 8> destinationButtons();
};

}  // namespace lintas
