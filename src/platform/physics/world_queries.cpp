// The world's queries: rays walk the broadphase trees themselves and solve boxes, spheres and
// capsules exactly, leaving other shapes to Bullet and terrains to their height fields; sphere casts
// and overlaps go through Bullet's tests with our filter. A query whose mask's layers hold few
// colliders tests those one by one instead of walking the trees.

#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/physics/terrain_collider.h"
#include "platform/physics/world_impl.h"

namespace lintas {
using namespace detail;

namespace {

// Which colliders a query sees.
struct QueryAccept {
    // Held by reference, so the caller's filter must outlive the probe or callback that carries
    // this.
    const QueryFilter& f;
    bool object(const Entry* e) const {
        if (!e) return false;
        // Compares Bullet bodies, so a collision object whose entry belongs to the ignored body is
        // skipped too, and with a compound all its children go at once.
        if (f.ignoreBody && e->body && e->body->rb == f.ignoreBody) return false;
        if (!f.hitTriggers && e->trigger) return false;
        // An entry with a collider stands for one collider and its layer settles the matter here.
        // Layer 5, for example, passes when bit 5 of the mask (value 32) is set.
        if (e->collider) return (f.layerMask >> layerOf(e->layerObject)) & 1u;
        return true;  // a compound: each child is asked on its own
    }
    // The second half of the test for compounds: object() lets the whole body through without
    // looking at layers, so each child found in it has to pass here as well. A null collider is
    // refused.
    bool child(const Collider* c) const { return c && ((f.layerMask >> layerOf(&c->object())) & 1u); }
};

Rigidbody* bodyOf(const Collider* c) { return c ? c->attachedRigidbody() : nullptr; }

// Ray against one shape, in its frame: the distance along the unit direction and the normal.
// Boxes, spheres and capsules are solved exactly; a ray that starts inside one does not hit it.
bool rayBox(const btVector3& o, const btVector3& d, const btVector3& half, float& t, btVector3& n) {
    float near = -BT_LARGE_FLOAT, far = BT_LARGE_FLOAT;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces: dividing would blow up, and the ray either lies between
        // them for its whole length or misses the box.
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < -half[i] || o[i] > half[i]) return false;
            continue;
        }
        float a = (-half[i] - o[i]) / d[i], b = (half[i] - o[i]) / d[i];
        if (a > b) std::swap(a, b);
        // The axis entered last is the face that is hit, so it is remembered for the normal. On an
        // exact tie at an edge the lower axis keeps it.
        if (a > near) {
            near = a;
            axis = i;
        }
        far = std::min(far, b);
        if (near > far) return false;
    }
    // A negative entry means the origin is inside the box or the box lies behind it. An axis still
    // at -1 means no direction component was large enough to enter by.
    if (near < 0 || axis < 0) return false;
    t = near;
    n = btVector3(0, 0, 0);
    // The normal faces back against the ray: moving towards +x enters by the -x face.
    n[axis] = d[axis] > 0 ? -1.0f : 1.0f;
    return true;
}

// Solves t*t + 2*b*t + c = 0, which has no leading factor because d must be a unit vector. From
// (0, 0, -5) along +z with r = 1: b = -5, c = 24, disc = 1, so t = 5 - 1 = 4.
bool raySphere(const btVector3& o, const btVector3& d, float r, float& t, btVector3& n) {
    float b = o.dot(d), c = o.length2() - r * r;
    if (c <= 0) return false;
    float disc = b * b - c;
    // With the origin outside, b > 0 means the centre lies behind the ray, where both roots would
    // be negative.
    if (disc < 0 || b > 0) return false;
    t = -b - std::sqrt(disc);
    n = (o + d * t).normalized();
    return true;
}

bool rayCapsule(const btVector3& o, const btVector3& d, int up, float r, float halfHeight, float& t, btVector3& n) {
    // The nearest point of the capsule's core segment. A capsule is every point within r of that
    // segment, so this serves both the inside test and the normal.
    auto onSegment = [&](const btVector3& p) {
        btVector3 q = p;
        q[up] = std::clamp(q[up], -halfHeight, halfHeight);
        return q;
    };
    if ((o - onSegment(o)).length2() <= r * r) return false;
    float best = BT_LARGE_FLOAT;
    // The side: a cylinder about the up axis.
    btVector3 oc = o, dc = d;
    oc[up] = 0;
    dc[up] = 0;
    // The direction without its up part is shorter than 1 on a slanted ray, so this quadratic
    // keeps its leading factor a. A ray along the up axis has a near 0, cannot enter by the side
    // and is left to the caps.
    float a = dc.length2();
    if (a > 1e-12f) {
        float b = oc.dot(dc), c = oc.length2() - r * r;
        float disc = b * b - a * c;
        if (disc >= 0) {
            float s = (-b - std::sqrt(disc)) / a;
            // The cylinder solved above is endless, so the hit counts only if its height falls
            // between the cap centres. Beyond them the surface belongs to a cap.
            float h = o[up] + d[up] * s;
            if (s >= 0 && h >= -halfHeight && h <= halfHeight) best = s;
        }
    }
    // The caps.
    for (float end : {-halfHeight, halfHeight}) {
        btVector3 centre(0, 0, 0);
        centre[up] = end;
        float s;
        btVector3 unused;
        // Whole spheres are tested, including the half buried in the cylinder. That does no harm:
        // a ray reaching the buried half from outside has already crossed the side or the other
        // cap at a smaller distance, and the smallest is kept.
        if (raySphere(o - centre, d, r, s, unused) && s < best) best = s;
    }
    if (best == BT_LARGE_FLOAT) return false;
    t = best;
    btVector3 p = o + d * t;
    n = (p - onSegment(p)).normalized();
    return true;
}

// A ray through the broadphase: every collider whose box it crosses is tested, nearest kept.
struct RayProbe : btBroadphaseRayCallback {
    QueryAccept accept;
    btVector3 from, dir;
    // The nearest hit so far, or the reach while there is none. m_lambda_max follows it, so boxes
    // that start farther away are skipped; code that shortens one must shorten the other.
    float best;
    Collider* collider = nullptr;
    btVector3 normal{0, 1, 0};

    RayProbe(const btVector3& f, const btVector3& d, float reach, const QueryFilter& filter)
        : accept{filter}, from(f), dir(d), best(reach) {
        for (int i = 0; i < 3; ++i) {
            // btRayAabb2 multiplies by these inverses instead of dividing. A zero component gets a
            // huge finite number, since an infinity times zero would give NaN when the origin lies
            // exactly on a box face.
            m_rayDirectionInverse[i] = d[i] == 0 ? BT_LARGE_FLOAT : 1.0f / d[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = reach;
    }

    // A cheap test against the proxy's box, cut at the nearest hit so far. A box around the origin
    // passes, as the range starts at 0.
    bool crosses(const btBroadphaseProxy* proxy) const {
        btVector3 bounds[2] = {proxy->m_aabbMin, proxy->m_aabbMax};
        btScalar enter;
        return btRayAabb2(from, m_rayDirectionInverse, m_signs, bounds, enter, 0, m_lambda_max);
    }

    // One collider met without the trees: its own collision object, or its child of a compound.
    void visit(const ColliderRecord& r) {
        if (r.object) {
            if (crosses(r.object->getBroadphaseHandle())) process(r.object->getBroadphaseHandle());
            return;
        }
        // A solid has no object of its own and is reached through its body's compound. While the
        // body is parked, not built or out of the world there is nothing to test.
        const BodyRecord* b = r.owner;
        if (!b || b->parked || !b->body || !b->body->isInWorld() || !b->compound) return;
        btRigidBody* o = b->body.get();
        const btCompoundShape* compound = b->compound.get();
        // The record's child index is used only if it still agrees with the compound and the
        // body's list of solids. Otherwise the index could name another collider's shape, and the
        // hit would be reported for the wrong one.
        if (o->getCollisionShape() != compound || r.child < 0 || r.child >= compound->getNumChildShapes() ||
            static_cast<std::size_t>(r.child) >= b->solids.size() || b->solids[static_cast<std::size_t>(r.child)] != &r)
            return;
        if (!accept.object(&b->entry) || !accept.child(r.collider) || !crosses(o->getBroadphaseHandle())) return;
        // Just this record's child is tested. Its siblings have records in the layer lists
        // themselves, so a compound is not tested whole once for each of them.
        test(compound->getChildShape(r.child), o->getWorldTransform() * compound->getChildTransform(r.child), o,
             r.collider);
        m_lambda_max = best;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        const Entry* e = entryOf(o);
        // Terrains are left for finishRay, which asks their height fields once the nearest other
        // hit is known.
        if (!e || e->terrain || !accept.object(e)) return true;
        const btCollisionShape* shape = o->getCollisionShape();
        if (shape->isCompound()) {
            auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                Collider* c = colliderAt(o, i);
                if (accept.child(c))
                    test(compound->getChildShape(i), o->getWorldTransform() * compound->getChildTransform(i), o, c);
            }
        } else if (e->collider) {
            test(shape, o->getWorldTransform(), o, e->collider->collider);
        }
        m_lambda_max = best;
        return true;
    }

    void test(const btCollisionShape* shape, const btTransform& pose, btCollisionObject* o, Collider* c) {
        // The ray is taken into the shape's frame instead of moving the shape. A btTransform holds
        // no scale, so the distance found there is also the distance in the world, and the
        // transpose of its rotation is the inverse.
        btVector3 lo = pose.invXform(from);
        btVector3 ld = pose.getBasis().transpose() * dir;
        float t = 0;
        btVector3 n;
        bool hit = false;
        switch (shape->getShapeType()) {
            case BOX_SHAPE_PROXYTYPE:
                hit = rayBox(lo, ld, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), t, n);
                break;
            case SPHERE_SHAPE_PROXYTYPE:
                hit = raySphere(lo, ld, static_cast<const btSphereShape*>(shape)->getRadius(), t, n);
                break;
            case CAPSULE_SHAPE_PROXYTYPE: {
                auto* capsule = static_cast<const btCapsuleShape*>(shape);
                hit = rayCapsule(lo, ld, capsule->getUpAxis(), capsule->getRadius(), capsule->getHalfHeight(), t, n);
                break;
            }
            default: {
                // Bullet reports a fraction of the segment it is given, and this one ends at the
                // nearest hit so far. With best = 8, a fraction of 0.25 is a distance of 2. The
                // normal comes back in world space, unlike those of the exact tests.
                btVector3 to = from + dir * best;
                btCollisionWorld::ClosestRayResultCallback cb(from, to);
                btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                                btTransform(btQuaternion::getIdentity(), to), o, shape, pose, cb);
                if (cb.hasHit()) {
                    if (cb.m_closestHitFraction * best < best) {
                        best = cb.m_closestHitFraction * best;
                        normal = cb.m_hitNormalWorld;
                        collider = c;
                    }
                }
                return;
            }
        }
        // The exact tests know nothing of the reach, so it is applied here; a hit exactly at the
        // reach still counts.
        if (hit && t <= best) {
            best = t;
            normal = pose.getBasis() * n;
            collider = c;
        }
    }
};

// Walks one broadphase tree along the ray, nearest hits shortening it. Bullet's own walk allocates
// its stack for every ray in a thread-safe build; this one keeps it.
void walkTree(const btDbvtNode* root, RayProbe& probe, std::vector<const btDbvtNode*>& stack) {
    // An empty tree has no root. The stack is cleared rather than freed, so its capacity serves
    // the next ray; it is shared, so nothing called during a walk may use it.
    if (!root) return;
    stack.clear();
    stack.push_back(root);
    while (!stack.empty()) {
        const btDbvtNode* node = stack.back();
        stack.pop_back();
        btVector3 bounds[2] = {node->volume.Mins(), node->volume.Maxs()};
        btScalar enter;
        // The limit is read again for every node, so a hit in one branch prunes nodes already
        // waiting on the stack.
        if (!btRayAabb2(probe.from, probe.m_rayDirectionInverse, probe.m_signs, bounds, enter, 0, probe.m_lambda_max)) continue;
        if (node->isinternal()) {
            stack.push_back(node->childs[0]);
            stack.push_back(node->childs[1]);
        } else {
            probe.process(static_cast<const btBroadphaseProxy*>(node->data));
        }
    }
}

using LayerLists = std::array<std::vector<ColliderRecord*>, Layers::kCount>;

bool fewOnLayers(const LayerLists& lists, std::uint32_t mask) {
    std::size_t n = 0;
    // m &= m - 1 clears the lowest set bit, so the loop visits just the layers in the mask: 0b1010
    // gives layer 1, then layer 3. Terrains are not in these lists and do not count, and an empty
    // mask counts as few.
    for (std::uint32_t m = mask; m; m &= m - 1) {
        n += lists[static_cast<std::size_t>(std::countr_zero(m))].size();
        if (n > static_cast<std::size_t>(PhysicsWorld::kFewColliders)) return false;
    }
    return true;
}

void visitLayers(const LayerLists& lists, RayProbe& probe) {
    for (std::uint32_t m = probe.accept.f.layerMask; m; m &= m - 1)
        for (const ColliderRecord* r : lists[static_cast<std::size_t>(std::countr_zero(m))]) probe.visit(*r);
}

// The collision objects behind the colliders on the mask's layers, each once (a compound is tested
// whole and the callbacks tell its children apart), and the terrains, for sphere casts and overlaps.
void objectsOnLayers(const LayerLists& lists, const std::vector<ColliderRecord*>& terrains, std::uint32_t mask,
                     std::vector<btCollisionObject*>& out) {
    out.clear();
    auto add = [&](btCollisionObject* o) {
        // The linear search stays cheap because callers come here only after fewOnLayers has
        // bounded the number of colliders.
        if (o && std::find(out.begin(), out.end(), o) == out.end()) out.push_back(o);
    };
    for (std::uint32_t m = mask; m; m &= m - 1)
        for (const ColliderRecord* r : lists[static_cast<std::size_t>(std::countr_zero(m))]) {
            const BodyRecord* b = r->owner;
            if (r->object) add(r->object.get());
            else if (b && !b->parked && b->body && b->body->isInWorld() && r->child >= 0) add(b->body.get());
        }
    for (const ColliderRecord* r : terrains) add(r->object.get());
}

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    QueryAccept accept;
    Collider* collider = nullptr;
    SweepCallback(const btVector3& from, const btVector3& to, const QueryFilter& f)
        : ClosestConvexResultCallback(from, to), accept{f} {}
    // Decides on the whole object. For a compound the layer is not known yet, so addSingleResult
    // decides again for each child.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return accept.object(entryOf(static_cast<btCollisionObject*>(proxy->m_clientObject)));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        // For a compound Bullet passes the child's index in m_triangleIndex; -1 stands for an
        // object with a single shape.
        Collider* c = colliderAt(r.m_hitCollisionObject, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
        // Returning the fraction unchanged rejects the hit without shortening the sweep, so a
        // refused child cannot hide an accepted one behind it.
        if (!accept.child(c)) return m_closestHitFraction;
        collider = c;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    QueryAccept accept;
    const btCollisionObject* self;
    bool firstOnly;
    std::vector<Collider*> found;
    OverlapCallback(const QueryFilter& f, const btCollisionObject* s, bool first) : accept{f}, self(s), firstOnly(first) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        // With firstOnly, later objects are refused once something is found. The object being
        // tested at that moment may still add several of its colliders, so the result can hold
        // more than one.
        if (o == self || (firstOnly && !found.empty())) return false;
        return accept.object(entryOf(o));
    }
    btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        // Bullet also reports points where the shapes are close but still apart; a positive
        // distance is a gap, not an overlap.
        if (p.getDistance() > 0) return 0;
        // Bullet may hand over the two objects in either order, so the side that is not the probe
        // has to be worked out for each point.
        bool selfFirst = w0->getCollisionObject() == self;
        Collider* c = selfFirst ? colliderAt(w1->getCollisionObject(), i1) : colliderAt(w0->getCollisionObject(), i0);
        // One collider can yield several contact points but is listed once.
        if (accept.child(c) && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
};

// The terrains' part of a ray and the hit it makes, after the other colliders' nearest one.
bool finishRay(const std::vector<ColliderRecord*>& terrains, RayProbe& probe, Vec3 origin, Vec3 d, RaycastHit* hit,
               const QueryFilter& filter) {
    Collider* collider = probe.collider;
    float best = probe.best;
    Vec3 normal = toVec(probe.normal);
    QueryAccept accept{filter};
    for (ColliderRecord* r : terrains) {
        if (!accept.object(&r->entry) || !accept.child(r->collider)) continue;
        auto* terrain = static_cast<TerrainCollider*>(r->collider);
        float distance;
        Vec3 n;
        // The nearest distance so far is passed as the limit, so a terrain replaces the hit only
        // if its surface is met within it.
        if (terrain->raycastSurface(origin, d, best, distance, n)) {
            best = distance;
            normal = n;
            collider = r->collider;
        }
    }
    if (!collider) return false;
    if (hit) {
        hit->point = origin + d * best;
        // A zero normal is passed on as it is, because normalising it would give NaN.
        hit->normal = glm::length(normal) > 0 ? glm::normalize(normal) : normal;
        hit->distance = best;
        hit->collider = collider;
        hit->rigidbody = bodyOf(collider);
    }
    return true;
}

}  // namespace

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, const QueryFilter& filter) {
    float length = glm::length(direction);
    // Written as !(maxDistance > 0) so that NaN is refused along with zero and negative distances.
    if (length < 1e-9f || !(maxDistance > 0)) return false;
    // Builds the waiting colliders and bodies first; without it the ray would meet the world as it
    // was before the latest changes.
    flush();
    Vec3 d = direction / length;
    RayProbe probe(toBt(origin), toBt(d), std::min(maxDistance, Physics::kMaxDistance), filter);
    if (fewOnLayers(impl_->byLayer, filter.layerMask)) {
        visitLayers(impl_->byLayer, probe);
    } else {
        // Bullet keeps moving and settled proxies in two trees. The same probe walks both, so a
        // hit in the first shortens the walk of the second.
        walkTree(impl_->broadphase.m_sets[0].m_root, probe, impl_->rayStack);
        walkTree(impl_->broadphase.m_sets[1].m_root, probe, impl_->rayStack);
    }
    return finishRay(impl_->terrains, probe, origin, d, hit, filter);
}

// Returns the index of the first origin, in the order given, whose ray hits, which need not be the
// nearest hit; -1 if none does. Rays after that one are not cast.
int PhysicsWorld::raycastFirst(std::span<const Vec3> origins, Vec3 direction, float maxDistance, RaycastHit* hit,
                               const QueryFilter& filter) {
    float length = glm::length(direction);
    if (origins.empty() || length < 1e-9f || !(maxDistance > 0)) return -1;
    Vec3 d = direction / length;
    float reach = std::min(maxDistance, Physics::kMaxDistance);
    if (fewOnLayers(impl_->byLayer, filter.layerMask)) {  // nothing to gather: each ray is cheap alone
        for (std::size_t i = 0; i < origins.size(); ++i)
            if (raycast(origins[i], d, reach, hit, filter)) return static_cast<int>(i);
        return -1;
    }
    // One box around every ray from start to end. Origins (0, 1, 0) and (2, 1, 0) cast straight
    // down with a reach of 5 give (0, -4, 0) to (2, 1, 0). Capping the reach first keeps the box
    // finite even for an infinite maxDistance.
    Vec3 lo = origins[0], hi = origins[0];
    for (Vec3 o : origins) {
        lo = glm::min(lo, glm::min(o, o + d * reach));
        hi = glm::max(hi, glm::max(o, o + d * reach));
    }
    beginRayBatch(lo, hi, filter);
    for (std::size_t i = 0; i < origins.size(); ++i)
        if (raycastInBatch(origins[i], d, reach, hit, filter)) return static_cast<int>(i);
    return -1;
}

// Gathers what the rays of a batch may meet. The lists hold plain pointers into the world, so they
// are good only until it changes, and rays that leave the box from min to max can miss colliders.
void PhysicsWorld::beginRayBatch(Vec3 min, Vec3 max, const QueryFilter& filter) {
    flush();
    Impl& m = *impl_;
    m.batch.clear();
    m.batchTerrains.clear();
    QueryAccept accept{filter};
    btDbvtVolume box = btDbvtVolume::FromMM(toBt(min), toBt(max));
    for (const btDbvt& tree : m.broadphase.m_sets) {
        if (!tree.m_root) continue;
        m.rayStack.clear();
        m.rayStack.push_back(tree.m_root);
        while (!m.rayStack.empty()) {
            const btDbvtNode* node = m.rayStack.back();
            m.rayStack.pop_back();
            if (!Intersect(node->volume, box)) continue;
            if (node->isinternal()) {
                m.rayStack.push_back(node->childs[0]);
                m.rayStack.push_back(node->childs[1]);
            } else {
                auto* proxy = static_cast<const btBroadphaseProxy*>(node->data);
                Entry* e = entryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
                // Applies the filter to whole objects only; the children of a compound are asked
                // when a ray reaches them. A later ray's filter can narrow this choice but cannot
                // bring back what was left out here.
                if (!accept.object(e)) continue;
                if (e->terrain) m.batchTerrains.push_back(e->collider);
                else m.batch.push_back(proxy);
            }
        }
    }
}

// Needs beginRayBatch before it. It does not flush: that could rebuild objects and leave the
// gathered proxies dangling.
bool PhysicsWorld::raycastInBatch(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, const QueryFilter& filter) {
    float length = glm::length(direction);
    if (length < 1e-9f || !(maxDistance > 0)) return false;
    Vec3 d = direction / length;
    RayProbe probe(toBt(origin), toBt(d), maxDistance, filter);
    for (const btBroadphaseProxy* proxy : impl_->batch)
        if (probe.crosses(proxy)) probe.process(proxy);
    return finishRay(impl_->batchTerrains, probe, origin, d, hit, filter);
}

bool PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, RaycastHit* hit,
                              const QueryFilter& filter) {
    float length = glm::length(direction);
    if (length < 1e-9f || !(maxDistance > 0) || !(radius > 0)) return false;
    flush();
    Vec3 d = direction / length;
    float reach = std::min(maxDistance, Physics::kMaxDistance);
    btSphereShape sphere(radius);
    btTransform from(btQuaternion::getIdentity(), toBt(origin));
    btTransform to(btQuaternion::getIdentity(), toBt(origin + d * reach));
    SweepCallback cb(from.getOrigin(), to.getOrigin(), filter);
    Impl& m = *impl_;
    if (fewOnLayers(m.byLayer, filter.layerMask)) {
        objectsOnLayers(m.byLayer, m.terrains, filter.layerMask, m.found);
        // The box around the sphere at both ends holds the whole sweep, because the path is
        // straight. It stands in for the broadphase, which this branch does not use.
        btVector3 lo, hi, toLo, toHi;
        sphere.getAabb(from, lo, hi);
        sphere.getAabb(to, toLo, toHi);
        lo.setMin(toLo);
        hi.setMax(toHi);
        for (btCollisionObject* o : m.found) {
            btBroadphaseProxy* p = o->getBroadphaseHandle();
            // objectQuerySingle does not ask the callback whether an object is wanted, as
            // convexSweepTest does, so the filter is applied by hand.
            if (cb.needsCollision(p) && TestAabbAgainstAabb2(lo, hi, p->m_aabbMin, p->m_aabbMax))
                btCollisionWorld::objectQuerySingle(&sphere, from, to, o, o->getCollisionShape(), o->getWorldTransform(), cb, 0);
        }
    } else {
        m.world.convexSweepTest(&sphere, from, to, cb, 0);
    }
    if (!cb.hasHit() || !cb.collider) return false;
    if (hit) {
        hit->point = toVec(cb.m_hitPointWorld);
        hit->normal = toVec(cb.m_hitNormalWorld);
        // How far the sphere's centre travels before touching, not the distance from the origin to
        // the hit point: a fraction of 0.3 over a reach of 10 gives 3.
        hit->distance = cb.m_closestHitFraction * reach;
        hit->collider = cb.collider;
        hit->rigidbody = bodyOf(cb.collider);
    }
    return true;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 center, float radius, const QueryFilter& filter, bool firstOnly) {
    if (!(radius > 0)) return {};
    flush();
    btSphereShape sphere(radius);
    // A temporary object that is not added to the world; the callback knows it by its address to
    // tell it from what it touches.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    OverlapCallback cb(filter, &probe, firstOnly);
    Impl& m = *impl_;
    if (fewOnLayers(m.byLayer, filter.layerMask)) {
        objectsOnLayers(m.byLayer, m.terrains, filter.layerMask, m.found);
        btVector3 lo, hi;
        sphere.getAabb(probe.getWorldTransform(), lo, hi);
        for (btCollisionObject* o : m.found) {
            btBroadphaseProxy* p = o->getBroadphaseHandle();
            // contactPairTest does not consult needsCollision itself, so this call applies the
            // filter and also stops the search early for firstOnly.
            if (cb.needsCollision(p) && TestAabbAgainstAabb2(lo, hi, p->m_aabbMin, p->m_aabbMax))
                m.world.contactPairTest(&probe, o, cb);
        }
    } else {
        m.world.contactTest(&probe, cb);
    }
    return cb.found;
}

}  // namespace lintas
