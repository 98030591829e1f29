/*
 * Turns a table of sizes, masses and colours into one JSON template per traffic car, and writes
 * the shared material that the vans and the minibus name. writeTrafficCars hands each row to car,
 * which builds the physics components and then the visible boxes and cylinders from the same few
 * measures. Heights start from the wheel's centre, so a larger wheel radius lifts body, cabin,
 * collider and lamps together. Components point at child objects by name, so a child and its
 * reference have to be renamed together.
 */
#include "traffic_cars.h"

#include "content_writer.h"

namespace lintas::worldgen {
namespace {

// Lengths are in metres along the car's own axes, with z forward. A negative cabinShift moves the
// cabin towards the rear, as on the saloons; the pickups' 0.9 moves it forward and leaves a bed
// behind it.
struct CarShape {
    const char* kind;
    double width, length, bodyHeight;   // the lower body
    double cabinHeight, cabinLength, cabinShift;  // the glasshouse on top, shifted along z
    double wheelRadius, mass, torque, topSpeed;
    double r, g, b;
};

// Saloons and hatchbacks are the first pools (the fast lanes draw from 1-15), vans and lorries
// the last (the slow lanes draw from 11-20).
const CarShape kShapes[kTrafficCars] = {
    {"saloon", 1.75, 4.4, 0.75, 0.5, 2.2, -0.2, 0.32, 1200, 1300, 32, 0.80, 0.10, 0.10},
    {"saloon", 1.78, 4.6, 0.75, 0.5, 2.3, -0.3, 0.33, 1300, 1400, 32, 0.12, 0.20, 0.55},
    {"hatchback", 1.65, 3.8, 0.8, 0.55, 1.9, -0.5, 0.30, 1000, 1100, 30, 0.95, 0.85, 0.20},
    {"hatchback", 1.62, 3.6, 0.8, 0.55, 1.8, -0.5, 0.30, 950, 1100, 30, 0.90, 0.90, 0.92},
    {"saloon", 1.8, 4.8, 0.72, 0.48, 2.4, -0.2, 0.34, 1450, 1500, 33, 0.10, 0.10, 0.12},
    {"coupe", 1.8, 4.3, 0.65, 0.42, 1.7, -0.4, 0.33, 1250, 1500, 34, 0.85, 0.35, 0.05},
    {"hatchback", 1.66, 3.9, 0.8, 0.55, 2.0, -0.4, 0.30, 1000, 1100, 30, 0.20, 0.60, 0.25},
    {"estate", 1.78, 4.7, 0.78, 0.52, 2.9, -0.6, 0.33, 1400, 1400, 31, 0.55, 0.55, 0.58},
    {"saloon", 1.76, 4.5, 0.75, 0.5, 2.2, -0.25, 0.32, 1250, 1300, 32, 0.35, 0.15, 0.45},
    {"city", 1.5, 3.2, 0.85, 0.6, 1.7, -0.3, 0.28, 800, 900, 27, 0.30, 0.75, 0.80},
    {"suv", 1.9, 4.6, 0.95, 0.6, 2.6, -0.4, 0.38, 1800, 1700, 30, 0.25, 0.30, 0.25},
    {"estate", 1.8, 4.8, 0.78, 0.52, 3.0, -0.6, 0.33, 1450, 1400, 31, 0.60, 0.10, 0.20},
    {"suv", 1.88, 4.5, 0.95, 0.62, 2.5, -0.4, 0.38, 1750, 1700, 30, 0.75, 0.75, 0.70},
    {"pickup", 1.85, 5.2, 0.9, 0.62, 1.6, 0.9, 0.38, 1900, 1800, 28, 0.70, 0.20, 0.10},
    {"pickup", 1.85, 5.1, 0.9, 0.62, 1.6, 0.9, 0.38, 1900, 1800, 28, 0.15, 0.35, 0.60},
    {"van", 1.95, 5.0, 1.2, 0.8, 3.6, -0.5, 0.36, 2200, 1900, 26, 0.92, 0.92, 0.92},
    {"van", 1.95, 5.3, 1.25, 0.8, 3.9, -0.5, 0.36, 2400, 2000, 26, 0.85, 0.70, 0.15},
    {"minibus", 2.0, 6.0, 1.3, 0.9, 5.0, -0.3, 0.38, 3000, 2300, 25, 0.20, 0.55, 0.35},
    {"lorry", 2.3, 7.0, 1.3, 1.2, 5.0, -0.9, 0.48, 6000, 3500, 22, 0.25, 0.35, 0.70},
    {"lorry", 2.4, 7.5, 1.3, 1.3, 5.4, -0.9, 0.50, 7000, 3800, 21, 0.85, 0.45, 0.10},
};

Json wheelCollider(const CarShape& c) {
    Json w;
    w["type"] = "WheelCollider";
    w["radius"] = round2(c.wheelRadius);
    w["suspensionDistance"] = 0.25;
    // Spring and damper grow with the mass, so heavy and light cars settle by a similar amount: at
    // mass 1200 the spring is 33600 and the damper 3120.
    w["suspensionSpring"] = round2(c.mass * 28);
    w["suspensionDamper"] = round2(c.mass * 2.6);
    w["friction"] = 1.1;
    w["rollInfluence"] = 0.1;
    return w;
}

Json car(int n, const CarShape& c) {
    Json o = object("Car" + std::to_string(n));
    o["tag"] = "Car";
    o["layer"] = kTrafficLayer;
    double wheelY = c.wheelRadius + 0.08;
    // Puts the body's underside 0.05 below the wheel's centre. For the first saloon wheelY is 0.32
    // + 0.08 = 0.40 and bodyY is 0.40 + 0.375 - 0.05 = 0.725, so the body spans 0.35 to 1.10.
    double bodyY = wheelY + c.bodyHeight / 2 - 0.05;
    Json body;
    body["type"] = "Rigidbody";
    body["mass"] = c.mass;
    body["centerOfMass"] = vec(0, wheelY, 0);
    body["angularDrag"] = 0.5;
    double total = c.bodyHeight + c.cabinHeight;
    Json wheels;
    wheels["type"] = "WheelSet";
    wheels["liftChassis"] = true;
    Json controller;
    controller["type"] = "CarController";
    controller["maxSteerAngle"] = 30;
    controller["motorTorque"] = c.torque;
    controller["brakeTorque"] = round2(c.mass * 2.5);
    controller["handbrakeTorque"] = round2(c.mass * 4);
    controller["topSpeed"] = c.topSpeed;
    // Vans, the minibus and the lorries exceed 2000, while the pickups at 1900 stay front-driven.
    // The horn's clip is chosen further down by the same threshold.
    controller["drive"] = c.mass > 2000 ? "rear" : "front";
    const double wx = c.width / 2 - 0.12, wz = c.length / 2 - c.wheelRadius - 0.35;
    const struct {
        const char* name;
        double x, z;
    } corners[] = {{"FL", -wx, wz}, {"FR", wx, wz}, {"RL", -wx, -wz}, {"RR", wx, -wz}};
    Json children = Json::array();
    for (const auto& k : corners) {
        // Both lists are filled in the same corner order, so a collider and its tyre share a
        // position. The tyre objects are added later, under the names used here.
        wheels["wheels"].push_back({{"ref", std::string("Wheel ") + k.name}, {"component", "WheelCollider"}});
        wheels["meshes"].push_back({{"ref", std::string("Tyre ") + k.name}});
        Json wheel = object(std::string("Wheel ") + k.name);
        place(wheel, {k.x, wheelY, k.z});
        wheel["components"] = Json::array({wheelCollider(c)});
        children.push_back(wheel);
    }
    o["components"] = Json::array({body, boxCollider({c.width, total, c.length}, {0, wheelY - 0.1 + total / 2, 0}, false), wheels, controller});

    Json paint = color(c.r, c.g, c.b);
    const std::string kind = c.kind;
    const bool liveried = kind == "van" || kind == "minibus";
    auto painted = [&](Json part) {
        // Index 1 relies on box putting the renderer second among its components. The shared
        // material replaces the row's own colour on the body and the cabin.
        if (liveried) part["components"][1]["materials"] = Json::array({kLiveriedMaterial});
        return part;
    };
    children.push_back(painted(box("Body", {0, bodyY, 0}, {c.width, c.bodyHeight, c.length}, paint, false)));
    double cabinY = bodyY + c.bodyHeight / 2 + c.cabinHeight / 2;
    bool lorry = kind == "lorry";
    // A lorry's cab and box are sized from the overall length, not from cabinLength and
    // cabinShift. At length 7 the box runs from z -3.25 to 1.45 and the cab from 1.55 to 3.45, a
    // gap of 0.1.
    if (lorry) {
        // A cab at the front and a box behind it.
        children.push_back(box("Cabin", {0, cabinY, c.length / 2 - 1.0}, {c.width - 0.1, c.cabinHeight, 1.9}, paint, false));
        children.push_back(box("Box", {0, cabinY + 0.35, -0.9}, {c.width, c.cabinHeight + 0.7, c.length - 2.3},
                               color(0.9, 0.9, 0.88), false));
        children.push_back(box("Glass", {0, cabinY + 0.15, c.length / 2 - 0.04}, {c.width - 0.3, c.cabinHeight * 0.5, 0.04},
                               color(0.1, 0.12, 0.15), false));
    } else {
        children.push_back(painted(box("Cabin", {0, cabinY, c.cabinShift}, {c.width - 0.14, c.cabinHeight, c.cabinLength}, paint, false)));
        // Wider than the cabin by 0.02 a side but 0.1 shorter at each end, so the glass shows only
        // along the sides.
        children.push_back(box("Glass", {0, cabinY, c.cabinShift}, {c.width - 0.1, c.cabinHeight * 0.7, c.cabinLength - 0.2},
                               color(0.1, 0.12, 0.15), false));
    }
    for (int s : {-1, 1}) {
        children.push_back(box(s < 0 ? "Lamp FL" : "Lamp FR", {s * (c.width / 2 - 0.3), bodyY + 0.1, c.length / 2 + 0.01},
                               {0.32, 0.15, 0.04}, color(1, 0.97, 0.8), false));
        children.push_back(box(s < 0 ? "Lamp RL" : "Lamp RR", {s * (c.width / 2 - 0.3), bodyY + 0.1, -c.length / 2 - 0.01},
                               {0.32, 0.15, 0.04}, color(0.8, 0.05, 0.05), false));
    }
    for (const auto& k : corners) {
        Json tyre = object(std::string("Tyre ") + k.name);
        place(tyre, {k.x, wheelY, k.z});
        // The cylinder's axis is y; a quarter turn about z lays it across the car.
        tyre["transform"]["rotation"] = vec(0, 0, 90);
        Json mesh;
        mesh["type"] = "MeshFilter";
        mesh["mesh"] = {{"shape", "cylinder"}, {"radius", round2(c.wheelRadius)}, {"height", 0.24}, {"segments", 10}};
        tyre["components"] = Json::array({mesh, meshRenderer(material(color(0.08, 0.08, 0.08)))});
        children.push_back(tyre);
    }
    // Sounds at the player's vehicle when it stands close in front: the rays see its layer only, so
    // queues at a red light and the road itself stay quiet.
    const std::string hornPath = "Car" + std::to_string(n) + "/Horn";
    // hornPath starts with the root object's name, so it has to follow the name given at the top
    // of car.
    Json horn = object("Horn");
    place(horn, {0, bodyY, c.length / 2 + 0.05});
    horn["components"] = Json::array({
        {{"type", "AudioSource"}, {"clip", c.mass > 2000 ? "horn" : "car_horn"}, {"playOnAwake", false},
         {"spatialBlend", 1}, {"minDistance", 4}, {"maxDistance", 120}},
        {{"type", "hornSensor"}, {"raycastPoint", {{"ref", hornPath}}}, {"layerMask", 1 << kPlayerLayer},
         {"horn", {{"ref", hornPath}, {"component", "AudioSource"}}}},
    });
    children.push_back(horn);
    o["children"] = children;
    return o;
}

}  // namespace

std::string trafficCarTemplate(int n) { return "generated/cars/car" + std::to_string(n); }

// Stops at the first failure and leaves the files already written in place. Templates are numbered
// from 1 and the table from 0, hence n - 1.
bool writeTrafficCars(const std::string& root, std::string& error) {
    Json liveried;
    liveried["format"] = 1;
    liveried["material"] = material(color(1, 1, 1));
    liveried["material"]["floats"]["_Glossiness"] = 0.6;
    if (!writeJson(root + "/materials/" + kLiveriedMaterial + ".json", liveried, error)) return false;
    for (int n = 1; n <= kTrafficCars; ++n)
        if (!writeJson(root + "/templates/" + trafficCarTemplate(n) + ".json", templateFile(car(n, kShapes[n - 1])), error))
            return false;
    return true;
}

}  // namespace lintas::worldgen
