/*
 * Keeps a renderer's materials and answers whether the last pass saw it. own_ runs beside
 * materials_ and marks the entries that are private copies, made when material() or materials()
 * first asks; setting shared materials clears the marks. Visibility is worked out on demand by the
 * render system and cached under the pass number.
 */
#include "platform/render/renderer.h"

#include "platform/render/mesh.h"
#include "platform/render/render_system.h"

namespace lintas {

const MaterialPtr& Renderer::sharedMaterial() const {
    static const MaterialPtr none;
    return materials_.empty() ? none : materials_[0];
}

void Renderer::setSharedMaterial(MaterialPtr m) {
    if (materials_.empty()) materials_.emplace_back();
    materials_[0] = std::move(m);
    own_.resize(materials_.size());
    own_[0] = false;
}

// own_ is brought to length first, because describe() exposes materials_ without it. The mark
// keeps a second call from copying again, which would part the caller from the copy it already
// holds.
MaterialPtr Renderer::material() {
    if (materials_.empty() || !materials_[0]) return nullptr;
    own_.resize(materials_.size());
    if (!own_[0]) {
        materials_[0] = materials_[0]->copy();
        own_[0] = true;
    }
    return materials_[0];
}

void Renderer::setSharedMaterials(std::vector<MaterialPtr> materials) {
    materials_ = std::move(materials);
    own_.assign(materials_.size(), false);
}

std::vector<MaterialPtr> Renderer::materials() {
    own_.resize(materials_.size());
    for (std::size_t i = 0; i < materials_.size(); ++i)
        if (materials_[i] && !own_[i]) {
            materials_[i] = materials_[i]->copy();
            own_[i] = true;
        }
    return materials_;
}

bool Renderer::ownsMaterial(std::size_t index) const { return index < own_.size() && index < materials_.size() && own_[index]; }

Bounds Renderer::bounds() const { return localBounds().transformed(transform().localToWorld()); }

bool Renderer::isVisible() const {
    if (!system_ || !isActiveAndEnabled()) return false;
    std::uint64_t pass = system_->passCount();
    // With 40 switch-ons counted as the pass began, a renderer live since number 41 stays unseen
    // until a later pass, wherever its bounds lie.
    if (liveSince() > system_->switchOnsAtLastPass()) return false;  // switched on since the last pass
    // Both numbers start at 0, so before the first pass the answer is the initial false and the
    // system is not asked.
    if (visibleAtPass_ != pass) {
        visible_ = system_->seenInLastPass(*this);
        visibleAtPass_ = pass;
    }
    return visible_;
}

// Listed once, for good: switching it off and on again (pools do it to many) costs the system nothing.
void Renderer::onCreated() { Engine::current().system<RenderSystem>().addRenderer(*this); }

void Renderer::onDestroyed() {
    // The system outlives every renderer it lists (objects end before systems do).
    if (system_) system_->forgetRenderer();
}

void Renderer::describe(Describe<Renderer>& d) { d.field("materials", &Renderer::materials_); }

const Mesh* MeshRenderer::mesh() const {
    const MeshFilter* f = object().getComponent<MeshFilter>();
    return f ? f->mesh.get() : nullptr;
}

Bounds MeshRenderer::localBounds() const {
    const Mesh* m = mesh();
    return m ? m->bounds() : Bounds{};
}

void MeshRenderer::describe(Describe<MeshRenderer>& d) { d.inherits<Renderer>(); }

}  // namespace lintas
