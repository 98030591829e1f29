/*
 * Puts the platform library's own component types and settings into the type registry, so that
 * code holding only a name can find them. It is one flat function of registerType calls, to be run
 * before content that names these types is loaded; a binding whose component is not registered is
 * refused with an "unknown component type" error.
 */
#include "platform/register_types.h"

#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/physics/car_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/terrain.h"
#include "platform/physics/terrain_collider.h"
#include "platform/physics/vehicle_audio.h"
#include "platform/physics/vehicle_physics.h"
#include "platform/physics/wheel_set.h"
#include "platform/reflect/describe.h"
#include "platform/services/remote_config.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/services/adverts.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/color_picker.h"
#include "platform/ui/file_browser.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace lintas::platform {

// The registry is a map sorted by name, so the order of these calls matters only if two types
// share a name: the first one registered keeps it and the second just logs a warning. Registering
// the same TypeInfo again changes nothing.
void registerTypes() {
    // A new type in this library needs its own call here and its header above; describing its
    // fields and operations does not by itself make TypeRegistry::find return it.
    registerType<Animator>();
    registerType<AudioSource>();
    registerType<AudioListener>();
    registerType<CarController>();
    registerType<BoxCollider>();
    registerType<SphereCollider>();
    registerType<CapsuleCollider>();
    registerType<MeshCollider>();
    registerType<Rigidbody>();
    registerType<Terrain>();
    registerType<TerrainCollider>();
    registerType<VehicleAudio>();
    registerType<VehiclePhysics>();
    registerType<WheelSet>();
    registerType<WheelCollider>();
    registerType<Camera>();
    registerType<Light>();
    registerType<LineRenderer>();
    registerType<MeshFilter>();
    registerType<ParticleSystem>();
    registerType<Renderer>();
    registerType<MeshRenderer>();
    registerType<TextMesh>();
    registerType<CanvasGroup>();
    registerType<ColorPicker>();
    registerType<FileBrowser>();
    registerType<Graphic>();
    registerType<Text>();
    registerType<Image>();
    registerType<RawImage>();
    registerType<EventTrigger>();
    registerType<RectTransform>();
    registerType<Canvas>();
    registerType<Selectable>();
    registerType<Button>();
    registerType<Slider>();
    registerType<AdvertSettings>();
    registerType<RemoteConfig>();
}

}  // namespace lintas::platform
