/*
 * Shows body parts on a vehicle and lets the customisation screen change them. A holder takes its
 * vehicle's number when created and fits the stored item when started. A selection finds the
 * holder on the vehicle on show, fits the chosen item at once, then either stores it as fitted if
 * owned or passes it to T_Shop. Both sides meet in the stored keys, addressed by vehicle number,
 * part kind and item index, so an item's position in its list is its identity.
 */
#include "menu/body_parts.h"

#include "menu/t_shop.h"
#include "platform/log/log.h"

namespace lintas {
namespace {

// Everything is hidden before the one item is set, so at most one stays visible. An id outside the
// list, such as -1 or 3 with three items, leaves none shown, and so does a false state.
void showOne(std::vector<Ref<SceneObject>>& items, int id, bool state) {
    for (const Ref<SceneObject>& o : items)
        if (o) o->setActive(false);
    if (id >= 0 && static_cast<std::size_t>(id) < items.size())
        if (const Ref<SceneObject>& o = items[static_cast<std::size_t>(id)]) o->setActive(state);
}

}  // namespace

// ---------------------------------------------------------------- holders

void PartHolder::onCreated() {
    // Taken at creation because onStarted needs carID to read the right vehicle's stored item.
    vehicleView = object().getComponent<VehicleView>();
    if (vehicleView)
        carID = vehicleView->carID;
    else
        log::warning("Part holder on '" + object().path() + "' has no VehicleView; its parts are those of vehicle 0");
}

void PartHolder::onStarted() { fit(keys::PartFitted(carID, kind()).read()); }

void T_FrontBumper::SetFrontBumper(int id, bool state) { showOne(FrontBumpers, id, state); }
void T_RearBumper::SetRearBumper(int id, bool state) { showOne(RearBumpers, id, state); }
void T_SideSkirt::SetSideSkirt(int id, bool state) { showOne(SideSkirts, id, state); }
void T_Spoiler::SetSpoiler(int id, bool state) { showOne(Spoilers, id, state); }

// Replaces the shared start so that the item read is also kept in SpoilerID.
void T_Spoiler::onStarted() {
    SpoilerID = keys::PartFitted(carID, kind()).read();
    SetSpoiler(SpoilerID, true);
}

void T_Rings::SetRing(int id, bool state) {
    std::vector<Ref<SceneObject>>* sets[5] = {&Ring_0, &Ring_1, &Ring_2, &Ring_3, &Ring_4};
    // Has to come before the lookup, as sets has exactly five entries. An id outside 0 to 4
    // changes nothing.
    if (id < 0 || id > 4) return;
    for (const Ref<SceneObject>& o : *sets[id])
        if (o) o->setActive(state);
}

// SetRing leaves the other sets alone, so all five are hidden first. An item outside 0 to 4
// therefore leaves the vehicle with no rims shown.
void T_Rings::fit(int item) {
    for (int n = 0; n <= 4; ++n) SetRing(n, false);
    SetRing(item, true);
}

// ---------------------------------------------------------------- selections

void PartSelection::onStarted() {
    if (!tShop) tShop = Engine::current().findComponent<T_Shop>();
    if (!tShop) {
        log::error("Part selection on '" + object().path() + "' finds no T_Shop");
        return;
    }
    T_Shop::KindLists lists = tShop->lists(kind());
    // A label without a price is blanked: with five labels and three prices, the last two become
    // empty.
    for (std::size_t i = 0; i < lists.priceTexts->size(); ++i)
        if (Text* label = (*lists.priceTexts)[i].get())
            label->text = i < lists.prices->size() ? std::to_string((*lists.prices)[i]) : std::string();
    UpdateLocks();
}

void PartSelection::UpdateLocks() {
    if (!tShop) return;
    // Looked up on each call, because the vehicle on show can change between calls.
    PartHolder* h = holder();
    T_Shop::KindLists lists = tShop->lists(kind());
    // Stops at the shorter of the two lists; locks beyond the last price keep their state.
    for (std::size_t i = 0; i < lists.prices->size() && i < lists.locks->size(); ++i) {
        SceneObject* lock = (*lists.locks)[i].get();
        if (!lock) continue;
        // Locked is the default, so without a holder each lock stays shown.
        lock->setActive(true);
        if (h && keys::PartOwned(h->carID, kind(), static_cast<int>(i)).read() == keys::kOwned) lock->setActive(false);
    }
}

void PartSelection::select(int id) {
    PartHolder* h = holder();
    if (!h) {
        log::warning("No vehicle on show carries a holder for this part");
        return;
    }
    // Fitted before ownership is checked: this is the preview of an item not yet owned.
    h->fit(id);
    if (keys::PartOwned(h->carID, kind(), id).read() == keys::kOwned) {
        // Only an owned item is stored. A preview leaves the stored one unchanged, so the vehicle
        // starts with that again next time. Closing the window withdraws an offer left from an
        // earlier preview.
        keys::PartFitted(h->carID, kind()).write(id);
        if (tShop) tShop->ShowWindow(false);
        return;
    }
    if (!tShop) return;
    // The vehicle, item and kind are set before the window opens, so that it opens on this offer
    // and not on an earlier one.
    tShop->carID = h->carID;
    tShop->itemID = id;
    tShop->itemType = kind();
    tShop->ShowWindow(true);
}

// ---------------------------------------------------------------- descriptions

namespace {
// A template because Describe is a different type for each holder, while these fields belong to
// their common base.
template <typename T>
void describeHolder(Describe<T>& d) {
    d.field("vehicleView", &PartHolder::vehicleView).field("carID", &PartHolder::carID);
}
template <typename T>
void describeSelection(Describe<T>& d) {
    d.field("tShop", &PartSelection::tShop).op("UpdateLocks", &PartSelection::UpdateLocks);
}
}  // namespace

void T_FrontBumper::describe(Describe<T_FrontBumper>& d) {
    describeHolder(d);
    d.field("FrontBumpers", &T_FrontBumper::FrontBumpers);
}
void T_RearBumper::describe(Describe<T_RearBumper>& d) {
    describeHolder(d);
    d.field("RearBumpers", &T_RearBumper::RearBumpers);
}
void T_SideSkirt::describe(Describe<T_SideSkirt>& d) {
    describeHolder(d);
    d.field("SideSkirts", &T_SideSkirt::SideSkirts);
}
void T_Spoiler::describe(Describe<T_Spoiler>& d) {
    describeHolder(d);
    d.field("Spoilers", &T_Spoiler::Spoilers).field("SpoilerID", &T_Spoiler::SpoilerID);
}
void T_Rings::describe(Describe<T_Rings>& d) {
    describeHolder(d);
    d.field("Ring_0", &T_Rings::Ring_0)
        .field("Ring_1", &T_Rings::Ring_1)
        .field("Ring_2", &T_Rings::Ring_2)
        .field("Ring_3", &T_Rings::Ring_3)
        .field("Ring_4", &T_Rings::Ring_4);
}
void T_FrontBumperSelection::describe(Describe<T_FrontBumperSelection>& d) {
    describeSelection(d);
    d.field("FrontBumpers", &T_FrontBumperSelection::FrontBumpers).op("SelectFrontBumper", &T_FrontBumperSelection::SelectFrontBumper);
}
void T_RearBumperSelection::describe(Describe<T_RearBumperSelection>& d) {
    describeSelection(d);
    d.field("RearBumpers", &T_RearBumperSelection::RearBumpers).op("SelectRearBumper", &T_RearBumperSelection::SelectRearBumper);
}
void T_SideSkirtSelection::describe(Describe<T_SideSkirtSelection>& d) {
    describeSelection(d);
    d.field("SideSkirts", &T_SideSkirtSelection::SideSkirts).op("SelectSideSkirt", &T_SideSkirtSelection::SelectSideSkirt);
}
void T_RingSelection::describe(Describe<T_RingSelection>& d) {
    describeSelection(d);
    d.field("rings", &T_RingSelection::rings).op("SelectRing", &T_RingSelection::SelectRing);
}
void T_SpoilerSelection::describe(Describe<T_SpoilerSelection>& d) {
    describeSelection(d);
    d.field("spoilers", &T_SpoilerSelection::spoilers).op("SelectSpoiler", &T_SpoilerSelection::SelectSpoiler);
}

}  // namespace lintas
