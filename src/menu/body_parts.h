#pragma once
// The body kits and wheels a vehicle can be fitted with, five kinds: front bumpers, rear bumpers,
// side skirts, rim sets and spoilers. A holder on the vehicle template shows the fitted item of its
// kind (stored per vehicle) when the vehicle starts, in the showroom and on the road alike; a
// selection in the customisation screen fits an owned item, or previews one and offers it in the
// shop (t_shop.h).

#include <cstdint>
#include <vector>

#include "platform/reflect/describe.h"
#include "platform/scene/engine.h"
#include "shared/stored_keys.h"
#include "vehicle/vehicle_view.h"

namespace lintas {

class T_Shop;

// What every holder shares: the vehicle's number, and putting the stored item on when it starts.
class PartHolder : public Component {
public:
    Ref<VehicleView> vehicleView;   // on the same object
    std::int32_t carID = 0;         // copied from vehicleView

    virtual PartKind kind() const = 0;
    virtual void fit(int item) = 0;  // shows that item of the kind, and no other

    void onCreated() override;      // the number, so a vehicle created this frame is known at once
    void onStarted() override;      // the stored fitted item
};

class T_FrontBumper : public PartHolder {
public:
    std::vector<Ref<SceneObject>> FrontBumpers;
    void SetFrontBumper(int id, bool state);  // hides all, then item id shown or not
    PartKind kind() const override { return PartKind::FrontBumper; }
    void fit(int item) override { SetFrontBumper(item, true); }
    static void describe(Describe<T_FrontBumper>& d);
};

class T_RearBumper : public PartHolder {
public:
    std::vector<Ref<SceneObject>> RearBumpers;
    void SetRearBumper(int id, bool state);
    PartKind kind() const override { return PartKind::RearBumper; }
    void fit(int item) override { SetRearBumper(item, true); }
    static void describe(Describe<T_RearBumper>& d);
};

class T_SideSkirt : public PartHolder {
public:
    std::vector<Ref<SceneObject>> SideSkirts;
    void SetSideSkirt(int id, bool state);
    PartKind kind() const override { return PartKind::SideSkirt; }
    void fit(int item) override { SetSideSkirt(item, true); }
    static void describe(Describe<T_SideSkirt>& d);
};

class T_Spoiler : public PartHolder {
public:
    std::vector<Ref<SceneObject>> Spoilers;
    std::int32_t SpoilerID = 0;     // the fitted item read at start
    void SetSpoiler(int id, bool state);
    PartKind kind() const override { return PartKind::Spoiler; }
    void fit(int item) override { SetSpoiler(item, true); }
    void onStarted() override;
    static void describe(Describe<T_Spoiler>& d);
};

// Rim sets: one array per set, holding the rims of every wheel.
class T_Rings : public PartHolder {
public:
    std::vector<Ref<SceneObject>> Ring_0, Ring_1, Ring_2, Ring_3, Ring_4;
    void SetRing(int id, bool state);  // set id (0 to 4) shown or not; the other sets unchanged
    PartKind kind() const override { return PartKind::Rims; }
    void fit(int item) override;       // every set hidden, then set item shown
    static void describe(Describe<T_Rings>& d);
};

// What every selection shares: the item buttons' prices and locks, and selecting an item.
class PartSelection : public Component {
public:
    Ref<T_Shop> tShop;              // the customisation screen's one shop

    void UpdateLocks();             // each item's lock shown unless the vehicle on show owns it
    void onStarted() override;      // the price labels, then the locks

protected:
    virtual PartKind kind() const = 0;
    virtual PartHolder* holder() = 0;  // on the vehicle on show, kept in the selection's field
    void select(int id);
    // The vehicle on show's holder of that type, or the first in the scene; kept in field.
    template <typename Holder>
    static PartHolder* find(Ref<Holder>& field) {
        SceneObject* shown = findWithTag("Player");
        Holder* h = shown ? shown->getComponent<Holder>() : nullptr;
        field = h ? h : Engine::current().findComponent<Holder>();
        return field.get();
    }
};

class T_FrontBumperSelection : public PartSelection {
public:
    Ref<T_FrontBumper> FrontBumpers;
    void SelectFrontBumper(int id) { select(id); }
    static void describe(Describe<T_FrontBumperSelection>& d);

protected:
    PartKind kind() const override { return PartKind::FrontBumper; }
    PartHolder* holder() override { return find(FrontBumpers); }
};

class T_RearBumperSelection : public PartSelection {
public:
    Ref<T_RearBumper> RearBumpers;
    void SelectRearBumper(int id) { select(id); }
    static void describe(Describe<T_RearBumperSelection>& d);

protected:
    PartKind kind() const override { return PartKind::RearBumper; }
    PartHolder* holder() override { return find(RearBumpers); }
};

class T_SideSkirtSelection : public PartSelection {
public:
    Ref<T_SideSkirt> SideSkirts;
    void SelectSideSkirt(int id) { select(id); }
    static void describe(Describe<T_SideSkirtSelection>& d);

protected:
    PartKind kind() const override { return PartKind::SideSkirt; }
    PartHolder* holder() override { return find(SideSkirts); }
};

class T_RingSelection : public PartSelection {
public:
    Ref<T_Rings> rings;
    void SelectRing(int id) { select(id); }
    static void describe(Describe<T_RingSelection>& d);

protected:
    PartKind kind() const override { return PartKind::Rims; }
    PartHolder* holder() override { return find(rings); }
};

class T_SpoilerSelection : public PartSelection {
public:
    Ref<T_Spoiler> spoilers;
    void SelectSpoiler(int id) { select(id); }
    static void describe(Describe<T_SpoilerSelection>& d);

protected:
    PartKind kind() const override { return PartKind::Spoiler; }
    PartHolder* holder() override { return find(spoilers); }
};

}  // namespace lintas
