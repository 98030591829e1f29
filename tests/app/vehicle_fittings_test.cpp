// Every drivable vehicle of the showroom list, as its template loads: what the customisation tabs,
// the driver's camera and boarding or loading take for granted of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "menu/body_parts.h"
#include "menu/camber.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/scene/engine.h"
#include "platform/store/store.h"
#include "trips/cargo.h"
#include "trips/passengers.h"
#include "trips/waypoints.h"
#include "vehicle/vehicle_view.h"

namespace lintas {
namespace {

namespace fs = std::filesystem;

// The box around every collider of the vehicle, in its own axes.
struct Box {
    Vec3 lo{1e9f}, hi{-1e9f};
    bool holds(Vec3 p, float margin = 0) const {
        return glm::all(glm::greaterThanEqual(p, lo - margin)) && glm::all(glm::lessThanEqual(p, hi + margin));
    }
};

Box bodyOf(SceneObject& vehicle) {
    Box b;
    for (BoxCollider* c : vehicle.getComponents<BoxCollider>()) {
        b.lo = glm::min(b.lo, c->center - c->size * 0.5f);
        b.hi = glm::max(b.hi, c->center + c->size * 0.5f);
    }
    return b;
}

class VehicleFittings : public ::testing::Test {
protected:
    void SetUp() override {
        Store::instance().openInMemory();
        EngineConfig config;
        config.contentRoots = {LINTAS_CONTENT_DIR};
        engine = std::make_unique<Engine>(config);
        std::ifstream in(fs::path(LINTAS_CONTENT_DIR) / "generated" / "vehicles.json");
        list = nlohmann::json::parse(in);
        for (const auto& v : list["vehicles"])
            templates.push_back({v["name"].get<std::string>(), v["template"].get<std::string>()});
        ASSERT_GE(templates.size(), 7u);
    }
    // Made in the scene as the menu and the driving scene make it: its created hooks have run.
    SceneObject* load(const std::string& name) {
        std::string error;
        SceneObject* original = engine->templateObject(name, &error);
        EXPECT_NE(original, nullptr) << name << ": " << error;
        return original ? engine->instantiate(*original) : nullptr;
    }

    std::unique_ptr<Engine> engine;
    nlohmann::json list;                                         // vehicles.json
    std::vector<std::pair<std::string, std::string>> templates;  // name, template
};

// The first component of a type anywhere in a scene file's objects.
const nlohmann::json* componentIn(const nlohmann::json& objects, const std::string& type) {
    for (const auto& o : objects) {
        if (o.contains("components"))
            for (const auto& c : o.at("components"))
                if (c.value("type", "") == type) return &c;
        if (o.contains("children"))
            if (const nlohmann::json* c = componentIn(o.at("children"), type)) return c;
    }
    return nullptr;
}

nlohmann::json sceneObjects(const char* name) {
    std::ifstream in(fs::path(LINTAS_CONTENT_DIR) / "scenes" / (std::string(name) + ".json"));
    return nlohmann::json::parse(in, nullptr, true, true)["objects"];
}

// The showroom and the driving scene list the vehicles in the order, with the names, prices and
// templates of the world's list: a carID means the same vehicle everywhere.
TEST_F(VehicleFittings, TheShowroomAndTheDrivingSceneListTheVehiclesOfTheWorldsList) {
    const nlohmann::json menuObjects = sceneObjects("Menu"), playObjects = sceneObjects("Play");
    const nlohmann::json* menu = componentIn(menuObjects, "MenuManager");
    const nlohmann::json* play = componentIn(playObjects, "GameManager");
    ASSERT_TRUE(menu && play);
    const auto& vehicles = list["vehicles"];
    for (const char* field : {"vehicles", "vehicleNames", "Values", "vehicleMaterial", "kacaMaterial", "vehicleRims", "vehicleLivery"})
        EXPECT_EQ((*menu)[field].size(), vehicles.size()) << field;
    ASSERT_EQ((*play)["Vehicle"].size(), vehicles.size());
    for (std::size_t i = 0; i < vehicles.size() && i < (*menu)["vehicles"].size(); ++i) {
        SCOPED_TRACE(vehicles[i]["name"].get<std::string>());
        EXPECT_EQ((*menu)["vehicleNames"][i], vehicles[i]["name"]);
        EXPECT_EQ((*menu)["Values"][i], vehicles[i]["price"]);
        EXPECT_EQ((*menu)["vehicles"][i]["template"], vehicles[i]["template"]);
        EXPECT_EQ((*play)["Vehicle"][i]["template"], vehicles[i]["template"]);
    }
}

// A livery put on a vehicle's body material shows its own colours: the material is white, its
// colour is in the factory livery the garage's reset puts back, and the vehicle's bodywork draws
// with it.
TEST_F(VehicleFittings, EveryVehiclesBodyMaterialIsWhiteUnderItsFactoryLivery) {
    const nlohmann::json menuObjects = sceneObjects("Menu");
    const nlohmann::json* menu = componentIn(menuObjects, "MenuManager");
    ASSERT_TRUE(menu);
    ASSERT_EQ((*menu)["vehicleLivery"].size(), templates.size());
    for (std::size_t i = 0; i < templates.size(); ++i) {
        SCOPED_TRACE(templates[i].first);
        MaterialPtr body = Material::resource((*menu)["vehicleMaterial"][i].get<std::string>());
        ASSERT_TRUE(body);
        EXPECT_EQ(body->mainColor(), (Color{1, 1, 1, 1}));
        ASSERT_TRUE(body->mainTexture());
        EXPECT_EQ(body->mainTexture()->name(), (*menu)["vehicleLivery"][i].get<std::string>());
        SceneObject* vehicle = load(templates[i].second);
        ASSERT_TRUE(vehicle);
        int drawn = 0;
        for (MeshRenderer* r : vehicle->getComponentsInChildren<MeshRenderer>(true))
            for (const MaterialPtr& m : r->sharedMaterials()) drawn += m == body;
        EXPECT_GT(drawn, 0) << "nothing of the vehicle wears its body material";
    }
}

// The menu's tabs offer three bumpers, skirts and spoilers and five rim sets on every vehicle: each
// item is part of this vehicle, at the end of the body it belongs to, and the rims sit in the wheel
// objects the camber tilts.
TEST_F(VehicleFittings, EveryVehicleHoldsItsOwnBodyKitRimsAndCamberWheels) {
    for (const auto& [name, templ] : templates) {
        SCOPED_TRACE(name);
        SceneObject* vehicle = load(templ);
        ASSERT_TRUE(vehicle);
        const Box body = bodyOf(*vehicle);
        auto* front = vehicle->getComponent<T_FrontBumper>();
        auto* rear = vehicle->getComponent<T_RearBumper>();
        auto* skirts = vehicle->getComponent<T_SideSkirt>();
        auto* spoilers = vehicle->getComponent<T_Spoiler>();
        auto* rims = vehicle->getComponent<T_Rings>();
        auto* camber = vehicle->getComponent<VehicleCamber>();
        ASSERT_TRUE(front && rear && skirts && spoilers && rims && camber);
        struct Kind {
            const char* what;
            const std::vector<Ref<SceneObject>>& items;
            std::function<bool(Vec3)> placed;  // where on the body an item belongs
        };
        const Kind kinds[] = {
            {"front bumper", front->FrontBumpers, [&](Vec3 p) { return std::abs(p.z - body.hi.z) < 0.6f; }},
            {"rear bumper", rear->RearBumpers, [&](Vec3 p) { return std::abs(p.z - body.lo.z) < 0.6f; }},
            {"side skirt", skirts->SideSkirts, [&](Vec3 p) { return p.y < (body.lo.y + body.hi.y) / 2 && body.holds(p, 0.4f); }},
            {"spoiler", spoilers->Spoilers, [&](Vec3 p) { return p.y > body.hi.y - 1.0f && body.holds(p, 0.8f); }},
        };
        for (const Kind& k : kinds) {
            ASSERT_GE(k.items.size(), 3u) << k.what;
            for (std::size_t i = 0; i < k.items.size(); ++i) {
                SceneObject* item = k.items[i].get();
                ASSERT_TRUE(item && item->isChildOf(*vehicle)) << k.what << " " << i;
                if (k.items[i]->getComponentInChildren<MeshRenderer>(true)) {
                    EXPECT_TRUE(k.placed(item->transform().position())) << k.what << " " << item->path();
                }
            }
        }
        const Ref<SceneObject>* wheels[] = {&camber->WheelFL, &camber->WheelFR, &camber->WheelRL, &camber->WheelRR};
        for (const auto* set : {&rims->Ring_0, &rims->Ring_1, &rims->Ring_2, &rims->Ring_3, &rims->Ring_4}) {
            ASSERT_EQ(set->size(), 4u);
            for (std::size_t w = 0; w < 4; ++w) {
                ASSERT_TRUE((*set)[w] && *wheels[w]) << w;
                EXPECT_TRUE((*set)[w]->isChildOf(**wheels[w])) << (*set)[w]->path();
            }
        }
        ASSERT_TRUE(camber->AirSus);
        EXPECT_TRUE(front->FrontBumpers[0]->isChildOf(*camber->AirSus)) << "the body kit rides on the air suspension";
        // What the body is drawn with, kits, wheels and mirrors aside, is inside what it collides
        // with: no deck or box that bridges and traffic pass through.
        std::vector<const SceneObject*> outside = {camber->WheelFL.get(), camber->WheelFR.get(), camber->WheelRL.get(),
                                                   camber->WheelRR.get()};
        if (auto* view = vehicle->getComponent<VehicleView>(); view && view->Spion) outside.push_back(view->Spion.get());
        for (const Kind& k : kinds)
            for (const Ref<SceneObject>& item : k.items) outside.push_back(item.get());
        for (MeshRenderer* r : vehicle->getComponentsInChildren<MeshRenderer>()) {
            bool kit = !r->object().getComponent<MeshFilter>();  // a stand-in that draws nothing
            for (const SceneObject* o : outside) kit = kit || r->object().isChildOf(*o);
            if (!kit) {
                EXPECT_TRUE(body.holds(r->bounds().center, 0.3f)) << r->object().path();
            }
        }
    }
}

// The driver's eye is in the cab; a passenger vehicle has a seat path for each of its ten seats,
// from its door to a seat inside it; a cargo vehicle has its cargo point.
TEST_F(VehicleFittings, EveryVehicleHasADriversEyeAndSeatPathsOrACargoPoint) {
    int passengerVehicles = 0;
    for (const auto& [name, templ] : templates) {
        SCOPED_TRACE(name);
        SceneObject* vehicle = load(templ);
        ASSERT_TRUE(vehicle);
        const Box body = bodyOf(*vehicle);
        auto* view = vehicle->getComponent<VehicleView>();
        ASSERT_TRUE(view && view->driverView);
        EXPECT_TRUE(body.holds(view->driverView->transform().position())) << "an eye outside the body";
        EXPECT_GT(view->driverView->transform().position().y, body.lo.y + 0.8f) << "an eye down at the floor";

        if (auto* cargo = vehicle->getComponent<PickupManager>()) {
            EXPECT_TRUE(cargo->cargoPoint && cargo->cargoPoint->isChildOf(*vehicle));
            continue;
        }
        auto* passengers = vehicle->getComponent<PenumpangManager>();
        ASSERT_NE(passengers, nullptr) << "neither passengers nor cargo";
        ++passengerVehicles;
        EXPECT_TRUE(passengers->ridePoint && passengers->ridePoint->isChildOf(*vehicle));
        WaypointManager* seats = nullptr;
        for (auto* table : vehicle->getComponentsInChildren<WaypointManager>(true))
            if (table->object().tag() == "Waypoint") seats = table;
        ASSERT_NE(seats, nullptr) << "no seat-path table tagged Waypoint";
        for (int seat = 1; seat <= 10; ++seat) {
            WaypointsHolder* path = seats->seatPath(seat);
            ASSERT_TRUE(path && path->waypoints.size() >= 2) << "seat " << seat;
            const Waypoint* last = path->waypoints.back().get();
            ASSERT_NE(last, nullptr) << "seat " << seat;
            EXPECT_EQ(last->callFunction, "Sit") << "seat " << seat;
            EXPECT_TRUE(body.holds(last->transform().position(), 0.2f)) << "seat " << seat << " outside the body";
        }
    }
    EXPECT_GE(passengerVehicles, 4);
}

// What a vehicle draws, each part's box in the vehicle's axes (the vehicle stands at the origin).
struct Drawn {
    const SceneObject* object;
    Box box;
};
std::vector<Drawn> drawnParts(SceneObject& vehicle) {
    std::vector<Drawn> parts;
    for (MeshRenderer* r : vehicle.getComponentsInChildren<MeshRenderer>())
        if (r->object().getComponent<MeshFilter>()) parts.push_back({&r->object(), {r->bounds().min(), r->bounds().max()}});
    return parts;
}

bool overlaps(const Box& a, const Box& b) {
    return glm::all(glm::lessThanEqual(a.lo, b.hi)) && glm::all(glm::lessThanEqual(b.lo, a.hi));
}

// Whether the segment from p to q passes through the box (slabs).
bool crosses(Vec3 p, Vec3 q, const Box& b) {
    float t0 = 0, t1 = 1;
    for (int i = 0; i < 3; ++i) {
        float d = q[i] - p[i];
        if (std::abs(d) < 1e-6f) {
            if (p[i] < b.lo[i] || p[i] > b.hi[i]) return false;
            continue;
        }
        float a = (b.lo[i] - p[i]) / d, c = (b.hi[i] - p[i]) / d;
        t0 = std::max(t0, std::min(a, c));
        t1 = std::min(t1, std::max(a, c));
    }
    return t0 <= t1;
}

// A cargo vehicle sets out with a load on its cargo point, and a stop's crate swapped on (centred
// on the point, as loading puts it) rests on the deck there as well: inside nothing else the
// vehicle draws, and in sight of the driving camera behind the vehicle or of a player beside it.
TEST_F(VehicleFittings, EveryCargoVehiclesLoadAndAStopsCrateRestOnItsDeckInSight) {
    std::string error;
    SceneObject* stopTemplate = engine->templateObject("trips/cargo_stop", &error);
    ASSERT_NE(stopTemplate, nullptr) << error;
    int cargoVehicles = 0;
    for (const auto& [name, templ] : templates) {
        SceneObject* vehicle = load(templ);
        ASSERT_TRUE(vehicle);
        auto* cargo = vehicle->getComponent<PickupManager>();
        if (!cargo) continue;
        ++cargoVehicles;
        SceneObject* point = cargo->cargoPoint.get();
        ASSERT_TRUE(point && point->child(0)) << name << " sets out with nothing on its cargo point";
        auto* view = vehicle->getComponent<VehicleView>();
        ASSERT_NE(view, nullptr);
        const Box body = bodyOf(*vehicle);
        const Vec3 behind{0, view->viewHeight, -view->viewDistance};
        SceneObject* own = point->child(0);
        for (bool swapped : {false, true}) {
            SCOPED_TRACE(name + (swapped ? ", a stop's crate" : ", its own load"));
            SceneObject* load = own;
            if (swapped) {
                load = engine->instantiate(*stopTemplate)->child(1);
                load->setParent(point, true);
                load->transform().setLocalPosition({0, 0, 0});
                load->transform().setLocalRotation(Quat{1, 0, 0, 0});
            }
            ASSERT_NE(load->getComponent<MeshRenderer>(), nullptr);
            Box held{load->getComponent<MeshRenderer>()->bounds().min(), load->getComponent<MeshRenderer>()->bounds().max()};
            Box inner{held.lo + 0.02f, held.hi - 0.02f};
            bool restsOnSomething = false;
            bool seenFromBehind = true, seenFromTheKerb = true;
            const Vec3 top{(held.lo.x + held.hi.x) / 2, held.hi.y, (held.lo.z + held.hi.z) / 2};
            const Vec3 kerb{body.lo.x - view->viewDistance, view->viewHeight, top.z};
            for (const Drawn& part : drawnParts(*vehicle)) {
                if (part.object->isChildOf(*own) || part.object->isChildOf(*load)) continue;  // the loads themselves
                EXPECT_FALSE(overlaps(inner, part.box)) << part.object->path() << " runs through the load";
                restsOnSomething = restsOnSomething ||
                                   (std::abs(part.box.hi.y - held.lo.y) < 0.03f && part.box.lo.x <= top.x && top.x <= part.box.hi.x &&
                                    part.box.lo.z <= top.z && top.z <= part.box.hi.z);
                seenFromBehind = seenFromBehind && !crosses(behind, top, part.box);
                seenFromTheKerb = seenFromTheKerb && !crosses(kerb, top, part.box);
            }
            EXPECT_TRUE(restsOnSomething) << "the load floats or sinks";
            EXPECT_TRUE(seenFromBehind || seenFromTheKerb) << "the load is hidden";
        }
    }
    EXPECT_GE(cargoVehicles, 3);
}

}  // namespace
}  // namespace lintas
