/*
 * Lists the scene's cameras, lights, renderers, terrains and particle systems, loads shared
 * textures and materials by name, and runs the render pass. Objects are held by weak Refs, and
 * each query hands out only those alive and enabled. render() sweeps dead renderers, then takes
 * each camera in depth order through its hooks, culling and the backend. It records each camera's
 * view, and the visibility questions are answered from those until the next pass. Without a
 * backend the hooks and views still run, but nothing is culled or drawn.
 */
#include "platform/render/render_system.h"

#include <algorithm>
#include <fstream>

#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/render/content_lookup.h"
#include "platform/physics/terrain.h"
#include "platform/render/light.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"

namespace lintas {
namespace {

template <typename T>
void addOnce(std::vector<Ref<T>>& list, T& item) {
    // The search keeps an object that is enabled again from being listed twice.
    Ref<T> r(&item);
    if (std::find(list.begin(), list.end(), r) == list.end()) list.push_back(r);
}

template <typename T>
void removeFrom(std::vector<Ref<T>>& list, T& item) {
    // Entries whose object is gone are cleared out along the way.
    std::erase_if(list, [&](const Ref<T>& r) { return !r || r.get() == &item; });
}

}  // namespace

template <typename T>
std::vector<T*> RenderSystem::live(const std::vector<Ref<T>>& list) {
    std::vector<T*> out;
    out.reserve(list.size());
    for (const Ref<T>& r : list)
        if (T* t = r.get(); t && t->isActiveAndEnabled()) out.push_back(t);
    return out;
}

TexturePtr RenderSystem::texture(const std::string& path) {
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    std::string file = findContentFile("textures", path, {".png", ".jpg", ".jpeg", ".tga", ".bmp"});
    TexturePtr t = file.empty() ? nullptr : Texture::fromFile(file);
    if (t) t->setName(path);
    else log::warning("No picture '" + path + "' in the content's textures/");
    // A failed search is remembered as nullptr, so a missing picture is looked for and warned
    // about only once.
    textures_[path] = t;
    return t;
}

void RenderSystem::sceneObjectsDestroyed() {
    // A count of one means that only this cache still holds the picture. Null entries stay, to
    // keep missing pictures remembered, and a picture used by a cached material stays because the
    // material holds it.
    std::erase_if(textures_, [](const auto& entry) { return entry.second && entry.second.use_count() == 1; });
}

MaterialPtr RenderSystem::material(const std::string& name) {
    if (auto it = materials_.find(name); it != materials_.end()) return it->second;
    std::string file = findContentFile("materials", name, {".json"});
    MaterialPtr m;
    if (file.empty()) {
        log::warning("No material '" + name + "' in the content's materials/");
    } else {
        try {
            // A file that cannot be opened gives the parser no input, so it ends in the parse
            // error logged below.
            std::ifstream in(file);
            nlohmann::json j = nlohmann::json::parse(in);
            if (!j.is_object() || !j.contains("format") || j["format"] != 1 || !j.contains("material"))
                throw ContentError{"a material file is {\"format\": 1, \"material\": {...}}"};
            m = Material::fromJson(name, j["material"]);
        } catch (const nlohmann::json::exception& e) {
            log::error(file + ": " + e.what());
        } catch (const ContentError& e) {
            log::error(file + ": " + e.message);
        }
    }
    // A bad or missing file is stored as nullptr too and is not read again.
    materials_[name] = m;
    return m;
}

std::vector<Camera*> RenderSystem::cameras() const {
    std::vector<Camera*> out = live(cameras_);
    // Lower depths draw first. The stable sort leaves cameras of equal depth in the order they
    // were listed.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

std::vector<Renderer*> RenderSystem::renderers() const { return live(renderers_); }

std::vector<Light*> RenderSystem::lights() const { return live(lights_); }

std::vector<Terrain*> RenderSystem::terrains() const { return live(terrains_); }

std::vector<ParticleSystem*> RenderSystem::particleSystems() const { return live(particles_); }

Vec2 RenderSystem::screenSize() const { return Engine::current().system<InputSystem>().screenSize(); }

void RenderSystem::render() {
    sweepRenderers();
    if (backend_) backend_->beginPass();
    ++passes_;
    passSwitchOns_ = Engine::current().switchOnCount();
    views_.clear();
    // Only a backend needs every renderer culled now; headless, isVisible works it out when asked.
    std::vector<Renderer*> all;
    std::vector<Bounds> bounds;
    if (backend_) {
        all = renderers();
        bounds.reserve(all.size());
        for (Renderer* r : all) {
            r->visible_ = false;
            r->visibleAtPass_ = passes_;
            // Boxes are taken once for the whole pass, before any camera's hooks run, and serve
            // every camera. Their order matches that of the renderers in all.
            bounds.push_back(r->bounds());
        }
    }
    static const std::vector<DebugLine> noLines;
    std::vector<Renderer*> seen;
    for (Camera* camera : cameras()) {
        Ref<Camera> alive(camera);
        camera->runPreCull();
        // The hook may have destroyed or disabled the camera. Such a camera leaves no view and is
        // not drawn.
        if (!alive || !camera->isActiveAndEnabled()) continue;
        // The matrices are read after the pre-cull hook, so a camera moved there is culled from
        // its new place.
        views_.push_back({Frustum(camera->projectionMatrix() * camera->worldToCameraMatrix()),
                          static_cast<std::uint32_t>(camera->cullingMask)});
        const View& view = views_.back();
        seen.clear();
        // Without a backend this list is empty and the loop does nothing, but the view above is
        // still recorded for seenInLastPass().
        for (std::size_t i = 0; i < all.size(); ++i)
            if (view.draws(all[i]->object().layer()) && view.frustum.intersects(bounds[i])) {
                all[i]->visible_ = true;
                seen.push_back(all[i]);
            }
        camera->runPreRender();
        if (backend_) backend_->drawCamera(*camera, seen, showDebugLines ? debugLines_ : noLines);
        camera->runPostRender();
    }
    if (backend_) backend_->endPass();
    float dt = Engine::current().unscaledDeltaTime();
    // Lines age after drawing, so one given 0 seconds is still drawn in one pass. With frames of
    // 0.4 seconds, a line of 1 second is drawn three times, going to 0.6, 0.2 and then below zero.
    std::erase_if(debugLines_, [&](DebugLine& l) {
        l.secondsLeft -= dt;
        return l.secondsLeft <= 0;
    });
}

void RenderSystem::addDebugLine(Vec3 from, Vec3 to, Color color, float seconds) {
    // Lines added while they are not shown are dropped, so they do not pile up unseen.
    if (showDebugLines) debugLines_.push_back({from, to, color, std::max(seconds, 0.0f)});
}

bool RenderSystem::seenInLastPass(const Renderer& r) const {
    if (views_.empty()) return false;
    int layer = r.object().layer();
    // The renderer's present box is tested against the last pass's views, so one that has moved
    // since is judged where it is now.
    Bounds b = r.bounds();
    for (const View& view : views_)
        if (view.draws(layer) && view.frustum.intersects(b)) return true;
    return false;
}

bool RenderSystem::mayBeSeen(const Bounds& b) const {
    // Before any view exists the answer is yes, the opposite of seenInLastPass(): this one may say
    // yes too often, and it ignores layers for the same reason.
    if (views_.empty()) return true;
    for (const View& view : views_)
        if (view.frustum.intersects(b)) return true;
    return false;
}

void RenderSystem::addRenderer(Renderer& r) {
    // A renderer stays listed while disabled, so its own pointer tells whether it is in the list,
    // without a search through thousands.
    if (r.system_) return;
    renderers_.push_back(Ref<Renderer>(&r));
    r.system_ = this;
}

void RenderSystem::forgetRenderer() { ++renderersGone_; }

// Disabled renderers stay listed, so that switching them on again costs nothing (pools switch
// many); destroyed ones read as empty and leave here. A sweep begins once an eighth of the list
// has gone (a terrain left behind ends its renderers over many frames) and walks a slice a pass,
// keeping the order, so a list of thousands never costs one frame the whole walk.
void RenderSystem::sweepRenderers() {
    if (!sweeping_) {
        // With 80 listed, 9 gone make 72 and wait, while 10 make 80 and start a sweep.
        if (renderersGone_ == 0 || renderersGone_ * 8 < renderers_.size()) return;
        sweeping_ = true;
        // Reset at the start, so renderers that go while the sweep is under way count towards the
        // next one.
        renderersGone_ = 0;
        sweepRead_ = sweepWrite_ = 0;
    }
    std::size_t end = std::min(renderers_.size(), sweepRead_ + kSweptPerPass);
    for (; sweepRead_ < end; ++sweepRead_) {
        if (!renderers_[sweepRead_]) continue;
        // Survivors slide down over the gaps: of A, gone, C, D, A stays, C moves to slot 1 and D
        // to slot 2, and the list is cut to three.
        if (sweepWrite_ != sweepRead_) {
            renderers_[sweepWrite_] = renderers_[sweepRead_];
            // The old slot is emptied because the list is used between slices, and a renderer left
            // in both places would be drawn twice.
            renderers_[sweepRead_] = nullptr;
        }
        ++sweepWrite_;
    }
    // Renderers added during a sweep go on the end, so the read position reaches them before the
    // list is cut.
    if (sweepRead_ < renderers_.size()) return;
    renderers_.resize(sweepWrite_);
    sweeping_ = false;
}

void RenderSystem::addCamera(Camera& c) { addOnce(cameras_, c); }
void RenderSystem::removeCamera(Camera& c) { removeFrom(cameras_, c); }
void RenderSystem::addLight(Light& l) { addOnce(lights_, l); }
void RenderSystem::removeLight(Light& l) { removeFrom(lights_, l); }
void RenderSystem::addTerrain(Terrain& t) { addOnce(terrains_, t); }
void RenderSystem::removeTerrain(Terrain& t) { removeFrom(terrains_, t); }
void RenderSystem::addParticleSystem(ParticleSystem& p) { addOnce(particles_, p); }
void RenderSystem::removeParticleSystem(ParticleSystem& p) { removeFrom(particles_, p); }

void RenderSystem::endFrame() {
    // Headless, the end of the frame runs the pass; otherwise it waits for a call to draw().
    if (Engine::current().headless()) render();
}

void RenderSystem::draw() { render(); }

}  // namespace lintas
