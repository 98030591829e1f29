#include "vehicles.h"

#include "content_writer.h"

namespace lintas::worldgen {
namespace {

struct Vehicle {
    const char* id;
    const char* name;
    int price;
    const char* base;  // the template it builds on; empty: it is that template
};

// The index is the carID: the bus and the truck keep 0 and 1.
const Vehicle kVehicles[] = {
    {"bus", "City bus", 0, ""},
    {"truck", "Flatbed truck", 6000, ""},
    {"coach", "Intercity coach", 15000, "vehicles/bus_fitted"},
    {"double_decker", "Double-decker", 22000, "vehicles/bus_fitted"},
    {"minibus", "Minibus", 9000, "vehicles/truck_fitted"},
    {"box_truck", "Box truck", 12000, "vehicles/truck_fitted"},
    {"tanker", "Tanker", 18000, "vehicles/truck_fitted"},
};

std::string templateOf(const Vehicle& v) {
    return std::string(v.base).empty() ? (std::string(v.id) == "bus" ? "vehicles/bus_fitted" : "vehicles/truck_fitted")
                                       : "generated/vehicles/" + std::string(v.id);
}

Json bodywork(const std::string& id) {
    Json parts = Json::array();
    auto add = [&](const std::string& name, P3 at, P3 size, Json rgba) { parts.push_back(box(name, at, size, rgba, false)); };
    if (id == "coach") {
        add("Luggage hold", {0, 1.05, -0.3}, {2.56, 0.55, 8.6}, color(0.15, 0.15, 0.18));
        add("Coach band", {0, 3.1, 0}, {2.56, 0.2, 11.94}, color(0.85, 0.45, 0.05));
        add("Roof pod", {0, 3.5, 1.8}, {2.0, 0.35, 4.0}, color(0.9, 0.9, 0.9));
    } else if (id == "double_decker") {
        add("Upper deck", {0, 4.2, -0.2}, {2.5, 1.9, 11.5}, color(0.78, 0.1, 0.1));
        add("Upper windows", {0, 4.45, -0.2}, {2.54, 0.9, 10.6}, color(0.1, 0.12, 0.15));
        add("Upper screen", {0, 4.45, 5.56}, {2.2, 0.9, 0.06}, color(0.1, 0.12, 0.15));
    } else if (id == "minibus") {
        add("Saloon", {0, 2.1, -1.2}, {2.3, 2.0, 5.0}, color(0.95, 0.95, 0.92));
        add("Saloon windows", {0, 2.5, -1.2}, {2.34, 0.8, 4.6}, color(0.1, 0.12, 0.15));
        add("Saloon stripe", {0, 1.6, -1.2}, {2.34, 0.25, 5.02}, color(0.1, 0.45, 0.75));
    } else if (id == "box_truck") {
        add("Cargo box", {0, 2.6, -1.6}, {2.4, 2.4, 5.4}, color(0.92, 0.92, 0.9));
        add("Box band", {0, 1.6, -1.6}, {2.44, 0.3, 5.44}, color(0.1, 0.5, 0.2));
    } else if (id == "tanker") {
        Json tank = object("Tank");
        place(tank, {0, 2.5, -1.6});
        tank["transform"]["rotation"] = vec(90, 0, 0);
        Json mesh;
        mesh["type"] = "MeshFilter";
        mesh["mesh"] = {{"shape", "cylinder"}, {"radius", 1.15}, {"height", 5.6}, {"segments", 16}};
        tank["components"] = Json::array({mesh, meshRenderer(material(color(0.8, 0.82, 0.85)))});
        parts.push_back(tank);
        add("Tank walkway", {0, 3.7, -1.6}, {0.6, 0.08, 5.4}, color(0.3, 0.3, 0.3));
    }
    return parts;
}

}  // namespace

bool writeVehicles(const std::string& root, std::string& error) {
    Json list = Json::array();
    int carID = 0;
    for (const Vehicle& v : kVehicles) {
        list.push_back({{"carID", carID}, {"id", v.id}, {"name", v.name}, {"price", v.price}, {"template", templateOf(v)}});
        if (!std::string(v.base).empty()) {
            Json o = object(v.name);
            o["template"] = v.base;
            o["components"] = Json::array({{{"type", "VehicleView"}, {"carID", carID}}});
            o["children"] = bodywork(v.id);
            if (!writeJson(root + "/templates/" + templateOf(v) + ".json", templateFile(o), error)) return false;
        }
        ++carID;
    }
    Json file;
    file["format"] = 1;
    file["vehicles"] = list;
    return writeJson(root + "/vehicles.json", file, error);
}

}  // namespace lintas::worldgen
