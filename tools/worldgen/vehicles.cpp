/*
 * Builds five of the seven player vehicles as JSON templates with their materials, writes a
 * factory livery for all seven and lists them in vehicles.json. A design function returns a
 * Design, a set of measures and ready-made parts, and vehicleTemplate passes it to the functions
 * that make physics, wheels, fittings, body kits and seat paths. Components find objects by path,
 * so a name made in one function has to match the reference made in another. The bus and the truck
 * have templates of their own and give only a name, price and paint here. The list is written
 * last, after everything it names.
 */
#include "vehicles.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "content_writer.h"
#include "liveries.h"

namespace lintas::worldgen {
namespace {

// ---------------------------------------------------------------- measures

enum class Drive { Bus, Truck };  // the engine, gears and brakes of the hand-written bus or truck

struct Collider {
    P3 size, centre;
};

// A side door's opening: the body's half width there, the z of its front and rear edges, the y of
// its sill and head, and where its glass begins (at or above the head: no glass).
struct Opening {
    // front is the larger z, since widths are taken as front - rear. The designs fill this by
    // position: {1.275, 5.85, 4.75, 0.85, 3.05, 1.45} is a door 1.1 wide and 2.2 high whose glass
    // starts 0.6 above its sill.
    double side = 0, front = 0, rear = 0, sill = 0, head = 0, glassFrom = 0;
};

const Json kSport = color(0.08, 0.08, 0.09);
const Json kChrome = color(0.85, 0.86, 0.9);
const Json kAccent = color(1, 0.55, 0.1);
const Json kDark = color(0.12, 0.12, 0.14);
const Json kDoorway = color(0.03, 0.03, 0.035);
const Json kFrame = color(0.52, 0.54, 0.57);  // light enough to show against the dark glass

// One vehicle's body in its own axes (x right, y up, z forward; the ground at y 0) and what is
// fitted to it. Everything the showroom and the driving scene place is sized from these.
struct Design {
    Json paint;                      // the body's colour: its factory livery's, and painted parts'
    double width = 2.5;              // widest part of the body
    double front = 6, rear = -6;     // z of the body's ends
    // track is the distance from the centre line to a wheel, not from wheel to wheel: wheelAt
    // multiplies it by -1 or 1, so 1.05 sets the wheels 2.1 apart.
    double frontAxle = 3.6, rearAxle = -2.4, track = 1.05, wheelRadius = 0.5, tyreWidth = 0.32;
    double mass = 12000;
    P3 centreOfMass{0, 1.1, 0.5};
    // Chooses engine, gearbox, brakes and roll only. Whether the vehicle takes passengers depends
    // on seatPaths, so the minibus can be a Truck here and still carry people.
    Drive drive = Drive::Bus;
    std::vector<Collider> colliders;
    // The steering wheel, the driver's camera and the mirrors are all placed relative to this
    // point.
    P3 eye;                          // the driver's
    // The wipers are sized and placed from these four, and the mirrors use windscreenZ. It differs
    // from `front` where a bonnet sticks out ahead of the glass, as on the minibus.
    double windscreenZ = 6, windscreenBottom = 1.7, windscreenWidth = 2.3, windscreenHeight = 1.3;
    double bumperY = 0.85, skirtY = 0.85, topLampY = 3.1;
    double viewDistance = 10, viewHeight = 3.5;
    Json shell = Json::array();      // hull, glass and trim; raised and lowered by the air suspension
    Json spoilers = Json::array();   // three items, the first "No spoiler"
    Opening kerbDoor, driverDoor;
    std::optional<Opening> middleDoors;  // a bus's double doors, a leaf hinged at each end
    Json doorPanel = kFrame;             // below a door's glass
    // Needs one "Pintu_Mesin" in each design, because vehicleTemplate refers to it without a
    // check. "Pintu_Bagasi" may be absent; hasBoot looks for it by name.
    Json lids = Json::array();           // "Pintu_Mesin" and any "Pintu_Bagasi", with what they open onto
    std::vector<std::vector<P3>> seatPaths;  // ten, each from the door to its seat; none: a cargo vehicle
    P3 cargoPoint;                   // the middle of the load: a stop's cargo is centred on it
    double cargoYaw = 0;
    // Built at the origin, because it becomes a child of the cargo point and takes its place and
    // yaw from there.
    Json load;                       // what a cargo vehicle carries when it sets out
};

// A material file's name, a material, or a plain colour.
Json renderer(const Json& look) {
    // A colour is a JSON array and gets wrapped into a material. A string such as "bus/trim" or an
    // object from glossy is used as it is.
    Json c;
    c["type"] = "MeshRenderer";
    c["materials"] = Json::array({look.is_array() ? material(look) : look});
    return c;
}

Json glossy(const Json& rgba, double gloss) {
    Json m = material(rgba);
    m["floats"]["_Glossiness"] = gloss;
    return m;
}

// The rotation is written only when it isn't zero. The mesh comes first among the components and
// the renderer second.
Json shape(const std::string& name, const P3& at, Json mesh, const Json& look, const P3& rotation = {}) {
    Json o = object(name);
    place(o, at);
    if (rotation.x != 0 || rotation.y != 0 || rotation.z != 0) o["transform"]["rotation"] = vec(rotation);
    Json filter;
    filter["type"] = "MeshFilter";
    filter["mesh"] = std::move(mesh);
    o["components"] = Json::array({filter, renderer(look)});
    return o;
}

Json boxMesh(const P3& size) { return {{"shape", "box"}, {"size", vec(size)}}; }

Json block(const std::string& name, const P3& at, const P3& size, const Json& look) {
    return shape(name, at, boxMesh(size), look);
}

// Glass, stripes and panels are one-sided quads facing out: seen from outside, and never drawn
// between the driver's eye and the road.
enum class Facing { Front, Back, Left, Right };
// An unturned quad faces -z, so Back needs no yaw, Front needs half a turn, and Left and Right
// need a quarter turn each way. A wrong facing makes the panel vanish from outside, since it has
// only one side.
Json panel(const std::string& name, const P3& at, double across, double high, Facing facing, const Json& look) {
    double yaw = facing == Facing::Front ? 180 : facing == Facing::Back ? 0 : facing == Facing::Left ? 90 : -90;
    return shape(name, at, {{"shape", "quad"}, {"size", Json::array({round2(across), round2(high)})}}, look,
                 {0, yaw, 0});
}
// The same panel on both sides of a body `width` wide, along z from `z0` to `z1`.
void sidePanels(Json& into, const std::string& name, double width, double y, double z0, double z1, double high,
                const Json& look) {
    // z0 has to be the smaller end, or the length turns negative. The coach's side windows from
    // -5.7 to 4.6 give a centre of -0.55 and a length of 10.3. The 0.01 keeps the panels off the
    // hull's surface, where the two would flicker.
    double z = (z0 + z1) / 2, length = z1 - z0;
    into.push_back(panel(name + " left", {-width / 2 - 0.01, y, z}, length, high, Facing::Left, look));
    into.push_back(panel(name + " right", {width / 2 + 0.01, y, z}, length, high, Facing::Right, look));
}

// An empty object at a place: a door's pivot, a lamp's glow, a pickup point.
Json point(const std::string& name, const P3& at) {
    Json o = object(name);
    return place(o, at);
}

// A door on its hinge: the pivot object is the hinge, so the door step turns the leaf about it. In
// the pivot's axes the leaf spans x from x0 to x1 and y from y0 to y1, its outside facing -z; above
// `glassFrom` it is glass in a frame, below it solid. A yaw turns the leaf onto a side or an end.
struct Leaf {
    double x0, x1, y0, y1, glassFrom;
};
constexpr double kLeafThickness = 0.04, kFrameWidth = 0.06;
// door takes the lower of glassFrom and the leaf's top, so this value makes the whole leaf solid
// even after a hinge height has been subtracted from it.
constexpr double kNoGlass = 100;  // a `glassFrom` above any leaf

Json door(const std::string& name, const P3& hinge, double yaw, const Leaf& l, const Json& panelLook,
          const std::string& glass) {
    // Builds a solid panel up to solidTop and, if the leaf goes higher, two stiles, a top rail and
    // a pane. glassFrom has to lie above y0, or the panel's height is not positive. For the
    // coach's kerb door y runs from -1.1 to 1.1 with glass from -0.5: the panel is 0.6 high, and
    // the pane fills -0.5 to 1.04 under a 0.06 rail.
    Json o = object(name);
    place(o, hinge, yaw);
    Json& c = o["children"];
    c = Json::array();
    const double x = (l.x0 + l.x1) / 2, width = l.x1 - l.x0, solidTop = std::min(l.glassFrom, l.y1);
    c.push_back(block("Panel", {x, (l.y0 + solidTop) / 2, 0}, {width, solidTop - l.y0, kLeafThickness}, panelLook));
    if (solidTop < l.y1) {
        const double high = l.y1 - solidTop, y = (solidTop + l.y1) / 2;
        c.push_back(block("Stile", {l.x0 + kFrameWidth / 2, y, 0}, {kFrameWidth, high, kLeafThickness}, kFrame));
        c.push_back(block("Stile far", {l.x1 - kFrameWidth / 2, y, 0}, {kFrameWidth, high, kLeafThickness}, kFrame));
        c.push_back(block("Rail", {x, l.y1 - kFrameWidth / 2, 0}, {width, kFrameWidth, kLeafThickness}, kFrame));
        // The pane drops by half the rail's width, so it still meets the solid panel and ends at
        // the rail. Facing Back is the leaf's outside; the door's yaw then turns it outwards.
        c.push_back(panel("Glass", {x, y - kFrameWidth / 2, 0}, width - 2 * kFrameWidth, high - kFrameWidth, Facing::Back, glass));
    }
    return o;
}

Json refTo(const std::string& path) { return {{"ref", path}}; }
Json refTo(const std::string& path, const std::string& component) { return {{"ref", path}, {"component", component}}; }

// ---------------------------------------------------------------- the body kits

void bumpers(const Design& d, Json& shell) {
    // Makes three bumpers for each end and leaves only the plain one active. kitHolders looks all
    // six up by these names under "Shell/", so a new or renamed bumper needs an entry there as
    // well.
    double w = d.width, y = d.bumperY;
    shell.push_back(block("Front bumper", {0, y, d.front + 0.08}, {w, 0.35, 0.2}, "bus/trim"));
    Json sport = block("Front bumper sport", {0, y - 0.05, d.front + 0.16}, {w + 0.1, 0.45, 0.35}, glossy(kSport, 0.4));
    Json bar = block("Front bumper bar", {0, y + 0.25, d.front + 0.3}, {w - 0.2, 0.7, 0.12}, glossy(kChrome, 0.95));
    shell.push_back(block("Rear bumper", {0, y, d.rear - 0.08}, {w, 0.35, 0.2}, "bus/trim"));
    Json rearSport = block("Rear bumper sport", {0, y - 0.05, d.rear - 0.16}, {w + 0.1, 0.45, 0.35}, glossy(kSport, 0.4));
    Json diffuser = block("Rear bumper diffuser", {0, y - 0.1, d.rear - 0.2}, {w - 0.3, 0.25, 0.4}, glossy(kChrome, 0.95));
    // Goes through pointers because the elements of an initializer list are const. The flag has to
    // be set before push_back, which stores a copy.
    for (Json* o : {&sport, &bar, &rearSport, &diffuser}) {
        (*o)["active"] = false;
        shell.push_back(*o);
    }
}

// Between the wheel arches, clear of the tyres.
void skirts(const Design& d, Json& shell) {
    // Leaves 0.25 between skirt and tyre at both ends. On the coach the skirt runs from -2.9 +
    // 0.52 + 0.25 = -2.13 to 4.0 - 0.52 - 0.25 = 3.23, a length of 5.36 centred on z 0.55.
    double z0 = d.rearAxle + d.wheelRadius + 0.25, z1 = d.frontAxle - d.wheelRadius - 0.25;
    double z = (z0 + z1) / 2, length = z1 - z0, y = d.skirtY;
    shell.push_back(block("Skirt", {0, y, z}, {d.width + 0.02, 0.3, length}, "bus/trim"));
    Json low = block("Skirt low", {0, y - 0.1, z}, {d.width + 0.06, 0.3, length}, glossy(kSport, 0.4));
    Json stripe = block("Skirt stripe", {0, y, z}, {d.width + 0.04, 0.3, length}, glossy(kAccent, 0.6));
    low["active"] = false;
    stripe["active"] = false;
    shell.push_back(low);
    shell.push_back(stripe);
}

// A lip and a raised wing at the back edge of a roof at height `y`.
Json roofSpoilers(const std::string& id, double y, double z, double width) {
    // The first item is an empty object, so choosing it shows no spoiler while the list keeps one
    // entry per choice. z is the rear end of the roof, and both spoilers are centred 0.3 ahead of
    // it.
    Json items = Json::array({object("No spoiler")});
    Json lip = block("Spoiler roof", {0, y + 0.04, z + 0.3}, {width - 0.2, 0.08, 0.6}, glossy(kSport, 0.4));
    Json wing = object("Spoiler wing");
    place(wing, {0, y, z + 0.3});
    // The struts reach from the roof to 0.3 and the blade sits across their tops. The blade wears
    // the body's material, so it follows the livery. The inactive flag goes on the parent, not on
    // the three blocks.
    wing["children"] = Json::array({block("Wing", {0, 0.3, 0}, {width + 0.1, 0.06, 0.5}, id + "/body"),
                                    block("Strut left", {-width / 2 + 0.2, 0.15, 0}, {0.06, 0.3, 0.3}, glossy(kSport, 0.4)),
                                    block("Strut right", {width / 2 - 0.2, 0.15, 0}, {0.06, 0.3, 0.3}, glossy(kSport, 0.4))});
    for (Json* o : {&lip, &wing}) {
        (*o)["active"] = false;
        items.push_back(*o);
    }
    return items;
}

// On a cab in front of a taller load: a low roof fairing, or one that reaches the load's top.
Json cabFairings(const std::string& id, double cabTop, double cabRear, double width, double loadTop) {
    // Returns the same three names as roofSpoilers, in the same order. loadTop has to be above
    // cabTop: the box truck's 3.55 over 2.75 gives a tall fairing 0.8 high, the tanker's 3.3 gives
    // 0.55.
    Json items = Json::array({object("No spoiler")});
    Json low = block("Spoiler roof", {0, cabTop + 0.15, cabRear + 0.45}, {width - 0.3, 0.3, 0.6}, glossy(kSport, 0.4));
    double high = loadTop - cabTop;
    Json tall = block("Spoiler wing", {0, cabTop + high / 2, cabRear + 0.5}, {width - 0.2, high, 0.8}, id + "/body");
    for (Json* o : {&low, &tall}) {
        (*o)["active"] = false;
        items.push_back(*o);
    }
    return items;
}

// ---------------------------------------------------------------- the vehicles

std::vector<P3> seatPath(std::vector<P3> way, P3 seat) {
    // `way` is the function's own copy, so a caller can reuse one aisle for several seats.
    way.push_back(seat);
    return way;
}

// A door across an end of the body (`outward` -1 at the rear, +1 at the front), hinged along its
// top edge at `hingeY` and hanging from it, with a dark bay behind it that shows when it lifts.
void endLid(Design& d, const std::string& id, double endZ, double outward, double hingeY, double width, double high,
            double glassFrom, const Json& panelLook) {
    // The leaf hangs from y 0 down to -high, which puts the pivot on its top edge. Its outside
    // faces -z, so a rear lid needs no yaw and a front one half a turn. The minibus's tailgate,
    // hinged at 2.55 with height 1.45 and glass from 1.62, is solid from 1.10 to 1.62 and glazed
    // above that.
    d.lids.push_back(door("Pintu_Mesin", {0, hingeY, endZ + outward * 0.06}, outward < 0 ? 0 : 180,
                          {-width / 2, width / 2, -high, 0, glassFrom - hingeY}, panelLook, id + "/glass"));
    // Sits 0.03 off the body, while the lid's inner face is at 0.04, so a closed lid hides the bay
    // without touching it.
    d.lids.push_back(panel("Bay", {0, hingeY - high / 2, endZ + outward * 0.03}, width, high,
                           outward < 0 ? Facing::Back : Facing::Front, kDoorway));
}

const Json kGrille = color(0.3, 0.3, 0.32);

// The hull reaches from y 0.8 to 3.55, the roof height passed on for the spoilers. Glass and bands
// at the ends lie at 6.21, just off the hull's end at 6.2. Moving one of these measures means
// moving the parts written beside it as plain numbers.
Design coach() {
    Design d;
    d.paint = color(0.93, 0.93, 0.95);
    d.width = 2.55, d.front = 6.2, d.rear = -6.2;
    d.frontAxle = 4.0, d.rearAxle = -2.9, d.track = 1.08, d.wheelRadius = 0.52;
    d.mass = 13000, d.centreOfMass = {0, 1.2, 0.5};
    d.colliders = {{{2.55, 2.8, 12.4}, {0, 2.15, 0}}};
    d.eye = {0.6, 2.75, 5.0};
    d.windscreenZ = 6.2, d.windscreenBottom = 1.75, d.windscreenWidth = 2.35, d.windscreenHeight = 1.55;
    d.bumperY = 0.85, d.skirtY = 0.9, d.topLampY = 3.4;
    d.viewDistance = 11, d.viewHeight = 3.8;
    Json& s = d.shell;
    s.push_back(block("Hull", {0, 2.175, 0}, {2.55, 2.75, 12.4}, "coach/body"));
    s.push_back(panel("Windscreen", {0, d.windscreenBottom + d.windscreenHeight / 2, 6.21}, d.windscreenWidth,
                      d.windscreenHeight, Facing::Front, "coach/glass"));
    sidePanels(s, "Side windows", 2.55, 2.85, -5.7, 4.6, 0.95, "coach/glass");
    sidePanels(s, "Cab windows", 2.55, 2.7, 4.75, 6.05, 1.15, "coach/glass");
    s.push_back(panel("Rear window", {0, 2.95, -6.21}, 2.1, 0.8, Facing::Back, "coach/glass"));
    sidePanels(s, "Luggage hatches", 2.55, 1.3, -3.6, 2.8, 0.55, kDark);
    sidePanels(s, "Band", 2.55, 3.42, -6.15, 6.15, 0.16, kAccent);
    s.push_back(panel("Destination", {0, 3.42, 6.21}, 1.7, 0.16, Facing::Front, glossy(color(1, 0.75, 0.1), 0.2)));
    s.push_back(block("Roof pod", {0, 3.7, 0.5}, {1.9, 0.3, 3.2}, color(0.9, 0.9, 0.9)));
    d.spoilers = roofSpoilers("coach", 3.55, -6.2, 2.55);
    d.kerbDoor = {1.275, 5.85, 4.75, 0.85, 3.05, 1.45};
    d.driverDoor = {1.275, 5.4, 4.6, 1.05, 2.95, 2.05};
    // The lid covers y 1.3 to 2.4. The main rear lamps are centred 0.3 above bumperY, at 1.15, and
    // end at 1.25, so a lower lid would cover them.
    endLid(d, "coach", d.rear, -1, 2.4, 2.1, 1.1, kNoGlass, kGrille);  // the engine's, above the lamps
    // A luggage flap on the kerb side, hinged along its foot so that it drops outwards.
    d.lids.push_back(door("Pintu_Bagasi", {-(1.275 + 0.06), 1.05, 0.6}, 90, {-1.0, 1.0, 0, 0.55, kNoGlass},
                          color(0.24, 0.24, 0.26), "coach/glass"));
    // Matches the flap in front of it: 2.0 long at z 0.6, and centred at 1.05 + 0.55 / 2 = 1.325.
    d.lids.push_back(panel("Luggage bay", {-(1.275 + 0.03), 1.325, 0.6}, 2.0, 0.55, Facing::Left, kDoorway));
    // Five rows of two behind the door, down the aisle.
    for (int row = 0; row < 5; ++row)
        for (double side : {-0.7, 0.7}) {
            // Rows fall at z 3.0, 1.4, -0.2, -1.8 and -3.4. The order of pushing numbers the
            // seats, left before right, so seat 1 is front left and seat 10 rear right.
            double z = 3.0 - row * 1.6;
            // The path starts at z 5.3, the middle of the kerb door's 4.75 to 5.85. The height of
            // the very first point also sets the height of the pickup point.
            d.seatPaths.push_back(seatPath({{0, 0.7, 5.3}, {0, 0.7, 4.2}, {0, 0.7, z}}, {side, 0.7, z}));
        }
    return d;
}

// The hull spans y 0.7 to 4.4. This design has no "Pintu_Bagasi", so the bottom-door reference
// falls back to "Dummy", and it is the one design here that fills middleDoors.
Design doubleDecker() {
    Design d;
    d.paint = color(0.78, 0.1, 0.1);
    d.width = 2.5, d.front = 5.6, d.rear = -5.6;
    d.frontAxle = 3.3, d.rearAxle = -2.6, d.track = 1.05, d.wheelRadius = 0.5;
    d.mass = 15000, d.centreOfMass = {0, 1.3, 0.4};
    d.colliders = {{{2.5, 3.7, 11.2}, {0, 2.55, 0}}};
    d.eye = {0.6, 2.2, 4.6};
    d.windscreenZ = 5.6, d.windscreenBottom = 1.3, d.windscreenWidth = 2.3, d.windscreenHeight = 1.3;
    d.bumperY = 0.8, d.skirtY = 0.8, d.topLampY = 4.2;
    d.viewDistance = 11, d.viewHeight = 5;
    Json& s = d.shell;
    s.push_back(block("Hull", {0, 2.55, 0}, {2.5, 3.7, 11.2}, "double_decker/body"));
    s.push_back(panel("Windscreen", {0, d.windscreenBottom + d.windscreenHeight / 2, 5.61}, d.windscreenWidth,
                      d.windscreenHeight, Facing::Front, "double_decker/glass"));
    s.push_back(panel("Upper screen", {0, 3.45, 5.61}, 2.3, 1.0, Facing::Front, "double_decker/glass"));
    sidePanels(s, "Lower windows", 2.5, 1.95, -5.0, 4.1, 0.9, "double_decker/glass");
    sidePanels(s, "Cab windows", 2.5, 1.95, 4.25, 5.45, 1.1, "double_decker/glass");
    sidePanels(s, "Upper windows", 2.5, 3.45, -5.3, 5.3, 0.9, "double_decker/glass");
    s.push_back(panel("Upper rear window", {0, 3.45, -5.61}, 2.1, 0.8, Facing::Back, "double_decker/glass"));
    sidePanels(s, "Deck band", 2.5, 2.75, -5.55, 5.55, 0.22, color(0.95, 0.9, 0.75));
    s.push_back(panel("Front band", {0, 2.78, 5.61}, 2.4, 0.22, Facing::Front, color(0.95, 0.9, 0.75)));
    d.spoilers = roofSpoilers("double_decker", 4.4, -5.6, 2.5);
    d.kerbDoor = {1.25, 4.85, 3.75, 0.7, 2.55, 1.1};
    d.driverDoor = {1.25, 5.0, 4.2, 0.9, 2.55, 1.5};
    d.middleDoors = Opening{1.25, 0.5, -0.4, 0.7, 2.55, 1.1};
    endLid(d, "double_decker", d.rear, -1, 2.5, 2.0, 1.2, kNoGlass, kGrille);
    // Six seats downstairs; four up the stairs at the back.
    const std::vector<P3> door = {{0, 0.6, 4.3}, {0, 0.6, 3.4}};
    for (double z : {2.6, 1.2, -0.2})
        for (double side : {-0.7, 0.7}) {
            // Copies the shared stretch from the door before adding to it, so the next seat starts
            // from the same two points.
            std::vector<P3> way = door;
            way.push_back({0, 0.6, z});
            d.seatPaths.push_back(seatPath(way, {side, 0.6, z}));
        }
    for (double z : {0.8, -0.8})
        for (double side : {-0.7, 0.7}) {
            std::vector<P3> way = door;
            // Walks back to z -3.4, climbs from 0.6 to 2.55 by z -4.7, then comes forward along
            // the upper deck to the row. The seat's own height has to be 2.55 as well, or the last
            // step would leave the deck.
            way.insert(way.end(), {{0, 0.6, -3.4}, {0, 2.55, -4.7}, {0, 2.55, z}});
            d.seatPaths.push_back(seatPath(way, {side, 2.55, z}));
        }
    return d;
}

// Has passengers but the truck's engine and gearbox, scaled to its mass of 3000. It is also the
// one design whose windscreen stands well behind the front of the body.
Design minibus() {
    Design d;
    d.paint = color(0.95, 0.95, 0.92);
    d.width = 2.05, d.front = 3.0, d.rear = -3.0;
    d.frontAxle = 2.1, d.rearAxle = -1.8, d.track = 0.86, d.wheelRadius = 0.38, d.tyreWidth = 0.26;
    d.mass = 3000, d.centreOfMass = {0, 0.8, 0.2}, d.drive = Drive::Truck;
    // The two boxes meet at z 1.6, where the windscreen stands: the hull runs from -3.0 to 1.6 and
    // the bonnet from 1.6 to 3.0. One tall box would also fill the air above the bonnet.
    d.colliders = {{{2.05, 2.1, 4.6}, {0, 1.6, -0.7}}, {{2.0, 0.9, 1.4}, {0, 1.0, 2.3}}};
    d.eye = {0.45, 1.9, 1.0};
    d.windscreenZ = 1.6, d.windscreenBottom = 1.5, d.windscreenWidth = 1.9, d.windscreenHeight = 0.95;
    d.bumperY = 0.6, d.skirtY = 0.6, d.topLampY = 2.5;
    d.viewDistance = 7, d.viewHeight = 2.8;
    Json& s = d.shell;
    s.push_back(block("Hull", {0, 1.6, -0.7}, {2.05, 2.1, 4.6}, "minibus/body"));
    s.push_back(block("Bonnet", {0, 1.0, 2.3}, {2.0, 0.9, 1.4}, "minibus/body"));
    s.push_back(panel("Windscreen", {0, d.windscreenBottom + d.windscreenHeight / 2, 1.61}, d.windscreenWidth,
                      d.windscreenHeight, Facing::Front, "minibus/glass"));
    sidePanels(s, "Side windows", 2.05, 1.95, -2.8, 1.45, 0.75, "minibus/glass");
    s.push_back(panel("Rear window", {0, 2.0, -3.01}, 1.7, 0.7, Facing::Back, "minibus/glass"));
    sidePanels(s, "Stripe", 2.05, 1.3, -2.95, 1.55, 0.18, color(0.1, 0.45, 0.75));
    s.push_back(panel("Grille", {0, 1.05, 3.01}, 1.4, 0.4, Facing::Front, kDark));
    d.spoilers = roofSpoilers("minibus", 2.65, -3.0, 2.05);
    // A plain colour rather than the livery material, so the doors and the tailgate keep it
    // whatever livery the body wears.
    d.doorPanel = d.paint;
    d.kerbDoor = {1.025, 1.45, 0.35, 0.6, 2.45, 1.57};
    d.driverDoor = {1.025, 1.5, 0.5, 0.6, 2.45, 1.57};
    endLid(d, "minibus", d.rear, -1, 2.55, 1.85, 1.45, 1.62, d.paint);  // the tailgate, with the rear window
    // Five rows of two behind the kerb door.
    for (int row = 0; row < 5; ++row)
        for (double side : {-0.5, 0.5}) {
            // Rows run from z 0.35 back to 0.35 - 4 * 0.7 = -2.45, short of the rear end at -3.0.
            double z = 0.35 - row * 0.7;
            d.seatPaths.push_back(seatPath({{0, 0.45, 0.9}, {0, 0.45, z}}, {side, 0.45, z}));
        }
    return d;
}

// A cab at the front of a chassis; what it carries behind is each truck's own.
Design cabTruck(const std::string& id, const Json& paint, double front, double rear) {
    // Fills what the two trucks share and leaves mass, centre of mass, the load's collider, cargo
    // point, load and spoilers to the caller. With front 3.7 the cab spans z 1.6 to 3.7 and y 0.7
    // to 2.75; callers repeat that rear edge and top as numbers for cabFairings.
    Design d;
    d.paint = paint;
    // This is the width of the load. The cab is only 2.2 wide, so its doors and windows are set
    // from 2.2, while bumpers, skirts and mirrors follow this value.
    d.width = 2.4, d.front = front, d.rear = rear;
    d.frontAxle = front - 1.1, d.rearAxle = rear + 1.5, d.track = 1.0, d.wheelRadius = 0.48, d.tyreWidth = 0.3;
    d.drive = Drive::Truck;
    double cabRear = front - 2.1;
    d.colliders = {{{2.2, 2.05, 2.1}, {0, 1.725, front - 1.05}}};
    d.eye = {0.5, 2.25, front - 0.8};
    d.windscreenZ = front, d.windscreenBottom = 1.75, d.windscreenWidth = 2.0, d.windscreenHeight = 0.8;
    d.bumperY = 0.65, d.skirtY = 0.8, d.topLampY = 2.6;
    d.viewDistance = 9, d.viewHeight = 3.6;
    Json& s = d.shell;
    s.push_back(block("Cab", {0, 1.725, front - 1.05}, {2.2, 2.05, 2.1}, id + "/body"));
    s.push_back(block("Chassis", {0, 0.85, (front + rear) / 2}, {1.4, 0.3, front - rear - 0.4}, "bus/trim"));
    s.push_back(panel("Windscreen", {0, d.windscreenBottom + d.windscreenHeight / 2, front + 0.01}, d.windscreenWidth,
                      d.windscreenHeight, Facing::Front, id + "/glass"));
    sidePanels(s, "Cab windows", 2.2, 2.15, cabRear + 0.5, front - 0.3, 0.7, id + "/glass");
    d.doorPanel = paint;
    d.kerbDoor = {1.1, front - 0.25, front - 1.45, 0.75, 2.6, 1.8};
    d.driverDoor = d.kerbDoor;
    // The grille covers y 1.1 to 1.55. The headlamps are centred at 0.65 + 0.3 = 0.95 and end at
    // 1.06, just below it.
    endLid(d, id, front, 1, 1.55, 1.6, 0.45, kNoGlass, kGrille);  // the grille, above the lamps
    return d;
}

// An open-backed box: its cargo shows over the tailgate, the one door the bottom-door button drops.
Design boxTruck() {
    Design d = cabTruck("box_truck", color(0.2, 0.35, 0.65), 3.7, -3.7);
    d.mass = 6500, d.centreOfMass = {0, 1.0, 0.3};
    d.colliders.push_back({{2.4, 2.5, 5.15}, {0, 2.3, -1.125}});
    Json& s = d.shell;
    // The box runs from z -3.7 to 1.45 and from y 1.05 to 3.55, built of separate boards because
    // its rear stays open. Its collider above is one solid block of the same outer size.
    const double z = -1.125, length = 5.15, floorTop = 1.12, wall = 0.06;
    const Json lining = color(0.62, 0.5, 0.36);
    s.push_back(block("Box floor", {0, floorTop - 0.035, z}, {2.4, 0.07, length}, lining));
    s.push_back(block("Box roof", {0, 3.55 - wall / 2, z}, {2.4, wall, length}, "box_truck/body"));
    s.push_back(block("Box front", {0, 2.3, 1.45 - wall / 2}, {2.4, 2.5, wall}, "box_truck/body"));
    for (double side : {-1.0, 1.0})
        s.push_back(block(side < 0 ? "Box left" : "Box right", {side * (1.2 - wall / 2), 2.3, z}, {wall, 2.5, length}, "box_truck/body"));
    // Inside, plain boards rather than the livery the walls wear outside.
    s.push_back(panel("Lining left", {-1.13, 2.3, z}, length - 0.1, 2.3, Facing::Right, lining));
    // Linings face inwards, so the one on the right wall faces Left. The walls' inner faces are at
    // 1.14 and the linings at 1.13, just inside them.
    s.push_back(panel("Lining right", {1.13, 2.3, z}, length - 0.1, 2.3, Facing::Left, lining));
    s.push_back(panel("Lining front", {0, 2.3, 1.38}, 2.26, 2.3, Facing::Back, lining));
    s.push_back(block("Shutter", {0, 3.4, -3.62}, {2.28, 0.24, 0.14}, kGrille));  // rolled up under the roof
    sidePanels(s, "Box band", 2.4, 1.45, -3.65, 1.4, 0.3, color(0.1, 0.5, 0.2));
    // Hinged at the foot: the leaf rises from y 0 to 0.7, the reverse of endLid. The pivot stands
    // at the floor's top, so the lowered gate continues the floor.
    d.lids.push_back(door("Pintu_Bagasi", {0, floorTop, -3.66}, 0, {-1.12, 1.12, 0, 0.7, kNoGlass}, color(0.8, 0.8, 0.78),
                          "box_truck/glass"));
    d.spoilers = cabFairings("box_truck", 2.75, 1.6, 2.2, 3.55);
    // Raises the lamp from the cab's 2.6 to near the top of the box.
    d.topLampY = 3.4;
    // 0.6 is half the height of the 1.2 load, so it rests on the floor. The load's length of 2.4
    // then spans z -3.5 to -1.1, clear of the tailgate at -3.66.
    d.cargoPoint = {0, floorTop + 0.6, -2.3};
    d.load = block("Muatan awal", {}, {1.6, 1.2, 2.4}, color(0.55, 0.4, 0.25));
    return d;
}

// The load rides across the deck between the cab and the tank, where a stop's crate fits too.
Design tanker() {
    Design d = cabTruck("tanker", color(0.8, 0.82, 0.85), 3.8, -3.8);
    d.mass = 8000, d.centreOfMass = {0, 1.1, 0.2};
    d.colliders.push_back({{2.2, 2.2, 5.45}, {0, 2.2, -1.025}});
    Json& s = d.shell;
    // The cylinder's height becomes the tank's length: the quarter turn about x lays it along z,
    // from -3.75 to 0.05. With radius 1.1 it reaches from y 1.1 to 3.3, the load height given to
    // cabFairings.
    s.push_back(shape("Tank", {0, 2.2, -1.85}, {{"shape", "cylinder"}, {"radius", 1.1}, {"height", 3.8}, {"segments", 20}},
                      "tanker/body", {90, 0, 0}));
    s.push_back(block("Tank walkway", {0, 3.33, -1.85}, {0.5, 0.06, 3.6}, "bus/trim"));
    s.push_back(block("Deck", {0, 1.05, 0.875}, {2.0, 0.1, 1.65}, "bus/trim"));
    s.push_back(panel("Hazard plate", {0, 2.2, -3.76}, 0.5, 0.35, Facing::Back, glossy(kAccent, 0.3)));
    d.spoilers = cabFairings("tanker", 2.75, 1.7, 2.2, 3.3);
    d.topLampY = 2.6;
    // The deck's top is at 1.10, so 1.7 sets a load 1.2 high on it. The yaw of 90 turns its 2.4
    // across the vehicle and leaves 1.6 along z, which fits the 1.65 deck between tank and cab.
    d.cargoPoint = {0, 1.7, 0.875};
    d.cargoYaw = 90;
    d.load = block("Muatan awal", {}, {1.6, 1.2, 2.4}, color(0.2, 0.35, 0.6));
    return d;
}

// ---------------------------------------------------------------- the template

struct Corner {
    const char* name;
    double side, axle;  // -1 left, +1 right; 1 front, 0 rear
};
// physics, wheels, wheelColliders and kitHolders all loop over this table and build object names
// and paths from it, so a name changed here changes on both sides of each reference.
const Corner kCorners[] = {{"WheelFL", -1, 1}, {"WheelFR", 1, 1}, {"WheelRL", -1, 0}, {"WheelRR", 1, 0}};
// Rim sets 0 to 4: radius against the tyre's, and spokes.
const double kRimRadius[] = {0.6, 0.68, 0.48, 0.76, 0.62};
// Both rim tables are read with the same index. Their length of 5 is repeated as the loop bound in
// wheels and in kitHolders, so a sixth set needs all four places changed.
const int kRimSegments[] = {10, 6, 24, 5, 8};

// The height equals the radius, so the tyre just touches the ground at y 0.
P3 wheelAt(const Design& d, const Corner& c) { return {c.side * d.track, d.wheelRadius, c.axle ? d.frontAxle : d.rearAxle}; }

// Nests each wheel as Wheels/WheelFL/Camber with the tyre and five rims inside. physics refers to
// the wheel, kitHolders to the camber object and the rims, so the levels have to stay as they are.
Json wheels(const std::string& id, const Design& d) {
    Json all = object("Wheels");
    all["children"] = Json::array();
    for (const Corner& c : kCorners) {
        Json camber = object("Camber");
        camber["children"] = Json::array(
            {shape("Tyre", {}, {{"shape", "cylinder"}, {"radius", round2(d.wheelRadius)}, {"height", round2(d.tyreWidth)}, {"segments", 18}},
                   "bus/tyre", {0, 0, 90})});
        for (int set = 0; set < 5; ++set) {
            // A rim is smaller than the tyre but 0.01 or 0.015 proud of it on each side, which
            // keeps it visible. On the coach set 0 has a radius of 0.52 * 0.6, rounded to 0.31.
            Json rim = shape(set == 0 ? "Rim" : "Rim" + std::to_string(set), {},
                             {{"shape", "cylinder"},
                              {"radius", round2(d.wheelRadius * kRimRadius[set])},
                              {"height", round2(d.tyreWidth + (set == 0 ? 0.02 : 0.03))},
                              {"segments", kRimSegments[set]}},
                             id + "/rim", {0, 0, 90});
            if (set != 0) rim["active"] = false;
            camber["children"].push_back(rim);
        }
        Json wheel = object(c.name);
        place(wheel, wheelAt(d, c));
        wheel["children"] = Json::array({camber});
        all["children"].push_back(wheel);
    }
    return all;
}

Json physics(const Design& d) {
    Json components = Json::array();
    components.push_back({{"type", "Rigidbody"}, {"mass", d.mass}, {"centerOfMass", vec(d.centreOfMass)}, {"angularDrag", 0.3}});
    for (const Collider& c : d.colliders) components.push_back(boxCollider(c.size, c.centre, false));
    // The two lists run in the same corner order, pairing "WheelFL_Colliders" with
    // "Wheels/WheelFL". The first are made by wheelColliders at the root, the second by wheels.
    Json set;
    set["type"] = "WheelSet";
    for (const Corner& c : kCorners) {
        set["wheels"].push_back(refTo(std::string(c.name) + "_Colliders"));
        set["meshes"].push_back(refTo(std::string("Wheels/") + c.name));
    }
    components.push_back(set);
    const bool bus = d.drive == Drive::Bus;
    const double base = bus ? 12000 : 3500;  // the hand-written vehicle's mass its brakes were set for
    Json v;
    v["type"] = "VehiclePhysics";
    v["maxSteerAngle"] = bus ? 35 : 38;
    if (bus) {
        v["engine"] = Json::parse(R"({"idleRpm": 600, "maxRpm": 2500, "brakeTorque": 250,
            "torqueCurve": [[600, 800], [1100, 1300], [1500, 1300], [2000, 1100], [2500, 850]]})");
        v["gearbox"] = Json::parse(R"({"ratios": [3.4, 2.0, 1.4, 1.0, 0.75], "reverseRatio": 4.0, "finalDrive": 4.8,
            "efficiency": 0.88, "upshiftRpm": 2100, "downshiftRpm": 1000, "shiftTime": 0.4})");
        v["clutch"] = Json::parse(R"({"engageRpm": 900, "launchRpm": 1300, "revRate": 2500})");
    } else {
        v["engine"] = Json::parse(R"({"idleRpm": 750, "maxRpm": 3800, "brakeTorque": 90,
            "torqueCurve": [[750, 260], [1500, 400], [2500, 400], [3200, 350], [3800, 300]]})");
        // The final drive of 4.3 suits a mass of 3500 and is replaced just below, scaled by the
        // square root of the mass ratio. The tanker at 8000 gets about 6.5 and the minibus at 3000
        // about 3.98.
        v["gearbox"] = Json::parse(R"({"ratios": [4.2, 2.5, 1.6, 1.15, 0.85], "reverseRatio": 4.0, "finalDrive": 4.3,
            "efficiency": 0.9, "upshiftRpm": 3000, "downshiftRpm": 1400, "shiftTime": 0.3})");
        v["clutch"] = Json::parse(R"({"engageRpm": 1100, "launchRpm": 1800, "revRate": 3500})");
        // A heavier truck on the same engine needs a shorter final drive to pull away.
        v["gearbox"]["finalDrive"] = round2(4.3 * std::sqrt(d.mass / base));
    }
    v["drive"] = "rear";
    // Brake torque grows in proportion to mass, so stopping stays similar between vehicles. The
    // coach gets 5200 * 13000 / 12000 = 5633, and the tanker 1600 * 8000 / 3500 = 3657.
    v["brakeTorque"] = std::round((bus ? 5200 : 1600) * d.mass / base);
    v["handbrakeTorque"] = std::round((bus ? 9000 : 4000) * d.mass / base);
    v["dragCoefficient"] = bus ? 3.4 : 2.2;
    components.push_back(v);
    // The three sources are objects that vehicleTemplate adds at the root under exactly these
    // names.
    components.push_back({{"type", "VehicleAudio"},
                          {"engineSource", refTo("Engine Sound")},
                          {"mainSource", refTo("Main Sound")},
                          {"airBrakeSource", refTo("Air Brake")},
                          {"hornClip", "horn"},
                          {"specialHornClip", "horn_special"},
                          {"brakeClip", "brake_release"}});
    return components;
}

// Each wheel carries a quarter of the weight. For the coach 13000 / 4 * 9.81 / 0.15 is 212550,
// rounded to a spring of 213000, and the damper is 0.087 of that rounded to 18500. A heavier
// design therefore gets stiffer springs without further tuning.
Json wheelColliders(const Design& d) {
    Json all = Json::array();
    // Sprung so the body sits 0.15 m down on its springs at rest, damped as the hand-written two.
    double spring = std::round(d.mass / 4 * 9.81 / 0.15 / 1000) * 1000;
    for (const Corner& c : kCorners) {
        Json o = object(std::string(c.name) + "_Colliders");
        P3 at = wheelAt(d, c);
        // The mount sits 0.15 above the wheel's resting place. Of the 0.3 of travel the load takes
        // up half, so the wheel hangs 0.15 below the mount, back at the height wheelAt gives.
        at.y += 0.15;
        place(o, at);
        o["components"] = Json::array({{{"type", "WheelCollider"},
                                        {"radius", round2(d.wheelRadius)},
                                        {"suspensionDistance", 0.3},
                                        {"suspensionSpring", spring},
                                        {"suspensionDamper", std::round(spring * 0.087 / 100) * 100},
                                        {"friction", 1.0},
                                        {"rollInfluence", d.drive == Drive::Bus ? 0.15 : 0.2},
                                        {"rollingResistance", 0.01}}});
        all.push_back(o);
    }
    return all;
}

// The pivot sweeps; the arm and its blade lie along its x axis, just off the glass.
Json wiper(const std::string& name, const P3& at, double arm) {
    // `at` is the pivot and the arm's inner end. The blade is centred at 0.6 of the arm and is
    // 0.75 of it long, so it covers 0.225 to 0.975 of the arm.
    Json o = object(name);
    place(o, at);
    o["children"] = Json::array({block("Arm", {arm / 2, 0, 0.02}, {arm, 0.035, 0.02}, kFrame),
                                 block("Blade", {arm * 0.6, 0, 0.04}, {arm * 0.75, 0.045, 0.02}, color(0.32, 0.33, 0.35))});
    // The clip turns the pivot from 0 to 80 degrees and back in one second, then repeats. The
    // animator starts disabled, so the arms rest parked until something enables it.
    o["components"] = Json::parse(R"([{"type": "Animator", "enabled": false, "states": [{"name": "sweep",
        "clip": {"length": 1, "loop": true, "tracks": [{"path": "", "rotation": [[0, 0, 0, 0], [0.5, 0, 0, 80], [1, 0, 0, 0]]}]}}]}])");
    return o;
}

// The camera draws into `picture` and the glass shows the same picture, so each mirror needs a
// name of its own or both would show one view. The picture is also the emission map, which keeps
// it visible in the dark.
Json mirror(const std::string& name, const std::string& picture, const P3& at) {
    Json o = object(name);
    place(o, at);
    Json house = block("Rumah", {0, 0, 0.04}, {0.36, 0.52, 0.06}, kDark);
    Json glass = object("Kaca");
    Json m;
    m["name"] = name;
    m["textures"] = {{"_MainTex", picture}, {"_EmissionMap", picture}};
    m["colors"]["_EmissionColor"] = color(1, 1, 1);
    glass["components"] = Json::array({{{"type", "MeshFilter"}, {"mesh", {{"shape", "quad"}, {"size", Json::array({0.3, 0.46})}}}},
                                       renderer(m)});
    Json eye = object("Kamera");
    // Placed just behind the glass and turned half round to look back past the vehicle, tilted by
    // 4 degrees.
    eye["transform"] = {{"position", vec(0, 0, -0.05)}, {"rotation", vec(4, 180, 0)}};
    eye["components"] = Json::array({{{"type", "Camera"},
                                      {"fieldOfView", 28},
                                      {"nearClipPlane", 0.2},
                                      {"farClipPlane", 300},
                                      {"depth", -1},
                                      {"targetTexture", picture}},
                                     {{"type", "CamInvert"}}});
    o["children"] = Json::array({house, glass, eye});
    return o;
}

// Lamps, doors, wipers, the steering wheel, the driver's eye and the mirrors: fixed to the
// chassis, not raised with the body.
Json fittings(const std::string& id, const Design& d) {
    // Every object made here hangs under "Body", and the paths in lampComponent and
    // vehicleTemplate start with that name. Lamps other than the top one share lampY, 0.3 above
    // the bumpers' centre.
    const double w = d.width, lampY = d.bumperY + 0.3;
    Json body = object("Body");
    Json& c = body["children"];
    c = Json::array();
    // The renderer gets no material here. lampComponent refers to it and holds the materials for
    // the lamp's states.
    auto lamp = [&](const std::string& name, const P3& at, const P3& size) {
        Json o = object(name);
        place(o, at);
        o["components"] = Json::array({{{"type", "MeshFilter"}, {"mesh", boxMesh(size)}}, {{"type", "MeshRenderer"}}});
        c.push_back(o);
    };
    lamp("Lampu_Depan", {0, lampY, d.front + 0.02}, {w - 0.6, 0.22, 0.08});
    lamp("Lampu_Belakang", {0, lampY, d.rear - 0.02}, {w - 0.6, 0.2, 0.08});
    lamp("Lampu_Reting_Kiri", {-(w / 2 - 0.12), lampY, d.front + 0.02}, {0.22, 0.18, 0.1});
    lamp("Lampu_Reting_Kanan", {w / 2 - 0.12, lampY, d.front + 0.02}, {0.22, 0.18, 0.1});
    // Capped so that it stays a short bar on a wide body; all five designs are wide enough to get
    // the full 1.4.
    lamp("LampuBelakangG", {0, d.topLampY, d.rear - 0.02}, {std::min(1.4, w - 0.6), 0.12, 0.08});
    lamp("LampuRetingKiriG", {-(w / 2 - 0.12), lampY, d.rear - 0.02}, {0.22, 0.18, 0.1});
    lamp("LampuRetingKananG", {w / 2 - 0.12, lampY, d.rear - 0.02}, {0.22, 0.18, 0.1});
    const std::string glass = id + "/glass";
    // Side doors hang just outside the body's panels, over a dark doorway they open onto; the
    // left ones turn their leaves out about their front edges, the right one too, and of the
    // double doors the first about its rear edge, the second about its front.
    auto sideDoor = [&](const std::string& name, const Opening& o, double side, double hingeZ, double x0, double x1) {
        // The pivot stands at mid-height, so the leaf's y values are taken relative to `mid`. The
        // yaw of 90 on the left makes the leaf's x point rearwards, and -90 on the right makes it
        // point forwards. That is why a left door hinged at its front uses 0 to its width, and the
        // right one minus its width to 0.
        const double mid = (o.sill + o.head) / 2;
        c.push_back(door(name, {side * (o.side + 0.06), mid, hingeZ}, side < 0 ? 90 : -90,
                         {x0, x1, o.sill - mid, o.head - mid, o.glassFrom - mid}, d.doorPanel, glass));
    };
    auto doorway = [&](const std::string& name, const Opening& o, double side) {
        // At 0.03 the doorway lies between the body's surface and the door's inner face at 0.04,
        // so it shows only once the door swings away.
        c.push_back(panel(name, {side * (o.side + 0.03), (o.sill + o.head) / 2, (o.front + o.rear) / 2}, o.front - o.rear,
                          o.head - o.sill, side < 0 ? Facing::Left : Facing::Right, kDoorway));
    };
    doorway("Doorway left", d.kerbDoor, -1);
    sideDoor("Pintu_Kiri", d.kerbDoor, -1, d.kerbDoor.front, 0, d.kerbDoor.front - d.kerbDoor.rear);
    doorway("Doorway right", d.driverDoor, 1);
    sideDoor("Pintu_Kanan", d.driverDoor, 1, d.driverDoor.front, d.driverDoor.rear - d.driverDoor.front, 0);
    if (d.middleDoors) {
        const Opening& o = *d.middleDoors;
        // Each leaf covers half the opening and they meet in the middle. On the double-decker, z
        // -0.4 to 0.5 gives leaves of 0.45 that meet at 0.05.
        const double half = (o.front - o.rear) / 2;
        doorway("Doorway middle", o, -1);
        sideDoor("Pintu_Double1", o, -1, o.rear, -half, 0);
        sideDoor("Pintu_Double2", o, -1, o.front, 0, half);
    }
    // The lids go under "Body" with the side doors, because the door component looks for
    // "Body/Pintu_Mesin" and "Body/Pintu_Bagasi".
    for (const Json& lid : d.lids) c.push_back(lid);
    // Both arms park pointing right along the foot of the windscreen and sweep up over it.
    const double arm = std::min(0.44 * d.windscreenWidth, d.windscreenHeight - 0.12);
    // The arm is under half the glass's width and shorter than its height, so the two don't cross
    // when parked and stay on the glass when raised. The coach gets 0.44 * 2.35 = 1.034 from the
    // width; a cab truck gets 0.8 - 0.12 = 0.68 from the height.
    const double wiperZ = d.windscreenZ + 0.02;
    c.push_back(wiper("wiper-kiri", {-d.windscreenWidth / 2 + 0.1, d.windscreenBottom, wiperZ}, arm));
    c.push_back(wiper("wiper-kanan", {0.1, d.windscreenBottom, wiperZ}, arm));
    c.push_back({{"name", "wiper_Suara"}, {"components", Json::array({{{"type", "AudioSource"}, {"clip", "wiper"}, {"loop", true}}})}});
    Json wheel = object("Setir");
    wheel["transform"] = {{"position", vec(d.eye.x, d.eye.y - 0.6, d.eye.z + 0.3)}, {"rotation", vec(-30, 0, 0)}};
    c.push_back(wheel);
    Json eye = object("CameraSopir");
    place(eye, d.eye);
    c.push_back(eye);
    Json mirrors = object("SpionSet");
    // Far enough ahead of the eye that both show at the edges of the driver's view.
    double mirrorY = d.eye.y - 0.2, mirrorZ = std::max(d.windscreenZ + 0.15, d.eye.z + 1.1), mirrorX = w / 2 + 0.3;
    // On the coach the mirrors stand at z 6.35, 0.15 ahead of the windscreen. On the minibus the
    // eye decides: 1.0 + 1.1 = 2.1 is further forward than 1.75.
    mirrors["children"] = Json::array({mirror("Spion kiri", "UI/mirror_left", {-mirrorX, mirrorY, mirrorZ}),
                                       mirror("Spion kanan", "UI/mirror_right", {mirrorX, mirrorY, mirrorZ})});
    c.push_back(mirrors);
    return body;
}

// Paths that start with "Body/" are the lamp boxes from fittings. The bare LampuDepan,
// LampuBelakang, LampuJauh and Reting are separate empty objects that vehicleTemplate adds at the
// root. The two kinds differ by little more than a prefix and an underscore, so take care when
// renaming. The strobe entries point at "Dummy", since these vehicles have no strobes.
Json lampComponent() {
    Json l = Json::parse(R"({"type": "VehicleLamp",
        "LampuDepan": {"ref": "Body/Lampu_Depan", "component": "MeshRenderer"},
        "LampuBelakang": {"ref": "Body/Lampu_Belakang", "component": "MeshRenderer"},
        "LampuRetingKiri": {"ref": "Body/Lampu_Reting_Kiri", "component": "MeshRenderer"},
        "LampuRetingKanan": {"ref": "Body/Lampu_Reting_Kanan", "component": "MeshRenderer"},
        "LampuBelakangG": {"ref": "Body/LampuBelakangG", "component": "MeshRenderer"},
        "LampuRetingKiriG": {"ref": "Body/LampuRetingKiriG", "component": "MeshRenderer"},
        "LampuRetingKananG": {"ref": "Body/LampuRetingKananG", "component": "MeshRenderer"},
        "StroboLamp": {"ref": "Dummy", "component": "MeshRenderer"},
        "StroboList": {"ref": "Dummy", "component": "MeshRenderer"},
        "LampuNyalaDepan": {"ref": "LampuDepan"},
        "LampuNyalaBelakang": {"ref": "LampuBelakang"},
        "LampuJauh": {"ref": "LampuJauh"},
        "Reting": {"ref": "Reting"},
        "LampuMati": {"shader": "Standard", "colors": {"_Color": [0.2, 0.2, 0.2, 1]}},
        "LampuKuning": {"shader": "Standard", "colors": {"_Color": [1, 0.6, 0, 1], "_EmissionColor": [1, 0.6, 0, 1]}},
        "LampuMerah": {"shader": "Standard", "colors": {"_Color": [1, 0, 0, 1], "_EmissionColor": [1, 0, 0, 1]}},
        "LampuPutih": {"shader": "Standard", "colors": {"_Color": [1, 1, 1, 1], "_EmissionColor": [1, 1, 1, 1]}},
        "LampuStroboOff": "bus/strobe-off",
        "LampuStroboOn": "bus/strobe-on"})");
    return l;
}

// Lists the interchangeable parts by path, with the part that starts active first in each list.
// The objects come from bumpers, skirts, the design's spoilers and wheels; a path that no longer
// matches leaves its choice without an object.
Json kitHolders(const Design& d) {
    Json holders = Json::array();
    auto items = [](const std::vector<std::string>& names) {
        Json a = Json::array();
        for (const std::string& n : names) a.push_back(refTo("Shell/" + n));
        return a;
    };
    holders.push_back({{"type", "T_FrontBumper"}, {"FrontBumpers", items({"Front bumper", "Front bumper sport", "Front bumper bar"})}});
    holders.push_back({{"type", "T_RearBumper"}, {"RearBumpers", items({"Rear bumper", "Rear bumper sport", "Rear bumper diffuser"})}});
    holders.push_back({{"type", "T_SideSkirt"}, {"SideSkirts", items({"Skirt", "Skirt low", "Skirt stripe"})}});
    Json rings;
    rings["type"] = "T_Rings";
    for (int set = 0; set < 5; ++set) {
        std::string rim = set == 0 ? "Rim" : "Rim" + std::to_string(set);
        // Each set gathers the same-numbered rim from all four wheels, so a change of rims can be
        // made on every corner at once.
        for (const Corner& c : kCorners) rings["Ring_" + std::to_string(set)].push_back(refTo(std::string("Wheels/") + c.name + "/Camber/" + rim));
    }
    holders.push_back(rings);
    Json spoilers = Json::array();
    for (const Json& s : d.spoilers) spoilers.push_back(refTo("Shell/" + s["name"].get<std::string>()));
    holders.push_back({{"type", "T_Spoiler"}, {"Spoilers", spoilers}});
    // Points the air suspension at "Shell" alone. Lamps, doors and mirrors sit under "Body" and
    // keep their height when the shell moves.
    Json camber = {{"type", "VehicleCamber"}, {"AirSus", refTo("Shell")}};
    for (const Corner& c : kCorners) camber[c.name] = refTo(std::string("Wheels/") + c.name + "/Camber");
    holders.push_back(camber);
    return holders;
}

// Turns each list of points into a chain of waypoints and registers it with the manager as
// waypoint1, waypoint2 and so on. A coach path of four points becomes Pintu, Lorong 1, Lorong 2
// and Kursi. Points are visited in list order, so their order in the design matters.
Json seatPaths(const Design& d) {
    Json table = object("Seat paths");
    table["tag"] = "Waypoint";
    Json manager = {{"type", "WaypointManager"}};
    table["children"] = Json::array();
    for (std::size_t seat = 0; seat < d.seatPaths.size(); ++seat) {
        std::string name = "Kursi " + std::to_string(seat + 1);
        manager["waypoint" + std::to_string(seat + 1)] = refTo(name, "WaypointsHolder");
        Json path = object(name);
        path["components"] = Json::array({{{"type", "WaypointsHolder"}}});
        const std::vector<P3>& way = d.seatPaths[seat];
        for (std::size_t i = 0; i < way.size(); ++i) {
            bool last = i + 1 == way.size();
            Json stop = object(i == 0 ? "Pintu" : last ? "Kursi" : "Lorong " + std::to_string(i));
            place(stop, way[i]);
            Json w = {{"type", "Waypoint"}};
            // Only the final point calls "Sit", so the passenger sits down at the seat and not on
            // the way there.
            if (last) w["callFunction"] = "Sit";
            stop["components"] = Json::array({w});
            path["children"].push_back(stop);
        }
        table["children"].push_back(path);
    }
    table["components"] = Json::array({manager});
    return table;
}

bool hasBoot(const Design& d) {
    return std::any_of(d.lids.begin(), d.lids.end(), [](const Json& o) { return o.value("name", "") == "Pintu_Bagasi"; });
}

// Assembles the whole object: components first, then the children they refer to. The references
// are plain strings, so this order is free, but each path named above needs its object below.
Json vehicleTemplate(const std::string& id, const std::string& name, int carID, const Design& d) {
    // Having seats is what makes a passenger vehicle. The answer picks the manager, the feature
    // flags and the children, which keeps those three in agreement.
    const bool passengers = !d.seatPaths.empty();
    Json o = object(name);
    o["tag"] = "Player";
    o["layer"] = kPlayerLayer;
    Json components = physics(d);
    components.push_back({{"type", "CarInput"}});
    components.push_back({{"type", "EngineSound"}, {"audioClipInt", "engine_interior"}, {"audioClipExt", "engine_exterior"}});
    components.push_back(lampComponent());
    // A door the design lacks points at "Dummy", so every field still names an object that exists.
    components.push_back({{"type", "VehicleDoors"},
                          {"PintuKiri", refTo("Body/Pintu_Kiri")},
                          {"PintuKanan", refTo("Body/Pintu_Kanan")},
                          {"PintuAtas", refTo("Body/Pintu_Mesin")},
                          {"PintuBawah", refTo(hasBoot(d) ? "Body/Pintu_Bagasi" : "Dummy")},
                          {"PintuDouble1", refTo(d.middleDoors ? "Body/Pintu_Double1" : "Dummy")},
                          {"PintuDouble2", refTo(d.middleDoors ? "Body/Pintu_Double2" : "Dummy")}});
    components.push_back({{"type", "VehicleWiper"},
                          {"WiperKiri", refTo("Body/wiper-kiri")},
                          {"WiperKanan", refTo("Body/wiper-kanan")},
                          {"SuaraWiper", refTo("Body/wiper_Suara")}});
    components.push_back({{"type", "VehicleView"},
                          {"carID", carID},
                          {"steeringWheel", refTo("Body/Setir")},
                          {"driverView", refTo("Body/CameraSopir")},
                          {"Spion", refTo("Body/SpionSet")},
                          {"viewDistance", d.viewDistance},
                          {"viewHeight", d.viewHeight}});
    components.push_back({{"type", "VehicleFeatured"}, {"input", true}, {"vehiclePhysics", true}, {"vehicleAudio", true},
                          {"view", true}, {"lamps", true}, {"wipers", true}, {"doors", true}, {"passengers", passengers},
                          {"pickup", !passengers}});
    if (passengers) components.push_back({{"type", "PenumpangManager"}, {"pickupPoint", refTo("Pickup point")}});
    else components.push_back({{"type", "PickupManager"}, {"pickupPoint", refTo("Cargo point")}});
    for (const char* t : {"KapalManager", "FuelManager", "SpawnManager"}) components.push_back({{"type", t}});
    for (Json& h : kitHolders(d)) components.push_back(std::move(h));
    o["components"] = components;

    Json shell = object("Shell");
    // Takes a copy, and bumpers and skirts append to it, so the const design is left unchanged.
    // The spoilers have to land here too, because kitHolders looks for them under "Shell/".
    shell["children"] = d.shell;
    bumpers(d, shell["children"]);
    skirts(d, shell["children"]);
    for (const Json& s : d.spoilers) shell["children"].push_back(s);

    // Starts from the four wheel colliders so that they sit directly at the root, where physics
    // expects them.
    Json children = wheelColliders(d);
    children.push_back(shell);
    children.push_back(wheels(id, d));
    children.push_back(fittings(id, d));
    const double lampZ = d.front + 0.2;
    children.push_back(point("LampuDepan", {0, 1, lampZ}));
    children.push_back(point("LampuBelakang", {0, 0.8, d.rear - 0.1}));
    children.push_back(point("LampuJauh", {0, 1, lampZ}));
    children.push_back(object("Reting"));
    // A bare renderer without a mesh, so nothing is drawn. It gives the references to missing
    // doors and strobes something to point at.
    children.push_back({{"name", "Dummy"}, {"components", Json::array({{{"type", "MeshRenderer"}}})}});
    if (passengers) {
        // Takes the floor height at the door from the first point of the first path. That is valid
        // only inside this branch, where at least one path exists.
        children.push_back(point("Pickup point", {0, d.seatPaths[0][0].y, 0}));
        children.push_back(seatPaths(d));
    } else {
        Json cargo = object("Cargo point");
        place(cargo, d.cargoPoint, d.cargoYaw);
        cargo["children"] = Json::array({d.load});
        children.push_back(cargo);
    }
    children.push_back({{"name", "Engine Sound"},
                        {"components", Json::array({{{"type", "AudioSource"}, {"clip", "engine_exterior"}, {"loop", true}, {"spatialBlend", 1}}})}});
    children.push_back({{"name", "Main Sound"}, {"components", Json::array({{{"type", "AudioSource"}, {"playOnAwake", false}, {"spatialBlend", 1}}})}});
    children.push_back({{"name", "Air Brake"},
                        {"components", Json::array({{{"type", "AudioSource"}, {"clip", "air_brake"}, {"playOnAwake", false}, {"spatialBlend", 1}}})}});
    o["children"] = children;
    return o;
}

// The three materials the showroom puts liveries and rim colours on. The body's colour is its
// factory livery's, so that the material itself does not tint another livery.
bool writeMaterials(const std::string& root, const std::string& id, std::string& error) {
    // The ids used by the designs, such as "coach/body", are these files' paths under materials
    // without the extension. A vehicle's id therefore has to match the prefix its design function
    // writes.
    Json body = glossy(color(1, 1, 1), 0.6);
    body["textures"]["_MainTex"] = factoryLivery(id);
    const std::pair<const char*, Json> kinds[] = {
        {"body", body}, {"glass", glossy(color(0.1, 0.14, 0.19), 0.95)}, {"rim", glossy(color(0.72, 0.73, 0.75), 0.8)}};
    for (const auto& [kind, m] : kinds) {
        Json file;
        file["format"] = 1;
        file["material"] = m;
        if (!writeJson(root + "/materials/" + id + "/" + kind + ".json", file, error)) return false;
    }
    return true;
}

// Exactly one of handWritten and design is set in each row. writeVehicles calls design without
// checking it whenever handWritten is null.
struct Vehicle {
    const char* id;
    const char* name;
    int price;
    const char* handWritten;   // its template; null: built here
    Design (*design)();
    Json paint;                // a hand-written one's body colour, for its factory livery; a built one's is in its design
};

// The index is the carID: the bus and the truck keep 0 and 1.
const Vehicle kVehicles[] = {
    {"bus", "City bus", 0, "vehicles/bus_fitted", nullptr, color(0.95, 0.95, 0.93)},
    {"truck", "Cargo truck", 15000, "vehicles/truck_fitted", nullptr, color(0.85, 0.22, 0.16)},
    {"coach", "Intercity coach", 15000, nullptr, coach, {}},
    {"double_decker", "Double-decker", 22000, nullptr, doubleDecker, {}},
    {"minibus", "Minibus", 9000, nullptr, minibus, {}},
    {"box_truck", "Box truck", 12000, nullptr, boxTruck, {}},
    {"tanker", "Tanker", 18000, nullptr, tanker, {}},
};

}  // namespace

// Writes livery, materials and template for each built vehicle, and only a livery for the other
// two. The first failure returns at once: files already written stay, and vehicles.json is not
// touched by that run.
bool writeVehicles(const std::string& root, std::string& error) {
    Json list = Json::array();
    // Counts rows of the table, so inserting a vehicle anywhere but at the end renumbers those
    // after it. The same number goes into the list and into the template's VehicleView.
    int carID = 0;
    for (const Vehicle& v : kVehicles) {
        std::string templ = v.handWritten ? v.handWritten : "generated/vehicles/" + std::string(v.id);
        list.push_back({{"carID", carID}, {"id", v.id}, {"name", v.name}, {"price", v.price}, {"template", templ}});
        if (v.handWritten) {
            if (!writeFactoryLivery(root, v.id, v.paint, error)) return false;
        } else {
            const Design d = v.design();
            // The || chain runs in order and skips the rest after a failure, so `error` keeps the
            // message of the step that failed.
            if (!writeFactoryLivery(root, v.id, d.paint, error) || !writeMaterials(root, v.id, error) ||
                !writeJson(root + "/templates/" + templ + ".json", templateFile(vehicleTemplate(v.id, v.name, carID, d)), error))
                return false;
        }
        ++carID;
    }
    Json file;
    file["format"] = 1;
    file["vehicles"] = list;
    return writeJson(root + "/vehicles.json", file, error);
}

}  // namespace lintas::worldgen
